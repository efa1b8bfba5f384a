/*
 * Shows a source file as a grid whose row n holds line n + 1, and turns mouse input into script
 * callbacks. openFile fills mFileLines, script then marks rows through the break and current line
 * setters, and renderCell draws text and marks from that state. onPreRender keeps the variable
 * under the cursor up to date, and onMouseDown relies on it for double clicks. Dragging, double
 * clicks and searching share one highlight range, which applies to the selected row. Calls that
 * may run script can delete the view, so members are used afterwards only behind a SimObjectPtr
 * check.
 */
#include "gui/editor/dbgFileView.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/dbgFileViewText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(DbgFileView);

namespace {

ColorF dbgColorOf(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

} // namespace

DbgFileView::DbgFileView()
{
  // One column and no rows until a file is opened.
  mSize.set(1, 0);
}

DbgFileView::~DbgFileView() = default;

void DbgFileView::clear()
{
  mFileLines.clear();
}

// ---- file and flags --------------------------------------------------------------------------------------------

bool DbgFileView::openFile(const char* fileName)
{
  if (!fileName || !*fileName)
    return false;
  const StringTableEntry name = StringTable::insert(fileName);
  // Names from the string table compare by pointer. Asking for the open file again succeeds at
  // once and keeps its lines and break marks.
  if (name == mFileName)
    return true;

  ResManager* resources = ResManager::get();
  const U32 size = resources ? resources->getSize(name) : 0;
  // A missing manager or a size of 0 leaves the stream null, so a single test covers these cases
  // and a failed open.
  Stream* stream = size ? resources->openStream(name) : nullptr;
  if (!stream)
  {
    Con::printf("DbgFileView: unable to open file %s.", name);
    return false;
  }
  std::vector<char> buffer(size_t(size) + 1, 0);
  const bool read = stream->read(size, buffer.data());
  resources->closeStream(stream);
  if (!read)
  {
    Con::printf("DbgFileView: unable to open file %s.", name);
    return false;
  }

  // State changes only from here on, after the read has succeeded, so a failed open leaves the
  // previous file on show. The grid drops to 0 rows together with the lines, since rows are used
  // as indices into mFileLines.
  mFileName = name;
  clear();
  setSize(Point2I(1, 0));
  std::vector<std::string> lines = DbgFileViewText::splitLines(buffer.data(), size);
  mFileLines.reserve(lines.size());
  for (std::string& text : lines)
  {
    FileLine line;
    line.text = std::move(text);
    mFileLines.push_back(std::move(line));
  }
  // The cell size is measured from the new lines while the grid still has 0 rows; the next call
  // then sets the real row count, capped at the largest S32.
  adjustCellSize();
  setSize(Point2I(1, S32(std::min<size_t>(mFileLines.size(), 0x7fffffff))));
  return true;
}

void DbgFileView::clearBreakPositions()
{
  for (FileLine& line : mFileLines)
  {
    line.breakable = false;
    line.breakpoint = false;
  }
}

void DbgFileView::setBreakPosition(U32 line)
{
  if (line < 1 || line > mFileLines.size())
    return;
  mFileLines[line - 1].breakable = true;
}

void DbgFileView::setBreakPointStatus(U32 line, bool set)
{
  if (line < 1 || line > mFileLines.size())
    return;
  // The breakable flag is neither needed nor changed here.
  mFileLines[line - 1].breakpoint = set;
}

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
  if (selected)
  {
    // The file is stored with the line, so the marker shows only while that same file is open. A
    // negative line removes the marker and skips the scrolling.
    mPCFileName = mFileName;
    mPCCurrentLine = line;
    mHighlightStart = -1;
    mHighlightEnd = -1;
    if (line < 0)
      return;
  }
  scrollToLine(line);
}

const char* DbgFileView::getCurrentLine()
{
  // Before any current line there is no file: an empty name and -1. The buffer fits any path.
  const char* file = mPCFileName ? mPCFileName : "";
  // The 16 extra bytes hold the tab, up to 11 characters of a signed 32-bit number and the
  // terminator.
  const size_t size = std::strlen(file) + 16;
  char* buffer = Con::getReturnBuffer(U32(size));
  std::snprintf(buffer, size, "%s\t%d", file, mPCCurrentLine);
  return buffer;
}

// ---- geometry --------------------------------------------------------------------------------------------------

S32 DbgFileView::textWidth(const std::string& text, size_t first, size_t count)
{
  GFont* font = mFont;
  if (!font || first >= text.size() || count == 0)
    return 0;
  // substr cuts a count that runs past the end, so a highlight ending one beyond the text is
  // measured up to the last character.
  const std::string piece = text.substr(first, count);
  return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(piece.c_str())));
}

