/*
 * Runs a menu bar: it stores menus, items and submenu items, draws the titles, opens drop-down
 * lists and reports choices to script. A press sets mMouseDownMenu and onAction opens the list,
 * built by buildList as a snapshot of the visible items. The list's selected row travels back
 * through closeMenu or closeSubmenu, where visibleItem turns it into an item and chooseItem calls
 * the script. Menus and items are owned by unique pointers while hover and press hold raw ones, so
 * forgetMenu must run before a menu is erased. Callbacks may change or delete the bar.
 */
#include "gui/editor/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEvents.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiMenuDropDown.h"
#include "math/mPixelMath.h"
#include "sim/actionMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiMenuBar);

namespace {

// Folds only the ASCII letters A to Z; other bytes must match exactly. Neither pointer may be
// null. "File" against "Files" fails at the fifth step, where a zero byte meets the s.
bool sameNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b)
  {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z')
      ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z')
      cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb)
      return false;
    if (ca == 0)
      return true;
  }
}

bool startsWithDigit(const char* text)
{
  return text && *text >= '0' && *text <= '9';
}

std::string number(S32 value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

/// Finds an entry of a list by a digit-first id or a text compared without regard to letter case.
template <class T>
T* lookUp(std::vector<std::unique_ptr<T>>& list, const char* name)
{
  if (!name)
    return nullptr;
  // A leading digit selects by id alone: "12" looks for id 12 and is not tried as a text. addMenu,
  // addMenuItem and addSubmenuItem refuse texts that start with a digit, so the two kinds of name
  // stay apart.
  if (startsWithDigit(name))
  {
    const S32 id = Con::parseInt(name);
    for (auto& entry : list)
      if (entry->id == id)
        return entry.get();
    return nullptr;
  }
  for (auto& entry : list)
    if (sameNoCase(entry->text.c_str(), name))
      return entry.get();
  return nullptr;
}

/// Deletes a drop-down once the event that closed it is over: the list that was clicked is still on the stack.
class DeleteDropDownEvent : public SimEvent
{
public:
  void process(SimObject* object) override { object->deleteObject(); }
};

} // namespace

GuiMenuBar::GuiMenuBar()
{
  mActive = true;
  setProcessTicks(true);
}

GuiMenuBar::~GuiMenuBar()
{
  // A drop-down may outlive the bar, so its link back is cut here.
  if (GuiMenuBackgroundCtrl* background = mSubmenuBackground)
    background->mMenuBar = nullptr;
  if (GuiMenuBackgroundCtrl* background = mBackground)
    background->mMenuBar = nullptr;
}

void GuiMenuBar::initPersistFields()
{
  Parent::initPersistFields();
  addProtectedField("Padding", TypeS32, Offset(mPadding, GuiMenuBar), &setPaddingField);
}

// A new padding moves every title: the bar lays them out again.
bool GuiMenuBar::setPaddingField(void* object, const char* data)
{
  GuiMenuBar* bar = static_cast<GuiMenuBar*>(object);
  bar->mPadding = Con::parseInt(data);
  bar->mMenusDirty = true;
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Building

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
  if (startsWithDigit(text))
  {
    Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", text,
                number(id).c_str());
    return nullptr;
  }
  // Each menu has its own allocation, so the returned pointer and mMouseDownMenu stay valid when
  // mMenus grows.
  auto menu = std::make_unique<Menu>();
  menu->text = text ? text : "";
  menu->id = id;
  mMenus.push_back(std::move(menu));
  mMenusDirty = true;
  return mMenus.back().get();
}

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* menu)
{
  return lookUp(mMenus, menu);
}

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* item)
{
  return menu ? lookUp(menu->items, item) : nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* item, const char* submenuItem)
{
  MenuItem* parent = findMenuItem(menu, item);
  if (!parent || !parent->isSubmenu)
    return nullptr;
  return lookUp(parent->submenuItems, submenuItem);
}

namespace {

std::unique_ptr<GuiMenuBar::MenuItem> makeItem(const char* text, S32 id, const char* accelerator, S32 checkGroup)
{
  auto item = std::make_unique<GuiMenuBar::MenuItem>();
  item->text = text ? text : "";
  item->id = id;
  if (accelerator && *accelerator)
  {
    item->hasAccelerator = true;
    item->accelerator = accelerator;
  }
  // A text that starts with '-' makes a disabled item, which chooseItem ignores, so such a row can
  // serve as a divider. An empty text stays enabled.
  item->enabled = item->text.empty() || item->text[0] != '-';
  item->checkGroup = checkGroup;
  return item;
}

} // namespace

