// Joysticks and gamepads read through SDL's virtual joysticks: buttons, hats and axes become input events and
// reach bound actions, a second joystick gets its own instance, unplugging releases what was held, and the
// script functions that turn joystick input on and off report as they should.
#include "console/simTestSupport.h"
#include "game/demoGame.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platformSDL/sdlInputManager.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <climits>
#include <vector>

namespace {

// Shares its name with the recorder in inputTest.cpp. The unnamed namespace keeps the two classes
// apart when both are linked into one test program.
class RecordingGame : public GameInterface
{
public:
  // The former game is read before the body replaces it. From here until the destructor runs, this
  // object is the current game, so recorders have to be destroyed in the reverse order of their
  // creation.
  RecordingGame() : mPrevious(gGame) { gGame = this; }
  ~RecordingGame() override { gGame = mPrevious; }
  void processInputEvent(const InputEvent* e) override { inputs.push_back(*e); }

  std::vector<InputEvent> inputs;

private:
  GameInterface* mPrevious;
};

/// Events other than axis moves, as (action, object type, object instance, value).
struct Press
{
  U32 action;
  U32 type;
  U32 inst;
  F32 value;
};

// Each test plugs in virtual joysticks, starts input and then alternates between moving controls
// and running a pass. The engine opens the devices itself; the handles kept here serve the test's
// side.
class JoystickTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Counts the joysticks that were there before the test. Virtual ones are added behind them, so
    // mBase is also the device index of the first one plugged in.
    mBase = SDL_NumJoysticks();
    Con::setBoolVariable("$enableDirectInput", true);
  }
  void TearDown() override
  {
    // The engine lets go of its devices first, then the test's handles are closed, and then the
    // virtual devices are detached. SDL itself goes last, as all of these need it.
    Input::destroy();
    for (SDL_Joystick* j : mHandles)
      SDL_JoystickClose(j);
    // Detaches from the end, so the indices of the remaining devices do not shift, and stops at
    // the joysticks that the test did not add.
    while (SDL_NumJoysticks() > mBase)
      SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    // Pairs with the call in SetUp: SDL counts the starts of a subsystem and ends it when the last
    // user has quit it.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    Con::setBoolVariable("$enableDirectInput", false);
    Con::setBoolVariable("$pref::Input::JoystickEnabled", false);
    SimTest::TearDown();
  }

  /// Plugs in a virtual joystick and keeps a handle of the test's own to move its controls.
  SDL_Joystick* plug(SDL_JoystickType type, int axes, int buttons, int hats)
  {
    const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    // TearDown closes whatever is in this list, so a test that closes a handle itself must also
    // take it out.
    mHandles.push_back(j);
    return j;
  }

  /// Starts input with joysticks on, as a game does at start-up and window activation.
  void start()
  {
    // Set before input starts: with the preference off, as in
    // ScriptFunctionsTurnJoystickInputOnAndOff, activation leaves the joystick inactive.
    Con::setBoolVariable("$pref::Input::JoystickEnabled", true);
    Input::init();
    Input::activate();
  }

  /// One main-loop pass: the devices are polled and the posted events dispatched.
  void pass(RecordingGame& game)
  {
    // Keeps the record to this one pass, so the tests can check exact counts.
    game.inputs.clear();
    Input::process();
    game.processEvents();
  }

  // Axis moves are posted on every pass whether or not anything changed, so they are filtered out
  // to leave the presses and releases.
  static std::vector<Press> presses(const RecordingGame& game)
  {
    std::vector<Press> out;
    for (const InputEvent& e : game.inputs)
      if (e.action != SI_MOVE)
        out.push_back({e.action, e.objType, e.objInst, e.fValue});
    return out;
  }
  static void expectPresses(const RecordingGame& game, const std::vector<Press>& want)
  {
    const std::vector<Press> got = presses(game);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].action, want[i].action);
      EXPECT_EQ(got[i].type, want[i].type);
      EXPECT_EQ(got[i].inst, want[i].inst);
      EXPECT_FLOAT_EQ(got[i].value, want[i].value);
    }
  }

  int mBase = 0;
  std::vector<SDL_Joystick*> mHandles;
};

} // namespace

