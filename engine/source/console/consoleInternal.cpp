// Namespaces with packages and class links, variable dictionaries and call frames.
#include "console/consoleInternal.h"
#include "console/scriptText.h"
#include "console/stringStack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "core/dataChunker.h"
#include "core/findMatch.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"

namespace {

// Namespace records and entries: never freed while the program runs.
DataChunker& recordAllocator()
{
  static DataChunker* chunker = new DataChunker(16376);
  return *chunker;
}

// Lookup tables: all thrown away together when a change reaches more than one of them (see entryDefined).
DataChunker& tableAllocator()
{
  static DataChunker* chunker = new DataChunker(16376);
  return *chunker;
}

// Interned names lie close together in memory; mixing the address spreads neighbours over the whole table, which
// linear probing needs to stay short.
inline U32 hashName(StringTableEntry name, U32 size)
{
  return U32(((U64(uintptr_t(name)) * 0x9E3779B97F4A7C15ull) >> 32) % size);
}

// The usage texts of script functions are owned by their entries.
char* copyText(const char* text)
{
  if (!text) return nullptr;
  size_t len = std::strlen(text) + 1;
  char* copy = new char[len];
  std::memcpy(copy, text, len);
  return copy;
}

} // namespace

// ---- Fast-path switch and number texts ----------------------------------------------------------------------

namespace {
bool fastPathsFromEnvironment()
{
  const char* slow = std::getenv("VORANT_SLOW_PATHS");
  return !(slow && slow[0] && std::strcmp(slow, "0") != 0);
}
} // namespace

bool gScriptFastPaths = fastPathsFromEnvironment();

namespace ScriptNumbers {

char* formatInt(char* out, S32 value)
{
  if (!gScriptFastPaths) {
    return out + std::snprintf(out, 12, "%d", value);
  }
  return formatDecimal(out, value);
}

char* formatFloat(char* out, F64 value)
{
  // to_chars with a precision prints exactly what printf's "%.6g" prints; infinities and NaN keep printf's
  // spelling.
  if (!gScriptFastPaths || !std::isfinite(value))
    return out + std::snprintf(out, 32, "%g", value);
  // whole numbers below a million (the usual script values) print as plain integers
  if (value > -1000000.0 && value < 1000000.0) {
    const S32 whole = S32(value);
    if (F64(whole) == value && !(whole == 0 && std::signbit(value)))
      return formatDecimal(out, whole);
  }
  char* end = std::to_chars(out, out + 31, value, std::chars_format::general, 6).ptr;
  *end = 0;
  return end;
}

bool readSmallInteger(const char* text, S32& out)
{
  S64 value;
  if (!readDecimal(text, 9, value) || (value == 0 && text[0] == '-'))
    return false;
  out = S32(value);
  return true;
}

} // namespace ScriptNumbers

// ---- Namespace -------------------------------------------------------------------------------------------------

Namespace* Namespace::mNamespaceList = nullptr;
Namespace* Namespace::mGlobalNamespace = nullptr;
U32 Namespace::mCacheSequence = 1;
U32 Namespace::mBindingSequence = 1;
StringTableEntry Namespace::mActivePackages[Namespace::MaxActivePackages];
U32 Namespace::mNumActivePackages = 0;
U32 Namespace::mOldNumActivePackages = 0;
U32 Namespace::mGroupMarkerCounter = 0;

Namespace::Namespace() = default;

void Namespace::init()
{
  if (!mGlobalNamespace) mGlobalNamespace = find(nullptr, nullptr);
}

void Namespace::shutdown()
{
  for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext) walk->clearEntries();
}

Namespace* Namespace::global()
{
  if (!mGlobalNamespace) init();
  return mGlobalNamespace;
}

namespace {

/// Every namespace by its name and package, so that finding one does not walk the list of all of them.
struct NamespaceKey
{
  StringTableEntry name;
  StringTableEntry package;
  bool operator==(const NamespaceKey& other) const { return name == other.name && package == other.package; }
};
struct NamespaceKeyHash
{
  size_t operator()(const NamespaceKey& key) const
  {
    return std::hash<const void*>()(key.name) * 31u + std::hash<const void*>()(key.package);
  }
};
std::unordered_map<NamespaceKey, Namespace*, NamespaceKeyHash>& namespaceIndex()
{
  static std::unordered_map<NamespaceKey, Namespace*, NamespaceKeyHash> index;
  return index;
}

} // namespace

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
  auto& index = namespaceIndex();
  auto found = index.find(NamespaceKey{name, package});
  if (found != index.end()) return found->second;

  void* mem = recordAllocator().alloc(sizeof(Namespace), alignof(Namespace));
  Namespace* ns = new (mem) Namespace;
  ns->mName = name;
  ns->mPackage = package;
  ns->mNext = mNamespaceList;
  mNamespaceList = ns;
  index.emplace(NamespaceKey{name, package}, ns);
  return ns;
}

void Namespace::Entry::clear()
{
  if (mCode) {
    if (Con::getScriptHooks().releaseCode) Con::getScriptHooks().releaseCode(mCode);
    mCode = nullptr;
  }
  // Script functions own a copy of their usage text; native ones point at static text.
  if (mType == ScriptFunctionType && mUsage) {
    delete[] mUsage;
    mUsage = nullptr;
  }
}

