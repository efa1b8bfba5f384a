// Namespaces (named function tables linked to a parent), variable dictionaries and the evaluation state.
//
// Every call by name resolves through a namespace's lookup table, which covers the namespace and all its
// ancestors. Global "$" variables live in one dictionary; each script call frame has a dictionary of "%" variables.
#pragma once

#include "console/console.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "core/tVector.h"

#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class AbstractClassRep;
class EvalState;
struct FrameLocals;

/// The interpreter's fast paths (cached variable look-ups, pooled frames, direct number reading and writing).
/// On by default; the environment variable VORANT_SLOW_PATHS=1 at start-up turns them off, so that a run can be
/// compared with the plain paths: both must print exactly the same.
extern bool gScriptFastPaths;

namespace Con {
/// Sets $Con::File and $Con::Root for the code about to run (or run again), as setVariable does; nothing is set
/// when both already hold what they would be set to.
void setCurrentFileNames(const char* file, const char* root);
/// How many script runs are under way, nested ones included. A native's failure for want of memory is turned
/// into a console error only when it did not come up through a script run (which it would leave half done).
U32 scriptRunDepth();
} // namespace Con

#if defined(VORANT_FUZZ)
namespace Con {
/// Fuzz builds only: after this many more script instructions every running activation unwinds as from a stack
/// fault (and keeps doing so until the budget is set again); 0 lifts the limit.
void setInstructionBudget(U64 instructions);
} // namespace Con
#endif

