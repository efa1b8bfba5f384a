/*
 * Keeps rows of tab-separated text, each with an id, and sizes the control to hold them. Entries
 * point into the shared text store mTexts, so replacing or removing a row gives its bytes up and
 * may move the remaining texts. Row changes then go through setSize, which derives the cell size
 * from the font and the widest row and grows the control by a short path inside a plain scroll
 * control, or by resize elsewhere. Selection and some keys run script, which may delete the list,
 * so those methods hold a guarded pointer. The console methods translate arguments and check rows
 * before reading entries.
 */
#include "gui/controls/guiTextListCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglScissorClip.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mPixelMath.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiTextListCtrl);

namespace {

/// The control when it is a scroll control (or one derived from it), found by the class records: the list asks on
/// every added row, where a cast costs more than the rest of the size change.
GuiScrollCtrl* asScrollCtrl(GuiControl* control)
{
  if (!control)
    return nullptr;
  const AbstractClassRep* const scrollRep = GuiScrollCtrl::getStaticClassRep();
  // The walk starts at the control's own class and goes up, so a derived scroll control matches on
  // a later turn. A match proves the type, which is what allows the static_cast.
  for (const AbstractClassRep* rep = control->getClassRep(); rep; rep = rep->getParentClass())
    if (rep == scrollRep)
      return static_cast<GuiScrollCtrl*>(control);
  return nullptr;
}

/// Letter case aside, in the C locale whatever the process's locale: negative, 0 or positive.
int compareNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b)
  {
    // Unsigned bytes put UTF-8 text after ASCII instead of before it, as negative chars would.
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z')
      ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z')
      cb = static_cast<unsigned char>(cb - 'A' + 'a');
    // Once the bytes are equal, a zero means both texts ended. A text that is the start of the
    // other comes first: "ab" against "abc" gives 0 - 'c', which is negative.
    if (ca != cb || ca == 0)
      return int(ca) - int(cb);
  }
}

/// The number at the start of a text as atof reads it (blanks first, then an optional sign), with a '.' as the
/// decimal point whatever the process's locale; 0 when there is none, and for NaN.
F32 leadingNumber(const char* text)
{
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
    ++text;
  // The sign is taken here because from_chars accepts no '+'. It would accept a '-', so a second
  // sign is refused below: "-12abc" gives -12, but "--5" gives 0.
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-')
    ++text;
  double value = 0.0;
  const char* end = text + std::strlen(text);
  if (*text == '-' || *text == '+' || std::from_chars(text, end, value).ec != std::errc())
    value = 0.0;
  // NaN would break the strict ordering that stable_sort needs, so it counts as 0.
  if (std::isnan(value))
    return 0.0f;
  // Converting a double beyond the float range is undefined, so larger values such as 1e39 become
  // infinity, which still sorts after each finite number.
  const F32 magnitude = value > 3.4e38 ? HUGE_VALF : F32(value);
  return negative ? -magnitude : magnitude;
}

/// ColorI to the modulation colour.
ColorF modulation(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

/// The length of a display column's own text (to its tab or the end).
U32 columnLength(const char* text)
{
  const char* tab = std::strchr(text, '\t');
  return tab ? U32(tab - text) : U32(std::strlen(text));
}

} // namespace

GuiTextListCtrl::GuiTextListCtrl()
{
  mSize.set(1, 0);
  mActive = true;
  // One column at offset 0 makes a plain list work without a "columns" field; with no columns at
  // all, getRowWidth measures nothing and renderCell draws no text.
  mColumnOffsets.push_back(0);
}

GuiTextListCtrl::~GuiTextListCtrl() = default;

void GuiTextListCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("enumerate", TypeBool, Offset(mEnumerate, GuiTextListCtrl));
  addField("resizeCell", TypeBool, Offset(mResizeCell, GuiTextListCtrl));
  // A script can change the offsets without the list being told, so the widest-row cache keeps a
  // copy of them to compare against.
  addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl));
  addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
  addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::onRemove()
{
  // The rows go before the base class's teardown, since clearing still resizes the control and
  // changes the selection.
  clear();
  Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Rows added while there was no font were not measured, because setSize leaves the cell size
  // alone then. Dropping the cached width makes this call measure all of them where the width
  // comes from the rows.
  mWidestRow = -1;
  setSize(mSize);
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Entries

GuiTextListCtrl::Entry GuiTextListCtrl::makeEntry(S32 id, const char* text)
{
  if (!text)
    text = "";
  Entry entry;
  // The cap leaves room for the terminator: returnText adds 1 to this length in 32 bits, which
  // must not wrap to 0.
  entry.length = U32(std::min<size_t>(std::strlen(text), 0xFFFFFFF0u));
  entry.text = mTexts.add(text, entry.length);
  entry.id = id;
  return entry;
}

void GuiTextListCtrl::releaseText(const Entry& entry)
{
  // Only the length is given up. The bytes stay in their block until the texts are packed or the
  // store is cleared.
  mTexts.release(entry.length);
}

void GuiTextListCtrl::packTextsWhenWasteful()
{
  // Rows removed or changed leave their old texts' bytes behind; when those are most of what is held, the texts
  // still used move into new blocks and the old ones are freed.
  if (!mTexts.wantsPacking())
    return;
  GuiTextListTexts packed;
  // Each entry is pointed at its new copy while the old blocks still exist, and only the move
  // below frees them. A text pointer obtained from getSelectedText earlier is stale after this.
  for (Entry& entry : mList)
    entry.text = packed.add(entry.text, entry.length);
  mTexts = std::move(packed);
}

void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
  mList.push_back(makeEntry(id, text));
  // Noting the row before setSize spares measuring the whole list again. Once a width is cached,
  // each added row costs one measurement, where 1000 rows added singly would otherwise take about
  // 500,000.
  noteRowAdded(mList.back());
  setSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
  // A negative index inserts at the top and one past the end appends: with 3 rows, index 9 becomes
  // 3.
  const size_t at = index < 0 ? 0 : std::min(size_t(index), mList.size());
  mList.insert(mList.begin() + std::ptrdiff_t(at), makeEntry(id, text));
  noteRowAdded(mList[at]);
  setSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::setEntry(S32 id, const char* text)
{
  // With repeated ids the first row is the one changed. An unknown id adds a row at the end. A
  // changed row keeps its id, its place and its active state.
  const S32 index = findEntryById(id);
  if (index < 0)
    addEntry(id, text);
  else
  {
    // The new text is copied before the old one is given up: it may be the old one.
    Entry& entry = mList[size_t(index)];
    const Entry changed = makeEntry(id, text);
    releaseText(entry);
    entry.text = changed.text;
    entry.length = changed.length;
    packTextsWhenWasteful();
    // The old text may have been the widest, and a maximum cannot be lowered without looking at
    // the other rows, so the width is measured afresh.
    mWidestRow = -1;
    setSize(Point2I(1, S32(mList.size())));
  }
  setUpdate();
}

void GuiTextListCtrl::removeEntryByIndex(S32 index)
{
  if (index < 0 || size_t(index) >= mList.size())
    return;
  releaseText(mList[size_t(index)]);
  mList.erase(mList.begin() + index);
  packTextsWhenWasteful();
  mWidestRow = -1;
  setSize(Point2I(1, S32(mList.size())));
  // Rows behind the removed one move up, so the old row number could now name another row. The
  // selection is dropped whichever row it was on.
  setSelectedCell(Point2I(-1, -1));
}

void GuiTextListCtrl::removeEntry(S32 id)
{
  const S32 index = findEntryById(id);
  if (index >= 0)
    removeEntryByIndex(index);
}

void GuiTextListCtrl::clear()
{
  // All rows at once, then one new size: taking the first row out again and again moves every row behind it
  // each time, which makes clearing grow with the square of the rows.
  if (!mList.empty())
  {
    mList.clear();
    mTexts.clear();
    mWidestRow = -1;
    setSize(Point2I(1, 0));
  }
  // These are reset even when the list was already empty.
  mMouseOverCell.set(-1, -1);
  setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::findEntryById(S32 id) const
{
  for (size_t i = 0; i < mList.size(); ++i)
    if (mList[i].id == id)
      return S32(i);
  return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
  if (!text)
    return -1;
  // The whole row is compared, tabs and later columns included, and the first match wins.
  for (size_t i = 0; i < mList.size(); ++i)
    if (compareNoCase(mList[i].text, text) == 0)
      return S32(i);
  return -1;
}

void GuiTextListCtrl::setEntryActive(S32 id, bool active)
{
  const S32 index = findEntryById(id);
  // An unknown id or an unchanged state ends here, without a redraw.
  if (index < 0 || mList[size_t(index)].active == active)
    return;
  mList[size_t(index)].active = active;
  // A deactivated row cannot stay selected.
  if (!active && mSelectedCell.y >= 0 && size_t(mSelectedCell.y) < mList.size() &&
      mList[size_t(mSelectedCell.y)].id == id)
    setSelectedCell(Point2I(-1, -1));
  setUpdate();
}

bool GuiTextListCtrl::isEntryActive(S32 id) const
{
  const S32 index = findEntryById(id);
  return index >= 0 && mList[size_t(index)].active;
}

const char* GuiTextListCtrl::getSelectedText() const
{
  if (mSelectedCell.y < 0 || size_t(mSelectedCell.y) >= mList.size())
    return nullptr;
  // The pointer leads into the text store and lasts only until the rows are next changed or
  // cleared. Callers that keep the text must copy it.
  return mList[size_t(mSelectedCell.y)].text;
}

const char* GuiTextListCtrl::getScriptValue()
{
  return getSelectedText();
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
  const S32 index = findEntryByText(value);
  if (index < 0)
    setSelectedCell(Point2I(-1, -1));
  else
    setSelectedCell(Point2I(0, index));
}

//---------------------------------------------------------------------------------------------------------------
// Sorting

const char* GuiTextListCtrl::columnText(const char* text, U32 column)
{
  for (U32 i = 0; i < column; ++i)
  {
    const char* tab = std::strchr(text, '\t');
    if (!tab)
      return "";
    text = tab + 1;
  }
  return text;
}

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
  if (mList.size() < 2)
    return;
  // Later columns decide between equal ones, since the compared texts run to the end of the row:
  // by column 1, "y\tb\t1" comes before "x\tb\t2". Descending order tests for greater instead of
  // reversing the result, so fully equal rows keep their order either way. Only entries move, so
  // the widest row and the size still hold.
  std::stable_sort(mList.begin(), mList.end(), [column, increasing](const Entry& a, const Entry& b) {
    const int order = compareNoCase(columnText(a.text, column), columnText(b.text, column));
    return increasing ? order < 0 : order > 0;
  });
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
  if (mList.size() < 2)
    return;
  std::stable_sort(mList.begin(), mList.end(), [column, increasing](const Entry& a, const Entry& b) {
    // A missing or non-numeric column counts as 0. Only the number at the start is read, so equal
    // numbers with different text after them count as equal and keep their order.
    const F32 x = leadingNumber(columnText(a.text, column));
    const F32 y = leadingNumber(columnText(b.text, column));
    return increasing ? x < y : x > y;
  });
}

//---------------------------------------------------------------------------------------------------------------
// Size and drawing

S32 GuiTextListCtrl::getRowWidth(const Entry& entry)
{
  if (mColumnOffsets.empty())
    return 1;
  GFont* font = mFont;
  S64 width = 1;
  const char* text = entry.text;
  for (U32 i = 0; i < mColumnOffsets.size() && text; ++i)
  {
    const U32 length = columnLength(text);
    const S64 w = font ? S64(font->getStrNWidth(reinterpret_cast<const UTF8*>(text), length)) : 0;
    // A negative offset hides a column. Its text is still stepped over so that the following texts
    // stay matched to their own offsets.
    if (mColumnOffsets[i] >= 0)
      width = std::max(width, S64(mColumnOffsets[i]) + w);
    // Past the last tab the pointer becomes null and the loop ends. Texts beyond the last column
    // offset are ignored.
    text = text[length] == '\t' ? text + length + 1 : nullptr;
  }
  return S32(std::min<S64>(width, 0x7FFFFFFF));
}

bool GuiTextListCtrl::widestRowStillHolds()
{
  // A negative width means none is known. The width also depends on the font and the column
  // offsets, so a change in either makes it useless.
  return mWidestRow >= 0 && mWidestRowFont == static_cast<GFont*>(mFont) &&
         std::equal(mWidestRowColumns.begin(), mWidestRowColumns.end(), mColumnOffsets.begin(), mColumnOffsets.end());
}

void GuiTextListCtrl::noteRowAdded(const Entry& entry)
{
  // A new row can only widen the list, so one comparison keeps the maximum right. When the cached
  // width no longer holds, it is marked unknown and setSize measures every row.
  if (widestRowStillHolds())
    mWidestRow = std::max(mWidestRow, getRowWidth(entry));
  else
    mWidestRow = -1;
}

// A position's two coordinates as one word, for comparing positions in one step.
static U64 positionWord(const Point2I& at)
{
  static_assert(sizeof(Point2I) == sizeof(U64), "a position is two 32-bit coordinates");
  U64 word;
  // Copying the bytes avoids reading the point through a pointer of another type. The word is fit
  // for testing equality, not for ordering.
  std::memcpy(&word, &at, sizeof word);
  return word;
}

// Inline: setSize is its only caller, once for every row added.
inline bool GuiTextListCtrl::resizeInScroll(ParentWalk& walk, const Point2I& newExtent)
{
  // A list in a plain scroll control, without children of its own, changing size in place: what resize and the
  // scroll control's childResized would do, with one walk up the parents instead of one for each of the three
  // regions they mark for redrawing (the list before, the scroll control, the list after), and a region the
  // canvas's marked region already holds not added again. Rows added one at a time from script come here for
  // each row.
  if (!walk.plainScroll || !empty() || walk.controls > ParentWalk::MaxControls)
    return false;
  // The minimum extent is applied first, so that the comparison below and the marked regions use
  // the size the list will really have.
  const Point2I actual(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
  // With no change in size the caller goes on to resize instead.
  if (actual == mBounds.extent)
    return false;
  GuiScrollCtrl* scroll = walk.scroll;
  // The origins on the canvas as last summed while the list and the controls above it are where they were.
  bool originsHold = walk.originsKept && walk.originsFrom[0] == positionWord(mBounds.point);
  // Slot 0 of originsFrom holds the list's own position, so the control in groups[i] is compared
  // with slot i + 1. One moved ancestor is enough to sum the origins again.
  for (U32 i = 0; originsHold && i < walk.controls; ++i)
    originsHold = walk.originsFrom[i + 1] == positionWord(static_cast<GuiControl*>(walk.groups[i])->getPosition());
  if (!originsHold)
    sumOriginsOnCanvas(walk);
  const Point2I listAt = walk.listAt;
  const Point2I scrollAt = walk.scrollAt;
  GuiCanvas* canvas = walk.canvas;
  auto mark = [canvas](const Point2I& at, const Point2I& extent) {
    if (canvas && !canvas->updateRegionCovers(at.x, at.y, extent.x, extent.y))
      canvas->addUpdateRegion(at.x, at.y, extent.x, extent.y);
  };

  const Point2I position = mBounds.point;
  // The old area is marked before the extent changes, or the strip given up by a shrinking list
  // would not be redrawn.
  mark(listAt, mBounds.extent);
  mBounds.extent = actual;
  mark(scrollAt, scroll->getExtent());
  // The layout has to follow the new extent, because it is the list's size that it arranges for.
  // The position saved above tells whether it moved the list.
  scroll->layOutTallerChild();
  // Laying out may pull the list back into view, which moves it: then its origin is summed again.
  if (mBounds.point != position)
    setUpdate();
  else
    mark(listAt, actual);
  return true;
}

void GuiTextListCtrl::setSize(Point2I newSize)
{
  mSize = newSize;
  ParentWalk& walk = walkParents();
  // Without a font the cell size stays as it was, but the extent below is still computed from it.
  if (GFont* font = mFont)
  {
    GuiScrollCtrl* scroll = walk.scroll;
    // A one-column list that fits its parent takes the scroll control's content width, so no row
    // needs measuring. Outside a scroll control the cell keeps its width.
    if (mSize.x == 1 && mFitParentWidth)
    {
      if (scroll)
        mCellSize.x = scroll->getContentExt().x;
    }
    else
    {
      // This loop visits every row, so it runs only when the cached width is unknown or was
      // measured with another font or other columns.
      if (!widestRowStillHolds())
      {
        S32 widest = 1;
        for (const Entry& entry : mList)
          widest = std::max(widest, getRowWidth(entry));
        mWidestRow = widest;
        mWidestRowFont = font;
        mWidestRowColumns = mColumnOffsets;
      }
      const S32 widest = mWidestRow;
      // renderCell starts text 4 pixels in, so 8 more leave 4 on each side: a widest row of 114
      // gives a cell of 122. The test keeps the addition from overflowing.
      mCellSize.x = widest < 0x7FFFFFFF - 8 ? widest + 8 : 0x7FFFFFFF;
    }
    mCellSize.y = S32(font->getHeight()) + 2;
  }
  auto span = [](S32 count, S32 cell, S32 header) {
    // The product is 64-bit and then held to the S32 range: 10 rows of 16 pixels under a 20-pixel
    // header give 180, while 200 million such rows stay at the limit instead of turning negative.
    const S64 value = S64(count) * S64(cell) + S64(header);
    return S32(value > 0x7fffffff ? 0x7fffffff : value < -0x7fffffff ? -0x7fffffff : value);
  };
  const Point2I extent(span(mSize.x, mCellSize.x, mHeaderDim.x), span(mSize.y, mCellSize.y, mHeaderDim.y));
  // The short path refuses when its conditions do not hold, and then the general resize does the
  // work.
  if (!resizeInScroll(walk, extent))
    resize(getPosition(), extent);
}

GuiTextListCtrl::ParentWalk& GuiTextListCtrl::walkParentsAgain(U32 generation)
{
  ParentWalk& walk = mParentWalk;
  // Starting from a fresh record also forgets the summed origins, which belonged to the earlier
  // chain of parents.
  walk = ParentWalk();
  GuiControl* parent = getParent();
  walk.scroll = asScrollCtrl(parent);
  // This asks for the exact class, unlike the line above: a derived scroll control may handle a
  // child's resize in its own way, which the short path would bypass.
  walk.plainScroll = parent && parent->getClassRep() == GuiScrollCtrl::getStaticClassRep();
  GuiControl* top = nullptr;
  U32 controls = 0;
  for (GuiControl* up = parent; up; up = up->getParent())
  {
    if (controls == ParentWalk::MaxControls)
    {
      // Deeper than kept: found again on every call.
      controls = ParentWalk::MaxControls + 1;
      for (GuiControl* rest = up; rest; rest = rest->getParent())
        top = rest;
      break;
    }
    walk.groups[controls++] = up;
    top = up;
  }
  // Comparing class records settles the usual case, and the slower cast is needed only for a class
  // derived from the canvas. Any other topmost control leaves the canvas unset, and nothing is
  // marked for redrawing.
  if (top && (top->getClassRep() == GuiCanvas::getStaticClassRep() || dynamic_cast<GuiCanvas*>(top)))
    walk.canvas = static_cast<GuiCanvas*>(top);
  walk.controls = controls;
  if (controls <= ParentWalk::MaxControls)
  {
    // The slot after the last control holds the group above the topmost one, so groups needs one
    // slot more than MaxControls. With no parent that is slot 0 and the list's own group.
    walk.groups[controls] = top ? top->getGroup() : getGroup();
    walk.generation = generation;
  }
  return walk;
}

void GuiTextListCtrl::sumOriginsOnCanvas(ParentWalk& walk)
{
  // Each origin summed in the order setUpdateRegion sums it (the sums saturate, so the order counts).
  GuiScrollCtrl* scroll = walk.scroll;
  // The scroll control must exist and be groups[0], which the check for a plain scroll control in
  // resizeInScroll ensures. Each position used is recorded so that a later call can tell whether
  // the sums still hold.
  walk.originsFrom[0] = positionWord(mBounds.point);
  walk.originsFrom[1] = positionWord(scroll->getPosition());
  Point2I listAt = mAddSat(mBounds.point, scroll->getPosition());
  Point2I scrollAt = scroll->getPosition();
  // The scroll control is already in both sums, so the loop starts with its parent. A list at (0,
  // -40) in a scroll control at (10, 20) in a window at (100, 50) gives (110, 30) for the list and
  // (110, 70) for the scroll control.
  for (U32 i = 1; i < walk.controls; ++i)
  {
    const Point2I& at = static_cast<GuiControl*>(walk.groups[i])->getPosition();
    walk.originsFrom[i + 1] = positionWord(at);
    listAt = mAddSat(listAt, at);
    scrollAt = mAddSat(scrollAt, at);
  }
  walk.listAt = listAt;
  walk.scrollAt = scrollAt;
  walk.originsKept = true;
}

void GuiTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font || cell.y < 0 || size_t(cell.y) >= mList.size())
    return;
  const Entry& entry = mList[size_t(cell.y)];

  // An inactive row takes its own colour before selection or hovering is considered, so it never
  // gets the highlight.
  if (!entry.active)
    dglSetBitmapModulation(modulation(profile->mFontColors[2]));
  else if (selected || (mouseOver && profile->mMouseOverSelected))
  {
    // The highlight starts one pixel above the cell and is two taller, so it reaches one pixel
    // beyond on both sides: a 16-pixel cell at y = 100 gets a box from 99 that is 18 high.
    renderFilledBorder(RectI(offset.x, mSubSatS32(offset.y, 1), mCellSize.x, mAddSatS32(mCellSize.y, 2)),
                       profile->mBorderColorHL, profile->mFillColorHL);
    dglSetBitmapModulation(modulation(profile->mFontColors[1]));
  }
  else
    dglSetBitmapModulation(modulation(mouseOver ? profile->mFontColors[1] : profile->mFontColors[0]));

  const char* text = entry.text;
  const U32 columns = mColumnOffsets.size();
  for (U32 i = 0; i < columns && text; ++i)
  {
    const U32 length = columnLength(text);
    const S32 column = mColumnOffsets[i];
    if (column >= 0)
    {
      // Column offsets are a field of any value: the text's place and clip width are held to the pixel range.
      const Point2I at(mClampToS32(S64(offset.x) + column + 4), offset.y);
      bool clipped = false;
      const RectI saved = dglGetClipRect();
      if (mClipColumnText && i + 1 < columns)
      {
        // The clip ends where the next column begins: with offsets 0 and 100 it starts at 4 and is
        // 96 wide. The last column has no neighbour to run into and is not clipped this way.
        RectI clip(at.x, offset.y, mClampToS32(S64(mColumnOffsets[i + 1]) - column - 4), mCellSize.y);
        if (clip.intersect(saved))
        {
          // Inside the cell's clip rectangle, so the scissor does it without a viewport change.
          dglSetScissorClip(clip);
          clipped = true;
        }
      }
      // The text is not terminated at its tab, so the length is what keeps the later columns from
      // being drawn here.
      dglDrawTextN(font, at, reinterpret_cast<const UTF8*>(text), length, profile->mFontColors, 9);
      // The earlier clip comes back before the next column, which lies outside this one's
      // rectangle.
      if (clipped)
        dglSetScissorClip(saved);
    }
    text = text[length] == '\t' ? text + length + 1 : nullptr;
  }
}

