// The button variants worked through the canvas: the three-state check box and its setStateOn, radio controls,
// toolbox buttons as one radio group, and the state pictures a bitmap button finds for a base name.
#include "gui/guiTestSupport.h"

#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiToolboxButtonCtrl.h"

namespace {

class GuiButtonVariantsTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\"; };");
    canvas->setContent(find("Content"));
  }
  /// Adds controls declared by script to the content.
  void add(const std::string& declaration)
  {
    script("Content.addGuiControl(" + declaration + ");");
  }
  static std::string value(const char* name) { return find(name)->getScriptValue(); }
};

} // namespace

TEST_F(GuiButtonVariantsTest, AThreeStateCheckBoxCyclesInactiveOnOff)
{
  add("new GuiCheckBoxCtrl(Box) { position = \"0 0\"; extent = \"100 20\"; useInactiveState = true;"
      "  variable = \"$box\"; command = \"$commands = $commands @ $ThisControl @ \\\".\\\";\"; }");
  Con::setVariable("$commands", "");
  Con::setVariable("$ThisControl", "none");
  EXPECT_EQ(value("Box"), "0");
  const char* expected[] = {"-1", "1", "0", "-1"};
  for (const char* want : expected)
  {
    click(10, 10); // an inactive box still takes the click
    EXPECT_EQ(value("Box"), want);
  }
  EXPECT_EQ(Con::getVariable("$box"), std::string("0"));
  // The Command runs without "$ThisControl" set.
  EXPECT_EQ(Con::getVariable("$commands"), std::string("none.none.none.none."));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiButtonVariantsTest, CheckBoxSetStateOnWithAndWithoutTheInactiveState)
{
  struct Case
  {
    bool inactiveState;
    bool startOn;
    const char* argument;
    const char* value;
    bool active;
  } cases[] = {
    {true, true, "-1", "-1", false}, // inactive, the on-state kept underneath
    {true, false, "-1", "-1", false},
    {true, true, "0", "0", true},
    {true, false, "1", "1", true},
    {true, false, "TRUE", "1", true},
    {true, true, "false", "0", true},
    {true, false, "7", "1", true},
    {false, false, "-1", "1", true}, // without the inactive state, anything but 0 is on
    {false, true, "0", "0", true},
    {false, false, "true", "1", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.argument) + (c.inactiveState ? " with" : " without") + " the inactive state");
    add(std::string("new GuiCheckBoxCtrl(Box) { useInactiveState = ") + (c.inactiveState ? "1" : "0") + "; }");
    GuiCheckBoxCtrl* box = find<GuiCheckBoxCtrl>("Box");
    box->setScriptValue(c.startOn ? "1" : "0");
    script(std::string("Box.setStateOn(\"") + c.argument + "\");");
    EXPECT_EQ(value("Box"), c.value);
    EXPECT_EQ(box->isActive(), c.active);
    if (!c.active)
    {
      EXPECT_EQ(box->getStateOn(), c.startOn);
    }
    box->deleteObject();
  }
}

TEST_F(GuiButtonVariantsTest, RadioControlsAndToolboxButtonsFormGroups)
{
  add("new GuiControl(Radios) { extent = \"320 100\";"
      "  new GuiRadioCtrl(A) { position = \"0 0\"; extent = \"50 20\"; groupNum = 1; };"
      "  new GuiRadioCtrl(B) { position = \"60 0\"; extent = \"50 20\"; groupNum = 1; };"
      "  new GuiRadioCtrl(C) { position = \"120 0\"; extent = \"50 20\"; groupNum = 2; };"
      "}");
  add("new GuiControl(Tools) { position = \"0 100\"; extent = \"320 100\";"
      "  new GuiToolboxButtonCtrl(T1) { position = \"0 0\"; };"
      "  new GuiToolboxButtonCtrl(T2) { position = \"60 0\"; };"
      "}");
  auto states = [&](std::initializer_list<const char*> names) {
    std::string s;
    for (const char* name : names)
      s += value(name);
    return s;
  };
  click(130, 10);
  click(10, 10);
  EXPECT_EQ(states({"A", "B", "C"}), "101");
  click(70, 10);
  EXPECT_EQ(states({"A", "B", "C"}), "011");

  EXPECT_EQ(find("T1")->getExtent(), Point2I(48, 48));
  EXPECT_EQ(find("T1")->getHoverTime(), 100);
  click(10, 110);
  EXPECT_EQ(states({"T1", "T2"}), "10");
  click(70, 110);
  EXPECT_EQ(states({"T1", "T2"}), "01");
}

TEST_F(GuiButtonVariantsTest, BitmapButtonsFindTheirStatePictures)
{
  writePng("pics/b_n.png", 4, 4);
  writePng("pics/b_d.png", 6, 6);
  writePng("pics/full.png", 8, 8);
  writePng("pics/full_h.png", 9, 9);
  writePng("pics/full_i.png", 10, 10);
  ResManager::get()->addPath(mDir.path().c_str());

  struct Case
  {
    const char* base;
    U32 normal, highlighted, depressed, inactive; // the widths of the pictures found
  } cases[] = {
    {"pics/b", 4, 4, 6, 4},          // only B_n and B_d
    {"pics\\b", 4, 4, 6, 4},         // a stored name with a backslash
    {"pics/full", 8, 9, 9, 10},      // the bare name is the normal picture; held falls back to highlighted
    {"pics/missing", 0, 0, 0, 0},    // nothing found
    {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.base);
    script("new GuiBitmapButtonCtrl(Pic);");
    GuiBitmapButtonCtrl* button = find<GuiBitmapButtonCtrl>("Pic");
    button->setBitmap(c.base);
    EXPECT_TRUE(button->getTexture(GuiBitmapButtonCtrl::Normal).isNull()); // asleep: only the name
    add("Pic");
    EXPECT_EQ(button->getTexture(GuiBitmapButtonCtrl::Normal).getWidth(), c.normal);
    EXPECT_EQ(button->getTexture(GuiBitmapButtonCtrl::Highlighted).getWidth(), c.highlighted);
    EXPECT_EQ(button->getTexture(GuiBitmapButtonCtrl::Depressed).getWidth(), c.depressed);
    EXPECT_EQ(button->getTexture(GuiBitmapButtonCtrl::Inactive).getWidth(), c.inactive);
    button->deleteObject();
  }

  // Made inactive by script, a bitmap button is active again at its next wake; asleep it holds no pictures.
  script("new GuiBitmapButtonCtrl(Pic) { bitmap = \"pics/b\"; };");
  add("Pic");
  GuiBitmapButtonCtrl* button = find<GuiBitmapButtonCtrl>("Pic");
  button->setActive(false);
  find("Content")->removeObject(button);
  EXPECT_TRUE(button->getTexture(GuiBitmapButtonCtrl::Normal).isNull());
  add("Pic");
  EXPECT_TRUE(button->isActive());
  EXPECT_FALSE(button->getTexture(GuiBitmapButtonCtrl::Normal).isNull());
}