Namespace::Entry* Namespace::createLocalEntry(StringTableEntry name, bool* isNew)
{
  auto found = mLocalEntries.find(name);
  if (found != mLocalEntries.end()) {
    found->second->clear();
    if (isNew) *isNew = false;
    return found->second;
  }
  if (isNew) *isNew = true;
  void* mem = recordAllocator().alloc(sizeof(Entry), alignof(Entry));
  Entry* ent = new (mem) Entry;
  ent->mNamespace = this;
  ent->mFunctionName = name;
  ent->mPackage = mPackage;
  ent->mToolOnly = false;
  ent->mNext = mEntryList;
  mEntryList = ent;
  mLocalEntries.emplace(name, ent);
  return ent;
}

void Namespace::addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage)
{
  bool isNew = false;
  Entry* ent = createLocalEntry(name, &isNew);
  entryDefined(ent, isNew);
  ent->mUsage = copyText(usage);
  ent->mCode = cb;
  if (cb && Con::getScriptHooks().acquireCode) Con::getScriptHooks().acquireCode(cb);
  ent->mFunctionOffset = functionOffset;
  ent->mType = Entry::ScriptFunctionType;
  ent->mNumberArgs = 0;
  ent->mMinArgs = 0;
  ent->mMaxArgs = 0;
}

#define VORANT_NAMESPACE_ADD_COMMAND(CallbackType, field, kind)                                                   \
  void Namespace::addCommand(StringTableEntry name, CallbackType cb, const char* usage, S32 minArgs, S32 maxArgs, \
                             bool toolOnly)                                                                       \
  {                                                                                                               \
    bool isNew = false;                                                                                           \
    Entry* ent = createLocalEntry(name, &isNew);                                                                  \
    entryDefined(ent, isNew);                                                                                     \
    ent->mUsage = usage;                                                                                          \
    ent->mMinArgs = minArgs;                                                                                      \
    ent->mMaxArgs = maxArgs;                                                                                      \
    ent->mToolOnly = toolOnly;                                                                                    \
    ent->mNumberArgs = 0;                                                                                         \
    ent->mType = Entry::kind;                                                                                     \
    ent->cb.field = cb;                                                                                           \
  }

VORANT_NAMESPACE_ADD_COMMAND(StringCallback, mStringCallbackFunc, StringCallbackType)
VORANT_NAMESPACE_ADD_COMMAND(IntCallback, mIntCallbackFunc, IntCallbackType)
VORANT_NAMESPACE_ADD_COMMAND(FloatCallback, mFloatCallbackFunc, FloatCallbackType)
VORANT_NAMESPACE_ADD_COMMAND(VoidCallback, mVoidCallbackFunc, VoidCallbackType)
VORANT_NAMESPACE_ADD_COMMAND(BoolCallback, mBoolCallbackFunc, BoolCallbackType)
#undef VORANT_NAMESPACE_ADD_COMMAND

void Namespace::setNumberArguments(StringTableEntry name, U32 argvMask)
{
  auto found = mLocalEntries.find(name);
  if (found != mLocalEntries.end() && found->second->mType > Entry::ScriptFunctionType)
    found->second->mNumberArgs = argvMask;
}

void Namespace::markGroup(const char* groupName, const char* usage)
{
  char buffer[1024];
  std::snprintf(buffer, sizeof(buffer), "%s_%u", groupName, mGroupMarkerCounter++);
  StringTableEntry name = StringTable::insert(buffer);
  bool isNew = false;
  Entry* ent = createLocalEntry(name, &isNew);
  entryDefined(ent, isNew);
  if (usage) mLastGroupUsage = usage;
  ent->mUsage = usage ? usage : mLastGroupUsage;
  ent->mMinArgs = -1;
  ent->mMaxArgs = -2;
  ent->mType = Entry::GroupMarker;
  ent->cb.mGroupName = StringTable::insert(groupName);
}

void Namespace::trashCache()
{
  mCacheSequence++;
  mBindingSequence++;
  tableAllocator().freeBlocks();
}

void Namespace::entryDefined(Entry* ent, bool isNew)
{
  mBindingSequence++;
  // A name defined again keeps its entry, which every table already holds.
  if (!isNew) return;
  // Another namespace's table took in this one's entries (or borrowed its table): all tables go.
  if (mDependedOn == mCacheSequence) {
    trashCache();
    return;
  }
  // No table yet: it is built with the new entry when first needed.
  if (mHashSequence != mCacheSequence) return;
  // A borrowed or well filled table is built anew when next needed (tables are built half empty, so this
  // happens once in many definitions).
  if (!mHashOwned || (mHashCount + 1) * 4 > mHashSize * 3) {
    mHashSequence = 0;
    return;
  }
  // The new own entry takes the slot of its name (an inherited entry of that name is hidden now) or a free one.
  U32 index = hashName(ent->mFunctionName, mHashSize);
  while (mHashTable[index] && mHashTable[index]->mFunctionName != ent->mFunctionName)
    index = (index + 1) % mHashSize;
  if (!mHashTable[index]) mHashCount++;
  mHashTable[index] = ent;
}

