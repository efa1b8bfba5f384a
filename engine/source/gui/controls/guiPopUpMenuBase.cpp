/*
 * Holds the entries of a drop-down selector and runs its list from opening to choice. mEntries and
 * mSelIndex are the lasting state; the list, scroll control and background exist while it is open,
 * when buildList copies the entries into rows, places them below or above the control and pushes
 * the background as a dialog. closePopUp turns the selected row back into an entry index, takes
 * the list down through dismissList and then tells the script. Script can run inside several of
 * these calls and delete the control, so many methods hold a SimObjectPtr to themselves and test
 * it before going on.
 */
#include "gui/controls/guiPopUpMenuBase.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEvents.h"
#include "math/mathTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpDropDown.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mPixelMath.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

/// Deletes a closed list once the event that closed it is over: the list that was clicked is still on the stack.
class DeletePopUpListEvent : public SimEvent
{
public:
  void process(SimObject* object) override { object->deleteObject(); }
};

ColorF modulation(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

S32 textWidth(GFont* font, const char* text)
{
  return font ? S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text))) : 0;
}

/// Letter case aside, ASCII only (the C locale), whatever the process's locale.
int compareNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b)
  {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z')
      ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z')
      cb = static_cast<unsigned char>(cb - 'A' + 'a');
    // Bytes compare as unsigned, so non-ASCII ones sort after ASCII letters; an equal zero byte
    // means both strings ended together and gives 0.
    if (ca != cb || ca == 0)
      return int(ca) - int(cb);
  }
}

S32 clampToS32(S64 value)
{
  return S32(std::max<S64>(-0x7FFFFFFF, std::min<S64>(0x7FFFFFFF, value)));
}

} // namespace

GuiPopUpMenuBase::GuiPopUpMenuBase()
{
  mActive = true;
  mBitmapName = StringTable::insert("");
}

GuiPopUpMenuBase::~GuiPopUpMenuBase() = default;

void GuiPopUpMenuBase::initPersistFields()
{
  Parent::initPersistFields();
  addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuBase));
  addField("sbUsesNAColor", TypeBool, Offset(mRenderScrollInNA, GuiPopUpMenuBase));
  addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuBase));
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuBase));
  addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuBase));
}

GuiPopUpTextListBase* GuiPopUpMenuBase::getTextList() const { return mTextList; }
GuiScrollCtrl* GuiPopUpMenuBase::getScrollCtrl() const { return mScrollCtrl; }
GuiPopUpBackgroundBase* GuiPopUpMenuBase::getBackground() const { return mBackground; }

//---------------------------------------------------------------------------------------------------------------
// Helpers

ColorI GuiPopUpMenuBase::parseColor(const char* text)
{
  S32 rgb[3] = {0, 0, 0};
  const char* p = text ? text : "";
  for (S32 i = 0; i < 3; ++i)
  {
    while (*p == ' ' || *p == '\t' || *p == '\n')
      ++p;
    if (!*p)
      break;
    rgb[i] = std::atoi(p);
    while (*p && *p != ' ' && *p != '\t' && *p != '\n')
      ++p;
  }
  return ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
}

U32 GuiPopUpMenuBase::fieldCount(const char* text)
{
  if (!text || !*text)
    return 0;
  U32 count = 0;
  const char* p = text;
  for (; *p; ++p)
    if (*p == '\t')
      ++count;
  // A trailing tab opens no further field: "a\tb" counts 2 and "a\t" counts 1. p[-1] exists
  // because empty text returned above.
  return p[-1] == '\t' ? count : count + 1;
}

std::string GuiPopUpMenuBase::field(const char* text, U32 index)
{
  const char* p = text ? text : "";
  for (U32 i = 0; i < index; ++i)
  {
    p = std::strchr(p, '\t');
    if (!p)
      return std::string();
    ++p;
  }
  const char* end = std::strchr(p, '\t');
  return end ? std::string(p, size_t(end - p)) : std::string(p);
}

