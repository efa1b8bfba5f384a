// The callbacks that mouse and keyboard input raise, each with a delete inside it: of the object it is raised on,
// of that object's parent, of the canvas content, of the canvas, or of the object passed to it. The input goes
// through the canvas's own event path; after the callback more input follows over the same spots, so that nothing
// the canvas or a control keeps of what was deleted is used. The callbacks that a script can raise by itself are in
// the script test engine/tests/scripts/callbackDeletes.
#include "gui/guiTestSupport.h"

#include "console/simTestSupport.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace guiCallbackDelete {

struct InputCase
{
  const char* callback; // a method of the script class "Victim" (given by the set-up), or "<namespace>::<method>"
  const char* setup;    // script: the controls, in the content "Content" (shown by the test)
  const char* input;    // steps: "move x y", "down", "up", "rdown", "rup", "wheelup", "wheeldown", "key <code>",
                        // "char <letter>", "focus <control>", "call <object> <method>", "tick"
                        // (semicolon-separated)
  const char* targets;  // self parent content canvas arg
};

// A scene: a window over the whole content showing 100 x 75 world units, an object at the centre; the scene is
// the parent of what the callbacks are raised on.
#define SCENE_WINDOW                                                                                               \
  "new vsxSceneGraph(Scene); $cbParent = Scene;"                                                                   \
  "Content.add(new vsxSceneWindow(Window) { extent = \"320 240\"; });"                                             \
  "Window.setSceneGraph(Scene); Window.setCurrentCameraPosition(0, 0, 100, 75);"                                   \
  "new vsxSceneObject(Thing) { scenegraph = Scene; size = \"20 20\"; };"                                           \
  "Thing.setUseMouseEvents(true);"

// A button.
#define BUTTON "Content.add(new GuiButtonCtrl(Button) { class = Victim; extent = \"100 30\"; });"
// A button that raises the mouse callbacks.
#define HOVER_BUTTON \
  "Content.add(new GuiButtonCtrl(Button) { class = Victim; extent = \"100 30\"; useMouseEvents = true; });"
// A text list of two rows.
#define TEXT_LIST \
  "Content.add(new GuiTextListCtrl(List) { class = Victim; profile = FocusProfile; extent = \"100 60\"; });" \
  "List.addRow(1, \"one\"); List.addRow(2, \"two\");"
// A text field that takes the focus.
#define TEXT_FIELD \
  "Content.add(new GuiTextEditCtrl(Field) { class = Victim; profile = FocusProfile; extent = \"100 20\"; });"
// A list box of two items.
#define LIST_BOX \
  "Content.add(new GuiListBoxCtrl(Box) { class = Victim; extent = \"100 60\"; });" \
  "Box.addItem(\"one\"); Box.addItem(\"two\");"
// A menu bar with one menu of two items.
#define MENU_BAR \
  "Content.add(new GuiMenuBar(Bar) { class = Victim; extent = \"320 20\"; });" \
  "Bar.addMenu(\"File\", 1); Bar.addMenuItem(\"File\", \"Open\", 10); Bar.addMenuItem(\"File\", \"Save\", 11);"
// A control that hands every mouse event to script.
#define MOUSE_EVENTS "Content.add(new GuiMouseEventCtrl(Mouse) { class = Victim; extent = \"100 100\"; });"
// A drop target, and a control being dragged in a drag-and-drop control.
#define DRAG_AND_DROP \
  "Content.add(new GuiControl(Target) { class = Victim; position = \"150 0\"; extent = \"100 100\"; });" \
  "$dragged = new GuiControl() { profile = GlassProfile; extent = \"10 10\"; };" \
  "Content.add(new GuiDragAndDropControl(Drag) { extent = \"10 10\"; deleteOnMouseUp = true; });" \
  "Drag.add($dragged);"

