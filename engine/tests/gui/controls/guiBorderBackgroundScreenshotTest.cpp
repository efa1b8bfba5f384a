// What the bitmap border and the background control draw, read back from the frame: the border's eight pieces at
// the corners and stretched along the edges, its opaque fill over its children, a border whose bitmap has too few
// pieces let go when it wakes, and a background control that shows its children and nothing of its own.
#include "../buttons/buttonDrawTestSupport.h"

namespace {

const ColorI kBorderPieces[8] = {ColorI(250, 0, 0),   ColorI(0, 250, 0),   ColorI(0, 0, 250),    ColorI(250, 250, 0),
                           ColorI(0, 250, 250), ColorI(200, 100, 0), ColorI(100, 0, 200), ColorI(120, 120, 250)};

} // namespace

TEST_F(ButtonDrawTest, BitmapBorderPiecesFillAndChildren)
{
  GLTEST_NEED(mReason);
  // Corners 6 x 6; the top and bottom edges 6 x 4; the left edge 3 wide and the right edge 5 wide.
  writeSheet("frame.png", {{Point2I(6, 6), kBorderPieces[0]},
                           {Point2I(6, 6), kBorderPieces[1]},
                           {Point2I(6, 4), kBorderPieces[2]},
                           {Point2I(3, 6), kBorderPieces[3]},
                           {Point2I(5, 6), kBorderPieces[4]},
                           {Point2I(6, 6), kBorderPieces[5]},
                           {Point2I(6, 4), kBorderPieces[6]},
                           {Point2I(6, 6), kBorderPieces[7]}});
  const ColorI fill(50, 60, 70), child(240, 240, 240);
  script("new GuiControlProfile(FrameProfile) { bitmap = \"frame\"; opaque = true; fillColor = \"50 60 70\"; };"
         "new GuiControlProfile(ChildProfile) { opaque = true; fillColor = \"240 240 240\"; };"
         "new GuiBitmapBorderCtrl(Border) { profile = FrameProfile; position = \"100 100\"; extent = \"200 120\";"
         "  new GuiControl(Inside) { profile = ChildProfile; position = \"10 10\"; extent = \"40 40\"; }; };");
  GuiControl* border = find("Border");
  ASSERT_NE(border, nullptr);
  show(border);

  Frame frame = draw(find("Content"));
  // Corners at their own size; edges stretched between them, as deep as their piece.
  EXPECT_EQ(frame.bounds(kBorderPieces[0]), RectI(100, 100, 6, 6));
  EXPECT_EQ(frame.bounds(kBorderPieces[1]), RectI(294, 100, 6, 6));
  EXPECT_EQ(frame.bounds(kBorderPieces[2]), RectI(106, 100, 188, 4));
  EXPECT_EQ(frame.bounds(kBorderPieces[3]), RectI(100, 106, 3, 108));
  EXPECT_EQ(frame.bounds(kBorderPieces[4]), RectI(295, 106, 5, 108));
  EXPECT_EQ(frame.bounds(kBorderPieces[5]), RectI(100, 214, 6, 6));
  EXPECT_EQ(frame.bounds(kBorderPieces[6]), RectI(106, 216, 188, 4));
  EXPECT_EQ(frame.bounds(kBorderPieces[7]), RectI(294, 214, 6, 6));
  // The stretched edges take nothing of their neighbours in the sheet (magenta between the pieces).
  EXPECT_EQ(frame.count(ColorI(255, 0, 255)), 0u);
  // The fill lies inside the edges and over the child, which is drawn first.
  EXPECT_EQ(frame.bounds(fill), RectI(103, 104, 192, 112));
  EXPECT_EQ(frame.count(child), 0u);

  // Not opaque: the child shows through the middle, the pieces stay.
  script("FrameProfile.opaque = false;");
  Frame open = draw(find("Content"));
  EXPECT_EQ(open.bounds(child), RectI(110, 110, 40, 40));
  EXPECT_EQ(open.count(fill), 0u);
  EXPECT_EQ(open.bounds(kBorderPieces[7]), RectI(294, 214, 6, 6));

  // Stored as a screen file with its child and read back: the same picture.
  ASSERT_NE(saveAndLoad("Border"), nullptr);
  EXPECT_TRUE(samePicture(draw(find("Content")), open));
}

TEST_F(ButtonDrawTest, BitmapBorderWithTooFewPiecesIsLetGo)
{
  GLTEST_NEED(mReason);
  std::vector<std::pair<Point2I, ColorI>> seven;
  for (S32 i = 0; i < 7; ++i)
    seven.push_back({Point2I(6, 6), kBorderPieces[i]});
  writeSheet("seven.png", seven);
  script("new GuiControlProfile(SevenProfile) { bitmap = \"seven\"; opaque = true; fillColor = \"50 60 70\"; };"
         "new GuiBitmapBorderCtrl(Short) { profile = SevenProfile; position = \"10 10\"; extent = \"100 100\"; };");
  SimObjectPtr<GuiControl> border(find("Short"));
  ASSERT_TRUE(bool(border));
  show(border);
  // Let go when it wakes: deleted, or at least asleep.
  EXPECT_TRUE(!border || !border->isAwake());
  Frame frame = draw(find("Content"));
  for (const ColorI& piece : kBorderPieces)
    EXPECT_EQ(frame.count(piece), 0u);
  EXPECT_EQ(frame.count(ColorI(50, 60, 70)), 0u);
}

TEST_F(ButtonDrawTest, BackgroundShowsOnlyItsChildren)
{
  GLTEST_NEED(mReason);
  script("new GuiControlProfile(LoudProfile) { opaque = true; border = 1; fillColor = \"200 0 0\";"
         "  borderColor = \"0 200 0\"; };"
         "new GuiControlProfile(ChildProfile) { opaque = true; fillColor = \"0 0 200\"; };"
         "new GuiBackgroundCtrl(Back) { profile = LoudProfile; position = \"20 30\"; extent = \"300 200\";"
         "  new GuiControl(Front) { profile = ChildProfile; position = \"50 40\"; extent = \"60 20\"; }; };");
  show(find("Back"));
  Frame frame = draw(find("Content"));
  EXPECT_EQ(frame.count(ColorI(200, 0, 0)), 0u);
  EXPECT_EQ(frame.count(ColorI(0, 200, 0)), 0u);
  EXPECT_EQ(frame.bounds(ColorI(0, 0, 200)), RectI(70, 70, 60, 20));
  // Stored as a screen file with its child and read back: the same picture.
  ASSERT_NE(saveAndLoad("Back"), nullptr);
  EXPECT_TRUE(samePicture(draw(find("Content")), frame));
  // A plain control with the same profile does draw it, so the profile is not what keeps the background bare.
  script("new GuiControl(Plain) { profile = LoudProfile; position = \"400 300\"; extent = \"50 50\"; };");
  show(find("Plain"));
  EXPECT_GT(draw(find("Content")).count(ColorI(200, 0, 0)), 0u);
}
