/*
 * Shows one page at a time out of a set of child pages, chosen through tabs along one side. A page
 * added as a child gets an entry in mPages; calculatePageTabs then packs the captions into rows
 * and derives the tab strip and the page area left beside it. resize hands that area to the
 * children, while the mouse handlers and the drawing code work from the same stored tab
 * rectangles. Selecting shows a page, hides the others and calls the script's "onTabSelected".
 * Such callbacks can delete pages or the book, so loops run over copies made of self-clearing
 * references.
 */
#include "gui/containers/guiTabBookCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/core/guiDefaultControlRender.h"

#include <algorithm>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace {

const EnumTable::Enums sTabPositionEnums[] = {
  {GuiTabBookCtrl::AlignTop, "Top"},
  {GuiTabBookCtrl::AlignBottom, "Bottom"},
  {GuiTabBookCtrl::AlignLeft, "Left"},
  {GuiTabBookCtrl::AlignRight, "Right"},
};
const EnumTable sTabPositionTable(4, sTabPositionEnums);

} // namespace

GuiTabBookCtrl::GuiTabBookCtrl()
{
  mBounds.extent.set(400, 300);
  mIsContainer = true;
  mPages.reserve(12);
}

GuiTabBookCtrl::~GuiTabBookCtrl() = default;

void GuiTabBookCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &sTabPositionTable);
  addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
  addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
  addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
}

//---------------------------------------------------------------------------------------------------------------
// Pages

void GuiTabBookCtrl::prunePages()
{
  // An entry is stale once its page is gone or sits in another group. The remaining entries keep
  // their order, which is also the order of the tabs and of page indices.
  mPages.erase(std::remove_if(mPages.begin(), mPages.end(),
                              [this](const TabHeaderInfo& tab) {
                                return !tab.page || tab.page->getGroup() != static_cast<SimGroup*>(this);
                              }),
               mPages.end());
  if (mActivePage && mActivePage->getGroup() != static_cast<SimGroup*>(this))
    mActivePage = nullptr;
}

// A new page is given its tab first, because that can add a row and shrink the page area it is
// then sized to; it also becomes the selected page. Any other control is passed on to the active
// page, or to the book's parent if there is none.
void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
  if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
  {
    TabHeaderInfo tab;
    tab.page = page;
    mPages.push_back(tab);
    calculatePageTabs();
    SimObjectPtr<GuiTabPageCtrl> held(page);
    page->resize(mPageRect.point, mPageRect.extent);
    if (held)
      selectPage(held);
    return;
  }

  Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
  // The removal may delete the control, so it is handed on only if this reference still holds.
  SimObjectPtr<GuiControl> moved(child);
  removeObject(child);
  if (!moved)
    return;
  if (GuiTabPageCtrl* active = mActivePage)
    active->addObject(moved);
  else
  {
    Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
               "control to, placing on parent");
    if (GuiControl* parent = getParent())
      parent->addObject(moved);
  }
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
  mPages.erase(std::remove_if(mPages.begin(), mPages.end(),
                              [child](const TabHeaderInfo& tab) {
                                return !tab.page || static_cast<GuiControl*>(tab.page) == child;
                              }),
               mPages.end());
  if (static_cast<GuiControl*>(mActivePage) == child)
    mActivePage = nullptr;
  prunePages();
  if (mPages.empty())
    mActivePage = nullptr;
  else if (!mActivePage)
    mActivePage = mPages.front().page;
}

void GuiTabBookCtrl::addNewPage()
{
  GuiTabPageCtrl* page = new GuiTabPageCtrl;
  // Set before registration, so that the page's "onAdd" already sees its profile.
  page->setDataField(StringTable::insert("profile"), nullptr, "GuiTabPageProfile");
  // The page's "onAdd" may delete it, or this book.
  SimObjectPtr<GuiControl> self(this);
  SimObjectPtr<GuiControl> made(page);
  if (!page->registerObject())
  {
    // A page that failed to register has no other owner here, so it is freed by hand.
    delete page;
    return;
  }
  if (!self || !made)
    return;
  // Both ids go into the name to keep it unique: page 1612 of book 1500 becomes
  // "TabBookPage1500_1612".
  const std::string name = "TabBookPage" + std::to_string(getId()) + "_" + std::to_string(page->getId());
  page->assignName(name.c_str());
  addObject(page);
}

