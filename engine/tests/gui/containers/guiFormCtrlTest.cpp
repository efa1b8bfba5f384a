// The form: its caption shortened with "..." by whole characters, the one content child it takes (two with the
// menu bar) and where a further child goes, the content's save flag, the caption drag through the canvas and a
// press in the content afterwards, and what it draws ("[none]" while it has no content, the caption bar).
#include "../buttons/buttonDrawTestSupport.h"
#include "gui/guiTestSupport.h"

#include "gui/containers/guiFormCtrl.h"
#include "gui/editor/guiMenuBar.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <string>

namespace {

const ColorI FormBarLeftColour(200, 0, 0);
const ColorI FormBarMiddleColour(0, 200, 0);
const ColorI FormBarRightColour(0, 0, 200);

/// Forms drawn with the "blocks" face (10 pixels a character, 20-pixel lines) and a caption-bar sheet whose
/// pieces 0 and 1 are 16 x 16 (so the bar's left part is 16 wide and, raised to the font, 20 high), the bar's ends
/// 4 x 16 and its middle 8 x 16.
class GuiFormCtrlTest : public ButtonDrawTest
{
protected:
  void SetUp() override
  {
    ButtonDrawTest::SetUp();
    if (!mReason.empty())
      return;
    writeSheet("formbar.png", {{Point2I(16, 16), ColorI(90, 90, 90)},
                               {Point2I(16, 16), ColorI(91, 91, 91)},
                               {Point2I(4, 16), FormBarLeftColour},
                               {Point2I(8, 16), FormBarMiddleColour},
                               {Point2I(4, 16), FormBarRightColour}});
    script("new GuiControlProfile(FormProfile) { bitmap = \"formbar\"; fontType = \"blocks\"; fontSize = 20;"
           "  modal = true; opaque = true; fillColor = \"100 100 100\"; fontColor = \"255 255 255\";"
           "  fontColorHL = \"255 255 0\"; justify = \"center\"; };"
           "new GuiControlProfile(PlainFormProfile) { fontType = \"blocks\"; fontSize = 20; modal = true;"
           "  opaque = true; fillColor = \"100 100 100\"; justify = \"center\"; };");
  }

  GuiFormCtrl* makeForm(const std::string& fields, const char* name = "Form")
  {
    script(std::string("new GuiFormCtrl(") + name + ") { profile = FormProfile; " + fields + " };");
    GuiFormCtrl* form = find<GuiFormCtrl>(name);
    if (form)
      show(form);
    return form;
  }
  void moveMouse(S32 x, S32 y) { CanvasMouse::moveTo(canvas, x, y); }
  void button(bool make) { CanvasMouse::button(canvas, make); }
};

} // namespace

// A form 100 wide leaves 100 - 4 - 16 = 80 pixels for the caption: eight characters fit whole; of a longer
// caption four characters and "..." (70) are narrower than that, five (80) are not.
TEST_F(GuiFormCtrlTest, CaptionIsShortenedByWholeCharacters)
{
  GLTEST_NEED(mReason);
  GuiFormCtrl* form = makeForm("position = \"10 10\"; extent = \"100 60\";");
  ASSERT_TRUE(form);
  ASSERT_EQ(form->getThumbSize(), Point2I(16, 20));
  Con::evaluate("function Form::onResize(%this) { $formResized++; }");
  Con::setIntVariable("$formResized", 0);

  struct Case
  {
    std::string caption;
    bool shortened;
    std::string shown;
  } cases[] = {
    {"ABCDEFGHIJKLMNOPQRST", true, "ABCD..."},
    {"ABCDEFGHI", true, "ABCD..."},
    {"ABCDEFGH" + std::string(292, 'Z'), true, "ABCD..."}, // far beyond 256 bytes
    {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C", true, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84..."},
    {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true,
     "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC..."},
    {"ABCDEFGH", false, ""}, // exactly as wide as the room
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.caption.substr(0, 20));
    form->setCaption(c.caption.c_str());
    form->resize(form->getPosition(), Point2I(100, 60));
    EXPECT_EQ(form->isCaptionShortened(), c.shortened);
    if (c.shortened)
    {
      EXPECT_EQ(form->getShortCaption(), c.shown);
    }
    EXPECT_EQ(Con::getIntVariable("$formResized"), S32(i + 1)) << "onResize after every resize";
  }

  // Too narrow for even "...": the shortened caption is empty.
  form->setCaption("ABCDEFGH");
  form->resize(form->getPosition(), Point2I(40, 60));
  EXPECT_TRUE(form->isCaptionShortened());
  EXPECT_EQ(form->getShortCaption(), "");
}

