/*
 * Handles the mouse, keys and drawing of an open drop-down, and leaves every decision about menus
 * to the bar. Events reach either the background or the list, which pass them on through a weak
 * pointer to the bar and do nothing more with it if the bar is gone. The list's selected cell
 * carries the user's choice: closeMenu takes the row selected at that moment, and a cell of -1, -1
 * means that nothing was chosen. The selection must therefore be settled before closeMenu is
 * called.
 */
#include "gui/editor/guiMenuDropDown.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiMenuBar.h"
#include "platform/platformInput.h"

#include <cstring>

IMPLEMENT_CONOBJECT(GuiMenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiSubmenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiMenuTextListCtrl);

//---------------------------------------------------------------------------------------------------------------
// Backgrounds

GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl()
{
  // It takes the clicks that miss the lists.
  mActive = true;
}

void GuiMenuBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  renderChildControls(offset, updateRect);
}

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
  // A click outside the lists closes the menu and chooses nothing.
  if (GuiMenuTextListCtrl* list = mTextList)
    list->setSelectedCell(Point2I(-1, -1));
  if (GuiMenuBar* bar = mMenuBar)
    bar->closeMenu();
}

// The background lies over the bar while a menu is open, so moves across the titles arrive here.
// The bar gets the global point and switches menus itself.
void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
  if (GuiMenuBar* bar = mMenuBar)
    bar->slideTo(event.mousePoint);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiEvent& event)
{
  if (GuiMenuBar* bar = mMenuBar)
    bar->slideTo(event.mousePoint);
}

// The point comes in the parent's coordinates and is made local before the search. A search that
// ends at this control found no child there, so the point counts as outside.
bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
  const Point2I local(parentCoordPoint.x - mBounds.point.x, parentCoordPoint.y - mBounds.point.y);
  GuiControl* hit = findHitControl(local);
  return hit && hit != this;
}

//---------------------------------------------------------------------------------------------------------------
// The lists

void GuiMenuTextListCtrl::addRow(S32 id, const char* text, const RowMarks& marks)
{
  // Rows added through addEntry alone have no marks, so the gap is filled with defaults first.
  // After two such rows, mMarks grows to 2 and the new marks land at index 2, matching the new
  // row. This must run before addEntry, which raises the count.
  if (mMarks.size() < getEntryCount())
    mMarks.resize(getEntryCount());
  mMarks.push_back(marks);
  addEntry(id, text);
}

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event)
{
  // The base handler may lead to this list being deleted. The weak pointer then turns null, and no
  // member, mMenuBar included, may be touched.
  SimObjectPtr<GuiMenuTextListCtrl> self(this);
  GuiArrayCtrl::onMouseDown(event);
  if (!self)
    return;
  // Choosing the row under the mouse: the bar pops this list and deletes it once the event is over.
  if (GuiMenuBar* bar = mMenuBar)
    bar->closeMenu();
}

// A press on a title, a drag into the list and a release there choose the row under the mouse.
void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event)
{
  onMouseDown(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mVisible || !mActive || !mAwake)
    return false;
  if (event.modifier == 0)
  {
    // Return keeps the highlighted selection, so closing chooses it; Escape clears it first. With
    // a modifier held, both keys go to the parent like any other key.
    if (event.keyCode == KEY_RETURN)
    {
      if (GuiMenuBar* bar = mMenuBar)
        bar->closeMenu();
      return true;
    }
    if (event.keyCode == KEY_ESCAPE)
    {
      mSelectedCell.set(-1, -1);
      if (GuiMenuBar* bar = mMenuBar)
        bar->closeMenu();
      return true;
    }
  }
  return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
  // The bar reads the row as one of the main list. A submenu's row number passed on would be taken
  // for an unrelated main row and could open or close submenus.
  if (mIsSubmenu)
    return;
  if (GuiMenuBar* bar = mMenuBar)
    bar->highlightedRow(cell.y);
}

void GuiMenuTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
  if (cell.y < 0 || U32(cell.y) >= getEntryCount())
    return;
  const Point2I size = getCellSize();
  const char* text = getEntry(U32(cell.y)).text;
  // A separator: an item "-" without an accelerator, the row's text "\t-\t".
  if (std::strcmp(columnText(text, 1), "-\t") == 0)
  {
    // A dark line with a light one below it gives an engraved look. The parent's drawing is
    // skipped, so the "-" is not shown.
    const S32 y = offset.y + size.y / 2;
    dglDrawLine(offset.x, y, offset.x + size.x, y, ColorI(128, 128, 128, 255));
    dglDrawLine(offset.x, y + 1, offset.x + size.x, y + 1, ColorI(255, 255, 255, 255));
  }
  else
    Parent::renderCell(offset, cell, selected, mouseOver);

  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const RowMarks marks = getMarks(U32(cell.y));
  GuiMenuBar* bar = mMenuBar;
  const S32 bitmapWidth = bar ? bar->getBitmapWidth() : 0;
  const S32 bitmapHeight = bar ? bar->getBitmapHeight() : 0;
  // The whole group of three must exist before one is picked: index 2 needs entry 8, so at least 9
  // bitmaps. A disabled row then uses 8, a highlighted one 7 and others 6. The 64-bit sum keeps a
  // huge index from overflowing.
  if (marks.bitmapIndex >= 0 && S64(marks.bitmapIndex) * 3 + 2 < S64(profile->mBitmapArrayRects.size()))
  {
    const bool active = getEntry(U32(cell.y)).active;
    const S32 index = marks.bitmapIndex * 3 + (!active ? 2 : (selected || mouseOver) ? 1 : 0);
    const RectI& r = profile->mBitmapArrayRects[U32(index)];
    // Drawing the text may leave a colour modulation set, which would tint the bitmap.
    dglClearBitmapModulation();
    dglDrawBitmapSR(profile->mTextureHandle,
                    Point2I(offset.x + (bitmapWidth - r.extent.x) / 2, offset.y + (bitmapHeight - r.extent.y) / 2), r);
  }
  if (marks.submenu)
  {
    const ColorI& color = (selected || mouseOver) ? profile->mFontColors[1] : profile->mFontColors[0];
    const S32 right = offset.x + size.x, middle = offset.y + size.y / 2;
    // A small triangle pointing right, filled row by row.
    for (S32 dy = -4; dy <= 4; ++dy)
    {
      // The width shrinks by two pixels per row away from the middle: 9 pixels at dy 0, 1 pixel at
      // dy -4 and 4. The tip ends 4 pixels short of the right edge.
      const S32 reach = 8 - 2 * (dy < 0 ? -dy : dy);
      dglDrawRectFill(RectI(right - 12, middle + dy, reach + 1, 1), color);
    }
  }
}
