// The GUI editor driven through the canvas's own event path: clicks and Shift-clicks, the rubber band, Shift-drags
// held to one axis, a knob dragged past the opposite edge, a control dropped into a container without moving on
// the screen, right clicks into and out of a container, and the delete keys. Editor callbacks write one trace.
#include "../guiTestSupport.h"

#include "gui/core/guiCursor.h"
#include "gui/editor/guiEditCtrl.h"

#include <gtest/gtest.h>

namespace {

class GuiEditCtrlInputTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    // A plain GuiControl takes children in the editor; the leaves here are of another class, which does not.
    script("new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };"
           "new GuiControl(Screen) { extent = \"320 320\"; };"
           "new GuiControl(EditRoot) { extent = \"320 320\"; };"
           "EditRoot.add(new RecordingCtrl(A) { position = \"20 20\"; extent = \"30 20\"; });"
           "EditRoot.add(new RecordingCtrl(B) { position = \"60 60\"; extent = \"30 30\"; });"
           "EditRoot.add(new RecordingCtrl(C) { position = \"80 80\"; extent = \"40 40\"; });"
           "EditRoot.add(new GuiControl(Box) { position = \"160 160\"; extent = \"140 140\"; isContainer = true; });"
           "Screen.add(EditRoot);"
           "Screen.add(new GuiEditCtrl(Editor) { extent = \"320 320\"; profile = EditorProfile; });"
           "function Editor::onClearSelected(%this) { $editTrace = $editTrace @ \"clear \"; }"
           "function Editor::onAddSelected(%this, %id) { $editTrace = $editTrace @ \"add:\" @ %id.getName() @ \" \"; }"
           "function Editor::onRemoveSelected(%this, %id) { $editTrace = $editTrace @ \"remove:\" @ %id.getName() @ \" \"; }"
           "function Editor::onSelect(%this, %id) { $editTrace = $editTrace @ \"select:\" @ %id.getName() @ \" \"; }"
           "function Editor::onPreEdit(%this, %set) { $editTrace = $editTrace @ \"preEdit:\" @ %set.getCount() @ \" \"; }"
           "function Editor::onPostEdit(%this, %set) { $editTrace = $editTrace @ \"postEdit:\" @ %set.getCount() @ \" \"; }"
           "function Editor::onSelectionParentChange(%this) { $editTrace = $editTrace @ \"parent \"; }"
           "function Editor::onTrashSelection(%this, %set) { $editTrace = $editTrace @ \"trash:\" @ %set.getCount() @ \" \"; }"
           "function Editor::onDelete(%this) { $editTrace = $editTrace @ \"delete \"; }");
    canvas->setContent(find("Screen"));
    editor = find<GuiEditCtrl>("Editor");
    ASSERT_NE(editor, nullptr);
    script("Editor.setRoot(EditRoot);");
    Con::setVariable("$editTrace", "");
  }

  static std::string editTrace()
  {
    std::string text = Con::getVariable("$editTrace");
    Con::setVariable("$editTrace", "");
    return text;
  }
  void moveWith(S32 x, S32 y, U8 modifier)
  {
    MouseMoveEvent e;
    e.xPos = x;
    e.yPos = y;
    e.modifier = modifier;
    canvas->processMouseMoveEvent(&e);
  }
  void pressAt(S32 x, S32 y, U8 modifier = 0)
  {
    moveWith(x, y, modifier);
    press(mouseButton(0, true, modifier));
  }
  void releaseAt(S32 x, S32 y, U8 modifier = 0)
  {
    moveWith(x, y, modifier);
    press(mouseButton(0, false, modifier));
  }
  void clickAt(S32 x, S32 y, U8 modifier = 0)
  {
    pressAt(x, y, modifier);
    releaseAt(x, y, modifier);
  }
  std::vector<std::string> selectedNames()
  {
    std::vector<std::string> names;
    for (GuiControl* control : editor->getSelection())
      names.emplace_back(control->getName() ? control->getName() : "?");
    return names;
  }
  using Names = std::vector<std::string>;

  GuiEditCtrl* editor = nullptr;
};

} // namespace