void GuiMenuBar::addMenuItem(const char* menuName, const char* text, S32 id, const char* accelerator,
                             S32 checkGroup)
{
  if (startsWithDigit(text))
  {
    Con::errorf("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                text, number(id).c_str());
    return;
  }
  Menu* menu = findMenu(menuName);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for addMenuItem.", menuName);
    return;
  }
  menu->items.push_back(makeItem(text, id, accelerator, checkGroup));
}

void GuiMenuBar::addSubmenuItem(const char* menuName, const char* itemName, const char* text, S32 id,
                                const char* accelerator, S32 checkGroup)
{
  if (startsWithDigit(text))
  {
    Con::errorf("Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                text, number(id).c_str());
    return;
  }
  Menu* menu = findMenu(menuName);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for addMenuItem.", menuName);
    return;
  }
  MenuItem* item = findMenuItem(menu, itemName);
  if (!item)
  {
    Con::errorf("Cannot find menuitem %s for addSubmenuItem.", itemName);
    return;
  }
  if (!item->isSubmenu)
  {
    Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", itemName);
    return;
  }
  auto submenuItem = makeItem(text, id, accelerator, checkGroup);
  // closeSubmenu reports a choice under this menu. addMenuItem sets no such link, and
  // clearSubmenuItems tells the two kinds of item apart by it.
  submenuItem->submenuParentMenu = menu;
  item->submenuItems.push_back(std::move(submenuItem));
}

// The drop-down shows a snapshot of the items: an open menu whose items change closes first.
void GuiMenuBar::forgetMenu(Menu* menu)
{
  if (mMouseDownMenu == menu)
  {
    // With no row selected in either list, closeMenu finds no item and reports no choice while the
    // menu is being taken apart.
    if (GuiMenuTextListCtrl* list = mTextList)
      list->setSelectedCell(Point2I(-1, -1));
    if (GuiMenuTextListCtrl* list = mSubmenuTextList)
      list->setSelectedCell(Point2I(-1, -1));
    // closeMenu still reads the menu's items, so callers erase only after forgetMenu returns.
    closeMenu();
    mMouseDownMenu = nullptr;
  }
  if (mMouseOverMenu == menu)
    mMouseOverMenu = nullptr;
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
  forgetMenu(menu);
  auto at = std::find_if(menu->items.begin(), menu->items.end(), [item](auto& entry) { return entry.get() == item; });
  if (at != menu->items.end())
    menu->items.erase(at);
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
  forgetMenu(menu);
  menu->items.clear();
}

void GuiMenuBar::clearSubmenuItems(MenuItem* item)
{
  // A top-level item does not know its menu, so the owner is searched for by address and closed if
  // it is the pressed one.
  if (item->submenuParentMenu == nullptr)
    for (auto& menu : mMenus)
      for (auto& entry : menu->items)
        if (entry.get() == item)
          forgetMenu(menu.get());
  item->submenuItems.clear();
}

void GuiMenuBar::removeMenu(Menu* menu)
{
  forgetMenu(menu);
  auto at = std::find_if(mMenus.begin(), mMenus.end(), [menu](auto& entry) { return entry.get() == menu; });
  if (at != mMenus.end())
    mMenus.erase(at);
  mMenusDirty = true;
}

void GuiMenuBar::clearMenus()
{
  while (!mMenus.empty())
    removeMenu(mMenus.back().get());
  mMenusDirty = true;
}

void GuiMenuBar::setItemChecked(std::vector<std::unique_ptr<MenuItem>>& list, MenuItem* item, bool checked)
{
  // A group other than -1 works like radio buttons: with A checked in group 2, checking B takes
  // A's mark away first. Other bitmaps in the group are kept, because only entries showing
  // mCheckmarkBitmapIndex are reset.
  if (checked && item->checkGroup != -1)
    for (auto& other : list)
      if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
        other->bitmapIndex = -1;
  item->bitmapIndex = checked ? mCheckmarkBitmapIndex : -1;
}

void GuiMenuBar::setMenuMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
  mHorizontalMargin = horizontal;
  mVerticalMargin = vertical;
  mBitmapMargin = bitmapToText;
}

