// Reading and writing an object's fields by name: persistent fields through their console types, any other name
// as a dynamic field.
#include "console/simBase.h"
#include "console/simDictionary.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectFieldNumbers.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/consoleInternal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
/// The element index given as text: its leading decimal number, 0 when it has none.
S32 elementIndex(const char* array)
{
  return array ? Con::parseInt(array) : 0;
}

/// Keys of indexed dynamic fields remembered by name and index text (see indexedKey).
struct IndexedKeyAnswer
{
  U32 generation;
  StringTableEntry slotName;
  StringTableEntry key;
  char index[16];
};
enum { IndexedKeyAnswers = 16 };
thread_local IndexedKeyAnswer gIndexedKeyAnswers[IndexedKeyAnswers];

/// The key of element `array` of dynamic field `slotName`: the name followed by the index text, interned. Loops
/// over an array ask for the same few keys over and over, so keys of short index texts are remembered by name
/// and index text. Interned names last as long as the string table, which goes away only after the object system
/// (whose end changes the id dictionaries' generation), so an answer holds while that generation is unchanged.
StringTableEntry indexedKey(StringTableEntry slotName, const char* array)
{
  IndexedKeyAnswer* answer = nullptr;
  U32 generation = 0;
  U32 length = 0;
  if (gScriptFastPaths) {
    U32 hash = U32(reinterpret_cast<std::uintptr_t>(slotName) >> 4);
    for (; array[length] && length < sizeof(IndexedKeyAnswer::index) - 1; length++)
      hash = hash * 31 + U8(array[length]);
    generation = ObjectIdDictionary::getGeneration();
    if (!array[length] && generation != 0) {
      answer = &gIndexedKeyAnswers[hash % IndexedKeyAnswers];
      if (answer->generation == generation && answer->slotName == slotName) {
        U32 same = 0;
        while (same < length && answer->index[same] == array[same])
          same++;
        if (same == length && !answer->index[length])
          return answer->key;
      }
    }
  }
  std::string text(slotName);
  text += array;
  const StringTableEntry key = StringTable::insert(text.c_str());
  if (answer) {
    answer->generation = generation;
    answer->slotName = slotName;
    answer->key = key;
    std::memcpy(answer->index, array, length + 1);
  }
  return key;
}

/// The key of a dynamic field: the name itself, or the name followed by the index text.
inline StringTableEntry dynamicKey(StringTableEntry slotName, const char* array)
{
  return array ? indexedKey(slotName, array) : slotName;
}

/// Answers of findPersistentField kept by name (see there).
struct PersistentFieldAnswer
{
  const AbstractClassRep* rep;
  StringTableEntry name;
  const AbstractClassRep::Field* list;
  const AbstractClassRep::Field* field;
  U32 count;
};
enum { PersistentFieldAnswers = 32 };
thread_local PersistentFieldAnswer gPersistentFieldAnswers[PersistentFieldAnswers];

inline PersistentFieldAnswer& persistentFieldAnswer(StringTableEntry slotName)
{
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(slotName);
  return gPersistentFieldAnswers[((key >> 3) ^ (key >> 9)) & (PersistentFieldAnswers - 1)];
}

[[gnu::noinline]] const AbstractClassRep::Field* findPersistentFieldUncached(AbstractClassRep* rep,
                                                                            StringTableEntry slotName)
{
  if (!gScriptFastPaths)
    return rep->findField(slotName);
  const AbstractClassRep::FieldList& fields = rep->getFieldList();
  const AbstractClassRep::Field* field = rep->findField(slotName);
  persistentFieldAnswer(slotName) = {rep, slotName, fields.address(), field, U32(fields.size())};
  return field;
}

