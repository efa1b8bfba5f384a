// The type registry and the basic console types.
#include "console/consoleTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "console/consoleObject.h"
#include "console/consoleSim.h"
#include "core/stringTable.h"
#include "math/mColor.h"

// ---- Registry --------------------------------------------------------------------------------------------------

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
// The constructor touches only the list head and this counter. Both are constant-initialized, so a
// type object in another source file can register before this file's own dynamic initializers have
// run.
S32 ConsoleBaseType::smConsoleTypeCount = 0;
Vector<ConsoleBaseType*> ConsoleBaseType::gConsoleTypeTable;

// Registers the type as a side effect of construction: it takes the next id, writes it to the
// caller's variable and goes to the front of the list. Ids follow construction order, which C++
// leaves open between source files, so an id holds for one run only and must not be saved. The
// list keeps a bare pointer, so the object has to stay alive as long as types are looked up.
ConsoleBaseType::ConsoleBaseType(S32 size, S32* idPtr, const char* aTypeName)
{
  mTypeID = smConsoleTypeCount++;
  *idPtr = mTypeID;
  mTypeSize = size;
  mTypeName = aTypeName;
  mListNext = smListHead;
  smListHead = this;
}

// Turns the list into a table indexed by type id. A type constructed after this call is not in the
// table, but getType still finds it through the list.
void ConsoleBaseType::initialize()
{
  // Ids run from 0 without gaps, so three types use slots 0 to 2 of a table of four, and the last
  // slot stays null.
  gConsoleTypeTable.setSize(U32(smConsoleTypeCount + 1));
  for (U32 i = 0; i < gConsoleTypeTable.size(); i++) gConsoleTypeTable[i] = nullptr;
  for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext) gConsoleTypeTable[U32(walk->mTypeID)] = walk;
}

ConsoleBaseType* ConsoleBaseType::getType(S32 typeID)
{
  // The field kinds for groups and deprecated fields (-1 to -3) share the field's type member with
  // real ids. They have no type object, so callers must be ready for null.
  if (typeID < 0) return nullptr;
  // The table is built by Con::init; a lookup before that walks the list.
  if (U32(typeID) < gConsoleTypeTable.size() && gConsoleTypeTable[U32(typeID)]) return gConsoleTypeTable[U32(typeID)];
  for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
    if (walk->mTypeID == typeID) return walk;
  return nullptr;
}

// The default hands the text back as it came and leaves the buffer untouched. Callers must
// therefore use the returned pointer, not the buffer they passed in.
const char* ConsoleBaseType::prepData(const char* data, char*, U32) { return data; }

// Reports a datablock reference by object id, even when the object has a name. 16 bytes are
// enough, as an S32 takes at most 11 characters and the terminator.
const char* ConsoleDatablockType::getData(void* dptr, const EnumTable*, U32)
{
  SimObject* obj = *static_cast<SimObject**>(dptr);
  if (!obj) return "";
  char* ret = Con::getReturnBuffer(16);
  std::snprintf(ret, 16, "%d", S32(ConsoleSim::getId(obj)));
  return ret;
}

// ---- Helpers ---------------------------------------------------------------------------------------------------