namespace ScriptNumbers {
/// Writes value as "%d" would, zero-terminated; returns the end (the terminator). out must hold 12 bytes.
char* formatInt(char* out, S32 value);
/// "00".."99": two decimal digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
/// Writes value as "%d" does, zero-terminated, and returns the end (the fast paths' writer of formatInt, inline
/// where whole numbers are written most). out must hold 12 bytes.
inline char* formatDecimal(char* out, S32 value)
{
  U32 rest = U32(value);
  if (value < 0) {
    *out++ = '-';
    rest = 0u - rest;
  }
  if (rest < 10) {
    out[0] = char('0' + rest);
    out[1] = 0;
    return out + 1;
  }
  if (rest < 1000000) {
    // Up to six digits from the front: y holds rest / 100 (below 10^4) or rest / 10^4 as a fixed-point number
    // with 32 fraction bits, rounded up; its integer part is the first digit or pair, and each multiplication
    // of the fraction by 100 brings the next pair up. The rounding error (below 0.05 resp. 0.28 per unit of
    // rest) stays below what would change a pair, including the last one.
    char* p = out;
    U64 y;
    if (rest < 10000) {
      y = U64(rest) * 42949673u; // 2^32 / 100, rounded up
      if (rest < 100) {
        std::memcpy(p, kDigitPairs + 2 * rest, 2);
        p[2] = 0;
        return p + 2;
      }
    } else {
      y = U64(rest) * 429497u; // 2^32 / 10^4, rounded up
    }
    const U32 first = U32(y >> 32);
    if (first < 10) {
      *p++ = char('0' + first);
    } else {
      std::memcpy(p, kDigitPairs + 2 * first, 2);
      p += 2;
    }
    if (rest >= 10000) {
      y = U64(U32(y)) * 100;
      std::memcpy(p, kDigitPairs + 2 * U32(y >> 32), 2);
      p += 2;
    }
    y = U64(U32(y)) * 100;
    std::memcpy(p, kDigitPairs + 2 * U32(y >> 32), 2);
    p[2] = 0;
    return p + 2;
  }
  // longer numbers: the length first, then the digits from the end, two at a time
  const U32 length = rest < 10000000 ? 7 : rest < 100000000 ? 8 : rest < 1000000000 ? 9 : 10;
  char* const end = out + length;
  *end = 0;
  char* p = end;
  while (rest >= 100) {
    const U32 pair = (rest % 100) * 2;
    rest /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (rest >= 10) {
    *--p = kDigitPairs[rest * 2 + 1];
    *--p = kDigitPairs[rest * 2];
  } else {
    *--p = char('0' + rest);
  }
  return end;
}
/// The two characters of a number from 0 to 99 as "%02d" writes it, in the low 16 bits in memory order.
inline U64 digitPairWord(U32 pair)
{
  U16 chars;
  std::memcpy(&chars, kDigitPairs + pair * 2, 2);
  return chars;
}
/// Whether value's text has at most seven characters (shortDecimalWord writes it).
inline bool isShortDecimal(S32 value) { return value > -1000000 && value < 10000000; }
/// The text of a whole number of at most seven characters (isShortDecimal), as formatDecimal writes it, built in
/// a register: the characters from the lowest byte up, then zero bytes. Returns the length. Writing it with one
/// 8-byte store lets a later 8-byte read of the text take the value straight from that store (a read spanning
/// several narrower recent stores waits for them to reach the cache).
inline U32 shortDecimalWord(S32 value, U64& word)
{
  U32 rest = U32(value);
  const bool negative = value < 0;
  if (negative)
    rest = 0u - rest;
  U64 text;
  U32 length;
  if (rest < 100) {
    text = rest < 10 ? U64('0' + rest) : digitPairWord(rest);
    length = rest < 10 ? 1 : 2;
  } else if (rest < 1000000) {
    // the first digit or pair and the pairs after it by the fixed-point steps of formatDecimal, joined from the
    // last one down
    U64 y = rest < 10000 ? U64(rest) * 42949673u : U64(rest) * 429497u;
    const U32 first = U32(y >> 32);
    y = U64(U32(y)) * 100;
    if (rest >= 10000) {
      const U32 second = U32(y >> 32);
      y = U64(U32(y)) * 100;
      text = (digitPairWord(U32(y >> 32)) << 16) | digitPairWord(second);
      length = 4;
    } else {
      text = digitPairWord(U32(y >> 32));
      length = 2;
    }
    if (first < 10) {
      text = (text << 8) | ('0' + first);
      length += 1;
    } else {
      text = (text << 16) | digitPairWord(first);
      length += 2;
    }
  } else {
    // seven digits: from the last pair on, each new pair going in below the ones made so far
    text = 0;
    length = 0;
    while (rest >= 100) {
      text = (text << 16) | digitPairWord(rest % 100);
      rest /= 100;
      length += 2;
    }
    text = (text << 8) | ('0' + rest); // rest is one digit: seven digits in all
    length += 1;
  }
  if (negative) {
    text = (text << 8) | '-';
    length += 1;
  }
  word = text;
  return length;
}
/// Writes value as "%g" would, zero-terminated; returns the end. out must hold 32 bytes.
char* formatFloat(char* out, F64 value);
/// Reads a plain decimal integer: an optional "-" and 1 to maxDigits (at most 18) digits, nothing else. False for
/// any other text.
inline bool readDecimal(const char* text, S32 maxDigits, S64& out)
{
  const char* p = text;
  const bool negative = *p == '-';
  if (negative)
    p++;
  S64 value = 0;
  S32 digits = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > maxDigits)
      return false;
    value = value * 10 + (*p++ - '0');
  }
  if (*p || !digits)
    return false;
  out = negative ? -value : value;
  return true;
}
/// Reads a plain decimal integer (an optional "-" and 1-9 digits, nothing else; "-0" excluded): the texts
/// whose value the console's integer and float readers agree on and that scripts pass around most. False for
/// any other text, which then goes through the general readers.
bool readSmallInteger(const char* text, S32& out);
} // namespace ScriptNumbers

class Namespace
{
public:
  StringTableEntry mName = nullptr;
  StringTableEntry mPackage = nullptr;
  Namespace* mParent = nullptr;
  Namespace* mNext = nullptr;
  AbstractClassRep* mClassRep = nullptr;
  S32 mRefCountToParent = 0;
  const char* mUsage = nullptr;

  struct Entry
  {
    enum {
      GroupMarker = -3,
      InvalidFunctionType = -1,
      ScriptFunctionType = 0,
      StringCallbackType,
      IntCallbackType,
      FloatCallbackType,
      VoidCallbackType,
      BoolCallbackType,
    };