void Namespace::buildHashTable()
{
  if (mHashSequence == mCacheSequence) return;

  if (!mEntryList && mParent) {
    mParent->buildHashTable();
    mParent->mDependedOn = mCacheSequence;
    mHashTable = mParent->mHashTable;
    mHashSize = mParent->mHashSize;
    mHashOwned = false;
    mHashSequence = mCacheSequence;
    return;
  }

  // Size for every entry on the way up; names hidden by a nearer namespace take no slot, so this only over-counts.
  // Half the slots stay free for lookups to end soon and for names defined later (see entryDefined).
  U32 count = 0;
  for (Namespace* ns = this; ns; ns = ns->mParent) {
    for (Entry* e = ns->mEntryList; e; e = e->mNext) count++;
    if (ns != this) ns->mDependedOn = mCacheSequence;
  }

  U32 size = 2 * count + 1;
  mHashTable = static_cast<Entry**>(tableAllocator().alloc(U32(size * sizeof(Entry*)), alignof(Entry*)));
  std::memset(mHashTable, 0, size * sizeof(Entry*));
  mHashSize = size;
  mHashCount = 0;

  for (Namespace* ns = this; ns; ns = ns->mParent) {
    for (Entry* e = ns->mEntryList; e; e = e->mNext) {
      U32 index = hashName(e->mFunctionName, size);
      while (mHashTable[index] && mHashTable[index]->mFunctionName != e->mFunctionName)
        index = (index + 1) % size;
      if (!mHashTable[index]) {
        mHashTable[index] = e;
        mHashCount++;
      }
    }
  }
  mHashOwned = true;
  mHashSequence = mCacheSequence;
}

Namespace::Entry* Namespace::lookup(StringTableEntry name)
{
  if (mHashSequence != mCacheSequence) buildHashTable();
  U32 index = hashName(name, mHashSize);
  while (mHashTable[index]) {
    if (mHashTable[index]->mFunctionName == name) return mHashTable[index];
    index = (index + 1) % mHashSize;
  }
  return nullptr;
}

Namespace::Entry* Namespace::lookupRecursive(StringTableEntry name)
{
  for (Namespace* ns = this; ns; ns = ns->mParent)
    for (Entry* e = ns->mEntryList; e; e = e->mNext)
      if (e->mFunctionName == name) return e;
  return nullptr;
}

bool Namespace::classLinkTo(Namespace* parent)
{
  Namespace* walk = this;
  while (walk->mParent && walk->mParent->mName == mName) walk = walk->mParent;

  if (walk->mParent && walk->mParent != parent) {
    Con::errorf(ConsoleLogEntry::General, "Error: cannot change namespace parent linkage of %s from %s to %s.",
                walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "",
                parent && parent->mName ? parent->mName : "");
    return false;
  }
  // A parent whose own chain already reaches this namespace (or one of its package layers) would close a cycle,
  // and every look-up would walk it for ever.
  if (!walk->mParent && parent) {
    for (Namespace* up = parent; up; up = up->mParent) {
      if (up == this || up->mName == mName) {
        Con::errorf(ConsoleLogEntry::General, "Error: cannot link namespace %s to %s: %s already derives from %s.",
                    mName ? mName : "", parent->mName ? parent->mName : "", parent->mName ? parent->mName : "",
                    mName ? mName : "");
        return false;
      }
    }
  }
  mRefCountToParent++;
  walk->mParent = parent;
  trashCache();
  return true;
}

bool Namespace::unlinkClass(Namespace* parent)
{
  Namespace* walk = this;
  while (walk->mParent && walk->mParent->mName == mName) walk = walk->mParent;

  if (walk->mParent && walk->mParent != parent) {
    Con::errorf(ConsoleLogEntry::General,
                "Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "");
    return false;
  }
  if (mRefCountToParent > 0) mRefCountToParent--;
  if (mRefCountToParent == 0) walk->mParent = nullptr;
  trashCache();
  return true;
}

void Namespace::clearEntries()
{
  for (Entry* walk = mEntryList; walk; walk = walk->mNext) walk->clear();
}

void Namespace::getEntryList(Vector<Entry*>* vec)
{
  if (mHashSequence != mCacheSequence) buildHashTable();
  for (U32 i = 0; i < mHashSize; i++)
    if (mHashTable[i]) vec->push_back(mHashTable[i]);
  std::sort(vec->begin(), vec->end(),
            [](const Entry* a, const Entry* b) { return strcasecmp(a->mFunctionName, b->mFunctionName) < 0; });
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
  if (mHashSequence != mCacheSequence) buildHashTable();
  const char* bestMatch = nullptr;
  for (U32 i = 0; i < mHashSize; i++)
    if (mHashTable[i] && canTabComplete(prevText, bestMatch, mHashTable[i]->mFunctionName, baseLen, forward))
      bestMatch = mHashTable[i]->mFunctionName;
  return bestMatch;
}

void Namespace::swapEntryLists(Namespace* other)
{
  std::swap(mEntryList, other->mEntryList);
  std::swap(mLocalEntries, other->mLocalEntries);
  for (Entry* e = mEntryList; e; e = e->mNext) e->mNamespace = this;
  for (Entry* e = other->mEntryList; e; e = e->mNext) e->mNamespace = other;
}

void Namespace::activatePackage(StringTableEntry name)
{
  if (mNumActivePackages == MaxActivePackages) {
    Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", name ? name : "",
                S32(MaxActivePackages));
    return;
  }
  if (!name) return;
  for (U32 i = 0; i < mNumActivePackages; i++)
    if (mActivePackages[i] == name) return;

  trashCache();
  for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext) {
    if (walk->mPackage != name) continue;
    Namespace* parent = find(walk->mName, nullptr);
    walk->mParent = parent->mParent;
    parent->mParent = walk;
    walk->swapEntryLists(parent);
  }
  mActivePackages[mNumActivePackages++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
  S32 index = -1;
  for (U32 i = 0; i < mNumActivePackages; i++) {
    if (mActivePackages[i] == name) {
      index = S32(i);
      break;
    }
  }
  if (index == -1) return;

  trashCache();
  for (S32 i = S32(mNumActivePackages) - 1; i >= index; i--) {
    for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext) {
      if (walk->mPackage != mActivePackages[i]) continue;
      Namespace* parent = find(walk->mName, nullptr);
      parent->mParent = walk->mParent;
      walk->mParent = nullptr;
      walk->swapEntryLists(parent);
    }
  }
  mNumActivePackages = U32(index);
}

