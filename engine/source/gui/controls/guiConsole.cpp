#include "gui/controls/guiConsole.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

#include <string>

IMPLEMENT_CONOBJECT(GuiConsole);

GuiConsole::GuiConsole()
{
  mBounds.extent.set(64, 64);
  mCellSize.set(1, 1);
  mSize.set(1, 0);
}

bool GuiConsole::isScrolledToBottom()
{
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  if (!scroll)
    return false;
  const S64 contentBottom = S64(scroll->getContentPos().y) + scroll->getContentExt().y;
  const S64 childBottom = S64(getPosition().y) + getExtent().y;
  return contentBottom >= childBottom;
}

void GuiConsole::onPreRender()
{
  ConsoleLogEntry* entries = nullptr;
  U32 count = 0;
  Con::getLockLog(entries, count);
  if (S64(count) == S64(mSize.y) && count == mMeasuredLines)
  {
    Con::unlockLog();
    return;
  }

  const bool atBottom = isScrolledToBottom();

  // Only the lines added since the last pass can be wider than the cells are now; after the log was emptied
  // every line is new.
  if (count < mMeasuredLines)
    mMeasuredLines = 0;
  GFont* font = mFont;
  S32 width = 0;
  if (font && mMeasuredLines < count)
  {
    U32 widest = 0;
    for (U32 i = mMeasuredLines; i < count; ++i)
    {
      const U32 w = font->getStrWidth(reinterpret_cast<const UTF8*>(entries[i].mString));
      if (w > widest)
        widest = w;
    }
    width = widest < 0x7FFFFFF0u ? S32(widest) + 6 : 0x7FFFFFF0;
  }
  mMeasuredLines = count;
  Con::unlockLog();

  if (font)
    mCellSize.y = S32(font->getHeight());
  if (mCellSize.x < width)
    mCellSize.x = width;
  const S32 rows = count > 0x7FFFFFFFu ? 0x7FFFFFFF : S32(count);
  mSize.set(1, rows);
  const S64 height = S64(rows) * mCellSize.y;
  resize(getPosition(), Point2I(mCellSize.x, height > 0x7FFFFFFF ? 0x7FFFFFFF : S32(height)));

  if (atBottom && rows > 0)
    scrollCellVisible(Point2I(0, rows - 1));
}

void GuiConsole::renderCell(Point2I offset, Point2I cell, bool, bool)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font || cell.y < 0)
    return;

  // The entry is looked up under the log's lock for each row, and copied: the log may grow (and move its
  // entries) while the frame is drawn, for instance when drawing itself prints a line.
  ConsoleLogEntry* entries = nullptr;
  U32 count = 0;
  Con::getLockLog(entries, count);
  if (U32(cell.y) >= count)
  {
    Con::unlockLog();
    return;
  }
  const ConsoleLogEntry::Level level = entries[cell.y].mLevel;
  const std::string text = entries[cell.y].mString ? entries[cell.y].mString : "";
  Con::unlockLog();

  ColorI colour = profile->mFontColors[0];
  if (level == ConsoleLogEntry::Warning)
    colour = profile->mFontColors[1];
  else if (level == ConsoleLogEntry::Error)
    colour = profile->mFontColors[2];
  dglSetBitmapModulation(ColorF(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f,
                                colour.alpha / 255.0f));
  dglDrawText(font, Point2I(offset.x + 3, offset.y), reinterpret_cast<const UTF8*>(text.c_str()),
              profile->mFontColors, 9);
}