// Walks one gamepad with two axes, three buttons and two hats through its controls, and checks
// after each pass which changes were posted.
TEST_F(JoystickTest, ButtonsHatsAndAxesBecomeEvents)
{
  SDL_Joystick* j = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 3, 2);
  RecordingGame game;
  start();
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_IGNORE) << "the pump must not consume joystick state";
  ASSERT_TRUE(Input::isJoystickDetected());
  // The answer is the number of axes followed by their names, separated by tabs. Instance 1 does
  // not exist here and gives an empty string.
  EXPECT_STREQ(call("getJoystickAxes", "0").c_str(), "2\tX\tY");
  EXPECT_STREQ(call("getJoystickAxes", "1").c_str(), "");

  // Every pass posts every axis, moved or not; the first pass has nothing to compare buttons with.
  pass(game);
  ASSERT_EQ(game.inputs.size(), 2u);
  for (const InputEvent& e : game.inputs)
  {
    EXPECT_EQ(e.deviceType, JoystickDeviceType) << "a gamepad is a joystick";
    EXPECT_EQ(e.deviceInst, 0u);
    EXPECT_EQ(e.action, SI_MOVE);
  }
  EXPECT_EQ(game.inputs[0].objType, SI_XAXIS);
  EXPECT_EQ(game.inputs[1].objType, SI_YAXIS);
  // (0 + 32768) * 2 / 65535 - 1 = 1/65535, about 1.5e-5. The range has no whole number in its
  // middle, so a centred stick is not exactly 0.
  EXPECT_NEAR(game.inputs[0].fValue, 1.5e-5f, 1e-6f); // SDL's centre is 0 of -32768..32767

  // A button or hat of -1 leaves that control alone for the step. An empty want list means that
  // nothing but the axis moves may be posted.
  struct Step
  {
    const char* what;
    int button, buttonValue, hat, hatValue;
    std::vector<Press> want;
  };
  // The rows build on each other, as controls keep their position. Going from up to up and right
  // posts the right press alone, because up is still held, and going from left to down posts the
  // release before the press. The second hat has codes of its own, and the first one, still down
  // by then, adds nothing.
  const std::vector<Step> steps = {
    {"button 1 down", 1, 1, -1, 0, {{SI_MAKE, SI_BUTTON, KEY_BUTTON0 + 1, 1.0f}}},
    {"button 1 held", -1, 0, -1, 0, {}},
    {"button 1 up", 1, 0, -1, 0, {{SI_BREAK, SI_BUTTON, KEY_BUTTON0 + 1, 0.0f}}},
    {"hat up", -1, 0, 0, SDL_HAT_UP, {{SI_MAKE, SI_POV, SI_UPOV, 1.0f}}},
    {"hat up and right", -1, 0, 0, SDL_HAT_RIGHTUP, {{SI_MAKE, SI_POV, SI_RPOV, 1.0f}}},
    {"hat centred", -1, 0, 0, SDL_HAT_CENTERED,
     {{SI_BREAK, SI_POV, SI_UPOV, 0.0f}, {SI_BREAK, SI_POV, SI_RPOV, 0.0f}}},
    {"hat left to down", -1, 0, 0, SDL_HAT_LEFT, {{SI_MAKE, SI_POV, SI_LPOV, 1.0f}}},
    {"", -1, 0, 0, SDL_HAT_DOWN, {{SI_BREAK, SI_POV, SI_LPOV, 0.0f}, {SI_MAKE, SI_POV, SI_DPOV, 1.0f}}},
    {"second hat down", -1, 0, 1, SDL_HAT_DOWN, {{SI_MAKE, SI_POV, SI_DPOV2, 1.0f}}},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.what);
    if (s.button >= 0)
      SDL_JoystickSetVirtualButton(j, s.button, Uint8(s.buttonValue));
    if (s.hat >= 0)
      SDL_JoystickSetVirtualHat(j, s.hat, Uint8(s.hatValue));
    // SDL takes over values set on a virtual joystick at its next update, so a change becomes
    // visible through the pass and not before it.
    pass(game);
    expectPresses(game, s.want);
    EXPECT_EQ(game.inputs.size() - presses(game).size(), 2u) << "both axes every pass";
  }

  // The two ends of the range must give exactly -1 and 1. The hats are still held down here and
  // post nothing, so the two axis moves are the whole record.
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualAxis(j, 1, 32767);
  pass(game);
  ASSERT_EQ(game.inputs.size(), 2u);
  EXPECT_FLOAT_EQ(game.inputs[0].fValue, -1.0f);
  EXPECT_FLOAT_EQ(game.inputs[1].fValue, 1.0f);
}

