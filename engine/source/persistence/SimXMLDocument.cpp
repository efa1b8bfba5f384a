/*
 * Gives scripts one XML document to load, parse, walk, edit and save. The public methods share
 * three pieces of state: the element stack, whose top they read or change, the attribute the walk
 * last stopped at, and the error of the last read. Reading and writing go through XmlDocumentIO,
 * while the nodes belong to the TinyXML document, so the stack and the attribute are plain
 * pointers that must be dropped before the nodes are. The document exists between onAdd and
 * onRemove, and a script usually pushes an element, reads it or steps to siblings, then pops. The
 * console methods at the end convert arguments and results and pass the call on.
 */
#include "persistence/SimXMLDocument.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/fileObject.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(SimXMLDocument);

namespace {
/// A text copied into the console's return buffer, whole.
const char* returnText(const char* text)
{
  // Null counts as empty text, so callers may hand over the library's result for a missing
  // attribute unchecked.
  if (!text || !*text)
    return "";
  const size_t length = std::strlen(text);
  // The size includes the terminator: a text of 5 characters asks for 6 bytes, and the copy below
  // moves all 6. The result no longer depends on the node it came from.
  char* buffer = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(buffer, text, length + 1);
  return buffer;
}
} // namespace

SimXMLDocument::SimXMLDocument() = default;

SimXMLDocument::~SimXMLDocument()
{
  // After onRemove the pointer is already null and this does nothing; it matters for an object
  // destroyed while it still holds a document.
  delete mDocument;
  mDocument = nullptr;
}

bool SimXMLDocument::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // The document is created only after the parent accepted the object. Until then mDocument is
  // null, which is why the other methods test it.
  if (!mDocument)
    mDocument = new TiXmlDocument;
  return true;
}

void SimXMLDocument::onRemove()
{
  // The stack and the attribute point into the document's nodes, so they are emptied before the
  // delete. Setting mDocument to null afterwards keeps the destructor from deleting it a second
  // time.
  mStack.clear();
  mCurrentAttribute = nullptr;
  delete mDocument;
  mDocument = nullptr;
  Parent::onRemove();
}

TiXmlElement* SimXMLDocument::current() const
{
  return mStack.empty() ? nullptr : mStack.last();
}

TiXmlNode* SimXMLDocument::parentForChildren() const
{
  if (!mDocument)
    return nullptr;
  // An empty stack and a null top are different cases. Empty means the document itself is the
  // parent; a null top gives null, so a push after a failed sibling step fails instead of landing
  // at the document's root.
  if (mStack.empty())
    return mDocument;
  return mStack.last();
}

