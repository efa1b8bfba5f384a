// The object inspector driven from C++ and through the canvas: the groups and array rows of a class of the
// test's own, what an awake GUI editor hears around a write, rows whose registration fails, the enumeration
// pop-up and the check box used with the mouse, the colour row without a picker, and the bubble text control.
#include "gui/guiTestSupport.h"

#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiPopUpDropDown.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "gui/editor/guiInspectorDynamicGroup.h"
#include "gui/editor/guiInspectorGroup.h"
#include "gui/editor/guiInspectorTypeFileName.h"
#include "gui/utility/guiBubbleTextCtrl.h"

#include <string>

/// An object with plain fields outside any group, an enumeration, a flag and a three-element array in a group.
class InspectorProbeObject : public SimObject
{
  typedef SimObject Parent;

public:
  InspectorProbeObject()
  {
    for (StringTableEntry& name : names)
      name = StringTable::insert("");
  }
  DECLARE_CONOBJECT(InspectorProbeObject);
  static void initPersistFields()
  {
    static const EnumTable::Enums modes[] = {{0, "one"}, {1, "two"}, {2, "three"}};
    static const EnumTable modeTable(3, modes);
    Parent::initPersistFields();
    addField("count", TypeS32, Offset(count, InspectorProbeObject));
    addField("mode", TypeEnum, Offset(mode, InspectorProbeObject), 1, &modeTable);
    addField("flag", TypeBool, Offset(flag, InspectorProbeObject));
    addGroup("Extras");
    addField("names", TypeString, Offset(names, InspectorProbeObject), 3);
    endGroup("Extras");
  }

  S32 count = 0;
  S32 mode = 0;
  bool flag = false;
  StringTableEntry names[3];
};
IMPLEMENT_CONOBJECT(InspectorProbeObject);

/// A row class whose edit control can never be built, so that its registration fails.
class InspectorFailingRow : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  InspectorFailingRow() { ++live; }
  ~InspectorFailingRow() override { --live; }
  DECLARE_CONOBJECT(InspectorFailingRow);
  GuiControl* constructEditControl() override { return nullptr; }
  static inline S32 live = 0;
};
IMPLEMENT_CONOBJECT(InspectorFailingRow);

namespace {

/// Stands in for the GUI editor: tells a script object what an awake editor is told.
class InspectorEditorStandIn : public GuiEditorHooks
{
public:
  explicit InspectorEditorStandIn(SimObject* editor) : mEditor(editor) {}
  void controlInspectPreApply(GuiControl* control) override
  {
    Con::executef(mEditor, 2, "onControlInspectPreApply", control->getIdString());
  }
  void controlInspectPostApply(GuiControl* control) override
  {
    Con::executef(mEditor, 2, "onControlInspectPostApply", control->getIdString());
  }

private:
  SimObject* mEditor;
};

class GuiInspectorTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiInspector(Insp) { position = \"0 0\"; extent = \"300 20\"; };"
           "};"
           "new InspectorProbeObject(Probe);");
    canvas->setContent(find("Content"));
    inspector = find<GuiInspector>("Insp");
    probe = find<InspectorProbeObject>("Probe");
    ASSERT_TRUE(inspector && probe);
  }
  void TearDown() override
  {
    GuiControl::smEditorHooks = nullptr;
    GuiTest::TearDown();
  }

  std::string captions()
  {
    std::string text;
    for (const SimObjectPtr<GuiInspectorGroup>& group : inspector->getGroups())
      text += std::string(text.empty() ? "" : ",") + (group ? group->getCaption() : "?");
    return text;
  }
  GuiInspectorGroup* group(const char* caption)
  {
    for (const SimObjectPtr<GuiInspectorGroup>& g : inspector->getGroups())
      if (g && std::string(g->getCaption()) == caption)
        return g;
    return nullptr;
  }
  GuiInspectorField* row(const char* caption, const char* field)
  {
    GuiInspectorGroup* g = group(caption);
    return g ? g->findField(field) : nullptr;
  }
  void clickOn(GuiControl* control)
  {
    const Point2I at = control->localToGlobalCoord(Point2I(control->getExtent().x / 2, control->getExtent().y / 2));
    click(at.x, at.y);
  }

  GuiInspector* inspector = nullptr;
  InspectorProbeObject* probe = nullptr;
};

