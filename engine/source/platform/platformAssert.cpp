// Assertion handling: the default handler logs the assertion, shows its box and ends the process unless the
// box asks to retry; without a handler assertions print to standard output.
#include "platform/platformAssert.h"

#include "console/console.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

PlatformAssert* gHandler = nullptr;

// The debugger question is asked once per run; later assertions reuse the answer.
bool gDebuggerAsked = false;
bool gDebuggerAnswer = false;

const char* const TypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};

void consoleLine(PlatformAssert::Type type, const char* file, U32 line, const char* message)
{
  const char* kind = PlatformAssert::typeName(type);
  if (type == PlatformAssert::Warning)
    Con::warnf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", kind, file, long(line), message);
  else
    Con::errorf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", kind, file, long(line), message);
}

} // namespace

const char* PlatformAssert::typeName(Type type)
{
  return type >= Unknown && type <= Warning ? TypeNames[type] : TypeNames[Unknown];
}

void PlatformAssert::create(PlatformAssert* handler)
{
  if (gHandler) {
    delete handler;
    return;
  }
  gHandler = handler ? handler : new PlatformAssert;
}

void PlatformAssert::destroy()
{
  delete gHandler;
  gHandler = nullptr;
}

bool PlatformAssert::isProcessing()
{
  return gHandler && gHandler->mProcessing;
}

bool PlatformAssert::processAssert(Type type, const char* file, U32 line, const char* message)
{
  if (!file)
    file = "";
  if (!message)
    message = "";
  if (gHandler)
    return gHandler->process(type, file, line, message);

  std::printf("\n%s: (%s @ %ld) %s\n", typeName(type), file, long(line), message);
  // Without a handler a fatal assertion would go on into the failure it guards against; it stops here
  // unless a debugger is attached to take the break.
  if (type != Warning && !Platform::isDebuggerPresent())
    Platform::forceShutdown(1);
  return true;
}

bool PlatformAssert::displayMessageBox(const char* title, const char* message, bool retry)
{
  // Headless nobody can retry: the box is printed and the assertion ends the process.
  if (retry && !Platform::isHeadless())
    return Platform::AlertRetry(title, message);
  Platform::AlertOK(title, message);
  return false;
}

bool PlatformAssert::askDebugger(const char* title, const char* message)
{
  return Platform::AlertOKCancel(title, message);
}

bool PlatformAssert::debuggerAnswer(const char* message)
{
  if (!gDebuggerAsked) {
    const char* text = Platform::formatTemp(
        "Vorant has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? If you "
        "cancel, you won't be asked again until you restart Vorant.",
        message);
    char question[1024];
    std::snprintf(question, sizeof(question), "%s", text);
    gDebuggerAnswer = askDebugger("Use debugger?", question);
    gDebuggerAsked = true;
  }
  return gDebuggerAnswer;
}

bool PlatformAssert::process(Type type, const char* file, U32 line, const char* message)
{
  // An assertion raised while another is handled goes to the debugger first.
  if (mProcessing)
    Platform::debugBreak();
  mProcessing = true;
  bool result = true;

  if (Con::isActive()) {
    consoleLine(type, file, line, message);
    if (type == Warning) {
      mProcessing = false;
      return true;
    }
  }

  if (type != Warning) {
    if (Con::isActive() && Con::getBoolVariable("$FP::DisableAsserts"))
      Platform::forceShutdown(1);
    char title[2048];
    std::snprintf(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), file, long(line));
    if (!displayMessageBox(title, message, type == Fatal))
      Platform::forceShutdown(1);
    result = debuggerAnswer(message);
  }

  mProcessing = false;
  return result;
}

namespace Platform {

const char* formatTemp(const char* format, ...)
{
  // One buffer per thread, so that assertions on two threads cannot overwrite each other's text.
  static thread_local char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

} // namespace Platform
