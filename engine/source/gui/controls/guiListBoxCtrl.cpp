/*
 * Holds a list's text items, the set of selected ones and the pixel size that follows from them,
 * and turns clicks and script calls into changes of these. mItems owns the items, while
 * mSelectedItems and mLastClickItem are bare pointers into it, so an item has to leave both before
 * it is destroyed. An item's isSelected flag and its place in mSelectedItems change together.
 * Inserting sizes the control at once; deleting, clearing and changing a text just drop the
 * measured width, and a later updateSize measures afresh. Script callbacks may change the list or
 * delete the control, so code that goes on after one checks both first.
 */
#include "gui/controls/guiListBoxCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

GuiListBoxCtrl::GuiListBoxCtrl()
{
  mActive = true;
}

GuiListBoxCtrl::~GuiListBoxCtrl() = default;

void GuiListBoxCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
  addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
}

// Compares addresses without looking inside the item, so onMouseDown can ask about a pointer whose
// item a callback may have deleted.
S32 GuiListBoxCtrl::indexOf(const LBItem* item) const
{
  if (!item)
    return -1;
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i].get() == item)
      return S32(i);
  return -1;
}

void GuiListBoxCtrl::itemCallback(const char* name, S32 index, const std::string& text)
{
  // Sixteen bytes hold any 32-bit index: the longest, "-2147483648", takes 12 with its terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%d", index);
  // The count of 3 takes in the callback's name as well as its two arguments.
  Con::executef(this, 3, name, number, text.c_str());
}

//---------------------------------------------------------------------------------------------------------------
// Items

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, S32 itemData, const ColorF* color)
{
  if (!text)
  {
    Con::errorf("GuiListBoxCtrl::insertItem - cannot add NULL string");
    return -1;
  }
  // The colour -1 -1 -1 with alpha 1 means "no colour" and is refused. parseColor sets alpha to 1,
  // so a script passing "-1 -1 -1" ends up here.
  if (color && color->red == -1.0f && color->green == -1.0f && color->blue == -1.0f && color->alpha == 1.0f)
  {
    Con::errorf("GuiListBoxCtrl::insertItem - cannot add NULL color");
    return -1;
  }
  auto item = std::make_unique<LBItem>();
  item->text = text;
  item->itemData = itemData;
  if (color)
  {
    item->color = *color;
    item->hasColor = true;
  }
  // Past the end appends; before the start inserts at the top.
  const size_t at = index < 0 ? 0 : std::min(size_t(index), mItems.size());
  // After an append updateSize measures just the last item. An insertion further up puts the new
  // item elsewhere, so the stored width is dropped and the whole list is measured.
  if (at != mItems.size())
    mWidestText = -1;
  // With 3 items, index 999999 has become 3 and index -5 has become 0, so the iterator stays
  // within the list.
  mItems.insert(mItems.begin() + std::ptrdiff_t(at), std::move(item));
  updateSize();
  return S32(at);
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
  if (index < 0 || size_t(index) >= mItems.size())
  {
    Con::errorf("GuiListBoxCtrl::deleteItem - index out of range!");
    return;
  }
  LBItem* item = mItems[size_t(index)].get();
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::deleteItem - Bad Item Data!");
    return;
  }
  // The selection and the last click hold bare pointers, so both let go of the item before the
  // erase below destroys it. No "onUnSelect" is raised.
  mSelectedItems.erase(std::remove(mSelectedItems.begin(), mSelectedItems.end(), item), mSelectedItems.end());
  if (mLastClickItem == item)
    mLastClickItem = nullptr;
  mItems.erase(mItems.begin() + index);
  // The deleted item may have been the widest, so the next sizing has to measure the rest again.
  mWidestText = -1;
  setUpdate();
}

void GuiListBoxCtrl::clearItems()
{
  // The bare pointers go before the items they point to. The script gets no "onUnSelect" for the
  // items that were selected.
  mSelectedItems.clear();
  mLastClickItem = nullptr;
  mItems.clear();
  mWidestText = -1;
  setUpdate();
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
  // Empty text is refused, so an item with an empty text cannot be looked up this way.
  if (!text || !*text)
  {
    Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
    return -1;
  }
  for (size_t i = 0; i < mItems.size(); ++i)
  {
    const char* itemText = mItems[i]->text.c_str();
    // The first match in list order wins when several items have the same text.
    if (caseSensitive ? std::strcmp(itemText, text) == 0 : strcasecmp(itemText, text) == 0)
      return S32(i);
  }
  return -1;
}

