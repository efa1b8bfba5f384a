// What push buttons draw, read back from the frame: the profile's outline and fill, normal and held or on, the
// caption in the state's font colour and one pixel right and down while held, and the four nine-piece frames of a
// profile bitmap that has enough pieces for them.
#include "buttonDrawTestSupport.h"

#include "gui/buttons/guiButtonCtrl.h"

namespace {

const ColorI kFill(200, 0, 0), kBorder(0, 200, 0), kFillHL(0, 0, 200), kBorderHL(200, 200, 0);
const ColorI kFont(255, 255, 255), kFontHL(0, 255, 255), kFontNA(128, 128, 128);

const char* kProfile = "new GuiControlProfile(PushProfile) { fontType = \"blocks\"; fontSize = 20; border = 1;"
                       "  justify = \"center\"; fillColor = \"200 0 0\"; borderColor = \"0 200 0\";"
                       "  fillColorHL = \"0 0 200\"; borderColorHL = \"200 200 0\"; fontColor = \"255 255 255\";"
                       "  fontColorHL = \"0 255 255\"; fontColorNA = \"128 128 128\"; };";

class PushButtonDrawTest : public ButtonDrawTest
{
protected:
  GuiButtonCtrl* makeButton(const std::string& extra = "", const std::string& profileExtra = "")
  {
    script(kProfile);
    script("PushProfile.bitmap = \"" + profileExtra + "\";");
    script("new GuiButtonCtrl(Push) { profile = PushProfile; position = \"20 20\"; extent = \"100 30\";"
           "  text = \"AB\"; " + extra + " };");
    GuiButtonCtrl* button = find<GuiButtonCtrl>("Push");
    show(button);
    return button;
  }
  static GuiEvent at(S32 x, S32 y)
  {
    GuiEvent e;
    e.mousePoint.set(x, y);
    return e;
  }
};

} // namespace

TEST_F(PushButtonDrawTest, NormalHeldOnAndInactiveButtons)
{
  GLTEST_NEED(mReason);
  GuiButtonCtrl* button = makeButton("buttonType = \"ToggleButton\";");
  ASSERT_TRUE(button->isAwake());

  // Two 8 x 12 glyphs, 20 pixels of advance, centred in 100 x 30: x 40 to 57, the line 5 pixels down and the
  // glyphs 4 pixels below the line's top.
  const RectI caption(20 + 40, 20 + 5 + 4, 18, 12);

  Frame normal = draw(button);
  EXPECT_TRUE(Frame::same(normal.at(20, 20), kBorder));
  EXPECT_TRUE(Frame::same(normal.at(119, 49), kBorder));
  EXPECT_TRUE(Frame::same(normal.at(21, 21), kFill));
  EXPECT_TRUE(Frame::same(normal.at(118, 48), kFill));
  EXPECT_TRUE(Frame::same(normal.at(120, 50), ColorI(0, 0, 0)));
  EXPECT_EQ(normal.bounds(kFont), caption);
  EXPECT_EQ(normal.count(kFont), 2u * 8u * 12u);

  // Held by the mouse: the highlighted outline and fill, the caption in the highlight colour one pixel right and
  // down.
  button->onMouseEnter(at(60, 30));
  button->onMouseDown(at(60, 30));
  ASSERT_TRUE(button->isDepressed());
  Frame held = draw(button);
  EXPECT_TRUE(Frame::same(held.at(20, 20), kBorderHL));
  EXPECT_TRUE(Frame::same(held.at(21, 21), kFillHL));
  EXPECT_EQ(held.bounds(kFontHL), RectI(caption.point + Point2I(1, 1), caption.extent));
  EXPECT_EQ(held.count(kFont), 0u);

  // Released: the toggle is on. Not held, the caption stays in place; the frame stays highlighted.
  button->onMouseUp(at(60, 30));
  button->onMouseLeave(at(200, 200));
  ASSERT_TRUE(button->getStateOn());
  Frame on = draw(button);
  EXPECT_TRUE(Frame::same(on.at(20, 20), kBorderHL));
  EXPECT_TRUE(Frame::same(on.at(21, 21), kFillHL));
  EXPECT_EQ(on.bounds(kFont), caption);

  // Inactive: the inactive font colour.
  button->setActive(false);
  Frame inactive = draw(button);
  EXPECT_EQ(inactive.bounds(kFontNA), caption);
}

TEST_F(PushButtonDrawTest, ABorderlessProfileDrawsOnlyTheCaption)
{
  GLTEST_NEED(mReason);
  GuiButtonCtrl* button = makeButton();
  script("PushProfile.border = 0;");
  const Frame frame = draw(button);
  EXPECT_EQ(frame.count(kFill) + frame.count(kBorder), 0u);
  EXPECT_EQ(frame.count(kFont), 2u * 8u * 12u);
}

TEST_F(PushButtonDrawTest, FramesComeFromTheBitmapOnlyWithThirtySixPieces)
{
  GLTEST_NEED(mReason);
  // Solid 3 x 3 pieces, each of its own colour: the middle of frame n is piece 9n - 5.
  auto pieceColour = [](S32 i) { return ColorI(U8(10 + i * 6), U8(250 - i * 6), U8(i * 3)); };
  for (S32 count : {35, 36})
  {
    SCOPED_TRACE(count);
    std::vector<std::pair<Point2I, ColorI>> pieces;
    for (S32 i = 0; i < count; ++i)
      pieces.emplace_back(Point2I(3, 3), pieceColour(i));
    const std::string name = "sheet" + std::to_string(count);
    writeSheet(name + ".png", pieces);
    GuiButtonCtrl* button = makeButton("", name);
    EXPECT_EQ(button->hasBitmapArray(), count == 36);

    const Point2I middle(70, 25);
    if (count == 35)
    {
      EXPECT_TRUE(Frame::same(draw(button).at(middle.x, middle.y), kFill));
    }
    else
    {
      EXPECT_TRUE(Frame::same(draw(button).at(middle.x, middle.y), pieceColour(4)));
      button->onMouseEnter(at(60, 30));
      EXPECT_TRUE(Frame::same(draw(button).at(middle.x, middle.y), pieceColour(22)));
      button->onMouseDown(at(60, 30));
      EXPECT_TRUE(Frame::same(draw(button).at(middle.x, middle.y), pieceColour(13)));
      button->onMouseUp(at(60, 30));
      button->setActive(false);
      EXPECT_TRUE(Frame::same(draw(button).at(middle.x, middle.y), pieceColour(31)));
      // The top-left corner is the frame's first piece.
      EXPECT_TRUE(Frame::same(draw(button).at(20, 20), pieceColour(27)));
    }
    button->deleteObject();
    script("PushProfile.delete();");
  }
}
