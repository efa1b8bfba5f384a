// The source pane of a debugger written in script: one file's lines in a one-column grid, with a gutter showing
// breakable lines, breakpoints and the current execution line. Clicking the gutter asks script to set or clear a
// breakpoint; dragging selects text; hovering over a "%" or "$" variable tells script's DbgSetCursorWatch, and a
// double click on it asks for a watch. The view holds no connection: script drives it through its methods.
#pragma once

#include "gui/controls/guiArrayCtrl.h"

#include <string>
#include <vector>

class DbgFileView : public GuiArrayCtrl
{
  typedef GuiArrayCtrl Parent;

public:
  /// Where the text starts right of a cell's left edge, and where the gutter's two symbols go.
  static constexpr S32 TextOffset = 44;
  static constexpr S32 BreakSymbolOffset = 4;
  static constexpr S32 CurrentLineSymbolOffset = 12;

  struct FileLine
  {
    bool breakable = false;
    bool breakpoint = false;
    std::string text;
  };

  DbgFileView();
  ~DbgFileView() override;
  DECLARE_CONOBJECT(DbgFileView);

  /// Loads the file (unless it is the one open already); false when it cannot be read.
  bool openFile(const char* fileName);
  void clearBreakPositions();
  void setBreakPosition(U32 line);
  void setBreakPointStatus(U32 line, bool set);
  /// Marks the current execution line (selected) or just shows and selects a line; lines are 1-based.
  void setCurrentLine(S32 line, bool selected);
  /// "file\tline" of the current execution line; an empty name and -1 before there is one.
  const char* getCurrentLine();
  /// Finds the text after the last match (or from the top for new text) and highlights it.
  bool findString(const char* text);

  // ---- state the tests read ----
  U32 getLineCount() const { return U32(mFileLines.size()); }
  const FileLine& getLine(U32 index) const { return mFileLines[index]; }
  S32 getHighlightStart() const { return mHighlightStart; }
  S32 getHighlightEnd() const { return mHighlightEnd; }
  const std::string& getMouseOverVariable() const { return mMouseOverVariable; }

  // ---- GuiControl ----
  bool onWake() override;
  void onPreRender() override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

private:
  void clear();
  /// Cell height from the font, cell width from the widest line.
  void adjustCellSize();
  /// Brings the 1-based line into view (four rows below the top where it can) and selects it.
  void scrollToLine(S32 line);
  /// The character of a line under x, measured from the text offset; -1 for none.
  S32 findMouseOverChar(const std::string& text, S32 x);
  /// Looks for a variable under the canvas cursor; false (and no variable) when there is none.
  bool findMouseOverVariable();
  S32 textWidth(const std::string& text, size_t first, size_t count);

  std::vector<FileLine> mFileLines;
  StringTableEntry mFileName = nullptr;
  StringTableEntry mPCFileName = nullptr;
  S32 mPCCurrentLine = -1;

  bool mbTextSelecting = false;
  S32 mBlockStart = 0;
  S32 mHighlightStart = -1;
  S32 mHighlightEnd = -1;

  std::string mMouseOverVariable;
  S32 mMouseVarStart = 0;
  S32 mMouseVarEnd = 0;

  std::string mFindString;
  S32 mFindLineNumber = -1;
};