// The pointer belongs to the item and is good until its text changes or the item goes. A bad index
// gives an empty text and not null, which lets the console method build a string from the result.
const char* GuiListBoxCtrl::getItemText(S32 index) const
{
  if (LBItem* item = getItem(index))
    return item->text.c_str();
  Con::errorf("GuiListBoxCtrl::getItemText - index out of range!");
  return "";
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
  if (!text)
  {
    Con::errorf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
    return;
  }
  LBItem* item = getItem(index);
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::setItemText - index out of range!");
    return;
  }
  item->text = text;
  // The old text may have been the widest and the new one may be wider, so the stored width no
  // longer holds.
  mWidestText = -1;
  setUpdate();
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
  LBItem* item = getItem(index);
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::setItemColor - invalid index");
    return;
  }
  // The given alpha is dropped: swatches are drawn opaque.
  item->color = ColorF(color.red, color.green, color.blue, 1.0f);
  item->hasColor = true;
  setUpdate();
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
  LBItem* item = getItem(index);
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::clearItemColor - invalid index");
    return;
  }
  // The colour itself stays stored; onRender goes by the flag.
  item->hasColor = false;
  setUpdate();
}

void GuiListBoxCtrl::updateSize()
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  GFont* font = profile->getFont();
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  if (mFitParentWidth && scroll)
  {
    // Rows take the scroll control's content width here and no text is measured. The stored width
    // is dropped, so a later change to measured widths starts from the whole list.
    mItemWidth = scroll->getContentExt().x;
    mWidestText = -1;
  }
  else
  {
    // After an append only the new item (the last) can be wider than the rest were.
    const bool appended = mWidestText >= 0 && mWidestFont == font && !mItems.empty();
    // When nothing was added since the last sizing, the last item is merely measured once more,
    // which leaves the maximum as it was.
    S64 widest = appended ? mWidestText : 1;
    if (font)
      for (size_t i = appended ? mItems.size() - 1 : 0; i < mItems.size(); ++i)
        widest = std::max<S64>(widest, font->getStrWidth(reinterpret_cast<const UTF8*>(mItems[i]->text.c_str())));
    mWidestText = widest;
    mWidestFont = font;
    // Six pixels are added to the widest text: 120 gives rows of 126, and an empty list gives 1 +
    // 6 = 7. The sum is made in 64 bits and capped, so it cannot wrap.
    mItemWidth = S32(std::min<S64>(widest + 6, 0x7FFFFFFF));
  }
  // A font 14 pixels high gives rows of 16. Without a font the earlier row height stays.
  if (font)
    mItemHeight = S32(font->getHeight()) + 2;
  // Multiplied in 64 bits because many rows could pass the 32-bit range; 200 rows of 16 pixels
  // make 3200.
  const S64 height = S64(mItems.size()) * mItemHeight;
  resize(getPosition(), Point2I(mItemWidth, S32(std::min<S64>(height, 0x7FFFFFFF))));
}

//---------------------------------------------------------------------------------------------------------------
// Selection

void GuiListBoxCtrl::addSelection(S32 index)
{
  LBItem* item = getItem(index);
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::addSelection- index out of range!");
    return;
  }
  if (mMultipleSelections)
  {
    // Selecting an item again raises no second "onSelect".
    if (item->isSelected)
      return;
  }
  else
  {
    if (!mSelectedItems.empty() && mSelectedItems.front() == item)
      return;
    // This is silent, so in single mode the script hears of the new choice but gets no
    // "onUnSelect" for the old one.
    clearSelection();
  }
  item->isSelected = true;
  // New selections go to the front, which keeps the most recent one first.
  mSelectedItems.insert(mSelectedItems.begin(), item);
  setUpdate();
  // Raised last, when flag and list already agree, because the script may change the list from
  // here.
  itemCallback("onSelect", index, item->text);
}

void GuiListBoxCtrl::removeSelection(S32 index)
{
  LBItem* item = getItem(index);
  if (!item)
  {
    Con::errorf("GuiListBoxCtrl::removeSelection - index out of range!");
    return;
  }
  auto found = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
  // An item that is not selected is left alone without an error or a callback.
  if (found == mSelectedItems.end())
    return;
  mSelectedItems.erase(found);
  item->isSelected = false;
  setUpdate();
  itemCallback("onUnSelect", index, item->text);
}

