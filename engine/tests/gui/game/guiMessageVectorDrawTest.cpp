// What the message vector control draws, read back from the frame, with a font of solid blocks (every printable
// character but the blank is a 6 x 8 block on an 8-pixel advance, one pixel after its pen position, standing on
// the baseline 16 pixels down a 20-pixel line): plain text in the font colour, a URL in the match colour with an
// underline one pixel below the baseline, and a wrapped message's continuation line drawn at its indent.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/core/guiCanvas.h"
#include "gui/game/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"

#include <vector>

namespace {

const ColorI ChatBackground(0, 0, 0);
const ColorI ChatRed(255, 0, 0);
const ColorI ChatGreen(0, 255, 0);

class GuiMessageVectorDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mFonts.start(mDir);
    mFonts.blocksFace(FontEnvironment::Blocks::AllButBlank);
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(ChatProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; };"
                  "new MessageVector(DrawnLog);"
                  "new GuiMessageVectorCtrl(DrawnChat) { profile = ChatProfile; position = \"20 20\";"
                  "  extent = \"80 20\"; lineContinuedIndex = 16; allowedMatches[0] = \"a\";"
                  "  matchColor = \"0 255 0 255\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    canvas->setContent(content);
    Sim::findObject("DrawnChat", chat);
    Sim::findObject("DrawnLog", log);
    content->addObject(chat);
    ASSERT_TRUE(chat->attach(log));
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    if (mReason.empty())
      mFonts.stop();
    DrawTest::TearDown();
  }

  Frame draw()
  {
    begin(ChatBackground);
    content->onRender(content->getPosition(), RectI(0, 0, Width, Height));
    return readFrame();
  }
  /// The x of the pixels of blocks starting at pen positions x0, x0 + 8, ... (count of them).
  static std::vector<S32> blocks(S32 x0, S32 count)
  {
    std::vector<S32> xs;
    for (S32 g = 0; g < count; ++g)
      for (S32 x = 0; x < 6; ++x)
        xs.push_back(x0 + 8 * g + 1 + x);
    return xs;
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
  GuiMessageVectorCtrl* chat = nullptr;
  MessageVector* log = nullptr;
};

} // namespace

// "aa a://aa": the plain "aa " in red, the URL "a://aa" in green from pen x 24 with a green underline at the
// line's y 17 under exactly its width; nothing else on that row.
TEST_F(GuiMessageVectorDrawTest, UrlsAreDrawnInTheMatchColourAndUnderlined)
{
  GLTEST_NEED(mReason);
  log->pushBackLine("aa a://aa", 0);
  ASSERT_EQ(chat->getExtent().y, 20);
  const Frame frame = draw();
  const S32 glyphs = 20 + 12;
  EXPECT_EQ(frame.rowHits(glyphs, ChatRed, 0, 200), blocks(20, 2));
  EXPECT_EQ(frame.rowHits(glyphs, ChatGreen, 0, 200), blocks(20 + 24, 6));
  const std::vector<S32> underline = frame.rowHits(20 + 17, ChatGreen, 0, 200);
  ASSERT_FALSE(underline.empty());
  EXPECT_EQ(underline.front(), 20 + 24);
  EXPECT_GE(underline.back(), 20 + 24 + 47);
  EXPECT_LE(underline.back(), 20 + 24 + 48);
  EXPECT_EQ(underline.size(), size_t(underline.back() - underline.front() + 1));
  EXPECT_TRUE(frame.rowHits(20 + 17, ChatRed, 0, 200).empty());
  EXPECT_TRUE(frame.rowHits(20 + 18, ChatGreen, 0, 200).empty());
}

// "aaaa aaaa aaaa" is 112 pixels against 80: it breaks after the second blank, and the rest is drawn on the next
// line from x 16. A second message follows on its own line, at the left edge again.
TEST_F(GuiMessageVectorDrawTest, ContinuationLinesAreIndented)
{
  GLTEST_NEED(mReason);
  log->pushBackLine("aaaa aaaa aaaa", 0);
  log->pushBackLine("aa", 0);
  ASSERT_EQ(chat->getExtent().y, 60);
  const Frame frame = draw();
  std::vector<S32> first = blocks(20, 4);
  const std::vector<S32> second = blocks(20 + 40, 4);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(frame.rowHits(20 + 12, ChatRed, 0, 200), first);
  EXPECT_EQ(frame.rowHits(40 + 12, ChatRed, 0, 200), blocks(20 + 16, 4));
  EXPECT_EQ(frame.rowHits(60 + 12, ChatRed, 0, 200), blocks(20, 2));
  EXPECT_EQ(frame.count(ChatGreen), 0u);
}