bool SimXMLDocument::mayGoDeeper() const
{
  // A push is allowed while the stack holds fewer than MaxElementDepth entries, so the last one
  // allowed brings it to exactly that number, which is also the deepest nesting the parser
  // accepts.
  if (mStack.size() < U32(XmlDocumentIO::MaxElementDepth))
    return true;
  Con::errorf("SimXMLDocument - Elements may nest %d levels deep at most.", S32(XmlDocumentIO::MaxElementDepth));
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Documents, files and errors

void SimXMLDocument::reset()
{
  // Clear() deletes the nodes, so the pointers to them have to go first.
  mStack.clear();
  mCurrentAttribute = nullptr;
  if (mDocument)
    mDocument->Clear();
}

bool SimXMLDocument::loadFile(const char* fileName)
{
  // The old content goes before the path is even looked up, so a load that fails for want of a
  // file still leaves an empty document and an empty stack.
  reset();
  if (!mDocument)
    return false;
  // A file under the preferences path that the resource manager knows comes first; otherwise the game's file.
  char path[1024];
  if (!*FileObjectPaths::readPath(fileName, path, sizeof(path)))
    return false;
  // A parse replaces mError with its own result, error or none. A file that does not open returns
  // false without touching mError, so false does not always come with a new error text.
  return XmlDocumentIO::loadFile(*mDocument, path, mError);
}

bool SimXMLDocument::saveFile(const char* fileName)
{
  if (!mDocument)
    return false;
  char path[1024];
  FileObjectPaths::writePath(fileName, path, sizeof(path));
  // An empty path is the sign that the name gave no place to write to; nothing is opened then.
  if (!path[0])
    return false;
  // The new document takes the old one's place only when all of it was written.
  ReplacingFileStream stream;
  // Without a resource manager the stream is not opened at all. The message is left out when the
  // stream reports that it refused the path.
  if (!ResManager::get() || !stream.open(path)) {
    if (!stream.wasRefused())
      Con::errorf("Unable to open file '%s for writing.", path);
    return false;
  }
  // This call returns true in every case, so its result is ignored and commit() decides whether
  // the save succeeded.
  XmlDocumentIO::saveFile(*mDocument, stream);
  return stream.commit();
}

void SimXMLDocument::parse(const char* text)
{
  reset();
  // The assignment also wipes the error of an earlier text when this one parses well.
  if (mDocument)
    mError = XmlDocumentIO::parse(*mDocument, text);
}

const char* SimXMLDocument::getErrorDesc() const
{
  if (!mDocument)
    return "No document";
  // The pointer leads into mError and holds only until that text changes; the console method
  // therefore returns a copy.
  return mError.flag ? mError.text.c_str() : "";
}

void SimXMLDocument::clearError()
{
  // The error is kept twice, here in the engine's numbering and inside the library's document, and
  // both are cleared together.
  mError.clear();
  if (mDocument)
    mDocument->ClearError();
}

//---------------------------------------------------------------------------------------------------------------
// Navigation

bool SimXMLDocument::pushFirstChildElement(const char* name)
{
  // Moving to another element ends the attribute walk, even when the move then fails. A failed
  // push leaves the stack as it was, so the script must pop only after a push that returned true.
  mCurrentAttribute = nullptr;
  TiXmlNode* parent = parentForChildren();
  if (!parent || !mayGoDeeper())
    return false;
  TiXmlElement* element = parent->FirstChildElement(name ? name : "");
  if (!element)
    return false;
  mStack.push_back(element);
  return true;
}

bool SimXMLDocument::pushChildElement(S32 index)
{
  mCurrentAttribute = nullptr;
  TiXmlNode* parent = parentForChildren();
  if (!parent || index < 0 || !mayGoDeeper())
    return false;
  TiXmlElement* element = parent->FirstChildElement();
  // Only elements are counted. With the children comment, <a>, text, <b>, index 0 is <a> and index
  // 1 is <b>; index 2 runs off the end and returns false.
  for (S32 i = 0; element && i < index; i++)
    element = element->NextSiblingElement();
  if (!element)
    return false;
  mStack.push_back(element);
  return true;
}

// Replaces the top of the stack instead of adding to it, so the depth stays the same and no depth
// check is needed. When no further sibling matches, the top becomes null but its entry remains:
// the script still needs one popElement to return to the parent.
bool SimXMLDocument::nextSiblingElement(const char* name)
{
  mCurrentAttribute = nullptr;
  if (mStack.empty() || !mStack.last())
    return false;
  // A reference to the stack's own slot, so that the assignment below changes the stack and not a
  // local copy.
  TiXmlElement*& top = mStack.last();
  top = top->NextSiblingElement(name ? name : "");
  return top != nullptr;
}

const char* SimXMLDocument::elementValue()
{
  TiXmlElement* element = current();
  return element ? returnText(element->Value()) : "";
}

void SimXMLDocument::popElement()
{
  // Popping an empty stack does nothing. The element itself stays in the document; only the
  // stack's pointer to it goes.
  if (!mStack.empty())
    mStack.pop_back();
}

bool SimXMLDocument::isXmlName(const char* name, const char* what)
{
  // The library's own adding of attributes trips an assertion beside an attribute named "", and a name it cannot
  // read would make a saved document that no longer loads.
  bool valid = name && *name;
  for (const char* at = name; valid && *at; at++) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the test
    // for letters below.
    const unsigned char c = static_cast<unsigned char>(*at);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80 || c == '_';
    const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    // Digits, "-", "." and ":" count only after the first character: "a1" passes, while "1a" fails
    // at its first character and ends the loop. A null name never enters the loop, since valid is
    // already false.
    valid = letter || (at != name && other);
  }
  if (!valid)
    Con::errorf("SimXMLDocument::%s - \"%s\" is no element or attribute name.", what, name ? name : "");
  return valid;
}

