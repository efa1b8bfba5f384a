// Saving and restoring objects: the text form (script that recreates the object, written between two marker
// lines of a file), the binary object stream (name and fields as strings, set members after them) and "dump".
#include "console/console.h"
#include "console/ast.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/scriptText.h"
#include "console/simBase.h"
#include "console/simFieldDictionary.h"
#include "core/fileObject.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Defined with the script path functions.
bool collapseScriptFilename(char* buffer, U32 size, const char* fullPath);

namespace
{
const char* const kBeginMarker = "//--- OBJECT WRITE BEGIN ---";
const char* const kEndMarker = "//--- OBJECT WRITE END ---";

enum
{
  // Deepest nesting of sets in a binary object stream, and the most members or fields one record may claim
  // when the stream cannot tell how much is left.
  MaxRestoreDepth = 256,
  MaxUnsizedCount = 1 << 20,
};

void writeText(Stream& stream, const std::string& text)
{
  if (!text.empty())
    stream.write(U32(text.size()), text.data());
}

void writeTabsTo(Stream& stream, U32 count)
{
  static const char spaces[] = "                                                ";
  U32 left = count * 3;
  while (left) {
    const U32 n = std::min<U32>(left, U32(sizeof(spaces) - 1));
    stream.write(n, spaces);
    left -= n;
  }
}

std::string escaped(const char* text)
{
  const std::size_t length = std::strlen(text);
  std::string out(length * 4 + 1, '\0');
  Con::expandEscape(out.data(), text);
  out.resize(std::strlen(out.c_str()));
  return out;
}

bool isFieldMarker(const AbstractClassRep::Field& field)
{
  return field.type == AbstractClassRep::DeprecatedFieldType || field.type == AbstractClassRep::StartGroupFieldType ||
         field.type == AbstractClassRep::EndGroupFieldType;
}

/// The first line of an object's text form. A name that is not a plain name is written as a string literal, so
/// that no name can change what the saved script does.
void writeHeader(SimObject* object, Stream& stream, U32 tabStop)
{
  writeTabsTo(stream, tabStop);
  const char* name = object->getName();
  std::string line = "new ";
  line += object->getClassName();
  line += '(';
  if (name && ScriptText::isPlainName(name))
    line += name;
  else if (name)
    ScriptText::appendQuoted(line, name);
  line += ") {\r\n";
  writeText(stream, line);
}

void writeFooter(Stream& stream, U32 tabStop)
{
  writeTabsTo(stream, tabStop);
  stream.write(4, "};\r\n");
}

void writeFieldLine(Stream& stream, U32 tabStop, const char* name, S32 index, const char* value)
{
  writeTabsTo(stream, tabStop);
  std::string line = name;
  if (index >= 0)
    line += "[" + std::to_string(index) + "]";
  line += " = ";
  ScriptText::appendQuoted(line, value);
  line += ";\r\n";
  writeText(stream, line);
}

/// The remaining bytes of a positionable stream, or MaxUnsizedCount when it cannot tell.
U32 bytesLeft(Stream* stream)
{
  if (!stream->hasCapability(Stream::StreamPosition))
    return MaxUnsizedCount;
  const U32 size = stream->getStreamSize(), position = stream->getPosition();
  return size > position ? size - position : 0;
}

thread_local U32 gRestoreDepth = 0;

/// The directory part of a path up to and including its last "/" (or first, when `first`); "" without one.
std::string pathPrefix(const char* path, bool first)
{
  const char* slash = first ? std::strchr(path, '/') : std::strrchr(path, '/');
  return slash ? std::string(path, std::size_t(slash - path + 1)) : std::string();
}

/// Reads a whole file with a plain stream; false when it does not open.
bool readWholeFile(const char* path, std::string& text)
{
  FileStream file;
  if (!file.open(path, FileStream::Read))
    return false;
  const U32 size = file.getStreamSize();
  text.assign(size, '\0');
  if (size && !file.read(size, text.data()))
    text.resize(file.getPosition() < size ? file.getPosition() : size);
  file.close();
  return true;
}

/// Splits text into lines at LF, dropping a CR before it (the form the saved files are written in).
std::vector<std::string> splitLines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r')
      stop--;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}
} // namespace

//---------------------------------------------------------------------------------------------------------------
// Text form

