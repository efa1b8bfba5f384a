// Keyboard, text and mouse translation into input events, through the translation calls and through SDL events
// that the platform step pumps from a window under SDL's offscreen driver; the cursor stack, the mouse lock and
// the clipboard.
#include "console/simTestSupport.h"
#include "game/demoGame.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"
#include "platform/platformWindow.h"
#include "platform/video.h"
#include "platformSDL/sdlKeys.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

/// Keeps every input and mouse-move record it is given.
class RecordingGame : public GameInterface
{
public:
  RecordingGame() : mPrevious(gGame) {}
  ~RecordingGame() override { gGame = mPrevious; }
  // Copies the record, so a test can still look at it after the dispatch that passed the pointer
  // has ended.
  void processInputEvent(const InputEvent* e) override { inputs.push_back(*e); }
  void processMouseMoveEvent(const MouseMoveEvent* e) override { moves.push_back(*e); }
  void processQuitEvent() override { ++quits; }

  std::vector<InputEvent> inputs;
  std::vector<MouseMoveEvent> moves;
  int quits = 0;

private:
  GameInterface* mPrevious;
};

// One expected keyboard event. The device, object type and value are left out: expectEvents
// requires the keyboard device and SI_KEY for all rows, and a test that cares about fValue checks
// it itself.
struct Expected
{
  U32 action;
  U32 code;
  U32 modifier;
  U16 ascii;
};

// Compares the recorded events with the expected rows in order, so a missing, extra or swapped
// event fails.
void expectEvents(const std::vector<InputEvent>& got, const std::vector<Expected>& want)
{
  // Stops before got is indexed past its end. The assertion leaves this helper and not the calling
  // test, which runs on after it.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].deviceType, KeyboardDeviceType);
    EXPECT_EQ(got[i].objType, SI_KEY);
    EXPECT_EQ(got[i].action, want[i].action);
    EXPECT_EQ(got[i].objInst, want[i].code);
    EXPECT_EQ(got[i].modifier, want[i].modifier);
    EXPECT_EQ(got[i].ascii, want[i].ascii);
  }
}

} // namespace

// Drives postKeyEvent directly, without SDL. A held modifier marks the ordinary keys that come
// after it, while the press and release of a modifier key itself carry modifier 0: left alt is
// pressed with left control down and still expects 0, and the key after both gets SI_LCTRL |
// SI_LALT.
TEST(KeyTranslation, ModifiersGoToTheNextKeyAndHeldKeysRepeat)
{
  RecordingGame game;
  // Modifier and key state belong to the platform and not to the test, so both are cleared before
  // the first key; a modifier still set would show up in the expected rows.
  Platform::setModifierKeys(0);
  Platform::resetKeyboardState();
  Platform::postKeyEvent(KEY_RSHIFT, SI_MAKE, 0);
  Platform::postKeyEvent(KEY_A, SI_MAKE, 'A');
  Platform::postKeyEvent(KEY_A, SI_REPEAT, 'A');
  // Asked before processEvents has run: the key state changes when the event is posted, not when
  // the game receives it.
  EXPECT_TRUE(Platform::isKeyDown(KEY_A));
  Platform::postKeyEvent(KEY_A, SI_BREAK, 'A');
  Platform::postKeyEvent(KEY_RSHIFT, SI_BREAK, 0);
  Platform::postKeyEvent(KEY_LCONTROL, SI_MAKE, 0);
  Platform::postKeyEvent(KEY_LALT, SI_MAKE, 0);
  Platform::postKeyEvent(KEY_A + 1, SI_MAKE, 0);
  EXPECT_FALSE(Platform::isKeyDown(KEY_A));
  EXPECT_EQ(Platform::getModifierKeys(), U32(SI_LCTRL | SI_LALT));
  game.processEvents();
  expectEvents(game.inputs, {
                              {SI_MAKE, KEY_RSHIFT, 0, 0},
                              {SI_MAKE, KEY_A, SI_RSHIFT, 'A'},
                              {SI_REPEAT, KEY_A, SI_RSHIFT, 'A'},
                              {SI_BREAK, KEY_A, SI_RSHIFT, 'A'},
                              {SI_BREAK, KEY_RSHIFT, 0, 0},
                              {SI_MAKE, KEY_LCONTROL, 0, 0},
                              {SI_MAKE, KEY_LALT, 0, 0},
                              {SI_MAKE, KEY_A + 1, SI_LCTRL | SI_LALT, 0},
                            });
  // A press has the value 1 and a release 0. Index 3 is the release of A.
  EXPECT_FLOAT_EQ(game.inputs[0].fValue, 1.0f);
  EXPECT_FLOAT_EQ(game.inputs[3].fValue, 0.0f);
}