    Namespace* mNamespace = nullptr;
    Entry* mNext = nullptr;
    StringTableEntry mFunctionName = nullptr;
    S32 mType = InvalidFunctionType;
    S32 mMinArgs = 0;
    S32 mMaxArgs = 0;
    const char* mUsage = nullptr;
    StringTableEntry mPackage = nullptr;
    bool mToolOnly = false;
    /// A native command's arguments read only as whole numbers (bit k: argv[k]; see Con::NativeNumbers).
    U32 mNumberArgs = 0;
    CodeBlock* mCode = nullptr;
    U32 mFunctionOffset = 0;
    union {
      StringCallback mStringCallbackFunc;
      IntCallback mIntCallbackFunc;
      VoidCallback mVoidCallbackFunc;
      FloatCallback mFloatCallbackFunc;
      BoolCallback mBoolCallbackFunc;
      const char* mGroupName;
    } cb = {nullptr};

    /// Releases the code block reference and, for a script function, the owned usage text.
    void clear();
    /// Runs the entry: a script function through the interpreter, a native callback with the argument bounds
    /// and the tools-only refusal checked. Numeric results are formatted into a static buffer.
    const char* execute(S32 argc, const char** argv, EvalState* state);

  private:
    /// The native callback's call itself.
    const char* executeNative(S32 argc, const char** argv, EvalState* state);
  };

  Entry* mEntryList = nullptr;
  Entry** mHashTable = nullptr;
  U32 mHashSize = 0;
  U32 mHashSequence = 0;
  U32 mHashCount = 0;      ///< filled slots of a table this namespace built itself
  bool mHashOwned = false; ///< the table is this namespace's own, not its parent's
  U32 mDependedOn = 0;     ///< table sequence in which another namespace's table took in this one's entries
  /// The own entries by name (the entry list in a form that answers a name at once).
  std::unordered_map<StringTableEntry, Entry*> mLocalEntries;
  const char* mLastGroupUsage = nullptr;

  Namespace();

  void addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage = nullptr);
  void addCommand(StringTableEntry name, StringCallback, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly = false);
  void addCommand(StringTableEntry name, IntCallback, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly = false);
  void addCommand(StringTableEntry name, FloatCallback, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly = false);
  void addCommand(StringTableEntry name, VoidCallback, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly = false);
  void addCommand(StringTableEntry name, BoolCallback, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly = false);
  /// Sets the whole-number arguments (Entry::mNumberArgs) of this namespace's own native command name.
  void setNumberArguments(StringTableEntry name, U32 argvMask);
  void markGroup(const char* groupName, const char* usage);

  /// The entry this namespace or its ancestors offer for an interned name, or null.
  Entry* lookup(StringTableEntry name);
  /// The same by walking the entry lists.
  Entry* lookupRecursive(StringTableEntry name);
  /// The own entry of that name, emptied for reuse, or a new one; isNew (when given) tells which.
  Entry* createLocalEntry(StringTableEntry name, bool* isNew = nullptr);

  bool classLinkTo(Namespace* parent);
  bool unlinkClass(Namespace* parent);
  Namespace* getParent() const { return mParent; }
  const char* getName() const { return mName; }

  void clearEntries();
  /// Every visible entry (own and inherited, first of each name), sorted by name ignoring case.
  void getEntryList(Vector<Entry*>* vec);
  const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

  void buildHashTable();
  static void trashCache();

  static void init();
  static void shutdown();
  static Namespace* global();
  static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
  static Namespace* first() { return mNamespaceList; }

  static void activatePackage(StringTableEntry name);
  static void deactivatePackage(StringTableEntry name);
  static void unlinkPackages();
  static void relinkPackages();
  static bool isPackage(StringTableEntry name);
  static U32 getActivePackageCount() { return mNumActivePackages; }
  /// Changes whenever any namespace changes (definitions, links, packages): what was looked up before may differ.
  static U32 getCacheSequence() { return mBindingSequence; }
  static StringTableEntry getActivePackage(U32 index) { return mActivePackages[index]; }

  enum { MaxActivePackages = 512 };

