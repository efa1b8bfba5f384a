// The single-line text edit and the number spinner driven through the canvas's input path: a table of key
// sequences with the text, cursor, selection and refusals they leave; the callbacks that typing, Return, Tab,
// Escape and the loss of the focus raise (also when they delete the control); and the spinner's steps, repeat
// and formats.
#include "gui/guiTextTestSupport.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "platform/timeManager.h"

#include <string>

/// A text edit that counts the refusals it would sound.
class DeniedCountingEdit : public GuiTextEditCtrl
{
  typedef GuiTextEditCtrl Parent;

public:
  DECLARE_CONOBJECT(DeniedCountingEdit);
  static int& denied()
  {
    // One count shared by all instances, so it outlives a deleted edit and has to be set back to 0
    // before each measurement.
    static int count = 0;
    return count;
  }

protected:
  void playDeniedSound() override { ++denied(); }
};

// Registers the class with the console, which lets makeEdit create it by name from script.
IMPLEMENT_CONOBJECT(DeniedCountingEdit);

namespace {

class TextEditTest : public GuiTest
{
protected:
  void SetUp() override
  {
    // The base set-up comes first because it makes the console and the canvas that the profiles
    // and Content below need.
    GuiTest::SetUp();
    GuiTextTest::installEditFont();
    DeniedCountingEdit::denied() = 0;
    script("new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; fontType = \"Edit Font\";"
           "  fontSize = 14; };"
           "new GuiControlProfile(NumberProfile) { canKeyFocus = true; tab = true; fontType = \"Edit Font\";"
           "  fontSize = 14; numbersOnly = true; };"
           "new GuiControlProfile(ReturnTabProfile) { canKeyFocus = true; tab = true; fontType = \"Edit Font\";"
           "  fontSize = 14; returnTab = true; };"
           "new GuiControl(Content) { extent = \"320 320\"; };");
    canvas->setContent(find("Content"));
  }
  void TearDown() override
  {
    // The base tears down the object system first, so the edits are gone before their font is
    // removed.
    GuiTest::TearDown();
    GuiTextTest::removeEditFont();
  }

  /// Adds an edit "Edit" with the fields given (script assignments) and gives it the focus.
  GuiTextEditCtrl* makeEdit(const std::string& fields, const char* className = "DeniedCountingEdit",
                            const char* name = "Edit", const char* position = "10 10")
  {
    // The caller's fields follow the default ones, so a field such as "profile = NumberProfile;"
    // replaces EditProfile.
    script(std::string("Content.add(new ") + className + "(" + name + ") { profile = EditProfile; position = \"" +
           position + "\"; extent = \"200 20\"; " + fields + " });");
    GuiTextEditCtrl* edit = find<GuiTextEditCtrl>(name);
    if (edit)
      edit->setFirstResponder();
    // Null when the script made no such object. Otherwise the edit now has the focus, taken from
    // whichever control had it, which can run that control's validation.
    return edit;
  }

  static std::u16string text(const GuiTextEditCtrl* edit)
  {
    // Reads the UTF-16 buffer itself rather than the script value, so surrogate halves can be
    // compared unit by unit.
    const StringBuffer& buffer = edit->getEditBuffer();
    return std::u16string(buffer.getPtr(), buffer.length());
  }
};

// One row of the key table: the edit is made with the fields, receives the keys, and must end in
// the state that the remaining members give.
struct KeyCase
{
  const char* what;
  const char* fields;
  std::u16string keys;
  std::u16string text;
  // Offsets count UTF-16 units, not characters: selecting the pair after "a" gives 1 to 3. No
  // selection is written as 0, 0 wherever the cursor stands.
  S32 cursor, selectionStart, selectionEnd;
  int denied;
};

} // namespace

