// Dynamic fields that the interpreter stores and reads back as whole numbers: the number is kept beside the
// field's text, so reading it back as a number needs no parse. The text stays the field's value; the number
// counts only while the text is still the one it was noted with.
// The common case (a dynamic field that exists and is no persistent field of the class) is done inline here, in
// the interpreter's loop; everything else goes through SimObject's plain field access.
#pragma once

#include "console/simBase.h"
#include "console/simFieldDictionary.h"
#include "core/stringTable.h"
#include "platform/types.h"

#include <cstring>

extern bool gScriptFastPaths;

namespace SimObjectFieldNumbers
{
/// Whether `entry` of `object`'s dynamic fields `fields` is known, without asking the class, to be what its name
/// means for the object: always when persistent fields cannot be changed by name, otherwise when the entry was
/// found to be no persistent field of the class's current field list (see SimFieldDictionary::Entry).
__attribute__((always_inline)) inline bool isKnownDynamicField(const SimObject* object, const SimFieldDictionary* fields,
                                const SimFieldDictionary::Entry* entry)
{
  if (!object->canModStaticFields())
    return true;
  const AbstractClassRep* rep = fields->ownerClass;
  return rep && entry->checkedFields == rep->getFieldList().address() &&
         entry->checkedCount == rep->getFieldList().size() && gScriptFastPaths;
}

/// The entry of the dynamic field `slotName` of `object` when a plain read or write may use it directly (it
/// exists and is known to be the field); null otherwise. Always inline: the interpreter's loop is past the size
/// where the compiler inlines it by itself, and the call and return cost more than the look-up.
__attribute__((always_inline)) inline SimFieldDictionary::Entry* knownEntry(SimObject* object, StringTableEntry slotName)
{
  SimFieldDictionary* const fields = object->getFieldDictionary();
  if (!object->canModDynamicFields() || !fields)
    return nullptr;
  SimFieldDictionary::Entry* const entry = fields->findEntry(slotName);
  return entry && isKnownDynamicField(object, fields, entry) ? entry : nullptr;
}

/// readPlain with `entry` the knownEntry of `slotName` already found (or null).
inline const char* readPlainOf(SimObject* object, StringTableEntry slotName, const SimFieldDictionary::Entry* entry,
                               S32& number, bool& haveNumber)
{
  if (entry) {
    haveNumber = SimFieldDictionary::readNumber(entry, number);
    return entry->value;
  }
  haveNumber = false;
  return object->getDataFieldPlain(slotName);
}

/// SimObject::getDataFieldPlain; when the value is the text of a whole number the interpreter stored with
/// writePlain, `haveNumber` is true and `number` is that number.
inline const char* readPlain(SimObject* object, StringTableEntry slotName, S32& number, bool& haveNumber)
{
  return readPlainOf(object, slotName, knownEntry(object, slotName), number, haveNumber);
}

/// Stores the text of `number` as the string stack wrote it (`length` characters, at most 7; its first 8 bytes
/// `bytes`: the text, its terminator, then zero bytes; `mask` the bytes that count) into `entry` (a knownEntry)
/// and notes the number beside it; false, with nothing changed, when the text is too long for that.
inline bool storeNumber(SimFieldDictionary::Entry* entry, U32 length, S32 number, U64 bytes, U64 mask)
{
  if (length >= 8 || entry->capacity < 8)
    return false;
  std::memcpy(entry->value, &bytes, 8);
  SimFieldDictionary::noteNumber(entry, number, bytes, mask);
  return true;
}

/// SimObject::setDataFieldPlain of `value`, the text (`length` its strlen) of `number` as the string stack wrote
/// it: at most 7 characters, its first 8 bytes `bytes` (the text, its terminator, then zero bytes) under `mask`.
/// An existing field takes those 8 bytes at once (its buffer holds at least 16) and notes the number.
/// `entry` is the knownEntry of `slotName` already found (or null).
inline void writePlain(SimObject* object, StringTableEntry slotName, SimFieldDictionary::Entry* entry,
                       const char* value, U32 length, S32 number, U64 bytes, U64 mask)
{
  if (entry && storeNumber(entry, length, number, bytes, mask))
    return;
  // a new field, a persistent field, anything else: stored the usual way, without a note (the next store of a
  // number into the dynamic field takes the quick way above)
  object->setDataFieldPlain(slotName, value, length);
}
} // namespace SimObjectFieldNumbers