TEST_F(GuiFormCtrlTest, AMenuFormTakesTheMenuAndOneContentAndHandsOnTheRest)
{
  GLTEST_NEED(mReason);
  GuiFormCtrl* form = makeForm("position = \"10 10\"; extent = \"200 100\"; HasMenu = true;");
  ASSERT_TRUE(form);
  GuiMenuBar* menu = form->getMenuBar();
  ASSERT_TRUE(menu);
  EXPECT_EQ(form->size(), 1u);
  EXPECT_EQ(menu->getGroup(), form);
  EXPECT_EQ(menu->getExtent(), Point2I(16, 16));
  EXPECT_FALSE(menu->canSave()) << "the menu is made again at every load";
  Con::evaluate("$menuId = Form.getMenuID();");
  EXPECT_EQ(Con::getIntVariable("$menuId"), S32(menu->getId()));

  ConsoleCapture capture;
  script("Form.add(new GuiControl(FirstContent));"
         "Form.add(new GuiControl(SecondContent));");
  EXPECT_EQ(find("FirstContent")->getGroup(), form);
  EXPECT_EQ(find("SecondContent")->getGroup(), find("Content")) << "the third child goes to the form's parent";
  EXPECT_TRUE(capture.contains("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!"));
  EXPECT_FALSE(find("FirstContent")->canSave());

  // A form without a menu takes one child; a form nobody holds keeps a surplus child out, with the warning.
  script("new GuiFormCtrl(Loose) { new GuiFormCtrl(NestedForm); new GuiControl(Surplus); };");
  GuiControl* loose = find("Loose");
  ASSERT_TRUE(loose);
  EXPECT_EQ(find("NestedForm")->getGroup(), loose);
  EXPECT_TRUE(find("NestedForm")->canSave()) << "a nested form is saved with its form";
  ASSERT_TRUE(find("Surplus"));
  EXPECT_NE(find("Surplus")->getGroup(), loose);
  EXPECT_EQ(capture.count("Forms may only have one *direct* child"), 2u);
  Con::evaluate("$menuId = Loose.getMenuID();");
  EXPECT_EQ(Con::getIntVariable("$menuId"), 0);
}

// The caption bar drags a movable form within its parent; afterwards a press in the content reaches the content.
TEST_F(GuiFormCtrlTest, CaptionDragMovesTheFormAndLeavesTheContentClickable)
{
  GLTEST_NEED(mReason);
  GuiFormCtrl* form = makeForm("position = \"50 50\"; extent = \"200 150\"; Movable = true;"
                               "new RecordingCtrl(Body) { position = \"0 20\"; extent = \"200 130\"; };");
  ASSERT_TRUE(form);
  RecordingCtrl::trace().clear();

  moveMouse(60, 55); // the caption bar: the top 20 rows
  button(true);
  EXPECT_TRUE(form->isMovingWindow());
  moveMouse(100, 80);
  EXPECT_EQ(form->getPosition(), Point2I(90, 75));
  moveMouse(2000, 2000);
  EXPECT_EQ(form->getPosition(), Point2I(640 - 200, 480 - 150)) << "kept inside the parent";
  moveMouse(-500, -500);
  EXPECT_EQ(form->getPosition(), Point2I(0, 0));
  moveMouse(100, 80);
  button(false);
  EXPECT_FALSE(form->isMovingWindow());
  EXPECT_EQ(RecordingCtrl::trace(), "") << "the content saw nothing of the drag";

  moveMouse(100, 130); // inside the content at its new place
  button(true);
  button(false);
  EXPECT_EQ(form->getPosition(), Point2I(90, 75)) << "no drag";
  EXPECT_NE(RecordingCtrl::trace().find("Body.down"), std::string::npos) << RecordingCtrl::trace();
  EXPECT_NE(RecordingCtrl::trace().find("Body.up"), std::string::npos);

  // A form that is not movable stays put.
  script("Form.Movable = false;");
  moveMouse(100, 80);
  button(true);
  moveMouse(150, 120);
  button(false);
  EXPECT_EQ(form->getPosition(), Point2I(90, 75));
}

