// Calls of console methods on objects, dotted variable names, object reference types and calls from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/simTestSupport.h"

namespace {
// Registers small console methods and a function that record or echo their arguments, then calls
// them through Con::execute and Con::executef to check how a call reaches its target. conTestArgs
// leaves its arguments and object in these globals, so a test has to read them before the next
// conTestArgs call overwrites them. Other tests read object fields through dotted names, convert
// object references to and from text, and run a call started on a worker thread.
std::string gMethodArgs;
S32 gMethodArgc = 0;
SimObject* gMethodThis = nullptr;
} // namespace

ConsoleMethod(SimObject, conTestArgs, const char*, 2, 0, "(...)")
{
  gMethodArgc = argc;
  gMethodThis = object;
  gMethodArgs.clear();
  // Joins the arguments with commas and puts none before the first, for example
  // "conTestArgs,<id>,x".
  for (S32 i = 0; i < argc; i++) gMethodArgs += std::string(i ? "," : "") + argv[i];
  return "done";
}

// Calls conTestArgs on the object named by argv[2] and reports its own argv[1] afterwards.
ConsoleMethod(SimObject, conTestNested, const char*, 3, 3, "(otherObject)")
{
  SimObject* other = Sim::findObject(argv[2]);
  if (other) Con::executef(other, 1, "conTestArgs");
  char* ret = Con::getReturnBuffer(64);
  // argv[1] is read only after the inner call. If that call had overwritten the outer id text, the
  // inner object's id would be returned here.
  snprintf(ret, 64, "%s", argv[1]);
  return ret;
}

ConsoleFunction(conTestThreadEcho, const char*, 2, 2, "(text)")
{
  // The text must outlive this function, so it goes into the console's return buffer and not into
  // a local array.
  char* ret = Con::getReturnBuffer(256);
  snprintf(ret, 256, "main:%s", argv[1]);
  return ret;
}

class ConsoleObjectCalls : public SimTest
{
};

TEST_F(ConsoleObjectCalls, MethodsReceiveNameAndId)
{
  SimObject* obj = make<SimObject>("ConCallObj");
  EXPECT_STREQ(Con::executef(obj, 2, "conTestArgs", "x"), "done");
  // executef was given two arguments, but the method sees three because the object's id is
  // inserted at argv[1].
  EXPECT_EQ(gMethodArgc, 3);
  EXPECT_EQ(gMethodArgs, "conTestArgs," + idText(obj) + ",x");
  EXPECT_EQ(gMethodThis, obj);
  EXPECT_EQ(gEvalState.thisObject, nullptr);

  // A method the namespace lacks: empty and silent.
  ConsoleCapture cap;
  EXPECT_STREQ(Con::executef(obj, 1, "conTestNoSuchMethod"), "");
  EXPECT_TRUE(cap.lines().empty());

  // Too few arguments for a method.
  const char* one[] = {"conTestArgs"};
  // execute with an object expects the caller's array to hold a place for the id already. With one
  // element there is none, and the call returns an empty string.
  EXPECT_STREQ(Con::execute(obj, 1, one), "");
}

// The engine calls most callbacks by the same text again and again; a caller's buffer that names another
// function or method at the same address (or one spelled in another case) reaches that one.
TEST_F(ConsoleObjectCalls, ANameBufferReusedForAnotherNameCallsThatOne)
{
  SimObject* obj = make<SimObject>("ConRenameObj");
  char name[32];
  // The second element is the place for the object's id.
  const char* method[] = {name, ""};
  struct Case
  {
    const char* name;
    const char* want;
  };
  // The order matters. After conTestArgs has answered twice, the same address holds a name that
  // does not exist, so a lookup remembered by address alone would wrongly give "done" again.
  const Case methods[] = {
      {"conTestArgs", "done"}, {"conTestArgs", "done"},       {"conTestNoSuchMethod", ""},
      {"conTestArgs", "done"}, {"CONTESTARGS", "done"},       {"getName", "ConRenameObj"},
      {"getName", "ConRenameObj"}, {"getClassName", "SimObject"}, {"", ""},
  };
  for (const Case& c : methods) {
    std::snprintf(name, sizeof(name), "%s", c.name);
    EXPECT_STREQ(Con::execute(obj, 2, method), c.want) << c.name;
  }

  const char* function[] = {name, "text"};
  const Case functions[] = {
      {"conTestThreadEcho", "main:text"}, {"conTestThreadEcho", "main:text"}, {"strlen", "4"},
      {"strupr", "TEXT"},                 {"STRLEN", "4"},                    {"conTestThreadEcho", "main:text"},
  };
  for (const Case& c : functions) {
    std::snprintf(name, sizeof(name), "%s", c.name);
    EXPECT_STREQ(Con::execute(2, function), c.want) << c.name;
  }
}