const InputCase kCases[] = {
  // buttons
  {"onClick", BUTTON, "move 10 10; down; up", "self parent content canvas"},
  {"onAction", BUTTON, "move 10 10; down; up", "self parent content canvas"},
  {"onRightClick", BUTTON, "move 10 10; rdown; rup", "self parent content canvas"},
  {"onMouseEnter", HOVER_BUTTON, "move 200 200; move 10 10", "self parent content canvas"},
  {"onMouseLeave", HOVER_BUTTON, "move 10 10; move 200 200", "self parent content canvas"},
  {"command",
   "Content.add(new GuiButtonCtrl(Button) { extent = \"100 30\"; command = \"cbHit(command, $ThisControl);\"; });",
   "move 10 10; down; up", "self parent content canvas"},
  {"onClick", "Content.add(new GuiCheckBoxCtrl(Box) { class = Victim; extent = \"100 30\"; });",
   "move 10 10; down; up", "self parent content canvas"},
  {"onClick", "Content.add(new GuiRadioCtrl(Radio) { class = Victim; extent = \"100 30\"; groupNum = 1; });",
   "move 10 10; down; up", "self parent content canvas"},
  // a slider dragged: its callback, its AltCommand while dragged and its Command when let go
  {"onMouseDragged", "Content.add(new GuiSliderCtrl(Slider) { class = Victim; extent = \"200 30\"; });",
   "move 5 15; down; move 60 15; move 120 15; up", "self parent content canvas"},
  {"command",
   "Content.add(new GuiSliderCtrl(Slider) { extent = \"200 30\"; altCommand = \"cbHit(command, $ThisControl);\"; "
   "});",
   "move 5 15; down; move 60 15; move 120 15; up", "self parent content canvas"},
  {"command",
   "Content.add(new GuiSliderCtrl(Slider) { extent = \"200 30\"; command = \"cbHit(command, $ThisControl);\"; });",
   "move 5 15; down; move 60 15; up", "self parent content canvas"},
  // text fields: keys to the field with the focus
  {"onReturn", TEXT_FIELD, "move 10 10; down; up; char a; key 3", "self parent content canvas"},
  {"onTabComplete",
   "Content.add(new GuiTextEditCtrl(Field) { class = Victim; profile = FocusProfile; extent = \"100 20\";"
   " tabComplete = true; });",
   "move 10 10; down; up; key 2", "self parent content canvas"},
  {"onValidate",
   TEXT_FIELD
   "Content.add(new GuiTextEditCtrl(Other) { profile = FocusProfile; position = \"0 100\"; extent = \"100 20\"; });",
   "move 10 10; down; up; char a; move 10 110; down; up", "self parent content canvas"},
  {"command",
   "Content.add(new GuiTextEditCtrl(Field) { profile = FocusProfile; extent = \"100 20\";"
   " altCommand = \"cbHit(command, $ThisControl);\"; });",
   "move 10 10; down; up; char a; key 3", "self parent content canvas"},
  {"command",
   "Content.add(new GuiTextEditCtrl(Field) { profile = FocusProfile; extent = \"100 20\";"
   " escapeCommand = \"cbHit(command, Field);\"; });",
   "move 10 10; down; up; key 9", "self parent content canvas"},
  // lists
  {"onSelect", TEXT_LIST, "move 10 3; down; up", "self parent content canvas"},
  {"onDeleteKey", TEXT_LIST " List.setSelectedRow(0);", "focus List; key 21", "self parent content canvas"},
  {"onRightMouseDown", TEXT_LIST, "move 10 3; rdown; rup", "self parent content canvas"},
  {"onSelect", LIST_BOX, "move 10 3; down; up", "self parent content canvas"},
  {"onDoubleClick", LIST_BOX, "move 10 3; down; up; down; up", "self parent content canvas"},
  // a pop-up menu opened by a click, an entry chosen by another
  {"onSelect",
   "Content.add(new GuiPopUpMenuCtrl(Menu) { class = Victim; extent = \"100 20\"; });"
   "Menu.add(\"one\", 1); Menu.add(\"two\", 2);",
   "move 10 10; down; up; move 10 45; down; up", "self parent content canvas"},
  // a link in marked-up text
  {"onURL",
   "Content.add(new GuiMLTextCtrl(Text) { class = Victim; extent = \"200 40\"; text = \"<a:here>a link</a>\"; });",
   "move 8 6; down; up", "self parent content canvas"},
  // a menu bar: a title opened, an item chosen
  {"onMenuSelect", MENU_BAR, "move 12 10; down; up; move 300 200; down; up", "self parent content canvas"},
  {"onMenuItemSelect", MENU_BAR, "move 12 10; down; up; move 20 30; down; up", "self parent content canvas"},
  // the controls that hand every mouse event to script
  {"onMouseDown", MOUSE_EVENTS, "move 10 10; down; up", "self parent content canvas"},
  {"onMouseUp", MOUSE_EVENTS, "move 10 10; down; up", "self parent content canvas"},
  {"onMouseDragged", MOUSE_EVENTS, "move 10 10; down; move 20 20; up", "self parent content canvas"},
  {"onMouseMove", MOUSE_EVENTS, "move 10 10; move 20 20", "self parent content canvas"},
  {"onMouseEnter", MOUSE_EVENTS, "move 200 200; move 10 10", "self parent content canvas"},
  {"onMouseLeave", MOUSE_EVENTS, "move 10 10; move 200 200", "self parent content canvas"},
  {"onRightMouseDown", MOUSE_EVENTS, "move 10 10; rdown; rup", "self parent content canvas"},
  {"onInputEvent",
   "Content.add(new GuiInputCtrl(Input) { class = Victim; profile = FocusProfile; extent = \"10 10\"; });",
   "focus Input; key 33", "self parent content canvas"},
  {"click", "Content.add(new GuiFadeinBitmapCtrl(Fade) { class = Victim; extent = \"100 100\"; });",
   "move 10 10; down; up", "self parent content canvas"},
  // a drag and drop: the control under the dragged one hears it come, move, leave and drop
  {"onControlDragEnter", DRAG_AND_DROP,
   "move 5 5; down; move 160 20; move 170 20; up", "self parent content canvas arg"},
  {"onControlDropped", DRAG_AND_DROP, "move 5 5; down; move 160 20; up", "self parent content canvas arg"},
  // scene windows: the window's own mouse callbacks and those of the objects under the cursor
  {"Window::onMouseDown", SCENE_WINDOW "Window.setUseWindowMouseEvents(true);", "move 160 120; down; up",
   "self parent content canvas"},
  {"Window::onMouseMove", SCENE_WINDOW "Window.setUseWindowMouseEvents(true);", "move 160 120; move 170 120",
   "self parent content canvas"},
  {"Window::onMouseWheelUp", SCENE_WINDOW "Window.setUseWindowMouseEvents(true);", "move 160 120; wheelup",
   "self parent content canvas"},
  {"Thing::onMouseEnter", SCENE_WINDOW "Window.setUseObjectMouseEvents(true);", "move 10 10; move 160 120",
   "self parent content canvas"},
  {"Thing::onMouseDown", SCENE_WINDOW "Window.setUseObjectMouseEvents(true);", "move 160 120; down; up",
   "self parent content canvas"},
  {"Thing::onMouseLeave", SCENE_WINDOW "Window.setUseObjectMouseEvents(true);", "move 160 120; move 10 10",
   "self parent content canvas"},
  {"Thing::onMouseDragged", SCENE_WINDOW "Window.setUseObjectMouseEvents(true); Thing.setMouseLocked(true);",
   "move 160 120; down; move 170 120; up", "self parent content canvas"},
};

