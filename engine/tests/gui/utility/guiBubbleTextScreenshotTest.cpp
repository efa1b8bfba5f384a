// What the bubble text control's bubble draws, read back from the frame, with clicks going through the canvas's
// own event path: a click opens the bubble with its corner at the click and the control's text inside, the next
// click anywhere closes it, and a third opens a fresh one with the text as it is then.
#include "../buttons/buttonDrawTestSupport.h"

namespace {

const ColorI kBubble(0, 120, 0);
const ColorI kBubbleText(255, 255, 255);
const ColorI kOwnText(200, 200, 200);

class BubbleDrawTest : public ButtonDrawTest
{
protected:
  /// The content and every dialog pushed over it, bottom first, as the canvas draws its layers.
  Frame drawLayers()
  {
    canvas->preRender();
    begin(ColorI(0, 0, 0));
    const RectI all(0, 0, Width, Height);
    for (SimObject* object : *canvas)
    {
      dglSetClipRect(all);
      if (auto* layer = dynamic_cast<GuiControl*>(object))
        layer->onRender(layer->getPosition(), all);
    }
    return readFrame();
  }
};

} // namespace

TEST_F(BubbleDrawTest, ClickOpensTheBubbleAtThePointAndTheNextClosesIt)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };"
         "new GuiControlProfile(GuiBubblePopupProfile) { opaque = true; fillColor = \"0 120 0\"; };"
         "new GuiControlProfile(GuiBubbleTextProfile) { fontType = \"blocks\"; fontSize = 20;"
         "  fontColor = \"255 255 255\"; };"
         "new GuiControlProfile(TipProfile) { modal = true; fontType = \"blocks\"; fontSize = 20;"
         "  fontColor = \"200 200 200\"; };"
         "new GuiBubbleTextCtrl(Tip) { profile = TipProfile; position = \"20 20\"; extent = \"100 24\";"
         "  text = \"XY\"; };");
  show(find("Tip"));

  Frame closed = drawLayers();
  EXPECT_EQ(closed.count(kBubble), 0u);
  EXPECT_GT(closed.count(kOwnText), 0u);

  // The bubble, 300 x 55 from the click point, holds the whole text 2 pixels in.
  click(50, 30);
  Frame open = drawLayers();
  EXPECT_EQ(open.bounds(kBubble), RectI(50, 30, 300, 55));
  const RectI text = open.bounds(kBubbleText);
  EXPECT_EQ(text.point.x, 52);
  EXPECT_EQ(text.extent, Point2I(18, 12));
  EXPECT_GE(text.point.y, 32);
  EXPECT_LT(text.point.y + text.extent.y, 30 + 55);

  // The next click closes it, wherever it lands.
  click(500, 400);
  Frame shut = drawLayers();
  EXPECT_EQ(shut.count(kBubble), 0u);
  EXPECT_EQ(shut.count(kBubbleText), 0u);

  // A third opens a fresh bubble at its own point, with the text as it is now.
  script("Tip.setText(\"Z\");");
  click(30, 25);
  Frame again = drawLayers();
  EXPECT_EQ(again.bounds(kBubble), RectI(30, 25, 300, 55));
  EXPECT_EQ(again.bounds(kBubbleText).extent, Point2I(8, 12));
  EXPECT_EQ(again.bounds(kBubbleText).point.x, 32);

  // Stored as a screen file and read back: the control's own text as it was set, and the bubble again on a click.
  click(500, 400);
  ASSERT_NE(saveAndLoad("Tip"), nullptr);
  EXPECT_STREQ(Con::evaluate("return Tip.text;", false), "Z");
  click(30, 25);
  EXPECT_TRUE(samePicture(drawLayers(), again));
}