void GuiPopUpMenuBase::callIfMethod(const char* name, const char* a, const char* b)
{
  if (!isMethod(name))
    return;
  if (b)
    Con::executef(this, 3, name, a, b);
  else if (a)
    Con::executef(this, 2, name, a);
  else
    Con::executef(this, 1, name);
}

void GuiPopUpMenuBase::showText(const char* text)
{
  const std::string copy(text ? text : "");
  setText(copy.c_str());
}

//---------------------------------------------------------------------------------------------------------------
// Entries and schemes

void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme)
{
  if (!text)
    return;
  PopUpEntry entry;
  entry.text = text;
  entry.id = id;
  entry.scheme = U16(scheme);
  if (const char* tilde = std::strchr(text, '~'))
    entry.hotKey = U16(static_cast<unsigned char>(tilde[1]));
  // "word|R|G|B": the word with a colour box.
  const size_t bar = entry.text.find('|');
  if (bar != std::string::npos)
  {
    const std::string rest = entry.text.substr(bar + 1);
    entry.text.resize(bar);
    entry.usesColorBox = true;
    S32 rgb[3] = {0, 0, 0};
    size_t at = 0;
    // "Red|255|128|0" leaves the text "Red" and the box (255, 128, 0). Parts that are missing stay
    // 0, and at may equal the size after a closing bar, where substr gives an empty string and
    // atoi 0.
    for (S32 i = 0; i < 3 && at <= rest.size(); ++i)
    {
      const size_t next = rest.find('|', at);
      rgb[i] = std::atoi(rest.substr(at, next == std::string::npos ? std::string::npos : next - at).c_str());
      if (next == std::string::npos)
        break;
      at = next + 1;
    }
    entry.colorBox = ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
  }
  mEntries.push_back(entry);
  if (mIsOpen)
    if (GuiPopUpTextListBase* list = mTextList)
    {
      // Rows are copied from mEntries when the list is built, so an entry added while it is open
      // has to be put into the list here too.
      list->addEntry(entry.id, entry.text.c_str());
      onEntryAdded();
    }
}

void GuiPopUpMenuBase::addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
  if (id == 0)
    return;
  PopUpScheme scheme;
  scheme.id = id;
  scheme.fontColor = fontColor;
  scheme.fontColorHL = fontColorHL;
  scheme.fontColorSEL = fontColorSEL;
  mSchemes.push_back(scheme);
}

bool GuiPopUpMenuBase::getFontColor(ColorI& color, S32 id, bool selected, bool highlighted) const
{
  const PopUpEntry* entry = nullptr;
  // The first entry with the id decides, here and in the other lookups by id, so entries that
  // share an id also share its colours.
  for (const PopUpEntry& e : mEntries)
    if (e.id == id)
    {
      entry = &e;
      break;
    }
  if (!entry)
    return false;
  if (entry->scheme != 0)
    for (const PopUpScheme& scheme : mSchemes)
      if (scheme.id == entry->scheme)
      {
        // Selected wins over highlighted when both hold. If no scheme matches the entry's number,
        // the loop ends and the profile's colours apply.
        color = selected ? scheme.fontColorSEL : highlighted ? scheme.fontColorHL : scheme.fontColor;
        return true;
      }
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return false;
  color = selected ? profile->mFontColors[3] : highlighted ? profile->mFontColors[1] : profile->mFontColors[2];
  return true;
}

bool GuiPopUpMenuBase::getColoredBox(ColorI& color, S32 id) const
{
  for (const PopUpEntry& e : mEntries)
    if (e.id == id)
    {
      if (!e.usesColorBox)
        return false;
      color = e.colorBox;
      return true;
    }
  return false;
}

S32 GuiPopUpMenuBase::getSelected() const
{
  // 0 is returned for no selection as well, so a caller cannot tell that case from an entry whose
  // id is 0.
  if (mSelIndex < 0 || size_t(mSelIndex) >= mEntries.size())
    return 0;
  return mEntries[size_t(mSelIndex)].id;
}

S32 GuiPopUpMenuBase::findText(const char* text) const
{
  if (!text)
    return -1;
  for (const PopUpEntry& e : mEntries)
    if (e.text == text)
      return e.id;
  return -1;
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
  // The pointer returned belongs to the entry's own string and holds until the entries are
  // changed, sorted or cleared.
  for (const PopUpEntry& e : mEntries)
    if (e.id == id)
      return e.text.c_str();
  return nullptr;
}

