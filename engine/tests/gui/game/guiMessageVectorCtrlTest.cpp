// The message vector control under the canvas: clicks through the canvas's own event path on URLs and plain text,
// the hit test on continuation lines and with no line height, the spectator messages of attaching, and a scroll
// control kept at the bottom as lines arrive. What scripts see of the vector is checked by guiMessageVector.cs;
// what the control draws by GuiMessageVectorDrawTest.
#include "gui/guiTestSupport.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/game/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"

#include <algorithm>
#include <string>

namespace {

class GuiMessageVectorCtrlTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(ChatScreen) { extent = \"640 480\"; };"
           "new GuiMessageVectorCtrl(Chat) { position = \"10 10\"; extent = \"400 20\";"
           "  allowedMatches[0] = \"http\"; allowedMatches[1] = \"ftp\"; };"
           "new MessageVector(ChatLog);"
           "function Chat::urlClickCallback(%this, %url) { $clicked = $clicked @ \"[\" @ %url @ \"]\"; }");
    screen = find("ChatScreen");
    canvas->setContent(screen);
    chat = find<GuiMessageVectorCtrl>("Chat");
    screen->addObject(chat);
    log = find<MessageVector>("ChatLog");
    ASSERT_TRUE(chat && log && chat->isAwake());
    ASSERT_TRUE(chat->attach(log));
    font = chat->getControlProfile()->getFont();
    ASSERT_TRUE(font);
    Con::setVariable("$clicked", "");
  }
  S32 width(const char* text) { return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))); }
  /// Presses at one point and releases at another, in canvas coordinates.
  void pressAndRelease(Point2I down, Point2I up)
  {
    moveTo(down.x, down.y);
    press(mouseButton(0, true));
    moveTo(up.x, up.y);
    press(mouseButton(0, false));
  }

  GuiControl* screen = nullptr;
  GuiMessageVectorCtrl* chat = nullptr;
  MessageVector* log = nullptr;
  GFont* font = nullptr;
};

} // namespace

// "go to http://a.b/c or FTP://d now": press and release on the same URL calls urlClickCallback with its text as
// written; a release on another URL or on plain text, or a press on plain text, calls nothing.
TEST_F(GuiMessageVectorCtrlTest, AClickOnAUrlCallsUrlClickCallback)
{
  log->pushBackLine("go to http://a.b/c or FTP://d now", 0);
  const S32 y = 10 + chat->getLineHeight() / 2;
  const S32 firstUrl = 10 + width("go to ") + 2;
  const S32 secondUrl = 10 + width("go to http://a.b/c or ") + 2;
  const S32 plain = 10 + 2;
  const S32 beyond = 10 + width("go to http://a.b/c or FTP://d now") + 20;

  struct Case
  {
    const char* what;
    S32 downX, upX;
    const char* clicked;
  } cases[] = {
    {"same URL", firstUrl, firstUrl + 5, "[http://a.b/c]"},
    {"second URL keeps its case", secondUrl, secondUrl, "[FTP://d]"},
    {"released on another URL", firstUrl, secondUrl, ""},
    {"released on plain text", firstUrl, plain, ""},
    {"pressed on plain text", plain, plain, ""},
    {"released beyond the text", secondUrl, beyond, ""},
  };
  for (const Case& c : cases)
  {
    Con::setVariable("$clicked", "");
    pressAndRelease(Point2I(c.downX, y), Point2I(c.upX, y));
    EXPECT_STREQ(Con::getVariable("$clicked"), c.clicked) << c.what;
    EXPECT_FALSE(chat->isMouseLocked()) << c.what;
  }

  // The mouse stays with the control between press and release, even when the release is outside it.
  moveTo(firstUrl, y);
  press(mouseButton(0, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), chat);
  moveTo(600, 400);
  press(mouseButton(0, false));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_STREQ(Con::getVariable("$clicked"), "");
}

// A continued line starts at lineContinuedIndex: left of it nothing is hit.
TEST_F(GuiMessageVectorCtrlTest, ContinuationLinesAreHitFromTheirIndent)
{
  script("Chat.lineContinuedIndex = 30;");
  log->pushBackLine("first", 0);
  log->pushBackLine("plain\nhttp://x.y", 0);
  const S32 h = chat->getLineHeight();
  ASSERT_EQ(chat->getLayout(1).firstLine, 1);
  ASSERT_EQ(chat->getLayout(1).wraps.size(), 2u);
  EXPECT_EQ(chat->getExtent().y, 3 * h);

  struct Case
  {
    S32 x, y;
    S32 message, url;
  } cases[] = {
    {2, h / 2, 0, -1},
    {2, h + h / 2, 1, -1},
    {20, 2 * h + h / 2, -1, -1}, // left of the indent
    {32, 2 * h + h / 2, 1, 0},
    {-1, 2, -1, -1},
    {2, 3 * h, -1, -1},          // below the last line
  };
  for (const Case& c : cases)
  {
    const GuiMessageVectorCtrl::Hit hit = chat->hitTest(Point2I(c.x, c.y));
    EXPECT_EQ(hit.message, c.message) << c.x << "," << c.y;
    EXPECT_EQ(hit.url, c.url) << c.x << "," << c.y;
  }

  // A spacing that eats the whole font height still leaves lines one pixel high: no division by zero.
  script("Chat.lineSpacing = -1000;");
  EXPECT_EQ(chat->getLineHeight(), 1);
  EXPECT_EQ(chat->hitTest(Point2I(2, 0)).message, 0);
  EXPECT_EQ(chat->hitTest(Point2I(2, 5)).message, -1);
}