//---------------------------------------------------------------------------------------------------------------
// Attributes

const char* SimXMLDocument::attribute(const char* name)
{
  TiXmlElement* element = current();
  if (!element)
    return "";
  // A missing attribute and one with an empty value both come back as ""; attributeExists tells
  // them apart.
  return returnText(element->Attribute(name ? name : ""));
}

bool SimXMLDocument::attributeExists(const char* name)
{
  TiXmlElement* element = current();
  return element && element->Attribute(name ? name : "") != nullptr;
}

const char* SimXMLDocument::firstAttribute()
{
  TiXmlElement* element = current();
  // Starts the walk that nextAttribute and prevAttribute continue. Without a current element the
  // walk is ended.
  mCurrentAttribute = element ? element->FirstAttribute() : nullptr;
  return mCurrentAttribute ? returnText(mCurrentAttribute->Name()) : "";
}

const char* SimXMLDocument::lastAttribute()
{
  TiXmlElement* element = current();
  mCurrentAttribute = element ? element->LastAttribute() : nullptr;
  return mCurrentAttribute ? returnText(mCurrentAttribute->Name()) : "";
}

const char* SimXMLDocument::nextAttribute()
{
  if (!mCurrentAttribute)
    return "";
  // Stepping past the last attribute leaves null, so prevAttribute cannot step back from there;
  // firstAttribute or lastAttribute has to start the walk again.
  mCurrentAttribute = mCurrentAttribute->Next();
  return mCurrentAttribute ? returnText(mCurrentAttribute->Name()) : "";
}

const char* SimXMLDocument::prevAttribute()
{
  if (!mCurrentAttribute)
    return "";
  mCurrentAttribute = mCurrentAttribute->Previous();
  return mCurrentAttribute ? returnText(mCurrentAttribute->Name()) : "";
}

void SimXMLDocument::setAttribute(const char* name, const char* value)
{
  TiXmlElement* element = current();
  if (!element || !isXmlName(name, "setAttribute"))
    return;
  // Replacing an attribute's value keeps the attribute itself, so the attribute being walked stays valid.
  element->SetAttribute(name ? name : "", value ? value : "");
}

// Adds the object's name as an attribute of the current element, then one "Property" child per
// field with its name, type and escaped value. Nothing is written when the object is not found or
// there is no current element.
void SimXMLDocument::setObjectAttributes(const char* objectName)
{
  SimObject* object = Sim::findObject(objectName);
  TiXmlElement* element = current();
  if (!object || !element)
    return;
  const char* name = object->getName();
  element->SetAttribute("Name", name ? name : "");

  // One element serves for all fields: InsertEndChild adds a copy of it, and SetAttribute
  // overwrites the values of the previous round.
  TiXmlElement property("Property");
  const AbstractClassRep::FieldList& fields = object->getClassRep()->getFieldList();
  std::vector<char> escaped;
  for (U32 i = 0; i < fields.size(); i++) {
    const AbstractClassRep::Field& field = fields[i];
    // Group markers and deprecated fields carry no value to store. Arrays are passed over because
    // the value below is read for index 0 only.
    if (field.type == AbstractClassRep::StartGroupFieldType || field.type == AbstractClassRep::EndGroupFieldType ||
        field.type == AbstractClassRep::DeprecatedFieldType || field.elementCount != 1)
      continue;
    ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
    if (!type)
      continue;
    const StringTableEntry fieldName = StringTable::insert(field.pFieldname);
    // Kept in a string of its own, because the text getData returns may be overwritten by later
    // console calls.
    const std::string value =
      Con::getData(field.type, reinterpret_cast<char*>(object) + field.offset, 0, field.table, field.flag);
    // The object can turn a field down twice, first on the plain value and then on the escaped
    // one, which is the text that gets stored.
    if (!object->writeField(fieldName, value.c_str()))
      continue;
    // Escapes at most quadruple the text's length.
    escaped.assign(value.size() * 4 + 1, 0);
    // For a value of 3 characters the buffer has 13 bytes: 12 for the worst case of escapes and
    // one for the terminator.
    Con::expandEscape(escaped.data(), value.c_str());
    if (!object->writeField(fieldName, escaped.data()))
      continue;
    property.SetAttribute("name", field.pFieldname);
    property.SetAttribute("type", type->getTypeName() ? type->getTypeName() : "TypeString");
    property.SetAttribute("data", escaped.data());
    element->InsertEndChild(property);
  }
}