namespace {

// Parses an integer the way "%d" scans: blanks skipped, optional sign, digits. Saturates at the S32 range.
// Returns false when no number starts at text; end receives the position after the number.
bool scanInt(const char* text, S32& out, const char*& end)
{
  char* stop = nullptr;
  errno = 0;
  // Base 10 is fixed, so "0x1F" reads as 0 and stops at the "x".
  long long v = std::strtoll(text, &stop, 10);
  if (stop == text) return false;
  // Scanning in 64 bits lets an oversized number be seen before it is narrowed: "3000000000"
  // becomes 2147483647 rather than wrapping to a negative value.
  out = v > S32_MAX ? S32_MAX : v < S32_MIN ? S32_MIN : S32(v);
  end = stop;
  return true;
}

// The F32 counterpart of scanInt, taking whatever strtod accepts, such as "1e3". On failure it
// leaves out and end unset, so callers must test the result first.
bool scanFloat(const char* text, F32& out, const char*& end)
{
  char* stop = nullptr;
  double d = std::strtod(text, &stop);
  if (stop == text) return false;
  // Converting a double beyond the float range is undefined in C++, so such values are turned into
  // infinity explicitly: "1e39" gives +infinity. NaN becomes 0.
  out = std::isnan(d) ? 0.0f : d > double(F32_MAX) ? HUGE_VALF : d < -double(F32_MAX) ? -HUGE_VALF : F32(d);
  end = stop;
  return true;
}

// The position just after the next blank at or after pos, or null when there is none.
const char* afterNextBlank(const char* pos)
{
  // Whatever is left of the current word is skipped. After scanInt reads 3 from "3.7 5", the ".7"
  // is dropped and the next scan starts at "5".
  const char* blank = std::strchr(pos, ' ');
  return blank ? blank + 1 : nullptr;
}

// Joins count values, each written by write(buffer, size, index), with single blanks into a return buffer.
template <class WriteFn> const char* joinValues(U32 count, U32 perValue, WriteFn write)
{
  // perValue must cover the widest text of one value and its blank; the extra 16 bytes leave room
  // for the terminator. Three values at 15 bytes each get 61 bytes.
  U32 size = count * perValue + 16;
  char* ret = Con::getReturnBuffer(size);
  U32 used = 0;
  ret[0] = 0;
  for (U32 i = 0; i < count; i++) {
    if (i) ret[used++] = ' ';
    int n = write(ret + used, size - used, i);
    if (n < 0) n = 0;
    used += U32(n);
    // snprintf returns the length it wanted to write, not what it wrote, so used can pass the end
    // of the buffer. Pulling it back keeps the final terminator inside and returns a shortened
    // list.
    if (used >= size) {
      used = size - 1;
      break;
    }
  }
  ret[used] = 0;
  return ret;
}

} // namespace

// ---- Strings ---------------------------------------------------------------------------------------------------

ConsoleType(string, TypeString, sizeof(const char*), "string")

ConsoleGetType(TypeString)
{
  const char* value = *static_cast<const char**>(dptr);
  return value ? value : "";
}

// The field stores a string table entry. Without the case flag used by TypeCaseString, that entry
// may carry the spelling under which the same text was first registered, such as "type" for
// "Type".
ConsoleSetType(TypeString)
{
  if (argc == 1)
    *static_cast<const char**>(dptr) = StringTable::insert(argv[0]);
  else
    Con::printf("(TypeString) Cannot set multiple args to a single string.");
}

ConsoleType(caseString, TypeCaseString, sizeof(const char*), "caseString")

ConsoleGetType(TypeCaseString)
{
  const char* value = *static_cast<const char**>(dptr);
  return value ? value : "";
}

ConsoleSetType(TypeCaseString)
{
  if (argc == 1)
    *static_cast<const char**>(dptr) = StringTable::insert(argv[0], true);
  else
    Con::printf("(TypeCaseString) Cannot set multiple args to a single string.");
}

// TypeFilename expands script paths ("~/", "./") on the way in.
S32 TypeFilename = -1;
namespace {
// Expansion happens on both ways in: setData stores the expanded path in the field, while prepData
// only returns it to the caller. They differ on failure: setData keeps the field's old value, and
// prepData falls back to the unexpanded text.
class ConsoleTypeTypeFilename : public ConsoleBaseType
{
public:
  ConsoleTypeTypeFilename() : ConsoleBaseType(sizeof(const char*), &TypeFilename, "TypeFilename") {}

  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
  {
    if (argc != 1) {
      Con::printf("(TypeFilename) Cannot set multiple args to a single filename.");
      return;
    }
    char buffer[1024];
    if (!expand(buffer, sizeof(buffer), argv[0])) {
      Con::warnf("(TypeFilename) illegal filename detected: %s", argv[0]);
      return;
    }
    *static_cast<const char**>(dptr) = StringTable::insert(buffer);
  }

  const char* getData(void* dptr, const EnumTable*, U32) override
  {
    const char* value = *static_cast<const char**>(dptr);
    return value ? value : "";
  }

  const char* getTypeClassName() override { return "filename"; }

  const char* prepData(const char* data, char* buffer, U32 bufferLen) override
  {
    if (expand(buffer, bufferLen, data)) return buffer;
    Con::warnf("(TypeFilename) illegal filename detected: %s", data);
    return data;
  }

private:
  // The same expansion that exec and the file functions use ("~/", "./", "^mod/").
  static bool expand(char* buffer, U32 size, const char* name) { return Con::expandFilename(buffer, size, name); }
};
// Constructing this instance is what registers the type and replaces the -1 in TypeFilename with
// its real id.
ConsoleTypeTypeFilename gConsoleTypeTypeFilenameInstance;
} // namespace

