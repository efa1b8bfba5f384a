// Script loading (exec, compile: compiled files kept beside their scripts and kept current), evaluation and
// calls by name, the script environment (variables, functions, packages, tracing) and console output.
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/fileObjectPaths.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "platform/gameInterface.h"
#include "platform/platformAssert.h"
#include "platform/platformFiles.h"
#include "platform/platformProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

bool endsWithNoCase(const char* text, const char* suffix)
{
  const size_t t = std::strlen(text), s = std::strlen(suffix);
  return t >= s && strcasecmp(text + t - s, suffix) == 0;
}

bool isEditorScript(const char* path)
{
  return endsWithNoCase(path, ".ed.cs") || endsWithNoCase(path, ".ed.gui");
}

/// The expanded, full form of a script name; "" after an expansion error.
std::string fullScriptPath(const char* name)
{
  char expanded[1024];
  if (!Con::expandFilename(expanded, sizeof(expanded), name))
    return "";
  char full[1024];
  Platform::makeFullPathName(expanded, full, sizeof(full));
  return full;
}

/// Where a script of this full name would lie in the player's folder (the name relative to the game's folder,
/// placed in the preferences path), or null for a name that has no such place (one outside the game's folders).
const char* playerFolderName(const char* path)
{
  const char* relative = Platform::stripBasePath(path);
  if (!relative || !*relative || Platform::isFullPath(relative) || std::strstr(relative, "..") ||
      std::strstr(relative, "./") || std::strstr(relative, "~/"))
    return nullptr;
  const char* saved = getPrefsPath(relative);
  return saved && *saved ? StringTable::insert(saved, true) : nullptr;
}

std::string joinArguments(S32 argc, const char** argv)
{
  std::string text;
  for (S32 i = 1; i < argc; ++i)
    text += argv[i];
  return text;
}

S32 gExecDepth = 0;
S32 gJournalDepth = 1;

/// Restores the exec depth on every way out of exec.
struct DepthGuard
{
  DepthGuard() { ++gExecDepth; }
  ~DepthGuard() { --gExecDepth; }
};

/// Reads a whole stream into a terminated text.
bool readText(Stream* stream, U32 size, std::string& text)
{
  text.assign(size, 0);
  return size == 0 || stream->read(size, text.data());
}

} // namespace

// ---- exec and compile --------------------------------------------------------------------------------------------

