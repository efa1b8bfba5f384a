// Text objects: fonts, text, layout, fitting the quad to the text, and the object's place in scenes and copies.
// Drawing is in vsxTextObjectRender.cpp, script methods in vsxTextObjectMethods.cpp.
#include "VSX/shapes/vsxTextObject.h"

#include "VSX/common/vsxGeometry.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Holds text as UTF-16 units with a list of font sizes, and works out a box for each unit inside
// the object's quad. Changes to the text, the fonts or the metrics mark mLayoutDirty, and
// calculateLayout rebuilds mLayout when getCharacterArea next needs it. Without word wrap,
// autoSizeToText fits the quad to the text; with it, the quad stays and lines break at its width.
// mLayout has one box more than the text, for the position after the last unit. Internal resizing
// goes through Parent::setSize, because this class's own setSize also rescales the line height and
// aspect ratio.
IMPLEMENT_CONOBJECT(vsxTextObject);

namespace {

// The same labels serve the field's enum table and setFieldTextAlign, so a new alignment needs a
// row here and a case in alignLine and, where the quad should grow differently, in autoSizeToText.
const EnumTable::Enums kTextAligns[] = {
    {vsxTextObject::AlignLeft, "Left"},
    {vsxTextObject::AlignCenter, "Center"},
    {vsxTextObject::AlignRight, "Right"},
    {vsxTextObject::AlignJustify, "Justify"},
};
const EnumTable gTextAlignTable(sizeof(kTextAligns) / sizeof(kTextAligns[0]), kTextAligns);

inline vsxTextObject* self(void* object) { return static_cast<vsxTextObject*>(object); }

inline bool isWhitespace(UTF16 c) { return c == 0 || c == u'\t' || c == u'\n' || c == u' '; }

inline bool isFinite(const vsxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

vsxTextObject::vsxTextObject()
    : mLayoutDirty(true), mFontName(StringTable::insert("")), mWordWrap(false), mHideOverflow(true),
      mTextAlign(AlignLeft), mLineHeight(12.0f), mAspectRatio(1.0f), mLineSpacing(0.0f), mCharacterSpacing(0.0f),
      mAutoSize(true), mBilinearFilter(false), mSnapToInteger(false), mNoUnicode(false), mCursorPosition(0),
      mSelectionEnd(-1), mShowCursor(false), mCursorColour(0.0f, 0.0f, 0.0f, 1.0f), mCursorBlinkTime(0.0f)
{
  // An empty text still has its end box, which keeps mLayout one longer than mText from the start.
  mLayout.resize(1);
}

vsxTextObject::~vsxTextObject() = default;

// ---- fields --------------------------------------------------------------------------------------------------------

bool vsxTextObject::setFieldText(void* object, const char* data)
{
  self(object)->setText(data);
  return false;
}

const char* vsxTextObject::getFieldText(void* object, const char*) { return self(object)->getTextUTF8(); }

bool vsxTextObject::setFieldFont(void* object, const char* data)
{
  self(object)->setFont(data);
  return false;
}

bool vsxTextObject::setFieldWordWrap(void* object, const char* data)
{
  self(object)->setWordWrap(Platform::parseBool(data));
  return false;
}

bool vsxTextObject::setFieldTextAlign(void* object, const char* data)
{
  // Labels match without regard to case, so "center" works; an unknown label leaves the alignment
  // as it was.
  for (const EnumTable::Enums& entry : kTextAligns)
    if (Platform::compareStringsNoCase(entry.label, data) == 0) {
      self(object)->setTextAlign(entry.index);
      break;
    }
  return false;
}

bool vsxTextObject::setFieldLineHeight(void* object, const char* data)
{
  self(object)->setLineHeight(Platform::parseFloat(data));
  return false;
}

bool vsxTextObject::setFieldAspectRatio(void* object, const char* data)
{
  self(object)->setAspectRatio(Platform::parseFloat(data));
  return false;
}

bool vsxTextObject::setFieldLineSpacing(void* object, const char* data)
{
  self(object)->setLineSpacing(Platform::parseFloat(data));
  return false;
}

bool vsxTextObject::setFieldCharacterSpacing(void* object, const char* data)
{
  self(object)->setCharacterSpacing(Platform::parseFloat(data));
  return false;
}

// Replaces the whole list of sizes. The font name has to be set first, since addFontSize refuses
// every size without one; a duplicate or out-of-range size is skipped with a warning and the rest
// are still added.
bool vsxTextObject::setFieldFontSizes(void* object, const char* data)
{
  vsxTextObject* text = self(object);
  // No list can hold more distinct sizes than the range allows: a longer one is refused before it is read.
  constexpr U32 kMostSizes = U32(MAX_FONT_SIZE - MIN_FONT_SIZE + 1);
  const vsxStringElements sizes(data, kMostSizes);
  if (!sizes.isSplit()) {
    Con::warnf("vsxTextObject::setFontSizes - %u sizes given; at most %u distinct sizes (%d to %d) exist.",
               sizes.count(), kMostSizes, MIN_FONT_SIZE, MAX_FONT_SIZE);
    return false;
  }
  // Cleared only once the list is known to be short enough, so a refused list keeps the old sizes.
  text->removeAllFontSizes();
  for (U32 i = 0; i < sizes.count(); i++)
    text->addFontSize(sizes.getInt(i));
  return false;
}

// Sizes of 12 and 24 come back as "12 24", in list order, which need not be ascending.
const char* vsxTextObject::getFieldFontSizes(void* object, const char*)
{
  const vsxTextObject* text = self(object);
  std::string sizes;
  for (const FontEntry& entry : text->mFonts) {
    if (!sizes.empty())
      sizes += ' ';
    sizes += std::to_string(entry.size);
  }
  char* buffer = Con::getReturnBuffer(U32(sizes.size() + 1));
  std::memcpy(buffer, sizes.c_str(), sizes.size() + 1);
  return buffer;
}

bool vsxTextObject::setFieldTextColor(void* object, const char* data)
{
  return Parent::setFieldBlendColor(object, data);
}

void vsxTextObject::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxTextObject O;
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  // The offset only fills the registration's slot: the setter and getter work on the text itself
  // and never on mFontName. The fontSizes field below does the same.
  addProtectedField("text", TypeString, Offset(mFontName, O), &setFieldText, &getFieldText, 1, nullptr,
                    "The text, as UTF-8.");
  addProtectedField("font", TypeString, Offset(mFontName, O), &setFieldFont, get, 1, nullptr, "The font face.");
  addProtectedField("wordWrap", TypeBool, Offset(mWordWrap, O), &setFieldWordWrap, get, 1, nullptr,
                    "Whether lines wrap at the quad's width.");
  addField("hideOverflow", TypeBool, Offset(mHideOverflow, O), "Whether glyphs are clipped to the quad.");
  addProtectedField("textAlign", TypeEnum, Offset(mTextAlign, O), &setFieldTextAlign, get, 1, &gTextAlignTable,
                    "Line alignment: Left, Center, Right or Justify.");
  addProtectedField("lineHeight", TypeF32, Offset(mLineHeight, O), &setFieldLineHeight, get, 1, nullptr,
                    "The height of a line in world units.");
  addProtectedField("aspectRatio", TypeF32, Offset(mAspectRatio, O), &setFieldAspectRatio, get, 1, nullptr,
                    "The width of a character relative to its height.");
  addProtectedField("lineSpacing", TypeF32, Offset(mLineSpacing, O), &setFieldLineSpacing, get, 1, nullptr,
                    "Extra space between lines, in font pixels.");
  addProtectedField("characterSpacing", TypeF32, Offset(mCharacterSpacing, O), &setFieldCharacterSpacing, get, 1,
                    nullptr, "Extra space between characters, in font pixels.");
  // A plain field, so setting it only stores the flag and fits nothing at that moment.
  addField("autoSize", TypeBool, Offset(mAutoSize, O), "Whether the quad is fitted to the text.");
  addProtectedField("fontSizes", TypeString, Offset(mFontName, O), &setFieldFontSizes, &getFieldFontSizes, 1,
                    nullptr, "The font sizes kept, in pixels.");
  addProtectedField("textColor", TypeColorF, Offset(mBlendColor, O), &setFieldTextColor, get, 1, nullptr,
                    "The text colour (the blend colour).");
  addField("bilinearFilter", TypeBool, Offset(mBilinearFilter, O), "Whether glyphs are sampled with linear filtering.");
  addField("snapToInteger", TypeBool, Offset(mSnapToInteger, O), "Whether glyph corners are rounded to whole units.");
  addField("noUnicode", TypeBool, Offset(mNoUnicode, O), "Kept for scripts; text is always converted from UTF-8.");
}

// ---- fonts -------------------------------------------------------------------------------------------------------------

bool vsxTextObject::addFontSize(S32 size)
{
  if (!mFontName || !mFontName[0]) {
    Con::warnf("vsxTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
               size);
    return false;
  }
  // A size may appear once in the list; removeFontSize depends on this, as it stops at the first
  // match.
  for (const FontEntry& entry : mFonts)
    if (entry.size == size) {
      Con::warnf("vsxTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                 size);
      return false;
    }
  // A rasteriser asked for a huge size would spend long on glyphs that fit no font sheet.
  if (size < MIN_FONT_SIZE || size > MAX_FONT_SIZE) {
    Con::warnf("vsxTextObject::addFontSize - Unable to create font at size %d. Sizes must be %d to %d.", size,
               MIN_FONT_SIZE, MAX_FONT_SIZE);
    return false;
  }
  Resource<GFont> font = GFont::create(mFontName, U32(size), Con::getVariable("$GUI::fontCacheDirectory"));
  if (font.isNull()) {
    Con::warnf("vsxTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.", mFontName,
               size);
    return false;
  }
  // Loads the 96 units from 32 to 127 before the font joins the list.
  for (UTF16 c = 32; c < 128; c++)
    font->loadCharInfo(c);
  FontEntry entry;
  entry.font = font;
  entry.size = size;
  mFonts.push_back(entry);
  mLayoutDirty = true;
  return true;
}

// Removing the first entry changes the font that layout and fitting measure with, since both use
// mFonts[0], so the layout is marked for a rebuild.
void vsxTextObject::removeFontSize(S32 size)
{
  for (U32 i = 0; i < mFonts.size(); i++)
    if (mFonts[i].size == size) {
      // The last entry takes the place of the one removed.
      mFonts[i] = mFonts.back();
      mFonts.pop_back();
      mLayoutDirty = true;
      return;
    }
  Con::warnf("vsxTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void vsxTextObject::removeAllFontSizes()
{
  mFonts.clear();
  mLayoutDirty = true;
}

// Works out how many screen pixels a character covers: a height of 10 seen by a camera 80 high on
// a 640-pixel screen gives 10 / 80 x 640 = 80. Fractions are cut off.
bool vsxTextObject::addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight)
{
  if (cameraHeight > 0.0f && screenHeight > 0 && characterHeight > 0.0f) {
    const F32 size = characterHeight / cameraHeight * F32(screenHeight);
    if (size < F32(MAX_FONT_SIZE + 1))
      return addFontSize(S32(size));
    // Converting a float too large for an S32 is undefined, so an oversized result is replaced by
    // the first size above the limit, which addFontSize refuses with its usual warning.
    return addFontSize(MAX_FONT_SIZE + 1);
  }
  Con::errorf("vsxTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight");
  return false;
}

// Picks the smallest size that is at least pixelSize, or the largest there is when none reaches
// it. From 12, 24 and 48, a request for 20 gives 24 and one for 60 gives 48. The pointer refers
// into mFonts, so it must not be kept across a change to the list.
const vsxTextObject::FontEntry* vsxTextObject::findFont(S32 pixelSize) const
{
  if (mFonts.empty())
    return nullptr;
  const FontEntry* best = &mFonts[0];
  if (pixelSize <= 0 || mFonts.size() == 1)
    return best;
  for (U32 i = 1; i < mFonts.size(); i++) {
    const FontEntry& entry = mFonts[i];
    // The first test moves down to a closer size that is still large enough; the second moves up
    // while the best so far is too small. Together they make the result independent of list order.
    if ((entry.size >= pixelSize && entry.size < best->size) || (best->size < pixelSize && best->size < entry.size))
      best = &entry;
  }
  return best;
}

bool vsxTextObject::setFont(const char* name)
{
  // Stored before the sizes are rebuilt, because addFontSize creates each font from mFontName.
  mFontName = StringTable::insert(name ? name : "");
  if (mFonts.empty())
    return false;
  // The sizes are noted and the list emptied first, as addFontSize would refuse each one as a
  // duplicate while the old entries remained. A size the new face cannot supply drops out.
  std::vector<S32> sizes;
  for (const FontEntry& entry : mFonts)
    sizes.push_back(entry.size);
  mFonts.clear();
  for (S32 size : sizes)
    addFontSize(size);
  mLayoutDirty = true;
  if (mAutoSize)
    autoSizeToText();
  // If no size could be made, the name is cleared too, so the object does not keep a face that
  // failed.
  if (mFonts.empty())
    mFontName = StringTable::insert("");
  return !mFonts.empty();
}

// Gives the factors from font pixels to world units. A line height of 12 with a font 24 pixels
// high gives 0.5 down, and 0.5 times the aspect ratio across. A missing font or one of zero height
// gives 0 by 0 instead of a division by zero.
Point2F vsxTextObject::getCharacterScale(GFont* font) const
{
  F32 lineHeight = mLineHeight;
  if (lineHeight <= 0.0f) {
    U32 lines = 1;
    for (UTF16 c : mText)
      lines += c == u'\n' ? 1 : 0;
    lineHeight = getSize().y / F32(lines);
  }
  const U32 fontHeight = font ? font->getHeight() : 0;
  if (fontHeight == 0)
    return Point2F(0.0f, 0.0f);
  const F32 yScale = lineHeight / F32(fontHeight);
  return Point2F(mAspectRatio * yScale, yScale);
}

// ---- text -----------------------------------------------------------------------------------------------------------------

void vsxTextObject::setText(const UTF16* text, U32 length)
{
  // The text ends at its first terminator, if it has one.
  U32 used = 0;
  while (used < length && text[used])
    used++;
  mText.assign(text, text + used);
  // The boxes are reset along with the text, so their number matches even before the next layout.
  mLayout.assign(mText.size() + 1, CharacterBox());
  mLayoutDirty = true;
  if (!mFonts.empty() && !mWordWrap)
    autoSizeToText();
  setCursor(S32(mText.size()) - 1);
}

void vsxTextObject::setText(const char* text)
{
  // UTF-8 to UTF-16: never more units than bytes.
  const U32 bytes = text ? U32(std::strlen(text)) : 0;
  // The extra unit leaves room for the terminator and keeps the buffer non-empty for null or empty
  // text.
  std::vector<UTF16> wide(bytes + 1);
  const U32 units = bytes ? convertUTF8toUTF16(text, wide.data(), bytes + 1) : 0;
  setText(wide.data(), units);
}

// Joins the text before the cursor, the new units and the rest, then sets the result as a whole.
// Inserting "XY" at cursor 1 of "ab" gives "aXYb" with the cursor at 3.
void vsxTextObject::insertText(const UTF16* text, U32 length)
{
  const U32 at = U32(std::clamp<S32>(mCursorPosition, 0, S32(mText.size())));
  U32 used = 0;
  while (used < length && text[used])
    used++;
  std::vector<UTF16> joined(mText.begin(), mText.begin() + at);
  joined.insert(joined.end(), text, text + used);
  joined.insert(joined.end(), mText.begin() + at, mText.end());
  setText(joined.data(), U32(joined.size()));
  // Comes after setText, which moves the cursor itself. It is assigned directly because the place
  // after the last unit is beyond the range setSelection allows.
  mCursorPosition = S32(at + used);
}

const char* vsxTextObject::getTextUTF8() const
{
  std::vector<UTF16> terminated(mText);
  terminated.push_back(0);
  // One UTF-16 unit needs at most 3 bytes in UTF-8; a surrogate pair needs 4 for its two units.
  // One more byte holds the terminator.
  const U32 size = U32(mText.size()) * 3 + 1;
  char* buffer = Con::getReturnBuffer(size);
  convertUTF16toUTF8(terminated.data(), buffer, size);
  return buffer;
}

// A negative end means no selection, only a cursor. In a text of 5 units, 4 and 1 are swapped to 1
// and 4, while 9 and 7 both clamp to 4 and so leave just the cursor there.
void vsxTextObject::setSelection(S32 start, S32 end)
{
  if (end >= 0 && end < start)
    std::swap(start, end);
  // An empty text has its cursor at 0, where the next character goes.
  const S32 last = std::max(S32(mText.size()) - 1, 0);
  start = std::clamp(start, 0, last);
  end = std::min(end, last);
  mCursorPosition = start;
  mSelectionEnd = end == start ? -1 : end;
}

// ---- settings ----------------------------------------------------------------------------------------------------------------

void vsxTextObject::setTextAlign(S32 align)
{
  mTextAlign = align;
  mLayoutDirty = true;
}

void vsxTextObject::setLineSpacing(F32 spacing)
{
  mLineSpacing = spacing;
  mLayoutDirty = true;
}

void vsxTextObject::setCharacterSpacing(F32 spacing)
{
  mCharacterSpacing = spacing;
  mLayoutDirty = true;
}

// Wrapping and fitting exclude each other: wrapping needs a fixed width to break at, so turning it
// on clears mAutoSize, and turning it off fits the quad at once.
void vsxTextObject::setWordWrap(bool wrap)
{
  mWordWrap = wrap;
  mLayoutDirty = true;
  if (wrap)
    mAutoSize = false;
  else
    autoSizeToText();
}

void vsxTextObject::resizeQuad(const vsxVector& size)
{
  Parent::setSize(size);
  updateSpatialConfig(true);
}

void vsxTextObject::setLineHeight(F32 height)
{
  // Written as a negated test so that a NaN, which fails every comparison, is refused too.
  if (!(height > 0.0f) || !std::isfinite(height)) {
    Con::warnf("vsxTextObject::setLineHeight() - Line height must be greater than zero! (%g)", height);
    return;
  }
  // The quad is scaled with the text while the old height is still stored: going from 12 to 24
  // doubles it. Assigning mLineHeight first would make the ratio 1.
  if (!mWordWrap && getFirstUpdateDone())
    resizeQuad(getSize() * (height / mLineHeight));
  mLayoutDirty = true;
  mLineHeight = height;
}

void vsxTextObject::setAspectRatio(F32 ratio)
{
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
    Con::warnf("vsxTextObject::setAspectRatio() - Aspect ratio must be greater than zero! (%g)", ratio);
    return;
  }
  // Only the width follows the ratio: going from 1 to 2 doubles it and keeps the height.
  if (!mWordWrap && getFirstUpdateDone())
    resizeQuad(vsxVector(getSize().x * (ratio / mAspectRatio), getSize().y));
  mLayoutDirty = true;
  mAspectRatio = ratio;
}

void vsxTextObject::setSize(const vsxVector& size)
{
  const vsxVector old = getSize();
  Parent::setSize(size);
  // The size is read back from the parent, so the factors come from the size actually in force.
  const vsxVector now = getSize();
  // Glyphs keep their share of the quad: the line height follows the height, the aspect ratio the change in shape.
  const F32 sx = now.x / old.x;
  const F32 sy = now.y / old.y;
  // An old size of zero makes a factor infinite or NaN. The metrics are then left alone, as one
  // bad factor would spoil them for good.
  if (std::isfinite(sx) && std::isfinite(sy) && sx > 0.0f && sy > 0.0f) {
    // Stretching 100 x 50 to 200 x 50 doubles the aspect ratio and keeps the line height; doubling
    // both sides keeps the ratio and doubles the line height.
    mAspectRatio = mAspectRatio * sx / sy;
    mLineHeight = mLineHeight * sy;
  }
  mLayoutDirty = true;
}

// ---- layout --------------------------------------------------------------------------------------------------------------------

void vsxTextObject::startLine(F32& x, F32& y, bool& firstWord, F32 yScale)
{
  // Lines run from the quad's top, at minus the half height, towards larger y.
  firstWord = true;
  y += mLineHeight + mLineSpacing * yScale;
  x = -getHalfSize().x;
}

// Walks the text once with a pen position, in the object's own space with the centre at 0, 0. A
// line is placed from the left edge and handed to alignLine as soon as its last unit is known, so
// alignment always sees finished widths.
void vsxTextObject::calculateLayout()
{
  const U32 length = U32(mText.size());
  mLayout.assign(length + 1, CharacterBox());
  GFont* font = mFonts.empty() ? nullptr : static_cast<GFont*>(mFonts[0].font);
  if (!font) {
    // Without a font nothing has a width; every box sits at the top-left corner.
    for (CharacterBox& box : mLayout) {
      box.x = -getHalfSize().x;
      box.y = -getHalfSize().y;
      box.height = mLineHeight;
    }
    mLayoutDirty = false;
    return;
  }
  const Point2F scale = getCharacterScale(font);
  const F32 xScale = scale.x, yScale = scale.y;
  const F32 hw = getHalfSize().x;
  const F32 L = mLineHeight;
  // Advances are in font pixels and need xScale to become world units: an advance of 10 at a scale
  // of 0.5 makes a box 5 wide.
  const F32 spaceAdvance = F32(font->getCharInfo(u' ').xIncrement);
  auto advance = [font](UTF16 c) { return F32(font->getCharInfo(c).xIncrement); };

  F32 x = -hw, y = -getHalfSize().y;
  U32 lineStart = 0;
  bool firstWord = true;
  for (U32 i = 0; i < length; i++) {
    const UTF16 c = mText[i];
    CharacterBox& box = mLayout[i];
    box.x = x;
    box.y = y;
    box.width = 0.0f;
    box.height = L;
    // The first word ends at any whitespace, even at the line's start; after that, lines break at
    // spaces instead of inside words.
    if (isWhitespace(c))
      firstWord = false;

    if (c == u'\t') {
      box.width = 3.0f * spaceAdvance * xScale;
      x += box.width;
      continue;
    }
    if (c == u'\n') {
      // The newline's box, of zero width, stays at the end of the line it closes, and the next
      // line starts with the unit after it.
      alignLine(lineStart, i);
      lineStart = i + 1;
      startLine(x, y, firstWord, yScale);
      continue;
    }

    const F32 own = advance(c);
    box.width = own * xScale;
    const bool hasNext = i + 1 < length;
    if (mWordWrap && c == u' ') {
      // Does the space and the word after it (the units up to the next whitespace) still fit on the line?
      F32 wordWidth = 0.0f;
      for (U32 j = i + 1; j < length && !isWhitespace(mText[j]); j++)
        wordWidth += advance(mText[j]);
      const F32 needed = (wordWidth + spaceAdvance) * xScale;
      // With the pen at 30, a right edge of 50, a space of 5 and a word of 20, 55 is past the
      // edge. The space then stays as the last unit of its line and the word opens the next one.
      if (x + needed <= hw) {
        x += (mCharacterSpacing + own) * xScale;
      } else {
        alignLine(lineStart, i);
        lineStart = i + 1;
        startLine(x, y, firstWord, yScale);
      }
      continue;
    }
    if (mWordWrap && firstWord && hasNext && !isWhitespace(mText[i + 1])) {
      // A first word too long for the line is broken between characters.
      if (hw < x + own * xScale + advance(mText[i + 1]) * xScale) {
        // Unit i stays on this line and the next unit starts the new one. With the pen at 42, two
        // units of 5 and an edge at 50, the second would reach 52, so the break falls between
        // them.
        alignLine(lineStart, i);
        lineStart = i + 1;
        startLine(x, y, firstWord, yScale);
        continue;
      }
    }
    x += (mCharacterSpacing + own) * xScale;
  }
  // The end box sits where the next character would go. It is set before the last alignLine call,
  // so it shifts with its line.
  CharacterBox& terminator = mLayout[length];
  terminator.x = x;
  terminator.y = y;
  terminator.width = 0.0f;
  terminator.height = L;
  alignLine(lineStart, length);
  mLayoutDirty = false;
}

// Moves the boxes from start to end, both included, once the line is complete. Left, centre and
// right shift the whole line by one amount; justify spreads the free width inside it.
void vsxTextObject::alignLine(U32 start, U32 end)
{
  if (start > end || end >= mLayout.size())
    return;
  const F32 hw = getHalfSize().x;
  const F32 width = getSize().x;
  const F32 first = mLayout[start].x;
  const F32 lineEnd = mLayout[end].x + mLayout[end].width;
  const F32 lineWidth = lineEnd - first;

  auto shift = [this, start, end](F32 dx) {
    for (U32 j = start; j <= end; j++)
      mLayout[j].x += dx;
  };
  switch (mTextAlign) {
  case AlignLeft:
    shift(-hw - first);
    return;
  case AlignCenter:
    // In a quad 100 wide, a line of 60 starting at -50 moves by 20 and then runs from -30 to 30.
    shift((width - lineWidth) * 0.5f - hw - first);
    return;
  case AlignRight:
    shift(hw - lineEnd);
    return;
  case AlignJustify:
    break;
  default:
    return;
  }

  // Justify stretches only wrapped lines: not the last line, nor one ended by a newline.
  const U32 length = U32(mText.size());
  // The length test has to come first: the last line's end is the end box, which has no unit in
  // mText.
  if (end >= length || mText[end] == u'\n')
    return;
  const F32 extra = width - lineWidth;
  // A line already wider than the quad is not squeezed. The second test also keeps end - start - 1
  // below from being zero, or wrapping round as an unsigned value.
  if (extra < 0.0f || end <= start + 1)
    return;
  U32 spaces = 0;
  for (U32 j = start; j < end; j++)
    spaces += mText[j] == u' ' ? 1 : 0;
  // Each box before a moved unit widens to reach it, so boxes stay side by side.
  F32 previousShift = 0.0f;
  if (spaces > 0) {
    // With 20 to spare and 2 spaces, each gap gains 10: the first word stays, the second moves by
    // 10 and the third by 20.
    const F32 share = extra / F32(spaces);
    F32 gathered = 0.0f;
    for (U32 j = start + 1; j < end; j++) {
      mLayout[j].x += gathered;
      mLayout[j - 1].width += gathered - previousShift;
      previousShift = gathered;
      // Added after the space itself has been moved, so the gap opens behind it.
      if (mText[j] == u' ')
        gathered += share;
    }
  } else {
    const F32 share = extra / F32(end - start - 1);
    for (U32 j = start + 1; j < end; j++) {
      const F32 moved = F32(j - start) * share;
      mLayout[j].x += moved;
      mLayout[j - 1].width += moved - previousShift;
      previousShift = moved;
    }
  }
}

// Gives a box in world units about the interpolated position. An index past the text is answered
// with the end box, so a cursor after the last character has a place too.
RectF vsxTextObject::getCharacterArea(U32 index)
{
  if (mLayoutDirty || mLayout.size() != mText.size() + 1)
    calculateLayout();
  const CharacterBox& box = mLayout[std::min<U32>(index, U32(mText.size()))];
  const vsxVector& position = getRenderPosition();
  return RectF(position.x + box.x, position.y + box.y, box.width, box.height);
}

// Measures the widest line with the first font and sets the quad to it. Empty text counts as one
// line of zero width. It does nothing without a font or while word wrap is on.
void vsxTextObject::autoSizeToText()
{
  if (mFonts.empty() || mWordWrap)
    return;
  GFont* font = mFonts[0].font;
  if (!font)
    return;
  const F32 yScale = getCharacterScale(font).y;
  const F32 spaceAdvance = F32(font->getCharInfo(u' ').xIncrement);
  F32 widest = 0.0f, line = 0.0f;
  U32 lines = 1;
  for (UTF16 c : mText) {
    if (c == u'\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      lines++;
    } else if (c == u'\t') {
      line += 3.0f * spaceAdvance;
    } else {
      line += F32(font->getCharInfo(c).xIncrement);
    }
  }
  // The last line has no newline to close it, so it is compared here.
  widest = std::max(widest, line);
  const vsxVector size(widest * mAspectRatio * yScale, (mLineSpacing + mLineHeight) * F32(lines));
  if (!isFinite(size))
    return;

  // The quad grows away from the edge the lines are aligned to.
  const vsxVector old = getSize();
  vsxVector position = getPosition();
  const F32 dw = size.x - old.x, dh = size.y - old.y;
  // The position is the quad's centre, so half the growth moves it. Growing from 40 to 60 wide,
  // left-aligned text moves 10 to the right and keeps its left edge; right-aligned text moves 10
  // to the left. The top edge stays in all cases.
  switch (mTextAlign) {
  case AlignCenter:
    position.y += dh * 0.5f;
    break;
  case AlignRight:
    position.x -= dw * 0.5f;
    position.y += dh * 0.5f;
    break;
  default:
    position.x += dw * 0.5f;
    position.y += dh * 0.5f;
    break;
  }
  // The parent's version keeps the line height and aspect ratio that this size was worked out
  // from.
  Parent::setSize(size);
  setPosition(position);
  updateSpatialConfig(true);
  mAutoSize = true;
  mLayoutDirty = true;
}

// ---- ticks and copies -----------------------------------------------------------------------------------------------

void vsxTextObject::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  // The parent's step may delete this object; the guard is checked before a member is touched
  // again.
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;
  mCursorBlinkTime += elapsed;
  if (mCursorBlinkTime > 0.75f) {
    // Flips the alpha between 1 and 0 each time the gathered time passes 0.75, which makes the
    // cursor blink.
    mCursorColour.alpha = 1.0f - mCursorColour.alpha;
    mCursorBlinkTime = 0.0f;
  }
}

void vsxTextObject::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  vsxTextObject* target = dynamic_cast<vsxTextObject*>(object);
  // Stopping at a copy onto itself also keeps setText from assigning the text from its own
  // storage.
  if (!target || target == this)
    return;
  target->mAutoSize = false;
  target->setText(mText.data(), U32(mText.size()));
  // Rebuilds the sizes the target already holds with this face; sizes it lacks are added in the
  // loop below, which needs the name set by then.
  target->setFont(mFontName);
  target->mWordWrap = mWordWrap;
  target->mHideOverflow = mHideOverflow;
  target->mTextAlign = mTextAlign;
  target->mLineHeight = mLineHeight;
  target->mAspectRatio = mAspectRatio;
  target->mLineSpacing = mLineSpacing;
  target->mCharacterSpacing = mCharacterSpacing;
  // Copied after setText and setFont, because a fit run by either of them turns the target's flag
  // on.
  target->mAutoSize = mAutoSize;
  target->mBilinearFilter = mBilinearFilter;
  target->mSnapToInteger = mSnapToInteger;
  target->mNoUnicode = mNoUnicode;
  // Sizes the target has already (a copy through the fields brings them) are not asked for twice.
  for (const FontEntry& entry : mFonts) {
    bool has = false;
    for (const FontEntry& existing : target->mFonts)
      has = has || existing.size == entry.size;
    if (!has)
      target->addFontSize(entry.size);
  }
  target->mLayoutDirty = true;
}

bool vsxTextObject::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // Tested before the warning, so an object met again under the same key neither warns nor writes
  // a second time.
  if (serialiseKey == getLastSaveKey())
    return true;
  Con::warnf("vsxTextObject::saveStream() - Text objects keep only their scene-object part in binary streams; their "
             "text and font settings are not saved.");
  return Parent::saveStream(stream, serialiseKey, serialiseIndex);
}