void Namespace::unlinkPackages()
{
  mOldNumActivePackages = mNumActivePackages;
  if (!mNumActivePackages) return;
  deactivatePackage(mActivePackages[0]);
}

void Namespace::relinkPackages()
{
  if (!mOldNumActivePackages) return;
  for (U32 i = 0; i < mOldNumActivePackages; i++) activatePackage(mActivePackages[i]);
}

bool Namespace::isPackage(StringTableEntry name)
{
  for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
    if (walk->mPackage == name) return true;
  return false;
}

// ---- Entry execution -------------------------------------------------------------------------------------------

const char* Namespace::Entry::execute(S32 argc, const char** argv, EvalState* state)
{
  if (mType == ScriptFunctionType) {
    if (!mFunctionOffset || !mCode) return "";
    const Con::ScriptHooks& hooks = Con::getScriptHooks();
    if (!hooks.execFunction) return "";
    return hooks.execFunction(mCode, mFunctionOffset, argv[0], mNamespace, argc, argv, mPackage);
  }

  const char* nsName = mNamespace && mNamespace->mName ? mNamespace->mName : "";
  if (mToolOnly) {
    Con::errorf(ConsoleLogEntry::Script, "%s::%s - attempting to call tools only function from outside of tools",
                nsName, mFunctionName);
    return "";
  }
  if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs)) {
    Con::warnf(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.", nsName, mFunctionName);
    Con::warnf(ConsoleLogEntry::Script, "usage: %s", mUsage ? mUsage : "");
    return "";
  }

  // A native that cannot get the memory for what it builds fails its call with a console error (one that came
  // up through a nested script run goes on up: that run's state is not whole).
  const U32 depth = Con::scriptRunDepth();
  try {
    return executeNative(argc, argv, state);
  } catch (const std::bad_alloc&) {
    if (Con::scriptRunDepth() != depth)
      throw;
    Con::reportNativeOutOfMemory(nsName, mFunctionName);
    return "";
  }
}

const char* Namespace::Entry::executeNative(S32 argc, const char** argv, EvalState* state)
{
  static thread_local char returnBuffer[32];
  SimObject* obj = state ? state->thisObject : nullptr;
  switch (mType) {
  case StringCallbackType: {
    const char* ret = cb.mStringCallbackFunc(obj, argc, argv);
    return ret ? ret : "";
  }
  case IntCallbackType:
    std::snprintf(returnBuffer, sizeof(returnBuffer), "%d", cb.mIntCallbackFunc(obj, argc, argv));
    return returnBuffer;
  case FloatCallbackType:
    std::snprintf(returnBuffer, sizeof(returnBuffer), "%g", double(cb.mFloatCallbackFunc(obj, argc, argv)));
    return returnBuffer;
  case VoidCallbackType:
    cb.mVoidCallbackFunc(obj, argc, argv);
    return "";
  case BoolCallbackType:
    std::snprintf(returnBuffer, sizeof(returnBuffer), "%d", cb.mBoolCallbackFunc(obj, argc, argv) ? 1 : 0);
    return returnBuffer;
  default:
    return "";
  }
}

// ---- Tab completion rule ---------------------------------------------------------------------------------------

bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward)
{
  if (strncasecmp(newText, prevText, size_t(baseLen))) return false;
  if (forward) {
    if (!bestMatch) return strcasecmp(newText, prevText) > 0;
    return strcasecmp(newText, prevText) > 0 && strcasecmp(newText, bestMatch) < 0;
  }
  if (S32(std::strlen(prevText)) == baseLen) {
    if (!bestMatch) return true;
    return strcasecmp(newText, bestMatch) > 0;
  }
  if (!bestMatch) return strcasecmp(newText, prevText) < 0;
  return strcasecmp(newText, prevText) < 0 && strcasecmp(newText, bestMatch) > 0;
}