// A value is mapped to (value - minimum) * 2 / (maximum - minimum) - 1. For 32767 in 0..65535 that
// is 65534/65535 - 1, about -1.5e-5, and the tolerance of 1e-6 is small enough to tell it from 0.
TEST_F(JoystickTest, AxisValuesScaleFromTheirRange)
{
  struct Case
  {
    S32 value, minimum, maximum;
    F32 want;
  } cases[] = {
    {0, 0, 65535, -1.0f},
    {65535, 0, 65535, 1.0f},
    {32767, 0, 65535, -1.5259e-5f},
    {INT32_MAX, INT32_MIN + 1, INT32_MAX, 1.0f}, // a range as wide as 32 bits does not overflow
    {INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, -1.0f},
    {7, 5, 5, 0.0f},                             // an empty range divides by nothing
    {7, 9, 5, 0.0f},
    {-12, INT32_MIN, INT32_MAX, -12.0f},         // no range: the raw value
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DInputDevice::normaliseAxis(c.value, c.minimum, c.maximum), c.want, 1e-6f)
      << c.value << " in " << c.minimum << ".." << c.maximum;
}

// Runs the whole way from the device to script functions bound in an action map, with gDemoGame in
// place of a recorder.
TEST_F(JoystickTest, ButtonAndAxisReachBoundActions)
{
  SDL_Joystick* j = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 2, 1);
  GameInterface* previous = gGame;
  gGame = &gDemoGame;
  Con::evaluate("$jsCalls = \"\"; function jsFire(%v) { $jsCalls = $jsCalls @ \"[fire \" @ %v @ \"]\"; }"
                "function jsSteer(%v) { $jsSteer = %v; }"
                "function jsUp(%v) { $jsCalls = $jsCalls @ \"[up \" @ %v @ \"]\"; }"
                "new ActionMap(JoyMap); ActiveActionMapSet.add(JoyMap);"
                "JoyMap.bind(joystick0, button1, jsFire);"
                "JoyMap.bind(joystick0, xaxis, jsSteer);"
                "JoyMap.bind(joystick0, upov, jsUp);");
  start();
  auto step = [] {
    Input::process();
    gDemoGame.processEvents();
  };
  // The first pass gives the buttons and hats a state to compare with. Controls pressed before it
  // would not count as a change.
  step();
  SDL_JoystickSetVirtualButton(j, 1, 1);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_UP);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  step();
  SDL_JoystickSetVirtualButton(j, 1, 0);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  step();
  // Restored before the checks, so the swap is undone whatever they find.
  gGame = previous;
  // Buttons are posted before hats within a pass, which fixes the order of the calls. The axis is
  // not centred again, so the last pass still steers with -1.
  EXPECT_STREQ(Con::getVariable("$jsCalls"), "[fire 1][up 1][fire 0][up 0]");
  EXPECT_STREQ(Con::getVariable("$jsSteer"), "-1");
}