TEST_F(ConsoleObjectCalls, NestedCallKeepsTheOuterId)
{
  SimObject* outer = make<SimObject>("ConOuterObj");
  SimObject* inner = make<SimObject>("ConInnerObj");
  EXPECT_EQ(std::string(Con::executef(outer, 2, "conTestNested", "ConInnerObj")), idText(outer));
  // Shows that the inner call really took place, since the returned id alone would also be right
  // if it had been skipped.
  EXPECT_EQ(gMethodThis, inner);
}

TEST_F(ConsoleObjectCalls, ObjectWithoutNamespaceWarns)
{
  SimObject loose; // never registered: no namespace
  ConsoleCapture cap;
  EXPECT_STREQ(Con::executef(&loose, 1, "conTestArgs"), "");
  EXPECT_TRUE(cap.contains("Con::execute - 0 has no namespace: conTestArgs"));
}

TEST_F(ConsoleObjectCalls, DottedVariableReadsAField)
{
  ScriptObject* obj = make<ScriptObject>("ConFieldObj");
  obj->setDataField(StringTable::insert("color"), nullptr, "red");
  EXPECT_STREQ(Con::getVariable("ConFieldObj.color"), "red");
  EXPECT_STREQ(Con::getVariable((idText(obj) + ".color").c_str()), "red");
  EXPECT_STREQ(Con::getVariable("ConFieldObj.missing"), "");
  // A missing object and a missing field both read as an empty string.
  EXPECT_STREQ(Con::getVariable("ConNoSuchObj.color"), "");
}

TEST_F(ConsoleObjectCalls, ObjectReferenceTypes)
{
  SimObject* named = make<SimObject>("ConRefObj");
  SimObject* unnamed = make<SimObject>();
  SimObject* ptr = nullptr;
  const char* byName[] = {"ConRefObj"};
  Con::setData(TypeSimObjectPtr, &ptr, 0, 1, byName);
  EXPECT_EQ(ptr, named);
  EXPECT_STREQ(Con::getData(TypeSimObjectPtr, &ptr, 0), "ConRefObj");
  std::string id = idText(unnamed);
  const char* byId[] = {id.c_str()};
  Con::setData(TypeSimObjectPtr, &ptr, 0, 1, byId);
  EXPECT_EQ(ptr, unnamed);
  EXPECT_EQ(std::string(Con::getData(TypeSimObjectPtr, &ptr, 0)), id);
  // The pointer still refers to the unnamed object. This type gives only a name, where
  // TypeSimObjectPtr falls back to the id.
  EXPECT_STREQ(Con::getData(TypeSimObjectName, &ptr, 0), "");
}

TEST_F(ConsoleObjectCalls, CallFromAnotherThreadRunsOnTheMainThread)
{
  std::atomic<bool> done{false};
  std::string result;
  std::thread worker([&] {
    const char* argv[] = {"conTestThreadEcho", "hi"};
    result = Con::execute(2, argv);
    done = true;
  });
  for (int i = 0; i < 2000 && !done; i++) {
    // The worker waits inside Con::execute, so the main thread has to keep advancing the
    // simulation for the call to be run.
    Sim::advanceToTime(Sim::getCurrentTime() + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  // The worker writes result, and reading it after join() keeps the two threads from touching the
  // string at once.
  EXPECT_EQ(result, "main:hi");
}
