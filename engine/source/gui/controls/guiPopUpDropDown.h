// The controls of an open pop-up's list: the full-canvas background that closes the list when clicked, and the
// text list in which a release chooses a row. The pop-up makes, registers and deletes them. The category pop-up
// uses its own registered kinds, which add the headings; both kinds share the code here.
#pragma once

#include "gui/controls/guiTextListCtrl.h"

class GuiPopUpMenuBase;

/// The background: a click on it closes the list with the row that is selected at that moment.
class GuiPopUpBackgroundBase : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiPopUpBackgroundBase();
  void onMouseDown(const GuiEvent& event) override;

  SimObjectPtr<GuiPopUpMenuBase> mPopUp;
  SimObjectPtr<GuiTextListCtrl> mTextList;
};

class GuiPopUpBackgroundCtrl : public GuiPopUpBackgroundBase
{
  typedef GuiPopUpBackgroundBase Parent;

public:
  DECLARE_CONOBJECT(GuiPopUpBackgroundCtrl);
};

class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundBase
{
  typedef GuiPopUpBackgroundBase Parent;

public:
  DECLARE_CONOBJECT(GuiPopUpBackgroundCtrlEx);
};

/// The list: a press chooses nothing; the release selects the row under the mouse and closes the list.
class GuiPopUpTextListBase : public GuiTextListCtrl
{
  typedef GuiTextListCtrl Parent;

public:
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  void onCellSelected(Point2I cell) override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

  /// Selects a row without the selection callbacks (the list is being built).
  void setSelectedRowQuietly(S32 row) { mSelectedCell.set(0, row); }
  /// Whether a row has the category id -1 (only lists of the category pop-up have headings).
  bool hasCategories() const;
  bool isCategoryRow(S32 row) const;

  SimObjectPtr<GuiPopUpMenuBase> mPopUp;

protected:
  /// Rows with id -1 are headings: they cannot be chosen, are filled and indent the other rows.
  bool mCategories = false;
};

class GuiPopupTextListCtrl : public GuiPopUpTextListBase
{
  typedef GuiPopUpTextListBase Parent;

public:
  DECLARE_CONOBJECT(GuiPopupTextListCtrl);
};

class GuiPopupTextListCtrlEx : public GuiPopUpTextListBase
{
  typedef GuiPopUpTextListBase Parent;

public:
  GuiPopupTextListCtrlEx() { mCategories = true; }
  DECLARE_CONOBJECT(GuiPopupTextListCtrlEx);
};
