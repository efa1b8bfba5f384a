// The console's input line: a text edit that completes script names with Tab (Shift+Tab steps the other way) and
// hands Page Up and Page Down to the first scroll control among its siblings, so the log above it scrolls while
// the line keeps the keyboard.
#pragma once

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
  typedef GuiTextEditCtrl Parent;

public:
  GuiConsoleEditCtrl();
  DECLARE_CONOBJECT(GuiConsoleEditCtrl);
  static void initPersistFields();

  bool onKeyDown(const GuiEvent& event) override;

private:
  /// The first scroll control under the parent, depth first; null when there is none.
  GuiScrollCtrl* findSiblingScroller();
  /// The text before the cursor completed through the console's name tables.
  void completeTab(bool forward);

  bool mUseSiblingScroller = true;
  SimObjectPtr<GuiScrollCtrl> mSiblingScroller;
};
