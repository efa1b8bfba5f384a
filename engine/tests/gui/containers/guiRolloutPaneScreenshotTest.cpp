// What the rollout and the pane draw, read back from the frame, each control's states side by side in one picture
// with clicks going through the canvas's own event path: the rollout's nine-piece frame and content when expanded,
// its three-piece header bar alone once a click has collapsed it, and the frame at the height it has half-way
// through the animation, the content cut at its edge; the pane's state icon, its bar under the caption or after
// it, the caption in the highlight colour while hovered, and a pane collapsed by a click to its bar. Each comes
// back the same from a stored screen file.
#include "../buttons/buttonDrawTestSupport.h"

#include "gui/containers/guiRolloutCtrl.h"
#include "platform/tickable.h"

namespace {

const ColorI kRollPaneCaption(255, 255, 255);
const ColorI kPaneCaptionHL(255, 255, 0);
const ColorI kRollPaneContent(0, 0, 200);

// The rollout's pieces: 0 to 2 the collapsed bar (caps 4 wide, 16 high), 3 to 11 the nine-piece frame (corners
// 4 wide, the top row 16 high, the middle row 6 and the bottom row 4).
const ColorI kRollPieces[12] = {ColorI(250, 0, 0),   ColorI(0, 250, 0),   ColorI(0, 0, 250),   ColorI(250, 250, 0),
                                ColorI(0, 250, 250), ColorI(250, 0, 250), ColorI(200, 100, 0), ColorI(100, 0, 200),
                                ColorI(0, 100, 200), ColorI(120, 120, 0), ColorI(0, 120, 120), ColorI(120, 0, 120)};

// The pane's pieces: the collapsed and expanded icons (10 x 10), then the bar's left cap, middle and right cap
// (4, 6 and 4 wide, 8 high).
const ColorI kPanePieces[5] = {ColorI(250, 100, 0), ColorI(0, 250, 100), ColorI(100, 0, 250), ColorI(200, 200, 200),
                               ColorI(0, 160, 0)};

class RolloutPaneDrawTest : public ButtonDrawTest
{
protected:
  static void tick()
  {
    ITickable::advanceTime(U32(ITickable::TickMs));
  }
};

} // namespace