// Walks a copy of the list, since showing a page or its script may change mPages. The argument is
// only compared, not dereferenced, so a page deleted on the way does no harm. Pages after the
// selected one are hidden only once "onTabSelected" has returned.
void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
  prunePages();
  std::vector<SimObjectPtr<GuiTabPageCtrl>> pages;
  for (const TabHeaderInfo& tab : mPages)
    pages.push_back(tab.page);
  SimObjectPtr<GuiControl> self(this);
  for (SimObjectPtr<GuiTabPageCtrl>& each : pages)
  {
    if (!self)
      return;
    if (!each)
      continue;
    if (each == page)
    {
      mActivePage = each;
      each->setVisible(true);
      if (isMethod("onTabSelected"))
      {
        // Copied because the script may change the caption or delete the page while it runs.
        const std::string text(each->getText());
        Con::executef(this, 2, "onTabSelected", text.c_str());
      }
    }
    else
      each->setVisible(false);
  }
}

// Pruning comes first so that the index counts current pages only. An index out of range leaves
// the selection as it is.
void GuiTabBookCtrl::selectPage(S32 index)
{
  prunePages();
  if (index < 0 || size_t(index) >= mPages.size())
    return;
  selectPage(mPages[size_t(index)].page);
}

// The name is matched against the captions, ignoring case, not against object names. A null name
// counts as an empty caption.
void GuiTabBookCtrl::selectPageName(const char* name)
{
  prunePages();
  std::vector<SimObjectPtr<GuiTabPageCtrl>> pages;
  for (const TabHeaderInfo& tab : mPages)
    pages.push_back(tab.page);
  SimObjectPtr<GuiControl> self(this);
  for (SimObjectPtr<GuiTabPageCtrl>& each : pages)
  {
    if (!self)
      return;
    if (!each)
      continue;
    if (strcasecmp(each->getText(), name ? name : "") == 0)
    {
      mActivePage = each;
      each->setVisible(true);
      if (isMethod("onTabSelected"))
      {
        const std::string text(each->getText());
        Con::executef(this, 2, "onTabSelected", text.c_str());
      }
    }
    else
      each->setVisible(false);
  }
}

//---------------------------------------------------------------------------------------------------------------
// Layout

void GuiTabBookCtrl::balanceRow(const std::vector<size_t>& row, S32 used, S32 length, bool horizontal)
{
  // The last row is never balanced, and an empty one has nothing to spread over.
  if (row.empty())
    return;
  // Three tabs using 370 of 400 pixels grow by 10 each and shift by 0, 10 and 20, so they still
  // touch. The division drops the remainder: 371 used gives 9 each and leaves 2 pixels free. A
  // single tab of 500 gets a growth of -100 and is cut to the row's 400.
  const S32 growth = (length - used) / S32(row.size());
  for (size_t k = 0; k < row.size(); ++k)
  {
    RectI& rect = mPages[row[k]].tabRect;
    const S32 shift = S32(k) * growth;
    if (horizontal)
    {
      rect.point.x += shift;
      rect.extent.x += growth;
    }
    else
    {
      rect.point.y += shift;
      rect.extent.y += growth;
    }
  }
}