//---------------------------------------------------------------------------------------------------------------
// Building

void SimXMLDocument::pushNewElement(const char* name)
{
  TiXmlNode* parent = parentForChildren();
  // All checks come before the element is created, so a refused name or depth changes neither the
  // document nor the stack, and later calls still act on the previous current element.
  if (!parent || !isXmlName(name, "pushNewElement") || !mayGoDeeper())
    return;
  // The document takes ownership of the new element; the stack only points to it.
  TiXmlNode* added = parent->LinkEndChild(new TiXmlElement(name));
  mStack.push_back(added->ToElement());
}

// Puts a sibling at the end of the parent's children and makes it current. With root and a on the
// stack, adding b links b below root and leaves root and b. With fewer than two entries the
// element goes at the end of the document and is pushed.
void SimXMLDocument::addNewElement(const char* name)
{
  if (!mDocument || !isXmlName(name, "addNewElement"))
    return;
  if (mStack.size() >= 2) {
    // The parent is the entry below the top, so this also works after nextSiblingElement has left
    // the top null; the new element then fills that slot.
    TiXmlElement* parent = mStack[mStack.size() - 2];
    if (!parent)
      return;
    TiXmlNode* added = parent->LinkEndChild(new TiXmlElement(name));
    mStack.last() = added->ToElement();
    return;
  }
  TiXmlNode* added = mDocument->LinkEndChild(new TiXmlElement(name));
  mStack.push_back(added->ToElement());
}

void SimXMLDocument::addHeader()
{
  // The declaration is appended like any other node, so it comes first in the saved text only if
  // this is called before anything else is added.
  if (mDocument)
    mDocument->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char* comment)
{
  // The comment goes at the end of the document whatever the current element is, so readComment
  // finds it only while the stack is empty.
  if (mDocument)
    mDocument->LinkEndChild(new TiXmlComment(comment ? comment : ""));
}

const char* SimXMLDocument::readComment(S32 index)
{
  TiXmlNode* parent = parentForChildren();
  if (!parent || index < 0)
    return "";
  TiXmlNode* node = parent->FirstChild();
  // Unlike pushChildElement, this counts nodes of every kind. In a new document with a header and
  // then a comment, the comment has index 1, and index 0 gives "".
  for (S32 i = 0; node && i < index; i++)
    node = node->NextSibling();
  if (!node || XmlDocumentIO::nodeType(node) != XmlDocumentIO::Comment)
    return "";
  return returnText(node->Value());
}

void SimXMLDocument::addText(const char* text)
{
  // Each call appends a text node of its own, while getText reads just the first child.
  if (TiXmlElement* element = current())
    element->LinkEndChild(new TiXmlText(text ? text : ""));
}

const char* SimXMLDocument::getText()
{
  TiXmlElement* element = current();
  TiXmlNode* first = element ? element->FirstChild() : nullptr;
  // Only the first child is looked at, and a CDATA section does not count as text here. Without an
  // element first is null, which isText answers with false.
  return XmlDocumentIO::isText(first) ? returnText(first->Value()) : "";
}