//---------------------------------------------------------------------------------------------------------------
// Wake, layout and drawing

bool GuiMenuBar::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  GuiControlProfile* profile = mProfile;
  profile->constructBitmapArray();
  // Starts from zero so that a profile with smaller bitmaps can shrink the sizes again. buildList
  // uses the width for its columns.
  mBitmapWidth = mBitmapHeight = 0;
  for (const RectI& r : profile->mBitmapArrayRects)
  {
    mBitmapWidth = std::max(mBitmapWidth, r.extent.x);
    mBitmapHeight = std::max(mBitmapHeight, r.extent.y);
  }
  mMenusDirty = true;
  return true;
}

void GuiMenuBar::onSleep()
{
  if (mBackground)
  {
    // The selections are cleared so that going to sleep closes the lists without choosing an item.
    if (GuiMenuTextListCtrl* list = mTextList)
      list->setSelectedCell(Point2I(-1, -1));
    if (GuiMenuTextListCtrl* list = mSubmenuTextList)
      list->setSelectedCell(Point2I(-1, -1));
    closeMenu();
  }
  Parent::onSleep();
}

void GuiMenuBar::onPreRender()
{
  Parent::onPreRender();
  // Changes only mark the layout as stale, so several between two frames cost one pass here. Until
  // then findHitMenu works with the old bounds.
  if (mMenusDirty)
  {
    layoutMenus();
    mMenusDirty = false;
  }
}

void GuiMenuBar::layoutMenus()
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  const Vector<RectI>* rects = profile ? &profile->mBitmapArrayRects : nullptr;
  // Margins and padding are script values of any size: the title boxes are measured in 64 bits and held to the
  // pixel range.
  const S64 height = mBounds.extent.y;
  const S64 horizontal = 2 * S64(mHorizontalMargin), vertical = 2 * S64(mVerticalMargin);
  // Titles run left to right from the padding. With padding 4, horizontal margin 6 and text widths
  // 30 and 40, the first spans 4 to 46 and the second 46 to 98. A hidden menu takes no room.
  S32 x = mPadding;
  for (auto& menu : mMenus)
  {
    if (!menu->visible)
      continue;
    const S64 textWidth = font ? S64(font->getStrWidth(reinterpret_cast<const UTF8*>(menu->text.c_str()))) : 0;
    // Each bitmap index owns three consecutive rects, so index 2 starts at rect 6. The 64-bit
    // product keeps a huge index from wrapping round to a valid rect.
    const S64 bitmap = S64(menu->bitmapIndex) * 3;
    const bool hasBitmap = menu->bitmapIndex >= 0 && rects && bitmap < S64(rects->size());
    const S64 bitmapWidth = hasBitmap ? (*rects)[U32(bitmap)].extent.x : 0;
    S64 w = 0, h = 0;
    if (!hasBitmap)
    {
      w = textWidth + horizontal;
      h = height - vertical;
    }
    else if (menu->drawBitmapOnly)
    {
      w = bitmapWidth + horizontal + mBitmapMargin;
      h = height + vertical;
    }
    else
    {
      w = textWidth + bitmapWidth + horizontal;
      h = height + vertical;
    }
    menu->bounds.set(x, 0, mClampToS32(w), mClampToS32(h));
    x = mAddSatS32(x, menu->bounds.extent.x);
  }
  // The titles may have moved, so the hover is found afresh by later mouse events. The pressed
  // menu stays while a drop-down is open, because closeMenu needs it to turn the selected row into
  // an item.
  mMouseOverMenu = nullptr;
  if (!mBackground)
    mMouseDownMenu = nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const RectI bounds(offset, mBounds.extent);
  if (profile->mOpaque)
    dglDrawRectFill(bounds, profile->mFillColor);
  if (profile->mBorder)
    renderBorder(bounds, profile);

  GFont* font = profile->getFont();
  const ColorI& fontColor = profile->mFontColors[0];
  for (auto& menu : mMenus)
  {
    if (!menu->visible)
      continue;
    const RectI b(mAddSat(offset, menu->bounds.point), menu->bounds.extent);
    // Centres the text: in a title 20 high, a font of height 13 starts (20 - 13) >> 1 = 3 pixels
    // down.
    const S32 textY = font ? mClampToS32(b.point.y + ((S64(b.extent.y) - S32(font->getHeight())) >> 1)) : b.point.y;
    const bool open = menu.get() == mMouseDownMenu;
    const bool hovered = !mMouseDownMenu && menu.get() == mMouseOverMenu;
    if (menu->drawBorder)
    {
      const RectI highlight(mAddSat(b.point, Point2I(1, 1)), mSubSat(b.extent, Point2I(2, 2)));
      if (open)
        renderFilledBorder(highlight, profile->mBorderColorHL, profile->mFillColorHL);
      else if (hovered)
        renderFilledBorder(highlight, profile->mBorderColor, profile->mFillColor);
    }
    const S32 x = mAddSatS32(b.point.x, mHorizontalMargin);
    const S64 bitmap = S64(menu->bitmapIndex) * 3;
    // All three states must exist: index 1 uses rects 3 to 5, so at least 6 are needed. Otherwise
    // the title falls back to its text.
    const bool hasBitmap = menu->bitmapIndex >= 0 && bitmap + 2 < S64(profile->mBitmapArrayRects.size());
    dglSetBitmapModulation(
        ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f, fontColor.alpha / 255.0f));
    if (!hasBitmap)
    {
      if (font)
        dglDrawText(font, Point2I(x, textY), reinterpret_cast<const UTF8*>(menu->text.c_str()), profile->mFontColors,
                    9);
      continue;
    }
    // The first rect is the plain state, the second the open one and the third the hovered one.
    const RectI& r = profile->mBitmapArrayRects[U32(bitmap + (open ? 1 : hovered ? 2 : 0))];
    dglClearBitmapModulation();
    dglDrawBitmapSR(profile->mTextureHandle,
                    Point2I(x, mClampToS32(b.point.y + (S64(b.extent.y) - r.extent.y) / 2)), r);
    if (!menu->drawBitmapOnly && font)
    {
      dglSetBitmapModulation(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f,
                                    fontColor.alpha / 255.0f));
      dglDrawText(font, Point2I(mAddSatS32(x, mBitmapMargin), textY), reinterpret_cast<const UTF8*>(menu->text.c_str()),
                  profile->mFontColors, 9);
    }
  }
  renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------------------------------------------------------