TEST_F(RolloutPaneDrawTest, RolloutExpandedCollapsedAndHalfWay)
{
  GLTEST_NEED(mReason);
  const Point2I sizes[12] = {Point2I(4, 16), Point2I(6, 16), Point2I(4, 16), Point2I(4, 16),
                             Point2I(6, 16), Point2I(4, 16), Point2I(4, 6),  Point2I(6, 6),
                             Point2I(4, 6),  Point2I(4, 4),  Point2I(6, 4),  Point2I(4, 4)};
  std::vector<std::pair<Point2I, ColorI>> pieces;
  for (S32 i = 0; i < 12; ++i)
    pieces.push_back({sizes[i], kRollPieces[i]});
  writeSheet("rollout.png", pieces);
  std::string text = "new GuiControlProfile(RollProfile) { modal = true; fontType = \"blocks\"; fontSize = 20;"
                     "  fontColor = \"255 255 255\"; bitmap = \"rollout\"; };"
                     "new GuiControlProfile(BodyProfile) { opaque = true; fillColor = \"0 0 200\"; };";
  // Three rollouts with a 40-pixel content each: header 16, frame allowance 16 + 4, so 64 high when expanded.
  const char* names[3] = {"Open", "Shut", "Half"};
  const char* places[3] = {"20 20", "240 20", "20 120"};
  for (S32 i = 0; i < 3; ++i)
    text += std::string("new GuiRolloutCtrl(") + names[i] + ") { profile = RollProfile; position = \"" + places[i] +
            "\"; extent = \"200 20\"; Caption = \"AB\"; canSave = true;"
            "  new GuiControl() { profile = BodyProfile; extent = \"100 40\"; }; };";
  script(text);
  for (const char* name : names)
    show(find(name));
  ASSERT_EQ(find("Open")->getExtent(), Point2I(200, 64));

  // A click on the header collapses in steps of half the distance: 40, 16, then the end.
  click(300, 25);
  for (S32 i = 0; i < 3; ++i)
    tick();
  click(80, 125);
  tick();
  moveTo(600, 400);
  ASSERT_EQ(find("Shut")->getExtent(), Point2I(200, 16));
  ASSERT_EQ(find("Half")->getExtent(), Point2I(200, 40));

  Frame frame = draw(find("Content"));
  // Expanded: the nine pieces around the content, which lies inside the margins under the header.
  const RectI open(20, 20, 200, 64);
  EXPECT_EQ(frame.bounds(kRollPieces[3], open), RectI(20, 20, 4, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[4], open), RectI(24, 20, 192, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[5], open), RectI(216, 20, 4, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[6], open), RectI(20, 36, 4, 44));
  EXPECT_EQ(frame.bounds(kRollPieces[9], open), RectI(20, 80, 4, 4));
  EXPECT_EQ(frame.bounds(kRollPieces[10], open), RectI(24, 80, 192, 4));
  EXPECT_EQ(frame.bounds(kRollPieces[11], open), RectI(216, 80, 4, 4));
  EXPECT_EQ(frame.bounds(kRollPaneContent, open), RectI(22, 38, 196, 40));
  // The caption over the header, its line centred in the header's 16 pixels (2 above), the glyphs 4 lower.
  EXPECT_EQ(frame.bounds(kRollPaneCaption, open), RectI(20, 22, 18, 12));
  for (S32 i = 0; i < 3; ++i)
    EXPECT_EQ(frame.bounds(kRollPieces[i], open), RectI(0, 0, 0, 0));

  // Collapsed: the header bar alone, the content hidden.
  const RectI shut(240, 20, 200, 64);
  EXPECT_EQ(frame.bounds(kRollPieces[0], shut), RectI(240, 20, 4, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[1], shut), RectI(244, 20, 192, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[2], shut), RectI(436, 20, 4, 16));
  EXPECT_EQ(frame.bounds(kRollPaneCaption, shut), RectI(240, 22, 18, 12));
  for (S32 i = 3; i < 12; ++i)
    EXPECT_EQ(frame.bounds(kRollPieces[i], shut), RectI(0, 0, 0, 0));
  EXPECT_EQ(frame.bounds(kRollPaneContent, shut), RectI(0, 0, 0, 0));

  // Half-way: still the frame, 40 high, with the content cut at the rollout's lower edge.
  const RectI half(20, 120, 200, 64);
  EXPECT_EQ(frame.bounds(kRollPieces[3], half), RectI(20, 120, 4, 16));
  EXPECT_EQ(frame.bounds(kRollPieces[9], half), RectI(20, 156, 2, 4));
  EXPECT_EQ(frame.bounds(kRollPieces[11], half), RectI(218, 156, 2, 4));
  EXPECT_EQ(frame.bounds(kRollPaneContent, half), RectI(22, 138, 196, 22));

  // Stored as screen files and read back (rollouts are written only when a script allows it), the expanded one
  // draws the same; the collapsed one comes back expanded, as its content is read after its state.
  ASSERT_NE(saveAndLoad("Open"), nullptr);
  ASSERT_NE(saveAndLoad("Shut"), nullptr);
  EXPECT_TRUE(find<GuiRolloutCtrl>("Shut")->isExpanded());
  script("Shut.instantCollapse();");
  ASSERT_NE(saveAndLoad("Half"), nullptr);
  script("Half.collapse();");
  tick();
  EXPECT_TRUE(samePicture(draw(find("Content")), frame));
}