static bool execScript(const char* fileName, bool noCalls, bool journalScript)
{
  DepthGuard depth;
  bool journal = false;
  if (gJournalDepth >= gExecDepth)
    gJournalDepth = gExecDepth + 1;
  else
    journal = true;
  if (journalScript && !journal)
  {
    journal = true;
    gJournalDepth = gExecDepth;
  }

  const std::string path = fullScriptPath(fileName);
  if (!std::strchr(path.c_str(), '.'))
  {
    // A name that could not be expanded (the expansion said why) is reported as it was given.
    Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file name %s.", path.empty() ? fileName : path.c_str());
    return false;
  }
  const bool editor = isEditorScript(path.c_str());
  ResManager* res = ResManager::get();
  if (!res)
    return false;

  // A script of that name in the player's folder (exported preferences, an earlier run's file) goes before the one
  // shipped with the game; it always runs from source.
  StringTableEntry scriptName = nullptr;
  ResourceObject* source = nullptr;
  if (const char* saved = playerFolderName(path.c_str()))
    if ((source = res->find(saved)) != nullptr)
      scriptName = saved;

  // The compiled file lies beside the script, named after the script as the disk spells it.
  if (!source)
    source = res->find(path.c_str());
  std::string onDisk = source ? res->buildPath(source->path, source->name) : path;
  std::string dsoPath = onDisk + (editor ? ".edso" : ".dso");
  ResourceObject* compiledObject = res->findExact(dsoPath.c_str());

  if (!scriptName && (source || compiledObject))
    scriptName = StringTable::insert(path.c_str(), true);
  else if (!scriptName)
  {
    const char* prefs = getPrefsPath(Platform::stripBasePath(path.c_str()));
    if (!prefs || !*prefs)
      return false;
    scriptName = StringTable::insert(prefs, true);
    source = res->find(scriptName);
    if (source)
    {
      onDisk = res->buildPath(source->path, source->name);
      dsoPath = onDisk + (editor ? ".edso" : ".dso");
    }
    compiledObject = res->findExact(dsoPath.c_str());
  }

  const bool compiled = !endsWithNoCase(path.c_str(), ".mis") && !journal &&
                        !Con::getBoolVariable("$Scripts::ignoreDSOs", false) &&
                        !Platform::isFullPath(Platform::stripBasePath(path.c_str())) &&
                        strncasecmp(scriptName, getPrefsPath(nullptr) ? getPrefsPath(nullptr) : "\x01",
                                    std::strlen(getPrefsPath(nullptr) ? getPrefsPath(nullptr) : "\x01")) != 0;

  GameInterface* game = gGame;
  if (journal && game && game->isJournalReading())
  {
    Stream& stream = game->getJournalStream();
    char recorded[256];
    stream.readString(recorded);
    bool present = false;
    stream.read(present);
    if (!present)
    {
      Con::errorf(ConsoleLogEntry::Script, "Journal script read (failed) for %s", recorded);
      return false;
    }
    U32 size = 0;
    std::string text;
    if (!stream.read(size) || size > stream.getStreamSize() || !readText(&stream, size, text))
      return false;
    Con::printf("Executing (journal-read) %s.", scriptName);
    (new CodeBlock)->compileExec(scriptName, text.c_str(), noCalls, 0);
    return true;
  }

  // A current compiled file is used when it is not older than its source.
  Stream* compiledStream = nullptr;
  if (compiled && compiledObject)
  {
    bool current = !source;
    if (source)
    {
      Platform::FileTime sourceCreate = 0, sourceModify = 0, dsoCreate = 0, dsoModify = 0;
      source->getFileTimes(&sourceCreate, &sourceModify);
      compiledObject->getFileTimes(&dsoCreate, &dsoModify);
      current = Platform::compareFileTimes(dsoModify, sourceModify) >= 0;
    }
    if (current && (compiledStream = res->openStream(compiledObject)) != nullptr)
    {
      U32 version = 0;
      if (!compiledStream->read(version) || version != CodeBlock::kVersion)
      {
        Con::warnf("exec: Found an old DSO (%s, ver %d < %d), ignoring.", dsoPath.c_str(), S32(version),
                   S32(CodeBlock::kVersion));
        res->closeStream(compiledStream);
        compiledStream = nullptr;
      }
    }
  }

  const bool recording = journal && game && game->isJournalWriting();
  if (recording)
    game->getJournalStream().writeString(scriptName, 255);

  std::string text;
  bool haveText = false;
  if (source && !compiledStream)
  {
    Stream* stream = res->openStream(source);
    if (recording)
      game->getJournalStream().write(stream != nullptr);
    if (stream)
    {
      haveText = readText(stream, stream->getStreamSize(), text);
      if (recording)
      {
        game->getJournalStream().write(U32(text.size()));
        game->getJournalStream().write(U32(text.size()), text.data());
      }
      res->closeStream(stream);
    }
    if (!haveText || text.empty())
    {
      Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file %s.", scriptName);
      return false;
    }
    if (compiled)
    {
      Con::printf("Compiling %s...", scriptName);
      U8* data = nullptr;
      U32 size = 0;
      if (!CodeBlock::compileToBuffer(scriptName, text.c_str(), data, size))
      {
        // A syntax error: the previous compiled file is stale and must not run later in its place.
        if (compiledObject)
        {
          char full[1024];
          Platform::makeFullPathName(dsoPath.c_str(), full, sizeof(full));
          if (res->isValidWriteFileName(full))
            Platform::fileDelete(full);
          res->removePath(full);
        }
        return false;
      }
      // Keep the compiled file for next time when the install may be written; run the fresh code either way.
      // It is made again from the source whenever it is lost, so the disk is not waited for. When it cannot be
      // written, an older compiled file stays, older than its source, which goes before it from then on.
      ReplacingFileStream out;
      char full[1024];
      if (ResManager::mayWriteFile(dsoPath.c_str(), full, sizeof(full)) &&
          out.open(full, ReplacingFileStream::Replace, ReplacingFileStream::NoSync))
      {
        out.write(size, data);
        out.commit();
      }
      Con::printf("Loading compiled script %s.", scriptName);
      CodeBlock* block = new CodeBlock;
      const bool loaded = size >= 4 && block->readFromBuffer(scriptName, data + 4, size - 4);
      delete[] data;
      if (!loaded)
      {
        delete block;
        return false;
      }
      block->exec(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr);
      return true;
    }
  }
  else if (recording)
    game->getJournalStream().write(false);

  if (compiledStream)
  {
    Con::printf("Loading compiled script %s.", scriptName);
    CodeBlock* block = new CodeBlock;
    const bool loaded = block->read(scriptName, *compiledStream);
    res->closeStream(compiledStream);
    if (!loaded)
    {
      delete block;
      return false;
    }
    block->exec(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr);
    return true;
  }

  if (haveText)
  {
    Con::printf("Executing %s.", scriptName);
    (new CodeBlock)->compileExec(scriptName, text.c_str(), noCalls, 0);
    return true;
  }
  Con::warnf(ConsoleLogEntry::Script, "Missing file: %s!", path.c_str());
  return false;
}

ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0, "( funcName [ , args ... ] )")
{
  return Con::execute(argc - 1, argv + 1);
}