private:
  void swapEntryLists(Namespace* other);
  /// After an entry was defined: a new name goes into this namespace's own table when no other table holds
  /// its entries (defining many functions then costs no rebuild each); otherwise every table is dropped.
  void entryDefined(Entry* ent, bool isNew);

  static Namespace* mNamespaceList;
  static Namespace* mGlobalNamespace;
  static U32 mCacheSequence;   ///< the tables built in an earlier sequence are out of date
  static U32 mBindingSequence; ///< moves on with every change, for the call sites of the interpreter
  static StringTableEntry mActivePackages[MaxActivePackages];
  static U32 mNumActivePackages;
  static U32 mOldNumActivePackages;
  static U32 mGroupMarkerCounter;
};

class VariableDictionary
{
public:
  struct Entry
  {
    enum { TypeInternalInt = -3, TypeInternalFloat = -2, TypeInternalString = -1 };

    StringTableEntry name = nullptr;
    Entry* nextEntry = nullptr;
    S32 type = TypeInternalString;
    char* sval;
    S32 ival = 0;
    F32 fval = 0.0f;
    U32 bufferLen = 0;
    void* dataPtr = nullptr;

    /// The numbers of a string value are read from its text when first asked for (fast paths only).
    bool numbersStale = false;

    Entry(StringTableEntry name);
    ~Entry();

    /// Makes a reused entry read as a new variable: empty text (its buffer kept), no numbers, no binding, no
    /// next entry.
    void clearToNew()
    {
      nextEntry = nullptr;
      type = TypeInternalString;
      numbersStale = false;
      sval[0] = 0;
      ival = 0;
      fval = 0.0f;
      dataPtr = nullptr;
    }

    /// The shared empty text of entries that hold no string of their own.
    static char smEmptyValue[1];

    // The script's own values (types below 0) are read and written inline; text reading and bound native
    // values go through the out-of-line paths.
    S32 getIntValue()
    {
      if (type <= TypeInternalString && !numbersStale) return ival;
      return getIntValueOther();
    }
    F32 getFloatValue()
    {
      if (type <= TypeInternalString && !numbersStale) return fval;
      return getFloatValueOther();
    }
    const char* getStringValue();
    void setIntValue(S32 val)
    {
      if (type <= TypeInternalString && sval == smEmptyValue) {
        fval = F32(val);
        ival = val;
        numbersStale = false;
        bufferLen = 0;
        type = TypeInternalInt;
        return;
      }
      setIntValueOther(val);
    }
    // always inline: the interpreter's loop had grown past where the compiler inlines it by itself, and the
    // call cost more than the store it makes
    __attribute__((always_inline)) void setFloatValue(F32 val)
    {
      if (type <= TypeInternalString && sval == smEmptyValue) {
        fval = val;
        ival = floatToS32(val);
        numbersStale = false;
        bufferLen = 0;
        type = TypeInternalFloat;
        return;
      }
      setFloatValueOther(val);
    }
    void setStringValue(const char* value)
    {
      // A local variable (not a "$" global) given the text of a whole number the interpreter just wrote (a
      // function's result, say) holds the number: its text reads the same, and when it is passed on, the number
      // goes along. Globals keep the text (exportVariables writes texts and numbers differently).
      S32 number;
      if (type <= TypeInternalString && gScriptFastPaths && value && name && name[0] != '$' &&
          gStringStack.knownNumber(value, number)) {
        holdWholeNumber(number);
        return;
      }
      setStringValueOther(value);
    }
    /// What setStringValue does with the text of a whole number the interpreter wrote, for that number itself
    /// (the variable a local one holding the script's own value; its text is made when read).
    void holdWholeNumber(S32 number)
    {
      ival = number;
      fval = F32(number);
      numbersStale = false;
      type = TypeInternalInt;
    }

    /// Float to integer as the console converts: NaN 0, out-of-range values saturate.
    static S32 floatToS32(F64 value)
    {
#if defined(__SSE2__)
      // the truncating conversion gives S32_MIN for NaN and for values out of range, and for S32_MIN itself,
      // which all take the tests below; any other result is the value's own
      const S32 truncated = _mm_cvttsd_si32(_mm_set_sd(value));
      if (truncated != S32_MIN) return truncated;
#else
      // one range test for the usual values (NaN fails it too)
      if (value > -2147483648.0 && value < 2147483647.0) return S32(value);
#endif
      if (value != value) return 0;
      return value > 0 ? S32_MAX : S32_MIN;
    }

