// The writers of script text with the fuzzer's bytes as a name and a value: exported variables, a saved object and
// a saved key map are written, the written script runs again, and it must give back exactly that name and value
// (or leave out a name it cannot write) and run nothing else: writerFuzzMarker(), which the seeds place in their
// texts, must never be called. The input is the name, a NUL byte and the value (script text holds no NUL bytes, so
// any further ones are dropped).
#include "fuzzSupport.h"

#include "console/consoleInternal.h"
#include "console/scriptText.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "sim/actionMap.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>

namespace {

[[noreturn]] void writerFuzzFail(const char* what, const std::string& got, const std::string& want)
{
  std::fprintf(stderr, "writerRoundTrip: %s: got %zu bytes %s, want %zu bytes %s\n", what, got.size(),
               ScriptText::quoted(got.substr(0, 200).c_str()).c_str(), want.size(),
               ScriptText::quoted(want.substr(0, 200).c_str()).c_str());
  __builtin_trap();
}

void writerFuzzExpect(const char* what, const std::string& got, const std::string& want)
{
  if (got != want)
    writerFuzzFail(what, got, want);
}

std::string writerFuzzReadFile(const std::string& path)
{
  FileStream file;
  std::string text;
  if (!file.open(path.c_str(), FileStream::Read))
    return text;
  text.assign(file.getStreamSize(), '\0');
  if (!text.empty() && !file.read(U32(text.size()), text.data()))
    text.clear();
  return text;
}

/// Runs the written text as the file it was written to.
void writerFuzzRun(const std::string& path)
{
  const std::string text = writerFuzzReadFile(path);
  Con::evaluate(text.c_str(), false, path.c_str());
  Fuzz::forgetScriptErrors();
  if (Con::getVariable("$WriterFuzz::marker")[0])
    writerFuzzFail("the written script ran the marker", "", "");
}

/// Whether the name may be given to a new object here: taken by no object, and not read as an id or a path.
bool writerFuzzNameIsFree(const std::string& name)
{
  return !name.empty() && !(name[0] >= '0' && name[0] <= '9') && name.find('/') == std::string::npos &&
         !Sim::findObject(name.c_str());
}

SimObject* writerFuzzNewObject(const char* className)
{
  const std::string made = Con::evaluate((std::string("return new ") + className + "();").c_str());
  return Sim::findObject(made.c_str());
}

SimObject* writerFuzzLastMember(SimSet* set)
{
  return set ? set->last() : nullptr;
}

/// Whether the writer wrote the file (where it writes is its own rule: a file it did not write is not checked).
bool writerFuzzWritten(const std::string& path)
{
  return Platform::isFile(path.c_str());
}

void writerFuzzVariables(const std::string& name, const std::string& value, const std::string& path)
{
  const std::string variable = "$WriterFuzz::v" + name;
  Con::setVariable(variable.c_str(), value.c_str());
  Platform::fileDelete(path.c_str());
  gEvalState.globalVars.exportVariables("$WriterFuzz::v*", path.c_str(), false);
  gEvalState.globalVars.deleteVariables("$WriterFuzz::v*");
  if (!writerFuzzWritten(path))
    return;
  writerFuzzRun(path);
  writerFuzzExpect("variable", Con::getVariable(variable.c_str()), value);
  gEvalState.globalVars.deleteVariables("$WriterFuzz::v*");
}

void writerFuzzObject(const std::string& name, const std::string& value, const std::string& path)
{
  SimObject* object = writerFuzzNewObject("ScriptObject");
  if (!object)
    return;
  // Names are interned without regard to case: the name kept is the spelling the string table holds.
  if (writerFuzzNameIsFree(name))
    object->assignName(name.c_str());
  const std::string wantName = object->getName() ? object->getName() : "";
  // A dynamic field named by the input, unless the name is one of the object's own fields.
  const StringTableEntry slot = StringTable::insert(name.c_str());
  const bool slotField = !name.empty() && !object->getClassRep()->findField(slot) && strcasecmp(slot, "v") != 0;
  object->setDataField(StringTable::insert("v"), nullptr, value.c_str());
  object->setDataField(StringTable::insert("internalName"), nullptr, value.c_str());
  if (slotField)
    object->setDataField(slot, nullptr, value.c_str());
  const std::string internalName = object->getDataField(StringTable::insert("internalName"), nullptr);
  const std::string wantValue = object->getDataField(StringTable::insert("v"), nullptr);
  const std::string wantSlot = slotField ? object->getDataField(slot, nullptr) : "";
  Platform::fileDelete(path.c_str());
  const bool saved = object->save(path.c_str());
  object->deleteObject();
  if (!saved || !writerFuzzWritten(path))
    return;

  const U32 before = Sim::getRootGroup()->size();
  writerFuzzRun(path);
  SimObject* back = Sim::getRootGroup()->size() > before ? writerFuzzLastMember(Sim::getRootGroup()) : nullptr;
  if (!back)
    writerFuzzFail("the saved object did not come back", "", "");
  writerFuzzExpect("object name", back->getName() ? back->getName() : "", wantName);
  writerFuzzExpect("object field", back->getDataField(StringTable::insert("v"), nullptr), wantValue);
  writerFuzzExpect("object internal name", back->getDataField(StringTable::insert("internalName"), nullptr),
                   internalName);
  // The slot is spelt as the string table first met the name ("If" after "if" is the word "if"), and that
  // spelling is what the writer judges.
  if (slotField)
    writerFuzzExpect("object field named by the input", back->getDataField(slot, nullptr),
                     ScriptText::isPlainName(slot) ? wantSlot : std::string());
  back->deleteObject();
}

void writerFuzzKeyMap(const std::string& name, const std::string& value, const std::string& path)
{
  ActionMap* map = dynamic_cast<ActionMap*>(writerFuzzNewObject("ActionMap"));
  if (!map)
    return;
  if (writerFuzzNameIsFree(name))
    map->assignName(name.c_str());
  const std::string wantName = map->getName() ? map->getName() : "";
  const std::string function = value.empty() ? "writerFuzzJump" : value;
  const char* bindArgs[] = {"keyboard", "a", function.c_str()};
  const bool bound = map->processBind(3, bindArgs, nullptr);
  const bool boundCmd = map->processBindCmd("keyboard", "b", name.c_str(), value.c_str());
  const std::string wantA = map->getCommand("keyboard", "a"), wantB = map->getCommand("keyboard", "b");
  Platform::fileDelete(path.c_str());
  map->dumpActionMap(path.c_str(), false);
  map->deleteObject();
  if ((!bound && !boundCmd) || !writerFuzzWritten(path))
    return;

  SimGroup* group = Sim::getActionMapGroup();
  const U32 before = group->size();
  writerFuzzRun(path);
  ActionMap* back = group->size() > before ? dynamic_cast<ActionMap*>(writerFuzzLastMember(group)) : nullptr;
  if (!back)
    writerFuzzFail("the saved key map did not come back", "", "");
  writerFuzzExpect("key map name", back->getName() ? back->getName() : "", wantName);
  writerFuzzExpect("bound function", back->getCommand("keyboard", "a"), wantA);
  writerFuzzExpect("bound commands", back->getCommand("keyboard", "b"), wantB);
  back->deleteObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0x4000u)
    return 0;
  static const bool ready = [] {
    Con::evaluate("function writerFuzzMarker() { $WriterFuzz::marker = 1; } function writerFuzzJump() {}");
    return true;
  }();
  (void)ready;
  Fuzz::ScriptBudget budget;
  std::string name, value;
  size_t i = 0;
  for (; i < size && data[i]; i++)
    name += char(data[i]);
  for (i++; i < size; i++)
    if (data[i])
      value += char(data[i]);

  // Names relative to the project folder (the current directory), as a game names its files.
  writerFuzzVariables(name, value, "writerVars.cs");
  writerFuzzObject(name, value, "writerObject.cs");
  writerFuzzKeyMap(name, value, "writerKeys.cs");
  Con::setVariable("$WriterFuzz::marker", "");
  return 0;
}
