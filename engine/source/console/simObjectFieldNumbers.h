// Dynamic fields that the interpreter stores and reads back as whole numbers: the number is kept beside the
// field's text, so reading it back as a number needs no parse. The text stays the field's value; the number
// counts only while the text is still the one it was noted with.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

class SimObject;

namespace SimObjectFieldNumbers
{
/// SimObject::getDataFieldPlain; when the value is the text of a whole number the interpreter stored with
/// writePlain, `haveNumber` is true and `number` is that number.
const char* readPlain(SimObject* object, StringTableEntry slotName, S32& number, bool& haveNumber);
/// SimObject::setDataFieldPlain of `value`, the text of `number` (its first 8 bytes are `bytes` under `mask`, as
/// the string stack notes a number it wrote).
void writePlain(SimObject* object, StringTableEntry slotName, const char* value, U32 length, S32 number, U64 bytes,
                U64 mask);
} // namespace SimObjectFieldNumbers
