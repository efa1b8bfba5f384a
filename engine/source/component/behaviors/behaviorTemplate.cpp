/*
 * Holds a template's texts and field list, answers script queries about them, and creates behavior
 * instances from them. Field names, types, defaults and user data are interned strings, while
 * descriptions are heap buffers that the template owns and frees. Descriptions pass through the
 * static getDescriptionText, which may load them from a file. createInstance copies the defaults
 * held at that moment, so a field added later does not reach instances that already exist.
 */
#include "component/behaviors/behaviorTemplate.h"

#include "component/behaviors/behaviorInstance.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(BehaviorTemplate);

namespace
{
char* copyText(const char* text)
{
  const std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Turns null into the empty string, so a field's default can go straight to strcmp in
// BehaviorInstance::buildBehaviorRecord and to "%s" below.
StringTableEntry internOrEmpty(const char* text)
{
  return StringTable::insert(text ? text : "");
}
} // namespace

// mDescription starts as a heap copy rather than a literal because the destructor and
// setDescription pass it to delete[].
BehaviorTemplate::BehaviorTemplate()
  : mFriendlyName(StringTable::insert("")), mDescription(copyText("")), mBehaviorType(StringTable::insert(""))
{
}

BehaviorTemplate::~BehaviorTemplate()
{
  // BehaviorField has no destructor and is copied pointer by pointer, so the descriptions are
  // freed here, once per entry.
  for (BehaviorField& field : mFields)
    delete[] field.mFieldDescription;
  mFields.clear();
  delete[] mDescription;
  mDescription = nullptr;
}

void BehaviorTemplate::initPersistFields()
{
  addGroup("Behavior");
  addField("friendlyName", TypeCaseString, Offset(mFriendlyName, BehaviorTemplate),
           "Human friendly name of this behavior");
  addProtectedField("description", TypeCaseString, Offset(mDescription, BehaviorTemplate), &setDescriptionField,
                    &getDescriptionField, 1, nullptr,
                    "The description of this behavior which can be set to a \"string\" or a fileName\n");
  addField("behaviorType", TypeString, Offset(mBehaviorType, BehaviorTemplate), "?? Organizational keyword ??");
  endGroup("Behavior");
  Parent::initPersistFields();
}

bool BehaviorTemplate::setDescriptionField(void* object, const char* data)
{
  static_cast<BehaviorTemplate*>(object)->setDescription(data);
  // False tells the field code that the value is already stored; a plain write would replace the
  // owned buffer with a foreign pointer.
  return false;
}

const char* BehaviorTemplate::getDescriptionField(void* object, const char* /*data*/)
{
  return static_cast<BehaviorTemplate*>(object)->getDescriptionText();
}

void BehaviorTemplate::setDescription(const char* text)
{
  // The new text is built before the old buffer is freed, so text may point into the current
  // description. A file that cannot be read leaves null, which reads back as the empty string.
  char* description = getDescriptionText(text);
  delete[] mDescription;
  mDescription = description;
}

char* BehaviorTemplate::getDescriptionText(const char* text)
{
  if (!text)
    return nullptr;
  if (!*text || !Platform::isFile(text))
    return copyText(text);

  // The text names a file: its contents are the description. An empty file gives an empty description.
  ResManager* resources = ResManager::get();
  // Declared at this level because stream may point to it until the end; it is opened only when
  // there is no resource manager.
  FileStream plainFile;
  Stream* stream = nullptr;
  if (resources)
    stream = resources->openStream(text);
  else if (plainFile.open(text, FileStream::Read))
    stream = &plainFile;
  if (!stream)
    return nullptr;
  const U32 size = stream->getStreamSize();
  // The size is widened before one is added, so the largest U32 does not wrap to 0 where size_t is
  // wider. A 12-byte file gets 13 bytes, with the zero at index 12.
  char* buffer = new char[std::size_t(size) + 1];
  // Size 0 skips the read and takes the else branch, which ends the text at index 0.
  if (size && !stream->read(size, buffer)) {
    delete[] buffer;
    buffer = nullptr;
  } else {
    buffer[size] = 0;
  }
  if (stream != &plainFile)
    resources->closeStream(stream);
  return buffer;
}

bool BehaviorTemplate::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // The template's name names the namespace of its behaviors' methods, which the instances link below their own
  // class (so a behavior's methods reach those of BehaviorInstance). The template answers to its class alone.
  unlinkNamespaces();
  mNameSpace = getClassRep()->getNameSpace();
  if (SimSet* set = Sim::getBehaviorSet())
    set->addObject(this);
  return true;
}

void BehaviorTemplate::onRemove()
{
  if (SimSet* set = Sim::getBehaviorSet())
    set->removeObject(this);
  mNameSpace = nullptr; // no namespace link of its own to undo
  Parent::onRemove();
}

