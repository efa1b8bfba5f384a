// The menu model: items, submenus, checks, ids and the menu bar, with the routing of a chosen id to the menu
// that owns it.
#include "platform/popupMenu.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformState.h"
#include "util/messaging/message.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(PopupMenu);

namespace {

/// Menus take their numbers from one counter; a menu owns the ids number × 100 + 1 .. + 99.
U32 sNextMenuNumber = 0;
constexpr U32 kIdsPerMenu = 100;
/// Items beyond a menu's 99th take ids from a range of their own, far above every menu's block, so that they
/// never collide with the next menu's ids.
constexpr S32 kFirstOverflowId = 0x40000000;
S32 sNextOverflowId = kFirstOverflowId;

std::vector<PopupMenu::BarItem> sMenuBar;
PopupMenu::PopupChooser sChooser = nullptr;

S32 blockStart(U32 menuNumber)
{
  return S32(S64(menuNumber) * kIdsPerMenu);
}

} // namespace

PopupMenu::PopupMenu() : mMenuNumber(sNextMenuNumber++)
{
  SimSet* set = new SimSet;
  set->registerObject();
  mSubMenus = set;
}

PopupMenu::~PopupMenu()
{
  removeFromMenuBar();
  // Deleting a submenu takes it out of every set that holds it, this one and any other menu's, and clears
  // every item that opens it, so a submenu shared by two menus is deleted once.
  if (SimSet* set = mSubMenus)
  {
    while (set->size() > 0)
    {
      SimObject* sub = (*set)[set->size() - 1];
      set->removeObject(sub);
      sub->deleteObject();
    }
    set->deleteObject();
  }
  mItems.clear();
}

void PopupMenu::initPersistFields()
{
  Parent::initPersistFields();
  addField("isPopup", TypeBool, Offset(mIsPopup, PopupMenu), "true for a popup menu, false for a menu-bar drop-down");
}

bool PopupMenu::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // Whether it is a popup or a drop-down is fixed here; the model treats both alike.
  mCreated = true;
  if (isMethod("onAdd"))
    Con::executef(this, 1, "onAdd");
  return true;
}

void PopupMenu::onRemove()
{
  if (isMethod("onRemove"))
    Con::executef(this, 1, "onRemove");
  // Taken off the bar while its references still name it.
  while (std::any_of(sMenuBar.begin(), sMenuBar.end(), [this](const BarItem& b) { return b.menu == this; }))
    removeFromMenuBar();
  Parent::onRemove();
}

bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
  if (!isProperlyAdded())
    return true;
  return Con::parseBool(Con::executef(this, 4, "onMessageReceived", queue, event, data));
}

bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
  if (!isProperlyAdded() || !message)
    return true;
  char id[16];
  std::snprintf(id, sizeof(id), "%d", S32(message->getId()));
  return Con::parseBool(Con::executef(this, 3, "onMessageReceived", queue, id));
}

PopupMenu::Item* PopupMenu::itemAt(S32 pos)
{
  return pos >= 0 && pos < S32(mItems.size()) ? &mItems[pos] : nullptr;
}

const PopupMenu::Item* PopupMenu::itemAt(S32 pos) const
{
  return pos >= 0 && pos < S32(mItems.size()) ? &mItems[pos] : nullptr;
}

S32 PopupMenu::insertPosition(S32 pos) const
{
  // A position past the end (or negative) appends, as a native menu does.
  return pos >= 0 && pos < S32(mItems.size()) ? pos : S32(mItems.size());
}

S32 PopupMenu::nextItemId()
{
  const U32 n = ++mItemCounter;
  if (n < kIdsPerMenu)
    return blockStart(mMenuNumber) + S32(n);
  return sNextOverflowId++;
}

S32 PopupMenu::insertItem(S32 pos, const char* title, const char* accelerator)
{
  Item item;
  item.id = nextItemId();
  if (!title || !*title)
    item.separator = true;
  else
  {
    item.text = title;
    item.text += '\t';
    item.text += accelerator ? accelerator : "";
  }
  mItems.insert(mItems.begin() + insertPosition(pos), item);
  return item.id;
}

void PopupMenu::removeItem(S32 pos)
{
  Item* item = itemAt(pos);
  if (!item)
    return;
  if (PopupMenu* sub = item->subMenu)
  {
    // Another item of this menu may open the same submenu only if it was inserted twice, which is refused.
    if (mSubMenus)
      mSubMenus->removeObject(sub);
  }
  mItems.erase(mItems.begin() + pos);
}

bool PopupMenu::containsMenu(const PopupMenu* menu) const
{
  if (menu == this)
    return true;
  if (!mSubMenus)
    return false;
  for (U32 i = 0; i < mSubMenus->size(); ++i)
    if (static_cast<const PopupMenu*>((*mSubMenus)[i])->containsMenu(menu))
      return true;
  return false;
}