// ---- Numbers ---------------------------------------------------------------------------------------------------

ConsoleType(char, TypeS8, sizeof(U8), "char")

ConsoleGetType(TypeS8)
{
  char* ret = Con::getReturnBuffer(256);
  // The byte is read as unsigned, so the result is always 0 to 255; a field set to "-1" reads back
  // as "255".
  std::snprintf(ret, 256, "%d", S32(*static_cast<U8*>(dptr)));
  return ret;
}

// Keeps the low 8 bits instead of clamping: "300" is stored as 44, since 300 - 256 = 44.
ConsoleSetType(TypeS8)
{
  if (argc == 1)
    *static_cast<U8*>(dptr) = U8(U32(Con::parseInt(argv[0])) & 0xFF);
  else
    Con::printf("(TypeU8) Cannot set multiple args to a single S32.");
}

ConsoleType(int, TypeS32, sizeof(S32), "int")

ConsoleGetType(TypeS32)
{
  char* ret = Con::getReturnBuffer(256);
  std::snprintf(ret, 256, "%d", *static_cast<S32*>(dptr));
  return ret;
}

ConsoleSetType(TypeS32)
{
  if (argc == 1)
    *static_cast<S32*>(dptr) = Con::parseInt(argv[0]);
  else
    Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleType(intList, TypeS32Vector, sizeof(Vector<S32>), "intList")

ConsoleGetType(TypeS32Vector)
{
  Vector<S32>* vec = static_cast<Vector<S32>*>(dptr);
  // The longest S32, "-2147483648", takes 11 characters and a blank, so 15 bytes per value never
  // cut the list short.
  return joinValues(vec->size(), 15, [vec](char* out, U32 size, U32 i) {
    return std::snprintf(out, size, "%d", (*vec)[i]);
  });
}

// Takes either one text holding the whole list or one argument per element. The old contents are
// cleared first, so a text that starts with no number leaves the list empty.
ConsoleSetType(TypeS32Vector)
{
  Vector<S32>* vec = static_cast<Vector<S32>*>(dptr);
  vec->clear();
  if (argc == 1) {
    const char* pos = argv[0];
    S32 value;
    const char* end;
    // The position is null when no blank follows the last value and points at an empty string
    // after a trailing blank; both end the loop. So does the first word that is not a number, and
    // the values before it are kept.
    while (pos && *pos && scanInt(pos, value, end)) {
      vec->push_back(value);
      pos = afterNextBlank(end);
    }
  } else if (argc > 1) {
    for (S32 i = 0; i < argc; i++) vec->push_back(Con::parseInt(argv[i]));
  } else {
    Con::printf("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
  }
}

ConsoleType(float, TypeF32, sizeof(F32), "float")

ConsoleGetType(TypeF32)
{
  char* ret = Con::getReturnBuffer(256);
  // "%g" keeps six significant digits, so 1234567 reads as "1.23457e+06". A value that goes
  // through text and back may come out slightly changed.
  std::snprintf(ret, 256, "%g", double(*static_cast<F32*>(dptr)));
  return ret;
}

ConsoleSetType(TypeF32)
{
  if (argc == 1)
    *static_cast<F32*>(dptr) = Con::parseFloat(argv[0]);
  else
    Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

ConsoleType(floatList, TypeF32Vector, sizeof(Vector<F32>), "floatList")

ConsoleGetType(TypeF32Vector)
{
  Vector<F32>* vec = static_cast<Vector<F32>*>(dptr);
  // The widest "%g" texts, such as "-1.17549e-38", take 12 characters and a blank, which fits in
  // 15 bytes.
  return joinValues(vec->size(), 15, [vec](char* out, U32 size, U32 i) {
    return std::snprintf(out, size, "%g", double((*vec)[i]));
  });
}

ConsoleSetType(TypeF32Vector)
{
  Vector<F32>* vec = static_cast<Vector<F32>*>(dptr);
  vec->clear();
  if (argc == 1) {
    const char* pos = argv[0];
    F32 value;
    const char* end;
    while (pos && *pos && scanFloat(pos, value, end)) {
      vec->push_back(value);
      pos = afterNextBlank(end);
    }
  } else if (argc > 1) {
    for (S32 i = 0; i < argc; i++) vec->push_back(Con::parseFloat(argv[i]));
  } else {
    Con::printf("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
  }
}

ConsoleType(bool, TypeBool, sizeof(bool), "bool")

ConsoleGetType(TypeBool)
{
  return *static_cast<bool*>(dptr) ? "1" : "0";
}

ConsoleSetType(TypeBool)
{
  if (argc == 1)
    *static_cast<bool*>(dptr) = Con::parseBool(argv[0]);
  else
    Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
}

ConsoleType(boolList, TypeBoolVector, sizeof(Vector<bool>), "boolList")

ConsoleGetType(TypeBoolVector)
{
  // Two bytes per element: the whole list always fits.
  Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
  return joinValues(vec->size(), 2, [vec](char* out, U32 size, U32 i) {
    return std::snprintf(out, size, "%d", (*vec)[i] == true ? 1 : 0);
  });
}

ConsoleSetType(TypeBoolVector)
{
  Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
  vec->clear();
  if (argc == 1) {
    const char* pos = argv[0];
    S32 value;
    const char* end;
    // A single text is read as numbers, with anything but 0 counting as true: "1 0 5" gives true,
    // false, true. Separate arguments go through parseBool instead.
    while (pos && *pos && scanInt(pos, value, end)) {
      vec->push_back(value != 0);
      pos = afterNextBlank(end);
    }
  } else if (argc > 1) {
    for (S32 i = 0; i < argc; i++) vec->push_back(Con::parseBool(argv[i]));
  } else {
    Con::printf("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
  }
}

// ---- Enumerations and flags ------------------------------------------------------------------------------------

ConsoleType(enumval, TypeEnum, sizeof(S32), "enumval")

ConsoleGetType(TypeEnum)
{
  // Both a field without a table and a value missing from its table read as an empty string. If
  // two entries share a value, the first label is reported.
  if (!tbl) return "";
  S32 value = *static_cast<S32*>(dptr);
  for (S32 i = 0; i < tbl->size; i++)
    if (tbl->table[i].index == value) return tbl->table[i].label;
  return "";
}

ConsoleSetType(TypeEnum)
{
  if (argc != 1) return;
  // A label that matches no entry, ignoring case, stores 0 rather than keeping the old value,
  // whether or not the table has an entry for 0.
  S32 value = 0;
  if (tbl) {
    for (S32 i = 0; i < tbl->size; i++) {
      if (!strcasecmp(tbl->table[i].label, argv[0])) {
        value = tbl->table[i].index;
        break;
      }
    }
  }
  *static_cast<S32*>(dptr) = value;
}

ConsoleType(flag, TypeFlag, sizeof(S32), "flag")

ConsoleGetType(TypeFlag)
{
  // The field's flag is a mask into an S32 that several fields can share. If the mask has more
  // than one bit, any one of them being set reads as true.
  return (*static_cast<S32*>(dptr) & S32(flag)) ? "true" : "false";
}

ConsoleSetType(TypeFlag)
{
  bool value = true;
  if (argc == 1)
    value = Con::parseBool(argv[0]);
  else
    Con::printf("flag must be true or false");
  // Only the masked bits change, so other flags in the same word survive. With bits at 5 and flag
  // 4, writing false leaves 1.
  S32& bits = *static_cast<S32*>(dptr);
  if (value)
    bits |= S32(flag);
  else
    bits &= ~S32(flag);
}

// ---- Colours ---------------------------------------------------------------------------------------------------

ConsoleType(ColorF, TypeColorF, sizeof(ColorF), "ColorF")

ConsoleGetType(TypeColorF)
{
  ColorF* c = static_cast<ColorF*>(dptr);
  char* ret = Con::getReturnBuffer(256);
  std::snprintf(ret, 256, "%g %g %g %g", double(c->red), double(c->green), double(c->blue), double(c->alpha));
  return ret;
}

ConsoleSetType(TypeColorF)
{
  ColorF* c = static_cast<ColorF*>(dptr);
  if (argc == 1) {
    F32 v[4];
    U32 n = 0;
    const char* pos = argv[0];
    const char* end;
    // strtod skips leading blanks, so each scan can start right where the last one ended. Scanning
    // stops at the first character that fits no number: "1,0,0" yields just one channel.
    while (n < 4 && scanFloat(pos, v[n], end)) {
      n++;
      pos = end;
    }
    // n guards against reading entries of v that were never filled. Missing colour channels become
    // 0 and a missing alpha becomes opaque, so "0.5 0.25" gives 0.5 0.25 0 1.
    c->red = n > 0 ? v[0] : 0.0f;
    c->green = n > 1 ? v[1] : 0.0f;
    c->blue = n > 2 ? v[2] : 0.0f;
    c->alpha = n > 3 ? v[3] : 1.0f;
  } else if (argc == 3 || argc == 4) {
    c->red = Con::parseFloat(argv[0]);
    c->green = Con::parseFloat(argv[1]);
    c->blue = Con::parseFloat(argv[2]);
    c->alpha = argc == 4 ? Con::parseFloat(argv[3]) : 1.0f;
  } else {
    Con::printf("Color must be set as { r, g, b [,a] }");
  }
}

ConsoleType(ColorI, TypeColorI, sizeof(ColorI), "ColorI")

ConsoleGetType(TypeColorI)
{
  ColorI* c = static_cast<ColorI*>(dptr);
  char* ret = Con::getReturnBuffer(256);
  std::snprintf(ret, 256, "%d %d %d %d", c->red, c->green, c->blue, c->alpha);
  return ret;
}

ConsoleSetType(TypeColorI)
{
  ColorI* c = static_cast<ColorI*>(dptr);
  // Channels wrap to their low 8 bits instead of clamping: 256 becomes 0 and -1 becomes 255.
  auto low = [](S32 v) { return U8(U32(v) & 0xFF); };
  if (argc == 1) {
    S32 v[4];
    U32 n = 0;
    const char* pos = argv[0];
    const char* end;
    while (n < 4 && scanInt(pos, v[n], end)) {
      n++;
      pos = end;
    }
    c->red = n > 0 ? low(v[0]) : 0;
    c->green = n > 1 ? low(v[1]) : 0;
    c->blue = n > 2 ? low(v[2]) : 0;
    // Opaque is 255 here, where ColorF uses 1.0, so "10 20 30" gives 10 20 30 255.
    c->alpha = n > 3 ? low(v[3]) : 255;
  } else if (argc == 3 || argc == 4) {
    c->red = low(Con::parseInt(argv[0]));
    c->green = low(Con::parseInt(argv[1]));
    c->blue = low(Con::parseInt(argv[2]));
    c->alpha = argc == 4 ? low(Con::parseInt(argv[3])) : 255;
  } else {
    Con::printf("Color must be set as { r, g, b [,a] }");
  }
}

// ---- Object references -----------------------------------------------------------------------------------------

ConsoleType(SimObjectPtr, TypeSimObjectPtr, sizeof(SimObject*), "SimObjectPtr")

ConsoleGetType(TypeSimObjectPtr)
{
  // A named object is reported by name and an unnamed one by id. findObject accepts both, so the
  // text can be written back to the field. A null reference gives an empty string.
  SimObject* obj = *static_cast<SimObject**>(dptr);
  char* ret = Con::getReturnBuffer(256);
  if (!obj)
    ret[0] = 0;
  else if (StringTableEntry name = ConsoleSim::getName(obj))
    std::snprintf(ret, 256, "%s", name);
  else
    std::snprintf(ret, 256, "%d", S32(ConsoleSim::getId(obj)));
  return ret;
}

// Text that names no object stores null and so drops the previous reference; a wrong argument
// count leaves it in place.
ConsoleSetType(TypeSimObjectPtr)
{
  if (argc == 1)
    *static_cast<SimObject**>(dptr) = ConsoleSim::findObject(argv[0]);
  else
    Con::printf("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

ConsoleType(SimObjectName, TypeSimObjectName, sizeof(SimObject*), "SimObjectPtr")

ConsoleGetType(TypeSimObjectName)
{
  SimObject* obj = *static_cast<SimObject**>(dptr);
  char* ret = Con::getReturnBuffer(128);
  // Unlike TypeSimObjectPtr, this type never falls back to the id: an unnamed object reads as an
  // empty string, just like a null reference. Names over 127 characters are cut to fit the buffer.
  StringTableEntry name = obj ? ConsoleSim::getName(obj) : nullptr;
  std::snprintf(ret, 128, "%s", name ? name : "");
  return ret;
}

// The lookup is the same as for TypeSimObjectPtr, so an id or a path is accepted too, though the
// field then reads back as the object's name.
ConsoleSetType(TypeSimObjectName)
{
  if (argc == 1)
    *static_cast<SimObject**>(dptr) = ConsoleSim::findObject(argv[0]);
  else
    Con::printf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}
