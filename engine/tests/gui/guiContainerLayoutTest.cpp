// The containers that lay their children out by themselves: the frame set (spreading, pulling back, parking,
// proportional resizing, its script errors, divider drags through the canvas and the resize cursors), the fixed
// and flowing control grids, the auto-scrolling credits on the tick clock, and the drag-and-drop carrier with its
// targets inside a panel away from the canvas origin.
#include "gui/guiTestSupport.h"

#include "gui/containers/guiAutoScrollCtrl.h"
#include "gui/containers/guiFrameSetCtrl.h"
#include "platform/tickable.h"

#include <cmath>

namespace {

class GuiContainerTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Screen) { extent = \"640 480\"; };");
    canvas->setContent(find("Screen"));
  }
  /// Adds a control made by the script to the screen (it wakes there).
  GuiControl* place(const std::string& text, const char* name)
  {
    script(text);
    GuiControl* control = find(name);
    EXPECT_TRUE(control) << name;
    if (control)
      find("Screen")->addObject(control);
    return control;
  }
  static std::string bounds(const char* name)
  {
    GuiControl* control = find(name);
    if (!control)
      return "gone";
    const RectI& r = control->getBounds();
    return std::to_string(r.point.x) + " " + std::to_string(r.point.y) + " " + std::to_string(r.extent.x) + " " +
           std::to_string(r.extent.y);
  }
  static std::string eval(const std::string& expression)
  {
    return Con::evaluate(("return " + expression + ";").c_str(), false);
  }
  /// The canvas's drag path: a button press, moves with the button held, the release.
  void drag(Point2I from, Point2I to)
  {
    moveTo(from.x, from.y);
    press(mouseButton(0, true));
    moveTo(to.x, to.y);
    press(mouseButton(0, false));
  }
};

/// Frames of the given names, each a plain control.
std::string frames(std::initializer_list<const char*> names)
{
  std::string text;
  for (const char* name : names)
    text += std::string("new GuiControl(") + name + ");";
  return text;
}

} // namespace

// ---- frame set --------------------------------------------------------------------------------------------------

TEST_F(GuiContainerTest, FrameSetSpreadsPullsBackAndParks)
{
  place("new GuiFrameSetCtrl(Frames) { position = \"40 30\"; extent = \"200 100\";" + frames({"A", "B"}) + "};",
        "Frames");
  // Adding a column spreads the columns evenly: (200 - 4) / 2 = 98 wide, the second starting after the divider.
  script("Frames.addColumn();");
  EXPECT_EQ(eval("Frames.getColumnCount() SPC Frames.getColumnOffset(0) SPC Frames.getColumnOffset(1)"), "2 0 102");
  EXPECT_EQ(bounds("A"), "0 0 98 100");
  EXPECT_EQ(bounds("B"), "102 0 98 100");

  // An offset past the control is stored (only its neighbours bound it), then pulled back so that the last frame
  // keeps its minimum width (8) inside the control.
  script("Frames.setColumnOffset(1, 500);");
  EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "192");
  EXPECT_EQ(bounds("B"), "192 0 8 100");
  // With a larger minimum extent the frame before gives way in turn.
  script("Frames.frameMinExtent(1, 150, 0); Frames.setColumnOffset(1, 100);");
  EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "50");

  // Two rows and five children: the fifth is parked at the bottom right corner, 64 x 64.
  script("Frames.frameMinExtent(1, 8, 2); Frames.addRow();" + frames({"C", "D", "E"}) + "Frames.add(C, D, E);");
  EXPECT_EQ(eval("Frames.getRowOffset(1)"), "52");
  EXPECT_EQ(bounds("C"), "0 52 98 48");
  EXPECT_EQ(bounds("D"), "102 52 98 48");
  EXPECT_EQ(bounds("E"), "200 100 64 64");
}