// Attaching replays every line as an insertion in order, detaching every deletion last first; the key that
// identifies the control is its full address.
TEST_F(GuiMessageVectorCtrlTest, SpectatorsSeeEveryLine)
{
  static std::string seen;
  seen.clear();
  struct Recorder
  {
    static void callback(void* key, MessageVector::MessageCode message, U32 index)
    {
      seen += std::to_string(U32(message)) + ":" + std::to_string(index) + (key ? " " : "?");
    }
  };
  log->pushBackLine("a", 0);
  log->pushBackLine("b", 0);
  log->pushBackLine("c", 0);
  void* key = reinterpret_cast<void*>(uintptr_t(0x123456789ull) << 8);
  log->registerSpectator(&Recorder::callback, key);
  EXPECT_EQ(seen, "0:0 0:1 0:2 ");
  log->registerSpectator(&Recorder::callback, key);
  EXPECT_EQ(seen, "0:0 0:1 0:2 ") << "registered twice";
  seen.clear();
  log->insertLine(1, "x", 0);
  log->deleteLine(0);
  EXPECT_EQ(seen, "0:1 1:0 ");
  seen.clear();
  log->unregisterSpectator(key);
  EXPECT_EQ(seen, "1:2 1:1 1:0 ");
  seen.clear();
  log->pushBackLine("d", 0);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(chat->getMessageCount(), 4u);

  // Deleting the vector tells what is left: every line, then the vector itself.
  log->registerSpectator(&Recorder::callback, key);
  seen.clear();
  log->deleteObject();
  EXPECT_EQ(seen, "1:3 1:2 1:1 1:0 2:0 ");
  EXPECT_FALSE(chat->isAttached());
  EXPECT_EQ(chat->getMessageCount(), 0u);
  EXPECT_EQ(chat->getExtent().y, chat->getLineHeight());
}

// Lines are numbered from the changed message on: after inserts and deletes at the front, the middle and the end,
// every message starts where the wrapped lines of those before it end, and the control is as high as all of them.
TEST_F(GuiMessageVectorCtrlTest, WrappedLinesAreNumberedAfterEveryChange)
{
  const std::string longLine(120, 'w'); // wider than the control: wraps over several lines
  auto checkNumbering = [&](const char* step) {
    S64 next = 0;
    for (U32 m = 0; m < chat->getMessageCount(); ++m) {
      const auto& layout = chat->getLayout(m);
      EXPECT_EQ(S64(layout.firstLine), next) << step << ", message " << m;
      next += S64(layout.wraps.size());
    }
    EXPECT_EQ(S64(chat->getExtent().y), std::max<S64>(next, 1) * chat->getLineHeight()) << step;
  };
  const struct
  {
    const char* step;
    S32 insertAt; // -1: delete at deleteAt instead
    U32 deleteAt;
    bool wraps;
  } steps[] = {{"append", 0, 0, false},       {"append long", 1, 0, true}, {"append", 2, 0, false},
               {"insert front long", 0, 0, true}, {"insert middle", 2, 0, false}, {"delete front", -1, 0, false},
               {"delete middle", -1, 1, false},   {"delete last", -1, 2, false}, {"append long", 2, 0, true}};
  for (const auto& step : steps) {
    if (step.insertAt >= 0)
      log->insertLine(U32(step.insertAt), step.wraps ? longLine.c_str() : "short", 0);
    else
      log->deleteLine(step.deleteAt);
    checkNumbering(step.step);
  }
  EXPECT_GT(chat->getLayout(chat->getMessageCount() - 1).wraps.size(), 1u);
}

// Inside a scroll control scrolled to the bottom, a new line keeps the bottom in view; scrolled up, it stays.
TEST_F(GuiMessageVectorCtrlTest, AScrollControlAtTheBottomStaysThere)
{
  chat->detach();
  script("new GuiScrollCtrl(ChatScroll) { position = \"0 0\"; extent = \"300 100\"; hScrollBar = alwaysOff;"
         "  vScrollBar = alwaysOn; };");
  GuiScrollCtrl* scroll = find<GuiScrollCtrl>("ChatScroll");
  screen->addObject(scroll);
  scroll->addObject(chat);
  ASSERT_TRUE(chat->attach(log));
  const S32 h = chat->getLineHeight();
  for (int i = 0; i < 30; ++i)
    log->pushBackLine(("line " + std::to_string(i)).c_str(), i);
  EXPECT_EQ(chat->getExtent().y, 30 * h);
  const S32 bottom = 30 * h - scroll->getContentExt().y;
  EXPECT_EQ(scroll->getChildRelPos().y, bottom);

  scroll->scrollTo(0, 0);
  log->pushBackLine("one more", 0);
  EXPECT_EQ(scroll->getChildRelPos().y, 0);
  scroll->scrollTo(0, 100000);
  log->pushBackLine("and another", 0);
  EXPECT_EQ(scroll->getChildRelPos().y, 32 * h - scroll->getContentExt().y);
}