TEST_F(TextEditTest, KeySequencesLeaveTextCursorAndSelection)
{
  // In the keys, angle brackets name special keys, with S- for Shift and C- for Ctrl. As an
  // example, "abcd" with two shift-lefts puts the cursor at 2 and selects 2 to 4; Del leaves "ab",
  // and undo restores the text and that selection. With historySize 3, sending one, two, three and
  // four drops "one", so a fourth Up stays on "two". With maxLength 5, the "f" and "g" of
  // "abcdefg" are refused, which makes two denials.
  const KeyCase cases[] = {
    {"typing stops at maxLength", "maxLength = 5;", u"abcdefg", u"abcde", 5, 0, 0, 2},
    {"a typed character replaces the selection", "", u"abcdefgh<S-L><S-L><S-L><S-L><S-L>Z", u"abcZ", 4, 0, 0, 0},
    {"undo", "", u"abc<C-z>", u"ab", 2, 0, 0, 0},
    {"a second undo redoes", "", u"abc<C-z><C-z>", u"abc", 3, 0, 0, 0},
    {"undo brings the selection back", "", u"abcd<S-L><S-L><Del><C-z>", u"abcd", 2, 2, 4, 0},
    {"shift-left selects backwards", "", u"abcdef<S-L><S-L><S-L>", u"abcdef", 3, 3, 6, 0},
    {"shift-right then shrinks it", "", u"abcdef<S-L><S-L><S-L><S-R>", u"abcdef", 4, 4, 6, 0},
    {"shift-right selects forwards", "", u"abcdef<Home><S-R><S-R>", u"abcdef", 2, 0, 2, 0},
    {"shift-left after shift-right shrinks", "", u"abcdef<Home><S-R><S-R><S-L>", u"abcdef", 1, 0, 1, 0},
    {"shift-home", "", u"abcd<L><L><S-Home>", u"abcd", 0, 0, 2, 0},
    {"shift-end", "", u"abcd<Home><R><S-End>", u"abcd", 4, 1, 4, 0},
    {"home and end", "", u"abc<Home>x<End>y", u"xabcy", 5, 0, 0, 0},
    {"arrows clear the selection", "", u"abcd<S-L><S-L><L>", u"abcd", 1, 0, 0, 0},
    {"ctrl-a goes home without selecting", "", u"abc<C-a>", u"abc", 0, 0, 0, 0},
    {"ctrl-e goes to the end", "", u"abc<Home><C-e>", u"abc", 3, 0, 0, 0},
    {"ctrl-b and ctrl-f move", "", u"abc<C-b><C-b><C-f>", u"abc", 2, 0, 0, 0},
    {"ctrl-d deletes forwards", "", u"abc<Home><C-d>", u"bc", 0, 0, 0, 0},
    {"ctrl-u empties", "", u"abc<L><C-u>", u"", 0, 0, 0, 0},
    {"ctrl-delete empties", "", u"abc<C-Del>", u"", 0, 0, 0, 0},
    {"backspace at the start", "", u"abc<Home><BS>", u"abc", 0, 0, 0, 0},
    {"delete at the end", "", u"abc<Del>", u"abc", 3, 0, 0, 0},
    {"delete at the start", "", u"abc<Home><Del>", u"bc", 0, 0, 0, 0},
    {"backspace at the end", "", u"abc<BS>", u"ab", 2, 0, 0, 0},
    {"backspace takes the selection", "", u"abcd<S-L><S-L><BS>", u"ab", 2, 0, 0, 0},
    {"overwrite mode", "", u"abc<Home><Ins>xy", u"xyc", 2, 0, 0, 0},
    {"overwrite within maxLength", "maxLength = 3;", u"abc<Home><Ins>x", u"xbc", 1, 0, 0, 0},
    {"overwrite at maxLength", "maxLength = 3;", u"abc<Ins>d", u"abc", 3, 0, 0, 1},
    {"numbers: a leading minus", "profile = NumberProfile;", u"-5", u"-5", 2, 0, 0, 0},
    {"numbers: a second minus", "profile = NumberProfile;", u"-5<Home>-", u"-5", 0, 0, 0, 1},
    {"numbers: a minus put in front", "profile = NumberProfile;", u"5<Home>-", u"-5", 1, 0, 0, 0},
    {"numbers: a minus inside", "profile = NumberProfile;", u"12-", u"12", 2, 0, 0, 1},
    {"numbers: letters", "profile = NumberProfile;", u"a1b", u"1", 1, 0, 0, 2},
    {"numbers: overwriting the minus", "profile = NumberProfile;", u"-5<Home><Ins>-", u"-5", 1, 0, 0, 0},
    {"no history: up", "", u"abc<Up>", u"abc", 3, 0, 0, 0},
    {"no history: down keeps the text", "", u"abc<Down>", u"abc", 3, 0, 0, 0},
    {"history: newest", "historySize = 3;",
     u"one<Ret><C-u>two<Ret><C-u>three<Ret><C-u>four<Ret><Up>", u"four", 4, 0, 0, 0},
    {"history: older", "historySize = 3;",
     u"one<Ret><C-u>two<Ret><C-u>three<Ret><C-u>four<Ret><Up><Up>", u"three", 5, 0, 0, 0},
    {"history: oldest kept", "historySize = 3;",
     u"one<Ret><C-u>two<Ret><C-u>three<Ret><C-u>four<Ret><Up><Up><Up><Up>", u"two", 3, 0, 0, 0},
    {"history: ctrl-p and ctrl-n", "historySize = 3;",
     u"one<Ret><C-u>two<Ret><C-p><C-p><C-n>", u"two", 3, 0, 0, 0},
    {"history: past the newest is empty", "historySize = 3;",
     u"one<Ret><C-u>two<Ret><C-u>three<Ret><C-u>four<Ret><Up><Up><Up><Down><Down><Down>", u"", 0, 0, 0, 0},
    {"history: an unsent line is kept", "historySize = 3;", u"one<Ret><C-u>tw<Up><Down>", u"tw", 2, 0, 0, 0},
    {"passwords stay out of the history", "historySize = 3; password = true;", u"secret<Ret><C-u><Up>", u"", 0, 0,
     0, 0},
    {"a pair moves as one", "", u"a\xD83D\xDE00" u"b<L><L>", u"a\xD83D\xDE00" u"b", 1, 0, 0, 0},
    {"a pair deletes as one", "", u"a\xD83D\xDE00" u"b<L><BS>", u"ab", 1, 0, 0, 0},
    {"a pair deletes forwards as one", "", u"a\xD83D\xDE00" u"b<Home><R><Del>", u"ab", 1, 0, 0, 0},
    {"a pair selects as one", "", u"a\xD83D\xDE00<S-L>", u"a\xD83D\xDE00", 1, 1, 3, 0},
    {"a pair fits whole or not at all", "maxLength = 2;", u"a\xD83D\xDE00", u"a", 1, 0, 0, 1},
    {"a lone second half is no character", "", u"a\xDE00", u"a", 1, 0, 0, 0},
    {"a first half without its second is dropped", "", u"a\xD83D" u"b", u"ab", 2, 0, 0, 0},
  };
  for (const KeyCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The count is static, so without this reset a row would inherit the refusals of the rows
    // before it.
    DeniedCountingEdit::denied() = 0;
    GuiTextEditCtrl* edit = makeEdit(c.fields);
    ASSERT_TRUE(edit);
    // Keys reach the edit through the canvas's first responder; without the focus every later
    // check in the row would be meaningless.
    ASSERT_EQ(canvas->getFirstResponder(), edit);
    GuiTextTest::sendKeys(canvas, c.keys);
    // Compared as a bool, which prints no text on failure, so the script value is added to the
    // message.
    EXPECT_TRUE(text(edit) == c.text) << "got " << std::string(edit->getScriptValue());
    EXPECT_EQ(edit->getCursorPos(), c.cursor);
    EXPECT_EQ(edit->getSelectionStart(), c.selectionStart);
    EXPECT_EQ(edit->getSelectionEnd(), c.selectionEnd);
    EXPECT_EQ(DeniedCountingEdit::denied(), c.denied);
    // Frees the name "Edit", which the next row's edit takes and looks up again.
    edit->deleteObject();
  }
}

