// Action maps: dispatch of presses, releases and moves to bound functions and commands, the flag table, the
// refusals of bind and bindCmd, and a map saved, deleted, executed back and compared.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "sim/actionMap.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class ActionMapTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    // The table of pending presses is shared by all maps and survives a test. A press left over
    // from an earlier one could make a release here count as handled.
    ActionMap::clearBreakTable();
    // Each call appends its value in brackets, so the string shows the number of calls, their
    // order and their arguments. A press and release give "[1][0]".
    Con::evaluate("$amCalls = \"\"; function amRecord(%v) { $amCalls = $amCalls @ \"[\" @ %v @ \"]\"; }");
    Con::evaluate("new ActionMap(AmGlobal); ActiveActionMapSet.add(AmGlobal);");
  }
  void TearDown() override
  {
    ActionMap::clearBreakTable();
    SimTest::TearDown();
  }

  // The global map is asked first, and the pushed maps get the event just when it was not handled
  // there. The result tells whether either of them took it.
  static bool post(U32 device, U32 action, U32 code, F32 value, U32 modifiers = 0, U32 objType = SI_KEY)
  {
    InputEvent e;
    e.deviceType = U16(device);
    e.action = U8(action);
    e.objInst = U16(code);
    e.objType = U16(objType);
    e.fValue = value;
    e.modifier = U8(modifiers);
    return ActionMap::handleEventGlobal(&e) || ActionMap::handleEvent(&e);
  }
  static bool key(U32 action, U32 code, U32 modifiers = 0)
  {
    // Only a release carries the value 0; presses and repeats carry 1. The flag cases start from
    // these raw values.
    return post(KeyboardDeviceType, action, code, action == SI_BREAK ? 0.0f : 1.0f, modifiers);
  }
  static std::string calls() { return Con::getVariable("$amCalls"); }
};

TEST_F(ActionMapTest, ReleaseFollowsThePressThroughModifierChanges)
{
  Con::evaluate("AmGlobal.bind(keyboard, \"shift a\", amRecord);");
  EXPECT_TRUE(key(SI_MAKE, KEY_A, SI_RSHIFT));
  // The release is matched to the remembered press, not looked up again by its modifiers, so a key
  // cannot stay stuck when shift is let go first.
  EXPECT_TRUE(key(SI_BREAK, KEY_A, 0));  // shift already released
  EXPECT_EQ(calls(), "[1][0]");
  EXPECT_FALSE(key(SI_MAKE, KEY_A, 0));  // no unmodified binding
}

TEST_F(ActionMapTest, ModifiedPressFallsBackToThePlainBinding)
{
  Con::evaluate("AmGlobal.bind(keyboard, a, amRecord);");
  EXPECT_TRUE(key(SI_MAKE, KEY_A, SI_LCTRL));
  // The repeat is neither handled nor passed to the function, and it leaves the pending press in
  // place, so the release that follows still arrives.
  EXPECT_FALSE(key(SI_REPEAT, KEY_A, SI_LCTRL));
  EXPECT_TRUE(key(SI_BREAK, KEY_A, SI_LCTRL));
  EXPECT_EQ(calls(), "[1][0]");
  EXPECT_FALSE(key(SI_BREAK, KEY_A));  // nothing pending any more
}