// ---- VariableDictionary ----------------------------------------------------------------------------------------

char VariableDictionary::Entry::smEmptyValue[1] = {0};

namespace {
// The shared empty value of entries that hold no string.
char* const gEmptyValue = VariableDictionary::Entry::smEmptyValue;
} // namespace

VariableDictionary::Entry::Entry(StringTableEntry in_name) : name(in_name), sval(gEmptyValue) {}

namespace {
// Entries of call frames come and go with every script call; freed entries are kept (with a small text buffer)
// for the next ones instead of going back to the heap each time.
enum { EntryPoolLimit = 4096, PooledBufferLimit = 64 };
Vector<VariableDictionary::Entry*>& entryPool()
{
  static Vector<VariableDictionary::Entry*>* pool = new Vector<VariableDictionary::Entry*>;
  return *pool;
}

VariableDictionary::Entry* newEntry(StringTableEntry name)
{
  Vector<VariableDictionary::Entry*>& pool = entryPool();
  if (!gScriptFastPaths || pool.empty())
    return new VariableDictionary::Entry(name);
  VariableDictionary::Entry* ent = pool.last();
  pool.pop_back();
  // a pooled entry reads as a new one: empty text, no numbers, no binding
  ent->name = name;
  ent->clearToNew();
  return ent;
}

void deleteEntry(VariableDictionary::Entry* ent)
{
  Vector<VariableDictionary::Entry*>& pool = entryPool();
  if (!gScriptFastPaths || pool.size() >= EntryPoolLimit) {
    delete ent;
    return;
  }
  if (ent->sval != gEmptyValue && ent->bufferLen > PooledBufferLimit) {
    std::free(ent->sval);
    ent->sval = gEmptyValue;
    ent->bufferLen = 0;
  }
  pool.push_back(ent);
}
} // namespace

VariableDictionary::Entry::~Entry()
{
  if (sval != gEmptyValue) std::free(sval);
}

namespace {
// The numbers of a string value, as the console's readers give them.
void readNumbers(const char* text, S32& ival, F32& fval)
{
  S32 small;
  if (ScriptNumbers::readSmallInteger(text, small)) {
    ival = small;
    fval = F32(small);
    return;
  }
  fval = Con::parseFloat(text);
  ival = Con::parseInt(text);
}
} // namespace

S32 VariableDictionary::Entry::getIntValueOther()
{
  if (type <= TypeInternalString) {
    if (numbersStale) {
      readNumbers(sval, ival, fval);
      numbersStale = false;
    }
    return ival;
  }
  return Con::parseInt(Con::getData(type, dataPtr, 0));
}

F32 VariableDictionary::Entry::getFloatValueOther()
{
  if (type <= TypeInternalString) {
    if (numbersStale) {
      readNumbers(sval, ival, fval);
      numbersStale = false;
    }
    return fval;
  }
  return Con::parseFloat(Con::getData(type, dataPtr, 0));
}

const char* VariableDictionary::Entry::getStringValue()
{
  if (type == TypeInternalString) return sval;
  if (gScriptFastPaths && (type == TypeInternalFloat || type == TypeInternalInt)) {
    // the text the console types would give, without their formatting calls
    char* out = Con::getReturnBuffer(32);
    if (type == TypeInternalFloat)
      ScriptNumbers::formatFloat(out, F64(fval));
    else
      ScriptNumbers::formatInt(out, ival);
    return out;
  }
  if (type == TypeInternalFloat) return Con::getData(TypeF32, &fval, 0);
  if (type == TypeInternalInt) return Con::getData(TypeS32, &ival, 0);
  return Con::getData(type, dataPtr, 0);
}

void VariableDictionary::Entry::setIntValueOther(S32 val)
{
  if (type <= TypeInternalString) {
    fval = F32(val);
    ival = val;
    numbersStale = false;
    if (sval != gEmptyValue) {
      std::free(sval);
      sval = gEmptyValue;
    }
    bufferLen = 0;
    type = TypeInternalInt;
    return;
  }
  char text[32];
  std::snprintf(text, sizeof(text), "%d", val);
  const char* argv[1] = {text};
  Con::setData(type, dataPtr, 0, 1, argv);
}