/// The persistent field `slotName` of `object`'s class, or null. Scripts touch the same few fields of the same
/// classes over and over, so answers are kept in a small table by name (fields used together, like x and y, do
/// not push each other out); each is checked against the class and the field list's storage and length, which
/// change when fields are added (fields are never removed).
inline const AbstractClassRep::Field* findPersistentField(SimObject* object, StringTableEntry slotName)
{
  AbstractClassRep* rep = object->getClassRep();
  if (!rep)
    return nullptr;
  const PersistentFieldAnswer& answer = persistentFieldAnswer(slotName);
  const AbstractClassRep::FieldList& fields = rep->getFieldList();
  if (answer.rep == rep && answer.name == slotName && answer.list == fields.address() &&
      answer.count == fields.size() && gScriptFastPaths)
    return answer.field;
  return findPersistentFieldUncached(rep, slotName);
}

bool isFieldMarker(const AbstractClassRep::Field& field)
{
  return field.type == AbstractClassRep::DeprecatedFieldType || field.type == AbstractClassRep::StartGroupFieldType ||
         field.type == AbstractClassRep::EndGroupFieldType;
}

/// Prepares `value` with the field's type and offers it to the field's set function; true when it may be stored.
bool offerToSetFunction(SimObject* object, const AbstractClassRep::Field& field, const char* value)
{
  ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
  // The prepared text may be longer than the value (a path expansion), so the scratch space is sized from the
  // value with room for that expansion. Short values (most) use space on the stack; either space is terminated
  // at its start and end whatever the preparation writes.
  enum { Expansion = 1024, StackValue = 128 };
  const std::size_t scratchSize = std::strlen(value) + Expansion + 1;
  char stackScratch[StackValue + Expansion + 1];
  std::string heapScratch;
  char* scratch = stackScratch;
  if (scratchSize > sizeof(stackScratch)) {
    heapScratch.assign(scratchSize, '\0');
    scratch = heapScratch.data();
  }
  scratch[0] = 0;
  scratch[scratchSize - 1] = 0;
  const char* prepared = type ? type->prepData(value, scratch, U32(scratchSize)) : value;
  if (!prepared)
    prepared = value;
  if (!field.setDataFn)
    return true;
  // the set function gets a private copy it may change
  const std::size_t preparedSize = std::strlen(prepared) + 1;
  char stackCopy[StackValue];
  std::string heapCopy;
  char* copy = stackCopy;
  if (preparedSize > sizeof(stackCopy)) {
    heapCopy.assign(prepared, preparedSize);
    copy = heapCopy.data();
  } else {
    std::memcpy(copy, prepared, preparedSize);
  }
  return field.setDataFn(object, copy);
}
} // namespace

namespace
{
/// The text of element `array` (none: the only element) of persistent field `field` of `object`.
const char* readPersistentField(SimObject* object, const AbstractClassRep::Field* field, const char* array)
{
  if (isFieldMarker(*field))
    return "";
  S32 index = 0;
  if (array)
    index = elementIndex(array);
  else if (field->elementCount != 1)
    return "";
  if (index < 0 || index >= field->elementCount)
    return "";
  const char* text = Con::getData(field->type, reinterpret_cast<char*>(object) + field->offset, index, field->table,
                                  field->flag);
  if (field->getDataFn)
    text = field->getDataFn(object, text);
  return text ? text : "";
}

/// Writes element `array` of persistent field `field` (named `slotName`) of `object`.
void writePersistentField(SimObject* object, const AbstractClassRep::Field* field, StringTableEntry slotName,
                          const char* array, const char* value)
{
  if (isFieldMarker(*field))
    return;
  const S32 index = elementIndex(array);
  if (index >= 0 && index < field->elementCount) {
    if (offerToSetFunction(object, *field, value)) {
      const char* argv[1] = {value};
      Con::setData(field->type, reinterpret_cast<char*>(object) + field->offset, index, 1, argv, field->table, 0);
    }
  } else if (field->validator) {
    field->validator->validateType(object, reinterpret_cast<char*>(object) + field->offset);
  }
  object->onStaticModified(slotName, value);
}
} // namespace

const char* SimObject::getDataField(StringTableEntry slotName, const char* array)
{
  if (canModStaticFields()) {
    if (const AbstractClassRep::Field* field = findPersistentField(this, slotName))
      return readPersistentField(this, field, array);
  }
  if (canModDynamicFields() && mFieldDictionary) {
    const char* value = mFieldDictionary->getFieldValue(dynamicKey(slotName, array));
    return value ? value : "";
  }
  return "";
}