void DbgFileView::adjustCellSize()
{
  GFont* font = mFont;
  if (!font)
    return;
  S64 widest = 0;
  for (const FileLine& line : mFileLines)
    widest = std::max<S64>(widest, font->getStrWidth(reinterpret_cast<const UTF8*>(line.text.c_str())));
  // The gutter is part of the cell: a widest line of 300 pixels gives a cell 344 wide.
  const S32 width = S32(std::clamp<S64>(widest + TextOffset, 1, 0x7fffffff));
  setCellSize(Point2I(width, S32(font->getHeight()) + 2));
  // Applies the unchanged row and column counts again with the new cell size.
  setSize(mSize);
}

void DbgFileView::scrollToLine(S32 line)
{
  if (GuiControl* parent = getParent())
  {
    const S64 cellHeight = mCellSize.y;
    const S64 rowTop = cellHeight * (S64(line) - 1) + getPosition().y;
    const S64 parentHeight = parent->getExtent().y;
    if (rowTop < 0 || rowTop >= parentHeight - cellHeight)
    {
      const S64 y = std::min<S64>(0, std::max<S64>(-cellHeight * (S64(line) - 5), parentHeight - getExtent().y));
      resize(Point2I(getPosition().x, S32(std::clamp<S64>(y, -0x7fffffff, 0))), getExtent());
    }
  }
  selectCell(0, S32(std::clamp<S64>(S64(line) - 1, -1, 0x7fffffff)));
}

S32 DbgFileView::findMouseOverChar(const std::string& text, S32 x)
{
  GFont* font = mFont;
  if (!font)
    return -1;
  return DbgFileViewText::charUnderOffset(text, x, [font](const char* bytes, U32 length) {
    // The bytes are a slice of the line, so they are copied to get a terminator at the right
    // place.
    const std::string piece(bytes, length);
    return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(piece.c_str())));
  });
}

bool DbgFileView::findMouseOverVariable()
{
  GuiCanvas* root = getRoot();
  if (!root || mCellSize.x <= 0 || mCellSize.y <= 0)
    return false;
  const Point2I local = globalToLocalCoord(root->getCursorPos());
  // The early returns leave the old variable name in place; onPreRender clears it when the result
  // is false.
  if (local.x < 0 || local.y < 0)
    return false;
  const Point2I cell(local.x / mCellSize.x, local.y / mCellSize.y);
  if (!cellInGrid(cell))
    return false;
  // The grid has as many rows as there are lines, so a cell inside it is a valid index.
  const std::string& text = mFileLines[size_t(cell.y)].text;
  const S32 index = findMouseOverChar(text, local.x - TextOffset);
  S32 start = 0, end = 0;
  if (index < 0 || !DbgFileViewText::findVariable(text, index, start, end))
  {
    mMouseOverVariable.clear();
    return false;
  }
  // The end is exclusive: 4 and 8 give the four characters from index 4 to 7.
  mMouseOverVariable = text.substr(size_t(start), size_t(end - start));
  mMouseVarStart = start;
  mMouseVarEnd = end;
  return true;
}

// ---- GuiControl ------------------------------------------------------------------------------------------------

bool DbgFileView::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mMouseOverVariable.clear();
  mbTextSelecting = false;
  // A file opened while there was no font left the cell size unmeasured, so it is measured again
  // on waking.
  adjustCellSize();
  setSize(Point2I(1, S32(std::min<size_t>(mFileLines.size(), 0x7fffffff))));
  return true;
}

void DbgFileView::onPreRender()
{
  setUpdate();
  // Copied before the lookup overwrites it, to tell whether the cursor has moved to another
  // variable.
  const std::string previous = mMouseOverVariable;
  const bool found = findMouseOverVariable();
  if (!found)
    mMouseOverVariable.clear();
  // The watch is a debugger script's function; without one loaded there is nobody to tell.
  if (!Con::isFunction("DbgSetCursorWatch"))
    return;
  // With no variable, or no current line, an empty name is sent on every pass. A found name is
  // sent only when it differs from the last pass, ignoring case.
  if (!found || mPCCurrentLine < 0)
    Con::executef(2, "DbgSetCursorWatch", "");
  else if (strcasecmp(previous.c_str(), mMouseOverVariable.c_str()) != 0)
    Con::executef(2, "DbgSetCursorWatch", mMouseOverVariable.c_str());
}