TEST_F(RolloutPaneDrawTest, PaneBarCaptionIconAndCollapsed)
{
  GLTEST_NEED(mReason);
  writeSheet("pane.png", {{Point2I(10, 10), kPanePieces[0]},
                          {Point2I(10, 10), kPanePieces[1]},
                          {Point2I(4, 8), kPanePieces[2]},
                          {Point2I(6, 8), kPanePieces[3]},
                          {Point2I(4, 8), kPanePieces[4]}});
  std::string text = "new GuiControlProfile(PaneProfile) { modal = true; fontType = \"blocks\"; fontSize = 20;"
                     "  fontColor = \"255 255 255\"; fontColorHL = \"255 255 0\"; bitmap = \"pane\"; };"
                     "new GuiControlProfile(BodyProfile) { opaque = true; fillColor = \"0 0 200\"; };";
  const char* names[3] = {"Behind", "Folded", "After"};
  const char* places[3] = {"20 20", "240 20", "20 150"};
  for (S32 i = 0; i < 3; ++i)
    text += std::string("new GuiPaneControl(") + names[i] + ") { profile = PaneProfile; position = \"" + places[i] +
            "\"; extent = \"200 100\"; caption = \"AB\";" + (i == 2 ? " barBehindText = false;" : "") +
            "  new GuiControl() { profile = BodyProfile; position = \"0 20\"; extent = \"200 80\"; }; };";
  script(text);
  for (const char* name : names)
    show(find(name));

  moveTo(600, 400);
  Frame rest = draw(find("Content"));
  // A click on the caption bar folds the middle pane to its bar; the mouse then rests on the last one's bar.
  click(290, 25);
  moveTo(100, 155);
  ASSERT_EQ(find("Folded")->getExtent(), Point2I(200, 20));

  // The icons at the pane's corner: expanded, collapsed and expanded. The caption bar is 20 high (the font's
  // height), the bar 8 high centred in it; the caption starts after the icon, its glyphs 4 below its line.
  Frame frame = draw(find("Content"));
  const RectI behind(20, 20, 200, 100), folded(240, 20, 200, 100), after(20, 150, 200, 100);
  EXPECT_EQ(frame.bounds(kPanePieces[1], behind), RectI(20, 20, 10, 10));
  EXPECT_EQ(frame.bounds(kPanePieces[0], folded), RectI(240, 20, 10, 10));
  EXPECT_EQ(frame.bounds(kPanePieces[1], after), RectI(20, 150, 10, 10));
  EXPECT_EQ(frame.count(kPanePieces[0]), 100u);

  // The bar behind the caption starts where the caption does, so the first glyph covers its left cap and the
  // first pixels of its middle.
  EXPECT_EQ(frame.bounds(kRollPaneCaption, behind), RectI(30, 24, 18, 12));
  EXPECT_EQ(frame.bounds(kPanePieces[2], behind), RectI(0, 0, 0, 0));
  EXPECT_EQ(frame.bounds(kPanePieces[3], behind), RectI(38, 26, 178, 8));
  EXPECT_EQ(frame.bounds(kPanePieces[4], behind), RectI(216, 26, 4, 8));
  EXPECT_EQ(frame.bounds(kRollPaneContent, behind), RectI(20, 40, 200, 80));

  // Folded: the bar and caption alone, the content hidden.
  EXPECT_EQ(frame.bounds(kRollPaneCaption, folded), RectI(250, 24, 18, 12));
  EXPECT_EQ(frame.bounds(kPanePieces[4], folded), RectI(436, 26, 4, 8));
  EXPECT_EQ(frame.bounds(kRollPaneContent, folded), RectI(0, 0, 0, 0));

  // Caption first: the bar starts after the caption's width; hovered, the caption takes the highlight colour.
  EXPECT_EQ(frame.bounds(kPaneCaptionHL, after), RectI(30, 154, 18, 12));
  EXPECT_EQ(frame.bounds(kRollPaneCaption, after), RectI(0, 0, 0, 0));
  EXPECT_EQ(frame.bounds(kPanePieces[2], after), RectI(50, 156, 4, 8));
  EXPECT_EQ(frame.bounds(kPanePieces[3], after), RectI(54, 156, 162, 8));
  EXPECT_EQ(frame.bounds(kRollPaneContent, after), RectI(20, 170, 200, 80));

  // Stored as screen files and read back, the panes draw as they did before the click.
  script("Folded.setCollapsed(false);");
  moveTo(600, 400);
  for (const char* name : names)
    ASSERT_NE(saveAndLoad(name), nullptr);
  EXPECT_STREQ(Con::evaluate("return After.barBehindText;", false), "0");
  EXPECT_TRUE(samePicture(draw(find("Content")), rest));
}
