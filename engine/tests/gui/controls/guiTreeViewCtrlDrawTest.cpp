// What the tree view draws, read back from the frame: a profile bitmap of 13 solid rectangles (16 x 16, each of
// its own colour) gives the tree lines and the expander glyphs, icons of 10 x 10 are centred in the 20-pixel rows,
// texts come from the "blocks" face, the selected row is filled, and the drop marker is a plain grey line and
// square whatever texture was bound last.
#include "../buttons/buttonDrawTestSupport.h"

#include "gui/containers/frameSheet.h"
#include "gui/controls/guiTreeViewCtrl.h"

using FrameSheet::frameColour;

namespace {

const ColorI TreeText(255, 255, 255);
const ColorI TreeSelectedText(250, 200, 0);
const ColorI TreeSelectFill(40, 40, 160);
const ColorI IconOne(200, 30, 30);
const ColorI IconTwo(30, 200, 30);

class GuiTreeViewDrawTest : public ButtonDrawTest
{
protected:
  void SetUp() override
  {
    ButtonDrawTest::SetUp();
    if (!mReason.empty())
      return;
    std::vector<std::pair<Point2I, ColorI>> pieces;
    for (S32 i = 0; i < 13; ++i)
      pieces.emplace_back(Point2I(16, 16), frameColour(i));
    writeSheet("treeSheet.png", pieces);
    writeSolidPng("icons/one.png", 10, 10, IconOne);
    writeSolidPng("icons/two.png", 10, 10, IconTwo);
    script("new GuiControlProfile(TreeProfile) { bitmap = \"treeSheet\"; fontType = \"blocks\"; fontSize = 20;"
           "  fontColor = \"255 255 255\"; fontColorSEL = \"250 200 0\"; fillColorHL = \"40 40 160\"; };"
           "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; position = \"100 100\"; destroyTreeOnSleep = false;"
           "};");
    tree = find<GuiTreeViewCtrl>("Tree");
    show(tree);
  }

  GuiTreeViewCtrl* tree = nullptr;
};

} // namespace

TEST_F(GuiTreeViewDrawTest, LinesGlyphsIconsAndSelection)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(tree->isAwake());
  EXPECT_TRUE(tree->buildIconTable("icons/none:icons/one:icons/two"));
  // a (expanded, images 1 and 2) with b (image 1) and c (image 40: none); d after a, selected.
  const S32 a = tree->insertItem(0, "A", "", "", 1, 2);
  tree->insertItem(a, "B", "", "", 1, 0);
  tree->insertItem(a, "CC", "", "", 40, 40);
  const S32 d = tree->insertItem(0, "D", "", "", 0, 0);
  tree->setItemExpanded(a, true);
  tree->buildVisibleTree();
  tree->setItemSelected(d, true);
  ASSERT_EQ(tree->getVisibleItems().size(), 4u);

  const Frame frame = draw(tree);
  struct Probe
  {
    Point2I at;
    ColorI colour;
    const char* what;
  } probes[] = {
      {{104, 102}, frameColour(4), "a: an expanded parent with a next sibling and no parent"},
      {{112, 104}, frameColour(4), "a: above its icon"},
      {{112, 105}, IconTwo, "a: the expanded image, centred (rows 105 to 114)"},
      {{112, 114}, IconTwo, "a: the icon's last row"},
      {{112, 115}, frameColour(4), "a: below its icon"},
      {{104, 122}, frameColour(11), "b: the line of a, which has a sibling below"},
      {{120, 122}, frameColour(2), "b: a leaf with a next sibling"},
      {{130, 126}, IconOne, "b: its normal image"},
      {{104, 142}, frameColour(11), "c: the line again"},
      {{120, 142}, frameColour(1), "c: the last child"},
      {{104, 162}, frameColour(1), "d: a leaf without a next sibling"},
      {{119, 161}, TreeSelectFill, "d: the selection fill"},
      {{124, 170}, TreeSelectedText, "d: its text in the selected colour"},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Frame::same(frame.at(p.at.x, p.at.y), p.colour)) << p.what;
  // The texts: a at 100 + 10 (icon) + 16 + 4, b one level in, c without an icon; glyphs 12 high from y + 4.
  EXPECT_EQ(frame.bounds(IconOne), RectI(126, 125, 10, 10));
  EXPECT_EQ(frame.bounds(IconTwo), RectI(110, 105, 10, 10));
  EXPECT_EQ(frame.rowHits(110, TreeText, 0, 200), (std::vector<S32>{130, 131, 132, 133, 134, 135, 136, 137}));
  EXPECT_EQ(frame.rowHits(130, TreeText, 0, 200).front(), 146);
  EXPECT_EQ(frame.rowHits(150, TreeText, 0, 200).front(), 136);
  EXPECT_EQ(frame.rowHits(150, TreeText, 0, 200).size(), 16u);
  // The selection fill spans the text and twice the text offset: x 118 to 131, the whole row.
  EXPECT_EQ(frame.bounds(TreeSelectFill), RectI(118, 160, 14, 20));
  // Nothing of row 3 in the unselected colour.
  EXPECT_TRUE(frame.rowHits(170, TreeText, 0, 300).empty());
}

// While a drag points above a row, a grey line runs 250 pixels along the row's top with a small square in its
// middle; both untextured, so they stay grey after icons and text were drawn.
TEST_F(GuiTreeViewDrawTest, DropMarkerIsPlainGrey)
{
  GLTEST_NEED(mReason);
  EXPECT_TRUE(tree->buildIconTable("icons/none:icons/one:icons/two"));
  const S32 a = tree->insertItem(0, "A", "", "", 1, 2);
  tree->insertItem(0, "B", "", "", 2, 2);
  tree->setItemSelected(a, true);
  GuiEvent drag;
  drag.mousePoint = tree->localToGlobalCoord(Point2I(30, 20 + 10 - 6));
  tree->onMouseDragged(drag);
  ASSERT_EQ(tree->getDropPosition(), GuiTreeViewCtrl::DropAbove);

  const Frame frame = draw(tree);
  const ColorI grey(128, 128, 128);
  const ColorI darkGrey(127, 127, 127);
  auto isGrey = [&](S32 x, S32 y) {
    return Frame::same(frame.at(x, y), grey) || Frame::same(frame.at(x, y), darkGrey);
  };
  S32 lineRows = 0;
  for (S32 y = 117; y <= 123; ++y)
    lineRows += isGrey(300, y) ? 1 : 0;
  EXPECT_GE(lineRows, 1);
  EXPECT_LE(lineRows, 2);
  // The square about (225, 120), 6 pixels across.
  EXPECT_TRUE(isGrey(223, 118));
  EXPECT_TRUE(isGrey(227, 122));
  EXPECT_FALSE(isGrey(300, 110));
  tree->onMouseUp(drag);
  tree->mouseUnlock();
}