// Compares with the state found at the start, since the toggle may be on or off by then. Press
// flips it, repeat and release leave it, and the second press flips it back, so the test also
// leaves the toggle as it was.
TEST(KeyTranslation, CapsLockTogglesOnPressOnly)
{
  RecordingGame game;
  Platform::resetKeyboardState();
  const bool before = Platform::isKeyToggled(KEY_CAPSLOCK);
  Platform::postKeyEvent(KEY_CAPSLOCK, SI_MAKE, 0);
  Platform::postKeyEvent(KEY_CAPSLOCK, SI_REPEAT, 0);
  EXPECT_NE(Platform::isKeyToggled(KEY_CAPSLOCK), before);
  Platform::postKeyEvent(KEY_CAPSLOCK, SI_BREAK, 0);
  Platform::postKeyEvent(KEY_CAPSLOCK, SI_MAKE, 0);
  EXPECT_EQ(Platform::isKeyToggled(KEY_CAPSLOCK), before);
}


namespace {

/// A console and object system, the main window under the offscreen driver, the platform started, and a game
/// object that records what the pump posts.
class PumpTest : public SimTest
{
protected:
  void SetUp() override
  {
    // The console and object system come up first, then video, the window and the platform, and
    // TearDown takes the platform down before the console. The assertions stop the set-up when
    // there is no video or window to go on with.
    SimTest::SetUp();
    ASSERT_TRUE(Platform::initVideoSubsystem()) << SDL_GetError();
    ASSERT_NE(Platform::createWindow(640, 480, false), nullptr) << SDL_GetError();
    Platform::init();
    // Tests may end with a modifier set: the character table test leaves left control pressed, and
    // the mouse test sets SI_LCTRL by hand. Each test here starts from none.
    Platform::setModifierKeys(0);
    PlatformState::get().windowActive = true;
    pump(); // the window's own start-up events
    // The tests check exact counts and fixed indices, so whatever starting the window recorded has
    // to go.
    game.inputs.clear();
    game.moves.clear();
  }
  void TearDown() override
  {
    Platform::shutdown();
    // FocusChangesAndClosing sends a close event. Clearing the request keeps it from reaching into
    // the next test.
    Platform::clearQuitRequest();
    SimTest::TearDown();
  }

  // One step of the main loop: the queued SDL events are translated first, then the resulting
  // input events are dispatched to the recorder. A test pushes its SDL events, calls this and
  // reads game.
  void pump()
  {
    Platform::process();
    Platform::processHeadless();
    game.processEvents();
  }

  // Queues a key event and, when text is given, the text event that SDL sends after the key press.
  // The translation has to join the two into one input event. The key code in keysym.sym stays 0,
  // so the key can be known by its scancode alone.
  static void key(SDL_Scancode scancode, bool down, bool repeat = false, const char* text = nullptr)
  {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
    if (text)
    {
      SDL_Event t = {};
      t.type = SDL_TEXTINPUT;
      // The event was zeroed and the copy leaves out the last byte, so the text stays terminated
      // even when it is cut.
      std::strncpy(t.text.text, text, sizeof(t.text.text) - 1);
      SDL_PushEvent(&t);
    }
  }

  // Queues a window event for the main window. For SDL_WINDOWEVENT_SIZE_CHANGED data1 and data2
  // are the new width and height; the focus and close events leave them 0.
  static void windowEvent(Uint8 type, S32 data1 = 0, S32 data2 = 0)
  {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(PlatformState::get().appWindow));
    e.window.event = type;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
  }

