// The console: the front door of the script engine.
//
// It prints diagnostic lines to the registered consumers, the log buffer, the log file and standard output,
// evaluates script text, calls global functions and object methods by name with string arguments, reads and
// writes script variables and completes names for an interactive prompt. All functions live in namespace Con.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <initializer_list>
#include <typeinfo>

#include "platform/types.h"
#include "core/stringTable.h"

class SimObject;
class Namespace;
class CodeBlock;
struct EnumTable;

/// Kinds of native console callbacks. Each receives the object (or null for a global function), the argument
/// count and the argument vector: argv[0] is the function name and, for methods, argv[1] the object id text.
typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);

/// One line of the log buffer.
struct ConsoleLogEntry
{
  enum Level { Normal = 0, Warning, Error, NUM_CLASS };
  enum Type { General = 0, Assert, Script, GUI, NUM_TYPE };
  Level mLevel;
  Type mType;
  const char* mString;
};

typedef void (*ConsumerCallback)(S32 level, const char* consoleLine);

namespace Con {

enum {
  /// Largest argument count a call through executef may carry.
  MaxArgs = 128,
  /// Size of the buffer one printed line is formatted into (longer output is cut).
  PrintBufferSize = 4096,
  /// The longest text a script string holds (64 MiB): a concatenation or a native's result that would be longer
  /// is refused with a console error and gives the empty string.
  MaxScriptStringLength = 64 * 1024 * 1024,
};

/// A native function or method that cannot get the memory for what it builds (a result longer than a script
/// string holds, an allocation refused) fails its call with this one console error, and the call gives the empty
/// result of its type.
void reportNativeOutOfMemory(const char* nsName, const char* fnName);

// ---- Lifecycle -------------------------------------------------------------------------------------------------
void init();
void shutdown();
bool isActive();
bool isMainThread();

// ---- Output ----------------------------------------------------------------------------------------------------
void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warnf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void errorf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
/// The common routine behind printf/warnf/errorf.
void printLine(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args);

void addConsumer(ConsumerCallback cb);
void removeConsumer(ConsumerCallback cb);

/// Hands out the log buffer and locks it against changes until unlockLog.
void getLockLog(ConsoleLogEntry*& entries, U32& count);
void unlockLog();
/// Log file modes: low two bits 0 off, 1 append and close per line, 2 kept open; bit 4 dumps the log buffer once.
void setLogMode(S32 mode);
S32 getLogMode();
/// Writes one line to the log file according to the log mode.
void log(const char* line);
/// Empties the log buffer unless it is locked.
void cls();
/// Removes colour and other control bytes in place (keeps 8, 9, 10, 13 and 18..127).
void stripColorCodes(char* text);
/// Whether printed lines are also written to standard output (on by default).
void setStdoutEcho(bool on);

// ---- Evaluation and calls --------------------------------------------------------------------------------------
const char* evaluate(const char* text, bool echo = false, const char* fileName = nullptr);
const char* evaluatef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Calls the global function argv[0].
const char* execute(S32 argc, const char** argv);
/// Calls the method argv[0] of the object; argv[1] is replaced by the object id during the call.
const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly = false);
const char* executef(S32 argc, ...);
const char* executef(SimObject* object, S32 argc, ...);
bool isFunction(const char* name);

// ---- Variables -------------------------------------------------------------------------------------------------
void setVariable(const char* name, const char* value);
void setLocalVariable(const char* name, const char* value);
void setBoolVariable(const char* name, bool value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
const char* getVariable(const char* name);
const char* getLocalVariable(const char* name);
bool getBoolVariable(const char* name, bool def = false);
S32 getIntVariable(const char* name, S32 def = 0);
F32 getFloatVariable(const char* name, F32 def = 0.0f);
bool addVariable(const char* name, S32 typeId, void* pointer);

// ---- Typed data through the console type table -----------------------------------------------------------------
void setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* tbl = nullptr,
             U32 flag = 0);
const char* getData(S32 type, void* dataPtr, S32 index, const EnumTable* tbl = nullptr, U32 flag = 0);

// ---- Namespaces and registration -------------------------------------------------------------------------------
Namespace* lookupNamespace(const char* name);
bool linkNamespaces(const char* parentName, const char* childName);
bool unlinkNamespaces(const char* parentName, const char* childName);
bool classLinkNamespaces(Namespace* parent, Namespace* child);

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void markCommandGroup(const char* nsName, const char* groupName, const char* usage = nullptr);
/// Sets the arguments of the native command name of nsName that are read only as whole numbers (bit k: argv[k]).
void markNumberArguments(const char* nsName, const char* name, U32 argvMask);