void DbgFileView::onMouseDown(const GuiEvent& event)
{
  if (!mActive)
  {
    Parent::onMouseDown(event);
    return;
  }
  const Point2I pt = globalToLocalCoord(event.mousePoint);
  // The sign is tested before dividing because division rounds toward zero: -5 / 16 would count as
  // row 0. A cell size of 0 gives -1, which lies outside the grid.
  const S32 row = pt.y < 0 || mCellSize.y <= 0 ? -1 : pt.y / mCellSize.y;
  const S32 column = mCellSize.x <= 0 ? -1 : pt.x / mCellSize.x;
  if (pt.x < 0 || !cellInGrid(Point2I(column, row)))
  {
    Parent::onMouseDown(event);
    return;
  }

  SimObjectPtr<DbgFileView> self(this);
  // Only the first pixels, 0 to 12, act as the breakpoint area; everything to the right, including
  // the rest of the gutter, selects text.
  if (pt.x > CurrentLineSymbolOffset)
  {
    // Taken before the parent handles the press, which may select another row. A double click asks
    // for a watch only on a row that was already selected.
    const S32 previousRow = mSelectedCell.y;
    Parent::onMouseDown(event);
    if (!self)
      return;
    mHighlightStart = -1;
    mHighlightEnd = -1;
    if (mSelectedCell.y == previousRow && event.mouseClickCount > 1 && !mMouseOverVariable.empty())
    {
      // A copy, because the callback may change or destroy the member while its argument is still
      // in use.
      const std::string variable = mMouseOverVariable;
      mHighlightStart = mMouseVarStart;
      mHighlightEnd = mMouseVarEnd;
      Con::executef(this, 2, "onSetWatch", variable.c_str());
      return;
    }
    if (mSelectedCell.y < 0 || size_t(mSelectedCell.y) >= mFileLines.size())
      return;
    const S32 index = findMouseOverChar(mFileLines[size_t(mSelectedCell.y)].text, pt.x - TextOffset);
    // A drag begins only from a press on a character. The lock keeps mouse events coming when the
    // cursor leaves the view, until onMouseUp releases it.
    if (index >= 0)
    {
      mouseLock();
      setFirstResponder();
      mbTextSelecting = true;
      mBlockStart = index;
    }
    return;
  }

  const FileLine& line = mFileLines[size_t(row)];
  if (!line.breakable)
    return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", row + 1);
  Con::executef(this, 2, line.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint", number);
}

void DbgFileView::onMouseDragged(const GuiEvent& event)
{
  if (!mbTextSelecting || mSelectedCell.y < 0 || size_t(mSelectedCell.y) >= mFileLines.size())
    return;
  const std::string& text = mFileLines[size_t(mSelectedCell.y)].text;
  const Point2I pt = globalToLocalCoord(event.mousePoint);
  const S32 index = findMouseOverChar(text, pt.x - TextOffset);
  if (index < 0)
  {
    mHighlightStart = mBlockStart;
    // Off the characters, the range runs from the block start to one past the text, which is the
    // largest end renderCell accepts. The cap leaves room for the added 1.
    mHighlightEnd = S32(std::min<size_t>(text.size(), 0x7ffffffe)) + 1;
  }
  else if (index < mBlockStart)
  {
    mHighlightStart = index;
    // The character first pressed stays in the range whichever way the drag goes: from 8 back to 3
    // gives 3 up to but not including 9, and from 8 on to 12 gives 8 up to 13.
    mHighlightEnd = mBlockStart + 1;
  }
  else
  {
    mHighlightStart = mBlockStart;
    mHighlightEnd = index + 1;
  }
}

void DbgFileView::onMouseUp(const GuiEvent&)
{
  mouseUnlock();
  mbTextSelecting = false;
}

void DbgFileView::renderCell(Point2I offset, Point2I cell, bool selected, bool)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font || cell.y < 0 || size_t(cell.y) >= mFileLines.size())
    return;
  const FileLine& line = mFileLines[size_t(cell.y)];
  const ColorI& fontColor = profile->mFontColors[0];
  const ColorI& fontColorHL = profile->mFontColors[1];

  if (line.breakpoint)
  {
    dglSetBitmapModulation(dbgColorOf(fontColorHL));
    dglDrawText(font, Point2I(offset.x + BreakSymbolOffset, offset.y), reinterpret_cast<const UTF8*>("#"));
  }
  else if (line.breakable)
  {
    dglSetBitmapModulation(dbgColorOf(fontColor));
    dglDrawText(font, Point2I(offset.x + BreakSymbolOffset, offset.y), reinterpret_cast<const UTF8*>("-"));
  }
  // Both names are null before any file is opened, so equality alone would not do. Rows count from
  // 0 and the current line from 1.
  if (mFileName && mFileName == mPCFileName && cell.y + 1 == mPCCurrentLine)
  {
    dglSetBitmapModulation(dbgColorOf(fontColorHL));
    dglDrawText(font, Point2I(offset.x + CurrentLineSymbolOffset, offset.y), reinterpret_cast<const UTF8*>("=>"));
  }

  if (selected)
  {
    const S64 length = S64(line.text.size());
    // A negative start means the whole row is highlighted. Otherwise the range must fit this line,
    // as it may have been set for another one. The fill is drawn before the text so that it lies
    // underneath.
    if (mHighlightStart < 0)
      dglDrawRectFill(RectI(offset.x + TextOffset - 2, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6),
                      profile->mFillColorHL);
    else if (mHighlightStart < mHighlightEnd && mHighlightEnd <= length + 1)
    {
      const S32 startX = textWidth(line.text, 0, size_t(mHighlightStart));
      const S32 width = textWidth(line.text, size_t(mHighlightStart), size_t(mHighlightEnd - mHighlightStart)) + 2;
      dglDrawRectFill(RectI(offset.x + TextOffset + startX, offset.y - 3, width, mCellSize.y + 6),
                      profile->mFillColorHL);
    }
  }

  dglSetBitmapModulation(dbgColorOf(line.breakpoint ? fontColorHL : fontColor));
  dglDrawText(font, Point2I(offset.x + TextOffset, offset.y), reinterpret_cast<const UTF8*>(line.text.c_str()));
}