  // Queues a press or release using SDL's button number, which differs in order from the engine's:
  // SDL counts left, middle, right, while here right is KEY_BUTTON0 + 1 and middle KEY_BUTTON0 +
  // 2.
  static void mouseButton(Uint8 button, bool down)
  {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  // Built with the fixture before SetUp and destroyed after TearDown, so it outlives the platform
  // that posts to it.
  RecordingGame game;
};

} // namespace

// SDL sends no text with a key release, so the expected 'a' on the release has to be remembered
// from the press. Both enter keys give 13 with no text event at all, and the shifted B takes its
// capital from the text.
TEST_F(PumpTest, KeysCarryTheCharacterTheyTyped)
{
  key(SDL_SCANCODE_A, true, false, "a");
  key(SDL_SCANCODE_A, true, true, "a");
  key(SDL_SCANCODE_A, false);
  key(SDL_SCANCODE_KP_ENTER, true);
  key(SDL_SCANCODE_KP_ENTER, false);
  key(SDL_SCANCODE_RETURN, true);
  key(SDL_SCANCODE_RETURN, false);
  key(SDL_SCANCODE_RSHIFT, true);
  key(SDL_SCANCODE_B, true, false, "B");
  key(SDL_SCANCODE_B, false);
  key(SDL_SCANCODE_RSHIFT, false);
  pump();
  expectEvents(game.inputs, {
                              {SI_MAKE, KEY_A, 0, 'a'},
                              {SI_REPEAT, KEY_A, 0, 'a'},
                              {SI_BREAK, KEY_A, 0, 'a'},
                              {SI_MAKE, KEY_NUMPADENTER, 0, 13},
                              {SI_BREAK, KEY_NUMPADENTER, 0, 13},
                              {SI_MAKE, KEY_RETURN, 0, 13},
                              {SI_BREAK, KEY_RETURN, 0, 13},
                              {SI_MAKE, KEY_RSHIFT, 0, 0},
                              {SI_MAKE, KEY_A + 1, SI_RSHIFT, 'B'},
                              {SI_BREAK, KEY_A + 1, SI_RSHIFT, 'B'},
                              {SI_BREAK, KEY_RSHIFT, 0, 0},
                            });
}

// With text input off there is no text event to wait for, so the character comes from the key and
// the modifiers: A alone gives 'a', left shift with 2 gives '@', and left control with C gives 0.
TEST_F(PumpTest, WithTextInputOffKeysTypeFromTheCharacterTable)
{
  Platform::disableIME();
  key(SDL_SCANCODE_A, true);
  key(SDL_SCANCODE_A, false);
  key(SDL_SCANCODE_LSHIFT, true);
  key(SDL_SCANCODE_2, true);
  key(SDL_SCANCODE_LSHIFT, false);
  key(SDL_SCANCODE_LCTRL, true);
  key(SDL_SCANCODE_C, true);
  pump();
  // Comes after the pump, because the queued keys must be translated while text input is still
  // off, and before the checks, so the setting is back for later tests.
  Platform::enableIME();
  expectEvents(game.inputs, {
                              {SI_MAKE, KEY_A, 0, 'a'},
                              {SI_BREAK, KEY_A, 0, 'a'},
                              {SI_MAKE, KEY_LSHIFT, 0, 0},
                              {SI_MAKE, KEY_0 + 2, SI_LSHIFT, '@'},
                              {SI_BREAK, KEY_LSHIFT, 0, 0},
                              {SI_MAKE, KEY_LCONTROL, 0, 0},
                              {SI_MAKE, KEY_A + 2, SI_LCTRL, 0},
                            });
}