ConsoleFunction(getDSOPath, const char*, 2, 2, "(scriptFileName)")
{
  const std::string path = fullScriptPath(argv[1]);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return "";
  return StringTable::insertN(path.c_str(), U32(slash), true);
}

ConsoleFunction(compile, bool, 2, 2, "( fileName )")
{
  const std::string path = fullScriptPath(argv[1]);
  ResManager* res = ResManager::get();
  ResourceObject* source = res && !path.empty() ? res->find(path.c_str()) : nullptr;
  std::string text;
  if (source)
  {
    if (Stream* stream = res->openStream(source))
    {
      readText(stream, stream->getStreamSize(), text);
      res->closeStream(stream);
    }
  }
  if (text.empty())
  {
    Con::errorf(ConsoleLogEntry::Script, "compile: invalid script file %s.", path.empty() ? argv[1] : path.c_str());
    return false;
  }
  // The file named is the one read: the player's copy of the script when there is one.
  const std::string onDisk = res->buildPath(source->path, source->name);
  const std::string dsoPath = onDisk + (isEditorScript(path.c_str()) ? ".edso" : ".dso");
  Con::printf("Compiling %s...", onDisk.c_str());
  U8* data = nullptr;
  U32 size = 0;
  if (!CodeBlock::compileToBuffer(StringTable::insert(path.c_str(), true), text.c_str(), data, size))
    return false;
  // A script in the player's folder always runs from its text (exec uses no compiled file there): it is checked
  // and gets no compiled file.
  const char* playerFolder = getPrefsPath(nullptr);
  const size_t folderLength = playerFolder ? std::strlen(playerFolder) : 0;
  if (folderLength && strncasecmp(onDisk.c_str(), playerFolder, folderLength) == 0 && onDisk[folderLength] == '/')
  {
    delete[] data;
    return true;
  }
  ReplacingFileStream out;
  bool ok = out.open(dsoPath.c_str(), ReplacingFileStream::Replace, ReplacingFileStream::NoSync);
  if (ok) {
    out.write(size, data);
    ok = out.commit();
  }
  delete[] data;
  return ok;
}

ConsoleFunction(exec, bool, 2, 4, "( fileName [ , nocalls [ , journalScript ] ] )")
{
  const bool noCalls = argc > 2 && std::atoi(argv[2]) != 0;
  const bool journalScript = argc > 3 && std::atoi(argv[3]) != 0;
  return execScript(argv[1], noCalls, journalScript);
}

ConsoleFunction(eval, const char*, 2, 2, "( script )")
{
  return Con::evaluate(argv[1], false, nullptr);
}

ConsoleFunction(getVariable, const char*, 2, 2, "(string varName)")
{
  return Con::getVariable(argv[1]);
}

ConsoleFunction(isFunction, S32, 2, 2, "(string funcName)")
{
  return Con::isFunction(argv[1]);
}

ConsoleFunction(isMethod, bool, 3, 3, "(string namespace, string method)")
{
  Namespace* ns = Namespace::find(StringTable::insert(argv[1]));
  return ns && ns->lookup(StringTable::insert(argv[2])) != nullptr;
}

ConsoleFunction(isToolBuild, bool, 1, 1, "()")
{
  return false;
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1, "()")
{
  return false;
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2, "(string path)")
{
  StringTableEntry mod = Con::getModNameFromPath(argv[1]);
  return mod ? mod : "";
}

