/*
 * Handles mouse, keyboard and drawing for the list and backdrop of an open pop-up. Input first
 * settles which row is selected, then calls the pop-up's closePopUp, which reads that row back as
 * the choice, so selection has to come before closing. The link to the pop-up is a SimObjectPtr
 * and is tested before use. Script callbacks may delete the list in mid-method, so methods that
 * run them watch the list through a second pointer and stop once it is empty.
 */
#include "gui/controls/guiPopUpDropDown.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/controls/guiPopUpMenuBase.h"
#include "platform/platformInput.h"

#include <cstdio>
#include <string>

IMPLEMENT_CONOBJECT(GuiPopUpBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiPopUpBackgroundCtrlEx);
IMPLEMENT_CONOBJECT(GuiPopupTextListCtrl);
IMPLEMENT_CONOBJECT(GuiPopupTextListCtrlEx);

namespace {

ColorF modulation(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

} // namespace

//---------------------------------------------------------------------------------------------------------------
// Background

GuiPopUpBackgroundBase::GuiPopUpBackgroundBase()
{
  // It takes the clicks that miss the list.
  mActive = true;
}

void GuiPopUpBackgroundBase::onMouseDown(const GuiEvent&)
{
  if (GuiPopUpMenuBase* popUp = mPopUp)
  {
    // The mark goes up before closing, because onCellSelected returns early while it is set and so
    // runs no selection callbacks for this click.
    popUp->setBackgroundClicked();
    popUp->closePopUp();
  }
}

//---------------------------------------------------------------------------------------------------------------
// List

bool GuiPopUpTextListBase::isCategoryRow(S32 row) const
{
  return mCategories && row >= 0 && U32(row) < getEntryCount() && getEntry(U32(row)).id == -1;
}

bool GuiPopUpTextListBase::hasCategories() const
{
  if (!mCategories)
    return false;
  for (U32 i = 0; i < getEntryCount(); ++i)
    if (getEntry(i).id == -1)
      return true;
  return false;
}

void GuiPopUpTextListBase::onMouseDown(const GuiEvent&)
{
  // A press chooses nothing: the release does.
}

void GuiPopUpTextListBase::onMouseUp(const GuiEvent& event)
{
  // A release on a heading keeps the list open.
  if (mCategories)
  {
    // A release outside the grid gives no valid row, so it passes this test and goes on to the
    // selection step and the close below.
    const Point2I cell = cellUnderPoint(event.mousePoint);
    if (cellInGrid(cell) && isCategoryRow(cell.y))
      return;
  }
  SimObjectPtr<GuiPopUpTextListBase> self(this);
  // The selection step that onMouseDown holds back happens here, straight through the array
  // control; it has to precede closePopUp, which takes the choice from the selected row.
  GuiArrayCtrl::onMouseDown(event);
  if (!self)
    return;
  if (GuiPopUpMenuBase* popUp = mPopUp)
    popUp->closePopUp();
  if (self)
    GuiControl::onMouseUp(event);
}

void GuiPopUpTextListBase::onMouseMove(const GuiEvent& event)
{
  if (mCategories)
    if (GuiPopUpMenuBase* popUp = mPopUp)
      if (popUp->isMethod("onHotTrackItem"))
      {
        const Point2I cell = cellUnderPoint(event.mousePoint);
        // Headings carry the id -1 themselves, so the script gets -1 for them as well as for a
        // point outside the rows.
        const S32 id = cellInGrid(cell) && U32(cell.y) < getEntryCount() ? getEntry(U32(cell.y)).id : -1;
        char number[16];
        std::snprintf(number, sizeof number, "%d", id);
        SimObjectPtr<GuiPopUpTextListBase> self(this);
        Con::executef(popUp, 2, "onHotTrackItem", number);
        if (!self)
          return;
      }
  Parent::onMouseMove(event);
}

bool GuiPopUpTextListBase::onKeyDown(const GuiEvent& event)
{
  if (!mVisible || !mActive || !mAwake)
    return false;
  if (event.modifier == 0)
  {
    if (event.keyCode == KEY_RETURN)
    {
      if (GuiPopUpMenuBase* popUp = mPopUp)
        popUp->closePopUp();
      return true;
    }
    if (event.keyCode == KEY_ESCAPE)
    {
      // The selection is dropped first, since closePopUp would otherwise take the selected row as
      // chosen.
      mSelectedCell.set(-1, -1);
      if (GuiPopUpMenuBase* popUp = mPopUp)
        popUp->closePopUp();
      return true;
    }
  }
  return Parent::onKeyDown(event);
}

void GuiPopUpTextListBase::onCellSelected(Point2I cell)
{
  GuiPopUpMenuBase* popUp = mPopUp;
  if (popUp && popUp->wasBackgroundClicked())
    return;
  // onSelect may delete the list, after which mConsoleCommand must not be read.
  SimObjectPtr<GuiPopUpTextListBase> self(this);
  if (isMethod("onSelect"))
  {
    char column[32], row[32];
    std::snprintf(column, sizeof column, "%g", double(cell.x));
    std::snprintf(row, sizeof row, "%g", double(cell.y));
    Con::executef(this, 3, "onSelect", column, row);
  }
  if (self && mConsoleCommand && *mConsoleCommand)
    Con::evaluate(mConsoleCommand, false);
}

void GuiPopUpTextListBase::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  GuiPopUpMenuBase* popUp = mPopUp;
  if (!profile || !font || cell.y < 0 || U32(cell.y) >= getEntryCount())
    return;
  const Entry& entry = getEntry(U32(cell.y));
  const bool category = isCategoryRow(cell.y);
  const Point2I size = getCellSize();
  const RectI row(offset, size);