  private:
    S32 getIntValueOther();
    F32 getFloatValueOther();
    void setStringValueOther(const char* value);
    void setIntValueOther(S32 val);
    void setFloatValueOther(F32 val);
  };

  struct HashTableData
  {
    VariableDictionary* owner;
    S32 size;
    S32 count;
    Entry** data;
    /// Changes whenever an entry is freed, so that a remembered entry pointer can be checked before use.
    U32 generation = 0;
    /// Bit i set: bucket i (of the first 64) may hold entries; lets a call frame be emptied without visiting
    /// every bucket.
    U64 usedBuckets = 0;
  };

  HashTableData* hashTable = nullptr;
  /// A running function's variables held by its activation (fast paths): while set, the table is empty and the
  /// frame's variables are the filled slots of `locals`. Anything that looks a variable up by name first moves
  /// them into the table (tableView), and the frame is an ordinary one from then on.
  FrameLocals* locals = nullptr;
  EvalState* exprState = nullptr;
  StringTableEntry scopeName = nullptr;
  Namespace* scopeNamespace = nullptr;
  CodeBlock* code = nullptr;
  U32 ip = 0;

  /// The frame belongs to one activation record of the interpreter, which pushes it for each call it runs (fast
  /// paths): popping it never pools or deletes it.
  bool ownedByRecord = false;

  /// Gives a parameter entry left from an earlier call a new value, as a fresh entry given setStringValue(text)
  /// would hold it.
  static void rebindParam(Entry* ent, const char* text)
  {
    ent->type = Entry::TypeInternalString;
    ent->dataPtr = nullptr;
    // a short text is copied into the entry's own buffer in one pass; a longer one (maybe part copied) is
    // set the general way whole
    if (ent->sval != Entry::smEmptyValue && ent->bufferLen >= 16 &&
        StringStack::copyShortText(ent->sval, text) >= 0) {
      ent->numbersStale = true;
      return;
    }
    ent->setStringValue(text);
  }

  /// Makes the table hold the frame's variables when its activation holds them (see locals).
  void tableView()
  {
    if (locals)
      moveLocalsToTable();
  }
  /// A variable entry not in any table, for an activation to hold a local in (see FrameLocals).
  static Entry* newLocalEntry(StringTableEntry name);

  VariableDictionary();
  ~VariableDictionary();
  VariableDictionary(const VariableDictionary&) = delete;
  VariableDictionary& operator=(const VariableDictionary&) = delete;

  void setState(EvalState* state, VariableDictionary* shareWith = nullptr);
  /// Empties an own table for reuse by another call frame: as reset, keeping the bucket array when it has
  /// the initial size.
  void recycle();
  /// recycle's body, inlined where frames are pooled (every script call returns through it).
  __attribute__((always_inline)) inline void recycleInline();
  Entry* lookup(StringTableEntry name);
  Entry* add(StringTableEntry name);
  /// As add for a name the table does not hold yet (the caller knows): no look-up first.
  Entry* addNew(StringTableEntry name);
  /// addNew followed by setStringValue(text) on the new entry, in one step (a call binding its parameters).
  Entry* addNewWithText(StringTableEntry name, const char* text);
  void remove(Entry* entry);
  void reset();

  const char* getVariable(StringTableEntry name, bool* entValid = nullptr);
  void setVariable(StringTableEntry name, const char* value);
  void addVariable(const char* name, S32 type, void* dataPtr);

  const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
  /// Whether any variable's name matches the wildcard pattern (ignoring case), as exportVariables matches them.
  bool hasMatch(const char* varString) const;
  void exportVariables(const char* varString, const char* fileName, bool append);
  void deleteVariables(const char* varString);

  enum { InitialBuckets = 15 };

private:
  void moveLocalsToTable();
  /// Puts an entry whose name the table does not hold yet into it.
  void insertNew(Entry* ent);
};

