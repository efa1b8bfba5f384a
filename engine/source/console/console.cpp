// Console core: printing, the log buffer and log file, evaluation, calls by name and variable access.
#include "console/console.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <strings.h>
#include <thread>
#include <utility>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleSim.h"
#include "console/consoleTypes.h"
#include "core/dataChunker.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

EvalState gEvalState;

namespace {

// Guards everything a print touches (consumers, log buffer, log file): worker threads print too.
std::recursive_mutex& printMutex()
{
  static std::recursive_mutex m;
  return m;
}

bool gActive = false;
bool gInitialized = false;
std::thread::id gMainThreadId;
bool gHaveMainThread = false;

Vector<ConsumerCallback> gConsumers;

Vector<ConsoleLogEntry> gLogBuffer;
DataChunker* gLogChunker = nullptr;
bool gLogBufferLocked = false;
bool gLogBufferEnabled = true;
// The log buffer keeps the newest lines up to this many bytes of text ($pref::Con::logBufferSize; 0 or less keeps
// every line), so that a program printing for weeks does not grow without end.
S32 gLogBufferLimit = 4 << 20;
U64 gLogBufferBytes = 0;

FILE* gLogFile = nullptr;
// Where the log file goes, placed when logging starts; empty while the writable-path rules refuse it.
std::string gLogFilePath;
S32 gLogMode = 0;
bool gNewLogHeader = true;
bool gStdoutEcho = true;

S32 gPrintLevel = 10;
bool gWarnUndefinedVariables = false;
StringTableEntry gCurrentFile = nullptr;
StringTableEntry gCurrentRoot = nullptr;

Con::ScriptHooks gHooks;

// The entries of $Con::File and $Con::Root as they were last set for running code, the names they were set to
// and what their bound variables held afterwards. Most calls from the engine into script (every callback) run
// code of the file that ran last, and then find both entries holding what they would be set to. A freed global
// entry (deleteVariables, a reset of the globals), a restart of the console, other names or anything else in
// the entries makes the next call set them again.
struct CurrentFileNames
{
  VariableDictionary::HashTableData* table = nullptr;
  U32 generation = 0;
  VariableDictionary::Entry* fileEntry = nullptr;
  VariableDictionary::Entry* rootEntry = nullptr;
  const char* file = nullptr;
  const char* root = nullptr;
  const char* fileHeld = nullptr;
  const char* rootHeld = nullptr;
};
CurrentFileNames gCurrentFileNames;

// The interned names of the functions and methods the engine calls by name, by the address of the caller's text:
// a callback ("onLine", "onTick", a GUI command) names the same text again and again. A slot keeps a copy of the
// text it was made for, as the caller's text may have changed since; a restart of the console empties the slots.
struct CalledName
{
  const char* text = nullptr;
  StringTableEntry name = nullptr;
  char copy[32] = {};
};
enum { CalledNameSlots = 16 };
CalledName gCalledNames[CalledNameSlots];

StringTableEntry prependDollar(const char* name);

// The same for the globals the engine sets and reads by name ($Sim::Time every pass of the main loop), each slot
// with the interned name that has the "$" in front.
CalledName gGlobalNames[CalledNameSlots];

// The interned name for text through the slots: StringTable::insert(text), or with the "$" in front for globals.
StringTableEntry rememberedName(CalledName (&slots)[CalledNameSlots], const char* text, bool global)
{
  if (!text)
    return StringTable::insert(text);
  const uintptr_t address = reinterpret_cast<uintptr_t>(text);
  CalledName& slot = slots[(address ^ (address >> 5)) % CalledNameSlots];
  if (slot.text == text && std::strcmp(slot.copy, text) == 0)
    return slot.name;
  const StringTableEntry name = global ? prependDollar(text) : StringTable::insert(text);
  const size_t length = std::strlen(text);
  if (gScriptFastPaths && length < sizeof(slot.copy)) {
    slot.text = text;
    slot.name = name;
    std::memcpy(slot.copy, text, length + 1);
  }
  return name;
}

// StringTable::insert(text) for a name the engine calls.
StringTableEntry calledName(const char* text) { return rememberedName(gCalledNames, text, false); }

// prependDollar(name) for a global the engine sets or reads.
StringTableEntry globalName(const char* name) { return rememberedName(gGlobalNames, name, true); }

void forgetCalledNames()
{
  for (CalledName& slot : gCalledNames)
    slot = CalledName();
  for (CalledName& slot : gGlobalNames)
    slot = CalledName();
}

// The interned text a string-typed entry's variable holds, or null for any other entry.
const char* heldName(const VariableDictionary::Entry* ent)
{
  return ent->type == TypeString && ent->dataPtr ? *static_cast<const char* const*>(ent->dataPtr) : nullptr;
}

const char* const kLogFileName = "console.log";

DataChunker& logChunker()
{
  if (!gLogChunker) gLogChunker = new DataChunker;
  return *gLogChunker;
}

U64 logTextBytes(U32 length) { return (U64(length) + 4) & ~U64(3); }

// Past the limit, the oldest lines go until the rest fills half of it; the rest move to fresh blocks. Each line
// is copied at most about once per half a limit of new text, so the cost per printed line stays constant.
void trimLogBuffer()
{
  if (gLogBufferLimit <= 0 || gLogBufferLocked || gLogBufferBytes <= U64(gLogBufferLimit)) return;
  const U64 keepBytes = U64(gLogBufferLimit) / 2;
  U32 first = gLogBuffer.size();
  U64 kept = 0;
  while (first > 0) {
    const U64 bytes = logTextBytes(U32(std::strlen(gLogBuffer[first - 1].mString)));
    if (kept + bytes > keepBytes && first < gLogBuffer.size()) break;
    kept += bytes;
    first--;
  }
  DataChunker* texts = new DataChunker;
  Vector<ConsoleLogEntry> entries;
  entries.reserve(gLogBuffer.size() - first);
  for (U32 i = first; i < gLogBuffer.size(); i++) {
    ConsoleLogEntry entry = gLogBuffer[i];
    const U32 length = U32(std::strlen(entry.mString));
    char* copy = static_cast<char*>(texts->alloc(length + 1));
    std::memcpy(copy, entry.mString, length + 1);
    entry.mString = copy;
    entries.push_back(entry);
  }
  gLogBuffer = std::move(entries);
  delete gLogChunker;
  gLogChunker = texts;
  gLogBufferBytes = kept;
}

// ---- Fallback string buffers -----------------------------------------------------------------------------------
// Until the interpreter installs its string stack, results and outgoing arguments come from a small ring of
// growable buffers: enough for native code calling native code.
enum { FallbackBufferCount = 32 };
char* gFallbackBuffers[FallbackBufferCount];
U32 gFallbackSizes[FallbackBufferCount];
U32 gFallbackNext = 0;

char* fallbackBuffer(U32 size)
{
  U32 slot = gFallbackNext++ % FallbackBufferCount;
  if (gFallbackSizes[slot] < size) {
    delete[] gFallbackBuffers[slot];
    U32 newSize = size < 256 ? 256 : size;
    gFallbackBuffers[slot] = new char[newSize];
    gFallbackSizes[slot] = newSize;
  }
  gFallbackBuffers[slot][0] = 0;
  return gFallbackBuffers[slot];
}

void resetArgBuffer()
{
  if (gHooks.resetArgBuffer) gHooks.resetArgBuffer();
}

// The header line written before the first log-file line after logging was switched on.
void writeLogHeader(FILE* f)
{
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::fprintf(f, "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n", t.tm_mon + 1, t.tm_mday,
               t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

// Adds "$" to a global variable name when missing; the result is interned.
StringTableEntry prependDollar(const char* name)
{
  if (name[0] == '$') return StringTable::insert(name);
  U32 len = U32(std::strlen(name));
  char small[256];
  char* buf = len + 2 <= sizeof(small) ? small : new char[len + 2];
  buf[0] = '$';
  std::memcpy(buf + 1, name, len + 1);
  StringTableEntry ste = StringTable::insert(buf);
  if (buf != small) delete[] buf;
  return ste;
}

StringTableEntry prependPercent(const char* name)
{
  if (name[0] == '%') return StringTable::insert(name);
  U32 len = U32(std::strlen(name));
  char small[256];
  char* buf = len + 2 <= sizeof(small) ? small : new char[len + 2];
  buf[0] = '%';
  std::memcpy(buf + 1, name, len + 1);
  StringTableEntry ste = StringTable::insert(buf);
  if (buf != small) delete[] buf;
  return ste;
}

} // namespace

// "cls": empties the log buffer.
ConsoleFunction(cls, void, 1, 1, "() Clears the console output.")
{
  Con::cls();
}

namespace Con {

// ---- Lifecycle -------------------------------------------------------------------------------------------------

void init()
{
  if (gInitialized) return;
  gInitialized = true;
  gActive = true;
  gNewLogHeader = true;
  gWarnUndefinedVariables = false;
  gMainThreadId = std::this_thread::get_id();
  gHaveMainThread = true;
  gCurrentFileNames = CurrentFileNames();
  forgetCalledNames();

  StringTable::create();
  Namespace::init();
  ConsoleRegistration::setup();

  setVariable("Con::prompt", "% ");
  addVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
  addVariable("pref::Con::logBufferSize", TypeS32, &gLogBufferLimit);
  addVariable("Con::printLevel", TypeS32, &gPrintLevel);
  addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedVariables);
  addVariable("Con::File", TypeString, &gCurrentFile);
  addVariable("Con::Root", TypeString, &gCurrentRoot);

  ConsoleBaseType::initialize();
  AbstractClassRep::initialize();
}

void shutdown()
{
  if (!gInitialized) return;
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  gActive = false;
  gInitialized = false;
  gCurrentFileNames = CurrentFileNames();
  forgetCalledNames();
  if (gLogFile) {
    std::fclose(gLogFile);
    gLogFile = nullptr;
  }
  gLogMode = 0;
  Namespace::shutdown();
}

bool isActive() { return gActive; }

bool isMainThread()
{
  // Before start-up there is no other thread that could be the main one.
  return !gHaveMainThread || std::this_thread::get_id() == gMainThreadId;
}

// ---- Output ----------------------------------------------------------------------------------------------------

void addConsumer(ConsumerCallback cb)
{
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  gConsumers.push_back(cb);
}

void removeConsumer(ConsumerCallback cb)
{
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  for (U32 i = 0; i < gConsumers.size(); i++) {
    if (gConsumers[i] == cb) {
      gConsumers.erase(i);
      return;
    }
  }
}

void setStdoutEcho(bool on) { gStdoutEcho = on; }
bool getStdoutEcho() { return gStdoutEcho; }

void getLockLog(ConsoleLogEntry*& entries, U32& count)
{
  gLogBufferLocked = true;
  entries = gLogBuffer.address();
  count = gLogBuffer.size();
}

void unlockLog() { gLogBufferLocked = false; }

S32 getLogMode() { return gLogMode; }

void setLogMode(S32 newMode)
{
  bool refused = false;
  std::string unopened, why;
  {
    std::lock_guard<std::recursive_mutex> lock(printMutex());
    if ((newMode & 3) == (gLogMode & 3)) return;
    if (newMode && !gLogMode) gNewLogHeader = true;
    if (newMode & 3) {
      // The log is a file like any other the game writes: the same rule says where it may go.
      char full[1024];
      refused = !ResManager::mayWriteFile(kLogFileName, full, sizeof(full));
      gLogFilePath = refused ? "" : full;
    }
    if ((gLogMode & 3) == 2) {
      if (gLogFile) std::fclose(gLogFile);
      gLogFile = nullptr;
    } else if ((newMode & 3) == 2) {
      if (gLogFile) std::fclose(gLogFile);
      gLogFile = gLogFilePath.empty() ? nullptr : std::fopen(gLogFilePath.c_str(), "wb");
      if (!gLogFile && !gLogFilePath.empty()) {
        unopened = gLogFilePath;
        why = std::strerror(errno);
      }
    }
    gLogMode = newMode;
  }
  if (refused) ResManager::refuseWrite(kLogFileName);
  // said once the lock is let go, and with no log file open the line cannot come back here
  if (!unopened.empty()) errorf("Could not write '%s': %s. Nothing is logged to it.", unopened.c_str(), why.c_str());
}

void log(const char* line)
{
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  if (!gLogMode) return;
  if ((gLogMode & 3) == 1) {
    // Append-and-close: open for reading and writing without emptying (create when missing).
    gLogFile = gLogFilePath.empty() ? nullptr : std::fopen(gLogFilePath.c_str(), "r+b");
    if (!gLogFile && !gLogFilePath.empty()) gLogFile = std::fopen(gLogFilePath.c_str(), "w+b");
  }
  if (gLogFile) {
    std::fseek(gLogFile, 0, SEEK_END);
    if (gNewLogHeader) {
      writeLogHeader(gLogFile);
      gNewLogHeader = false;
      if (gLogMode & 4) {
        gLogMode &= ~4;
        bool wasLocked = gLogBufferLocked;
        gLogBufferLocked = true;
        for (U32 i = 0; i < gLogBuffer.size(); i++) {
          std::fputs(gLogBuffer[i].mString, gLogFile);
          std::fputs("\r\n", gLogFile);
        }
        gLogBufferLocked = wasLocked;
      }
    }
    std::fputs(line, gLogFile);
    std::fputs("\r\n", gLogFile);
    if ((gLogMode & 3) == 1) {
      std::fclose(gLogFile);
      gLogFile = nullptr;
    } else {
      std::fflush(gLogFile);
    }
  }
}

void cls()
{
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  if (gLogBufferLocked) return;
  gLogBuffer.clear();
  gLogBufferBytes = 0;
  if (gLogChunker) gLogChunker->freeBlocks();
}

void stripColorCodes(char* text)
{
  // The console's colour codes are the control bytes 1..7, 11, 12 and 14..17. Text beyond ASCII stays when it
  // is whole UTF-8; a byte that starts no valid sequence, or a cut one, is dropped.
  char* dst = text;
  const U8* src = reinterpret_cast<const U8*>(text);
  while (*src) {
    const U8 c = *src;
    if (c < 0x80) {
      if (c == 8 || c == 9 || c == 10 || c == 13 || c >= 18)
        *dst++ = char(c);
      src++;
      continue;
    }
    U32 length = 0;
    if (c >= 0xC2 && c <= 0xDF)
      length = 2;
    else if (c >= 0xE0 && c <= 0xEF)
      length = 3;
    else if (c >= 0xF0 && c <= 0xF4)
      length = 4;
    bool whole = length != 0;
    for (U32 i = 1; whole && i < length; i++)
      whole = (src[i] & 0xC0) == 0x80;
    // overlong, surrogate and beyond-Unicode forms are not valid UTF-8
    if (whole && length == 3)
      whole = !(c == 0xE0 && src[1] < 0xA0) && !(c == 0xED && src[1] >= 0xA0);
    if (whole && length == 4)
      whole = !(c == 0xF0 && src[1] < 0x90) && !(c == 0xF4 && src[1] >= 0x90);
    if (!whole) {
      src++;
      continue;
    }
    for (U32 i = 0; i < length; i++)
      *dst++ = char(src[i]);
    src += length;
  }
  *dst = 0;
}

void printLine(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args)
{
  std::lock_guard<std::recursive_mutex> lock(printMutex());
  bool wasActive = gActive;
  gActive = false;

  char buffer[PrintBufferSize];
  U32 offset = 0;
  if (gEvalState.traceOn && gEvalState.stack.size() && isMainThread()) {
    offset = gEvalState.stack.size() * 3;
    if (offset > PrintBufferSize / 2) offset = PrintBufferSize / 2;
    std::memset(buffer, ' ', offset);
  }
  std::vsnprintf(buffer + offset, PrintBufferSize - offset, fmt, args);

  for (U32 i = 0; i < gConsumers.size(); i++) gConsumers[i](level, buffer);

  if (gStdoutEcho) {
    std::fputs(buffer, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  if (gLogBufferEnabled || gLogMode) {
    for (char* p = buffer; *p; p++)
      if (*p == '\t') *p = '^';
    char* pos = buffer;
    while (pos) {
      char* eol = std::strchr(pos, '\n');
      if (eol) *eol = 0;
      log(pos);
      if (gLogBufferEnabled && !gLogBufferLocked) {
        U32 len = U32(std::strlen(pos));
        char* copy = static_cast<char*>(logChunker().alloc(len + 1));
        std::memcpy(copy, pos, len + 1);
        ConsoleLogEntry entry;
        entry.mLevel = level;
        entry.mType = type;
        entry.mString = copy;
        // The vector itself grows 16 entries at a time, copying every entry each time; a buffer of a few hundred
        // thousand lines (a documentation dump, a chatty session) would spend most of its printing on those
        // copies. Doubling the room keeps the cost per line constant.
        if (gLogBuffer.size() == gLogBuffer.capacity() && gLogBuffer.capacity() <= U32_MAX / 2)
          gLogBuffer.reserve(gLogBuffer.capacity() < 256 ? 256 : gLogBuffer.capacity() * 2);
        gLogBuffer.push_back(entry);
        gLogBufferBytes += logTextBytes(len);
        trimLogBuffer();
      }
      pos = eol ? eol + 1 : nullptr;
    }
  }

  gActive = wasActive;
}

void printf(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  printLine(ConsoleLogEntry::Normal, ConsoleLogEntry::General, fmt, args);
  va_end(args);
}

void warnf(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  printLine(ConsoleLogEntry::Warning, ConsoleLogEntry::General, fmt, args);
  va_end(args);
}

void errorf(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  printLine(ConsoleLogEntry::Error, ConsoleLogEntry::General, fmt, args);
  va_end(args);
}

void warnf(ConsoleLogEntry::Type type, const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  printLine(ConsoleLogEntry::Warning, type, fmt, args);
  va_end(args);
}

void errorf(ConsoleLogEntry::Type type, const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  printLine(ConsoleLogEntry::Error, type, fmt, args);
  va_end(args);
}

void reportNativeOutOfMemory(const char* nsName, const char* fnName)
{
  // (a message without allocations of its own beyond the line)
  errorf(ConsoleLogEntry::Script,
         "%s%s%s - out of memory for its result (a string holds at most %u characters); the call gives nothing.",
         nsName && *nsName ? nsName : "", nsName && *nsName ? "::" : "", fnName ? fnName : "",
         U32(MaxScriptStringLength));
}

// ---- Evaluation and calls --------------------------------------------------------------------------------------

void setScriptHooks(const ScriptHooks& hooks) { gHooks = hooks; }
const ScriptHooks& getScriptHooks() { return gHooks; }

const char* evaluate(const char* text, bool echo, const char* fileName)
{
  if (echo) printf("%s%s", getVariable("$Con::Prompt"), text);
  StringTableEntry file = fileName ? StringTable::insert(fileName) : nullptr;
  if (!gHooks.compileExec) {
    errorf(ConsoleLogEntry::Script, "Con::evaluate - no script compiler is available.");
    return "";
  }
  return gHooks.compileExec(file, text, false, fileName ? -1 : 0);
}

const char* evaluatef(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int len = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (len < 0) {
    va_end(args);
    return "";
  }
  // At least 4096 bytes; a longer text gets a block of its own size rather than being cut.
  U32 size = U32(len) + 1 < U32(PrintBufferSize) ? U32(PrintBufferSize) : U32(len) + 1;
  char* buffer = new (std::nothrow) char[size];
  if (!buffer) {
    va_end(args);
    return nullptr;
  }
  std::vsnprintf(buffer, size, fmt, args);
  va_end(args);
  const char* result = "";
  if (!gHooks.compileExec)
    errorf(ConsoleLogEntry::Script, "Con::evaluate - no script compiler is available.");
  else
    result = gHooks.compileExec(nullptr, buffer, false, 0);
  delete[] buffer;
  return result;
}

const char* execute(S32 argc, const char** argv)
{
  if (argc < 1 || !argv || !argv[0]) return "";
  if (!isMainThread()) return ConsoleSim::executeOnMainThread(argc, argv);

  Namespace::Entry* ent = Namespace::global()->lookup(calledName(argv[0]));
  if (!ent) {
    warnf(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
    resetArgBuffer();
    return "";
  }
  const char* ret = ent->execute(argc, argv, &gEvalState);
  resetArgBuffer();
  return ret;
}

namespace {
// A method call on an object that routes calls to its behaviors and components: they run first, then the
// object's own method. Their scripts reuse the string stack above its top, where the caller's argument texts
// may lie (Con::getArgBuffer), so every call of the chain gets copies of the arguments.
[[gnu::noinline]] const char* executeRouted(SimObject* object, S32 argc, const char** argv)
{
  std::vector<std::string> texts(static_cast<std::size_t>(argc));
  std::vector<const char*> args(static_cast<std::size_t>(argc));
  for (S32 i = 0; i < argc; i++) {
    texts[std::size_t(i)] = argv[i] ? argv[i] : "";
    args[std::size_t(i)] = texts[std::size_t(i)].c_str();
  }
  if (!ConsoleSim::forwardToComponents(object, argc, args.data())) {
    resetArgBuffer();
    return "";
  }
  for (S32 i = 0; i < argc; i++)
    args[std::size_t(i)] = texts[std::size_t(i)].c_str();
  return execute(object, argc, args.data(), true);
}
} // namespace

const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly)
{
  if (argc < 2 || !object) return "";
  if (!thisCallOnly && ConsoleSim::routesMethods(object)) return executeRouted(object, argc, argv);

  Namespace* ns = ConsoleSim::getNamespace(object);
  if (!ns) {
    warnf(ConsoleLogEntry::Script, "Con::execute - %d has no namespace: %s", S32(ConsoleSim::getId(object)), argv[0]);
    return "";
  }
  Namespace::Entry* ent = ns->lookup(calledName(argv[0]));
  if (!ent) {
    resetArgBuffer();
    return "";
  }

  // Each call keeps the id text in its own frame: a nested method call must not overwrite the caller's argv[1].
  char idBuf[16];
  ScriptNumbers::formatInt(idBuf, S32(ConsoleSim::getId(object)));
  const char* oldArg1 = argv[1];
  argv[1] = idBuf;
  SimObject* savedThis = gEvalState.thisObject;
  gEvalState.thisObject = object;
  const char* ret = ent->execute(argc, argv, &gEvalState);
  gEvalState.thisObject = savedThis;
  argv[1] = oldArg1;
  resetArgBuffer();
  return ret;
}

const char* executef(S32 argc, ...)
{
  const char* argv[MaxArgs];
  if (argc > MaxArgs) {
    errorf("Con::executef - too many arguments (%d), only %d are passed.", argc, S32(MaxArgs));
    argc = MaxArgs;
  }
  va_list args;
  va_start(args, argc);
  for (S32 i = 0; i < argc; i++) argv[i] = va_arg(args, const char*);
  va_end(args);
  return execute(argc, argv);
}

const char* executef(SimObject* object, S32 argc, ...)
{
  const char* argv[MaxArgs + 1];
  if (argc > MaxArgs - 1) {
    errorf("Con::executef - too many arguments (%d), only %d are passed.", argc, S32(MaxArgs - 1));
    argc = MaxArgs - 1;
  }
  va_list args;
  va_start(args, argc);
  for (S32 i = 0; i < argc; i++) argv[i + 1] = va_arg(args, const char*);
  va_end(args);
  if (argc < 1) return "";
  argv[0] = argv[1];
  return execute(object, argc + 1, argv, false);
}

bool isFunction(const char* name)
{
  StringTableEntry ste = StringTable::lookup(name);
  if (!ste) return false;
  return Namespace::global()->lookup(ste) != nullptr;
}

// ---- Variables -------------------------------------------------------------------------------------------------

void setVariable(const char* name, const char* value)
{
  gEvalState.globalVars.setVariable(globalName(name), value);
}

void setCurrentFileNames(const char* file, const char* root)
{
  CurrentFileNames& names = gCurrentFileNames;
  VariableDictionary& globals = gEvalState.globalVars;
  if (gScriptFastPaths && names.fileEntry && globals.hashTable == names.table &&
      names.table->generation == names.generation) {
    if (file == names.file && root == names.root && names.fileHeld && names.rootHeld &&
        heldName(names.fileEntry) == names.fileHeld && heldName(names.rootEntry) == names.rootHeld)
      return;
    // the entries are still there: set them as setVariable would, without finding them by name
    names.fileEntry->setStringValue(file ? file : "");
    names.rootEntry->setStringValue(root ? root : "");
  } else {
    setVariable("$Con::File", file);
    setVariable("$Con::Root", root);
    if (!gScriptFastPaths)
      return;
    names.table = globals.hashTable;
    names.generation = globals.hashTable->generation;
    names.fileEntry = globals.lookup(StringTable::insert("$Con::File"));
    names.rootEntry = globals.lookup(StringTable::insert("$Con::Root"));
    if (!names.fileEntry || !names.rootEntry) {
      names.fileEntry = nullptr;
      return;
    }
  }
  names.file = file;
  names.root = root;
  names.fileHeld = heldName(names.fileEntry);
  names.rootHeld = heldName(names.rootEntry);
}

void setLocalVariable(const char* name, const char* value)
{
  if (!gEvalState.stack.size()) return;
  gEvalState.stack.last()->setVariable(prependPercent(name), value);
}

void setBoolVariable(const char* name, bool value) { setVariable(name, value ? "1" : "0"); }

void setIntVariable(const char* name, S32 value)
{
  char buf[32];
  ScriptNumbers::formatInt(buf, value);
  setVariable(name, buf);
}

void setFloatVariable(const char* name, F32 value)
{
  // (the text "%g" writes)
  char buf[64];
  ScriptNumbers::formatFloat(buf, F64(value));
  setVariable(name, buf);
}

const char* getVariable(const char* name)
{
  if (!name) return "";
  const char* dot = std::strchr(name, '.');
  if (name[0] == '$' || !dot || isFunction(name))
    return gEvalState.globalVars.getVariable(globalName(name));

  // object.field: a field (persistent or dynamic) of the object found by name, id or path.
  U32 objLen = U32(dot - name);
  const char* field = dot + 1;
  if (!objLen || !*field || std::strchr(field, '.') || objLen >= 1024) return "";
  char objName[1024];
  std::memcpy(objName, name, objLen);
  objName[objLen] = 0;
  SimObject* obj = ConsoleSim::findObject(objName);
  if (!obj) return "";
  const char* value = ConsoleSim::getDataField(obj, StringTable::insert(field), nullptr);
  return value ? value : "";
}

const char* getLocalVariable(const char* name)
{
  if (!gEvalState.stack.size()) return "";
  return gEvalState.stack.last()->getVariable(prependPercent(name));
}

bool getBoolVariable(const char* name, bool def)
{
  const char* value = getVariable(name);
  return *value ? parseBool(value) : def;
}

S32 getIntVariable(const char* name, S32 def)
{
  const char* value = getVariable(name);
  return *value ? parseInt(value) : def;
}

F32 getFloatVariable(const char* name, F32 def)
{
  const char* value = getVariable(name);
  return *value ? parseFloat(value) : def;
}

bool addVariable(const char* name, S32 typeId, void* pointer)
{
  gEvalState.globalVars.addVariable(name, typeId, pointer);
  return true;
}

// ---- Typed data ------------------------------------------------------------------------------------------------

void setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* tbl, U32 flag)
{
  ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
  if (!cbt) {
    errorf("Con::setData - unknown console type %d.", type);
    return;
  }
  cbt->setData(static_cast<char*>(dataPtr) + ptrdiff_t(index) * cbt->getTypeSize(), argc, argv, tbl, flag);
}

const char* getData(S32 type, void* dataPtr, S32 index, const EnumTable* tbl, U32 flag)
{
  ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
  if (!cbt) {
    errorf("Con::getData - unknown console type %d.", type);
    return "";
  }
  return cbt->getData(static_cast<char*>(dataPtr) + ptrdiff_t(index) * cbt->getTypeSize(), tbl, flag);
}

// ---- Namespaces and registration -------------------------------------------------------------------------------

Namespace* lookupNamespace(const char* name)
{
  if (!name) return Namespace::global();
  return Namespace::find(StringTable::insert(name));
}

bool linkNamespaces(const char* parentName, const char* childName)
{
  Namespace* parent = lookupNamespace(parentName);
  Namespace* child = lookupNamespace(childName);
  return child->classLinkTo(parent);
}

bool unlinkNamespaces(const char* parentName, const char* childName)
{
  Namespace* parent = lookupNamespace(parentName);
  Namespace* child = lookupNamespace(childName);
  return child->unlinkClass(parent);
}

bool classLinkNamespaces(Namespace* parent, Namespace* child)
{
  if (!parent || !child) return false;
  return child->classLinkTo(parent);
}

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly)
{
  lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolsOnly);
}

void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly)
{
  lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolsOnly);
}