ConsoleFunction(export, void, 2, 4, "( wildCard [ , fileName [ , append ] ] )")
{
  if (argc < 3) {
    gEvalState.globalVars.exportVariables(argv[1], nullptr, false);
    return;
  }
  // A file always lands in the user's preferences folder; with nothing to write no file (nor folder) is made,
  // and nothing the resource manager would later find and open.
  const bool append = argc > 3 && Con::parseBool(argv[3]);
  char buffer[1024];
  const char* path = FileObjectPaths::writePath(argv[2], buffer, sizeof(buffer));
  char full[1024];
  if (*path && gEvalState.globalVars.hasMatch(argv[1])) {
    // no folder is made until the rules allow the file: a link inside the player's folder may lead out
    if (!ResManager::mayWriteFile(path, full, sizeof(full))) {
      ResManager::refuseWrite(argv[2]);
      return;
    }
    Platform::createPath(path);
    // (the written file is made known to the resource manager, so that exec can run it)
    gEvalState.globalVars.exportVariables(argv[1], path, append);
  }
}

ConsoleFunction(deleteVariables, void, 2, 2, "( wildCard )")
{
  gEvalState.globalVars.deleteVariables(argv[1]);
}

ConsoleFunction(trace, void, 2, 2, "( enable )")
{
  gEvalState.traceOn = Con::parseBool(argv[1]);
  Con::printf("Console trace is %s", gEvalState.traceOn ? "on." : "off.");
}

ConsoleFunctionGroupEnd(MetaScripting);

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0, "( text [ , ... ] )")
{
  Con::printf("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(warn, void, 2, 0, "( text [ , ... ] )")
{
  Con::warnf(ConsoleLogEntry::General, "%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(error, void, 2, 0, "( text [ , ... ] )")
{
  Con::errorf(ConsoleLogEntry::General, "%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(setLogMode, void, 2, 2, "( mode )")
{
  Con::setLogMode(std::atoi(argv[1]));
}

ConsoleFunction(setEchoFileLoads, void, 2, 2, "( enable )")
{
  if (ResManager::get())
    ResManager::get()->setFileLoadEcho(Con::parseBool(argv[1]));
}

ConsoleFunctionGroupEnd(Output);

ConsoleFunction(quit, void, 1, 1, "()")
{
  Platform::postQuitMessage(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2, "(msg string)")
{
  if (PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, __FILE__, __LINE__, argv[1]))
    Platform::debugBreak();
}

ConsoleFunction(gotoWebPage, bool, 2, 2, "( address )")
{
  // An address with a scheme is opened as it is; an existing file or folder as a file address below the current
  // directory; anything else as a web address. The browser call decides which schemes it opens.
  char address[2048];
  int length;
  if (std::strstr(argv[1], "://"))
    length = std::snprintf(address, sizeof(address), "%s", argv[1]);
  else if (Platform::isFile(argv[1]) || Platform::isDirectory(argv[1]))
    length = std::snprintf(address, sizeof(address), "file://%s/%s", Platform::getCurrentDirectory(), argv[1]);
  else
    length = std::snprintf(address, sizeof(address), "http://%s", argv[1]);
  // a cut address would open some other page
  if (length < 0 || size_t(length) >= sizeof(address))
  {
    Con::errorf("gotoWebPage - the address is too long.");
    return false;
  }
  return Platform::openWebBrowser(address);
}

ConsoleFunction(backtrace, void, 1, 1, "()")
{
  std::string text;
  for (VariableDictionary* frame : gEvalState.stack)
  {
    text += "->";
    if (frame->scopeNamespace && frame->scopeNamespace->mName && *frame->scopeNamespace->mName)
    {
      text += frame->scopeNamespace->mName;
      text += "::";
    }
    if (frame->scopeName)
      text += frame->scopeName;
  }
  Con::printf("BackTrace: %s", text.c_str());
}

ConsoleFunctionGroupBegin(Packages, "Functions relating to the control of packages.");

ConsoleFunction(isPackage, bool, 2, 2, "( packageName )")
{
  return Namespace::isPackage(StringTable::insert(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2, "( packageName )")
{
  Namespace::activatePackage(StringTable::insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2, "( packageName )")
{
  Namespace::deactivatePackage(StringTable::insert(argv[1]));
}

ConsoleFunctionGroupEnd(Packages);
