// What the filter control and the bitmap button with text draw, read back from the frame, with the mouse going
// through the canvas's own event path: the filter's background, outline, curve and knots, a knot dragged to a new
// height; the text button's picture by state and its caption, a pixel further while held.
#include "../buttons/buttonDrawTestSupport.h"

namespace {

const ColorI kFilterWhite(255, 255, 255);
const ColorI kFilterBlack(0, 0, 0);
const ColorI kKnotRed(255, 0, 0);
const ColorI kFilterCurve(102, 102, 102);

using FilterAndTextButtonDrawTest = ButtonDrawTest;

} // namespace

TEST_F(FilterAndTextButtonDrawTest, FilterCurveKnotsAndADraggedKnot)
{
  GLTEST_NEED(mReason);
  // 204 x 104: the curve and knots span 200 x 100 inside the 2-pixel margins.
  script("new GuiFilterCtrl(Curve) { position = \"50 50\"; extent = \"204 104\"; controlPoints = 3;"
         "  filter = \"0 1 0.5\"; };");
  show(find("Curve"));

  Frame frame = draw(find("Content"));
  EXPECT_TRUE(Frame::same(frame.at(60, 60), kFilterWhite));
  EXPECT_TRUE(Frame::same(frame.at(50, 100), kFilterBlack));
  EXPECT_TRUE(Frame::same(frame.at(100, 50), kFilterBlack));
  // A 5 x 5 knot at each value: x spread over the width, y from the bottom margin up.
  EXPECT_GE(frame.count(kKnotRed), 50u); // the lowest knot is cut by the control's own clip
  EXPECT_TRUE(Frame::same(frame.at(52, 152), kKnotRed));
  EXPECT_TRUE(Frame::same(frame.at(152, 52), kKnotRed));
  EXPECT_TRUE(Frame::same(frame.at(252, 102), kKnotRed));
  // The curve stays inside the margins, whatever the spline does between knots.
  const RectI curve = frame.bounds(kFilterCurve);
  EXPECT_GT(frame.count(kFilterCurve), 100u);
  EXPECT_GE(curve.point.x, 52);
  EXPECT_GE(curve.point.y, 52);
  EXPECT_LE(curve.point.x + curve.extent.x, 252);
  EXPECT_LE(curve.point.y + curve.extent.y, 153);

  // The middle knot taken with the mouse and dragged down to 78 of 104: a value of 0.25.
  moveTo(152, 52);
  button(true);
  moveTo(152, 128);
  button(false);
  EXPECT_STREQ(Con::evaluate("Curve.getValue();", false), "0.00000 0.25000 0.50000 ");
  Frame dragged = draw(find("Content"));
  EXPECT_EQ(dragged.count(kKnotRed), frame.count(kKnotRed));
  EXPECT_FALSE(Frame::same(dragged.at(152, 52), kKnotRed));
  EXPECT_TRUE(Frame::same(dragged.at(152, 127), kKnotRed));

  // Stored as a screen file and read back: the dragged curve with it.
  ASSERT_NE(saveAndLoad("Curve"), nullptr);
  EXPECT_STREQ(Con::evaluate("Curve.getValue();", false), "0.00000 0.25000 0.50000 ");
  EXPECT_TRUE(samePicture(draw(find("Content")), dragged));
}

TEST_F(FilterAndTextButtonDrawTest, BitmapButtonWithTextByState)
{
  GLTEST_NEED(mReason);
  const ColorI normal(10, 200, 30), hover(30, 30, 220), held(220, 40, 90), inactive(90, 90, 90);
  const ColorI caption(250, 250, 0);
  writeSolidPng("art/ok_n.png", 8, 8, normal);
  writeSolidPng("art/ok_h.png", 8, 8, hover);
  writeSolidPng("art/ok_d.png", 8, 8, held);
  writeSolidPng("art/ok_i.png", 8, 8, inactive);
  script("new GuiControlProfile(TextButtonProfile) { fontType = \"blocks\"; fontSize = 20; justify = \"center\";"
         "  fontColor = \"250 250 0\"; fontColorHL = \"0 255 255\"; };"
         "new GuiBitmapButtonTextCtrl(Ok) { profile = TextButtonProfile; position = \"40 40\"; extent = \"100 30\";"
         "  bitmap = \"art/ok\"; text = \"AB\"; };");
  GuiControl* ok = find("Ok");
  show(ok);

  // The caption "AB" (two 8-pixel glyphs 10 apart) centred: x 40 + (100 - 20) / 2, the glyph 4 below the line.
  const RectI text(80, 49, 18, 12);
  const U32 area = 100u * 30u - 2u * 8u * 12u;
  moveTo(400, 400);
  Frame plain = draw(find("Content"));
  EXPECT_EQ(plain.count(normal), area);
  EXPECT_EQ(plain.bounds(normal), RectI(40, 40, 100, 30));
  EXPECT_EQ(plain.bounds(caption), text);

  moveTo(60, 50);
  Frame over = draw(find("Content"));
  EXPECT_EQ(over.count(hover), area);
  EXPECT_EQ(over.bounds(caption), text); // the caption keeps the font colour, not the highlight one

  button(true);
  Frame down = draw(find("Content"));
  EXPECT_EQ(down.count(held), area);
  EXPECT_EQ(down.bounds(caption), RectI(text.point + Point2I(1, 1), text.extent));
  button(false);

  // Inactive falls back to the normal picture, not the inactive one.
  moveTo(400, 400);
  script("Ok.setActive(false);");
  Frame off = draw(find("Content"));
  EXPECT_EQ(off.count(normal), area);
  EXPECT_EQ(off.count(inactive), 0u);
  EXPECT_EQ(off.bounds(caption), text);

  // Stored as a screen file and read back: the pictures, the caption and the inactive state come back.
  ASSERT_NE(saveAndLoad("Ok"), nullptr);
  EXPECT_TRUE(samePicture(draw(find("Content")), off));
  script("Ok.setActive(true);");
  moveTo(60, 50);
  EXPECT_TRUE(samePicture(draw(find("Content")), over));
}