void VariableDictionary::Entry::setFloatValueOther(F32 val)
{
  if (type <= TypeInternalString) {
    fval = val;
    ival = floatToS32(val);
    numbersStale = false;
    if (sval != gEmptyValue) {
      std::free(sval);
      sval = gEmptyValue;
    }
    bufferLen = 0;
    type = TypeInternalFloat;
    return;
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%g", double(val));
  const char* argv[1] = {text};
  Con::setData(type, dataPtr, 0, 1, argv);
}

void VariableDictionary::Entry::setStringValueOther(const char* value)
{
  if (!value) value = "";
  if (type > TypeInternalString) {
    const char* argv[1] = {value};
    Con::setData(type, dataPtr, 0, 1, argv);
    return;
  }
  if (gScriptFastPaths && sval != gEmptyValue && bufferLen >= 16 && StringStack::copyShortText(sval, value) >= 0) {
    // Short texts (most values) fit the buffer the entry already has and are copied directly; a longer text
    // (maybe left half copied) goes the general way whole.
    numbersStale = true;
    type = TypeInternalString;
    return;
  }
  U32 len = U32(std::strlen(value));
  numbersStale = false;
  if (len >= 256) {
    fval = 0.0f;
    ival = 0;
  } else if (gScriptFastPaths) {
    // read from the stored text when first needed: many values are never used as numbers
    numbersStale = true;
  } else {
    fval = Con::parseFloat(value);
    ival = Con::parseInt(value);
  }
  type = TypeInternalString;

  // The value may point into our own buffer (a variable set to itself): copy through a fresh block then.
  U32 newLen = ((len + 1) + 15) & ~15u;
  if (sval == gEmptyValue || value == sval || bufferLen < newLen) {
    char* buf = static_cast<char*>(std::malloc(newLen));
    if (!buf) {
      Con::errorf(ConsoleLogEntry::Script, "Out of memory for a string of %u characters: the variable is left empty.",
                  len);
      if (sval != gEmptyValue) std::free(sval);
      sval = gEmptyValue;
      bufferLen = 0;
      numbersStale = false;
      fval = 0.0f;
      ival = 0;
      return;
    }
    std::memcpy(buf, value, len + 1);
    if (sval != gEmptyValue) std::free(sval);
    sval = buf;
    bufferLen = newLen;
    return;
  }
  std::memmove(sval, value, len + 1);
}

VariableDictionary::VariableDictionary() = default;

VariableDictionary::~VariableDictionary()
{
  if (hashTable && hashTable->owner == this) {
    reset();
    std::free(hashTable->data);
    delete hashTable;
  }
  hashTable = nullptr;
}

void VariableDictionary::setState(EvalState* state, VariableDictionary* shareWith)
{
  exprState = state;
  if (shareWith) {
    hashTable = shareWith->hashTable;
    return;
  }
  hashTable = new HashTableData;
  hashTable->owner = this;
  hashTable->count = 0;
  hashTable->size = InitialBuckets;
  hashTable->data = static_cast<Entry**>(std::calloc(InitialBuckets, sizeof(Entry*)));
}

VariableDictionary::Entry* VariableDictionary::newLocalEntry(StringTableEntry name) { return newEntry(name); }

void VariableDictionary::moveLocalsToTable()
{
  FrameLocals* const view = locals;
  locals = nullptr;
  // The entries join the table as they are (slots and the current variable still point at them) and the table
  // owns them from now on; the record makes new ones for its next calls. Parameters first, in order, then the
  // other variables by slot.
  for (U32 i = 0; i < view->count; i++) {
    Entry* const ent = view->slots[i];
    if (!ent)
      continue;
    if (i < view->ownedCapacity && view->owned[i] == ent)
      view->owned[i] = nullptr;
    insertNew(ent);
  }
}

VariableDictionary::Entry* VariableDictionary::lookup(StringTableEntry name)
{
  tableView();
  if (!hashTable) return nullptr;
  for (Entry* walk = hashTable->data[hashName(name, U32(hashTable->size))]; walk; walk = walk->nextEntry)
    if (walk->name == name) return walk;
  return nullptr;
}

VariableDictionary::Entry* VariableDictionary::add(StringTableEntry name)
{
  if (!hashTable) setState(exprState);
  if (Entry* existing = lookup(name)) return existing;
  return addNew(name);
}

VariableDictionary::Entry* VariableDictionary::addNew(StringTableEntry name)
{
  tableView();
  Entry* ent = newEntry(name);
  insertNew(ent);
  return ent;
}

void VariableDictionary::insertNew(Entry* ent)
{
  if (!hashTable) setState(exprState);

  hashTable->count++;
  if (hashTable->count > hashTable->size * 2) {
    // Grow four-fold: 15, 59, 235, ...
    Vector<Entry*> all;
    for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry) all.push_back(walk);
    S32 newSize = hashTable->size * 4 - 1;
    std::free(hashTable->data);
    hashTable->data = static_cast<Entry**>(std::calloc(size_t(newSize), sizeof(Entry*)));
    hashTable->size = newSize;
    hashTable->usedBuckets = 0;
    for (U32 i = 0; i < all.size(); i++) {
      U32 index = hashName(all[i]->name, U32(newSize));
      all[i]->nextEntry = hashTable->data[index];
      hashTable->data[index] = all[i];
      if (index < 64) hashTable->usedBuckets |= U64(1) << index;
    }
  }

  U32 index = hashName(ent->name, U32(hashTable->size));
  ent->nextEntry = hashTable->data[index];
  hashTable->data[index] = ent;
  if (index < 64) hashTable->usedBuckets |= U64(1) << index;
}

