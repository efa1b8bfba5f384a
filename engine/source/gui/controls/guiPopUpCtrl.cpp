/*
 * Gives the shared pop-up base its plain list and background controls, and opens the base's
 * operations to scripts. Each console method converts its string arguments and makes one call on
 * the object, so the menu's state and rules stay in the base. Arguments begin at argv[2], after
 * the method name and the object, and the two numbers in each declaration are the least and
 * greatest argc, counting those two. Text handed back to scripts is copied into a console return
 * buffer first.
 */
#include "gui/controls/guiPopUpCtrl.h"

#include "console/console.h"
#include "gui/controls/guiPopUpDropDown.h"

#include <cstring>

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);

// Adds no field of its own; the call up keeps the inherited fields available to scripts.
void GuiPopUpMenuCtrl::initPersistFields()
{
  Parent::initPersistFields();
}

// The choice of these two classes is what sets this menu apart from GuiPopUpMenuCtrlEx. Both are
// newly allocated and handed straight to buildList; no pointer to them is kept here.
void GuiPopUpMenuCtrl::buildListControls()
{
  buildList(new GuiPopupTextListCtrl, new GuiPopUpBackgroundCtrl);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

namespace {

// Copies the text so that the script's result does not depend on a string the menu may later
// change or free. The text must not be null, as strlen reads it at once. The buffer belongs to the
// console and must not be freed by the caller.
const char* returnText(const char* text)
{
  const size_t length = std::strlen(text);
  // The extra byte holds the terminating zero, which the copy includes: "Easy" has length 4 and
  // takes 5 bytes.
  char* buffer = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(buffer, text, length + 1);
  return buffer;
}

} // namespace

ConsoleMethod(GuiPopUpMenuCtrl, add, void, 4, 5,
              "( entryText , entryID [ , entryScheme ] ) Use the add method to add a new entry with text entryText, "
              "ID entryID, and using the scheme entryScheme.\n@param entryText Text to display in menu entry.\n"
              "@param entryID ID to assign to entry. This value may be 1 or greater.\n@param entryScheme An integer "
              "value representing the ID of an optional color scheme to be used for this entry.\n@return No return "
              "value.\n@sa addScheme, clear")
{
  // Without the optional argument argc is 4 and the scheme is 0; with it argc is 5 and argv[4] is
  // read. The test must come first, since argv[4] is not there in the short form.
  object->addEntry(argv[2], Con::parseInt(argv[3]), argc > 4 ? U32(Con::parseInt(argv[4])) : 0);
}

ConsoleMethod(GuiPopUpMenuCtrl, addScheme, void, 6, 6,
              "( entryScheme , fontColor , fontColorHL , fontColorSEL ) Use the addScheme method to create a new "
              "color scheme or to modify an existing one.\nAn integer color vector contains three integer values, "
              "each between 0 and 255 and is organized in this order: \xe2\x80\x9cR G B\xe2\x80\x9d.\n@param "
              "entryScheme An integer value representing the ID of the scheme, between 1 and inf.\n@param fontColor "
              "A vector containing an integer representation of the menu entry's normal color.\n@param fontColorHL "
              "A vector containing an integer representation of the menu entry's highlighted color.\n@param "
              "fontColorSEL A vector containing an integer representation of the menu entry's selected color.\n"
              "@return No return value.\n@sa add")
{
  // Each colour is a single argument, so a script has to quote it, as in "255 0 0". The order is
  // normal, highlighted, selected; swapping two of them would still compile, as all three have the
  // same type.
  object->addScheme(U32(Con::parseInt(argv[2])), GuiPopUpMenuBase::parseColor(argv[3]),
                    GuiPopUpMenuBase::parseColor(argv[4]), GuiPopUpMenuBase::parseColor(argv[5]));
}

ConsoleMethod(GuiPopUpMenuCtrl, setText, void, 3, 3,
              "( text ) Use the setText method to change the text displayed in the menu bar.\nPass the NULL string "
              "(\xe2\x80\x9c\xe2\x80\x9d) to clear the menu bar text.\n@param text New text to display in the menu "
              "bar.\n@return No return value.\n@sa getText, replaceText")
{
  // Passes a text and no entry ID; choosing an entry goes through setSelected instead.
  object->setText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, getText, const char*, 2, 2,
              "() Use the getText method to get the text currently displayed in the menu bar.\n@return Returns the "
              "text in the menu bar or \xe2\x80\x9c\xe2\x80\x9d if no text is present.\n@sa getSelected, setText")
{
  // There is no null check here, unlike getTextById, so this relies on the base's getText giving a
  // string even when the menu shows nothing.
  return returnText(object->getText());
}

ConsoleMethod(GuiPopUpMenuCtrl, clear, void, 2, 2,
              "() Use the clear method to remove all entries and schemes from the menu.\n@return No return value.\n"
              "@sa add, addScheme")
{
  object->clear();
}

ConsoleMethod(GuiPopUpMenuCtrl, sort, void, 2, 2,
              "() Use the sort method to sort the menu in ascending order.\nThis is a lexicographic sort, so number "
              "(1,2,3,...) will come before letters (a,b,c,...)\n@return No return value.")
{
  object->sort();
}

ConsoleMethod(GuiPopUpMenuCtrl, sortID, void, 2, 2, "() Sort the list by ID.\n@return No return value.")
{
  object->sortID();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceOnAction, void, 2, 2,
              "() Use the forceOnAction method to force the onAction callback to be triggered.\n@return No return "
              "value.\n@sa forceClose, onAction (GUIControl callback)")
{
  // Calls onAction directly, without waiting for a mouse or key event.
  object->onAction();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceClose, void, 2, 2,
              "() Use the forceClose method to force the menu to close.\nThis is useful for making menus that fold "
              "up after a short delay when the mouse leaves the menu area.\n@return No return value.\n@sa "
              "forceOnAction")
{
  object->closePopUp();
}

ConsoleMethod(GuiPopUpMenuCtrl, getSelected, S32, 2, 2,
              "() Use the getSelected method to get the ID of the last selected entry.\n@return Returns the ID of "
              "the currently selected entry, or 0 meaning no menu was selected after the last menu open.")
{
  // The result is an entry ID, not a row number, so it can be passed to getTextById or setSelected
  // even after the entries have been sorted.
  return object->getSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4,
              "(int id, [scriptCallback=true]) Set the object status as selected\n@param id The object's ID.\n"
              "@param scriptCallback Flag whether to notify\n@return No return value.")
{
  // Notification is on unless the script turns it off: setSelected(3) has argc 3 and passes true,
  // while setSelected(3, false) has argc 4 and passes the parsed value.
  object->setSelected(Con::parseInt(argv[2]), argc > 3 ? Con::parseBool(argv[3]) : true);
}

ConsoleMethod(GuiPopUpMenuCtrl, setFirstSelected, void, 2, 2, "() \n@return No return value.")
{
  object->setFirstSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setNoneSelected, void, 2, 2,
              "() Deselects all popup menu controls\n@return No return value.")
{
  object->setNoneSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, getTextById, const char*, 3, 3,
              "( ID ) Use the getTextById method to get the text value for the menu item represented by ID.\n"
              "@param ID An integer value representing the ID of a menu item.\n@return Returns a string containing "
              "the menu item corresponding to ID, or a NULL string (\xe2\x80\x9c\xe2\x80\x9d) if no menu item has "
              "the specified ID.\n@sa add, getText")
{
  const char* text = object->getTextById(Con::parseInt(argv[2]));
  // A null pointer means that the ID was not found. It must be caught before returnText, which
  // would read through it. The empty literal lives as long as the program, so it needs no copy.
  return text ? returnText(text) : "";
}

ConsoleMethod(GuiPopUpMenuCtrl, setEnumContent, void, 4, 4,
              "(string class, string enum)This fills the popup with a classrep's field enumeration type info.\n\n"
              "More of a helper function than anything.   If console access to the field list is added, at least "
              "for the enumerated types, then this should go away..@param className The class name associated "
              "with this enum content.\n@param enumName The name of the enumerated entry to add to the menu. This "
              "value must match an enum string as exposed by the engine for the class. The menu item will have the "
              "same text as the enum string name, and the ID will be equal to the enumerated entries value.\n"
              "@return No return value")
{
  // The class name comes first and the enum name second; both are plain strings, so the compiler
  // cannot catch a swap.
  object->setEnumContent(argv[2], argv[3]);
}

ConsoleMethod(GuiPopUpMenuCtrl, findText, S32, 3, 3,
              "( text ) Use the findText method to locate the string text in the list of menu items. It will return "
              "the ID of the first entry found.\nThis is an exact match, so if the menu item is \xe2\x80\x9cGish"
              "\xe2\x80\x9d and you search for \xe2\x80\x9cGis\xe2\x80\x9d, or \xe2\x80\x9cgish', or any other "
              "variation that does not match the entire menu item and the case of each letter, the search will not "
              "find a match\n@param text A string containing the text to search for.\n@return Returns an integer "
              "value representing the ID of the menu item, or -1 if the text was not found.")
{
  // The ID found can go straight to setSelected or getTextById. Compare it with -1 rather than
  // testing it for true, since -1 is non-zero.
  return object->findText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, size, S32, 2, 2,
              "() Get the size of the menu, ie the number of entries in it.\n@return The numbers of entries as an "
              "integer.")
{
  // The cast matches the signed type the console method is declared to return.
  return S32(object->getEntryCount());
}

ConsoleMethod(GuiPopUpMenuCtrl, replaceText, void, 3, 3,
              "( enable ) Use the replaceText method to enable the updating of the menu bar text when a menu item "
              "is selected.\nThis does not prevent changing the menu bar text with setText.\n@param enable A "
              "boolean value enabling or disabling the automatic updating of the menu bar text when a selection is "
              "made.\n@return No return value.\n@sa getText, setText")
{
  // The argument is read as a number: 0 turns the updating off, and any other value, such as 1 or
  // -1, turns it on.
  object->replaceText(Con::parseInt(argv[2]) != 0);
}