TEST_F(TextEditTest, KeysTheEditDoesNotTakeGoOn)
{
  GuiTextEditCtrl* edit = makeEdit("");
  ASSERT_TRUE(edit);
  // Ctrl with an unbound letter, Escape without an escape command, and a key with no character are not taken.
  EXPECT_FALSE(press(GuiTextTest::keyPress(KeyCode(KEY_A + 16), SI_LCTRL)));
  EXPECT_FALSE(press(GuiTextTest::keyPress(KEY_ESCAPE)));
  EXPECT_FALSE(press(GuiTextTest::keyPress(KEY_F1)));
  // With this switch the edit takes even a key it has no use for, such as the F1 it passed on just
  // above.
  script("Edit.sinkAllKeyEvents = true;");
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_F1)));
  // The sum shows what $ThisControl holds: an unset variable counts as 0 and gives 1, while the
  // edit's id would give that id plus 1.
  script("Edit.escapeCommand = \"$escaped = $ThisControl + 1;\"; $escaped = 0;");
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_ESCAPE)));
  EXPECT_STREQ(Con::getVariable("$escaped"), "1"); // evaluated without $ThisControl being set to the edit
  // An inactive edit takes nothing.
  edit->setActive(false);
  // The focus is requested again after the edit goes inactive; whether or not it is granted, the
  // character must not be taken.
  edit->setFirstResponder();
  EXPECT_FALSE(press(GuiTextTest::character(u'x')));
}

