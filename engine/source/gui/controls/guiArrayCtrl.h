// A grid of equal cells with optional column and row headers. The control keeps a selected cell and the cell under
// the mouse, turns clicks and arrow keys into selection changes and draws every visible cell. Lists, the console
// view and the tree view derive from it and draw their own cells.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiArrayCtrl();
  DECLARE_CONOBJECT(GuiArrayCtrl);

  // ---- own virtual operations ----
  /// Raises "onSelect" with the cell, then the control's command.
  virtual void onCellSelected(Point2I cell);
  virtual void onCellHighlighted(Point2I cell);
  /// Sets the grid's columns and rows and sizes the control to hold them and the headers.
  virtual void setSize(Point2I newSize);
  virtual void renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
  virtual void renderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
  virtual void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

  // ---- GuiControl ----
  bool onWake() override;
  void onSleep() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  void onRightMouseDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;

  // ---- selection ----
  Point2I getSize() const { return mSize; }
  Point2I getCellSize() const { return mCellSize; }
  Point2I getHeaderDim() const { return mHeaderDim; }
  Point2I getSelectedCell() const { return mSelectedCell; }
  Point2I getMouseOverCell() const { return mMouseOverCell; }
  /// Selects a cell of the grid; a cell outside it clears the selection and gives false.
  bool selectCell(S32 x, S32 y);
  void setSelectedCell(Point2I cell) { selectCell(cell.x, cell.y); }
  void scrollCellVisible(Point2I cell);
  void scrollSelectionVisible() { scrollCellVisible(mSelectedCell); }
  /// The cell under a point in canvas coordinates; a coordinate left of or above the cells is -1.
  Point2I cellUnderPoint(const Point2I& globalPoint);
  bool cellInGrid(const Point2I& cell) const
  {
    return cell.x >= 0 && cell.x < mSize.x && cell.y >= 0 && cell.y < mSize.y;
  }
  /// Derived controls size their cells and headers from their fonts and contents.
  void setCellSize(Point2I size) { mCellSize = size; }
  void setHeaderDim(Point2I size) { mHeaderDim = size; }

protected:
  /// Repaints a cell of the grid (headers taken into account).
  void updateCell(Point2I cell);

  Point2I mHeaderDim{0, 0};
  Point2I mSize{5, 30};
  Point2I mCellSize{80, 30};
  Point2I mSelectedCell{-1, -1};
  Point2I mMouseOverCell{-1, -1};
  Resource<GFont> mFont;
};