TEST_F(ActionMapTest, FlagTable)
{
  struct Case
  {
    const char* bind;
    U32 device;
    U32 action;
    U32 code;
    F32 value;
    const char* want;
  } cases[] = {
    {"AmGlobal.bind(keyboard, b, I, amRecord);", KeyboardDeviceType, SI_MAKE, KEY_A + 1, 1.0f, "[0]"},
    {"AmGlobal.bind(keyboard, b, I, amRecord);", KeyboardDeviceType, SI_BREAK, KEY_A + 1, 0.0f, "[1]"},
    {"AmGlobal.bind(keyboard, b, R, amRecord);", KeyboardDeviceType, SI_MAKE, KEY_A + 1, 1.0f, "[1]"},
    {"AmGlobal.bind(keyboard, b, R, amRecord);", KeyboardDeviceType, SI_BREAK, KEY_A + 1, 0.0f, "[-1]"},
    {"AmGlobal.bind(keyboard, b, RI, amRecord);", KeyboardDeviceType, SI_MAKE, KEY_A + 1, 1.0f, "[-1]"},
    {"AmGlobal.bind(keyboard, b, S, 3, amRecord);", KeyboardDeviceType, SI_MAKE, KEY_A + 1, 1.0f, "[3]"},
    {"AmGlobal.bind(mouse, xaxis, S, 0.5, amRecord);", MouseDeviceType, SI_MOVE, SI_XAXIS, 10.0f, "[5]"},
    {"AmGlobal.bind(mouse, xaxis, I, amRecord);", MouseDeviceType, SI_MOVE, SI_XAXIS, 10.0f, "[-10]"},
    {"AmGlobal.bind(joystick, xaxis, D, \"-0.2 0.2\", amRecord);", JoystickDeviceType, SI_MOVE, SI_XAXIS, 0.1f, "[0]"},
    {"AmGlobal.bind(joystick, xaxis, D, \"-0.2 0.2\", amRecord);", JoystickDeviceType, SI_MOVE, SI_XAXIS, 0.5f, "[0.5]"},
  };
  for (const Case& c : cases)
  {
    // Most rows bind the same key or axis with other flags, so each gets a new map and an empty
    // record.
    Con::evaluate("AmGlobal.delete(); new ActionMap(AmGlobal); ActiveActionMapSet.add(AmGlobal); $amCalls = \"\";");
    Con::evaluate(c.bind);
    if (c.action == SI_BREAK)  // a release is only handled after its press
    {
      post(c.device, SI_MAKE, c.code, 1.0f);
      // The press has recorded its own value, which is dropped so that the comparison sees the
      // release alone.
      Con::setVariable("$amCalls", "");
    }
    bool moved = c.action == SI_MOVE;
    // A move names its axis in the object type and leaves the code at 0, while a key puts its code
    // in the instance and SI_KEY in the type.
    EXPECT_TRUE(post(c.device, c.action, moved ? 0 : c.code, c.value, 0, moved ? c.code : SI_KEY)) << c.bind;
    EXPECT_EQ(calls(), c.want) << c.bind << " action " << c.action;
    // Rows that press a key do not release it, so the pending press is removed here before the map
    // it came from is deleted.
    ActionMap::clearBreakTable();
  }
}

TEST_F(ActionMapTest, AnyKeyAnswersLettersOnly)
{
  Con::evaluate("AmGlobal.bind(keyboard, anykey, amRecord);");
  EXPECT_TRUE(key(SI_MAKE, KEY_A + 3));
  for (U32 code : {U32(KEY_0 + 1), U32(KEY_SPACE), U32(KEY_LEFT)})
    EXPECT_FALSE(key(SI_MAKE, code)) << code;
}

TEST_F(ActionMapTest, PushedMapsAnswerTopFirstAfterTheGlobalMap)
{
  Con::evaluate("new ActionMap(AmLower); AmLower.bindCmd(keyboard, c, \"$amCalls = $amCalls @ lower;\", \"\");"
                "new ActionMap(AmUpper); AmUpper.bindCmd(keyboard, c, \"$amCalls = $amCalls @ upper;\", \"\");"
                "AmLower.push(); AmUpper.push();");
  EXPECT_TRUE(key(SI_MAKE, KEY_A + 2));
  // The release command is empty, so this adds no text. It also settles the press before AmUpper
  // is popped.
  EXPECT_TRUE(key(SI_BREAK, KEY_A + 2));
  Con::evaluate("AmUpper.pop();");
  EXPECT_TRUE(key(SI_MAKE, KEY_A + 2));
  // The map pushed last answers alone while it is on top; the lower one gets the same key only
  // after the pop.
  EXPECT_EQ(calls(), "upperlower");
}

TEST_F(ActionMapTest, ObjectBindingsCallTheObjectsMethod)
{
  // The object arrives as the method's first argument and the key value as the second, hence 1 for
  // the press and 0 for the release.
  Con::evaluate("new ScriptObject(AmHero) { class = AmHeroClass; };"
                "function AmHeroClass::jump(%this, %v) { $amCalls = $amCalls @ %this.getName() @ \"(\" @ %v @ \")\"; }"
                "AmGlobal.bindObj(keyboard, j, jump, AmHero);");
  EXPECT_TRUE(key(SI_MAKE, KEY_A + 9));
  EXPECT_TRUE(key(SI_BREAK, KEY_A + 9));
  EXPECT_EQ(calls(), "AmHero(1)AmHero(0)");
}

TEST_F(ActionMapTest, ReleaseOfADeletedObjectCallsNothing)
{
  Con::evaluate("new ScriptObject(AmTarget) { class = AmTargetClass; }; function AmTargetClass::hit(%this, %v) { $amCalls = $amCalls @ \"<\" @ %v @ \">\"; }"
                "AmGlobal.bindObj(keyboard, d, hit, AmTarget);");
  EXPECT_TRUE(key(SI_MAKE, KEY_A + 3));
  // Recording the text after the press, instead of expecting a fixed string, limits the check to
  // what the release adds.
  std::string afterPress = calls();
  Con::evaluate("AmTarget.delete();");
  EXPECT_TRUE(key(SI_BREAK, KEY_A + 3));  // handled, but the object has gone: no call, no stale pointer
  EXPECT_EQ(calls(), afterPress);
}

