// A notebook: its children are tab pages, one shown at a time, with a strip of tabs labelled by the pages'
// captions along one side (top, bottom, left or right) that wraps into further rows or columns. Clicking a tab
// shows its page and raises "onTabSelected" with the caption; a control other than a page added to the book goes
// into the page shown.
#pragma once

#include "gui/core/guiControl.h"

#include <vector>

class GuiTabPageCtrl;

class GuiTabBookCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum TabPosition : S32
  {
    AlignTop = 0,
    AlignBottom = 1,
    AlignLeft = 2,
    AlignRight = 3,
  };

  struct TabHeaderInfo
  {
    SimObjectPtr<GuiTabPageCtrl> page;
    S32 tabRow = -1;
    S32 tabColumn = -1;
    RectI tabRect;
  };

  GuiTabBookCtrl();
  ~GuiTabBookCtrl() override;

  DECLARE_CONOBJECT(GuiTabBookCtrl);
  static void initPersistFields();

  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  void setUpdate() override;
  bool onWake() override;
  void onPreRender() override;
  void onChildRemoved(GuiControl* child) override;
  void onChildAdded(GuiControl* child) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;

  /// A new page (profile "GuiTabPageProfile", named after the book and the page), added and selected.
  void addNewPage();
  void selectPage(GuiTabPageCtrl* page);
  /// The page at that place among the pages; nothing outside the range.
  void selectPage(S32 index);
  /// Shows every page whose caption matches without regard to case, hides the others.
  void selectPageName(const char* name);
  /// Lays the tabs out and sets the tab strip and the page area.
  void calculatePageTabs();

  GuiTabPageCtrl* getActivePage() const { return mActivePage; }
  GuiTabPageCtrl* getHoverTab() const { return mHoverTab; }
  const RectI& getPageRect() const { return mPageRect; }
  const RectI& getTabRect() const { return mTabRect; }
  const std::vector<TabHeaderInfo>& getPages() const { return mPages; }

protected:
  /// Drops the entries of pages that went away or left the book.
  void prunePages();
  /// The page whose tab holds the point (control coordinates), or null.
  GuiTabPageCtrl* pageAt(const Point2I& local);
  /// Spreads the free length over the tabs of one row (or column).
  void balanceRow(const std::vector<size_t>& row, S32 used, S32 length, bool horizontal);
  void renderTab(const TabHeaderInfo& tab, Point2I offset);

  S32 mTabPosition = AlignTop;
  S32 mTabHeight = 24;
  S32 mTabMargin = 7;
  S32 mMinTabWidth = 64;

  RectI mPageRect;
  RectI mTabRect;
  std::vector<TabHeaderInfo> mPages;
  SimObjectPtr<GuiTabPageCtrl> mActivePage;
  SimObjectPtr<GuiTabPageCtrl> mHoverTab;
  /// The caption length of a tab whose caption cannot be measured.
  S32 mTabWidth = 0;
  S32 mLastTabPosition = AlignTop;
  S32 mLastTabHeight = 24;
  S32 mLastTabWidth = 0;
  bool mHasBitmapArray = false;
};