// Characters that arrive without a key press become a press and release pair with key code 0. The
// bytes C3 A9 are one character in UTF-8: (0x03 << 6) | 0x29 = 0xE9, so the string gives four
// events and not six.
TEST_F(PumpTest, TextWithoutAKeyPostsCharacters)
{
  SDL_Event t = {};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "\xC3\xA9z"); // what an input method hands over: two characters, no key
  SDL_PushEvent(&t);
  pump();
  // Posts directly into the engine's queue, so dispatching is enough and no SDL pump is needed.
  // Character 8 is given the backspace key code in place of 0.
  Platform::postImeChar(8);
  game.processEvents();
  expectEvents(game.inputs, {
                              {SI_MAKE, 0, 0, 0xE9},
                              {SI_BREAK, 0, 0, 0xE9},
                              {SI_MAKE, 0, 0, 'z'},
                              {SI_BREAK, 0, 0, 'z'},
                              {SI_MAKE, KEY_BACKSPACE, 0, 8},
                              {SI_BREAK, KEY_BACKSPACE, 0, 8},
                            });
}

// Mouse moves arrive as move records with a position, while buttons and the wheel arrive as input
// events. All of them carry the modifier set at the start.
TEST_F(PumpTest, MouseButtonsMovesAndTheWheel)
{
  Platform::setModifierKeys(SI_LCTRL);
  SDL_Event motion = {};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  motion.motion.y = 20;
  SDL_PushEvent(&motion);
  mouseButton(SDL_BUTTON_LEFT, true);
  mouseButton(SDL_BUTTON_LEFT, false);
  mouseButton(SDL_BUTTON_MIDDLE, true);
  mouseButton(SDL_BUTTON_X1, true); // the window path knows three buttons
  SDL_Event wheel = {};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch towards the user. It is expected as a z axis move of -120, so a notch counts 120.
  wheel.wheel.y = -1;
  SDL_PushEvent(&wheel);
  pump();

  ASSERT_EQ(game.moves.size(), 1u);
  EXPECT_EQ(game.moves[0].xPos, 10);
  EXPECT_EQ(game.moves[0].yPos, 20);
  EXPECT_EQ(game.moves[0].modifier, SI_LCTRL);

  struct Want
  {
    U32 objType, objInst, action;
    F32 value;
  } const want[] = {
    {SI_BUTTON, KEY_BUTTON0, SI_MAKE, 1.0f},
    {SI_BUTTON, KEY_BUTTON0, SI_BREAK, 0.0f},
    {SI_BUTTON, KEY_BUTTON0 + 2, SI_MAKE, 1.0f},
    {SI_ZAXIS, 0, SI_MOVE, -120.0f},
  };
  ASSERT_EQ(game.inputs.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(game.inputs[i].deviceType, MouseDeviceType);
    EXPECT_EQ(game.inputs[i].objType, want[i].objType);
    EXPECT_EQ(game.inputs[i].objInst, want[i].objInst);
    EXPECT_EQ(game.inputs[i].action, want[i].action);
    EXPECT_FLOAT_EQ(game.inputs[i].fValue, want[i].value);
    EXPECT_EQ(game.inputs[i].modifier, SI_LCTRL);
  }
  // The middle button was pressed and not released, so its state is still down after the events
  // have been dispatched.
  EXPECT_TRUE(Platform::isKeyDown(KEY_BUTTON0 + 2));
}

// A new size is stored in the preference only when both sides are above 320 and it is narrower
// than the work area. The test puts a marker in the preference, tries sizes that must leave it
// alone, then one that must replace it.
TEST_F(PumpTest, ResizesRememberTheWindowedSize)
{
  const PlatformState& state = PlatformState::get();
  // The sizes below go up to 400, so a smaller work area would reject them for the wrong reason.
  ASSERT_GT(state.workAreaRight, 400);
  ASSERT_GT(state.workAreaBottom, 400);
  Con::setVariable("$pref::Video::windowedRes", "unchanged");
  // One side at 320 is enough for a size to be passed over, whichever side it is. The accepted
  // size further down, 321 by 400, is one pixel above that limit.
  const char* const keep[][2] = {{"320", "400"}, {"400", "320"}};
  for (auto& size : keep)
  {
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, std::atoi(size[0]), std::atoi(size[1]));
    pump();
    EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "unchanged");
  }
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, state.workAreaRight, 400); // as wide as the work area
  pump();
  EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "unchanged");

  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 321, 400);
  pump();
  char want[64];
  std::snprintf(want, sizeof(want), "321 400 %d", state.desktopBitsPixel);
  EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), want);
  S32 w = 0, h = 0;
  // The test pushed an event and did not resize the SDL window, which was created at 640 by 480,
  // so 321 by 400 has to come from the event.
  Platform::getWindowSize(w, h);
  EXPECT_EQ(w, 321);
  EXPECT_EQ(h, 400);
}