void SimObject::writeObjectHeader(Stream& stream, U32 tabStop)
{
  writeHeader(this, stream, tabStop);
}

void SimObject::writeObjectFooter(Stream& stream, U32 tabStop)
{
  writeFooter(stream, tabStop);
}

void SimObject::writeTabStops(Stream& stream, U32 tabStop)
{
  writeTabsTo(stream, tabStop);
}

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
  if ((flags & SelectedOnly) && !isSelected())
    return;
  writeHeader(this, stream, tabStop);
  writeFields(stream, tabStop + 1);
  writeFooter(stream, tabStop);
}

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
  const AbstractClassRep* rep = getClassRep();
  if (rep) {
    // Values are copied out first: a field's get function may use the console's return buffer.
    for (const AbstractClassRep::Field& field : rep->getFieldList()) {
      if (isFieldMarker(field))
        continue;
      StringTableEntry name = StringTable::insert(field.pFieldname);
      for (S32 j = 0; j < field.elementCount; j++) {
        char index[16];
        std::snprintf(index, sizeof(index), "%d", j);
        std::string value = getDataField(name, index);
        if (!writeField(name, value.c_str()))
          continue;
        if (!ScriptText::isPlainName(field.pFieldname)) {
          ScriptText::warnLeftOut("Object writer: the field", field.pFieldname);
          continue;
        }
        if (field.type == TypeFilename) {
          char collapsed[1024];
          collapseScriptFilename(collapsed, sizeof(collapsed), value.c_str());
          value = collapsed;
        }
        writeFieldLine(stream, tabStop, field.pFieldname, field.elementCount > 1 ? j : -1, value.c_str());
      }
    }
  }

  if (!mFieldDictionary || !mCanSaveFieldDictionary)
    return;
  // Dynamic fields, sorted by name. A name that is no plain name could not be read back as one (and could add
  // code to the saved script): such fields are left out with a warning.
  std::vector<SimFieldDictionary::Entry*> entries;
  for (SimFieldDictionaryIterator it(mFieldDictionary); *it; ++it) {
    SimFieldDictionary::Entry* entry = *it;
    if (rep && rep->findField(entry->slotName))
      continue;
    if (!writeField(entry->slotName, entry->value))
      continue;
    if (!ScriptText::isPlainName(entry->slotName)) {
      ScriptText::warnLeftOut("Object writer: the field", entry->slotName);
      continue;
    }
    entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const SimFieldDictionary::Entry* a,
                                                      const SimFieldDictionary::Entry* b) {
    return strcasecmp(a->slotName, b->slotName) < 0;
  });
  for (SimFieldDictionary::Entry* entry : entries)
    writeFieldLine(stream, tabStop + 1, entry->slotName, -1, entry->value);
}

Vector<const SimSet*> SimSet::smWriting;