/// The variables of a running script function, held by its activation record instead of its frame's table (fast
/// paths, a function whose parameters have distinct names): the interpreter finds them by the slots numbered at
/// load time, so a call binds and reads them with no hashing and its return has no table to empty. The record
/// keeps its entries (and their text buffers) from one call to the next.
struct FrameLocals
{
  /// By slot: the variable of this call, or null while it has not been assigned in it.
  VariableDictionary::Entry** slots = nullptr;
  /// By slot: the record's own entry for it (made on first use), reused by its next calls.
  VariableDictionary::Entry** owned = nullptr;
  U32 count = 0;
  U32 ownedCapacity = 0;
};

class EvalState
{
public:
  SimObject* thisObject = nullptr;
  VariableDictionary::Entry* currentVariable = nullptr;
  bool traceOn = false;
  VariableDictionary globalVars;
  Vector<VariableDictionary*> stack;

  EvalState();
  ~EvalState();
  EvalState(const EvalState&) = delete;
  EvalState& operator=(const EvalState&) = delete;

  /// Every script call pushes a frame: a pooled one is taken here inline, a new one is made out of line.
  void pushFrame(StringTableEntry frameName, Namespace* ns) { pushCallFrame(frameName, ns); }
  /// As pushFrame, returning the pushed frame (the top of stack).
  VariableDictionary* pushCallFrame(StringTableEntry frameName, Namespace* ns)
  {
    const U32 depth = stack.size();
    const U32 pooled = mFramePoolCount;
    if (!gScriptFastPaths || !pooled)
      return pushFrameOther(frameName, ns);
    // a pooled frame: setSize is push_back's growth without its overflow assertion (depth + 1 cannot wrap: the
    // stack holds depth frames)
    stack.setSize(depth + 1);
    VariableDictionary* const dict = mFramePool[pooled - 1];
    stack.address()[depth] = dict;
    mFramePoolCount = pooled - 1;
    dict->scopeName = frameName;
    dict->scopeNamespace = ns;
    return dict;
  }
  void popFrame();
  /// Pushes the call frame of one activation record of the interpreter (fast paths): made on the record's first
  /// call and kept in `owned` from then on, with no pool to go through. Returns it, its table empty.
  VariableDictionary* pushOwnedFrame(VariableDictionary*& owned, StringTableEntry frameName, Namespace* ns)
  {
    VariableDictionary* dict = owned;
    if (!dict)
      dict = owned = newOwnedFrame();
    const U32 depth = stack.size();
    stack.setSize(depth + 1);
    stack.address()[depth] = dict;
    dict->scopeName = frameName;
    dict->scopeNamespace = ns;
    return dict;
  }
  /// Pops the innermost frame, which pushOwnedFrame pushed from `owned`: it stays with its record, as it is when
  /// it still holds only the parameters its call kept, else emptied. (Any other innermost frame is popped the
  /// usual way.)
  void popOwnedFrame(VariableDictionary* owned)
  {
    const U32 depth = stack.size();
    if (!depth || stack.address()[depth - 1] != owned) {
      popFrame();
      return;
    }
    stack.setSize(depth - 1);
    owned->code = nullptr;
    owned->ip = 0;
    if (owned->locals) {
      // its variables stayed with its activation: the table is empty
      owned->locals = nullptr;
      return;
    }
    owned->recycle();
  }
  /// The innermost frame (stack.last()), or null when no frame is pushed.
  VariableDictionary* topFrame() const
  {
    const U32 depth = stack.size();
    return depth ? stack.address()[depth - 1] : nullptr;
  }
  /// Pushes a frame sharing the variables of the frame at stack index.
  void pushFrameRef(S32 stackIndex);
  /// Drops every frame and every global variable.
  void reset();

private:
  /// pushCallFrame when the pool is empty or off: a new frame.
  VariableDictionary* pushFrameOther(StringTableEntry frameName, Namespace* ns);
  /// A frame for pushOwnedFrame.
  VariableDictionary* newOwnedFrame();
  /// Emptied frame dictionaries for the next calls, so a call does not allocate its table.
  enum { FramePoolLimit = 64 };
  VariableDictionary* mFramePool[FramePoolLimit];
  U32 mFramePoolCount = 0;
};

extern EvalState gEvalState;

/// The console's rule for a name's case-insensitive order, used by completion and entry lists.
bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward);