void SimObject::setDataField(StringTableEntry slotName, const char* array, const char* value)
{
  if (!value)
    value = "";
  if (canModStaticFields()) {
    if (const AbstractClassRep::Field* field = findPersistentField(this, slotName)) {
      writePersistentField(this, field, slotName, array, value);
      return;
    }
  }
  if (canModDynamicFields()) {
    if (!mFieldDictionary)
      mFieldDictionary = new SimFieldDictionary;
    mFieldDictionary->setFieldValue(dynamicKey(slotName, array), value);
  }
}

namespace
{
/// Whether `entry` of `object`'s dynamic fields is what its name means for the object: always when persistent
/// fields cannot be changed by name, otherwise when the class has no persistent field of that name. That answer
/// is kept in the entry with the class's field list (storage and length), which changes when fields are added.
bool entryIsTheField(SimObject* object, SimFieldDictionary* fields, SimFieldDictionary::Entry* entry)
{
  if (!object->canModStaticFields())
    return true;
  AbstractClassRep* rep = object->getClassRep();
  if (!rep)
    return true;
  const AbstractClassRep::FieldList& list = rep->getFieldList();
  if (findPersistentField(object, entry->slotName))
    return false;
  fields->ownerClass = rep;
  entry->checkedFields = list.address();
  entry->checkedCount = U32(list.size());
  return true;
}

} // namespace

const char* SimObject::getDataFieldPlain(StringTableEntry slotName)
{
  if (canModDynamicFields() && mFieldDictionary) {
    SimFieldDictionary::Entry* entry = mFieldDictionary->findEntry(slotName);
    if (entry && SimObjectFieldNumbers::isKnownDynamicField(this, mFieldDictionary, entry))
      return entry->value;
  }
  return getDataFieldPlainSlow(slotName);
}

const char* SimObject::getDataFieldPlainSlow(StringTableEntry slotName)
{
  if (canModDynamicFields() && mFieldDictionary) {
    if (SimFieldDictionary::Entry* entry = mFieldDictionary->findEntry(slotName))
      return entryIsTheField(this, mFieldDictionary, entry) ? entry->value : getDataField(slotName, nullptr);
  }
  // no dynamic field of that name: a persistent field or nothing
  if (canModStaticFields()) {
    if (const AbstractClassRep::Field* field = findPersistentField(this, slotName))
      return readPersistentField(this, field, nullptr);
  }
  return "";
}

void SimObject::setDataFieldPlain(StringTableEntry slotName, const char* value, U32 length)
{
  if (canModDynamicFields() && mFieldDictionary) {
    SimFieldDictionary::Entry* entry = mFieldDictionary->findEntry(slotName);
    if (entry && SimObjectFieldNumbers::isKnownDynamicField(this, mFieldDictionary, entry) &&
        SimFieldDictionary::overwriteInPlace(entry, value, length))
      return;
  }
  setDataFieldPlainSlow(slotName, value, length);
}

void SimObject::setDataFieldPlainSlow(StringTableEntry slotName, const char* value, U32 length)
{
  if (canModDynamicFields() && mFieldDictionary) {
    if (SimFieldDictionary::Entry* entry = mFieldDictionary->findEntry(slotName)) {
      if (!entryIsTheField(this, mFieldDictionary, entry))
        setDataField(slotName, nullptr, value);
      else if (!SimFieldDictionary::overwriteInPlace(entry, value, length))
        mFieldDictionary->setFieldValue(slotName, value, length);
      return;
    }
  }
  if (canModStaticFields()) {
    if (const AbstractClassRep::Field* field = findPersistentField(this, slotName)) {
      writePersistentField(this, field, slotName, nullptr, value);
      return;
    }
  }
  if (canModDynamicFields()) {
    if (!mFieldDictionary)
      mFieldDictionary = new SimFieldDictionary;
    mFieldDictionary->setFieldValue(slotName, value, length);
  }
}

