/*
 * Extends the shared pop-up base with category rows and a switch for hover callbacks. A category
 * is an ordinary entry whose ID is -1: addCategory creates it, and getFontColor recognises it by
 * that ID and colours it apart from the others. The remaining console methods convert their
 * arguments and forward to the base, much as those of GuiPopUpMenuCtrl do, though setSelected and
 * replaceText read theirs differently.
 */
#include "gui/controls/guiPopUpCtrlEx.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/controls/guiPopUpDropDown.h"

#include <cstring>

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

void GuiPopUpMenuCtrlEx::initPersistFields()
{
  Parent::initPersistFields();
  // Scripts know the flag as hotTrackCallback while the code uses mHotTrackItems, so search for
  // both names when changing it.
  addField("hotTrackCallback", TypeBool, Offset(mHotTrackItems, GuiPopUpMenuCtrlEx),
           "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
}

// Supplies the Ex versions of the list and background, newly allocated for buildList; no pointer
// to them is kept here.
void GuiPopUpMenuCtrlEx::buildListControls()
{
  buildList(new GuiPopupTextListCtrlEx, new GuiPopUpBackgroundCtrlEx);
}

// Colours a category from the profile unless it has a scheme of its own. Categories share the ID
// -1 and the caller passes nothing else to tell them apart, so the first one in mEntries decides
// for all of them. The selected and highlighted flags have no effect on the profile colour; they
// matter only when the parent decides.
bool GuiPopUpMenuCtrlEx::getFontColor(ColorI& color, S32 id, bool selected, bool highlighted) const
{
  if (id == -1)
    for (const PopUpEntry& e : mEntries)
      if (e.id == -1)
      {
        bool schemed = false;
        // Scheme 0 means none, and a number counts only if such a scheme exists. A category with
        // scheme 3 is schemed once scheme 3 has been added; before that it gets the profile
        // colour.
        for (const PopUpScheme& s : mSchemes)
          schemed = schemed || (e.scheme != 0 && s.id == e.scheme);
        GuiControlProfile* profile = mProfile;
        // Leaves the entry loop, so the parent picks the colour from the scheme, or handles the
        // case of no profile.
        if (schemed || !profile)
          break;
        color = profile->mFontColors[1];
        return true;
      }
  // Also reached for ordinary IDs and when no entry has the ID -1.
  return Parent::getFontColor(color, id, selected, highlighted);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

namespace {

// Needs a non-null text. The unnamed namespace keeps this helper local, so it does not clash at
// link time with the one of the same name beside GuiPopUpMenuCtrl.
const char* returnText(const char* text)
{
  const size_t length = std::strlen(text);
  char* buffer = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(buffer, text, length + 1);
  return buffer;
}

} // namespace

ConsoleMethod(GuiPopUpMenuCtrlEx, add, void, 4, 5,
              "(string name, int idNum, int scheme=0) Adds a new pop up menu control\n@param name The control's "
              "name\n@param idNum The control's ID\n@param scheme The selected scheme (default 0)\n@return No Return "
              "Value")
{
  // Passing -1 as the ID makes a category too, and this is the way to give one a scheme:
  // add("Maps", -1, 2) uses scheme 2, where addCategory("Maps") uses none.
  object->addEntry(argv[2], Con::parseInt(argv[3]), argc > 4 ? U32(Con::parseInt(argv[4])) : 0);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addCategory, void, 3, 3,
              "(string text) Adds the given category to the list\n@param text The category to add\n@return No "
              "return value.")
{
  // The -1 must match the value getFontColor tests for; changing one without the other would lose
  // the category colour.
  object->addEntry(argv[2], -1, 0);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addScheme, void, 6, 6,
              "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL) Adds the defined scheme\n@param "
              "id The object id of the scheme.\n@param fontcolor The desired color of the font.\n@param fontColorHL "
              "The desired color on highlight.\n@param fontColorSEL The desired color on select.\n@return No return "
              "value.")
{
  // Give schemes a non-zero ID, because getFontColor takes 0 on a category to mean that it has
  // none.
  object->addScheme(U32(Con::parseInt(argv[2])), GuiPopUpMenuBase::parseColor(argv[3]),
                    GuiPopUpMenuBase::parseColor(argv[4]), GuiPopUpMenuBase::parseColor(argv[5]));
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setText, void, 3, 3,
              "(string text) Set control text to given string.\n@param text The desired text.\n@return No return "
              "vlaue.")
{
  object->setText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getText, const char*, 2, 2, "()\n @return Returns the control's text")
{
  return returnText(object->getText());
}

ConsoleMethod(GuiPopUpMenuCtrlEx, clear, void, 2, 2, "() Clear the popup list.\n@return No return value.")
{
  object->clear();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, sort, void, 2, 2, "() Sort the list alphabetically.\n@return No return value.")
{
  object->sort();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, sortID, void, 2, 2, "() Sort the list by ID.\n@return No return value.")
{
  object->sortID();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, forceOnAction, void, 2, 2, "")
{
  object->onAction();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, forceClose, void, 2, 2, "")
{
  object->closePopUp();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getSelected, S32, 2, 2, "")
{
  return object->getSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3, "(int id)")
{
  // Takes the ID alone and passes true for notification, so scripts cannot select silently here as
  // they can with GuiPopUpMenuCtrl.
  object->setSelected(Con::parseInt(argv[2]), true);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setFirstSelected, void, 2, 2, "")
{
  object->setFirstSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setNoneSelected, void, 2, 2, "")
{
  object->setNoneSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getTextById, const char*, 3, 3, "(int id)")
{
  const char* text = object->getTextById(Con::parseInt(argv[2]));
  // An unknown ID gives null, which becomes an empty string because returnText cannot take null.
  return text ? returnText(text) : "";
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setEnumContent, void, 4, 4,
              "(string class, string enum)This fills the popup with a classrep's field enumeration type info.\n\n"
              "More of a helper function than anything.   If console access to the field list is added, at least "
              "for the enumerated types, then this should go away..")
{
  object->setEnumContent(argv[2], argv[3]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, findText, S32, 3, 3,
              "(string text)Returns the position of the first entry containing the specified text.")
{
  return object->findText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, size, S32, 2, 2, "Get the size of the menu - the number of entries in it.")
{
  return S32(object->getEntryCount());
}

ConsoleMethod(GuiPopUpMenuCtrlEx, replaceText, void, 3, 3, "(bool doReplaceText)")
{
  // Read with parseBool, whereas GuiPopUpMenuCtrl reads the same argument as a number.
  object->replaceText(Con::parseBool(argv[2]));
}