void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly)
{
  lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolsOnly);
}

void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly)
{
  lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolsOnly);
}

void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly)
{
  lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolsOnly);
}

void markCommandGroup(const char* nsName, const char* groupName, const char* usage)
{
  lookupNamespace(nsName)->markGroup(groupName, usage);
}

void markNumberArguments(const char* nsName, const char* name, U32 argvMask)
{
  lookupNamespace(nsName)->setNumberArguments(StringTable::insert(name), argvMask);
}

// ---- Conversions -----------------------------------------------------------------------------------------------

const NativeNumbers* gNativeNumbers = nullptr;

bool parseBool(const char* text)
{
  if (!text) return false;
  if (!strcasecmp(text, "true")) return true;
  return parseFloat(text) != 0.0f;
}

S32 parseInt(const char* text)
{
  if (!text) return 0;
  if (const NativeNumbers* numbers = gNativeNumbers) {
    for (U32 i = 0; i < numbers->count; i++)
      if (numbers->text[i] == text)
        return numbers->value[i];
  }
  long long v;
  // Plain decimal text (an optional "-" and up to 18 digits, nothing else: what scripts pass to natives) is read
  // here; strtoll, with its locale and whitespace handling, reads the same value for it and takes the rest.
  S64 plain;
  if (gScriptFastPaths && ScriptNumbers::readDecimal(text, 18, plain))
    v = plain;
  else
  {
    errno = 0;
    v = std::strtoll(text, nullptr, 10);
  }
  if (v > S32_MAX) return S32_MAX;
  if (v < S32_MIN) return S32_MIN;
  return S32(v);
}