// Takes the window through losing focus, regaining it and being closed. The script function
// appends its argument, so $focus ends as "01": one call with 0 for the loss, then one with 1 for
// the gain.
TEST_F(PumpTest, FocusChangesAndClosing)
{
  Con::evaluate("$focus = \"\"; function onWindowFocusChange(%on) { $focus = $focus @ %on; }");
  PlatformState::get().windowInitialised = true;
  // Held on purpose across the loss of focus. The release is not pushed by the test, so the second
  // recorded event has to come from the focus handling.
  mouseButton(SDL_BUTTON_RIGHT, true);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pump();
  EXPECT_TRUE(PlatformState::get().inBackground);
  EXPECT_FALSE(PlatformState::get().windowActive);
  EXPECT_TRUE(Video::isDeactivated());
  EXPECT_GE(Input::getCursorDisplayCount(), 0); // the system cursor shows while another program has the focus
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // The held button is released when the focus goes.
  ASSERT_EQ(game.inputs.size(), 2u);
  EXPECT_EQ(game.inputs[1].objInst, KEY_BUTTON0 + 1);
  EXPECT_EQ(game.inputs[1].action, SI_BREAK);
  EXPECT_FALSE(Platform::isKeyDown(KEY_BUTTON0 + 1));

  // Coming back takes two steps: the first pump marks the reactivation as pending, the second
  // carries it out. Checks on the active state belong after the second.
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pump();
  EXPECT_TRUE(PlatformState::get().reactivatePending); // the display comes back on the next step
  pump();
  EXPECT_FALSE(PlatformState::get().reactivatePending);
  EXPECT_FALSE(PlatformState::get().inBackground);
  EXPECT_TRUE(PlatformState::get().windowActive);
  EXPECT_STREQ(Con::getVariable("$focus"), "01");
  EXPECT_LT(Input::getCursorDisplayCount(), 0); // over the active window the GUI draws its own
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  // The cursor is shown while the count is 0 or more, so going from -1 to 0 is enough.
  Input::setCursorState(true); // one step up from -1 shows it
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  EXPECT_EQ(game.quits, 0);
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  pump();
  EXPECT_EQ(game.quits, 1);
  // The platform state outlives the test, so the flag set by hand at the start is taken back.
  PlatformState::get().windowInitialised = false;
}

// While the mouse is locked, movement is reported as axis moves of the distance travelled, and no
// position records are posted.
TEST_F(PumpTest, LockedMouseMovesPostAxesAndStayCentred)
{
  SDL_Window* window = static_cast<SDL_Window*>(PlatformState::get().appWindow);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  Platform::setMouseLock(true);
  // Takes in whatever locking the mouse queued, so that the single event asserted below is the
  // movement made by the test.
  pump();
  game.inputs.clear();
  // In relative mode SDL reports distances, so one is pushed as an event. Otherwise the pointer
  // itself is put 10 pixels right of the centre, and the distance is measured from there: in a
  // window 640 wide, 330 - 320 = 10.
  if (SDLInput::isRelativeMouseMode())
  {
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 10;
    SDL_PushEvent(&motion);
  }
  else
    SDL_WarpMouseInWindow(window, (w >> 1) + 10, h >> 1);
  pump();
  ASSERT_EQ(game.inputs.size(), 1u);
  EXPECT_EQ(game.inputs[0].objType, SI_XAXIS);
  EXPECT_EQ(game.inputs[0].action, SI_MOVE);
  EXPECT_FLOAT_EQ(game.inputs[0].fValue, 10.0f);
  EXPECT_TRUE(game.moves.empty());
  if (!SDLInput::isRelativeMouseMode())
  {
    // Without relative mode the pointer has to be put back in the centre after each step, or the
    // next distance would include this one again.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, w >> 1);
    EXPECT_EQ(y, h >> 1);
  }
  Con::evaluate("lockMouse(false);");
  EXPECT_FALSE(Platform::isMouseLocked());
}