TEST_F(GuiInspectorTest, GroupsFollowTheClassAndArraysGetARowPerElement)
{
  inspector->inspectObject(probe);
  EXPECT_EQ(captions(), "General,SimBase,Namespace Linking,Extras,Dynamic Fields");
  GuiInspectorGroup* general = group("General");
  ASSERT_TRUE(general);
  std::string names;
  for (const SimObjectPtr<GuiInspectorField>& field : general->getFields())
    names += std::string(field->getFieldName()) + ":" + field->getClassName() + " ";
  EXPECT_EQ(names, "count:GuiInspectorField mode:GuiInspectorTypeEnum flag:GuiInspectorTypeCheckBox ");

  // The array: rows "names0" to "names2", captioned so, each writing its own element.
  const char* values[] = {"a", "b", "c"};
  for (S32 i = 0; i < 3; ++i)
  {
    const std::string name = "names" + std::to_string(i);
    GuiInspectorField* element = row("Extras", name.c_str());
    ASSERT_TRUE(element) << name;
    EXPECT_EQ(std::string(element->getCaption()), name);
    element->setData(values[i]);
  }
  EXPECT_EQ(std::string(probe->names[0]) + probe->names[1] + probe->names[2], "abc");
  // A refresh shows every element's own value.
  probe->names[1] = StringTable::insert("z");
  inspector->inspectObject(probe);
  auto* edit = dynamic_cast<GuiTextEditCtrl*>(row("Extras", "names1")->getEditControl());
  ASSERT_TRUE(edit);
  char text[16];
  edit->getText(text, sizeof(text));
  EXPECT_STREQ(text, "z");

  // Deleting the inspected object leaves rows that read nothing and write nothing.
  GuiInspectorField* count = row("General", "count");
  probe->deleteObject();
  probe = nullptr;
  EXPECT_STREQ(count->getData(), "");
  count->setData("5");
  EXPECT_EQ(inspector->getInspectObject(), nullptr);
}

TEST_F(GuiInspectorTest, AnAwakeEditorHearsOfTheWriteBeforeAndAfter)
{
  script("new GuiTextCtrl(Label) { text = \"hi\"; }; Content.add(Label);"
         "new ScriptObject(EditorStandIn);"
         "function EditorStandIn::onControlInspectPreApply(%this, %ctrl) { $heard = $heard @ \"pre:\" @ %ctrl.text @ \" \"; }"
         "function EditorStandIn::onControlInspectPostApply(%this, %ctrl) { $heard = $heard @ \"post:\" @ %ctrl.text; }");
  Con::setVariable("$heard", "");
  InspectorEditorStandIn editor(find<SimObject>("EditorStandIn"));
  GuiControl::smEditorHooks = &editor;
  GuiControl* label = find("Label");
  inspector->inspectObject(label);
  GuiInspectorField* text = row("General", "text");
  ASSERT_TRUE(text);
  script(std::to_string(text->getId()) + ".apply(\"changed\");");
  EXPECT_EQ(std::string(Con::getVariable("$heard")), "pre:hi post:changed");

  // Dynamic fields are written without the hooks.
  Con::setVariable("$heard", "");
  auto* dynamic = dynamic_cast<GuiInspectorDynamicGroup*>(group("Dynamic Fields"));
  ASSERT_TRUE(dynamic);
  dynamic->addDynamicField();
  EXPECT_STREQ(label->getDataField(StringTable::insert("dynamicField"), nullptr), "defaultValue");
  EXPECT_EQ(std::string(Con::getVariable("$heard")), "");

  // No editor: the write happens all the same.
  GuiControl::smEditorHooks = nullptr;
  text->setData("plain");
  EXPECT_STREQ(label->getDataField(StringTable::insert("text"), nullptr), "plain");
}

TEST_F(GuiInspectorTest, RowsThatFailToRegisterAreNotKept)
{
  ConsoleBaseType* type = ConsoleBaseType::getType(TypeS32);
  ASSERT_TRUE(type);
  const char* previous = type->getInspectorFieldType();
  type->setInspectorFieldType("InspectorFailingRow");
  inspector->inspectObject(probe);
  type->setInspectorFieldType(previous);
  EXPECT_EQ(row("General", "count"), nullptr);
  EXPECT_EQ(InspectorFailingRow::live, 0);
  EXPECT_EQ(group("General")->getContentStack()->size(), 2u) << "the mode and flag rows";

  // A row without an object does not register either, and a colour row without a picker has no button.
  const AbstractClassRep::Field* field = probe->getClassRep()->findField(StringTable::insert("count"));
  GuiInspectorField* orphan = new GuiInspectorField(group("General"), nullptr, field);
  EXPECT_FALSE(orphan->registerObject());
  delete orphan;
  GuiInspectorTypeColor* colour = new GuiInspectorTypeColor;
  colour->setTarget(probe);
  colour->setField(field, nullptr);
  ASSERT_TRUE(colour->registerObject());
  EXPECT_EQ(colour->size(), 1u);
  EXPECT_EQ(colour->getBrowseButton(), nullptr);
  colour->deleteObject();
}