void BehaviorTemplate::addBehaviorField(const char* fieldName, const char* desc, const char* type,
                                        const char* defaultValue, const char* userData)
{
  StringTableEntry name = internOrEmpty(fieldName);
  // Tested before getDescriptionText runs, so a duplicate name allocates nothing and the first
  // definition stays.
  if (findBehaviorField(name))
    return;
  BehaviorField field;
  field.mFieldName = name;
  field.mFieldDescription = getDescriptionText(desc);
  field.mFieldType = internOrEmpty(type);
  field.mUserData = internOrEmpty(userData);
  field.mDefaultValue = internOrEmpty(defaultValue);
  // The copy in mFields takes over the description buffer; the local struct frees nothing when it
  // goes out of scope.
  mFields.push_back(field);
}

const BehaviorTemplate::BehaviorField* BehaviorTemplate::getBehaviorField(S32 index) const
{
  if (index < 0 || U32(index) >= mFields.size())
    return nullptr;
  // This points into the vector's storage, so do not keep it across addBehaviorField, which may
  // move the elements.
  return &mFields[U32(index)];
}

// Compares pointers, not letters, so fieldName must come from the string table.
const BehaviorTemplate::BehaviorField* BehaviorTemplate::findBehaviorField(StringTableEntry fieldName) const
{
  for (const BehaviorField& field : mFields)
    if (field.mFieldName == fieldName)
      return &field;
  return nullptr;
}

BehaviorInstance* BehaviorTemplate::createInstance()
{
  BehaviorInstance* instance = new BehaviorInstance(this);
  // The defaults are set before registration, so they are already in place when the instance's
  // onAdd runs.
  for (const BehaviorField& field : mFields)
    instance->setDataField(field.mFieldName, nullptr, field.mDefaultValue);
  if (!instance->registerObject()) {
    delete instance;
    return nullptr;
  }
  return instance;
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(BehaviorTemplate, addBehaviorField, void, 5, 7,
              "(fieldName, desc, type, [defaultValue, userData]) Adds a named field to a BehaviorTemplate that "
              "can specify a description, data type, default value and userData\n"
              "@param fieldName The name of this field\n"
              "@param desc The Description of this field\n"
              "@param type The DataType for this field (default, int, float, Point2F, bool, enum, Object, keybind, "
              "color)\n"
              "@param defaultValue The Default value for this field\n"
              "@param userData An extra data field that can be used for custom data on a per-field basis\n"
              "@return Nothing")
{
  // The script's own arguments start at argv[2]. With argc 5 both optional ones are absent and end
  // up as empty strings.
  object->addBehaviorField(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : nullptr,
                           argc > 6 ? argv[6] : nullptr);
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldCount, S32, 2, 2,
              "() Get the number of BehaviorField's on this object\n"
              "@return Returns the number of BehaviorFields as a nonnegative integer")
{
  return S32(object->getBehaviorFieldCount());
}

ConsoleMethod(BehaviorTemplate, getBehaviorField, const char*, 3, 3,
              "(int index) Gets a Tab-Delimited list of information about a BehaviorField specified by Index\n"
              "@param index The index of the behavior\n"
              "@return FieldName, FieldType and FieldDefaultValue, each separated by a TAB character.")
{
  const BehaviorTemplate::BehaviorField* field = object->getBehaviorField(Con::parseInt(argv[2]));
  if (!field)
    return "";
  char* result = Con::getReturnBuffer(1024);
  // The text is cut at 1023 characters. A float field "speed" with default 10 gives speed, float
  // and 10 with tabs between.
  std::snprintf(result, 1024, "%s\t%s\t%s", field->mFieldName, field->mFieldType, field->mDefaultValue);
  return result;
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldUserData, const char*, 3, 3,
              "(int index) Gets the UserData associated with a field by index in the field list\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the user data of this field")
{
  const BehaviorTemplate::BehaviorField* field = object->getBehaviorField(Con::parseInt(argv[2]));
  return field ? field->mUserData : "";
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldDescription, const char*, 3, 3,
              "(int index) Gets a field description by index\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the description of this field")
{
  const BehaviorTemplate::BehaviorField* field = object->getBehaviorField(Con::parseInt(argv[2]));
  // The description is null when the field was added with a null one or its file could not be
  // read.
  return field && field->mFieldDescription ? field->mFieldDescription : "";
}

ConsoleMethod(BehaviorTemplate, createInstance, S32, 2, 2,
              "() Create an instance of this behavior.\n"
              "@return (BehaviorInstance inst) The behavior instance created")
{
  BehaviorInstance* instance = object->createInstance();
  // 0 reports that the instance could not be registered.
  return instance ? S32(instance->getId()) : 0;
}