// Mouse and hover

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(Point2I localPoint)
{
  // Hidden menus keep the bounds of an earlier layout, so visibility has to be tested as well.
  for (auto& menu : mMenus)
    if (menu->visible && menu->bounds.pointInRect(localPoint))
      return menu.get();
  return nullptr;
}

void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
  Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
  if (hit == mMouseOverMenu)
    return;
  if (hit)
  {
    mHoverTicks = 0;
    mMouseInMenu = true;
  }
  mMouseOverMenu = hit;
  setUpdate();
}

void GuiMenuBar::onMouseLeave(const GuiEvent&)
{
  if (mMouseOverMenu)
    setUpdate();
  mMouseOverMenu = nullptr;
  // Taken before the reset below. A pass that ends before the limit reports nothing. The bar's
  // state is settled before the script runs and is not touched afterwards, since the script may
  // delete the bar.
  const bool report = mMouseInMenu && mHoverTicks >= mHoverTickLimit;
  mMouseInMenu = false;
  mHoverTicks = 0;
  if (report && isMethod("onMouseInMenu"))
    Con::executef(this, 2, "onMouseInMenu", "0");
}

void GuiMenuBar::processTick()
{
  if (!mMouseInMenu)
    return;
  if (mHoverTicks < mHoverTickLimit)
  {
    ++mHoverTicks;
    return;
  }
  // With a limit of 3, ticks one to three count up and the fourth calls onMouseInMenu with "1". It
  // also lifts the count to 4, past the limit, so later ticks do nothing until the hover restarts.
  if (mHoverTicks == mHoverTickLimit)
  {
    ++mHoverTicks;
    if (isMethod("onMouseInMenu"))
      Con::executef(this, 2, "onMouseInMenu", "1");
  }
}

void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
  mMouseDownMenu = mMouseOverMenu = findHitMenu(globalToLocalCoord(event.mousePoint));
  setUpdate();
  onAction();
}

void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
  Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
  if (hit == mMouseOverMenu)
    return;
  if (hit)
  {
    mHoverTicks = 0;
    mMouseInMenu = true;
  }
  mMouseOverMenu = hit;
  // Dragging presses the title it reaches, so a list can open without a new click; off the titles
  // the press is dropped.
  mMouseDownMenu = hit;
  setUpdate();
  onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent&)
{
  // An open drop-down keeps its menu pressed until it closes.
  if (!mBackground)
    mMouseDownMenu = nullptr;
  setUpdate();
}