void SimXMLDocument::removeText()
{
  TiXmlElement* element = current();
  TiXmlNode* first = element ? element->FirstChild() : nullptr;
  // A true result implies that element is not null, since first came from it. RemoveChild also
  // deletes the node; the stack holds elements only, so none of its entries is affected.
  if (XmlDocumentIO::isText(first))
    element->RemoveChild(first);
}

// Adds a text node marked as CDATA. The writer encodes its content and the parser decodes it
// again, so "a]]>b" is saved as "a]]&gt;b" inside the section and does not end it early.
void SimXMLDocument::addData(const char* text)
{
  TiXmlElement* element = current();
  if (!element)
    return;
  auto* data = new TiXmlText(text ? text : "");
  // Without this mark the node would be saved as ordinary text, and getData would not return it.
  data->SetCDATA(true);
  element->LinkEndChild(data);
}

const char* SimXMLDocument::getData()
{
  TiXmlElement* element = current();
  TiXmlNode* first = element ? element->FirstChild() : nullptr;
  return XmlDocumentIO::isData(first) ? returnText(first->Value()) : "";
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "() Clear contents of XML document.\n@return No return value")
{
  object->reset();
}

// The first two entries of argv are the method's name and the object, so a count of 3 means
// exactly one script argument, found in argv[2].
ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3,
              "(string fileName) Load file from given filename.\n@param fileName The name of the desired file\n@return "
              "Returns 1 on success and 0 otherwise")
{
  return object->loadFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3,
              "(string fileName) Save file to given filename.\n@param fileName A string presenting the filename to "
              "save the XML document as\n@return Returns 1 on success, and 0 otherwise")
{
  return object->saveFile(argv[2]) ? 1 : 0;
}

// The result is 1 even for text that does not parse; a script learns of errors through
// getErrorDesc.
ConsoleMethod(SimXMLDocument, parse, S32, 3, 3,
              "(string txtXML) Create document from XML string.\n@param txtXML The text of the XML document\n@return "
              "Returns 1")
{
  object->parse(argv[2]);
  return 1;
}

// Does the same as reset, under a second name.
ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "() Clear contents of XML document.\n@return No return value")
{
  object->reset();
}

ConsoleMethod(SimXMLDocument, getErrorDesc, const char*, 2, 2,
              "() Get current error description.\n@return Returns a string with the error description")
{
  return returnText(object->getErrorDesc());
}

ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "() Clear error description.\n@return No return value")
{
  object->clearError();
}

ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3,
              "(string name) Push first child element with given name onto stack.\n@param name The name of the "
              "child element\n@return returns true on success, false otherwise.")
{
  return object->pushFirstChildElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3,
              "(int index) Push the child element at the given index onto stack.\n@param index A nonnegative integer "
              "representing the index of the child element\n@return Returns true on success, and false otherwise")
{
  return object->pushChildElement(Con::parseInt(argv[2]));
}

ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3,
              "(string name) Set top element on stack to next element with given name.\n@param name The name of the "
              "element.\n@return Returns true on success, false otherwise")
{
  return object->nextSiblingElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, elementValue, const char*, 2, 2,
              "() Get element value (name) of the element at the top of the stack.\n@return Returns the element "
              "value as a string")
{
  return object->elementValue();
}

ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "() Pop last element off of stack.\n@return No return value")
{
  object->popElement();
}

ConsoleMethod(SimXMLDocument, attribute, const char*, 3, 3,
              "(string attribute) Get attribute value of the element at the top of the stack.\n@param attribute The "
              "name of the attribute\n@return Returns the attribute value as a string, or \"\" when there is none")
{
  return object->attribute(argv[2]);
}

// A missing attribute arrives as "" and not as null, which atof could not take, and atof reads ""
// as 0. Text after the number is ignored: "1.5x" gives 1.5.
ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3,
              "(string attribute) Get attribute value as a float.\n@param attribute The name of the attribute\n@return "
              "The value as a float, 0 when there is none")
{
  return F32(std::atof(object->attribute(argv[2])));
}

