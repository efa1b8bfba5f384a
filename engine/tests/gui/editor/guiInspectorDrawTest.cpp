// What an inspector row draws, read back from the frame: its caption right-aligned so that it ends 6 pixels left
// of the caption column (half the row), and the row's border drawn whole after the caption, its clip rectangle
// given back. And every class the GUI editor's palette offers, placed on a screen as the editor places it, drawn
// and deleted.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "gui/controls/guiTextCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiControlListPopUp.h"
#include "gui/editor/guiInspectorField.h"

#include <set>
#include <string>

#include <vector>

namespace {

const ColorI InspectorDrawBackground(40, 40, 40);
const ColorI InspectorDrawCaption(255, 0, 0);
const ColorI InspectorDrawBorder(0, 255, 0);

std::vector<S32> inspectorDrawSpan(S32 from, S32 to)
{
  std::vector<S32> v;
  for (S32 x = from; x <= to; ++x)
    v.push_back(x);
  return v;
}

class GuiInspectorDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    if (!mReason.empty())
      return;
    mFonts.start(mDir);
    // Every character: a block 6 x 8, one pixel in, advancing 8; its top 8 rows above the baseline at 16.
    mFonts.blocksFace(FontEnvironment::Blocks::All);
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                  "new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"255 0 0\"; border = 1; borderColor = \"0 255 0\"; };"
                  "new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = \"Blocks\"; fontSize = 20;"
                  "  fontColor = \"0 0 255\"; };"
                  "new GuiTextCtrl(Target) { text = \"\"; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
    content = new GuiControl;
    ASSERT_TRUE(content->registerObject("Content"));
    content->setControlProfile(nullptr);
    canvas->setContent(content);
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    if (mReason.empty())
      mFonts.stop();
    DrawTest::TearDown();
  }

  Frame drawAll()
  {
    begin(InspectorDrawBackground);
    const RectI all(0, 0, Width, Height);
    for (SimObject* object : *canvas)
      if (GuiControl* control = dynamic_cast<GuiControl*>(object))
        control->onRender(control->getPosition(), all);
    return readFrame();
  }

  TempDir mDir;
  FontEnvironment mFonts;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

} // namespace

TEST_F(GuiInspectorDrawTest, CaptionEndsSixPixelsLeftOfTheMiddleAndTheBorderIsWhole)
{
  GLTEST_NEED(mReason);
  SimObject* target = nullptr;
  ASSERT_TRUE(Sim::findObject("Target", target));
  const AbstractClassRep::Field* field = target->getClassRep()->findField(StringTable::insert("text"));
  ASSERT_TRUE(field);
  GuiInspectorField* row = new GuiInspectorField(nullptr, target, field);
  ASSERT_TRUE(row->registerObject());
  content->addObject(row);
  row->resize(Point2I(20, 20), Point2I(200, 20));

  dglSetBitmapModulation(ColorF(0.5f, 0.5f, 0.5f, 1.0f));
  const Frame frame = drawAll();
  ColorI modulation;
  dglGetBitmapModulation(&modulation);
  EXPECT_EQ(modulation, ColorI(128, 128, 128, 255)) << "the caption's colour is not left behind";

  // "text": four blocks advancing 32 pixels in all, the advance ending at 20 + 100 - 6 = 114; each block one
  // pixel in from its advance and 6 wide. The font is as tall as the row: the blocks are rows 8 to 15 of it.
  std::vector<S32> want;
  for (S32 left : {83, 91, 99, 107})
    for (S32 x : inspectorDrawSpan(left, left + 5))
      want.push_back(x);
  EXPECT_EQ(frame.rowHits(30, InspectorDrawCaption, 0, Width), want);
  EXPECT_EQ(frame.columnHits(83, InspectorDrawCaption, 0, Height), inspectorDrawSpan(28, 35));

  // The border round the whole row: its right edge lies far right of the caption column.
  EXPECT_EQ(frame.columnHits(219, InspectorDrawBorder, 0, Height), inspectorDrawSpan(20, 39));
  EXPECT_EQ(frame.rowHits(20, InspectorDrawBorder, 0, Width), inspectorDrawSpan(20, 219));
}

// The palette lists every control class but the canvas classes and the input-capture control, the pieces other
// controls build for themselves included (inspector rows and groups, the lists and backgrounds of open pop-ups and
// menus). Each of them, made with no fields as the editor makes it, wakes (or fails to and is let go), draws and
// goes again without harm.
TEST_F(GuiInspectorDrawTest, EveryClassThePaletteOffersIsPlacedDrawnAndDeleted)
{
  GLTEST_NEED(mReason);
  GuiControlListPopUp* palette = new GuiControlListPopUp;
  ASSERT_TRUE(palette->registerObject("Palette"));
  std::set<std::string> listed;
  for (U32 i = 0; i < palette->getEntryCount(); ++i)
  {
    EXPECT_EQ(palette->getEntry(i).id, 0) << palette->getEntry(i).text;
    listed.insert(palette->getEntry(i).text);
  }
  for (const char* name : {"GuiControl", "GuiInspectorField", "GuiInspectorGroup", "GuiInspectorDynamicGroup",
                           "GuiInspectorTypeEnum", "GuiPopupTextListCtrl", "GuiPopUpBackgroundCtrl",
                           "GuiMenuBackgroundCtrl", "GuiSubmenuBackgroundCtrl", "GuiMenuTextListCtrl",
                           "GuiControlListPopUp", "GuiWindowCtrl"})
    EXPECT_EQ(listed.count(name), 1u) << name << " is missing";
  for (const char* name : {"GuiCanvas", "GuiEffectCanvas", "GuiInputCtrl", "SimObject", "GuiControlProfile"})
    EXPECT_EQ(listed.count(name), 0u) << name << " is listed";
  size_t controls = 0;
  for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
    if (GuiControlListPopUp::isPlaceableClass(rep))
      ++controls;
  EXPECT_EQ(listed.size(), controls);

  for (const std::string& name : listed)
  {
    SCOPED_TRACE(name);
    GuiControl* control = dynamic_cast<GuiControl*>(ConsoleObject::create(name.c_str()));
    ASSERT_NE(control, nullptr);
    if (!control->registerObject())
    {
      delete control;
      continue;
    }
    SimObjectPtr<GuiControl> placed(control);
    control->resize(Point2I(10, 10), Point2I(120, 60));
    content->addObject(control);
    drawAll();
    if (placed)
      placed->deleteObject();
    drawAll();
  }
  palette->deleteObject();
}