void GuiMenuBar::onAction()
{
  if (!mMouseDownMenu || mBackground)
    return;
  openMenu();
}

//---------------------------------------------------------------------------------------------------------------
// Accelerators

void GuiMenuBar::buildAcceleratorMap()
{
  Parent::buildAcceleratorMap();
  GuiCanvas* root = getRoot();
  if (!root)
    return;
  // Numbering starts at 1 because 0 marks an item without a working key. Three items of which the
  // second has an unknown key get 1, 0 and 2, as a failed one uses up no number.
  mCurAcceleratorIndex = 1;
  for (auto& menu : mMenus)
    for (auto& item : menu->items)
    {
      if (!item->hasAccelerator)
      {
        item->acceleratorIndex = 0;
        continue;
      }
      EventDescriptor descriptor;
      if (!ActionMap::createEventDescriptor(item->accelerator.c_str(), &descriptor))
      {
        Con::errorf("GuiMenuBar::buildAcceleratorMap - the accelerator %s of menu item %s is no key.",
                    item->accelerator.c_str(), item->text.c_str());
        item->acceleratorIndex = 0;
        continue;
      }
      root->addAcceleratorKey(this, U32(mCurAcceleratorIndex), descriptor.eventCode, descriptor.flags);
      item->acceleratorIndex = mCurAcceleratorIndex++;
    }
}

void GuiMenuBar::acceleratorKeyPress(U32 index)
{
  for (auto& menu : mMenus)
  {
    if (!menu->visible)
      continue;
    for (auto& item : menu->items)
    {
      // Index 0 is refused, or it would match the first item without an accelerator.
      if (item->acceleratorIndex != S32(index) || index == 0)
        continue;
      SimObjectPtr<GuiMenuBar> self(this);
      // The pointers are kept for comparing addresses after the callback; the id and text are
      // copied because the callback may free the menu.
      Menu* owner = menu.get();
      MenuItem* chosen = item.get();
      const S32 menuId = owner->id;
      const std::string menuText = owner->text;
      // The menu is announced before its item, as when a press opens it. chooseItem checks the
      // enabled flag afterwards, so a script can still switch the item on or off here.
      Con::executef(this, 3, "onMenuSelect", number(menuId).c_str(), menuText.c_str());
      // The callback may have changed the bar: the item must still be there.
      if (!self)
        return;
      // Neither owner nor chosen is dereferenced until its address has been found in the lists
      // again.
      for (auto& m : mMenus)
        if (m.get() == owner)
          for (auto& i : m->items)
            if (i.get() == chosen && chosen->visible)
            {
              chooseItem(owner, chosen);
              return;
            }
      return;
    }
  }
}

void GuiMenuBar::chooseItem(Menu* menu, MenuItem* item)
{
  if (!menu || !item || !item->enabled)
    return;
  // Everything the script needs is copied first, since the call may delete the menu, the item or
  // the bar. The count 5 covers the method name and its four arguments.
  const std::string menuId = number(menu->id), itemId = number(item->id);
  const std::string menuText = menu->text, itemText = item->text;
  Con::executef(this, 5, "onMenuItemSelect", menuId.c_str(), menuText.c_str(), itemId.c_str(), itemText.c_str());
}

//---------------------------------------------------------------------------------------------------------------
// Drop-down lists

GuiMenuTextListCtrl* GuiMenuBar::getOpenList() const
{
  return mTextList;
}

GuiMenuTextListCtrl* GuiMenuBar::getOpenSubmenuList() const
{
  return mSubmenuTextList;
}

GuiMenuBackgroundCtrl* GuiMenuBar::getOpenBackground() const
{
  return mBackground;
}

GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(std::vector<std::unique_ptr<MenuItem>>& list, S32 position)
{
  if (position < 0)
    return nullptr;
  // Rows count visible items alone. With entries shown, hidden and shown, row 1 is the third: the
  // first lowers position to 0, the hidden one is passed over before position-- runs, and the
  // third matches. A row past the end gives null.
  for (auto& item : list)
    if (item->visible && position-- == 0)
      return item.get();
  return nullptr;
}