// ---- Completion and paths --------------------------------------------------------------------------------------
U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forward);
StringTableEntry getModNameFromPath(const char* path);

// ---- Conversions shared by the console and its users -----------------------------------------------------------
/// The console's boolean rule: "true" in any case, or a number that is not zero.
bool parseBool(const char* text);
/// atoi/atof that never invoke undefined behaviour: out-of-range values saturate, NaN gives 0.
/// parseInt of an argument the interpreter handed over as a number (see NativeNumbers) gives that number.
S32 parseInt(const char* text);
F32 parseFloat(const char* text);
/// Float to S32 with a defined result: truncation toward zero, saturated to the S32 range, NaN gives 0.
S32 floatToInt(F64 value);

/// Whole-number arguments of the console method running now that the interpreter handed over as numbers, their
/// texts left unwritten (an argument a method marks with ConsoleMethodNumberArguments, passed from a script value
/// that is a whole number): text is the argument's place in argv (it reads empty), value the number parseInt
/// gives for it, the same as for its text. Set by the interpreter for the call and put back when it returns, so
/// a nested call sees its own; null while no such call runs.
struct NativeNumbers
{
  enum { Max = 4 };
  U32 count;
  const char* text[Max];
  S32 value[Max];
};
extern const NativeNumbers* gNativeNumbers;

// ---- Return and argument buffers -------------------------------------------------------------------------------
/// Bytes for a string result; valid until the next script operation that uses the string stack.
char* getReturnBuffer(U32 bufferSize);
/// The next bytes for argument texts of an outgoing call; reset whenever Con::execute returns.
char* getArgBuffer(U32 bufferSize);
char* getIntArg(S32 value);
char* getFloatArg(F64 value);

// ---- Entry points of the script compiler and interpreter -------------------------------------------------------
/// The console reaches compiled script only through these hooks, which the interpreter fills at start-up. While a
/// hook is null the console does without it: evaluate reports that no script can run, script entries return an
/// empty string, code block references are not counted and the buffers above come from the console's own pool.
struct ScriptHooks
{
  /// Compiles and runs text (CodeBlock::compileExec); fileName may be null.
  const char* (*compileExec)(StringTableEntry fileName, const char* text, bool noCalls, S32 frameSelector) = nullptr;
  /// Runs the script function at offset of block (CodeBlock::exec with argv).
  const char* (*execFunction)(CodeBlock* block, U32 offset, StringTableEntry functionName, Namespace* ns, S32 argc,
                              const char** argv, StringTableEntry package) = nullptr;
  /// Code block reference counting.
  void (*acquireCode)(CodeBlock* block) = nullptr;
  void (*releaseCode)(CodeBlock* block) = nullptr;
  /// The string-stack buffers behind getReturnBuffer and getArgBuffer, and the reset of the argument offset.
  char* (*getReturnBuffer)(U32 size) = nullptr;
  char* (*getArgBuffer)(U32 size) = nullptr;
  void (*resetArgBuffer)() = nullptr;
};
void setScriptHooks(const ScriptHooks& hooks);
const ScriptHooks& getScriptHooks();

// ---- Script helpers owned by the script lexer and the file-system functions ------------------------------------
// Declared here with the rest of the Con API; defined by the modules that own them.
bool collapseEscape(char* buf);
void expandEscape(char* dest, const char* src);
bool expandFilename(char* buffer, U32 size, const char* name);

} // namespace Con

// ---- Registration of native console functions and methods ------------------------------------------------------

/// The static record of one console function, console method or group marker. Constructed at static
/// initialisation; entered into the namespaces by ConsoleRegistration::setup during Con::init.
class ConsoleRegistration
{
public:
  StringCallback sc = nullptr;
  IntCallback ic = nullptr;
  FloatCallback fc = nullptr;
  VoidCallback vc = nullptr;
  BoolCallback bc = nullptr;
  bool group = false;
  S32 mina = 0;
  S32 maxa = 0;
  const char* usage = nullptr;
  const char* funcName = nullptr;
  const char* className = nullptr;
  bool toolOnly = false;
  /// Bit k: argv[k] is read only as a whole number through Con::parseInt (ConsoleMethodNumberArguments).
  U32 numberArgs = 0;
  ConsoleRegistration* next = nullptr;

  static ConsoleRegistration* first;
  static const char* lastGroupUsage;