TEST_F(GuiContainerTest, FrameSetResizesInProportionOrEvenly)
{
  place("new GuiFrameSetCtrl(Even) { extent = \"200 100\"; columns = \"0 30\"; };", "Even");
  place("new GuiFrameSetCtrl(Kept) { extent = \"200 100\"; columns = \"0 50\"; rows = \"0 25\";"
        "   autoBalance = true; };",
        "Kept");
  find("Even")->resize(Point2I(0, 0), Point2I(400, 100));
  find("Kept")->resize(Point2I(0, 0), Point2I(400, 200));
  EXPECT_EQ(eval("Even.getColumnOffset(1)"), "202");
  EXPECT_EQ(eval("Kept.getColumnOffset(1) SPC Kept.getRowOffset(1)"), "100 50");

  // A side that was 0 long gives no proportion: the offsets are left as they are.
  place("new GuiFrameSetCtrl(Flat) { minExtent = \"0 0\"; extent = \"0 0\"; columns = \"0 50\";"
        "   autoBalance = true; };",
        "Flat");
  ASSERT_EQ(bounds("Flat"), "0 0 0 0");
  find("Flat")->resize(Point2I(0, 0), Point2I(300, 100));
  EXPECT_EQ(eval("Flat.getColumnOffset(1)"), "50");
}

TEST_F(GuiContainerTest, FrameSetScriptErrorsChangeNothing)
{
  place("new GuiFrameSetCtrl(Frames) { extent = \"200 100\"; columns = \"0 60 120\";" + frames({"A"}) + "};",
        "Frames");
  struct Case
  {
    const char* call;
    const char* message;
  } cases[] = {
      {"Frames.getColumnOffset(3)", "Column index out of range"},
      {"Frames.getRowOffset(-1)", "Row index out of range"},
      {"Frames.setColumnOffset(5, 10)", "Column index out of range"},
      {"Frames.setRowOffset(1, 10)", "Row index out of range"},
      {"Frames.setColumnOffset(1, 130)", "Invalid column offset"},
      {"Frames.setColumnOffset(2, 50)", "Invalid column offset"},
      {"Frames.setColumnOffset(0, 5)", "Invalid column offset"},
      {"Frames.removeRow()", "No rows exist to remove"},
  };
  for (const Case& c : cases)
  {
    ConsoleCapture capture;
    script(std::string(c.call) + ";");
    EXPECT_TRUE(capture.contains(c.message)) << c.call;
  }
  EXPECT_EQ(eval("Frames.getColumnOffset(0) SPC Frames.getColumnOffset(1) SPC Frames.getColumnOffset(2)"), "0 60 120");

  // Columns are removed down to the first, which always stays.
  script("Frames.removeColumn(); Frames.removeColumn();");
  ConsoleCapture capture;
  script("Frames.removeColumn();");
  EXPECT_TRUE(capture.contains("No columns exist to remove"));
  EXPECT_EQ(eval("Frames.getColumnCount() SPC Frames.getColumnOffset(0)"), "1 0");
  EXPECT_EQ(bounds("A"), "0 0 200 100");

  // Lists a file left empty still hold the first offset.
  place("new GuiFrameSetCtrl(Empty) { extent = \"100 50\"; columns = \"\"; rows = \"\";" + frames({"Z"}) + "};",
        "Empty");
  EXPECT_EQ(eval("Empty.getColumnCount() SPC Empty.getRowCount()"), "1 1");
  EXPECT_EQ(bounds("Z"), "0 0 100 50");

  // Frame states by their exact names; frameBorder without one is "dynamic".
  GuiFrameSetCtrl* set = find<GuiFrameSetCtrl>("Frames");
  script("Frames.frameMovable(0, \"alwaysOff\");");
  EXPECT_EQ(set->frameDetail(0)->mBorderMovable, GuiFrameSetCtrl::FRAME_STATE_OFF);
  script("Frames.frameMovable(0, \"ALWAYSON\"); Frames.frameMovable(7, \"alwaysOn\");");
  EXPECT_EQ(set->frameDetail(0)->mBorderMovable, GuiFrameSetCtrl::FRAME_STATE_OFF);
  script("Frames.frameBorder(0, \"true\");");
  EXPECT_EQ(set->frameDetail(0)->mBorderEnable, GuiFrameSetCtrl::FRAME_STATE_AUTO);
  script("Frames.frameBorder(0, \"alwaysOn\");");
  EXPECT_EQ(set->frameDetail(0)->mBorderEnable, GuiFrameSetCtrl::FRAME_STATE_ON);
  script("Frames.frameBorder(0);");
  EXPECT_EQ(set->frameDetail(0)->mBorderEnable, GuiFrameSetCtrl::FRAME_STATE_AUTO);
  script("Frames.frameMinExtent(0, -5, 7);");
  EXPECT_EQ(set->frameDetail(0)->mMinExtent, Point2I(0, 7));
}