void GuiListBoxCtrl::clearSelection()
{
  // The flags are reset while the list still tells which items have one set. No "onUnSelect" is
  // raised.
  for (LBItem* item : mSelectedItems)
    item->isSelected = false;
  mSelectedItems.clear();
  setUpdate();
}

void GuiListBoxCtrl::setCurSel(S32 index)
{
  if (index >= getItemCount() || index < -1)
  {
    Con::errorf("GuiListBoxCtrl::setCurSel - index out of range!");
    return;
  }
  if (index == -1)
  {
    clearSelection();
    return;
  }
  // With multiple selections allowed this adds to what is already selected; otherwise addSelection
  // clears the old choice first.
  addSelection(index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
  if (mItems.empty())
    return;
  const S32 last = getItemCount() - 1;
  // Both ends are clamped and may come in either order: with 10 items, 7 to 999999 selects 7 to 9,
  // and 5 to 2 selects 2 to 5.
  start = std::max(0, std::min(start, last));
  stop = std::max(0, std::min(stop, last));
  if (start > stop)
    std::swap(start, stop);
  // An "onSelect" handler may delete the control, and the loop condition tests this pointer before
  // it reads the list again.
  SimObjectPtr<GuiListBoxCtrl> self(this);
  // The callbacks may change the list: each step looks at the list as it is then.
  for (S32 i = start; i <= stop && self && i < getItemCount(); ++i)
    addSelection(i);
}

S32 GuiListBoxCtrl::getSelectedItem() const
{
  // Goes by the flags in list order, since the front of mSelectedItems is the most recent
  // selection and not the topmost.
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->isSelected)
      return S32(i);
  return -1;
}

std::vector<S32> GuiListBoxCtrl::getSelectedIndices() const
{
  std::vector<S32> indices;
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->isSelected)
      indices.push_back(S32(i));
  return indices;
}

//---------------------------------------------------------------------------------------------------------------
// Lifecycle, input and drawing

bool GuiListBoxCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Sizes the list again here, as deleteItem, clearItems and setItemText leave that to a later
  // updateSize.
  updateSize();
  return true;
}

void GuiListBoxCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  Parent::parentResized(oldParentExtent, newParentExtent);
  // The scroll control's content width may have changed, and rows that fit their parent take their
  // width from it.
  updateSize();
}

void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
  const Point2I local = globalToLocalCoord(event.mousePoint);
  // Tested before the division, which rounds towards zero: with rows of 16, a y of -5 would
  // otherwise count as row 0.
  if (local.y < 0 || mItemHeight <= 0)
    return;
  // With rows of 16 pixels, y = 40 falls in row 2.
  const S32 row = local.y / mItemHeight;
  LBItem* item = getItem(row);
  if (!item)
    return;
  SimObjectPtr<GuiListBoxCtrl> self(this);

  if (mMultipleSelections)
  {
    if (event.modifier & SI_CTRL)
    {
      if (item->isSelected)
      {
        // Taking an item out with Ctrl ends here, so the last clicked item stays the start for a
        // later Shift range.
        removeSelection(row);
        return;
      }
      addSelection(row);
    }
    else if (event.modifier & SI_SHIFT)
    {
      // The range starts at the last clicked item. When there is none, indexOf gives -1 and the
      // click selects just its own row.
      const S32 last = indexOf(mLastClickItem);
      if (last >= 0)
        setCurSelRange(last, row);
      else
        addSelection(row);
    }
    else
    {
      const S32 first = getSelectedItem();
      if (first >= 0 && first != row)
        clearSelection();
      addSelection(row);
    }
    if (!self)
      return;
    // The callbacks may have removed the item.
    if (indexOf(item) < 0)
      return;
    // mLastClickItem still names the item of the previous click, so a double click counts when
    // both clicks hit the same item. It is therefore updated below and not earlier.
    if (event.mouseClickCount == 2 && mLastClickItem == item && isMethod("onDoubleClick"))
    {
      Con::executef(this, 1, "onDoubleClick");
      if (!self || indexOf(item) < 0)
        return;
    }
    mLastClickItem = item;
    return;
  }

  // Read before setCurSel changes it. The first click of a pair selects the item, so the second
  // one finds it selected and counts as a double click.
  const bool wasSelected = item->isSelected;
  if (!mSelectedItems.empty() && mSelectedItems.front() != item)
    clearSelection();
  setCurSel(row);
  // "onSelect" has run by now; the item is not touched again unless it is still in the list.
  if (!self || indexOf(item) < 0)
    return;
  if (wasSelected && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
  {
    Con::executef(this, 1, "onDoubleClick");
    if (!self || indexOf(item) < 0)
      return;
  }
  mLastClickItem = item;
  // The alternate command comes after "onDoubleClick" and also runs for click counts above 2.
  if (wasSelected && event.mouseClickCount > 1 && mAltConsoleCommand && *mAltConsoleCommand)
    execAltConsoleCallback();
}