TEST_F(GuiInspectorTest, ChoosingAnEnumEntryAssignsAndInspectsAgain)
{
  probe->setDataField(StringTable::insert("note"), nullptr, "x");
  inspector->inspectObject(probe);
  GuiInspectorField* mode = row("General", "mode");
  ASSERT_TRUE(mode);
  auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mode->getEditControl());
  ASSERT_TRUE(menu);
  EXPECT_STREQ(menu->getText(), "one");
  SimObjectPtr<GuiInspectorField> noteRow(row("Dynamic Fields", "note"));
  ASSERT_TRUE(noteRow);

  clickOn(menu);
  GuiTextListCtrl* list = menu->getTextList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->getEntryCount(), 3u);
  const Point2I at = list->localToGlobalCoord(Point2I(10, list->getCellSize().y * 2 + list->getCellSize().y / 2));
  click(at.x, at.y);
  Sim::advanceTime(1);

  EXPECT_EQ(probe->mode, 2);
  EXPECT_STREQ(menu->getText(), "three");
  // Inspected again: the dynamic group was rebuilt (its old rows deleted), the others refreshed in place.
  EXPECT_FALSE(noteRow);
  EXPECT_TRUE(row("Dynamic Fields", "note"));
  EXPECT_EQ(row("General", "mode"), mode);
}

TEST_F(GuiInspectorTest, ClickingTheCheckBoxApplies)
{
  inspector->inspectObject(probe);
  GuiInspectorField* flag = row("General", "flag");
  ASSERT_TRUE(flag);
  auto* box = dynamic_cast<GuiCheckBoxCtrl*>(flag->getEditControl());
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->getStateOn());
  clickOn(box);
  EXPECT_TRUE(probe->flag);
  clickOn(box);
  EXPECT_FALSE(probe->flag);
  // Changed elsewhere: the box shows the new value after a refresh.
  probe->flag = true;
  inspector->inspectObject(probe);
  EXPECT_TRUE(box->getStateOn());
}

class GuiBubbleTextTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiBubbleTextCtrl(Bubble) { position = \"10 200\"; extent = \"100 20\"; text = \"full text\"; };"
           "};");
    canvas->setContent(find("Content"));
    bubble = find<GuiBubbleTextCtrl>("Bubble");
    ASSERT_TRUE(bubble);
  }
  GuiBubbleTextCtrl* bubble = nullptr;
};

TEST_F(GuiBubbleTextTest, TwoClicksOpenAndCloseTheBubbleAtTheClickPoint)
{
  const U32 layers = canvas->size();
  click(30, 205);
  ASSERT_TRUE(bubble->isBubbleOpen());
  EXPECT_EQ(canvas->size(), layers + 1);
  GuiControl* popup = bubble->getBubble();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->localToGlobalCoord(Point2I(0, 0)), Point2I(30, 205));
  EXPECT_EQ(popup->getExtent(), Point2I(300, 55));
  EXPECT_EQ(std::string(bubble->getTextView()->getTextContent()), "full text");
  SimObjectPtr<GuiControl> openPopup(popup);

  // The closing click may be anywhere: the control holds the mouse while the bubble is open.
  click(300, 10);
  EXPECT_FALSE(bubble->isBubbleOpen());
  EXPECT_EQ(canvas->size(), layers);
  EXPECT_FALSE(openPopup) << "the bubble is deleted";

  // A third click opens a fresh bubble with the current text.
  script("Bubble.setText(\"new words\");");
  click(20, 210);
  ASSERT_TRUE(bubble->isBubbleOpen());
  EXPECT_EQ(std::string(bubble->getTextView()->getTextContent()), "new words");
  EXPECT_EQ(bubble->getBubble()->localToGlobalCoord(Point2I(0, 0)), Point2I(20, 210));
}

TEST_F(GuiBubbleTextTest, TheBubbleClosesWhenTheControlSleepsOrIsDeleted)
{
  const U32 layers = canvas->size();
  click(30, 205);
  ASSERT_TRUE(bubble->isBubbleOpen());
  SimObjectPtr<GuiControl> popup(bubble->getBubble());
  script("new GuiControl(Other);");
  canvas->setContent(find("Other"));
  EXPECT_FALSE(bubble->isBubbleOpen());
  EXPECT_FALSE(popup);
  EXPECT_EQ(canvas->size(), layers);

  canvas->setContent(find("Content"));
  click(30, 205);
  ASSERT_TRUE(bubble->isBubbleOpen());
  popup = bubble->getBubble();
  bubble->deleteObject();
  EXPECT_FALSE(popup);
  EXPECT_EQ(canvas->size(), layers);
  // The mouse is free again: a click reaches the content.
  click(30, 205);
}

} // namespace