TEST_F(TextEditTest, TypingRunsCommandAndSetsTheVariable)
{
  script("$typed = \"\"; $changes = 0;");
  GuiTextEditCtrl* edit = makeEdit("variable = \"$typed\"; command = \"$changes++; $who = $ThisControl;\";");
  ASSERT_TRUE(edit);
  // The command runs once per change, deletions included: "h", "hé", "h" and "hi" make four.
  GuiTextTest::sendKeys(canvas, u"h\x00E9<BS>i");
  EXPECT_STREQ(Con::getVariable("$typed"), "hi");
  EXPECT_STREQ(Con::getVariable("$changes"), "4");
  // Unlike escapeCommand, command runs with $ThisControl set to the id of the edit.
  EXPECT_STREQ(Con::getVariable("$who"), edit->getIdString());
  // The script value is the text exactly as it stands, whatever the string table holds.
  StringTable::insert("ABC");
  // A lookup that ignores case could turn "abc" into the "ABC" inserted above, so the spelling
  // must survive both ways of reading it.
  script("Edit.setText(\"abc\");");
  EXPECT_STREQ(edit->getScriptValue(), "abc");
  EXPECT_EQ(SimTest::callMethod(edit, "getText"), "abc");
}

TEST_F(TextEditTest, ReturnRunsAltCommandAndTabsOn)
{
  // The handlers and the command fields append to one string, so $order records which ran and in
  // what sequence.
  script("$order = \"\";"
         "function Edit::onReturn(%this) { $order = $order @ \"return \"; }"
         "function Edit::onValidate(%this) { $order = $order @ \"onValidate \"; }");
  GuiTextEditCtrl* edit = makeEdit("altCommand = \"$order = $order @ \\\"alt \\\";\";"
                                   "validate = \"$order = $order @ \\\"validate \\\";\";");
  // Making a second edit moves the focus to it, so "Edit" has to take the focus back before the
  // key is sent.
  makeEdit("", "DeniedCountingEdit", "Other", "10 40");
  edit->setFirstResponder();
  ASSERT_EQ(canvas->getFirstResponder(), edit);
  // Clears what the first edit's loss of focus to "Other" has already written.
  script("$order = \"\";");
  press(GuiTextTest::keyPress(KEY_RETURN));
  // Without returnTab, Return validates nothing, since the focus stays where it is.
  EXPECT_STREQ(Con::getVariable("$order"), "alt return ");
  EXPECT_EQ(canvas->getFirstResponder(), edit);

  // With the profile's returnTab the edit gives up the focus first and the canvas tabs to the next control.
  script("Edit.profile = ReturnTabProfile; $order = \"\";");
  edit->setFirstResponder();
  press(GuiTextTest::keyPress(KEY_NUMPADENTER));
  EXPECT_EQ(canvas->getFirstResponder(), find("Other"));
  // rfind with position 0 tests for a prefix: validation, raised by the loss of focus, must come
  // before altCommand and onReturn, and text after them is tolerated.
  EXPECT_EQ(std::string(Con::getVariable("$order")).rfind("validate onValidate alt return ", 0), 0u)
    << Con::getVariable("$order");
}