F32 parseFloat(const char* text)
{
  if (!text) return 0.0f;
  double d = std::strtod(text, nullptr);
  if (std::isnan(d)) return 0.0f;
  if (d > double(F32_MAX)) return HUGE_VALF;
  if (d < -double(F32_MAX)) return -HUGE_VALF;
  return F32(d);
}

S32 floatToInt(F64 value)
{
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return S32_MAX;
  if (value <= -2147483648.0) return S32_MIN;
  return S32(value);
}

// ---- Return and argument buffers -------------------------------------------------------------------------------

char* getReturnBuffer(U32 bufferSize)
{
  if (gHooks.getReturnBuffer) return gHooks.getReturnBuffer(bufferSize);
  return fallbackBuffer(bufferSize);
}

char* getArgBuffer(U32 bufferSize)
{
  if (gHooks.getArgBuffer) return gHooks.getArgBuffer(bufferSize);
  return fallbackBuffer(bufferSize);
}

char* getIntArg(S32 value)
{
  char* buf = getArgBuffer(32);
  std::snprintf(buf, 32, "%d", value);
  return buf;
}

char* getFloatArg(F64 value)
{
  char* buf = getArgBuffer(32);
  std::snprintf(buf, 32, "%g", value);
  return buf;
}

} // namespace Con

