// PopupMenu: a script object that owns one menu, either a popup menu or a drop-down of the main window's menu
// bar. Scripts insert items, separators and submenus, enable, check and radio-check them, and hear the user's
// choice through "onSelectItem". Each menu's number fixes the command ids of its items, so that a command can be
// routed to the menu or submenu that owns it.
//
// This port has no native menus: the menus and the menu bar are kept as data with every rule of ids, checks and
// routing, but nothing is shown, and showing a popup returns false. Tests stand in for the user through
// setPopupChooser and selectFromMenuBar.
#pragma once

#include "console/simBase.h"
#include "util/messaging/dispatcher.h"

#include <string>
#include <vector>

class PopupMenu : public SimObject, public Dispatcher::IMessageListener
{
  typedef SimObject Parent;

public:
  PopupMenu();
  ~PopupMenu() override;
  DECLARE_CONOBJECT(PopupMenu);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;

  bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
  bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

  /// One item of the menu.
  struct Item
  {
    std::string text; // "title\taccelerator"; empty for a separator
    S32 id = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    SimObjectPtr<PopupMenu> subMenu;
  };

  /// Returns the new item's id, or -1 when no item could be inserted.
  S32 insertItem(S32 pos, const char* title, const char* accelerator);
  void removeItem(S32 pos);
  S32 insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu);
  void enableItem(S32 pos, bool enabled);
  void checkItem(S32 pos, bool checked);
  void checkRadioItem(S32 first, S32 last, S32 check);
  bool isItemChecked(S32 pos) const;
  void attachToMenuBar(S32 pos, const char* title);
  void removeFromMenuBar();
  /// Shows the menu at the cursor (x and y both -1) or at a point of the window; the result of the chosen
  /// item's "onSelectItem", false when nothing was chosen.
  bool showPopup(S32 x, S32 y);

  bool canHandleID(S32 id) const;
  bool handleSelect(S32 id, const char* text);

  U32 getMenuNumber() const { return mMenuNumber; }
  bool isPopup() const { return mIsPopup; }
  const std::vector<Item>& getItems() const { return mItems; }
  SimSet* getSubMenus() const { return mSubMenus; }

  /// The menu bar: its drop-downs in order, each with its title and the id it answers to (the menu number).
  struct BarItem
  {
    std::string title;
    S32 id = 0;
    SimObjectPtr<PopupMenu> menu;
  };
  static const std::vector<BarItem>& getMenuBar();
  /// A command from the menu bar: routed to the first drop-down that owns the id (false when none does).
  static bool selectFromMenuBar(S32 id);

  /// What stands in for the user at a shown popup: returns the chosen item's id, or 0 for none.
  typedef S32 (*PopupChooser)(PopupMenu* menu, S32 x, S32 y);
  static void setPopupChooser(PopupChooser chooser);

  /// Numbering starts again at 0 (tests).
  static void resetMenuNumbers();

private:
  Item* itemAt(S32 pos);
  const Item* itemAt(S32 pos) const;
  S32 insertPosition(S32 pos) const;
  S32 nextItemId();
  bool containsMenu(const PopupMenu* menu) const;

  U32 mMenuNumber;
  U32 mItemCounter = 0;
  bool mIsPopup = false;
  bool mCreated = false;
  std::vector<Item> mItems;
  SimObjectPtr<SimSet> mSubMenus;
};