void GuiPopUpMenuBase::setSelected(S32 id, bool callbacks)
{
  SimObjectPtr<GuiControl> self(this);
  for (size_t i = 0; i < mEntries.size(); ++i)
    if (mEntries[i].id == id)
    {
      // The entry with the id, whichever way the list was last opened.
      mSelIndex = S32(i);
      // The copy outlives any change that script makes to mEntries while the text is shown or
      // onSelect runs.
      const std::string text = mEntries[i].text;
      if (mReplaceText)
        showText(text.c_str());
      if (self && callbacks)
      {
        char number[16];
        std::snprintf(number, sizeof number, "%d", id);
        callIfMethod("onSelect", number, text.c_str());
      }
      return;
    }
  if (mReplaceText)
    showText("");
  if (!self)
    return;
  mSelIndex = -1;
  if (!callbacks)
    return;
  callIfMethod("onCancel");
  // Asking for an unknown id counts as a cancel and runs the command too, while -1 is the plain
  // way to select nothing and skips it.
  if (self && id != -1 && mConsoleCommand && *mConsoleCommand)
    Con::evaluate(mConsoleCommand, false);
}

// Unlike setSelected this has no quiet form: onSelect goes out for the first entry, or onCancel
// and the console command when there are no entries.
void GuiPopUpMenuBase::setFirstSelected()
{
  SimObjectPtr<GuiControl> self(this);
  if (mEntries.empty())
  {
    if (mReplaceText)
      showText("");
    if (!self)
      return;
    mSelIndex = -1;
    callIfMethod("onCancel");
    if (self && mConsoleCommand && *mConsoleCommand)
      Con::evaluate(mConsoleCommand, false);
    return;
  }
  mSelIndex = 0;
  const std::string text = mEntries[0].text;
  const S32 id = mEntries[0].id;
  if (mReplaceText)
    showText(text.c_str());
  if (!self)
    return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", id);
  callIfMethod("onSelect", number, text.c_str());
}

void GuiPopUpMenuBase::setNoneSelected()
{
  if (mReplaceText)
    showText("");
  mSelIndex = -1;
}

void GuiPopUpMenuBase::clear()
{
  mEntries.clear();
  showText("");
  mSelIndex = -1;
  mRevOffset = 0;
}

void GuiPopUpMenuBase::sort()
{
  // The selected entry stays selected wherever it moves.
  const PopUpEntry* selected = mSelIndex >= 0 && size_t(mSelIndex) < mEntries.size() ? &mEntries[size_t(mSelIndex)] : nullptr;
  std::vector<size_t> order(mEntries.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // Just the indices are sorted, so mEntries stays in place and the selected pointer stays good
  // until the swap. Equal texts keep their order. With "b", "A", "c" and index 0 selected, order
  // becomes 1, 0, 2 and the selection moves to 1.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return compareNoCase(mEntries[a].text.c_str(), mEntries[b].text.c_str()) < 0;
  });
  std::vector<PopUpEntry> sorted;
  sorted.reserve(order.size());
  S32 newSel = -1;
  for (size_t i = 0; i < order.size(); ++i)
  {
    if (selected && &mEntries[order[i]] == selected)
      newSel = S32(i);
    sorted.push_back(mEntries[order[i]]);
  }
  mEntries.swap(sorted);
  mSelIndex = newSel;
}

void GuiPopUpMenuBase::sortID()
{
  std::vector<size_t> order(mEntries.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return mEntries[a].id < mEntries[b].id; });
  std::vector<PopUpEntry> sorted;
  sorted.reserve(order.size());
  S32 newSel = -1;
  for (size_t i = 0; i < order.size(); ++i)
  {
    // Comparing the old index is enough here: for ids 7, 3, 5 with index 0 selected the order is
    // 1, 2, 0, so the selection becomes 2. An mSelIndex of -1 matches nothing and stays -1.
    if (S32(order[i]) == mSelIndex)
      newSel = S32(i);
    sorted.push_back(mEntries[order[i]]);
  }
  mEntries.swap(sorted);
  mSelIndex = newSel;
}

void GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
  AbstractClassRep* rep = nullptr;
  for (AbstractClassRep* r = AbstractClassRep::getClassList(); r; r = r->getNextClass())
    if (strcasecmp(r->getClassName(), className) == 0)
    {
      rep = r;
      break;
    }
  if (!rep)
  {
    Con::warnf("failed to locate class rep for '%s'", className);
    return;
  }
  const AbstractClassRep::Field* found = nullptr;
  for (const AbstractClassRep::Field& f : rep->getFieldList())
    if (f.pFieldname && strcasecmp(f.pFieldname, fieldName) == 0)
    {
      found = &f;
      break;
    }
  if (!found)
  {
    Con::warnf("failed to locate field '%s' for class '%s'", fieldName, className);
    return;
  }
  if (found->type != TypeEnum || !found->table)
  {
    Con::warnf("field '%s' is not an enumeration for class '%s'", fieldName, className);
    return;
  }
  // The table's values are appended to whatever entries exist, with its labels as text and its
  // indices as ids; each failure above returns before an entry is added.
  for (S32 i = 0; i < found->table->size; ++i)
    addEntry(found->table->table[i].label, found->table->table[i].index);
}

void GuiPopUpMenuBase::setBitmap(const char* name)
{
  mBitmapName = StringTable::insert(name ? name : "");
  // Textures are loaded just for an awake control; otherwise the name alone is kept, and onWake
  // calls this again with it.
  if (mAwake && *mBitmapName)
  {
    const std::string base(mBitmapName);
    // The name "arrow" loads "arrow_n" and "arrow_d"; without the second, the normal picture
    // serves for the open state too.
    mTextureNormal = TextureHandle((base + "_n").c_str(), SingleLevelTexture, true);
    mTextureDown = TextureHandle((base + "_d").c_str(), SingleLevelTexture, true);
    if (!mTextureDown)
      mTextureDown = mTextureNormal;
  }
  else
  {
    mTextureNormal = TextureHandle();
    mTextureDown = TextureHandle();
  }
  setUpdate();
}

//---------------------------------------------------------------------------------------------------------------
// Lifecycle and input

bool GuiPopUpMenuBase::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  mSelIndex = -1;
  mReplaceText = true;
  return true;
}

void GuiPopUpMenuBase::onRemove()
{
  // Going away while open: the list goes too, without telling the script of a choice.
  dismissList();
  Parent::onRemove();
}

bool GuiPopUpMenuBase::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  setBitmap(mBitmapName);
  if (GuiControlProfile* profile = mProfile)
  {
    profile->constructBitmapArray();
    if (GuiControlProfile* children = profile->mProfileForChildren)
      children->constructBitmapArray();
  }
  return true;
}

void GuiPopUpMenuBase::onSleep()
{
  mTextureNormal = TextureHandle();
  mTextureDown = TextureHandle();
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  // Going to sleep counts as closing, so the row selected at this moment is taken as the choice
  // and the script hears of it, unlike in onRemove.
  closePopUp();
}

void GuiPopUpMenuBase::onPreRender() {}

void GuiPopUpMenuBase::setScriptValue(const char* value)
{
  if (value && *value)
  {
    char* end = nullptr;
    const long id = std::strtol(value, &end, 10);
    // The whole value has to be a number: "12" selects the entry with id 12, while "12a", or a
    // number that no entry has, goes to the parent.
    if (*end == 0)
      for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].id == id)
        {
          // value may point into storage that showText rewrites, so the digits are saved first to
          // be put back into the variable.
          const std::string number(value);
          mSelIndex = S32(i);
          SimObjectPtr<GuiControl> self(this);
          showText(mEntries[i].text.c_str());
          // Showing the text set the variable to it: it keeps the id.
          if (self)
            setVariable(number.c_str());
          return;
        }
  }
  Parent::setScriptValue(value);
}

void GuiPopUpMenuBase::onMouseDown(const GuiEvent&)
{
  onAction();
}