// Returns an unregistered list, which pushDropDown registers. Items hidden now get no row, and
// visibleItem must count by the same rule for a row to lead back to its item.
GuiMenuTextListCtrl* GuiMenuBar::buildList(std::vector<std::unique_ptr<MenuItem>>& items, bool submenu)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  GuiMenuTextListCtrl* list = new GuiMenuTextListCtrl;
  list->mMenuBar = this;
  list->mIsSubmenu = submenu;
  list->setControlProfile(profile);

  auto width = [font](const std::string& text) {
    return font ? S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text.c_str()))) : 0;
  };
  S32 widestText = 0, widestAccelerator = 0;
  for (auto& item : items)
    if (item->visible)
    {
      widestText = std::max(widestText, width(item->text));
      if (item->hasAccelerator)
        widestAccelerator = std::max(widestAccelerator, width(item->accelerator));
    }
  const S32 fontHeight = font ? S32(font->getHeight()) : 0;
  // With bitmaps 16 wide, the widest text 80 and the widest accelerator 40, a cell is 40 + 32 + 80
  // + 6 = 158 wide, and the columns below start at -1, 17 and 101.
  list->setCellSize(Point2I(widestAccelerator + 2 * mBitmapWidth + widestText + 6, fontHeight + (submenu ? 3 : 2)));
  // The first column holds nothing to show; then the texts and the accelerators.
  Vector<S32> columns;
  columns.push_back(-1);
  columns.push_back(mBitmapWidth + 1);
  columns.push_back(mBitmapWidth + widestText + 5);
  list->setColumnOffsets(columns);

  S32 row = 0;
  for (auto& item : items)
  {
    if (!item->visible)
      continue;
    GuiMenuTextListCtrl::RowMarks marks;
    if (item->bitmapIndex >= 0 && profile && S64(item->bitmapIndex) * 3 + 2 < S64(profile->mBitmapArrayRects.size()))
      marks.bitmapIndex = item->bitmapIndex;
    // A list that is itself a submenu marks no further submenus, so nesting ends at one level.
    marks.submenu = !submenu && item->isSubmenu;
    // The leading tab leaves the first column empty; text and accelerator fill the other two.
    const std::string text = "\t" + item->text + "\t" + (item->hasAccelerator ? item->accelerator : std::string());
    list->addRow(row, text.c_str(), marks);
    if (!item->enabled)
      list->setEntryActive(row, false);
    ++row;
  }
  return list;
}

bool GuiMenuBar::pushDropDown(GuiMenuBackgroundCtrl* background, GuiControl* frame, GuiMenuTextListCtrl* list)
{
  // Each part's "onAdd", and the wake of the drop-down, may delete a part, this bar or the canvas: the drop-down
  // is then not shown, and the parts that are left go. The caller checks that this bar is still there.
  GuiCanvas* root = getRoot();
  SimObjectPtr<GuiMenuBar> self(this);
  SimObjectPtr<GuiCanvas> canvas(root);
  SimObjectPtr<GuiControl> alive[2] = {list, background};
  GuiControl* const parts[3] = {list, background, frame};
  if (!registerParts(parts, 3, this, root))
    return false;
  background->addObject(frame);
  frame->addObject(list);
  // One layer above the bar; slideTo relies on this when it searches from the layer below the
  // background.
  root->pushDialog(background, mLayer + 1);
  if (!self || !canvas || !alive[0] || !alive[1])
    return false;
  root->setFirstResponder(list);
  return self && alive[0] && alive[1];
}

