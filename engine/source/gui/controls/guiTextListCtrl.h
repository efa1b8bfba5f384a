// A list of text rows: one grid column and one grid row per entry. Each entry has a text (tab characters split it
// into display columns at fixed pixel offsets), an id chosen by the script (ids may repeat) and an active flag.
// The list sorts by a column alphabetically or numerically, selects rows by mouse, keys or script, raises
// "onSelect" and "onDeleteKey", and asks the scroll control around it to scroll.
#pragma once

#include "console/simDictionary.h"
#include "core/tVector.h"
#include "gui/controls/guiArrayCtrl.h"
#include "gui/controls/guiTextListTexts.h"

#include <string>
#include <vector>

class GuiCanvas;
class GuiScrollCtrl;

class GuiTextListCtrl : public GuiArrayCtrl
{
  typedef GuiArrayCtrl Parent;

public:
  struct Entry
  {
    const char* text = ""; ///< kept by the list's texts, 0-terminated
    U32 length = 0;        ///< of the text, the terminator aside
    S32 id = 0;
    bool active = true;
  };

  GuiTextListCtrl();
  ~GuiTextListCtrl() override;
  DECLARE_CONOBJECT(GuiTextListCtrl);
  static void initPersistFields();

  // ---- SimObject / GuiControl / GuiArrayCtrl ----
  void onRemove() override;
  bool onWake() override;
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;
  bool onKeyDown(const GuiEvent& event) override;
  void onCellSelected(Point2I cell) override;
  void setSize(Point2I newSize) override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

  // ---- own virtual operations ----
  virtual void addEntry(S32 id, const char* text);
  virtual void insertEntry(S32 id, const char* text, S32 index);
  virtual void removeEntryByIndex(S32 index);
  virtual void sort(U32 column, bool increasing = true);
  virtual void sortNumerical(U32 column, bool increasing = true);

  // ---- entries ----
  S32 findEntryById(S32 id) const;
  /// The first row whose whole text equals the text, letter case aside; -1 when none.
  S32 findEntryByText(const char* text) const;
  void setEntry(S32 id, const char* text);
  void removeEntry(S32 id);
  void clear();
  void setEntryActive(S32 id, bool active);
  bool isEntryActive(S32 id) const;
  /// The selected row's text, null when no row is selected.
  const char* getSelectedText() const;
  /// The pixel width the row's shown columns need (1 at least).
  S32 getRowWidth(const Entry& entry);
  /// Widens the remembered widest row by a row just added, when that row's font and columns are the ones it was
  /// measured with.
  void noteRowAdded(const Entry& entry);
  /// Whether the remembered widest row was measured over the current rows with the current font and columns.
  bool widestRowStillHolds();

  U32 getEntryCount() const { return U32(mList.size()); }
  const Entry& getEntry(U32 index) const { return mList[index]; }
  S32 getSelectedRow() const { return mSelectedCell.y; }
  const Vector<S32>& getColumnOffsets() const { return mColumnOffsets; }
  void setColumnOffsets(const Vector<S32>& offsets) { mColumnOffsets = offsets; }

  /// The text of a display column: what follows the column's tab, to the end of the row (later columns too);
  /// empty when the row has fewer columns.
  static const char* columnText(const char* text, U32 column);

private:
  /// The parents above the list up to the top control, as last walked: the groups passed (the controls, then the
  /// first group that is no control, or null), the scroll control holding the list and the canvas at the top.
  /// Kept with the object dictionaries' generation: while no object has been made, registered or removed since
  /// and each group is still the one walked, the classes found then still hold, so adding rows one at a time
  /// walks up without testing each parent's class again.
  struct ParentWalk
  {
    enum { MaxControls = 8 };
    U32 generation = 0; ///< 0: nothing kept
    U32 controls = 0;
    SimGroup* groups[MaxControls + 1] = {};
    GuiScrollCtrl* scroll = nullptr; ///< the parent when it is a scroll control (or derived from one)
    bool plainScroll = false;        ///< the parent is a plain scroll control
    GuiCanvas* canvas = nullptr;     ///< the top control when it is a canvas
    /// The origins on the canvas of the list and the scroll control as last summed, with the positions they
    /// were summed from (the list's, then each control passed): while those are the same, so are the sums.
    bool originsKept = false;
    U64 originsFrom[MaxControls + 1]; ///< each position's two coordinates in one word

    Point2I listAt, scrollAt;
  };
  /// The walk for the list where it is now: the kept one when it still holds (checked here, where the compiler
  /// sees it, as rows are added one at a time), else a new one.
  ParentWalk& walkParents()
  {
    const U32 generation = ObjectIdDictionary::getGeneration();
    if (mParentWalk.generation == generation && generation != 0)
    {
      SimGroup* group = getGroup();
      U32 i = 0;
      while (i < mParentWalk.controls && group == mParentWalk.groups[i])
      {
        group = group->getGroup();
        ++i;
      }
      if (i == mParentWalk.controls && group == mParentWalk.groups[i])
        return mParentWalk;
    }
    return walkParentsAgain(generation);
  }
  ParentWalk& walkParentsAgain(U32 generation);

  /// Resizes the list in place inside a plain scroll control with the same effects as resize, given the walk
  /// setSize has just made; false (nothing done) where resize must run instead.
  bool resizeInScroll(ParentWalk& walk, const Point2I& newExtent);
  /// Sums the origins on the canvas of the list and its scroll control as setUpdateRegion sums them, noting
  /// the positions summed.
  void sumOriginsOnCanvas(ParentWalk& walk);
  /// An entry with a copy of the text among the list's texts.
  Entry makeEntry(S32 id, const char* text);
  /// The entry's text is no longer used; the texts still used are packed when most bytes held are unused.
  void releaseText(const Entry& entry);
  void packTextsWhenWasteful();

  std::vector<Entry> mList;
  GuiTextListTexts mTexts;
  bool mEnumerate = false;
  bool mResizeCell = true;
  Vector<S32> mColumnOffsets;
  bool mFitParentWidth = true;
  bool mClipColumnText = false;
  // The widest row as last measured, with the font and column offsets it was measured with (-1: measure again).
  // An added row can only widen the list, so adding rows one at a time measures each once, not every row again.
  S32 mWidestRow = -1;
  GFont* mWidestRowFont = nullptr;
  Vector<S32> mWidestRowColumns;
  ParentWalk mParentWalk;
};