void GuiPopUpMenuBase::onMouseEnter(const GuiEvent&)
{
  mMouseOver = true;
}

void GuiPopUpMenuBase::onMouseLeave(const GuiEvent&)
{
  mMouseOver = false;
}

bool GuiPopUpMenuBase::onKeyDown(const GuiEvent& event)
{
  if (!mVisible || !mActive || !mAwake)
    return false;
  if (event.keyCode == KEY_RETURN && event.modifier == 0)
  {
    onAction();
    return true;
  }
  return Parent::onKeyDown(event);
}

//---------------------------------------------------------------------------------------------------------------
// Opening and closing

GuiPopUpMenuBase::Placement GuiPopUpMenuBase::placeList(S32 canvasHeight, S32 controlTop, S32 controlHeight,
                                                        S32 rowsHeight, S32 margin)
{
  Placement p;
  // Worked in 64 bits so that extreme positions cannot overflow. With canvas 600, control height
  // 20, rows 200 and margin 4, wanted is 204: a control at 100 leaves 476 below, so the list goes
  // to 120; one at 500 leaves 76, so it goes above, from 296 to 500.
  const S64 space = S64(canvasHeight) - controlHeight - margin - controlTop;
  const S64 wanted = S64(rowsHeight) + margin;
  if (space >= wanted)
  {
    p.top = clampToS32(S64(controlTop) + controlHeight);
    p.height = clampToS32(wanted);
  }
  else if (space < controlTop)
  {
    p.above = true;
    S64 height = wanted;
    // Above the control the list can be at most controlTop high: with 704 wanted and the control
    // at 500 it fills 0 to 500, and the selected row must be scrolled into view.
    if (height > controlTop)
    {
      height = controlTop;
      p.scrollToSel = true;
    }
    p.height = clampToS32(height);
    p.top = clampToS32(S64(controlTop) - height);
  }
  else
  {
    // The rows do not fit below, but there is at least as much room as above, so the list is cut
    // to that space: canvas 600, control at 50 and 20 high, margin 4 and 704 wanted give a top of
    // 70 and a height of 526.
    p.top = clampToS32(S64(controlTop) + controlHeight);
    p.height = clampToS32(space);
    p.scrollToSel = true;
  }
  return p;
}

void GuiPopUpMenuBase::reverseList(GuiPopUpTextListBase* list)
{
  if (!list)
    return;
  list->clear();
  for (size_t i = mEntries.size(); i-- > 0;)
    list->addEntry(mEntries[i].id, mEntries[i].text.c_str());
  const S32 count = S32(mEntries.size());
  // Of 5 entries, index 1 sits in row 5 - 1 - 1 = 3. mRevOffset becomes 4, which closePopUp passes
  // to rowToIndex to get from row to entry.
  if (mSelIndex >= 0 && mSelIndex < count)
    list->setSelectedRowQuietly(count - mSelIndex - 1);
  mRevOffset = count - 1;
}

void GuiPopUpMenuBase::onAction()
{
  GuiCanvas* root = getRoot();
  // An open list is left alone, so a second action cannot build another set of controls.
  if (mIsOpen || !mAwake || !root || !mProfile)
    return;
  buildListControls();
}