TEST_F(GuiEditCtrlInputTest, ClicksAndShiftClicksSelect)
{
  clickAt(25, 25);
  EXPECT_EQ(editTrace(), "clear add:A select:A ");
  EXPECT_EQ(selectedNames(), Names{"A"});
  EXPECT_EQ(editor->getAddSet(), find("EditRoot"));
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);

  // Shift adds a sibling; a single selection no longer, so no "onSelect".
  clickAt(70, 70, SI_LSHIFT);
  EXPECT_EQ(editTrace(), "add:B ");
  EXPECT_EQ(selectedNames(), (Names{"A", "B"}));

  // Shift on a selected control takes it out; the one left is reported on release.
  clickAt(25, 25, SI_LSHIFT);
  EXPECT_EQ(editTrace(), "remove:A select:B ");
  EXPECT_EQ(selectedNames(), Names{"B"});

  // A plain click on another control replaces the selection.
  clickAt(100, 110);
  EXPECT_EQ(editTrace(), "clear add:C select:C ");
  EXPECT_EQ(selectedNames(), Names{"C"});

  // The editor took the keys: Backspace with Ctrl does nothing, without it trashes the selection.
  ASSERT_EQ(canvas->getFirstResponder(), editor);
  press(key(KEY_BACKSPACE, SI_MAKE, SI_LCTRL));
  EXPECT_EQ(editTrace(), "");
  EXPECT_EQ(find("C")->getParent(), find("EditRoot"));
  press(key(KEY_BACKSPACE, SI_MAKE));
  EXPECT_EQ(editTrace(), "trash:1 delete ");
  EXPECT_EQ(find("C")->getGroup(), editor->getTrash());
  EXPECT_TRUE(editor->getSelection().empty());
}

TEST_F(GuiEditCtrlInputTest, RubberBandSelectsWhatLiesWhollyInside)
{
  clickAt(25, 25);
  editTrace();
  pressAt(10, 10); // the edited set itself: the selection goes and a band starts
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
  moveWith(60, 50, 0);
  moveWith(100, 100, 0);
  releaseAt(100, 100);
  // A (20..49, 20..39) and B (60..89) lie inside; C (80..119) only partly.
  EXPECT_EQ(editTrace(), "clear add:A add:B ");
  EXPECT_EQ(selectedNames(), (Names{"A", "B"}));

  // Dragged the other way round, with Shift: the selection stays and C joins it.
  pressAt(130, 130, SI_LSHIFT);
  releaseAt(75, 75, SI_LSHIFT);
  EXPECT_EQ(editTrace(), "add:C ");
  EXPECT_EQ(selectedNames(), (Names{"A", "B", "C"}));
}

TEST_F(GuiEditCtrlInputTest, ShiftDragHoldsTheAxis)
{
  clickAt(25, 25);
  pressAt(30, 30); // on the selected control: a move
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::MovingSelection);
  moveWith(80, 35, SI_LSHIFT);
  EXPECT_EQ(find("A")->getPosition(), Point2I(70, 20));
  moveWith(120, 38, SI_LSHIFT);
  EXPECT_EQ(find("A")->getPosition(), Point2I(110, 20));
  // Without Shift the move follows the mouse again.
  // Without Shift the move goes on from where the mouse was taken as last; the held 18 pixels count again.
  moveWith(120, 48, 0);
  EXPECT_EQ(find("A")->getPosition(), Point2I(110, 38));
  releaseAt(120, 48);
  EXPECT_EQ(editTrace(), "clear add:A select:A preEdit:1 select:A postEdit:1 ");

  // Mostly down: x is held instead.
  pressAt(115, 45);
  moveWith(120, 100, SI_LSHIFT);
  EXPECT_EQ(find("A")->getPosition(), Point2I(110, 93));
  releaseAt(120, 100, SI_LSHIFT);

  // A move snaps the selection's corner down to the grid.
  editor->setSnapToGrid(8);
  pressAt(135, 105); // on A, right of C
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::MovingSelection);
  moveWith(146, 106, 0);
  EXPECT_EQ(find("A")->getPosition(), Point2I(120, 88));
  releaseAt(146, 106);
}