VariableDictionary::Entry* VariableDictionary::addNewWithText(StringTableEntry name, const char* text)
{
  tableView();
  Vector<Entry*>& pool = entryPool();
  if (!gScriptFastPaths || pool.empty() || !hashTable || hashTable->count >= hashTable->size * 2 || !text) {
    Entry* ent = addNew(name);
    ent->setStringValue(text);
    return ent;
  }
  // A pooled entry with a text buffer of its own (at least 16 bytes) takes a short text straight in; its numbers
  // are read from the text when first used, as setStringValue leaves them.
  Entry* ent = pool.last();
  U32 n = 0;
  if (ent->sval != gEmptyValue && ent->bufferLen >= 16) {
    while (n < 15 && text[n]) n++;
  }
  if (n == 0 || text[n]) {
    Entry* other = addNew(name);
    other->setStringValue(text);
    return other;
  }
  pool.pop_back();
  for (U32 i = 0; i <= n; i++) ent->sval[i] = text[i];
  ent->name = name;
  ent->type = Entry::TypeInternalString;
  ent->numbersStale = true;
  ent->ival = 0;
  ent->fval = 0.0f;
  ent->dataPtr = nullptr;
  hashTable->count++;
  const U32 index = hashName(name, U32(hashTable->size));
  ent->nextEntry = hashTable->data[index];
  hashTable->data[index] = ent;
  if (index < 64) hashTable->usedBuckets |= U64(1) << index;
  return ent;
}

void VariableDictionary::remove(Entry* ent)
{
  tableView();
  if (!hashTable || !ent) return;
  Entry** walk = &hashTable->data[hashName(ent->name, U32(hashTable->size))];
  while (*walk && *walk != ent) walk = &((*walk)->nextEntry);
  if (!*walk) return;
  *walk = ent->nextEntry;
  if (exprState && exprState->currentVariable == ent) exprState->currentVariable = nullptr;
  deleteEntry(ent);
  hashTable->count--;
  hashTable->generation++;
}

void VariableDictionary::reset()
{
  tableView();
  if (!hashTable) return;
  for (S32 i = 0; i < hashTable->size; i++) {
    Entry* walk = hashTable->data[i];
    while (walk) {
      Entry* next = walk->nextEntry;
      if (exprState && exprState->currentVariable == walk) exprState->currentVariable = nullptr;
      deleteEntry(walk);
      walk = next;
    }
  }
  std::free(hashTable->data);
  hashTable->size = InitialBuckets;
  hashTable->count = 0;
  hashTable->usedBuckets = 0;
  hashTable->generation++;
  hashTable->data = static_cast<Entry**>(std::calloc(InitialBuckets, sizeof(Entry*)));
}

inline void VariableDictionary::recycleInline()
{
  if (!hashTable || hashTable->owner != this) return;
  if (hashTable->size != InitialBuckets) {
    reset();
  } else if (hashTable->count) {
    // call frames hold few variables: visit only the buckets that were used
    Entry** buckets = hashTable->data;
    EvalState* state = exprState;
    for (U64 used = hashTable->usedBuckets; used; used &= used - 1) {
      const int i = __builtin_ctzll(used);
      Entry* walk = buckets[i];
      buckets[i] = nullptr;
      while (walk) {
        Entry* next = walk->nextEntry;
        if (state && state->currentVariable == walk) state->currentVariable = nullptr;
        deleteEntry(walk);
        walk = next;
      }
    }
    hashTable->usedBuckets = 0;
    hashTable->count = 0;
    hashTable->generation++;
  }
  scopeName = nullptr;
  scopeNamespace = nullptr;
  code = nullptr;
  ip = 0;
}

void VariableDictionary::recycle() { recycleInline(); }

const char* VariableDictionary::getVariable(StringTableEntry name, bool* entValid)
{
  if (Entry* ent = lookup(name)) {
    if (entValid) *entValid = true;
    return ent->getStringValue();
  }
  if (entValid) *entValid = false;
  // Read the switch from the global table directly: going through Con::getVariable would recurse when it is
  // itself undefined.
  Entry* warn = gEvalState.globalVars.lookup(StringTable::insert("$Con::warnUndefinedVariables"));
  if (warn && warn->getIntValue())
    Con::warnf(" *** Accessed undefined variable '%s'", name);
  return "";
}

void VariableDictionary::setVariable(StringTableEntry name, const char* value)
{
  add(name)->setStringValue(value ? value : "");
}

void VariableDictionary::addVariable(const char* name, S32 type, void* dataPtr)
{
  StringTableEntry ste;
  if (name[0] != '$') {
    U32 len = U32(std::strlen(name));
    char* buf = new char[len + 2];
    buf[0] = '$';
    std::memcpy(buf + 1, name, len + 1);
    ste = StringTable::insert(buf);
    delete[] buf;
  } else {
    ste = StringTable::insert(name);
  }
  Entry* ent = add(ste);
  ent->type = type;
  ent->numbersStale = false;
  if (ent->sval != gEmptyValue) {
    std::free(ent->sval);
    ent->sval = gEmptyValue;
  }
  ent->bufferLen = 0;
  ent->dataPtr = dataPtr;
}

const char* VariableDictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
  tableView();
  if (!hashTable) return nullptr;
  const char* bestMatch = nullptr;
  for (S32 i = 0; i < hashTable->size; i++)
    for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
      if (canTabComplete(prevText, bestMatch, walk->name, baseLen, forward)) bestMatch = walk->name;
  return bestMatch;
}