TEST_F(ActionMapTest, Refusals)
{
  ConsoleCapture capture;
  struct Case
  {
    const char* script;
    const char* message;
  } cases[] = {
    {"$r = AmGlobal.bindCmd(mouse, xaxis, \"a();\", \"\");", "Cannot use 'bindCmd' with a move event type"},
    {"$r = AmGlobal.bind(gamepad, a, amRecord);", "processBind: unknown device: gamepad"},
    {"$r = AmGlobal.bind(keyboard, nosuchkey, amRecord);", "Could not create a description for binding: nosuchkey"},
    {"$r = AmGlobal.bind(keyboard, a, S, amRecord);", "Improperly specified bind for key: S"},
    {"$r = AmGlobal.bindCmd(tablet, a, \"\", \"\");", "processBindCmd: unknown device: tablet"},
  };
  for (const Case& c : cases)
  {
    // Cleared before each script so that a "0" must come from this row's call and not from the one
    // before.
    Con::setVariable("$r", "");
    Con::evaluate(c.script);
    EXPECT_TRUE(capture.contains(c.message)) << c.script;
    EXPECT_EQ(std::string(Con::getVariable("$r")), "0") << c.script;
  }
  // A refused bind must not leave a partial binding behind, so looking up the function finds
  // nothing.
  EXPECT_EQ(std::string(Con::evaluate("return AmGlobal.getBinding(amRecord);")), "");
}

TEST_F(ActionMapTest, SavedMapExecutesBackToTheSameBindings)
{
  char path[] = "/tmp/vorantActionMapXXXXXX";
  // mkstemp creates the file and writes the final name into path. The descriptor is not needed,
  // since save opens the file by name.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Two rounds of unescaping apply, C++ and then script. The command for space ends up stored as
  // echo("say \"hi\""); and its release as $x = "a\\b"; so saving has to escape quotes and
  // backslashes again.
  const char* bindings =
    "new ActionMap(moveMap);"
    "moveMap.bind(keyboard, \"ctrl w\", fwd);"
    "moveMap.bind(mouse0, xaxis, SD, \"-0.5 0.25\", 2, yaw);"
    "moveMap.bind(joystick1, \"shift-alt button3\", RI, fire);"
    "moveMap.bindCmd(keyboard, space, \"echo(\\\"say \\\\\\\"hi\\\\\\\"\\\");\", \"$x = \\\"a\\\\\\\\b\\\";\");"
    "moveMap.bind(keyboard, \"apostrophe\", quote);";
  Con::evaluate(bindings);
  const char* queries[][2] = {
    {"keyboard", "ctrl w"}, {"mouse0", "xaxis"}, {"joystick1", "shift-alt button3"}, {"keyboard", "space"},
    {"keyboard", "apostrophe"},
  };
  // Each binding gives one line of command, dead zone, scale and inversion. A missing map gives a
  // fixed text instead of running queries on an object that is not there.
  auto snapshot = [&] {
    std::string s;
    for (auto& q : queries)
    {
      if (!Sim::findObject("moveMap"))
        return std::string("no map");
      s += Con::evaluatef("return moveMap.getCommand(%s, \"%s\") @ \"|\" @ moveMap.getDeadZone(%s, \"%s\") @ \"|\" @ "
                          "moveMap.getScale(%s, \"%s\") @ \"|\" @ moveMap.isInverted(%s, \"%s\");",
                          q[0], q[1], q[0], q[1], q[0], q[1], q[0], q[1]);
      s += '\n';
    }
    return s;
  };
  std::string before = snapshot();
  // This proves that the first snapshot holds real bindings. Otherwise two "no map" results would
  // compare equal at the end.
  EXPECT_NE(before.find("say \\\"hi"), std::string::npos) << before;

  Con::evaluatef("moveMap.save(\"%s\");", path);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string saved = text.str();
  // Searching backwards from position 0 can only match at the very start. The expected header
  // deletes an existing moveMap first, so running the file replaces the map instead of adding a
  // second one.
  EXPECT_EQ(saved.rfind("// Vorant Input Map File\nif (isObject(moveMap)) moveMap.delete();\nnew ActionMap(moveMap);\n", 0), 0u)
    << saved;
  EXPECT_NE(saved.find("moveMap.bind(keyboard, \"ctrl w\", fwd);\n"), std::string::npos) << saved;

  // With the original gone, the second snapshot can only come from the saved text.
  Con::evaluate("moveMap.delete();");
  EXPECT_EQ(Sim::findObject("moveMap"), nullptr);
  Con::evaluate(saved.c_str());
  EXPECT_EQ(snapshot(), before) << saved;
  std::remove(path);
}

} // namespace