void GuiListBoxCtrl::onMouseDragged(const GuiEvent&)
{
  if (isMethod("onMouseDragged"))
    Con::executef(this, 1, "onMouseDragged");
}

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const S64 updateTop = updateRect.point.y, updateBottom = S64(updateRect.point.y) + updateRect.extent.y;
  // Drawing starts at the first item in view.
  size_t first = 0;
  // With rows of 16 pixels, the list at y = 20 and the update area starting at 100, (100 - 20) /
  // 16 starts drawing at row 5.
  if (mItemHeight > 0 && updateTop > offset.y)
    first = size_t((updateTop - offset.y) / mItemHeight);
  for (size_t i = first; i < mItems.size(); ++i)
  {
    const S64 y = S64(offset.y) + S64(i) * mItemHeight;
    if (y + mItemHeight <= updateTop)
      continue;
    // Rows only go downwards, so the first one below the area ends the drawing.
    if (y >= updateBottom)
      break;
    LBItem* item = mItems[i].get();
    S32 shift = 0;
    if (item->hasColor)
    {
      // A swatch of the item's colour in a black frame, centred 3 pixels in and 8 down.
      const Point2I centre(mClampToS32(S64(offset.x) + profile->mTextOffset.x + 3), mClampToS32(y + 8));
      // A black 7 by 7 square under a coloured 5 by 5 one leaves a frame one pixel wide.
      dglDrawRectFill(RectI(centre.x - 3, centre.y - 3, 7, 7), ColorI(0, 0, 0, 255));
      const ColorF& c = item->color;
      // Clamps to 0 to 1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
      auto byte = [](F32 v) { return U8(std::max(0.0f, std::min(1.0f, v)) * 255.0f + 0.5f); };
      dglDrawRectFill(RectI(centre.x - 2, centre.y - 2, 5, 5), ColorI(byte(c.red), byte(c.green), byte(c.blue), 255));
      // The swatch covers x to x + 6. This shift and the 2 pixels onRenderItem adds start the text
      // at x + 8, clear of it.
      shift = 6;
    }
    onRenderItem(RectI(mClampToS32(S64(offset.x) + profile->mTextOffset.x + shift), mClampToS32(y), mItemWidth,
                       mItemHeight),
                 item);
  }
  // Sets the clip to the update area once more, whatever onRenderItem or an override of it has
  // left.
  dglSetClipRect(updateRect);
}

void GuiListBoxCtrl::onRenderItem(const RectI& itemRect, LBItem* item)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  // The fill goes first, or it would cover the text. Rows that are not selected get no background
  // here.
  if (item->isSelected)
    dglDrawRectFill(itemRect, profile->mFillColor);
  const ColorI& c = profile->mFontColors[0];
  dglSetBitmapModulation(ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f));
  renderJustifiedText(Point2I(mAddSatS32(itemRect.point.x, 2), itemRect.point.y), itemRect.extent,
                      item->text.c_str());
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