/// Marks a set as being written for a scope; `entered` is false when it already was (a cycle of sets), or when
/// sets are nested `most` deep already (`tooDeep`): deeper ones could not be read back, and the writing
/// recursion stays within the stack.
struct SimSet::WriteScope
{
  WriteScope(const SimSet* set, U32 most)
      : tooDeep(smWriting.size() >= most), entered(!tooDeep && !smWriting.contains(set))
  {
    if (entered)
      smWriting.push_back(set);
  }
  ~WriteScope()
  {
    if (entered)
      smWriting.pop_back();
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
  const bool tooDeep;
  const bool entered;
};

void SimSet::write(Stream& stream, U32 tabStop, U32 flags)
{
  // As deep as the script compiler reads nested blocks.
  WriteScope scope(this, Compiler::kMaxNesting);
  if (scope.tooDeep)
    Con::errorf("SimSet::write - sets nested more than %u deep; the deeper ones are left out.",
                Compiler::kMaxNesting);
  if (!scope.entered)
    return;
  const bool locked = tryLock();
  if ((flags & SelectedOnly) && !isSelected()) {
    for (SimObject* member : mObjectList)
      member->write(stream, tabStop, flags);
  } else {
    writeHeader(this, stream, tabStop);
    writeFields(stream, tabStop + 1);
    if (!mObjectList.empty()) {
      stream.write(2, "\r\n");
      for (SimObject* member : mObjectList)
        member->write(stream, tabStop + 1, flags);
    }
    writeFooter(stream, tabStop);
  }
  if (locked)
    unlock();
}

bool SimObject::save(const char* fileName, bool selectedOnly)
{
  if (!fileName || !*fileName)
    return false;
  ResManager* resources = ResManager::get();
  if (resources && !resources->isValidWriteFileName(fileName)) {
    ResManager::refuseWrite(fileName);
    return false;
  }

  std::string oldText;
  const bool hadFile = readWholeFile(fileName, oldText);
  const std::vector<std::string> oldLines = hadFile ? splitLines(oldText) : std::vector<std::string>();

  // The new file is written beside the old one and then takes its place, so a failed write leaves the old
  // file whole.
  ReplacingFileStream stream;
  if (!stream.open(fileName))
    return false;

  Con::setVariable("$DocRoot", pathPrefix(fileName, false).c_str());
  Con::setVariable("$ModRoot", pathPrefix(fileName, true).c_str());

  std::size_t line = 0;
  for (; line < oldLines.size() && oldLines[line] != kBeginMarker; line++) {
    writeText(stream, oldLines[line]);
    stream.write(2, "\r\n");
  }
  writeText(stream, kBeginMarker);
  stream.write(2, "\r\n");
  write(stream, 0, selectedOnly ? U32(SelectedOnly) : 0u);
  writeText(stream, kEndMarker);
  stream.write(2, "\r\n");
  for (; line < oldLines.size() && oldLines[line] != kEndMarker; line++) {
  }
  for (line++; line < oldLines.size(); line++) {
    writeText(stream, oldLines[line]);
    stream.write(2, "\r\n");
  }

  Con::setVariable("$DocRoot", "");
  Con::setVariable("$ModRoot", "");
  return stream.commit();
}

//---------------------------------------------------------------------------------------------------------------
// Binary object stream

void SimObject::addFieldFilter(const char* fieldName)
{
  StringTableEntry name = StringTable::insert(fieldName ? fieldName : "");
  if (!mFieldFilter.contains(name))
    mFieldFilter.push_back(name);
}

void SimObject::removeFieldFilter(const char* fieldName)
{
  StringTableEntry name = StringTable::insert(fieldName ? fieldName : "");
  const S32 index = mFieldFilter.find_next(name);
  if (index >= 0)
    mFieldFilter.erase(U32(index));
}

void SimObject::clearFieldFilters()
{
  mFieldFilter.clear();
}

bool SimObject::isFiltered(const char* fieldName)
{
  StringTableEntry name = StringTable::insert(fieldName ? fieldName : "");
  return mFieldFilter.contains(name);
}

bool SimObject::writeObject(Stream* stream)
{
  clearFieldFilters();
  SimObjectPtr<SimObject> alive(this);
  buildFilterList();
  if (alive.isNull())
    return false; // the script deleted the object it was asked about

  stream->writeString(mObjectName ? mObjectName : "");
  const U32 countPosition = stream->getPosition();
  stream->write(U32(0));

  U32 count = 0;
  if (const AbstractClassRep* rep = getClassRep()) {
    for (const AbstractClassRep::Field& field : rep->getFieldList()) {
      if (isFieldMarker(field))
        continue;
      StringTableEntry name = StringTable::insert(field.pFieldname);
      if (isFiltered(name))
        continue;
      const std::string value = getDataField(name, nullptr);
      stream->writeString(field.pFieldname);
      stream->writeString(value.c_str());
      count++;
    }
  }
  if (mFieldDictionary && mCanSaveFieldDictionary) {
    for (SimFieldDictionaryIterator it(mFieldDictionary); *it; ++it) {
      SimFieldDictionary::Entry* entry = *it;
      if (isFiltered(entry->slotName))
        continue;
      stream->writeString(entry->slotName);
      stream->writeString(entry->value);
      count++;
    }
  }

  const U32 endPosition = stream->getPosition();
  stream->setPosition(countPosition);
  stream->write(count);
  stream->setPosition(endPosition);
  return stream->getStatus() == Stream::Ok;
}

bool SimObject::readObject(Stream* stream)
{
  const char* name = stream->readSTString(true);
  if (stream->getStatus() != Stream::Ok)
    return false;
  if (name && *name)
    assignName(name);

  U32 count = 0;
  if (!stream->read(count))
    return false;
  // every pair takes at least its two length bytes
  if (count > bytesLeft(stream) / 2) {
    Con::errorf("SimObject::readObject - %u fields claimed, more than the stream holds.", count);
    return false;
  }
  for (U32 i = 0; i < count; i++) {
    char slot[256], value[256];
    stream->readString(slot);
    stream->readString(value);
    if (stream->getStatus() != Stream::Ok)
      return false;
    setDataField(StringTable::insert(slot), nullptr, StringTable::insert(value));
  }
  return true;
}

bool SimSet::writeObject(Stream* stream)
{
  WriteScope scope(this, MaxRestoreDepth);
  if (scope.tooDeep)
    Con::errorf("SimSet::writeObject - sets nested more than %d deep.", S32(MaxRestoreDepth));
  if (!scope.entered)
    return false;
  if (!Parent::writeObject(stream))
    return false;
  // Walk a copy: each member's filter script may change the set.
  const SimObjectList members = mObjectList;
  stream->write(U32(members.size()));
  for (U32 i = 0; i < members.size(); i++) {
    SimObject* member = members[i];
    // (still in its place as a rule: a search only when a filter script changed the set)
    if ((i >= mObjectList.size() || mObjectList[i] != member) && !holds(member))
      return false; // the count is written already: the record cannot be completed
    if (!Sim::writeClassNameAndObject(member, stream))
      return false;
  }
  return stream->getStatus() == Stream::Ok;
}

bool SimSet::readObject(Stream* stream)
{
  if (!Parent::readObject(stream))
    return false;
  U32 count = 0;
  if (!stream->read(count))
    return false;
  // a member takes at least its class name, its name and its field count
  if (count > bytesLeft(stream) / 6) {
    Con::errorf("SimSet::readObject - %u members claimed, more than the stream holds.", count);
    return false;
  }
  std::vector<SimObjectPtr<SimObject>> restored;
  for (U32 i = 0; i < count; i++) {
    SimObject* member = Sim::restoreObjectStream(stream);
    if (!member) {
      // Leave nothing of a broken record behind: the members restored so far go too.
      for (SimObjectPtr<SimObject>& done : restored)
        if (!done.isNull())
          done->deleteObject();
      return false;
    }
    restored.emplace_back(member);
    addObject(member);
  }
  return true;
}

bool Sim::writeClassNameAndObject(SimObject* object, Stream* stream)
{
  if (!object || !stream)
    return false;
  stream->writeString(object->getClassName());
  return object->writeObject(stream);
}

SimObject* Sim::restoreObjectStream(Stream* stream)
{
  if (!stream)
    return nullptr;
  const char* className = stream->readSTString(true);
  if (stream->getStatus() != Stream::Ok)
    return nullptr;
  if (gRestoreDepth >= MaxRestoreDepth) {
    Con::errorf("Sim::restoreObjectStream - objects nested more than %d deep.", S32(MaxRestoreDepth));
    return nullptr;
  }

  ConsoleObject* created = ConsoleObject::create(className);
  if (!created) {
    Con::errorf("Sim::restoreObjectStream - Could not create object of class \"%s\"", className);
    return nullptr;
  }
  SimObject* object = dynamic_cast<SimObject*>(created);
  if (!object) {
    Con::errorf("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", className);
    delete created;
    return nullptr;
  }

  gRestoreDepth++;
  const bool read = object->readObject(stream);
  gRestoreDepth--;
  if (!read) {
    // Members a set took while reading were registered; deleting the set's own way removes them properly.
    if (SimSet* set = dynamic_cast<SimSet*>(object)) {
      while (!set->empty()) {
        SimObject* member = set->last();
        if (member->isProperlyAdded())
          member->deleteObject();
        else
          set->removeObject(member);
      }
    }
    // A "parentGroup" field may have put it into a group already: it leaves before it goes.
    if (SimGroup* group = object->getGroup())
      group->removeObject(object);
    delete object;
    return nullptr;
  }
  // Its "onAdd" may delete it: the reference taken first clears itself then.
  SimObjectPtr<SimObject> restored(object);
  if (!object->registerObject()) {
    delete object;
    return nullptr;
  }
  if (!restored)
    return nullptr;
  // Like an object a script makes, a restored object that no group took belongs to the root group.
  if (!object->getGroup())
    if (SimGroup* root = Sim::getRootGroup())
      root->addObject(object);
  return object;
}

bool Sim::saveObject(SimObject* object, const char* fileName)
{
  ReplacingFileStream stream;
  if (!object || !ResManager::get() || !stream.open(fileName))
    return false;
  if (!writeClassNameAndObject(object, &stream)) {
    stream.discard();
    return false;
  }
  return stream.commit();
}

SimObject* Sim::loadObject(const char* fileName)
{
  ResManager* resources = ResManager::get();
  Stream* stream = resources ? resources->openStream(fileName) : nullptr;
  if (!stream)
    return nullptr;
  SimObject* object = restoreObjectStream(stream);
  resources->closeStream(stream);
  return object;
}

//---------------------------------------------------------------------------------------------------------------
// dump

void SimObject::dump()
{
  const AbstractClassRep* rep = getClassRep();
  Con::printf("Member Fields:");
  if (rep) {
    std::vector<const AbstractClassRep::Field*> fields;
    for (const AbstractClassRep::Field& field : rep->getFieldList())
      if (!isFieldMarker(field) && field.elementCount > 0)
        fields.push_back(&field);
    std::stable_sort(fields.begin(), fields.end(), [](const AbstractClassRep::Field* a,
                                                      const AbstractClassRep::Field* b) {
      return strcasecmp(a->pFieldname, b->pFieldname) < 0;
    });
    for (const AbstractClassRep::Field* field : fields) {
      for (S32 j = 0; j < field->elementCount; j++) {
        void* data = reinterpret_cast<char*>(this) + field->offset;
        const char* text = Con::getData(field->type, data, j, field->table, field->flag);
        if (text && field->getDataFn)
          text = field->getDataFn(this, text);
        if (!text)
          continue;
        // the line grows with its value rather than being cut
        const std::string value = escaped(text);
        if (field->elementCount > 1)
          Con::printf("  %s[%d] = \"%s\"", field->pFieldname, j, value.c_str());
        else
          Con::printf("  %s = \"%s\"", field->pFieldname, value.c_str());
      }
    }
  }

  Con::printf("Tagged Fields:");
  if (mFieldDictionary) {
    std::vector<SimFieldDictionary::Entry*> entries;
    for (SimFieldDictionaryIterator it(mFieldDictionary); *it; ++it)
      if (!rep || !rep->findField((*it)->slotName))
        entries.push_back(*it);
    std::stable_sort(entries.begin(), entries.end(), [](const SimFieldDictionary::Entry* a,
                                                        const SimFieldDictionary::Entry* b) {
      return strcasecmp(a->slotName, b->slotName) < 0;
    });
    for (SimFieldDictionary::Entry* entry : entries)
      Con::printf("  %s = \"%s\"", entry->slotName, escaped(entry->value).c_str());
  }

  Con::printf("Methods:");
  if (mNameSpace) {
    Vector<Namespace::Entry*> methods;
    mNameSpace->getEntryList(&methods);
    for (Namespace::Entry* entry : methods)
      Con::printf("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
  }
}

//---------------------------------------------------------------------------------------------------------------
// Console methods and functions

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, [selectedOnly])")
{
  const bool selectedOnly = argc > 3 && Con::parseBool(argv[3]);
  char path[1024];
  if (!*FileObjectPaths::writePath(argv[2], path, sizeof(path)))
    return false;
  return object->save(path, selectedOnly);
}

ConsoleMethod(SimObject, dump, void, 2, 2, "obj.dump()")
{
  object->dump();
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3, "obj.addFieldFilter(fieldName)")
{
  object->addFieldFilter(argv[2]);
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3, "obj.removeFieldFilter(fieldName)")
{
  object->removeFieldFilter(argv[2]);
}

ConsoleFunction(saveObject, bool, 3, 3, "(object, filename) Writes the object's binary record into a file.")
{
  SimObject* object = Sim::findObject(argv[1]);
  if (!object)
    return false;
  // a script's name is placed the way FileObject places it, so loadObject and FileObject can name it back
  char path[1024];
  return *FileObjectPaths::namedWritePath(argv[2], path, sizeof(path)) && Sim::saveObject(object, path);
}

ConsoleFunction(loadObject, S32, 2, 2, "(filename) Restores an object from a file written by saveObject.")
{
  char path[1024];
  if (!*FileObjectPaths::readPath(argv[1], path, sizeof(path)))
    return 0;
  SimObject* object = Sim::loadObject(path);
  return object ? S32(object->getId()) : 0;
}