bool GuiPopUpMenuBase::buildList(GuiPopUpTextListBase* list, GuiPopUpBackgroundBase* background)
{
  GuiCanvas* root = getRoot();
  GuiControlProfile* profile = mProfile;
  if (!root || !profile)
  {
    // The caller made list and background, but they belong to this method once it is called, so
    // leaving early has to delete them.
    delete list;
    delete background;
    return false;
  }
  GuiControlProfile* listProfile = profile->mProfileForChildren ? (GuiControlProfile*)profile->mProfileForChildren : profile;
  GuiScrollCtrl* scroll = new GuiScrollCtrl;

  list->mPopUp = this;
  list->setControlProfile(listProfile);
  // closePopUp finds the entry by row number, so the list must keep one row per entry even where
  // entries repeat.
  list->setDataField(StringTable::insert("noDuplicates"), nullptr, "false");
  scroll->setControlProfile(listProfile);
  scroll->setDataField(StringTable::insert("hScrollBar"), nullptr, "alwaysOff");
  scroll->setDataField(StringTable::insert("vScrollBar"), nullptr, "dynamic");
  background->mPopUp = this;
  background->mTextList = list;

  // The background covers the canvas.
  const Point2I canvasExtent = root->getExtent();
  background->setBounds(RectI(Point2I(0, 0), canvasExtent));

  // Wide enough for the widest entry beside the bar.
  GFont* font = mFont;
  S32 width = mBounds.extent.x;
  S32 textW = 0;
  for (const PopUpEntry& e : mEntries)
    textW = std::max(textW, textWidth(font, e.text.c_str()));
  Point2I childMargin(0, 0);
  std::sscanf(scroll->getDataField(StringTable::insert("childMargin"), nullptr), "%d %d", &childMargin.x,
              &childMargin.y);
  const S64 cm = childMargin.x;
  const S64 bar = S64(scroll->getBarThickness()) + 2 * S64(listProfile->mBorderThickness);
  const S64 tx = profile->mTextOffset.x;
  // With width 100, offset 4, margin 2 and bar 20, 100 - 4 - 4 - 20 = 72 is left for text. A text
  // 90 wide makes the list 4 + 4 + 20 + 90 = 118; with a margin of 0, two spare pixels are added.
  if (S64(width) - tx - 2 * cm - bar < textW)
    width = clampToS32(2 * cm + tx + bar + textW + (cm == 0 ? 2 : 0));

  const S32 fontHeight = font ? S32(font->getHeight()) : 0;
  list->setCellSize(Point2I(width, fontHeight + 2));
  for (const PopUpEntry& e : mEntries)
    list->addEntry(e.id, e.text.c_str());

  const Point2I top = localToGlobalCoord(Point2I(0, 0));
  const S32 margin = clampToS32(2 * (S64(listProfile->mBorderThickness) + childMargin.y));
  // placeList needs the height of the filled list, so this comes after the rows are added.
  const Placement place = placeList(canvasExtent.y, top.y, mBounds.extent.y, list->getExtent().y, margin);
  mRevOffset = 0;
  if (place.above)
  {
    if (mReverseTextList)
      reverseList(list);
  }
  else if (mSelIndex >= 0 && size_t(mSelIndex) < mEntries.size())
    list->setSelectedRowQuietly(mSelIndex);

  Point2I at(top.x, place.top);
  // A widened list that would pass the canvas edge moves left by the extra width, which lines up
  // the right edges: control at 700 and 100 wide, list 150, canvas 800 gives 700 - 50 = 650.
  if (S64(at.x) + width > canvasExtent.x && width > mBounds.extent.x)
    at.x = clampToS32(S64(at.x) - (S64(width) - mBounds.extent.x));
  scroll->setBounds(RectI(at, Point2I(width, place.height)));

  // Each part's "onAdd" may delete that part, another one or this control: the parts that are left then go.
  SimObjectPtr<GuiControl> self(this);
  SimObjectPtr<GuiCanvas> canvas(root);
  GuiControl* const parts[3] = {list, scroll, background};
  if (!registerParts(parts, 3, this, root))
    return false;
  scroll->addObject(list);
  background->addObject(scroll);
  // These members are set before pushDialog because waking the parts can run script that closes
  // the list, and dismissList works from them.
  mTextList = list;
  mScrollCtrl = scroll;
  mBackground = background;
  mBackgroundClicked = false;
  mIsOpen = true;
  root->pushDialog(background, 99);
  // A null mTextList here means that the list was closed or deleted while the dialog was being
  // pushed.
  if (!self || !canvas || !mTextList)
    return false;
  if (place.scrollToSel && mSelIndex >= 0)
  {
    const S32 row = (place.above && mReverseTextList) ? S32(list->getEntryCount()) - mSelIndex - 1 : mSelIndex;
    list->scrollCellVisible(Point2I(0, row));
  }
  root->setFirstResponder(list);
  setUpdate();
  return true;
}