// The rows run on one stack, so their order matters. An unknown name still pushes an entry, with
// shape 0: the stack goes from 0, 6 to 0, 6, 0, which is why the pop after it uncovers 6 again.
// Popping the last entry changes nothing.
TEST_F(PumpTest, CursorStackKeepsItsBottom)
{
  EXPECT_EQ(Input::getCursorShape(), 0);
  const struct
  {
    const char* script;
    S32 top;
  } steps[] = {
    {"inputPopCursor();", 0}, // the arrow at the bottom stays
    {"inputPushCursor(IBEAM);", 6},
    {"inputPushCursor(\"no such cursor\");", 0},
    {"inputPopCursor();", 6},
    {"inputPopCursor();", 0},
    {"inputPopCursor();", 0},
  };
  for (auto& step : steps)
  {
    Con::evaluate(step.script);
    EXPECT_EQ(Input::getCursorShape(), step.top) << step.script;
  }
}

TEST_F(PumpTest, Clipboard)
{
  // Null is refused with false, and the later calls show that the clipboard still works after it.
  EXPECT_FALSE(Platform::setClipboard(nullptr));
  EXPECT_TRUE(Platform::setClipboard("line one"));
  EXPECT_STREQ(Platform::getClipboard(), "line one");
  Con::evaluate("$setOk = setClipboard(\"from script\"); $got = getClipboard();");
  EXPECT_STREQ(Con::getVariable("$setOk"), "1");
  EXPECT_STREQ(Con::getVariable("$got"), "from script");
}

// Follows a key from an SDL event through the action map to a script function, then does the same
// from a recorded journal. The fixture's recorder is not used here, so pump() is not either: the
// events are dispatched through gDemoGame.
TEST_F(PumpTest, KeyFromTheWindowReachesABoundScriptFunctionLiveAndFromAJournal)
{
  // The engine's own game object routes input to the action maps.
  GameInterface* previous = gGame;
  gGame = &gDemoGame;
  Con::evaluate("$calls = \"\"; function pressA(%v) { $calls = $calls @ \"[\" @ %v @ \"]\"; }"
                "new ActionMap(WindowTestMap); ActiveActionMapSet.add(WindowTestMap);"
                "WindowTestMap.bind(keyboard, \"shift a\", pressA);");
  char journal[] = "/tmp/vorant-input-journal-XXXXXX";
  // mkstemp writes the final name into the array, which is why it is a writable copy and not a
  // pointer to a literal. The descriptor is closed because the journal is opened by name.
  const int fd = mkstemp(journal);
  ASSERT_GE(fd, 0);
  close(fd);
  gDemoGame.saveJournal(journal);
  key(SDL_SCANCODE_LSHIFT, true);
  key(SDL_SCANCODE_A, true, false, "A");
  // Shift goes up before A. The release of A must still reach the function bound to "shift a", or
  // it would be left with its 1 and no 0.
  key(SDL_SCANCODE_LSHIFT, false);
  key(SDL_SCANCODE_A, false);
  Platform::process();
  gDemoGame.processEvents();
  EXPECT_STREQ(Con::getVariable("$calls"), "[1][0]");

  // The same presses replayed from the journal reach the function again.
  Con::setVariable("$calls", "");
  gDemoGame.playJournal(journal);
  // Bounded, so a journal that does not come to its end fails the check below in place of hanging
  // the run.
  for (int pass = 0; pass < 20 && gDemoGame.isJournalReading(); ++pass)
  {
    gDemoGame.journalProcess();
    gDemoGame.processEvents();
  }
  // gDemoGame is a global that other tests use too, so it is left marked as running once the
  // replay is over.
  gDemoGame.setRunning(true);
  // Put back by hand before the final check. The recorder of the fixture is destroyed later and
  // expects gGame to be in its former state.
  gGame = previous;
  unlink(journal);
  EXPECT_STREQ(Con::getVariable("$calls"), "[1][0]");
}
