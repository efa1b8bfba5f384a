// The drop-down of an open menu bar menu: a background over the whole canvas (on the dialog layer above the bar)
// that catches clicks outside the list and lets the mouse slide to another title, a plain frame under the title,
// and in it a text list with one row per visible item. A submenu opens a second, smaller background and list
// beside its row. The bar makes, registers and deletes them; each also survives being made on its own, without a
// bar.
#pragma once

#include "gui/controls/guiTextListCtrl.h"

class GuiMenuBar;
class GuiMenuTextListCtrl;

class GuiMenuBackgroundCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiMenuBackgroundCtrl();
  DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  /// Only the frame and list on it are drawn: the background itself is see-through.
  void onRender(Point2I offset, const RectI& updateRect) override;

  SimObjectPtr<GuiMenuBar> mMenuBar;
  SimObjectPtr<GuiMenuTextListCtrl> mTextList;
};

class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
  typedef GuiMenuBackgroundCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);
  /// Holds a point only where its list lies, so that clicks elsewhere reach the menu's own background.
  bool pointInControl(const Point2I& parentCoordPoint) override;
};

class GuiMenuTextListCtrl : public GuiTextListCtrl
{
  typedef GuiTextListCtrl Parent;

public:
  /// What a row shows beside its text.
  struct RowMarks
  {
    S32 bitmapIndex = -1; ///< bitmap row of the profile's bitmap array, -1 for none
    bool submenu = false; ///< the row opens a submenu
  };

  DECLARE_CONOBJECT(GuiMenuTextListCtrl);

  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  void onCellHighlighted(Point2I cell) override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

  /// Adds a row with its marks kept beside it.
  void addRow(S32 id, const char* text, const RowMarks& marks);
  /// The marks of a row (none for a row added without them).
  RowMarks getMarks(U32 row) const { return row < mMarks.size() ? mMarks[row] : RowMarks(); }

  SimObjectPtr<GuiMenuBar> mMenuBar;
  bool mIsSubmenu = false;

private:
  std::vector<RowMarks> mMarks;
};
