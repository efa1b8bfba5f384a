// A vertical list of text items, each with an optional colour swatch, an integer datum and a selected flag.
// Items are chosen by mouse (Ctrl toggles, Shift selects a range when multiple selections are allowed) or by
// script; "onSelect", "onUnSelect", "onDoubleClick" and "onMouseDragged" tell the script. The control is one row
// per item high and usually sits in a scroll control, whose content width it can take.
#pragma once

#include "gui/core/guiControl.h"

#include <memory>
#include <string>
#include <vector>

class GuiListBoxCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  struct LBItem
  {
    std::string text; ///< kept as given: two items may differ only in letter case
    bool isSelected = false;
    S32 itemData = 0;
    ColorF color;
    bool hasColor = false;
  };

  GuiListBoxCtrl();
  ~GuiListBoxCtrl() override;
  DECLARE_CONOBJECT(GuiListBoxCtrl);
  static void initPersistFields();

  // ---- GuiControl ----
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;

  // ---- own virtual operations ----
  virtual void onRenderItem(const RectI& itemRect, LBItem* item);

  // ---- items ----
  /// Inserts at the index (clamped to the list; past the end appends); the index used, -1 on error.
  S32 insertItem(S32 index, const char* text, S32 itemData = 0, const ColorF* color = nullptr);
  void deleteItem(S32 index);
  void clearItems();
  S32 getItemCount() const { return S32(mItems.size()); }
  LBItem* getItem(S32 index) const
  {
    return index >= 0 && size_t(index) < mItems.size() ? mItems[size_t(index)].get() : nullptr;
  }
  S32 findItemText(const char* text, bool caseSensitive = false) const;
  const char* getItemText(S32 index) const;
  void setItemText(S32 index, const char* text);
  void setItemColor(S32 index, const ColorF& color);
  void clearItemColor(S32 index);
  void updateSize();

  // ---- selection ----
  void addSelection(S32 index);
  void removeSelection(S32 index);
  void clearSelection();
  void setCurSel(S32 index);
  void setCurSelRange(S32 start, S32 stop = 999999);
  S32 getSelCount() const { return S32(mSelectedItems.size()); }
  /// The first selected item in list order, -1 when none.
  S32 getSelectedItem() const;
  /// The selected items' indices in list order.
  std::vector<S32> getSelectedIndices() const;
  void setMultipleSelection(bool allow) { mMultipleSelections = allow; }
  S32 getItemHeight() const { return mItemHeight; }
  S32 getItemWidth() const { return mItemWidth; }
  S32 getLastClickedIndex() const { return indexOf(mLastClickItem); }

protected:
  S32 indexOf(const LBItem* item) const;
  /// Raises a callback with an item's index and text (copied: the script may change the list).
  void itemCallback(const char* name, S32 index, const std::string& text);

  std::vector<std::unique_ptr<LBItem>> mItems;
  /// The widest item text measured by the last sizing, and the font it was measured with: an item added next only
  /// has its own text measured. Cleared when an item goes or changes its text.
  S64 mWidestText = -1;
  const void* mWidestFont = nullptr;
  /// Most recently selected first.
  std::vector<LBItem*> mSelectedItems;
  bool mMultipleSelections = true;
  S32 mItemWidth = 10;
  S32 mItemHeight = 20;
  bool mFitParentWidth = true;
  LBItem* mLastClickItem = nullptr;
};