// The usage texts keep their Windows-1252 dash; a console dump carries the byte through.
TEST_F(GuiContainerTest, FrameSetUsageTextsKeepTheirDash)
{
  place("new GuiFrameSetCtrl(Frames);", "Frames");
  ConsoleCapture capture;
  script("Frames.frameBorder();");
  bool found = false;
  for (const std::string& line : ConsoleCapture::lines())
    found = found || line.find("enable \x96 Currently") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(GuiContainerTest, FrameSetDividersDragWithinTheMinimumExtents)
{
  Input::init();
  place("new GuiFrameSetCtrl(Frames) { position = \"40 30\"; extent = \"200 100\"; columns = \"0 102\";"
        "   rows = \"0 52\";" + frames({"A", "B", "C", "D"}) + "};",
        "Frames");
  script("Frames.frameMinExtent(1, 50, 10); Frames.frameMinExtent(0, 30, 10);");
  GuiFrameSetCtrl* set = find<GuiFrameSetCtrl>("Frames");

  struct Case
  {
    const char* what;
    Point2I from, to;
    const char* columns;
    const char* rows;
  } cases[] = {
      // The vertical divider spans local x 98..101: held 2 pixels left of the offset.
      {"right, stopped by frame B's 50", {140, 60}, {400, 60}, "0 150", "0 52"},
      {"left, stopped by frame A's 30", {188, 60}, {0, 60}, "0 30", "0 52"},
      {"the horizontal divider, down to frame C's 2", {100, 81}, {100, 300}, "0 30", "0 98"},
      {"the crossing moves both", {68, 126}, {140, 80}, "0 102", "0 52"},
      {"a press on no divider moves nothing", {100, 50}, {150, 90}, "0 102", "0 52"},
  };
  for (const Case& c : cases)
  {
    drag(c.from, c.to);
    EXPECT_EQ(eval("Frames.getColumnOffset(0) SPC Frames.getColumnOffset(1)"), c.columns) << c.what;
    EXPECT_EQ(eval("Frames.getRowOffset(0) SPC Frames.getRowOffset(1)"), c.rows) << c.what;
    EXPECT_EQ(set->getRegion(), GuiFrameSetCtrl::NONE) << c.what;
    EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << c.what;
  }
  EXPECT_EQ(bounds("B"), "102 0 98 48");

  // A frame next to the divider that may not move stops the drag at the first move.
  script("Frames.frameMovable(1, \"alwaysOff\");");
  moveTo(140, 60);
  press(mouseButton(0, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), set);
  moveTo(180, 60);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  press(mouseButton(0, false));
  EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "102");
  // Every frame of a 2 x 2 set touches the crossing in both directions: one that may not move stops it.
  script("Frames.frameMovable(1, \"dynamic\"); Frames.frameMovable(2, \"alwaysOff\");");
  drag({140, 81}, {160, 70});
  EXPECT_EQ(eval("Frames.getColumnOffset(1) SPC Frames.getRowOffset(1)"), "102 52");
  script("Frames.frameMovable(2, \"dynamic\");");

  // The control's own "alwaysOff" movable disables dragging, but the cursor still changes over the dividers.
  script("Frames.borderMovable = \"alwaysOff\";");
  drag({140, 100}, {200, 100});
  EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "102");
  struct Shape
  {
    Point2I at;
    S32 shape;
  } shapes[] = {{{140, 100}, 3}, {{100, 81}, 4}, {{140, 81}, 5}, {{100, 100}, 0}};
  const S32 bottom = Input::getCursorShape();
  for (const Shape& s : shapes)
  {
    moveTo(s.at.x, s.at.y);
    GuiEvent event;
    event.mousePoint = s.at;
    GuiCursor* cursor = nullptr;
    bool show = true;
    set->getCursor(cursor, show, event);
    EXPECT_EQ(Input::getCursorShape(), s.shape == 0 ? bottom : s.shape) << s.at.x << "," << s.at.y;
  }
  EXPECT_EQ(GuiControl::smCursorChanged, -1);
}