U32 SimObject::getDataFieldType(StringTableEntry slotName)
{
  const AbstractClassRep::Field* field = findField(slotName);
  return field ? U32(field->type) : 0;
}

void SimObject::assignFieldsFrom(SimObject* parent)
{
  if (!parent)
    return;
  if (parent->getClassRep() == getClassRep()) {
    for (const AbstractClassRep::Field& field : getClassRep()->getFieldList()) {
      if (isFieldMarker(field))
        continue;
      for (S32 index = 0; index < field.elementCount; index++) {
        const char* text = Con::getData(field.type, reinterpret_cast<char*>(parent) + field.offset, index,
                                        field.table, field.flag);
        if (field.getDataFn)
          text = field.getDataFn(parent, text);
        // The text may sit in a shared return buffer that the type conversions below reuse.
        std::string value(text ? text : "");
        if (offerToSetFunction(this, field, value.c_str())) {
          const char* argv[1] = {value.c_str()};
          Con::setData(field.type, reinterpret_cast<char*>(this) + field.offset, index, 1, argv, field.table, 0);
        }
      }
    }
  }
  assignDynamicFieldsFrom(parent);
}

void SimObject::assignDynamicFieldsFrom(SimObject* parent)
{
  if (!parent || !parent->mFieldDictionary)
    return;
  if (!mFieldDictionary)
    mFieldDictionary = new SimFieldDictionary;
  mFieldDictionary->assignFrom(parent->mFieldDictionary);
}

bool SimObject::isLocked()
{
  if (!mFieldDictionary)
    return false;
  const char* value = mFieldDictionary->getFieldValue(StringTable::insert("locked"));
  return value && Con::parseBool(value);
}

bool SimObject::isHidden()
{
  if (!mFieldDictionary)
    return false;
  const char* value = mFieldDictionary->getFieldValue(StringTable::insert("hidden"));
  return value && Con::parseBool(value);
}

void SimObject::setLocked(bool locked)
{
  setDataField(StringTable::insert("locked"), nullptr, locked ? "true" : "false");
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
  return object->getDataField(StringTable::insert(argv[2]), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
  object->setDataField(StringTable::insert(argv[2]), nullptr, argv[3]);
  return true;
}

ConsoleMethod(SimObject, getFieldType, const char*, 3, 3, "obj.getFieldType(fieldName);")
{
  // A name without a persistent field has no type (rather than the type whose id happens to be 0).
  const AbstractClassRep::Field* field = object->findField(StringTable::insert(argv[2]));
  if (!field || isFieldMarker(*field))
    return "";
  ConsoleBaseType* type = ConsoleBaseType::getType(field->type);
  return type ? type->getTypeClassName() : "";
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
  SimFieldDictionary* fields = object->getFieldDictionary();
  return fields ? S32(fields->getNumFields()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
  const S32 index = Con::parseInt(argv[2]);
  SimFieldDictionaryIterator walk(object->getFieldDictionary());
  for (S32 i = 0; i < index && *walk; i++)
    ++walk;
  if (index >= 0 && *walk) {
    const char* name = (*walk)->slotName;
    const std::size_t length = std::strlen(name) + 1;
    char* result = Con::getReturnBuffer(U32(length));
    std::memcpy(result, name, length);
    return result;
  }
  Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
  return "";
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "() - Gets the number of persistent fields on the object.")
{
  S32 count = 0;
  for (const AbstractClassRep::Field& field : object->getClassRep()->getFieldList())
    if (!isFieldMarker(field))
      count++;
  return count;
}

ConsoleMethod(SimObject, getField, const char*, 3, 3, "(int index) - Gets the name of the field at the given index.")
{
  const S32 index = Con::parseInt(argv[2]);
  S32 at = 0;
  for (const AbstractClassRep::Field& field : object->getClassRep()->getFieldList()) {
    if (isFieldMarker(field))
      continue;
    if (at++ == index)
      return field.pFieldname;
  }
  return "";
}