TEST_F(TextEditTest, TabRaisesTabCompleteWhenAsked)
{
  // The handler appends its argument, 0 for Tab and 1 for Shift+Tab, so one press of each in that
  // order leaves "01".
  script("$completed = \"\"; function Edit::onTabComplete(%this, %backwards) { $completed = $completed @ %backwards; }");
  GuiTextEditCtrl* edit = makeEdit("tabComplete = true;");
  makeEdit("", "DeniedCountingEdit", "Other", "10 40");
  edit->setFirstResponder();
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_TAB)));
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_TAB, SI_LSHIFT)));
  EXPECT_STREQ(Con::getVariable("$completed"), "01");
  // A Tab that raised onTabComplete is used up and does not move the focus.
  EXPECT_EQ(canvas->getFirstResponder(), edit);
  // Without it Tab moves the focus.
  script("Edit.tabComplete = false;");
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_TAB)));
  EXPECT_EQ(canvas->getFirstResponder(), find("Other"));
}

TEST_F(TextEditTest, ShiftTabValidatesTheOldEditOnce)
{
  script("$validated = 0;");
  // The first edit adds 1 and the second adds 10, so a single total shows which edit validated and
  // how often.
  makeEdit("validate = \"$validated++;\";", "DeniedCountingEdit", "First", "10 10");
  GuiTextEditCtrl* second = makeEdit("", "DeniedCountingEdit", "Second", "10 40");
  ASSERT_EQ(canvas->getFirstResponder(), second);
  // Creating the second edit took the focus from the first and ran its validation, so the total is
  // reset here.
  script("Second.validate = \"$validated = $validated + 10;\"; $validated = 0;");
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_TAB, SI_LSHIFT)));
  EXPECT_EQ(canvas->getFirstResponder(), find("First"));
  // Exactly 10 means the edit being left validated once and the one gaining the focus did not
  // validate.
  EXPECT_STREQ(Con::getVariable("$validated"), "10");
  EXPECT_TRUE(press(GuiTextTest::keyPress(KEY_TAB)));
  // Leaving the first edit adds its 1 to the earlier 10.
  EXPECT_STREQ(Con::getVariable("$validated"), "11");
}

TEST_F(TextEditTest, CallbacksThatDeleteTheEditEndTheKey)
{
  // Paired by index with keys below. The third row deletes the edit from its validation, which
  // returnTab triggers by giving up the focus on Return.
  const char* fields[] = {
    "command = \"Edit.delete();\";",
    "altCommand = \"Edit.delete();\";",
    "validate = \"Edit.delete();\"; profile = ReturnTabProfile;",
  };
  const std::u16string keys[] = {u"x", u"<Ret>", u"<Ret>"};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(fields[i]);
    // Made before "Edit", so that "Edit" ends up with the focus and there is another control to
    // tab to.
    makeEdit("", "DeniedCountingEdit", "Other", "10 40");
    makeEdit(fields[i]);
    GuiTextTest::sendKeys(canvas, keys[i]);
    // Looked up by name, because a pointer kept from makeEdit would dangle once the callback has
    // deleted the object.
    EXPECT_FALSE(find("Edit"));
    find("Other")->deleteObject();
  }
  // Defined after the loop, so that in the rounds above it is the field callbacks alone that
  // delete the edit.
  script("function Edit::onReturn(%this) { %this.delete(); }");
  makeEdit("profile = ReturnTabProfile;");
  GuiTextTest::sendKeys(canvas, u"<Ret>");
  EXPECT_FALSE(find("Edit"));
}