// ---- control grids ----------------------------------------------------------------------------------------------

TEST_F(GuiContainerTest, ControlArrayColumnsAndRows)
{
  struct Case
  {
    const char* fields;
    S32 children;
    std::vector<const char*> expected; // bounds of the children, in order
  } cases[] = {
      {"colCount = 2; colSizes = \"50 -1\"; rowSpacing = 0;", 2, {"0 0 50 30", "50 0 150 30"}},
      {"colCount = 3; colSizes = \"60 60 60\"; rowSize = 30; rowSpacing = 2;", 7,
       {"0 0 60 30", "60 0 60 30", "120 0 60 30", "0 32 60 30", "60 32 60 30", "120 32 60 30", "0 64 60 30"}},
      {"colCount = 3; colSizes = \"40 -1 70\"; colSpacing = 5;", 3, {"0 0 40 30", "45 0 155 30", "45 0 8 30"}},
      // A short list: the missing columns have no width (the minimum extent) at the running start.
      {"colCount = 3; colSizes = \"40\"; colSpacing = 5;", 3, {"0 0 40 30", "45 0 8 30", "45 0 8 30"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fields);
    std::string children;
    for (S32 i = 0; i < c.children; ++i)
      children += "new GuiControl(Cell" + std::to_string(i) + ");";
    place(std::string("new GuiControlArrayControl(Grid) { extent = \"100 10\";") + c.fields + children + "};",
          "Grid");
    // Adding lays nothing out; the next resize does.
    find("Grid")->resize(Point2I(0, 0), Point2I(200, 100));
    for (S32 i = 0; i < c.children; ++i)
      EXPECT_EQ(bounds(("Cell" + std::to_string(i)).c_str()), c.expected[size_t(i)]) << i;
    find("Grid")->deleteObject();
  }
}

TEST_F(GuiContainerTest, DynamicControlArrayFlowsAndFitsItsHeight)
{
  place("new GuiDynamicCtrlArrayControl(Flow) { extent = \"200 10\"; };", "Flow");
  script("for ($i = 0; $i < 5; $i++) Flow.add(new GuiControl(\"Item\" @ $i));");
  EXPECT_EQ(eval("Flow.colCount"), "3");
  EXPECT_EQ(bounds("Item3"), "0 64 64 64");
  EXPECT_EQ(bounds("Item4"), "64 64 64 64");
  EXPECT_EQ(bounds("Flow"), "0 0 200 128");

  // A hidden child takes no cell once the layout runs again.
  script("Item1.setVisible(false); Flow.refresh();");
  EXPECT_EQ(bounds("Item2"), "64 0 64 64");
  EXPECT_EQ(bounds("Item4"), "0 64 64 64");
  script("Item3.setVisible(false); Flow.refresh();");
  EXPECT_EQ(bounds("Flow"), "0 0 200 64");

  // Narrower than one cell: still one column.
  find("Flow")->resize(Point2I(0, 0), Point2I(50, 10));
  EXPECT_EQ(eval("Flow.colCount"), "1");
  EXPECT_EQ(bounds("Item2"), "0 64 64 64");

  // Cells of no width lay nothing out.
  script("Flow.colSize = 0; Flow.refresh();");
  EXPECT_EQ(bounds("Item2"), "0 64 64 64");
}

// ---- auto scroll ------------------------------------------------------------------------------------------------

namespace {

/// Steps the tick clock in frames of 32 ms until the time is reached or the condition holds; the seconds taken.
template <class Condition>
F32 runUntil(F32 limit, Condition condition)
{
  F32 t = 0.0f;
  while (t < limit && !condition())
  {
    ITickable::advanceTime(U32(32));
    t += 0.032f;
  }
  return t;
}

} // namespace

TEST_F(GuiContainerTest, AutoScrollWaitsScrollsWaitsAndStartsAgain)
{
  place("new GuiAutoScrollCtrl(Credits) { extent = \"200 100\"; scrollSpeed = 20;"
        "   new GuiControl(Names) { extent = \"50 300\"; };"
        "};",
        "Credits");
  GuiAutoScrollCtrl* credits = find<GuiAutoScrollCtrl>("Credits");
  GuiControl* names = find("Names");
  EXPECT_EQ(bounds("Names"), "10 10 180 300");
  EXPECT_TRUE(credits->isScrolling());

  // The start delay, then 20 pixels a second until the bottom is above y 90, i.e. y below -210: 11 s.
  const F32 start = runUntil(30.0f, [&] { return names->getPosition().y != 10; });
  EXPECT_NEAR(start, 3.0f, 0.07f);
  const F32 scroll = runUntil(30.0f, [&] { return names->getPosition().y + 300 < 90; });
  EXPECT_NEAR(scroll, 11.0f, 0.1f);
  const S32 lastY = names->getPosition().y;
  // The reset delay counts from the end; the child stays where it stopped meanwhile.
  const F32 wait = runUntil(30.0f, [&] { return names->getPosition().y == 10; });
  EXPECT_NEAR(wait, 5.0f, 0.1f);
  EXPECT_LE(lastY, -211);
  EXPECT_EQ(bounds("Names"), "10 10 180 300");

  // A resize mid-scroll puts the child back at the top and restarts the cycle.
  runUntil(5.0f, [] { return false; });
  ASSERT_LT(names->getPosition().y, 10);
  credits->resize(Point2I(0, 0), Point2I(300, 120));
  EXPECT_EQ(bounds("Names"), "10 10 280 300");
  EXPECT_EQ(credits->getCurrentTime(), 0.0f);
  EXPECT_NEAR(runUntil(30.0f, [&] { return names->getPosition().y != 10; }), 3.0f, 0.07f);
}

TEST_F(GuiContainerTest, AutoScrollLeavesAFittingChildAlone)
{
  place("new GuiAutoScrollCtrl(Credits) { extent = \"200 100\"; startDelay = 0; resetDelay = 0;"
        "   new GuiControl(Names) { extent = \"50 80\"; };"
        "};",
        "Credits");
  EXPECT_FALSE(find<GuiAutoScrollCtrl>("Credits")->isScrolling());
  runUntil(5.0f, [] { return false; });
  EXPECT_EQ(bounds("Names"), "10 10 180 80");
  // Removing the child stops scrolling.
  script("Names.setExtent(50, 500);");
  EXPECT_TRUE(find<GuiAutoScrollCtrl>("Credits")->isScrolling());
  script("Names.delete();");
  EXPECT_FALSE(find<GuiAutoScrollCtrl>("Credits")->isScrolling());
  runUntil(1.0f, [] { return false; });
}

TEST_F(GuiContainerTest, AutoScrollRaisesOnTickWhenAskedAndDefined)
{
  script("$ticks = 0; function Counted::onTick(%this) { $ticks++; }");
  struct Case
  {
    const char* fields;
    S32 ticks;
  } cases[] = {
      {"class = \"Counted\"; tickCallback = true;", 9},
      {"class = \"Counted\"; tickCallback = false;", 0},
      {"class = \"Silent\"; tickCallback = true;", 0},
  };
  for (const Case& c : cases)
  {
    script(std::string("$ticks = 0; new GuiAutoScrollCtrl(Ticker) {") + c.fields + "};");
    for (S32 i = 0; i < 10; ++i)
      ITickable::advanceTime(U32(32));
    // Ten frames of 32 ms hold nine or ten tick boundaries, as the tick clock's phase falls.
    if (c.ticks > 0)
    {
      EXPECT_GE(Con::getIntVariable("$ticks"), c.ticks) << c.fields;
    }
    else
    {
      EXPECT_EQ(Con::getIntVariable("$ticks"), 0) << c.fields;
    }
    script("Ticker.delete();");
  }
}

// ---- drag and drop ----------------------------------------------------------------------------------------------

TEST_F(GuiContainerTest, DragAndDropTellsTheTargetsUnderTheCursor)
{
  script("$log = \"\";"
         "function Outer::onControlDragEnter(%this, %payload, %at) { $log = $log @ \"enter \"; }"
         "function Outer::onControlDragExit(%this, %payload, %at) { $log = $log @ \"exit \"; }"
         "function Outer::onControlDragged(%this, %payload, %at) { $log = $log @ \"over \"; }"
         "function Outer::onControlDropped(%this, %payload, %at) {"
         "   $log = $log @ \"drop:\" @ (%payload == Payload.getId()) @ \":\" @ %at @ \" \"; }");
  place("new GuiControl(Panel) { position = \"100 50\"; extent = \"300 200\";"
        "   new GuiControl(OuterBox) { class = \"Outer\"; position = \"10 10\"; extent = \"200 150\";"
        "      new GuiControl(InnerBox) { position = \"20 20\"; extent = \"50 50\"; };"
        "   };"
        "   new GuiDragAndDropControl(Carrier) { position = \"250 150\"; extent = \"20 20\"; deleteOnMouseUp = true;"
        "      new GuiControl(Payload) { profile = GlassProfile; extent = \"20 20\"; };"
        "   };"
        "};",
        "Panel");
  // Held 10 pixels into the carrier (at 350, 200 on the canvas).
  moveTo(360, 210);
  press(mouseButton(0, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), find("Carrier"));

  struct Step
  {
    Point2I to;
    const char* log;
    const char* carrier;
  } steps[] = {
      {{140, 90}, "enter over ", "30 30 20 20"}, // over the inner box: the outer one answers
      {{150, 95}, "over ", "40 35 20 20"},
      {{120, 65}, "over ", "10 5 20 20"},        // the outer box itself
      {{390, 230}, "exit ", "280 170 20 20"},    // the panel: no target
      {{145, 92}, "enter over ", "35 32 20 20"},
  };
  for (const Step& step : steps)
  {
    script("$log = \"\";");
    moveTo(step.to.x, step.to.y);
    EXPECT_EQ(Con::getVariable("$log"), std::string(step.log)) << step.to.x;
    EXPECT_EQ(bounds("Carrier"), step.carrier) << step.to.x;
  }
  // Released over the inner box: the drop bubbles up to the outer box, with the carrier's centre in the panel.
  script("$log = \"\";");
  press(mouseButton(0, false));
  EXPECT_EQ(Con::getVariable("$log"), std::string("drop:1:45 42 "));
  EXPECT_EQ(find("Carrier"), nullptr);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiContainerTest, ADropHandlerMayDeleteTheCarrier)
{
  script("function Bin::onControlDropped(%this, %payload, %at) { Carrier.delete(); $dropped = %payload; }");
  place("new GuiControl(BinBox) { class = \"Bin\"; extent = \"100 100\"; };", "BinBox");
  place("new GuiDragAndDropControl(Carrier) { position = \"200 200\"; extent = \"10 10\"; deleteOnMouseUp = true;"
        "   new GuiControl(Payload) { extent = \"10 10\"; };"
        "};",
        "Carrier");
  const std::string payload = eval("Payload.getId()");
  // Dragged from a script call while the button is held elsewhere: without a full point the offset is (0, 0).
  moveTo(300, 300);
  press(mouseButton(0, true));
  script("Carrier.startDragging(5);");
  EXPECT_EQ(canvas->getMouseLockedControl(), find("Carrier"));
  moveTo(50, 50);
  EXPECT_EQ(bounds("Carrier"), "50 50 10 10");
  press(mouseButton(0, false));
  EXPECT_EQ(find("Carrier"), nullptr);
  EXPECT_EQ(Con::getVariable("$dropped"), payload);
  EXPECT_EQ(find("Payload"), nullptr);
}

TEST_F(GuiContainerTest, ACarrierWithoutPayloadFindsNoTarget)
{
  script("$entered = 0; function Bin::onControlDragEnter(%this) { $entered++; }");
  place("new GuiControl(BinBox) { class = \"Bin\"; extent = \"100 100\"; };", "BinBox");
  place("new GuiDragAndDropControl(Carrier) { position = \"200 200\"; extent = \"10 10\"; };", "Carrier");
  moveTo(300, 300);
  press(mouseButton(0, true));
  script("Carrier.startDragging(0, 0);");
  moveTo(50, 50);
  press(mouseButton(0, false));
  EXPECT_EQ(Con::getIntVariable("$entered"), 0);
  // Not asked to, the carrier stays.
  EXPECT_NE(find("Carrier"), nullptr);
}