void GuiMenuBar::openMenu()
{
  Menu* menu = mMouseDownMenu;
  GuiCanvas* root = getRoot();
  if (!menu || !root)
    return;
  SimObjectPtr<GuiMenuBar> self(this);
  const std::string menuId = number(menu->id), menuText = menu->text;
  Con::executef(this, 3, "onMenuSelect", menuId.c_str(), menuText.c_str());
  // The callback may have removed the menu or closed the bar.
  if (!self || mMouseDownMenu != menu || mBackground)
    return;
  // A menu without visible items shows no drop-down, and its title is released again.
  if (!visibleItem(menu->items, 0))
  {
    mMouseDownMenu = nullptr;
    return;
  }

  // The callback may also have deleted the canvas.
  root = getRoot();
  if (!root)
    return;
  GuiMenuTextListCtrl* list = buildList(menu->items, false);
  GuiMenuBackgroundCtrl* background = new GuiMenuBackgroundCtrl;
  background->mMenuBar = this;
  background->mTextList = list;
  background->setBounds(RectI(Point2I(0, 0), root->getExtent()));

  GuiControl* frame = new GuiControl;
  frame->setControlProfile(mProfile);
  const Point2I title = localToGlobalCoord(menu->bounds.point);
  // Six more than the list, which sits at (3, 3), leaves a rim of three pixels on each side.
  const Point2I extent(list->getExtent().x + 6, list->getExtent().y + 6);
  // Normally right under the title. On a canvas 600 high, a title at 580 that is 20 high and a
  // frame of 200 would reach 800, so the frame moves to 580 - 200 = 380 and ends at the title's
  // top.
  Point2I at(title.x, title.y + menu->bounds.extent.y);
  // No room below: above the title.
  if (S64(at.y) + extent.y > root->getExtent().y)
    at.y = title.y - extent.y;
  frame->setBounds(RectI(at, extent));
  list->setPositionDirect(Point2I(3, 3));

  const bool pushed = pushDropDown(background, frame, list);
  if (!self)
    return;
  if (!pushed)
  {
    mMouseDownMenu = nullptr;
    return;
  }
  // mBackground marks the bar as open for onAction, onMouseUp and onSleep, so it is set only once
  // the drop-down is up.
  mTextList = list;
  mBackground = background;
  setUpdate();
}

void GuiMenuBar::highlightedRow(S32 row)
{
  Menu* menu = mMouseDownMenu;
  if (!menu || row < 0)
    return;
  MenuItem* item = visibleItem(menu->items, row);
  if (!item || item == mMouseOverSubmenu)
    return;
  SimObjectPtr<GuiMenuBar> self(this);
  closeSubmenu();
  // Closing a submenu may report a choice to script. Removing an item or its menu goes through
  // forgetMenu, which clears mMouseDownMenu, so this test covers item too.
  if (!self || mMouseDownMenu != menu)
    return;
  if (item->isSubmenu && !item->submenuItems.empty())
  {
    // Set first, because openSubmenu reads the item from here and compares against it after its
    // callback.
    mMouseOverSubmenu = item;
    openSubmenu(row);
  }
}

void GuiMenuBar::openSubmenu(S32 row)
{
  MenuItem* item = mMouseOverSubmenu;
  GuiMenuTextListCtrl* mainList = mTextList;
  GuiCanvas* root = getRoot();
  if (!item || !mainList || !root)
    return;
  SimObjectPtr<GuiMenuBar> self(this);
  const std::string itemId = number(item->id), itemText = item->text;
  Con::executef(this, 3, "onSubmenuSelect", itemId.c_str(), itemText.c_str());
  // The callback may have closed the menu, moved on to another item or opened a submenu itself.
  if (!self || mMouseOverSubmenu != item || !mTextList || mSubmenuBackground)
    return;
  if (!visibleItem(item->submenuItems, 0))
  {
    mMouseOverSubmenu = nullptr;
    return;
  }

  root = getRoot();
  mainList = mTextList;
  if (!root || !mainList)
    return;
  GuiMenuTextListCtrl* list = buildList(item->submenuItems, true);
  GuiSubmenuBackgroundCtrl* background = new GuiSubmenuBackgroundCtrl;
  background->mMenuBar = this;
  background->mTextList = list;
  background->setBounds(RectI(Point2I(0, 0), root->getExtent()));

  const Point2I listAt = mainList->localToGlobalCoord(Point2I(0, 0));
  const Point2I listExtent = mainList->getExtent();
  const Point2I cell = mainList->getCellSize();
  const Point2I extent(list->getExtent().x + 6, list->getExtent().y + 6);
  // Starts at the main list's right edge. With that list at 500, 120 wide with cells of 120, and a
  // submenu list of 100, the frame would span 620 to 726. On a canvas of 640 it moves left by 100
  // + 120 + 6 to 394 and ends at 500.
  S64 x = S64(listAt.x) + listExtent.x;
  // With the main list at 20 and cells 16 high, row 3 puts the frame at 48 + 20 - 6 = 62. A list
  // 80 high makes a frame of 86, ending at 148. On a canvas of 140, adding 16 - 80 + 9 gives 7,
  // and the frame ends at 93, nine pixels below the row.
  S64 y = S64(row) * cell.y + listAt.y - 6;
  if (y + extent.y > root->getExtent().y)
    y += cell.y - list->getExtent().y + 9;
  // No room on the right: on the left of the menu's list.
  if (x + extent.x > root->getExtent().x)
    x -= S64(list->getExtent().x) + cell.x + 6;
  GuiControl* frame = new GuiControl;
  frame->setControlProfile(mProfile);
  frame->setBounds(RectI(S32(x), S32(y), extent.x, extent.y));
  list->setPositionDirect(Point2I(3, 3));

  const bool pushed = pushDropDown(background, frame, list);
  if (!self)
    return;
  if (!pushed)
  {
    mMouseOverSubmenu = nullptr;
    return;
  }
  mSubmenuTextList = list;
  mSubmenuBackground = background;
}