namespace {

/// Three words (separated by spaces, tabs or newlines) read as R G B; false for any other count.
bool parseColor(const char* text, ColorF& color)
{
  F32 parts[3];
  S32 count = 0;
  const char* p = text;
  while (*p)
  {
    while (*p == ' ' || *p == '\t' || *p == '\n')
      ++p;
    if (!*p)
      break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n')
      ++p;
    // Words after the third are counted but not stored, so "1 0.5 0 1" is refused with a count of
    // 4 and nothing is written past the array. A word that is no number reads as 0.
    if (count < 3)
      parts[count] = F32(std::atof(std::string(start, size_t(p - start)).c_str()));
    ++count;
  }
  if (count != 3)
    return false;
  color = ColorF(parts[0], parts[1], parts[2], 1.0f);
  return true;
}

const char* returnText(const std::string& text)
{
  // The text is copied to the console's return buffer because the caller's string may be a local
  // that ends with the call. The extra byte is for the terminator.
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

} // namespace

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3,
              "(bool setMS) Set the MultipleSelection field.\n@return No return value.\n@note "
              "%listBox.setMultipleSelection([true/false])")
{
  object->setMultipleSelection(Con::parseBool(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() Clears all the items in the listbox\n@return No return value.")
{
  object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2,
              "() Sets all currently selected items to unselected\n@return No return value.")
{
  object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4,
              "(S32 index, bool setting) Sets the item at the index specified to selected or not@param index The "
              "index of the item you wish to modify.\n@param setting A boolean value. True sets it as selected; "
              "false, not selected.\n@return No return value.")
{
  // Without the second argument the item is selected.
  if (argc < 4 || Con::parseBool(argv[3]))
    object->addSelection(Con::parseInt(argv[2]));
  else
    object->removeSelection(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "()\n @return Returns the number of items in the list")
{
  return object->getItemCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "()\n @return Returns the number of items currently selected")
{
  return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2,
              "()\n @return Returns the selected items index or -1 if none. If multiple selections exist it returns "
              "the first selected item")
{
  return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2,
              "()\n @return Returns a space delimited list of the selected items indexes in the list")
{
  const std::vector<S32> indices = object->getSelectedIndices();
  // No selection gives "-1", the same answer getSelectedItem has for none.
  if (indices.empty())
    return "-1";
  if (indices.size() == 1)
    return returnText(std::to_string(indices[0]));
  std::string text;
  // Several indices each get a space after them, the last one too: rows 2, 5 and 7 give "2 5 7 ".
  for (S32 index : indices)
    text += std::to_string(index) + " ";
  return returnText(text);
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4,
              " (string itemText, bool caseSensitive) Find the item with the given text.\n@param itemText The text "
              "to search for.\n@param caseSensitive Sets whether or not to ignore text in the search.\n@return "
              "Returns index of item with matching text or -1 if none@note %listBox.findItemText( myItemText, "
              "[?caseSensitive - false] )")
{
  return object->findItemText(argv[2], argc > 3 ? Con::parseBool(argv[3]) : false);
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3,
              "(index) Sets the currently selected item at the specified index\n@return No return value.")
{
  object->setCurSel(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4,
              "(start,[stop]) Sets the current selection range fromindex start to stop.\n@param start The start of "
              "the selection range.\n@param stop The stopping point of the selection range. If no stop is specified "
              "it sets from start index to the end of the list\n@return No return value.")
{
  // The large default is clamped to the last item, so leaving out the stop selects to the end of
  // the list.
  object->setCurSelRange(Con::parseInt(argv[2]), argc > 3 ? Con::parseInt(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4,
              "(text, [color]) Adds an item to the end of the list with an optional color\n@param text The object "
              "text.\n@param color Optional color setting.\n@return No return value.")
{
  if (argc < 4)
  {
    object->insertItem(object->getItemCount(), argv[2], 0);
    return;
  }
  ColorF color;
  // A colour that cannot be read adds no item at all.
  if (!parseColor(argv[3], color))
  {
    Con::errorf("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
    return;
  }
  object->insertItem(object->getItemCount(), argv[2], 0, &color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4,
              "(index, color) Sets the color of the item at given index.\n@param index The index of the item you "
              "wish to modify.\n@param color The color you wish to set the object to.\n@return No return value.")
{
  ColorF color;
  if (!parseColor(argv[3], color))
  {
    Con::errorf("GuiListBoxCtrl::setItemColor() - Invalid number of parameters for the color!");
    return;
  }
  object->setItemColor(Con::parseInt(argv[2]), color);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3,
              "(index) Clears the color of the item at index.\n@param index The index of the item to modify.\n"
              "@return No return value.")
{
  object->clearItemColor(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4,
              "( text, index ) Inserts an item into the list at the specified index.\n@param text The desired object "
              "text.\n@param index The index to set the object at.\n@return Returns the index assigned or -1 on "
              "error")
{
  // The script gives the text first and the index second; the method takes them the other way
  // round.
  object->insertItem(Con::parseInt(argv[3]), argv[2], 0);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3,
              "(index) Deletes the item at the given index.\n@param index The index of the item to delete.\n@return "
              "No return value.")
{
  object->deleteItem(Con::parseInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3,
              "(index) \n @return Returns the text of the item at the specified index")
{
  return returnText(object->getItemText(Con::parseInt(argv[2])));
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4,
              "(index, newtext) Sets the item's text at the specified index\n@param index The index of the item to "
              "modify.\n@param newtext The new text to set to the object.\n@return No return value.")
{
  object->setItemText(Con::parseInt(argv[2]), argv[3]);
}
