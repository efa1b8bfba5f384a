// A horizontal bar of menus drawn inside the GUI. Scripts fill it with menus (a title text or bitmap and an id),
// menu items (text, id, an optional accelerator key, a check group, a bitmap, enabled and visible flags) and one
// level of submenu items. A click on a title, or dragging onto one, opens its drop-down list; choosing an entry or
// pressing an item's accelerator raises script callbacks, and the bar reports when the mouse rested on it.
#pragma once

#include "gui/controls/guiTickCtrl.h"

#include <memory>
#include <string>
#include <vector>

class GuiMenuBackgroundCtrl;
class GuiMenuTextListCtrl;

class GuiMenuBar : public GuiTickCtrl
{
  typedef GuiTickCtrl Parent;

public:
  struct Menu;

  struct MenuItem
  {
    std::string text;
    S32 id = 0;
    bool hasAccelerator = false;
    std::string accelerator;
    S32 acceleratorIndex = 0;
    bool enabled = true;
    bool visible = true;
    S32 bitmapIndex = -1;
    S32 checkGroup = -1;
    bool isSubmenu = false;
    std::vector<std::unique_ptr<MenuItem>> submenuItems;
    Menu* submenuParentMenu = nullptr; ///< the owning menu, for submenu items
  };

  struct Menu
  {
    std::string text;
    S32 id = 0;
    RectI bounds{0, 0, 0, 0};
    bool visible = true;
    S32 bitmapIndex = -1;
    bool drawBitmapOnly = false;
    bool drawBorder = true;
    std::vector<std::unique_ptr<MenuItem>> items;
  };

  GuiMenuBar();
  ~GuiMenuBar() override;
  DECLARE_CONOBJECT(GuiMenuBar);
  static void initPersistFields();

  // ---- GuiControl ----
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  void buildAcceleratorMap() override;
  void acceleratorKeyPress(U32 index) override;
  /// Opens the pressed menu.
  void onAction() override;

  // ---- ITickable ----
  void processTick() override;

  // ---- building ----
  Menu* addMenu(const char* text, S32 id);
  /// A digit first looks up by id, anything else by text without regard to letter case.
  Menu* findMenu(const char* menu);
  MenuItem* findMenuItem(Menu* menu, const char* item);
  MenuItem* findSubmenuItem(Menu* menu, const char* item, const char* submenuItem);
  void addMenuItem(const char* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
  void addSubmenuItem(const char* menu, const char* item, const char* text, S32 id, const char* accelerator,
                      S32 checkGroup);
  void removeMenuItem(Menu* menu, MenuItem* item);
  void clearMenuItems(Menu* menu);
  void clearSubmenuItems(MenuItem* item);
  /// Removes a menu with its items from the bar.
  void removeMenu(Menu* menu);
  void clearMenus();
  /// Checks or unchecks an item within its list; checking clears the checkmark of its group's other items.
  void setItemChecked(std::vector<std::unique_ptr<MenuItem>>& list, MenuItem* item, bool checked);
  void setMenuMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
  void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }
  void markForLayout() { mMenusDirty = true; }

  // ---- state ----
  const std::vector<std::unique_ptr<Menu>>& getMenus() const { return mMenus; }
  Menu* findHitMenu(Point2I localPoint);
  Menu* getMouseDownMenu() const { return mMouseDownMenu; }
  Menu* getMouseOverMenu() const { return mMouseOverMenu; }
  S32 getBitmapWidth() const { return mBitmapWidth; }
  S32 getBitmapHeight() const { return mBitmapHeight; }
  S32 getHoverTicks() const { return mHoverTicks; }
  /// The open drop-down's list and background, null while no menu is open.
  GuiMenuTextListCtrl* getOpenList() const;
  GuiMenuTextListCtrl* getOpenSubmenuList() const;
  GuiMenuBackgroundCtrl* getOpenBackground() const;

  // ---- the drop-down lists ----
  /// Opens the list of the mouse-down menu ("onMenuSelect" first).
  void openMenu();
  /// Closes the open menu (and its submenu); the selected row, if any, is chosen after the bar has settled.
  void closeMenu();
  void closeSubmenu();
  /// The main list's highlighted row changed: opens or closes submenus.
  void highlightedRow(S32 row);
  /// The title under a global point when it is another menu than the open one: switches to it.
  void slideTo(const Point2I& globalPoint);
  /// The visible item at a visible position, or null.
  static MenuItem* visibleItem(std::vector<std::unique_ptr<MenuItem>>& list, S32 position);

private:
  static bool setPaddingField(void* object, const char* data);
  /// Raises "onMenuItemSelect" for an enabled item (a copy of what it needs: the callback may change the bar).
  void chooseItem(Menu* menu, MenuItem* item);
  void layoutMenus();
  /// Builds one drop-down list over the visible items of a list.
  GuiMenuTextListCtrl* buildList(std::vector<std::unique_ptr<MenuItem>>& items, bool submenu);
  /// Pushes a built drop-down: registers its parts, assembles them and gives the list the keyboard focus.
  bool pushDropDown(GuiMenuBackgroundCtrl* background, GuiControl* frame, GuiMenuTextListCtrl* list);
  /// Pops a drop-down off the canvas and deletes it once the current event is over.
  static void dismiss(SimObjectPtr<GuiMenuBackgroundCtrl>& background);
  void openSubmenu(S32 row);
  void forgetMenu(Menu* menu);

  std::vector<std::unique_ptr<Menu>> mMenus;
  SimObjectPtr<GuiMenuBackgroundCtrl> mBackground;
  SimObjectPtr<GuiMenuTextListCtrl> mTextList;
  SimObjectPtr<GuiMenuBackgroundCtrl> mSubmenuBackground;
  SimObjectPtr<GuiMenuTextListCtrl> mSubmenuTextList;
  MenuItem* mMouseOverSubmenu = nullptr;
  Menu* mMouseDownMenu = nullptr;
  Menu* mMouseOverMenu = nullptr;
  bool mMenusDirty = true;
  S32 mCurAcceleratorIndex = 0;
  S32 mBitmapWidth = 0;
  S32 mBitmapHeight = 0;
  S32 mCheckmarkBitmapIndex = 0;
  S32 mPadding = 0;
  S32 mHorizontalMargin = 6;
  S32 mVerticalMargin = 1;
  S32 mBitmapMargin = 2;
  S32 mHoverTicks = 0;
  S32 mHoverTickLimit = 30;
  bool mMouseInMenu = false;
};