// ---- search ----------------------------------------------------------------------------------------------------

bool DbgFileView::findString(const char* text)
{
  if (!text || !*text)
    return false;
  S32 fromLine = 0, fromChar = 0;
  // New text starts from the top. The same text, ignoring case, resumes one character after the
  // last match's start, so a match at 5 continues from 6 and overlapping matches can be found. If
  // a click has cleared the highlight, the search resumes at the start of the line last matched.
  if (mFindLineNumber < 0 || strcasecmp(text, mFindString.c_str()) != 0)
    mFindLineNumber = -1;
  else
  {
    fromLine = mFindLineNumber;
    fromChar = mHighlightStart >= 0 ? mHighlightStart + 1 : 0;
  }
  mFindString = text;

  // The search helper takes plain strings, so every search copies the text of all lines.
  std::vector<std::string> lines;
  lines.reserve(mFileLines.size());
  for (const FileLine& line : mFileLines)
    lines.push_back(line.text);
  S32 foundLine = -1, position = -1;
  if (!DbgFileViewText::findText(lines, mFindString, fromLine, fromChar, foundLine, position))
  {
    // A failed search also drops the selection, and resetting the line makes the next search start
    // from the top.
    mHighlightStart = -1;
    mHighlightEnd = -1;
    mFindLineNumber = -1;
    selectCell(-1, -1);
    return false;
  }
  mFindLineNumber = foundLine;
  // Scrolling and selecting may run code that deletes the view; self then becomes null and the
  // highlight must not be written.
  SimObjectPtr<DbgFileView> self(this);
  scrollToLine(foundLine + 1);
  if (!self)
    return true;
  mHighlightStart = position;
  // The end is exclusive: a three-byte match at 5 is highlighted from 5 up to 8.
  mHighlightEnd = position + S32(mFindString.size());
  return true;
}

// ---- console methods -------------------------------------------------------------------------------------------

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4,
              "(int line, bool selected)Set the current highlighted line.\n@return No return value.")
{
  // The first two arguments are the method name and the object, so the script's own start at
  // argv[2], and the argument limits count those two as well.
  object->setCurrentLine(Con::parseInt(argv[2]), Con::parseBool(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2,
              "()Get the currently executing file and line, if any.\n\n@returns A string containing the file, a "
              "tab, and then the line number. Use getField() with this.")
{
  return object->getCurrentLine();
}

ConsoleMethod(DbgFileView, open, bool, 3, 3,
              "(string filename)Open a file for viewing.\n\n@return Returns true on success.\n@note This loads the "
              "file from the local system.")
{
  return object->openFile(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2,
              "()Clear all break points in the current file.\n@return No return value.")
{
  // Both flags go, so the lines are no longer breakable either.
  object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3,
              "(int line)Set a breakpoint at the specified line.\n@return No return value.")
{
  // This makes the line breakable, shown as "-"; setBreak sets the breakpoint itself, shown as
  // "#". A negative number turns into a huge unsigned one, -1 into 4294967295, and fails the range
  // check.
  object->setBreakPosition(U32(Con::parseInt(argv[2])));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3,
              "(int line)Set a breakpoint at the specified line.\n@return No return value.")
{
  object->setBreakPointStatus(U32(Con::parseInt(argv[2])), true);
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3,
              "(int line)Remove a breakpoint from the specified line.\n@return No return value.")
{
  object->setBreakPointStatus(U32(Con::parseInt(argv[2])), false);
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3,
              "(string findThis)Find the specified string in the currently viewed file and scroll it into view.\n"
              "@return Returns true on success\n")
{
  return object->findString(argv[2]);
}