S32 PopupMenu::insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu)
{
  // A menu inside itself, directly or through its submenus, would route ids round in a circle.
  if (!subMenu || subMenu->containsMenu(this))
  {
    Con::errorf("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
    return -1;
  }
  if (mSubMenus && mSubMenus->isMember(subMenu))
  {
    Con::errorf("PopupMenu::insertSubMenu - Attempting to add submenu twice");
    return -1;
  }
  Item item;
  // The item opening a submenu has an id of its own, so the next inserted item does not share it.
  item.id = nextItemId();
  if (!title || !*title)
    item.separator = true;
  else
    item.text = title;
  item.subMenu = subMenu;
  mItems.insert(mItems.begin() + insertPosition(pos), item);
  if (mSubMenus)
    mSubMenus->addObject(subMenu);
  return item.id;
}

void PopupMenu::enableItem(S32 pos, bool enabled)
{
  if (Item* item = itemAt(pos))
    item->enabled = enabled;
}

void PopupMenu::checkItem(S32 pos, bool checked)
{
  if (Item* item = itemAt(pos))
    item->checked = checked;
}

void PopupMenu::checkRadioItem(S32 first, S32 last, S32 check)
{
  if (first > last || check < first || check > last || !itemAt(first) || !itemAt(last))
    return;
  for (S32 pos = first; pos <= last; ++pos)
    mItems[pos].checked = pos == check;
}

bool PopupMenu::isItemChecked(S32 pos) const
{
  const Item* item = itemAt(pos);
  return item && item->checked;
}

void PopupMenu::attachToMenuBar(S32 pos, const char* title)
{
  BarItem item;
  item.title = title ? title : "";
  item.id = S32(mMenuNumber);
  item.menu = this;
  const S32 at = pos >= 0 && pos < S32(sMenuBar.size()) ? pos : S32(sMenuBar.size());
  sMenuBar.insert(sMenuBar.begin() + at, item);
}

void PopupMenu::removeFromMenuBar()
{
  // Entries whose menu is gone (its reference cleared itself) go too.
  bool removed = false;
  for (size_t i = 0; i < sMenuBar.size();)
  {
    PopupMenu* menu = sMenuBar[i].menu;
    if (!menu || (menu == this && !removed))
    {
      removed = removed || menu == this;
      sMenuBar.erase(sMenuBar.begin() + S64(i));
    }
    else
      ++i;
  }
}

bool PopupMenu::showPopup(S32 x, S32 y)
{
  PlatformState& state = PlatformState::get();
  state.menuActive = true;
  const S32 chosen = sChooser ? sChooser(this, x, y) : 0;
  state.menuActive = false;
  if (!chosen)
    return false;
  return handleSelect(chosen, nullptr);
}

bool PopupMenu::canHandleID(S32 id) const
{
  if (id >= blockStart(mMenuNumber) && id < blockStart(mMenuNumber) + S32(kIdsPerMenu))
    return true;
  for (const Item& item : mItems)
    if (item.id == id)
      return true;
  if (mSubMenus)
    for (U32 i = 0; i < mSubMenus->size(); ++i)
      if (static_cast<const PopupMenu*>((*mSubMenus)[i])->canHandleID(id))
        return true;
  return false;
}

bool PopupMenu::handleSelect(S32 id, const char* text)
{
  if (mSubMenus)
    for (U32 i = 0; i < mSubMenus->size(); ++i)
    {
      PopupMenu* sub = static_cast<PopupMenu*>((*mSubMenus)[i]);
      if (sub->canHandleID(id))
        return sub->handleSelect(id, text);
    }
  for (size_t pos = 0; pos < mItems.size(); ++pos)
  {
    if (mItems[pos].id != id)
      continue;
    const char* itemText = text;
    if (!itemText)
    {
      if (!mItems[pos].enabled)
        return false;
      itemText = StringTable::insert(mItems[pos].text.c_str());
    }
    char position[16];
    std::snprintf(position, sizeof(position), "%d", S32(pos));
    // The callback may delete this menu; nothing of it is used afterwards.
    return Con::parseBool(Con::executef(this, 3, "onSelectItem", position, itemText ? itemText : ""));
  }
  Con::errorf("PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!", id);
  return false;
}

const std::vector<PopupMenu::BarItem>& PopupMenu::getMenuBar()
{
  return sMenuBar;
}

bool PopupMenu::selectFromMenuBar(S32 id)
{
  PlatformState::get().menuActive = false;
  for (size_t i = 0; i < sMenuBar.size(); ++i)
    if (PopupMenu* menu = sMenuBar[i].menu)
      if (menu->canHandleID(id))
        return menu->handleSelect(id, nullptr);
  return false;
}

void PopupMenu::setPopupChooser(PopupChooser chooser)
{
  sChooser = chooser;
}

void PopupMenu::resetMenuNumbers()
{
  sNextMenuNumber = 0;
  sNextOverflowId = kFirstOverflowId;
}

// ---- console methods --------------------------------------------------------------------------------------------

ConsoleMethod(PopupMenu, insertItem, S32, 3, 5, "(pos[, title][, accelerator])")
{
  return object->insertItem(std::atoi(argv[2]), argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3, "(pos)")
{
  object->removeItem(std::atoi(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5, "(pos, title, subMenu)")
{
  PopupMenu* sub = dynamic_cast<PopupMenu*>(Sim::findObject(argv[4]));
  return object->insertSubMenu(std::atoi(argv[2]), argv[3], sub);
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4, "(pos, enabled)")
{
  object->enableItem(std::atoi(argv[2]), Con::parseBool(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4, "(pos, checked)")
{
  object->checkItem(std::atoi(argv[2]), Con::parseBool(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5, "(firstPos, lastPos, checkPos)")
{
  object->checkRadioItem(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3, "(pos)")
{
  return object->isItemChecked(std::atoi(argv[2]));
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 4, 4, "(pos, title)")
{
  object->attachToMenuBar(std::atoi(argv[2]), argv[3]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2, "()")
{
  object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, bool, 2, 4, "([x, y])")
{
  const S32 x = argc > 2 ? std::atoi(argv[2]) : -1;
  const S32 y = argc > 3 ? std::atoi(argv[3]) : -1;
  return object->showPopup(x, y);
}