/// One run: a case and the target its callback deletes.
struct InputRun
{
  const InputCase* c;
  std::string target;
};

std::vector<InputRun> allRuns()
{
  std::vector<InputRun> runs;
  for (const InputCase& c : kCases)
  {
    std::istringstream targets(c.targets);
    std::string target;
    while (targets >> target)
      runs.push_back({&c, target});
  }
  return runs;
}

void PrintTo(const InputRun& run, std::ostream* out)
{
  *out << run.c->callback << " deleting " << run.target;
}

class GuiCallbackDeleteTest : public GuiTest, public ::testing::WithParamInterface<InputRun>
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    canvas->setCursorON(true);
    // The callback under test deletes its target once; later raises only count.
    script("function cbHit(%callback, %this, %arg)"
           "{"
           "  if (%callback !$= $cbCallback) return;"
           "  $cbHits++;"
           "  if ($cbDone) return;"
           "  $cbDone = true;"
           "  if ($cbTarget $= \"self\") %victim = %this;"
           "  else if ($cbTarget $= \"parent\") %victim = $cbParent !$= \"\" ? $cbParent : %this.getGroup();"
           "  else if ($cbTarget $= \"content\") %victim = Content;"
           "  else if ($cbTarget $= \"canvas\") %victim = TestCanvas;"
           "  else %victim = %arg;"
           "  $cbVictim = isObject(%victim) ? %victim.getId() : \"\";"
           "  if ($cbVictim !$= \"\") %victim.delete();"
           "}"
           "new GuiControl(Content) { extent = \"320 240\"; };");
  }
};