//---------------------------------------------------------------------------------------------------------------
// Selection and keys

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
  if (cell.y < 0 || size_t(cell.y) >= mList.size())
    return;
  char id[32];
  // The id is written out before the callback, since the entry may be gone or moved once script
  // has run.
  std::snprintf(id, sizeof id, "%d", mList[size_t(cell.y)].id);
  // The text is copied: the callback may change or delete the list.
  const std::string text = mList[size_t(cell.y)].text;
  SimObjectPtr<GuiTextListCtrl> self(this);
  Con::executef(this, 3, "onSelect", id, text.c_str());
  // Command runs second, and only if the list survived onSelect.
  if (self && mConsoleCommand && *mConsoleCommand)
    Con::evaluate(mConsoleCommand, false);
}

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
  // The key counts as handled even though nothing is done with it.
  if (!mVisible || !mActive || !mAwake)
    return true;

  const S32 count = S32(mList.size());
  // Row counts times heights are worked out in 64 bits and narrowed only at the scroll call.
  const S64 rowHeight = mCellSize.y;
  S64 scrollBy = 0;
  switch (event.keyCode)
  {
  case KEY_RETURN:
    if (mAltConsoleCommand && *mAltConsoleCommand)
    {
      SimObjectPtr<GuiTextListCtrl> self(this);
      Con::evaluate(mAltConsoleCommand, false);
      if (!self)
        return true;
    }
    break;
  case KEY_END:
    if (count > 0)
      mSelectedCell.set(0, count - 1);
    // The distance is one pixel more than all rows together, enough to reach the end from anywhere
    // in them: 50 rows of 16 pixels give 801.
    scrollBy = S64(count) * rowHeight + 1;
    break;
  case KEY_HOME:
    if (count > 0)
      mSelectedCell.set(0, 0);
    scrollBy = -(S64(count) * rowHeight) - 1;
    break;
  case KEY_LEFT:
  case KEY_UP:
    // On the first row, or with nothing selected, the selection stays put but the view still
    // scrolls by one row.
    if (mSelectedCell.y >= 1)
      mSelectedCell.set(0, mSelectedCell.y - 1);
    scrollBy = -rowHeight;
    break;
  case KEY_RIGHT:
  case KEY_DOWN:
    // With nothing selected the row is -1, so Down selects row 0. In an empty list -1 is not below
    // -1 and nothing happens to the selection.
    if (mSelectedCell.y < count - 1)
      mSelectedCell.set(0, mSelectedCell.y + 1);
    scrollBy = rowHeight;
    break;
  case KEY_DELETE:
    if (mSelectedCell.y >= 0 && mSelectedCell.y < count)
    {
      char id[32];
      std::snprintf(id, sizeof id, "%d", mList[size_t(mSelectedCell.y)].id);
      SimObjectPtr<GuiTextListCtrl> self(this);
      // The key only tells the script which id was selected; removing the row is left to the
      // callback.
      Con::executef(this, 2, "onDeleteKey", id);
      if (!self)
        return true;
    }
    break;
  default:
    // Other keys go to the base class and skip the scrolling below.
    return Parent::onKeyDown(event);
  }
  // Reached only while the list still exists, as the script cases above return early otherwise.
  // Return and Delete arrive with a distance of 0.
  if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
    scroll->scrollDelta(0, S32(std::max<S64>(-0x7FFFFFFF, std::min<S64>(0x7FFFFFFF, scrollBy))));
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