void GuiTabBookCtrl::calculatePageTabs()
{
  prunePages();
  if (mPages.empty() || mTabHeight <= 0)
    return;
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  const bool horizontal = mTabPosition == AlignTop || mTabPosition == AlignBottom;
  const S32 width = mBounds.extent.x, height = mBounds.extent.y;
  const S32 length = horizontal ? width : height;

  S32 line = 0, along = 0, column = 0;
  std::vector<size_t> current;
  for (size_t i = 0; i < mPages.size(); ++i)
  {
    TabHeaderInfo& tab = mPages[i];
    const char* text = tab.page->getText();
    // Without a caption or a font to measure it with, mTabWidth stands in for the text. A 30 pixel
    // caption with a margin of 8 makes 46, which a minimum of 64 would raise to 64.
    const S32 captionWidth = (text && *text && font) ? S32(font->getStrWidth(text)) : mTabWidth;
    const S32 tabLength = std::max(captionWidth + 2 * mTabMargin, mMinTabWidth);
    // A tab that does not fit starts the next row, unless the row is still empty (a tab longer than the book).
    if (along + tabLength > length && !current.empty())
    {
      balanceRow(current, along, length, horizontal);
      current.clear();
      ++line;
      along = 0;
      column = 0;
    }
    // Rows are counted from the book's outer edge inwards: with height 300 and tab height 24,
    // bottom row 0 lies at 276 and row 1 at 252. On the sides the tab height becomes the width,
    // and the tab length runs downwards.
    switch (mTabPosition)
    {
    case AlignBottom:
      tab.tabRect.set(along, height - (line + 1) * mTabHeight, tabLength, mTabHeight);
      break;
    case AlignLeft:
      tab.tabRect.set(line * mTabHeight, along, mTabHeight, tabLength);
      break;
    case AlignRight:
      tab.tabRect.set(width - (line + 1) * mTabHeight, along, mTabHeight, tabLength);
      break;
    default:
      tab.tabRect.set(along, line * mTabHeight, tabLength, mTabHeight);
      break;
    }
    tab.tabRow = line;
    tab.tabColumn = column++;
    current.push_back(i);
    along += tabLength;
  }

  // Two rows of 24 at the top of a 400 by 300 book take a strip of 48 and leave a page area 252
  // high, starting at 48.
  const S32 strip = (line + 1) * mTabHeight;
  switch (mTabPosition)
  {
  case AlignBottom:
    mTabRect.set(0, height - strip, width, strip);
    mPageRect.set(0, 0, width, height - strip);
    break;
  case AlignLeft:
    mTabRect.set(0, 0, strip, height);
    mPageRect.set(strip, 0, width - strip, height);
    break;
  case AlignRight:
    mTabRect.set(width - strip, 0, strip, height);
    mPageRect.set(0, 0, width - strip, height);
    break;
  default:
    mTabRect.set(0, 0, width, strip);
    mPageRect.set(0, strip, width, height - strip);
    break;
  }
}

void GuiTabBookCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::resize(newPosition, newExtent);
  if (!self)
    return;
  // Needs the bounds just stored by the parent call, and must precede the loop, which reads the
  // new mPageRect.
  calculatePageTabs();
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      child->resize(mPageRect.point, mPageRect.extent);
}

// Puts a child that changed its own size back onto the page area.
void GuiTabBookCtrl::childResized(GuiControl* child)
{
  if (child)
    child->resize(mPageRect.point, mPageRect.extent);
}

// Tabs are measured again with each redraw request, so changed captions are picked up.
// calculatePageTabs must therefore not call setUpdate itself, or the two would recurse.
void GuiTabBookCtrl::setUpdate()
{
  Parent::setUpdate();
  calculatePageTabs();
}

bool GuiTabBookCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mHasBitmapArray = mProfile->constructBitmapArray() > 0;
  // The captions can be measured now that the profile's font is loaded. (Resizing the pages runs their scripts.)
  SimObjectPtr<GuiControl> self(this);
  // The bounds stay the same; the call is made for its side effects, laying out the tabs and
  // fitting the pages.
  resize(mBounds.point, mBounds.extent);
  // False when a page's script deleted the book or put it back to sleep.
  return self && mAwake;
}

// Compares the tab settings with those last seen and lays out again only on a difference, so a
// setting changed without a resize takes effect before the next drawing.
void GuiTabBookCtrl::onPreRender()
{
  if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight && mTabWidth == mLastTabWidth)
    return;
  mLastTabPosition = mTabPosition;
  mLastTabHeight = mTabHeight;
  mLastTabWidth = mTabWidth;
  calculatePageTabs();
  resize(mBounds.point, mBounds.extent);
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

GuiTabPageCtrl* GuiTabBookCtrl::pageAt(const Point2I& local)
{
  // Null is a normal answer inside the strip, as the last row is not stretched and may leave room
  // after its tabs.
  for (const TabHeaderInfo& tab : mPages)
    if (tab.page && tab.tabRect.pointInRect(local))
      return tab.page;
  return nullptr;
}

void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
  const Point2I local = globalToLocalCoord(event.mousePoint);
  if (!mTabRect.pointInRect(local))
    return;
  if (GuiTabPageCtrl* page = pageAt(local))
    selectPage(page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
  const Point2I local = globalToLocalCoord(event.mousePoint);
  if (mTabRect.pointInRect(local))
  {
    GuiTabPageCtrl* hover = pageAt(local);
    // The whole strip is redrawn, but only when the pointer passes to another tab or to a gap, not
    // on each move.
    if (hover != mHoverTab)
      setUpdateRegion(mTabRect.point, mTabRect.extent);
    mHoverTab = hover;
  }
  Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
  mHoverTab = nullptr;
}