// 200 x 100 at (100, 100) without a bitmap: the caption bar is 20 high, the client area (100, 120, 200, 80), and
// "[none]" (60 pixels) is centred on it in black: glyphs from x 170 and rows 154..165.
TEST_F(GuiFormCtrlTest, DrawsNoneWithoutContentAndTheCaptionBar)
{
  GLTEST_NEED(mReason);
  script("new GuiFormCtrl(Empty) { profile = PlainFormProfile; position = \"100 100\"; extent = \"200 100\"; };");
  GuiFormCtrl* empty = find<GuiFormCtrl>("Empty");
  show(empty);
  Frame frame = draw(empty, ColorI(255, 255, 255));
  EXPECT_EQ(frame.bounds(ColorI(0, 0, 0)), RectI(170, 154, 58, 12));
  EXPECT_EQ(frame.count(ColorI(0, 0, 0)), 6u * 8 * 12);
  EXPECT_EQ(frame.bounds(ColorI(100, 100, 100)), RectI(100, 120, 200, 80));

  // With a menu and a content child: no "[none]".
  script("Empty.delete();"
         "new GuiFormCtrl(Full) { profile = PlainFormProfile; position = \"100 100\"; extent = \"200 100\";"
         "  HasMenu = true; new GuiControl(FullContent) { position = \"0 20\"; extent = \"10 10\"; }; };");
  GuiFormCtrl* full = find<GuiFormCtrl>("Full");
  show(full);
  ASSERT_EQ(full->size(), 2u);
  frame = draw(full, ColorI(255, 255, 255));
  EXPECT_EQ(frame.count(ColorI(0, 0, 0)), 0u);

  // The caption bar from the sheet: the left end 2 pixels in (border thickness + 1), the middle stretched to the
  // right end, all centred on the 20-pixel bar (rows 102..117); the caption centred over x 116..295 in white.
  GuiFormCtrl* form = makeForm("position = \"100 300\"; extent = \"200 100\"; Caption = \"AB\";");
  ASSERT_TRUE(form);
  frame = draw(form);
  EXPECT_TRUE(Frame::same(frame.at(102, 310), FormBarLeftColour));
  EXPECT_TRUE(Frame::same(frame.at(105, 310), FormBarLeftColour));
  EXPECT_TRUE(Frame::same(frame.at(110, 302), FormBarMiddleColour));
  EXPECT_TRUE(Frame::same(frame.at(295, 310), FormBarMiddleColour));
  EXPECT_TRUE(Frame::same(frame.at(296, 310), FormBarRightColour));
  EXPECT_TRUE(Frame::same(frame.at(299, 317), FormBarRightColour));
  EXPECT_TRUE(Frame::same(frame.at(150, 301), ColorI(0, 0, 0)));
  const S32 captionLeft = 116 + (180 - 20) / 2;
  EXPECT_EQ(frame.bounds(ColorI(255, 255, 255)), RectI(captionLeft, 304, 18, 12));
}