// ---- Tab completion --------------------------------------------------------------------------------------------

namespace {
enum { MaxCompletionBufferSize = 4096 };
char gTabBuffer[MaxCompletionBufferSize] = {0};
U32 gTabCompletionStart = 0;
U32 gTabCompletionBaseLen = 0;
// The object whose methods are being completed: held by name so a deleted object is simply not found again.
char gTabObjectName[MaxCompletionBufferSize] = {0};
bool gTabHaveObject = false;
} // namespace

U32 Con::tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forward)
{
  if (!inputBuffer[0]) return cursorPos;
  if (maxResultLength > MaxCompletionBufferSize) maxResultLength = MaxCompletionBufferSize;
  U32 inputLen = U32(std::strlen(inputBuffer));
  if (cursorPos > inputLen) cursorPos = inputLen;

  if (std::strcmp(gTabBuffer, inputBuffer)) {
    // A new completion: find the word before the cursor and, after a ".", the object it belongs to.
    std::snprintf(gTabBuffer, sizeof(gTabBuffer), "%s", inputBuffer);
    U32 p = cursorPos;
    while (p > 0 && inputBuffer[p - 1] != ' ' && inputBuffer[p - 1] != '.' && inputBuffer[p - 1] != '(') p--;
    gTabCompletionStart = p;
    gTabCompletionBaseLen = cursorPos - p;
    gTabHaveObject = false;
    if (p > 0 && inputBuffer[p - 1] == '.') {
      U32 objEnd = p - 1;
      U32 objStart = objEnd;
      while (objStart > 0 && inputBuffer[objStart - 1] != ' ' && inputBuffer[objStart - 1] != '(') objStart--;
      U32 len = objEnd - objStart;
      if (!len || len >= sizeof(gTabObjectName)) return cursorPos;
      std::memcpy(gTabObjectName, inputBuffer + objStart, len);
      gTabObjectName[len] = 0;
      if (!ConsoleSim::findObject(gTabObjectName)) return cursorPos;
      gTabHaveObject = true;
    }
  }

  // The current text runs from the word start to the cursor.
  inputBuffer[cursorPos] = 0;
  const char* current = inputBuffer + gTabCompletionStart;
  const char* newText = nullptr;
  if (gTabHaveObject) {
    SimObject* obj = ConsoleSim::findObject(gTabObjectName);
    Namespace* ns = obj ? ConsoleSim::getNamespace(obj) : nullptr;
    if (ns) newText = ns->tabComplete(current, S32(gTabCompletionBaseLen), forward);
  } else if (current[0] == '$') {
    newText = gEvalState.globalVars.tabComplete(current, S32(gTabCompletionBaseLen), forward);
  } else {
    newText = Namespace::global()->tabComplete(current, S32(gTabCompletionBaseLen), forward);
  }

  if (newText) {
    U32 room = maxResultLength > gTabCompletionStart + 1 ? maxResultLength - gTabCompletionStart - 1 : 0;
    U32 len = U32(std::strlen(newText));
    if (len > room) len = room;
    std::memcpy(inputBuffer + gTabCompletionStart, newText, len);
    inputBuffer[gTabCompletionStart + len] = 0;
    cursorPos = gTabCompletionStart + len;
  }
  std::snprintf(gTabBuffer, sizeof(gTabBuffer), "%s", inputBuffer);
  return cursorPos;
}

// ---- Paths -----------------------------------------------------------------------------------------------------

StringTableEntry Con::getModNameFromPath(const char* path)
{
  if (!path || !*path) return nullptr;
  // A full path must lie below the main script directory; the mod is its first directory there.
  if (path[0] == '/' || (path[0] && path[1] == ':')) {
    const char* root = Platform::getMainScriptDirectory();
    size_t rootLen = root ? std::strlen(root) : 0;
    if (!rootLen || strncasecmp(path, root, rootLen)) return nullptr;
    path += rootLen;
    if (*path == '/') path++;
  }
  const char* slash = std::strchr(path, '/');
  if (!slash) return nullptr;
  return StringTable::insertN(path, U32(slash - path));
}