bool GuiTabBookCtrl::onMouseDownEditor(const GuiEvent& event, Point2I offset)
{
  if (!smEditorHooks)
    return false;
  SimObjectPtr<GuiControl> self(this);
  bool handled = false;
  // The editor shows the controls moved by its offset.
  const Point2I local = globalToLocalCoord(event.mousePoint - offset);
  if (mTabRect.pointInRect(local))
    if (GuiTabPageCtrl* page = pageAt(local))
    {
      selectPage(page);
      handled = true;
    }
  // While the book is the set the editor adds to, its active page is selected in the editor,
  // whether or not a tab was hit. The hooks are tested again because selecting a page runs
  // scripts.
  if (self && smEditorHooks && smEditorHooks->getCurrentAddSet() == static_cast<SimSet*>(this))
    if (GuiTabPageCtrl* active = mActivePage)
      smEditorHooks->select(active);
  return handled;
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiTabBookCtrl::renderTab(const TabHeaderInfo& tab, Point2I offset)
{
  GuiControlProfile* profile = mProfile;
  const bool horizontal = mTabPosition == AlignTop || mTabPosition == AlignBottom;
  const RectI rect(tab.tabRect.point + offset, tab.tabRect.extent);
  const bool active = tab.page == mActivePage;
  const bool hovered = !active && tab.page == mHoverTab;
  if (mHasBitmapArray && profile->mBitmapArrayRects.size() > 8)
  {
    // Tabs at the top or bottom use 1 for active, 2 for plain and 3 for hovered; those on the
    // sides use 4, 5 and 6.
    const S32 index = (horizontal ? 1 : 4) + (active ? 0 : hovered ? 2 : 1);
    renderFixedBitmapBordersFilled(rect, index, profile);
  }
  else
    dglDrawRectFill(rect, active ? profile->mFillColor : hovered ? profile->mFillColorHL : profile->mFillColorNA);

  GFont* font = profile->getFont();
  const char* text = tab.page ? tab.page->getText() : "";
  if (!font || !text || !*text)
    return;
  const S32 textWidth = S32(font->getStrWidth(text));
  const S32 fontHeight = S32(font->getHeight());
  // A 60 pixel caption in a space of 100 starts at 40 when right-justified and at 20 when centred.
  // One wider than the space starts at 0, so its beginning stays in place.
  auto justifyOffset = [&](S32 space) {
    if (textWidth > space)
      return 0;
    if (profile->mAlignment == GuiControlProfile::RightJustify)
      return space - textWidth;
    if (profile->mAlignment == GuiControlProfile::CenterJustify)
      return (space - textWidth) / 2;
    return 0;
  };
  Point2I at;
  F32 angle = 0.0f;
  if (horizontal)
  {
    at.x = rect.point.x + profile->mTextOffset.x + justifyOffset(rect.extent.x);
    at.y = rect.point.y + profile->mTextOffset.y + (rect.extent.y - fontHeight) / 2;
  }
  else
  {
    // The caption is turned by 90 degrees, so it is justified along y and its font height is
    // centred across the tab: a 24 wide tab and a 14 high font put x at 14 + 5 = 19, plus the
    // profile's offset.
    at.x = rect.point.x + profile->mTextOffset.x + fontHeight + (rect.extent.x - fontHeight) / 2;
    at.y = rect.point.y + profile->mTextOffset.y + justifyOffset(rect.extent.y);
    angle = -90.0f;
  }
  const ColorI& color = profile->mFontColors[0];
  dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
  dglDrawText(font, at, text, profile->mFontColors, 9, angle);
}

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  ColorF saved;
  dglGetBitmapModulation(&saved);

  const RectI bounds(offset, mBounds.extent);
  // Piece 19 is the background, so the array must hold at least 20.
  if (mHasBitmapArray && profile->mBitmapArrayRects.size() >= 20)
    renderSizableBitmapBordersFilledIndex(bounds, 19, profile);
  else
    dglDrawRectFill(bounds, profile->mFillColor);

  if (mTabHeight > 0)
    for (const TabHeaderInfo& tab : mPages)
      if (tab.page)
        renderTab(tab, offset);

  // renderTab leaves the caption colour as modulation; restoring it first keeps that colour out of
  // the pages' drawing.
  dglSetBitmapModulation(saved);
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "() Empty")
{
  object->addNewPage();
}

// Arguments 0 and 1 are the method name and the object, so the page index, counted from zero, is
// argument 2.
ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int pageIndex)")
{
  object->selectPage(S32(Con::parseInt(argv[2])));
}

ConsoleMethod(GuiTabBookCtrl, selectPageName, void, 3, 3, "(pageName)")
{
  object->selectPageName(argv[2]);
}
