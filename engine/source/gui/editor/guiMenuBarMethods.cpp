// The menu bar's console methods. Menus and items are named by a text (letter case aside) or, when the text
// begins with a digit, by their id.
#include "console/console.h"
#include "gui/editor/guiMenuBar.h"

// The two numbers are the least and greatest argc. They count the method name and the object in
// argv[0] and argv[1], so "2, 2" takes no arguments and a script's first argument is argv[2].
ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() Clears all menus and sub-menus from the menu bar.")
{
  object->clearMenus();
}

// All three margins have to be given together, since the least and greatest argc are both 5.
ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing) Sets the menu rendering margins: "
              "horizontal, vertical, bitmap spacing.")
{
  object->setMenuMargins(Con::parseInt(argv[2]), Con::parseInt(argv[3]), Con::parseInt(argv[4]));
}

// The Menu pointer that addMenu returns is dropped here. Scripts reach the new menu later through
// its text or id, which findMenu resolves on each call.
ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "( menuName , menuID ) Adds a new menu to the menu bar.")
{
  object->addMenu(argv[2], Con::parseInt(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "( menuID | menuName , menuItemName , menuItemID , [ accelerator ] , [ checkGroup ] ) Adds a sub-menu "
              "entry to the specified menu.")
{
  // Optional arguments are told apart by argc alone. With argc 5 the accelerator is null and the
  // group is -1, the value a MenuItem starts with. A script that wants a check group has to pass
  // something in the accelerator's place too, because the group is read only from argv[6].
  object->addMenuItem(argv[2], argv[3], Con::parseInt(argv[4]), argc > 5 ? argv[5] : nullptr,
                      argc > 6 ? Con::parseInt(argv[6]) : -1);
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , enabled ) Sets the menu item to enabled or "
              "disabled.")
{
  // The menu is resolved first and the item is then searched within it, so an item is always named
  // relative to its menu. Both pointers belong to the bar's unique_ptr lists and are used only
  // during this call; the same pattern serves the other item methods.
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemEnable.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setMenuItemEnable.", argv[3]);
    return;
  }
  // The flag matters when an entry is chosen: the bar raises "onMenuItemSelect" only for an
  // enabled item.
  item->enabled = Con::parseBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3,
              "(S32 bitmapindex) - sets the menu bitmap index for the check mark image.")
{
  // This only stores the index and touches no item, so it does not by itself change the bitmap of
  // an item in the menus.
  object->setCheckmarkBitmapIndex(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , checked ) Sets the menu item bitmap to a check "
              "mark, which must be the first element in the bitmap array.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemChecked.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setMenuItemChecked.", argv[3]);
    return;
  }
  // The list passed in bounds the check group: checking an item clears only other items of its
  // group in menu->items. If two menus both use group 1, checking an item in one leaves the other
  // menu's checkmark alone, and so do the items of submenus.
  object->setItemChecked(menu->items, item, Con::parseBool(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4,
              "( menuID | menuName , newMenuText ) Sets the text of the specified menu to the new string.")
{
  // Lookups treat a leading digit as the start of an id, so a menu renamed to "3D View" would be
  // searched by id and not by its text. The test comes before the lookup, so a refused name leaves
  // the menu as it was. An empty text passes, as its first character is the terminator.
  if (argv[3][0] >= '0' && argv[3][0] <= '9')
  {
    Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2], argv[3]);
    return;
  }
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuText.", argv[2]);
    return;
  }
  // The text is copied into the menu's own string, so argv need not outlive the call. The title is
  // drawn in the bar, which is why the layout has to be marked stale after the change.
  menu->text = argv[3];
  object->markForLayout();
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6,
              "(string menu, S32 bitmapindex, bool bitmaponly, bool drawborder) Sets the bitmap index for the menu "
              "and toggles rendering only the bitmap.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuBitmapIndex.", argv[2]);
    return;
  }
  // The bitmap, the bitmap-only flag and the border flag are replaced together. A script that
  // wants to change one of them has to pass the current values of the other two.
  menu->bitmapIndex = Con::parseInt(argv[3]);
  menu->drawBitmapOnly = Con::parseBool(argv[4]);
  menu->drawBorder = Con::parseBool(argv[5]);
  object->markForLayout();
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4,
              "( menuID | menuName , visible ) Use the setMenuVisible method to enable or disable the visibility of "
              "a specific menu entry.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuVisible.", argv[2]);
    return;
  }
  // The menu and its items stay in the bar and can still be found by text or id while hidden. The
  // layout is marked stale and setUpdate asks for a redraw.
  menu->visible = Con::parseBool(argv[3]);
  object->markForLayout();
  object->setUpdate();
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , newMenuItemText ) Sets the text of the specified "
              "menu item to the new string.")
{
  // Item texts follow the same rule as menu titles, because findMenuItem is given either a text or
  // an id in the same argument.
  if (argv[4][0] >= '0' && argv[4][0] <= '9')
  {
    Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.", argv[3],
                argv[4]);
    return;
  }
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemText.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setMenuItemText.", argv[3]);
    return;
  }
  // An item's text shows in the drop-down and not in the bar, so the bar's layout is not marked
  // here.
  item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5,
              "( menuID | menuName, menuItemID | menuItemName, visible ) Use the setMenuItemVisible method to enable "
              "or disable the visibility of a specific sub-menu entry.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemVisible.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setMenuItemVisible.", argv[3]);
    return;
  }
  // Drop-down rows are built from visible items only, so a row number is not an index into items.
  // With the second of three items hidden, row 1 stands for items[2]; visibleItem does this
  // mapping.
  item->visible = Con::parseBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , bitmapIndex ) Sets the specified menu item bitmap "
              "index in the bitmap array.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemBitmap.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setMenuItemBitmap.", argv[3]);
    return;
  }
  // The index counts groups of three bitmaps, not single ones: index 2 covers entries 6, 7 and 8
  // of the profile's bitmap array, for the normal, highlighted and disabled looks. A negative
  // index draws none.
  item->bitmapIndex = Con::parseInt(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4,
              "( menuID | menuName , menuItemID | menuItemName ) Removes the specified menu item from the menu.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for removeMenuItem.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for removeMenuItem.", argv[3]);
    return;
  }
  // The menu owns its items, so the item pointer must not be used once this call has removed it.
  object->removeMenuItem(menu, item);
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3,
              "( menuID | menuName ) Removes all the sub-menu items from the specified menu.")
{
  // An unknown menu is passed over without an error message, unlike in the setters. The menu
  // itself stays in the bar, without items.
  if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
    object->clearMenuItems(menu);
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "( menuID | menuName ) Removes the specified menu from the menu bar.")
{
  // An unknown menu is ignored silently here as well, so a script may remove a menu without first
  // checking that it exists.
  if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
    object->removeMenu(menu);
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5,
              "(string menu, string menuItem, bool isSubmenu) Sets the given menu item to be a submenu")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setMenuItemSubmenuState.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menuitem %s for setMenuItemSubmenuState.", argv[3]);
    return;
  }
  // Only the flag changes; submenu items already held are kept when it is turned off. Clear them
  // first, since clearSubmenuItems refuses an item whose flag is false.
  item->isSubmenu = Con::parseBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(string menu, string menuItem, string submenuItemText, int submenuItemId, string accelerator = NULL, "
              "int checkGroup = -1) Adds a menu item to the specified menu.")
{
  // The accelerator and group sit one place further on than in addMenuItem, at argv[6] and
  // argv[7], because the parent item takes argv[3]. The parent is passed on by name and resolved
  // inside addSubmenuItem.
  object->addSubmenuItem(argv[2], argv[3], argv[4], Con::parseInt(argv[5]), argc > 6 ? argv[6] : nullptr,
                         argc > 7 ? Con::parseInt(argv[7]) : -1);
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4,
              "(string menu, string menuItem) Removes all the menu items from the specified submenu.")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for clearSubmenuItems.", argv[2]);
    return;
  }
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menuitem %s for clearSubmenuItems.", argv[3]);
    return;
  }
  // An ordinary item is reported as an error rather than treated as an empty submenu.
  if (!item->isSubmenu)
  {
    Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
    return;
  }
  object->clearSubmenuItems(item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(string menu, string menuItem, string submenuItemText, bool checked) Sets the menu item bitmap to a "
              "check mark, which by default is the first element in the bitmap array (although this may be changed "
              "with setCheckmarkBitmapIndex()).")
{
  GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
  if (!menu)
  {
    Con::errorf("Cannot find menu %s for setSubmenuItemChecked.", argv[2]);
    return;
  }
  // The parent item is needed for its submenuItems list, which setItemChecked works on.
  // findSubmenuItem gets the same argv[3] and looks the parent up again for itself.
  GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
  if (!item)
  {
    Con::errorf("Cannot find menu item %s for setSubmenuItemChecked.", argv[3]);
    return;
  }
  GuiMenuBar::MenuItem* submenuItem = object->findSubmenuItem(menu, argv[3], argv[4]);
  if (!submenuItem)
  {
    Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
    return;
  }
  // Passing the submenu's own list keeps the check group inside it: the same group number in the
  // menu above or in a sibling submenu is not affected.
  object->setItemChecked(item->submenuItems, submenuItem, Con::parseBool(argv[5]));
}