  if (mouseOver && !category)
    dglDrawRectFill(row, ColorI(0, 0, 0, 255));
  else if (selected)
    dglDrawRectFill(row, ColorI(128, 128, 128, 255));
  // Headings are filled (under their colour box, which stays visible).
  if (category)
    dglDrawRectFill(row, profile->mFillColorHL);

  // x moves right as parts are drawn: with a text offset of 4 the box starts at 4 and the text at
  // 4 + 4 + 15 = 23, relative to the row.
  S32 x = offset.x + profile->mTextOffset.x;
  ColorI box;
  if (popUp && popUp->getColoredBox(box, entry.id))
  {
    const RectI r(Point2I(x, offset.y + 2), Point2I(15, 10));
    dglDrawRectFill(r, box);
    dglDrawRect(r, ColorI(0, 0, 0, 255));
    x += profile->mTextOffset.x + 15;
  }

  ColorI color = profile->mFontColors[0];
  if (popUp)
    popUp->getFontColor(color, entry.id, selected, mouseOver);
  dglSetBitmapModulation(modulation(color));

  const char* text = entry.text;
  if (GuiPopUpMenuBase::fieldCount(text) >= 2)
  {
    const std::string first = GuiPopUpMenuBase::field(text, 0), second = GuiPopUpMenuBase::field(text, 1);
    dglDrawText(font, Point2I(x, offset.y), reinterpret_cast<const UTF8*>(first.c_str()), profile->mFontColors, 9);
    const S32 secondW = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(second.c_str())));
    // The second field ends one text offset short of the right edge: in a row 200 wide with offset
    // 4, a field 30 wide starts at 166.
    dglDrawText(font, Point2I(offset.x + size.x - profile->mTextOffset.x - secondW, offset.y),
                reinterpret_cast<const UTF8*>(second.c_str()), profile->mFontColors, 9);
  }
  else
  {
    if (!category && hasCategories())
      x += 8;
    dglDrawText(font, Point2I(x, offset.y), reinterpret_cast<const UTF8*>(text), profile->mFontColors, 9);
  }
}