// The second joystick has no axes, so whatever it posts is a button event and it is silent while
// nothing changes.
TEST_F(JoystickTest, UnpluggingReleasesHeldControlsAndStopsTheDevice)
{
  SDL_Joystick* first = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 2, 1);
  SDL_Joystick* second = plug(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 1, 0);
  RecordingGame game;
  start();
  DInputManager* manager = Input::getManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->getDeviceCount(), 2u);
  EXPECT_STREQ(manager->getDevice(0)->getDeviceName(), "joystick0");
  EXPECT_STREQ(manager->getDevice(1)->getDeviceName(), "joystick1");

  pass(game);
  SDL_JoystickSetVirtualButton(first, 0, 1);
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_LEFT);
  SDL_JoystickSetVirtualButton(second, 0, 1);
  pass(game);
  ASSERT_EQ(presses(game).size(), 3u);
  // Devices are polled in order, so the last event of the pass belongs to the second joystick.
  EXPECT_EQ(game.inputs.back().deviceInst, 1u) << "the second joystick is instance 1";

  // The first joystick goes away while its button and hat are held.
  SDL_JoystickClose(first);
  // The handle was closed just above. Left in the list, it would be closed a second time in
  // TearDown.
  mHandles.erase(mHandles.begin());
  ConsoleCapture capture;
  // mBase is the device index of the joystick plugged in first.
  ASSERT_EQ(SDL_JoystickDetachVirtual(mBase), 0) << SDL_GetError();
  pass(game);
  std::vector<InputEvent> lost;
  for (const InputEvent& e : game.inputs)
    if (e.deviceInst == 0)
      lost.push_back(e);
  // Two events are the releases of the button and the hat. The first joystick has an axis as well,
  // so the count also shows that a lost device posts no axis move.
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(lost[0].action, SI_BREAK);
  EXPECT_EQ(lost[0].objInst, KEY_BUTTON0);
  EXPECT_EQ(lost[1].action, SI_BREAK);
  EXPECT_EQ(lost[1].objInst, SI_LPOV);
  EXPECT_TRUE(capture.contains("joystick0 input device NOT acquired: Unknown error"));
  EXPECT_FALSE(static_cast<DInputDevice*>(manager->getDevice(0))->isAcquired());

  // Nothing more comes from it; the other joystick goes on.
  SDL_JoystickSetVirtualButton(second, 0, 0);
  pass(game);
  // A single event proves both halves: the release from the second joystick arrives, and the axis
  // of the first one is no longer reported.
  ASSERT_EQ(game.inputs.size(), 1u);
  EXPECT_EQ(game.inputs[0].deviceInst, 1u);
  EXPECT_EQ(game.inputs[0].action, SI_BREAK);
}

// Runs the script functions in sequence and compares the console lines that each prints. Being
// enabled and being active are separate states, and the echoed report shows both for every device.
TEST_F(JoystickTest, ScriptFunctionsTurnJoystickInputOnAndOff)
{
  plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
  Input::init(); // joystick preference off
  ConsoleCapture capture;
  Con::evaluate("activateDirectInput();");
  EXPECT_TRUE(Input::isActive());
  EXPECT_FALSE(Input::getManager()->isJoystickActive());

  // The steps share one input state, so a row's expected lines depend on the rows before it: the
  // second report shows the joystick active because enableJoystick ran while input was active.
  struct Step
  {
    const char* script;
    std::vector<const char*> lines;
  } steps[] = {
    {"echoInputState();",
     {"DirectInput is enabled and active.", "- Keyboard is enabled and inactive.",
      "- Mouse is disabled and inactive.", "- Joystick is disabled and inactive."}},
    {"$r = enableJoystick();", {"DirectInput joystick enabled."}},
    {"echoInputState();", {"DirectInput is enabled and active.", "- Keyboard is enabled and inactive.",
                           "- Mouse is disabled and inactive.", "- Joystick is enabled and active."}},
    {"$r = enableMouse();", {"DirectInput mouse failed to enable!"}}, // the mouse stays with the window
    {"disableJoystick();", {"DirectInput joystick disabled."}},
    {"deactivateDirectInput();", {"DirectInput deactivated."}},
    {"echoInputState();", {"DirectInput is enabled but inactive.", "- Keyboard is enabled and inactive.",
                           "- Mouse is disabled and inactive.", "- Joystick is disabled and inactive."}},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.script);
    // The captured lines collect across calls, so they are emptied to leave what this one script
    // prints.
    ConsoleCapture::lines().clear();
    Con::evaluate(s.script);
    ASSERT_EQ(ConsoleCapture::lines().size(), s.lines.size());
    for (size_t i = 0; i < s.lines.size(); ++i)
      EXPECT_EQ(ConsoleCapture::lines()[i], s.lines[i]);
  }
  EXPECT_FALSE(Input::isActive());

  // With the manager gone the report shrinks to one line. TearDown calls destroy again, so a
  // repeated call has to be harmless.
  Input::destroy();
  ConsoleCapture::lines().clear();
  Con::evaluate("echoInputState();");
  ASSERT_EQ(ConsoleCapture::lines().size(), 1u);
  EXPECT_EQ(ConsoleCapture::lines()[0], "DirectInput is not enabled.");
}