TEST_F(TextEditTest, ScriptMethodsClampAndSelect)
{
  GuiTextEditCtrl* edit = makeEdit("text = \"hello\";");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(text(edit) == u"hello");
  // Positions are clamped to the text: for "hello" -3 becomes 0, 999 becomes the length 5, and 2
  // stays.
  const struct
  {
    const char* position;
    const char* cursor;
  } positions[] = {{"-3", "0"}, {"999", "5"}, {"2", "2"}};
  for (const auto& p : positions)
  {
    SimTest::callMethod(edit, "setCursorPos", p.position);
    EXPECT_EQ(SimTest::callMethod(edit, "getCursorPos"), p.cursor) << p.position;
  }
  SimTest::callMethod(edit, "selectAllText");
  EXPECT_EQ(edit->getSelectionStart(), 0);
  EXPECT_EQ(edit->getSelectionEnd(), 5);
  // Selecting everything leaves the cursor where the last row of the table put it.
  EXPECT_EQ(edit->getCursorPos(), 2);
  // Runs validate on request, without the edit losing the focus.
  script("Edit.validate = \"$checked = $ThisControl;\"; $checked = 0; Edit.forceValidateText();");
  EXPECT_STREQ(Con::getVariable("$checked"), edit->getIdString());
  // getText keeps whole characters within its 1023 bytes.
  std::string longText(1022, 'a');
  // 1022 letters and a two-byte é make 1024 bytes. One byte of the é would still fit within 1023,
  // but half a character is not returned, so 1022 letters come back.
  longText += "\xC3\xA9";
  edit->setScriptValue(longText.c_str());
  EXPECT_EQ(SimTest::callMethod(edit, "getText"), std::string(1022, 'a'));
  edit->setScriptValue("");
  EXPECT_EQ(SimTest::callMethod(edit, "getText"), "");
}

//---------------------------------------------------------------------------------------------------------------
// The number spinner

namespace {

class SpinnerTest : public TextEditTest
{
protected:
  GuiTextEditSliderCtrl* makeSpinner(const std::string& fields)
  {
    // The spinner covers x 100 to 199 and y 100 to 119; the coordinates in the tests below depend
    // on this placement.
    script("Content.add(new GuiTextEditSliderCtrl(Spin) { profile = EditProfile; position = \"100 100\";"
           "  extent = \"100 20\"; " + fields + " });");
    return find<GuiTextEditSliderCtrl>("Spin");
  }
  /// A press on the up (true) or down arrow, or in the text area.
  void pressAt(S32 x, S32 y)
  {
    // The button event carries no position, so the mouse has to be moved there first. The button
    // then stays down until release(), which leaves room for a drag in between.
    moveTo(x, y);
    press(mouseButton(0, true));
  }
  void release() { press(mouseButton(0, false)); }
  static std::string shown(GuiTextEditSliderCtrl* spin) { return spin->getScriptValue(); }
};

} // namespace

TEST_F(SpinnerTest, ArrowsStepWithinTheRange)
{
  // With steps of 0.25 in the range 0 to 1, 0.9 would step up to 1.15 and stops at 1.00; 0.1 would
  // step down to -0.15 and stops at 0.00.
  GuiTextEditSliderCtrl* spin = makeSpinner("range = \"0 1\"; increment = 0.25; text = \"0.9\";");
  ASSERT_TRUE(spin);
  EXPECT_EQ(shown(spin), "0.90");
  // The arrow zone is the right-hand 14 pixels: its upper half steps up, its lower half down.
  pressAt(195, 102);
  release();
  EXPECT_EQ(shown(spin), "1.00");
  spin->setText("0.1");
  pressAt(195, 118);
  release();
  EXPECT_EQ(shown(spin), "0.00");
  // Typed letters count as 0 at the next press.
  spin->setScriptValue("abc");
  pressAt(195, 102);
  release();
  // "abc" counts as 0, and one step up gives 0.25.
  EXPECT_EQ(shown(spin), "0.25");
  // A press in the text area places the cursor and steps nothing.
  pressAt(110, 110);
  release();
  EXPECT_EQ(shown(spin), "0.25");
  EXPECT_EQ(canvas->getFirstResponder(), spin);
}