void GuiPopUpMenuBase::dismissList()
{
  GuiPopUpBackgroundBase* background = mBackground;
  GuiPopUpTextListBase* list = mTextList;
  // The members are emptied before the calls that may run callbacks, so a closePopUp or
  // dismissList from inside one finds nothing left to close.
  mBackground = nullptr;
  mTextList = nullptr;
  mScrollCtrl = nullptr;
  mIsOpen = false;
  if (list)
  {
    // Without its way back the leaving list cannot report a further choice to this control.
    list->mPopUp = nullptr;
    if (list->isMouseLocked())
      list->mouseUnlock();
  }
  if (!background)
    return;
  background->mPopUp = nullptr;
  // Its "onSleep" callbacks may delete it (or anything else).
  SimObjectPtr<GuiControl> leaving(background);
  if (GuiCanvas* root = background->getRoot())
    root->popDialog(background);
  // The list that closed it may still be handling its event: it goes once that is over.
  if (leaving)
    Sim::postCurrentEvent(background, new DeletePopUpListEvent);
}

void GuiPopUpMenuBase::closePopUp()
{
  if (!mIsOpen)
    return;
  GuiPopUpTextListBase* list = mTextList;
  const S32 row = list ? list->getSelectedRow() : -1;
  const S32 index = rowToIndex(row, mRevOffset);
  // An index outside the entries means that nothing was chosen.
  mSelIndex = (index >= 0 && size_t(index) < mEntries.size()) ? index : -1;

  SimObjectPtr<GuiControl> self(this);
  const bool chosen = mSelIndex >= 0;
  // Text and id are copied now, as the callbacks below may change mEntries or delete this control.
  const std::string text = chosen ? mEntries[size_t(mSelIndex)].text : std::string();
  const S32 id = chosen ? mEntries[size_t(mSelIndex)].id : 0;
  if (chosen)
  {
    if (mReplaceText)
      showText(text.c_str());
    if (!self)
      return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", id);
    // The console variable is to hold the id, so this follows showText, which puts the text there.
    setVariable(number);
  }

  // The list goes before the script hears of the choice, so that a callback may delete this control or open the
  // list again.
  dismissList();
  if (!self)
    return;
  if (GuiCanvas* root = getRoot())
    if (mAwake && mVisible && mProfile && mProfile->mCanKeyFocus)
      root->setFirstResponder(this);

  if (self && isMethod("onSelect"))
  {
    if (chosen)
    {
      char number[16];
      std::snprintf(number, sizeof number, "%d", id);
      Con::executef(this, 3, "onSelect", number, text.c_str());
    }
    else
      Con::executef(this, 1, "onCancel");
  }
  // The command runs after a cancel as well as after a choice.
  if (self && mConsoleCommand && *mConsoleCommand)
    Con::evaluate(mConsoleCommand, false);
  if (self)
    setUpdate();
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiPopUpMenuBase::drawColorBox(const Point2I& at, const ColorI& color)
{
  const RectI box(at, Point2I(15, 10));
  dglDrawRectFill(box, color);
  dglDrawRect(box, ColorI(0, 0, 0, 255));
}

void GuiPopUpMenuBase::onRender(Point2I offset, const RectI&)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const S32 w = mBounds.extent.x, h = mBounds.extent.y;
  const RectI r(offset, mBounds.extent);
  const Vector<RectI>& pieces = profile->mBitmapArrayRects;
  const bool framed = profile->mProfileForChildren && !pieces.empty();
  const S32 arrowW = framed && pieces.size() > 2 ? pieces[2].extent.x : 0;

  auto background = [&](S32 bar, const ColorI& fill, const TextureHandle& texture) {
    // Each state takes three pieces, so state 3 needs at least 9; a profile with fewer is drawn
    // with the plain fill.
    if (framed && S64(pieces.size()) >= 3 * bar)
      renderFixedBitmapBordersFilled(r, bar, profile);
    else
      dglDrawRectFill(r, fill);
    if (texture)
    {
      dglClearBitmapModulation();
      dglDrawBitmapStretch(texture, RectI(offset, mBitmapBounds));
    }
  };
  // A control being drawn starts inside the window; its far edges are held to the pixel range.
  const S32 l = offset.x, t = offset.y, rr = mClampToS32(S64(offset.x) + w - 1), b = mClampToS32(S64(offset.y) + h - 1);
  if (mIsOpen || mMouseOver)
  {
    if (mIsOpen)
      background(3, profile->mFillColor, mTextureDown ? mTextureDown : mTextureNormal);
    else
      background(2, profile->mFillColorHL, mTextureNormal);
    if (!framed)
    {
      const ColorI white(255, 255, 255, 255);
      dglDrawLine(l, t, rr, t, white);
      dglDrawLine(l, t, l, b, white);
      dglDrawLine(l + 1, b, rr - 1, b, profile->mBorderColor);
      dglDrawLine(rr, t + 1, rr, b - 1, profile->mBorderColor);
    }
  }
  else
  {
    background(1, profile->mFillColorNA, mTextureNormal);
    if (!framed)
      dglDrawRect(r, profile->mBorderColorNA);
  }

  GFont* font = mFont;
  if (font)
  {
    const S32 textW = textWidth(font, mText);
    // Signed: a font taller than the control centres its text on it.
    const S64 y = (S64(h) - S32(font->getHeight())) / 2;
    // x counts from the control's left edge. Left-aligned text wider than the control is set so
    // that its end stays visible beside the arrow: 150 wide in an unframed control of 100 gives
    // 100 - 150 - 12 = -62.
    S64 x;
    if (profile->mAlignment == GuiControlProfile::RightJustify)
      x = (framed ? S64(w) - arrowW : w) - textW;
    else if (profile->mAlignment == GuiControlProfile::CenterJustify)
      x = ((framed ? S64(w) - arrowW : w) - textW) / 2;
    else if (textW <= w)
      x = profile->mTextOffset.x;
    else
      x = framed ? S64(w) - arrowW - textW : S64(w) - textW - 12;
    // The text offset is a profile value of any size: places are held to the pixel range.
    auto at = [&](S64 dx, S64 dy) { return Point2I(mClampToS32(offset.x + dx), mClampToS32(offset.y + dy)); };

    ColorI box;
    if (mSelIndex >= 0 && size_t(mSelIndex) < mEntries.size() && getColoredBox(box, mEntries[size_t(mSelIndex)].id))
    {
      drawColorBox(at(profile->mTextOffset.x, (S64(h) - 10) / 2), box);
      x += S64(profile->mTextOffset.x) + 15;
    }

    dglSetBitmapModulation(modulation(mActive && mIsOpen ? profile->mFontColors[0] : profile->mFontColors[2]));
    if (fieldCount(mText) >= 2)
    {
      const std::string first = field(mText, 0), second = field(mText, 1);
      dglDrawText(font, at(x, y), reinterpret_cast<const UTF8*>(first.c_str()), profile->mFontColors, 9);
      // The second field ends where the arrow piece begins, or 12 pixels from the right without a
      // frame, where the triangle drawn below starts.
      const S64 right = framed ? S64(w) - arrowW : S64(w) - 12;
      dglDrawText(font, at(right - textWidth(font, second.c_str()), y),
                  reinterpret_cast<const UTF8*>(second.c_str()), profile->mFontColors, 9);
    }
    else
      dglDrawText(font, at(x, y), reinterpret_cast<const UTF8*>(mText),
                  profile->mFontColors, 9);
  }

  if (!framed)
  {
    // A small down-pointing triangle at the right end.
    const S32 x0 = mClampToS32(S64(offset.x) + w - 12), y0 = mClampToS32(S64(offset.y) + h / 2 - 4);
    for (S32 dy = 0; dy <= 8; ++dy)
    {
      // Each inset but the last covers two rows, so the nine rows are 9, 9, 7, 7, 5, 5, 3, 3 and 1
      // pixels wide.
      const S32 inset = dy / 2;
      dglDrawRectFill(RectI(mAddSatS32(x0, inset), mAddSatS32(y0, dy), 9 - 2 * inset, 1),
                      profile->mFontColors[0]);
    }
  }
}