void VariableDictionary::deleteVariables(const char* varString)
{
  tableView();
  if (!hashTable) return;
  for (S32 i = 0; i < hashTable->size; i++) {
    Entry* walk = hashTable->data[i];
    while (walk) {
      Entry* next = walk->nextEntry;
      if (FindMatch::isMatch(varString, walk->name, false)) remove(walk);
      walk = next;
    }
  }
}

bool VariableDictionary::hasMatch(const char* varString) const
{
  if (!hashTable) return false;
  for (S32 i = 0; i < hashTable->size; i++)
    for (const Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
      if (FindMatch::isMatch(varString, walk->name, false)) return true;
  return false;
}

void VariableDictionary::exportVariables(const char* varString, const char* fileName, bool append)
{
  tableView();
  if (!hashTable) return;
  Vector<Entry*> sortList;
  for (S32 i = 0; i < hashTable->size; i++)
    for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
      if (FindMatch::isMatch(varString, walk->name, false)) sortList.push_back(walk);
  if (!sortList.size()) return;
  std::sort(sortList.begin(), sortList.end(),
            [](const Entry* a, const Entry* b) { return strcasecmp(a->name, b->name) < 0; });

  // A file gets the whole list or stays as it was: a cut list would leave a script that no longer runs.
  ReplacingFileStream file;
  const char* cat = "";
  if (fileName) {
    if (!file.open(fileName, append ? ReplacingFileStream::Append : ReplacingFileStream::Replace,
                   ReplacingFileStream::ExistingFolder)) {
      if (!file.wasRefused())
        Con::errorf(ConsoleLogEntry::General, "Unable to open file '%s for writing.", fileName);
      return;
    }
    cat = "\r\n";
  }

  // Lines are sized from the value: a long preference is written whole. A name made through an array index
  // may hold any text: its tail is written as a quoted index, which names the same variable when the file runs.
  std::string line;
  char number[64];
  for (U32 i = 0; i < sortList.size(); i++) {
    Entry* e = sortList[i];
    line.clear();
    if (!ScriptText::appendVariableName(line, e->name)) {
      ScriptText::warnLeftOut("export: the variable", e->name);
      continue;
    }
    line += " = ";
    if (e->type == Entry::TypeInternalInt) {
      std::snprintf(number, sizeof(number), "%d", e->ival);
      line += number;
      line += ";";
    } else if (e->type == Entry::TypeInternalFloat) {
      std::snprintf(number, sizeof(number), "%g", double(e->fval));
      line += number;
      line += ";";
    } else {
      ScriptText::appendQuoted(line, e->getStringValue());
      line += ";";
    }
    line += cat;
    if (file.isOpen())
      file.write(U32(line.size()), line.data());
    else
      Con::printf("%s", line.c_str());
  }
  if (file.isOpen())
    file.commit();
}

// ---- EvalState -------------------------------------------------------------------------------------------------

EvalState::EvalState() { globalVars.setState(this); }

EvalState::~EvalState()
{
  while (stack.size()) popFrame();
  for (U32 i = 0; i < mFramePoolCount; i++)
    delete mFramePool[i];
  mFramePoolCount = 0;
}

VariableDictionary* EvalState::pushFrameOther(StringTableEntry frameName, Namespace* ns)
{
  VariableDictionary* dict = new VariableDictionary;
  dict->setState(this);
  dict->scopeName = frameName;
  dict->scopeNamespace = ns;
  stack.push_back(dict);
  return dict;
}

VariableDictionary* EvalState::newOwnedFrame()
{
  VariableDictionary* dict = new VariableDictionary;
  dict->setState(this);
  dict->ownedByRecord = true;
  return dict;
}

void EvalState::pushFrameRef(S32 stackIndex)
{
  VariableDictionary* dict = new VariableDictionary;
  if (stackIndex >= 0 && U32(stackIndex) < stack.size()) {
    // the frame shared is looked into by name from now on
    stack[U32(stackIndex)]->tableView();
    dict->setState(this, stack[U32(stackIndex)]);
    dict->scopeName = stack[U32(stackIndex)]->scopeName;
    dict->scopeNamespace = stack[U32(stackIndex)]->scopeNamespace;
  } else {
    dict->setState(this);
  }
  stack.push_back(dict);
}

void EvalState::popFrame()
{
  if (!stack.size()) return;
  VariableDictionary* dict = stack.last();
  stack.pop_back();
  if (dict->ownedByRecord) {
    // an activation record's own frame (popped here only when something else emptied the stack under it) stays
    // with its record
    dict->code = nullptr;
    dict->ip = 0;
    if (dict->locals) {
      dict->locals = nullptr; // its table is empty
      return;
    }
    dict->recycle();
    return;
  }
  if (gScriptFastPaths && dict->hashTable && dict->hashTable->owner == dict && dict->exprState == this &&
      mFramePoolCount < FramePoolLimit) {
    dict->recycleInline();
    mFramePool[mFramePoolCount++] = dict;
    return;
  }
  delete dict;
}

void EvalState::reset()
{
  while (stack.size()) popFrame();
  globalVars.reset();
  thisObject = nullptr;
  currentVariable = nullptr;
  traceOn = false;
}