namespace {

/// The row text handed back to a script, through the return buffer.
const char* returnText(const GuiTextListCtrl::Entry& entry)
{
  char* buffer = Con::getReturnBuffer(entry.length + 1);
  // The copy includes the terminator and lets the script keep the text even if the rows change and
  // the store is packed.
  std::memcpy(buffer, entry.text, entry.length + 1);
  return buffer;
}

} // namespace

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2,
              "() Use the getSelectedId method to return the ID value of the currently selected entry (if "
              "any).\n@return Returns the integer ID of the currently selected row or -1 if no row is "
              "selected.\n@sa addRow, clearSelected, getRowID, getRowNumByID, getRowTextByID")
{
  const S32 row = object->getSelectedRow();
  // The row is tested for a negative value first, because the cast would turn -1 into a huge
  // number.
  if (row < 0 || U32(row) >= object->getEntryCount())
    return -1;
  return object->getEntry(U32(row)).id;
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3,
              "( ID ) Use the setSelectedById method to selected a row by a specified ID. This will select the "
              "first row found to have an ID matching the specified ID.\nNo selection will be made if no row has "
              "a matching ID. Additionally, if no selection is made and a prior row was selected, that selection "
              "will stay in effect.\n@param ID An integer value equal to the entry ID of the row to select.\n"
              "@return No return value.\n@sa setSelectedRow")
{
  const S32 index = object->findEntryById(Con::parseInt(argv[2]));
  if (index >= 0)
    object->setSelectedCell(Point2I(0, index));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3,
              "(int rowNum) Selects the specified row.\n@return No return value.")
{
  object->setSelectedCell(Point2I(0, Con::parseInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "")
{
  return object->getSelectedRow();
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2,
              "() Use the clearSelection method to deselect the current selection (if any).\n@return No return "
              "value.\n@sa clear, setSelection")
{
  object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5,
              "( ID , text [ , row ] ) Use the addRow method to add a new entry to the text list.\n@param ID The "
              "integer ID to assign to this entry. May be between 0 and inf and can be repeated. i.e., multiple "
              "entries may have the same ID.\n@param text The text to display for this entry in the list.\n"
              "@param row An optional integer value representing the position at which to add this entry, where "
              "0 is the top of the list, 1 is after them first entry (if any), etc.\n@return Returns the row "
              "number of the new entry.\n@sa clear, removeRow")
{
  const S32 before = S32(object->getEntryCount());
  // The method name and the object take the first two places in argv, so five arguments mean that
  // a row was given.
  if (argc == 5)
    object->insertEntry(Con::parseInt(argv[2]), argv[3], Con::parseInt(argv[4]));
  else
    object->addEntry(Con::parseInt(argv[2]), argv[3]);
  return before;
}
// the id and the row are only read as numbers: a script's whole number reaches them without its text
ConsoleMethodNumberArguments(GuiTextListCtrl, addRow, 2, 4);

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4,
              "( ID , text ) Use the setRowById method to update the text if the first row fond with an ID "
              "matching the specified ID.\n@param ID An integer value equal to the entry ID of the row to change "
              "the text for.\n@param text The text to replace the found row value with.\n@return No return value")
{
  // An id that no row has adds a new row at the end instead of being ignored.
  object->setEntry(Con::parseInt(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4,
              "( columnID [ , ascending = false ] ) Use the sort method to sort the list using a lexicographic "
              "sort. The sort order may be either ascending or descending (default).\nColumns may be specified "
              "when setting up the list, by default most lists have one column so the columnID should be 0.\n"
              "@param columnID The column to sort on.\n@param ascending An optional boolean value, which when true "
              "means to do an ascending sort, otherwise the sort will be descending.\n@return No return value.\n"
              "@sa sortNumerical")
{
  // A negative column is taken as column 0. Without the second argument the order is ascending.
  object->sort(U32(std::max(0, Con::parseInt(argv[2]))), argc == 3 ? true : Con::parseBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "( columnID [ , ascending = false] ) Use the sortNumerical method to sort the list using a numeric "
              "sort. The sort order may be either ascending or descending (default).\nColumns may be specified "
              "when setting up the list, by default most lists have one column so the columnID should be 0.\n"
              "@param columnID The column to sort on.\n@param ascending An optional boolean value, which when true "
              "means to do an ascending sort, otherwise the sort will be descending.\n@return No return value.\n"
              "@sa sort")
{
  // Arguments are read as for sort: negative columns become 0, and ascending is the order when
  // none is given.
  object->sortNumerical(U32(std::max(0, Con::parseInt(argv[2]))), argc == 3 ? true : Con::parseBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2,
              "() Use the clear method to remove all entries from the list.\n@return No return value.\n@sa addRow, "
              "clearSelection, removeRow")
{
  object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2,
              "() Use the rowCount method to determine how many entries are in the list.\n@return Returns 0 if the "
              "list is entry or a positive integer value equal to the number of rows in the list if it is not "
              "empty.\n@sa add, removeRow")
{
  return S32(object->getEntryCount());
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3,
              "( row ) Use the getRowId method to get the ID value for a specified row.\nRow numbers start at 0.\n"
              "@param row The row in the list to check the ID for.\n@return Returns the ID of the specified row, "
              "or -1 if row is out of range.\n@sa addRow, getRowNumByID, getRowText, getRowTextByID")
{
  const S32 row = Con::parseInt(argv[2]);
  if (row < 0 || U32(row) >= object->getEntryCount())
    return -1;
  return object->getEntry(U32(row)).id;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3,
              "( ID ) Use the getRowTextById method to get the text of the first row with an ID matching the "
              "passed ID.\n@param ID An integer value equal to the entry ID to search for.\n@return Returns a "
              "string containing the text of the first row with a matching ID, or the NULL string (\xE2\x80\x9C"
              "\xE2\x80\x9D) if no row matches the specified ID.\n@sa addRow, findTextIndex, getRowID, "
              "getRowNumByID, getRowTextByID")
{
  const S32 index = object->findEntryById(Con::parseInt(argv[2]));
  // Only a found row takes space in the return buffer; an unknown id gives a constant empty
  // string.
  return index < 0 ? "" : returnText(object->getEntry(U32(index)));
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3,
              "( ID ) Use the getRowNumById method to get the row number of the first entry in the list with the "
              "specified ID.\nRow numbers start at 0.\n@param ID An integer value equal to an the entry ID to "
              "search for.\n@return Returns the number of the first row found with a matching ID, or -1 if no row "
              "contains the specified ID.\n@sa addRow, getRowID, getRowText, getRowTextByID")
{
  return object->findEntryById(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3,
              "( row ) Use the getRowText method to retrieve the text value of an entry in the list at the "
              "specified row.\nRow numbers start at 0.\n@param row The number of the list row from which to "
              "retrieve the text.\n@return Returns the text found at the specified row, or the NULL string "
              "(\xE2\x80\x9C\xE2\x80\x9D) if the row number is out of bounds.\n@sa addRow, getRowID, getRowNumByID, "
              "getRowTextByID")
{
  const S32 row = Con::parseInt(argv[2]);
  if (row < 0 || U32(row) >= object->getEntryCount())
    return "";
  return returnText(object->getEntry(U32(row)));
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3,
              "( ID ) Use the removeRowById method to remove the first row containing a matching ID.\n@param ID An "
              "integer value equal to the entry ID of the row to delete.\n@return No return value.\n@sa add, "
              "removeRow, rowCount")
{
  object->removeEntry(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3,
              "( row ) Use the removeRow method to remove the specified row from the list.\nRow numbers start at "
              "0. Nothing is removed if row is out of bounds.\n@param row The number of the list row to be "
              "removed.\n@return No return value.\n@sa add, removeRowbyID")
{
  // The bounds are checked in removeEntryByIndex. A valid row also costs the list its selection,
  // even when another row was selected.
  object->removeEntryByIndex(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3,
              "( row ) Use the scrollVisible method to force the scrollList containing this text list to scroll "
              "so that the specified row is visible.\nRow numbers start at 0.\n@param row The number of the list "
              "row to be scrolled to.\n@return No return value.\n@sa rowCount")
{
  object->scrollCellVisible(Point2I(0, Con::parseInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3,
              "( text ) Use the findTextIndex method to do an exact-match search for text in the list of items.")
{
  // Letter case does not count, but the text must match a whole row, tabs included.
  return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4,
              "( row , active ) Use the setRowActive method to activate or deactivate the specified row.\nRow "
              "numbers start at 0. The row will not change visibly, but we can check if a selected row is active "
              "later to determine whether to respond or not to this selection.\n@param row The number of the list "
              "row to activate or deactivate.\n@param active A boolean value specifying whether this row is active "
              "or inactive.\n@return No return value.\n@sa isRowActive")
{
  object->setEntryActive(Con::parseInt(argv[2]), Con::parseBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3,
              "( row ) Use the isRowActive method to determine if the specified row is active.\nRow numbers start "
              "at 0.\n@param row The row to check the active status for.\n@return Returns 1 if the row is active, "
              "or 0 if the row is inactive or the specified row is out of bounds.\n@sa setRowActive")
{
  // An argument that matches no entry gives false, the same answer as for an inactive one.
  return object->isEntryActive(Con::parseInt(argv[2]));
}