  ConsoleRegistration(const char* className, const char* funcName, StringCallback cb, const char* usage, S32 minArgs,
                      S32 maxArgs, bool toolsOnly = false);
  ConsoleRegistration(const char* className, const char* funcName, IntCallback cb, const char* usage, S32 minArgs,
                      S32 maxArgs, bool toolsOnly = false);
  ConsoleRegistration(const char* className, const char* funcName, FloatCallback cb, const char* usage, S32 minArgs,
                      S32 maxArgs, bool toolsOnly = false);
  ConsoleRegistration(const char* className, const char* funcName, VoidCallback cb, const char* usage, S32 minArgs,
                      S32 maxArgs, bool toolsOnly = false);
  ConsoleRegistration(const char* className, const char* funcName, BoolCallback cb, const char* usage, S32 minArgs,
                      S32 maxArgs, bool toolsOnly = false);
  /// A group marker.
  ConsoleRegistration(const char* className, const char* groupName, const char* usage);

  /// Enters every record into the namespaces; called once by Con::init.
  static void setup();
  /// Marks argv[k] for each k listed as read only as a whole number (ConsoleMethodNumberArguments).
  bool markNumberArguments(std::initializer_list<U32> indices)
  {
    for (U32 k : indices)
      if (k >= 2 && k < 32)
        numberArgs |= 1u << k;
    return true;
  }

private:
  void init(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs, bool toolsOnly);
};

// Helpers of the registration macros: a checked downcast of the object of a console method.
namespace Con {
/// Reports a console method called on an object of the wrong class.
void reportBadMethodObject(const char* className, const char* methodName);
/// The object as the method's class. The cast is remembered by the object's dynamic type (the offset of the class
/// in it is fixed by that type), so a script calling a class's methods again and again on objects of one class
/// pays for the full dynamic_cast once.
// (the object's type is a parameter so that the typeid below waits for the instantiation, where SimObject is whole)
template <class T, class Object> inline T* methodObject(Object* obj, const char* className, const char* methodName)
{
  struct LastCast
  {
    const std::type_info* type;
    std::ptrdiff_t offset;
  };
  static thread_local LastCast last = {nullptr, 0};
  if (obj)
  {
    const std::type_info* type = &typeid(*obj);
    if (type == last.type)
      return reinterpret_cast<T*>(reinterpret_cast<char*>(obj) + last.offset);
    if (T* typed = dynamic_cast<T*>(obj))
    {
      last.type = type;
      last.offset = reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(obj);
      return typed;
    }
  }
  reportBadMethodObject(className, methodName);
  return nullptr;
}
template <class R> inline R defaultResult() { return R(); }
template <> inline const char* defaultResult<const char*>() { return ""; }
template <> inline void defaultResult<void>() {}
} // namespace Con

/// Defines a global console function. The body sees argc and argv.
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage1)                                              \
  static returnType c##name(SimObject*, S32, const char**);                                                     \
  static ConsoleRegistration g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs);                   \
  static returnType c##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                             \
                            [[maybe_unused]] const char** argv)

/// Defines a tools-only global console function (refused in this build when called).
#define ConsoleToolFunction(name, returnType, minArgs, maxArgs, usage1)                                          \
  static returnType c##name(SimObject*, S32, const char**);                                                     \
  static ConsoleRegistration g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs, true);             \
  static returnType c##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                             \
                            [[maybe_unused]] const char** argv)

/// Defines a console method of className. The body sees object (a className*), argc and argv
/// (argv[0] the method name, argv[1] the object id text).
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage1)                                     \
  static inline returnType c##className##name(className*, S32, const char** argv);                              \
  static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)                  \
  {                                                                                                              \
    className* typed = Con::methodObject<className>(object, #className, #name);                                 \
    if (!typed) return Con::defaultResult<returnType>();                                                         \
    return c##className##name(typed, argc, argv);                                                                \
  }                                                                                                              \
  static ConsoleRegistration className##name##obj(#className, #name, c##className##name##caster, usage1,        \
                                                  minArgs, maxArgs);                                             \
  static inline returnType c##className##name([[maybe_unused]] className* object, [[maybe_unused]] S32 argc,    \
                                              [[maybe_unused]] const char** argv)

/// Marks arguments of a console method defined above as read only as whole numbers, each argv[k] (k of the
/// indices listed, 2 and up) only through Con::parseInt and never as text nor handed on: the interpreter may then
/// pass a whole number there without writing its text (see Con::NativeNumbers).
#define ConsoleMethodNumberArguments(className, name, ...)                                                      \
  static const bool className##name##numbers = className##name##obj.markNumberArguments({__VA_ARGS__})

/// Opens and closes a named group of console functions (documentation markers in the global namespace).
#define ConsoleFunctionGroupBegin(groupName, usage)                                                             \
  static ConsoleRegistration gConsoleFunctionGroup##groupName##_GroupBegin(nullptr, #groupName, usage)
#define ConsoleFunctionGroupEnd(groupName)                                                                      \
  static ConsoleRegistration gConsoleFunctionGroup##groupName##_GroupEnd(nullptr, #groupName, nullptr)