TEST_F(GuiEditCtrlInputTest, LockedSelectionDoesNotMove)
{
  clickAt(25, 25);
  script("A.locked = true;");
  pressAt(30, 30);
  moveWith(90, 90, 0);
  releaseAt(90, 90);
  EXPECT_EQ(find("A")->getPosition(), Point2I(20, 20));
  EXPECT_EQ(find("A")->getParent(), find("EditRoot"));
}

TEST_F(GuiEditCtrlInputTest, KnobDraggedPastTheOppositeEdge)
{
  clickAt(25, 25);
  editTrace();
  // A is 20..49 across, 20..39 down: its left knob is centred on (16, 29).
  pressAt(16, 29);
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::SizingSelection);
  EXPECT_EQ(editor->getSizingEdges(), 1);
  moveWith(30, 29, 0);
  EXPECT_EQ(find("A")->getBounds(), RectI(30, 20, 20, 20));
  moveWith(100, 29, 0);
  // Held to the min width of 8 with the right edge where it was.
  EXPECT_EQ(find("A")->getBounds(), RectI(42, 20, 8, 20));
  releaseAt(100, 29);
  // One "onSelect" per sizing step (the release moves the mouse once more) and one for the release.
  EXPECT_EQ(editTrace(), "preEdit:1 select:A select:A select:A select:A postEdit:1 ");

  // With two controls selected the knob does nothing: the press selects under the mouse.
  clickAt(70, 70, SI_LSHIFT);
  editTrace();
  pressAt(53, 43); // A's bottom-right knob
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
  releaseAt(53, 43);
}

TEST_F(GuiEditCtrlInputTest, DropIntoAContainerKeepsTheScreenPosition)
{
  clickAt(25, 25);
  editTrace();
  pressAt(25, 25);
  moveWith(100, 100, 0); // over the edited set: no new parent
  EXPECT_EQ(find("A")->getParent(), find("EditRoot"));
  moveWith(185, 185, 0);
  GuiControl* a = find("A");
  EXPECT_EQ(a->getParent(), find("Box"));
  EXPECT_EQ(a->getPosition(), Point2I(20, 20));
  EXPECT_EQ(a->localToGlobalCoord(Point2I(0, 0)), Point2I(180, 180));
  EXPECT_EQ(editor->getAddSet(), find("Box"));
  EXPECT_EQ(selectedNames(), Names{"A"});
  // Further drags move it inside its new parent.
  moveWith(195, 190, 0);
  EXPECT_EQ(a->getPosition(), Point2I(30, 25));
  releaseAt(195, 190);
  EXPECT_EQ(editTrace(), "preEdit:1 parent select:A postEdit:1 ");
}

TEST_F(GuiEditCtrlInputTest, RightClickOpensAndLeavesAContainer)
{
  clickAt(25, 25);
  editTrace();
  moveTo(250, 250);
  press(mouseButton(1, true));
  press(mouseButton(1, false));
  EXPECT_EQ(editTrace(), "clear ");
  EXPECT_EQ(editor->getAddSet(), find("Box"));
  EXPECT_TRUE(editor->getSelection().empty());

  // Right-clicking the open container again selects it and goes back up to its parent.
  press(mouseButton(1, true));
  press(mouseButton(1, false));
  EXPECT_EQ(editTrace(), "clear add:Box ");
  EXPECT_EQ(editor->getAddSet(), find("EditRoot"));
  EXPECT_EQ(selectedNames(), Names{"Box"});
}