TEST_P(GuiCallbackDeleteTest, TheInputGoesOnWithoutWhatTheCallbackDeleted)
{
  const InputRun& run = GetParam();
  const std::string callback = run.c->callback;
  Con::setVariable("$cbCallback", "");
  Con::setVariable("$cbTarget", run.target.c_str());
  Con::setVariable("$cbHits", "0");
  Con::setVariable("$cbDone", "0");
  Con::setVariable("$cbVictim", "");
  Con::setVariable("$cbParent", "");
  // The callback: a method of the class the set-up gives (or of a named object's own namespace).
  const std::string space = callback.find("::") == std::string::npos ? "Victim::" + callback : callback;
  script("function " + space + "(%this, %a, %b, %c, %d) { cbHit(\"" + callback + "\", %this, %a); }");
  script(run.c->setup);
  canvas->setContent(find("Content"));
  canvas->preRender();
  // Armed once the screen is up: from here on the callback deletes its target.
  Con::setVariable("$cbCallback", callback.c_str());

  SimObjectPtr<GuiCanvas> alive(canvas);
  auto steps = [&](const std::string& list) {
    std::istringstream in(list);
    std::string step;
    while (std::getline(in, step, ';'))
    {
      if (!alive)
        return;
      std::istringstream words(step);
      std::string word;
      words >> word;
      S32 x = 0, y = 0;
      if (word == "move" && words >> x >> y)
        moveTo(x, y);
      else if (word == "down" || word == "up")
        press(mouseButton(0, word == "down"));
      else if (word == "rdown" || word == "rup")
        press(mouseButton(1, word == "rdown"));
      else if (word == "wheelup" || word == "wheeldown")
        press(axis(SI_ZAXIS, word == "wheelup" ? 120.0f : -120.0f));
      else if (word == "key" && words >> x)
      {
        press(key(U16(x), SI_MAKE));
        if (alive)
          press(key(U16(x), SI_BREAK));
      }
      else if (word == "char" && words >> word)
      {
        InputEvent e = key(U16(KEY_A + (word[0] - 'a')), SI_MAKE);
        e.ascii = U16(word[0]);
        press(e);
      }
      else if (word == "focus" && words >> word)
      {
        if (GuiControl* control = find(word.c_str()))
          control->setFirstResponder();
      }
      else if (word == "call" && words >> word)
      {
        std::string method;
        if (words >> method)
          script("if (isObject(" + word + ")) " + word + "." + method + "();");
      }
      else if (word == "tick")
        Sim::advanceTime(32);
      if (alive)
        canvas->preRender();
    }
  };
  steps(run.c->input);
  const std::string label = callback + " (" + run.c->input + ") deleting " + run.target;
  EXPECT_NE(Con::getIntVariable("$cbHits"), 0) << label << ": the callback never ran";
  const std::string victim = Con::getVariable("$cbVictim");
  EXPECT_FALSE(victim.empty()) << label << ": nothing to delete";
  EXPECT_EQ(Sim::findObject(victim.c_str()), nullptr) << label << ": what it deleted is still there";

  // More of the same input, and a deferred event or two: nothing of what went may be used.
  steps(std::string(run.c->input) + "; move 5 5; down; up; rdown; rup; wheeldown; key 2; move 300 230");
  Sim::advanceTime(64);
}

INSTANTIATE_TEST_SUITE_P(EveryInputCallback, GuiCallbackDeleteTest, ::testing::ValuesIn(allRuns()),
                         [](const ::testing::TestParamInfo<InputRun>& info) {
                           std::string name = std::to_string(info.index) + "_";
                           for (char ch : std::string(info.param.c->callback) + "_" + info.param.target)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

#undef SCENE_WINDOW
#undef BUTTON
#undef HOVER_BUTTON
#undef TEXT_LIST
#undef TEXT_FIELD
#undef LIST_BOX
#undef MENU_BAR
#undef MOUSE_EVENTS
#undef DRAG_AND_DROP

} // namespace guiCallbackDelete