// Here too a missing attribute reaches the conversion as an empty text, so a script that must tell
// it from a stored 0 asks attributeExists.
ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3,
              "(string attribute) Get attribute value as an integer.\n@param attribute The name of the "
              "attribute\n@return The value as an integer, 0 when there is none")
{
  return Con::parseInt(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3,
              "(string attribute) Whether the element at the top of the stack has the attribute.\n@param attribute "
              "The name of the attribute\n@return True if the attribute exists, false otherwise")
{
  return object->attributeExists(argv[2]);
}

ConsoleMethod(SimXMLDocument, firstAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's first attribute.\n@return The name of the attribute, or "
              "\"\"")
{
  return object->firstAttribute();
}

ConsoleMethod(SimXMLDocument, lastAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's last attribute.\n@return The name of the attribute, or "
              "\"\"")
{
  return object->lastAttribute();
}

ConsoleMethod(SimXMLDocument, nextAttribute, const char*, 2, 2,
              "() Get the name of the next attribute of the current element after the last attribute retrieved.\n"
              "@return The name of the attribute, or \"\"")
{
  return object->nextAttribute();
}

ConsoleMethod(SimXMLDocument, prevAttribute, const char*, 2, 2,
              "() Get the name of the previous attribute of the current element before the last attribute "
              "retrieved.\n@return The name of the attribute, or \"\"")
{
  return object->prevAttribute();
}

// The count of 4 stands for two script arguments, the name in argv[2] and the value in argv[3].
ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4,
              "(string attributeName, string attributeValue) Set attribute of the element at the top of the stack "
              "to the given value.\n@param attributeName The name of the attribute\n@param attributeValue Its "
              "value\n@return No return value.")
{
  object->setAttribute(argv[2], argv[3]);
}

ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3,
              "(string objectID) Write the fields of an object as Property elements below the element at the top of "
              "the stack.\n@param objectID The name or id of the object\n@return No return value.")
{
  object->setObjectAttributes(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3,
              "(string name) Create new element as child of the current element and push it onto the stack.\n"
              "@param name The name of the new element\n@return No return value")
{
  object->pushNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3,
              "(string name) Create new element as a sibling of the current element and make it the top of the "
              "stack.\n@param name The name of the new element\n@return No return value")
{
  object->addNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2,
              "() Add XML header (declaration) to the document.\n@return No return value.")
{
  object->addHeader();
}

ConsoleMethod(SimXMLDocument, addComment, void, 3, 3,
              "(string comment) Add the given comment to the document.\n@param comment The comment text\n@return No "
              "return value.")
{
  object->addComment(argv[2]);
}

ConsoleMethod(SimXMLDocument, readComment, const char*, 3, 3,
              "(S32 index) Returns the comment at the given child index of the current element.\n@param index The "
              "index of the child node\n@return The comment text, or \"\"")
{
  return object->readComment(Con::parseInt(argv[2]));
}

ConsoleMethod(SimXMLDocument, addText, void, 3, 3,
              "(string text) Add the given text to the element at the top of the stack.\n@param text The text\n"
              "@return No return value.")
{
  object->addText(argv[2]);
}

// The text is already in the console's return buffer or is the literal "", so it is passed on
// without another copy.
ConsoleMethod(SimXMLDocument, getText, const char*, 2, 2,
              "() Gets the text of the element at the top of the stack.\n@return The text, or \"\"")
{
  return object->getText();
}

// Removes one node per call, and only if it is the first child; elements and CDATA sections stay.
ConsoleMethod(SimXMLDocument, removeText, void, 2, 2,
              "() Remove the text of the element at the top of the stack.\n@return No return value.")
{
  object->removeText();
}

ConsoleMethod(SimXMLDocument, addData, void, 3, 3,
              "(string text) Add the given text as a CDATA section to the element at the top of the stack.\n@param "
              "text The text\n@return No return value.")
{
  object->addData(argv[2]);
}

ConsoleMethod(SimXMLDocument, getData, const char*, 2, 2,
              "() Gets the CDATA text of the element at the top of the stack.\n@return The text, or \"\"")
{
  return object->getData();
}