TEST_F(GuiEditCtrlInputTest, InspectedControlsAreReportedWhileTheEditorIsAwake)
{
  script("function Editor::onControlInspectPreApply(%this, %id) { $editTrace = $editTrace @ \"pre:\" @ %id.getName() @ \" \"; }"
         "function Editor::onControlInspectPostApply(%this, %id) { $editTrace = $editTrace @ \"post:\" @ %id.getName() @ \" \"; }");
  EXPECT_EQ(GuiControl::smEditorHooks, editor);
  find("B")->inspectPreApply();
  find("B")->inspectPostApply();
  EXPECT_EQ(editTrace(), "pre:B post:B ");
  // Asleep, the editor hears nothing more.
  canvas->removeObject(find("Screen"));
  EXPECT_EQ(GuiControl::smEditorHooks, nullptr);
  find("B")->inspectPreApply();
  find("B")->inspectPostApply();
  EXPECT_EQ(editTrace(), "");
}

TEST_F(GuiEditCtrlInputTest, SizingRightAfterWakingNeedsNoClickFirst)
{
  // Waking cleared the set being edited; a script selects one control and the user grabs a knob at once.
  canvas->removeObject(find("Screen"));
  canvas->setContent(find("Screen"));
  ASSERT_EQ(editor->getAddSet(), nullptr);
  script("Editor.addSelection(A.getId());");
  pressAt(53, 29); // A's right knob
  moveWith(70, 29, 0);
  releaseAt(70, 29);
  EXPECT_EQ(find("A")->getBounds(), RectI(20, 20, 50, 20));
  EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
  EXPECT_FALSE(editor->isMouseLocked());
}

TEST_F(GuiEditCtrlInputTest, KnobsChooseTheCursor)
{
  clickAt(25, 25);
  auto cursorAt = [this](S32 x, S32 y) -> std::string {
    GuiEvent event;
    event.mousePoint.set(x, y);
    GuiCursor* cursor = nullptr;
    bool show = false;
    editor->getCursor(cursor, show, event);
    EXPECT_TRUE(show);
    return cursor && cursor->getName() ? cursor->getName() : "none";
  };
  // Until all six cursors exist the canvas's own is kept.
  script("new GuiCursor(LeftRightCursor); new GuiCursor(UpDownCursor); new GuiCursor(NWSECursor);");
  EXPECT_EQ(cursorAt(16, 29), "none");
  script("new GuiCursor(NESWCursor); new GuiCursor(MoveCursor); new GuiCursor(DefaultCursor);");
  // A is 20..49 across and 20..39 down.
  struct Case
  {
    S32 x, y;
    const char* cursor;
  } cases[] = {
    {16, 29, "LeftRightCursor"}, {53, 29, "LeftRightCursor"}, {34, 16, "UpDownCursor"}, {34, 43, "UpDownCursor"},
    {16, 16, "NWSECursor"},      {53, 43, "NWSECursor"},      {53, 16, "NESWCursor"},   {16, 43, "NESWCursor"},
    {30, 30, "none"},            {100, 100, "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cursorAt(c.x, c.y), c.cursor) << c.x << "," << c.y;

  // While moving, the move cursor; while sizing, the grabbed knob's wherever the mouse is.
  pressAt(30, 30);
  EXPECT_EQ(cursorAt(30, 30), "MoveCursor");
  EXPECT_EQ(cursorAt(16, 29), "LeftRightCursor");
  releaseAt(30, 30);
  pressAt(53, 16);
  EXPECT_EQ(cursorAt(200, 200), "NESWCursor");
  releaseAt(53, 16);

  // Two selected: no knobs.
  clickAt(70, 70, SI_LSHIFT);
  EXPECT_EQ(cursorAt(16, 29), "none");
}

TEST_F(GuiEditCtrlInputTest, EditModeOffPassesTheMouseOn)
{
  script("Editor.toggle();");
  EXPECT_FALSE(editor->isEditMode());
  clickAt(25, 25);
  EXPECT_TRUE(editor->getSelection().empty());
  EXPECT_EQ(editTrace(), "clear ");
}