TEST_F(SpinnerTest, DraggingAwayGivesARateAndReleasingOutsideRunsCommand)
{
  GuiTextEditSliderCtrl* spin = makeSpinner("command = \"$released++;\";");
  ASSERT_TRUE(spin);
  script("$released = 0;");
  // The drags below reach y 370, beyond the 320 pixel height of Content as it is first made.
  canvas->resize(Point2I(0, 0), Point2I(640, 480));
  // The control now covers rows 300 to 319, which leaves space to drag both above and below it.
  spin->resize(Point2I(100, 300), spin->getExtent());
  pressAt(110, 310);
  moveTo(110, 250);
  // The rate grows with the distance from the control: y 250 is 50 pixels above its top edge and
  // gives 0.5, y 100 is 200 above and gives 1.0, and y 370 is 50 past its bottom edge at 320 and
  // gives -0.5.
  EXPECT_FLOAT_EQ(spin->getRate(), 0.5f);
  EXPECT_EQ(spin->getHitZone(), GuiTextEditSliderCtrl::Slider);
  moveTo(110, 100);
  EXPECT_FLOAT_EQ(spin->getRate(), 1.0f);
  // Back over the control's rows it selects text instead.
  moveTo(110, 310);
  EXPECT_EQ(spin->getHitZone(), GuiTextEditSliderCtrl::None);
  moveTo(110, 370);
  EXPECT_FLOAT_EQ(spin->getRate(), -0.5f);
  release();
  // The button came up at y 370, outside the control, and the command still ran once.
  EXPECT_STREQ(Con::getVariable("$released"), "1");
  pressAt(110, 310);
  release();
  // A plain click in the text area does not run the command, so the count stays at 1.
  EXPECT_STREQ(Con::getVariable("$released"), "1");
}

TEST_F(SpinnerTest, OnlyOneFloatingConversionIsAFormat)
{
  // A format is kept when it has exactly one floating conversion; anything else gives "%3.2f". By
  // printf's rules "%s" and "%d" expect another argument type, "%f%f" and "%*f" read a further
  // argument, and "%%" prints a percent sign without converting anything. Three-digit widths and
  // precisions are refused too.
  const struct
  {
    const char* format;
    const char* expected;
  } cases[] = {
    {"%3.2f", "%3.2f"},       {"%g", "%g"},         {"%+08.3e%%", "%+08.3e%%"}, {"x=%.1lf", "x=%.1lf"},
    {"%s", "%3.2f"},          {"%d", "%3.2f"},      {"%f%f", "%3.2f"},          {"%n", "%3.2f"},
    {"%*f", "%3.2f"},         {"%100f", "%3.2f"},   {"%.100f", "%3.2f"},        {"plain", "%3.2f"},
    {"%", "%3.2f"},           {"%%", "%3.2f"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GuiTextEditSliderCtrl::safeFormat(c.format), c.expected) << c.format;

  // The wide range keeps 12.5 and 5 from being clamped, so the shown text depends on the format
  // alone. The three "%s" are replaced by "%3.2f", which gives "12.50".
  GuiTextEditSliderCtrl* spin = makeSpinner("range = \"-1000000 1000000\"; format = \"%s%s%s\";");
  ASSERT_TRUE(spin);
  spin->setText("12.5");
  EXPECT_EQ(shown(spin), "12.50");
  // The shown text is at most 19 characters.
  script("Spin.format = \"%40.30f\";");
  spin->setText("5");
  // "%40.30f" passes as a single floating conversion and would produce 40 characters, so it is the
  // length limit that cuts the text; the fallback format would have given just "5.00".
  EXPECT_EQ(shown(spin).size(), 19u);
}