void GuiMenuBar::dismiss(SimObjectPtr<GuiMenuBackgroundCtrl>& background)
{
  GuiMenuBackgroundCtrl* dropDown = background;
  // The bar's pointer is cleared first, so a call that comes back in during the pop finds nothing
  // open.
  background = nullptr;
  if (!dropDown)
    return;
  dropDown->mMenuBar = nullptr;
  if (GuiCanvas* root = dropDown->getRoot())
    root->popDialog(dropDown);
  // The list that closed it may still be handling its event: delete it once that is over.
  Sim::postCurrentEvent(dropDown, new DeleteDropDownEvent);
}

void GuiMenuBar::closeSubmenu()
{
  if (!mSubmenuBackground)
  {
    mMouseOverSubmenu = nullptr;
    return;
  }
  GuiMenuTextListCtrl* list = mSubmenuTextList;
  // Row and item are read before the fields are cleared, as the choice is reported only at the
  // end.
  const S32 row = list ? list->getSelectedRow() : -1;
  MenuItem* item = mMouseOverSubmenu;
  mMouseOverSubmenu = nullptr;
  mSubmenuTextList = nullptr;
  dismiss(mSubmenuBackground);
  // The keys go back to the menu's own list.
  if (GuiMenuTextListCtrl* mainList = mTextList)
    if (GuiCanvas* root = getRoot())
      root->setFirstResponder(mainList);
  // The bar is settled: now the choice is told.
  if (MenuItem* chosen = item ? visibleItem(item->submenuItems, row) : nullptr)
    chooseItem(chosen->submenuParentMenu, chosen);
}

void GuiMenuBar::closeMenu()
{
  SimObjectPtr<GuiMenuBar> self(this);
  // The submenu goes first, and the choice it reports may run script that deletes the bar.
  closeSubmenu();
  if (!self)
    return;
  // Read after closeSubmenu, because script run there may have removed the menu and cleared
  // mMouseDownMenu.
  Menu* menu = mMouseDownMenu;
  GuiMenuTextListCtrl* list = mTextList;
  const S32 row = list ? list->getSelectedRow() : -1;
  MenuItem* item = menu ? visibleItem(menu->items, row) : nullptr;
  mTextList = nullptr;
  dismiss(mBackground);
  mMouseDownMenu = nullptr;
  setUpdate();
  // Reported last, so the script finds the bar closed and may open, change or delete it.
  if (item)
    chooseItem(menu, item);
}

void GuiMenuBar::slideTo(const Point2I& globalPoint)
{
  GuiCanvas* root = getRoot();
  GuiMenuBackgroundCtrl* background = mBackground;
  if (!root || !background)
    return;
  // The background covers the whole canvas, so the search starts one layer lower. Another control
  // found at the point stops the slide.
  if (root->findHitControl(globalPoint, background->getLayer() - 1) != this)
    return;
  Menu* hit = findHitMenu(globalToLocalCoord(globalPoint));
  if (!hit || hit == mMouseDownMenu)
    return;
  // Clearing both selections makes closeMenu report no choice: sliding to another title picks
  // nothing.
  if (GuiMenuTextListCtrl* list = mTextList)
    list->setSelectedCell(Point2I(-1, -1));
  if (GuiMenuTextListCtrl* list = mSubmenuTextList)
    list->setSelectedCell(Point2I(-1, -1));
  SimObjectPtr<GuiMenuBar> self(this);
  closeMenu();
  if (!self)
    return;
  // Set after closeMenu, which resets mMouseDownMenu; onAction then opens the new list because
  // mBackground is empty again.
  mMouseDownMenu = mMouseOverMenu = hit;
  setUpdate();
  onAction();
}
