/*
 * Lays marked-up text out as lines of atoms that flow around floating bitmaps, draws it, and
 * handles selection, links and scrolling. Changes to the text mostly just set mDirty; reflow then
 * discards the old layout and scans the text from its start. During the scan scanTag takes the
 * tags it knows, other runs wait as pending atoms, flushPendingAtoms places them in the free spans
 * between blockers, and finishLine closes a line. Positions are indices of UTF-16 units in mText.
 * Atoms, styles, links and lines point at one another and die together at the next reflow, so no
 * such pointer may be kept across a call that can reflow.
 */
#include "gui/controls/guiMLTextCtrl.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "math/mPixelMath.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

namespace {

// Drawn after a clipped atom. It is not part of mText, so text positions do not count it.
const char16_t kEllipsis[] = u"...";

// These characters end a tag argument, which keeps an unclosed tag from taking in the following
// lines.
bool isStopper(char16_t c)
{
  return c == 0 || c == u'\n' || c == u':' || c == u'>';
}

// Folds plain A to Z, which is enough for the tag keywords.
char16_t lower(char16_t c)
{
  return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

/// 0 to 9 for digits, 10 to 35 for letters of either case, -1 otherwise.
S32 hexDigitValue(char16_t c)
{
  if (c >= u'0' && c <= u'9')
    return S32(c - u'0');
  if (c >= u'a' && c <= u'z')
    return S32(c - u'a') + 10;
  if (c >= u'A' && c <= u'Z')
    return S32(c - u'A') + 10;
  return -1;
}

std::string toUTF8(const char16_t* units, size_t count)
{
  std::string out;
  out.reserve(count);
  // Stops at a zero unit even when count goes further.
  for (size_t i = 0; i < count && units[i]; ++i)
  {
    // Three bytes are enough, as clampToBMP keeps the character to 16 bits. getTextContent sizes
    // its buffer by the same rule.
    UTF8 bytes[3];
    const U32 n = oneUTF32toUTF8(clampToBMP(units[i]), bytes);
    out.append(reinterpret_cast<const char*>(bytes), n);
  }
  return out;
}

std::u16string toUTF16(const char* text)
{
  std::u16string out;
  if (!text)
    return out;
  UTF16* converted = convertUTF8toUTF16_create(reinterpret_cast<const UTF8*>(text));
  if (converted)
  {
    out = converted;
    // The converter hands over an array, which is freed here once the string has its own copy.
    delete[] converted;
  }
  return out;
}

/// How many bytes of the UTF-8 text to keep so that at most `limit` bytes remain and no character is cut.
size_t utf8Prefix(const char* text, size_t limit)
{
  size_t length = std::strlen(text);
  if (length <= limit)
    return length;
  size_t cut = limit;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where that character
  // starts. For "a" followed by a two-byte letter and a limit of 2, the byte at 2 is a
  // continuation, so 1 byte is kept.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut;
}

/// A face name a font tag may use: no path characters, no parent-folder step, no control characters.
bool isSafeFace(const std::string& face)
{
  if (face.empty() || face.find("..") != std::string::npos)
    return false;
  // Read as unsigned, so the bytes of letters beyond ASCII are not negative and do not count as
  // control characters.
  for (unsigned char c : face)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
      return false;
  return true;
}

bool overlaps(RectI a, const RectI& b)
{
  return a.intersect(b);
}

ColorF toColorF(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

} // namespace

GuiMLTextCtrl::GuiMLTextCtrl()
{
  mActive = true;
  mInitialText = StringTable::insert("", true);
  mSentinelBlocker.height = 0x7FFFFF;
  AudioProfile* denied = nullptr;
  if (Sim::findObject("InputDeniedSound", denied))
    mDeniedSound = denied;
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
  freeResources();
}

void GuiMLTextCtrl::initPersistFields()
{
  Parent::initPersistFields();
  // The "text" field fills mInitialText. It reaches the displayed text through onAdd and
  // inspectPostApply, not at the moment the field is set.
  addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMLTextCtrl));
  addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
  addField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl));
  addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
  addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
}

//---------------------------------------------------------------------------------------------------------------
// Text

void GuiMLTextCtrl::setText(const char* text)
{
  const char* source = text ? text : "";
  // maxChars counts bytes and is compared unsigned: -1 means no limit.
  const size_t limit = size_t(U32(mMaxChars));
  mText = toUTF16(std::string(source, utf8Prefix(source, limit)).c_str());
  // Cursor and selection are positions in the old text and mean nothing in the new one.
  mCursorPos = 0;
  mSelectionActive = false;
  mDirty = true;
  scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, bool reformat)
{
  const char* source = text ? text : "";
  // A piece that alone has maxChars bytes or more is refused whole and not shortened.
  if (std::strlen(source) >= size_t(U32(mMaxChars)))
    return;
  mText += toUTF16(source);
  // Without reformatting, the current layout stays on view until the next reflow. It still fits
  // the text, because appending moves no earlier position.
  if (reformat)
  {
    mCursorPos = 0;
    mSelectionActive = false;
    mDirty = true;
    scrollToTop();
  }
}

const char* GuiMLTextCtrl::getTextContent()
{
  const std::string utf8 = toUTF8(mText.data(), mText.size());
  // Each UTF-16 unit becomes at most 3 bytes, so 12 units ask for 37 bytes with the terminator.
  char* buffer = Con::getReturnBuffer(U32(mText.size() * 3 + 1));
  std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
  return buffer;
}

const char* GuiMLTextCtrl::getScriptValue()
{
  return getTextContent();
}

void GuiMLTextCtrl::setScriptValue(const char* value)
{
  setText(value);
}

// Returns true when the position was moved to, or already was at, an end of the text. With 5
// characters, -1 gives 0 and true, 3 gives false, and 5 or more gives 5 and true.
bool GuiMLTextCtrl::setCursorPosition(S32 position)
{
  if (position < 0)
  {
    mCursorPos = 0;
    return true;
  }
  if (U32(position) >= mText.size())
  {
    mCursorPos = U32(mText.size());
    return true;
  }
  mCursorPos = U32(position);
  return false;
}

void GuiMLTextCtrl::setAlpha(F32 alpha)
{
  // Above 1 the 8-bit alpha would wrap: keep it within 0 to 1.
  mAlpha = std::isnan(alpha) ? 1.0f : std::max(0.0f, std::min(alpha, 1.0f));
}

void GuiMLTextCtrl::insertChars(const char* text, U32 position)
{
  std::u16string inserted = toUTF16(text);
  const S64 count = S64(mText.size());
  // Here the limit counts UTF-16 units and leaves one spare: with maxChars 10 and 7 units present,
  // 7 + 1 + 5 is over the limit, so an insertion of 5 is cut to 10 - 7 - 1 = 2.
  if (mMaxChars > 0 && count + 1 + S64(inserted.size()) > mMaxChars)
  {
    // The text keeps at most maxChars - 1 characters; a text already that long takes nothing.
    const S64 room = std::max<S64>(0, S64(mMaxChars) - count - 1);
    inserted.resize(size_t(room));
  }
  if (inserted.empty())
  {
    // The sound tells that a real insertion was refused; inserting nothing stays silent.
    if (text && *text)
      playDeniedSound();
    return;
  }
  position = std::min<U32>(position, U32(mText.size()));
  mText.insert(position, inserted);
  // A cursor at or behind the insertion moves along, so it stays by the same character.
  if (mCursorPos >= position)
    mCursorPos += U32(inserted.size());
  mDirty = true;
}

void GuiMLTextCtrl::deleteChars(U32 start, U32 end)
{
  const U32 length = U32(mText.size());
  // Start and end are brought into the text and into order, so a reversed or overlong range
  // deletes nothing or less. The end is exclusive.
  start = std::min(start, length);
  end = std::min(std::max(end, start), length);
  mText.erase(start, end - start);
  // Deleting 3 to 7 puts a cursor at 5 on 3 and moves one at 9 to 5.
  if (mCursorPos > start && mCursorPos <= end)
    mCursorPos = start;
  else if (mCursorPos > end)
    mCursorPos -= end - start;
  mDirty = true;
}

void GuiMLTextCtrl::copyToClipboard(U32 start, U32 end)
{
  const U32 length = U32(mText.size());
  // The end is exclusive here, while mSelectionEnd is the last selected position; onKeyDown
  // therefore passes one more.
  start = std::min(start, length);
  end = std::min(std::max(end, start), length);
  Platform::setClipboard(toUTF8(mText.data() + start, end - start).c_str());
}

void GuiMLTextCtrl::playDeniedSound()
{
  if (AudioProfile* profile = mDeniedSound)
    if (AudioHandle handle = alxCreateSource(profile))
      alxPlay(handle);
}

//---------------------------------------------------------------------------------------------------------------
// Tags

bool GuiMLTextCtrl::scanForChar(U32 index, char16_t ch, U32& found) const
{
  U32 i = index;
  // The wanted character is tested before the stoppers, so ":" and ">" can be looked for although
  // both are stoppers themselves.
  while (i < mText.size() && mText[i] != ch && !isStopper(mText[i]))
    ++i;
  // An empty argument fails, as does meeting another stopper or the end of the text first.
  if (i >= mText.size() || mText[i] != ch || i == index)
    return false;
  found = i;
  return true;
}

// The keyword has to be given in lower case, since only the text is folded. Keywords contain their
// ":" or ">", so one that is the start of another does not match it by mistake.
bool GuiMLTextCtrl::matchesKeyword(U32 index, const char* keyword) const
{
  for (U32 k = 0; keyword[k]; ++k)
    if (index + k >= mText.size() || lower(mText[index + k]) != char16_t(keyword[k]))
      return false;
  return true;
}

// An argument that does not start with a number reads as 0, and "12abc" reads as 12.
S32 GuiMLTextCtrl::readInt(U32 start, U32 end) const
{
  // Tag arguments come from the text (chat from other players): numbers past the 32-bit range hold at its ends.
  return mClampToS32(std::strtoll(toUTF8(mText.data() + start, end - start).c_str(), nullptr, 10));
}

bool GuiMLTextCtrl::readColor(U32 start, U32 end, ColorI& color) const
{
  const U32 length = end - start;
  if (length != 6 && length != 8)
    return false;
  // Alpha stays 255 when just six digits are given: "FF8000" becomes 255, 128, 0, 255, and
  // "FF800080" has alpha 128.
  U8 channels[4] = {0, 0, 0, 255};
  for (U32 c = 0; c < length / 2; ++c)
    channels[c] = U8((hexDigitValue(mText[start + 2 * c]) * 16 + hexDigitValue(mText[start + 2 * c + 1])) & 0xFF);
  color.set(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

void GuiMLTextCtrl::copyStyleIfUsed()
{
  // Atoms keep a pointer to their style. Changing one in use would recolour text already emitted,
  // so the change goes to a copy, which also keeps the link to the style below it.
  if (mCurrentStyle && mCurrentStyle->used)
  {
    mCurrentStyle = newStyle(*mCurrentStyle);
    mCurrentStyle->used = false;
  }
}

// Returns true when a tag was consumed, with mScanPos moved behind it. On false neither position
// nor layout has changed, and reflow takes the "<" as ordinary text.
bool GuiMLTextCtrl::scanTag()
{
  const U32 at = mScanPos + 1;
  U32 end = 0;
  S32 width = mBounds.extent.x;

  if (matchesKeyword(at, "br>"))
  {
    // Pending text belongs to the line that ends here, so it is placed first.
    flushPendingAtoms();
    finishLine(at + 3);
    // Reset after finishLine, which records the value for the line just closed.
    mCurrentDiv = 0;
    mScanPos = at + 3;
    return true;
  }
  if (matchesKeyword(at, "font:"))
  {
    U32 faceEnd = 0;
    // In "<font:Arial:14>" the face runs to the second colon and the size from there to ">".
    if (!scanForChar(at + 5, u':', faceEnd) || !scanForChar(faceEnd + 1, u'>', end))
      return false;
    const S32 size = readInt(faceEnd + 1, end);
    // A size out of range makes the tag show as text, whereas a face that cannot be loaded is
    // swallowed and leaves the style as it was.
    if (size < 1 || size > S32(MaxFontSize))
      return false;
    if (Font* font = findFont(mText.substr(at + 5, faceEnd - (at + 5)), U32(size)))
    {
      copyStyleIfUsed();
      mCurrentStyle->font = font;
    }
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "tag:"))
  {
    if (!scanForChar(at + 4, u'>', end))
      return false;
    addTag(readInt(at + 4, end));
    mScanPos = end + 1;
    return true;
  }
  // Four tags that differ just in the style colour they set, reached through a pointer to the
  // member. "linkcolor:" cannot take "linkcolorhl:" because the colon is compared too.
  const struct
  {
    const char* keyword;
    ColorI Style::*color;
  } colorTags[] = {{"color:", &Style::color},
                   {"shadowcolor:", &Style::shadowColor},
                   {"linkcolor:", &Style::linkColor},
                   {"linkcolorhl:", &Style::linkColorHL}};
  for (const auto& tag : colorTags)
  {
    if (!matchesKeyword(at, tag.keyword))
      continue;
    const U32 start = at + U32(std::strlen(tag.keyword));
    ColorI color;
    if (!scanForChar(start, u'>', end) || !readColor(start, end, color))
      return false;
    // Done after the argument has proved good, so a malformed tag makes no copy.
    copyStyleIfUsed();
    mCurrentStyle->*tag.color = color;
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "shadow:"))
  {
    U32 xEnd = 0;
    if (!scanForChar(at + 7, u':', xEnd) || !scanForChar(xEnd + 1, u'>', end))
      return false;
    copyStyleIfUsed();
    mCurrentStyle->shadowOffset.set(readInt(at + 7, xEnd), readInt(xEnd + 1, end));
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "bitmap"))
  {
    U32 nameStart = 0;
    // The "bitmapk:" form asks for a place below the bitmaps that still float.
    bool keepBelow = false;
    if (matchesKeyword(at + 6, ":"))
      nameStart = at + 7;
    else if (matchesKeyword(at + 6, "k:"))
      nameStart = at + 8, keepBelow = true;
    else
      return false;
    if (!scanForChar(nameStart, u'>', end))
      return false;
    // The text before the tag is placed first, because the bitmap goes where mCurrentX then
    // stands.
    flushPendingAtoms();
    if (Bitmap* bitmap = findBitmap(mText.substr(nameStart, end - nameStart)))
      placeBitmap(bitmap, nameStart, keepBelow);
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "spush>"))
  {
    Style* pushed = newStyle(*mCurrentStyle);
    // The copy carries over the used flag of its source, but no atom points to it yet.
    pushed->used = false;
    pushed->next = mCurrentStyle;
    mCurrentStyle = pushed;
    mScanPos = at + 6;
    return true;
  }
  if (matchesKeyword(at, "spop>"))
  {
    // A pop without a matching push is ignored. A popped style stays in mStyles, as atoms may
    // still point to it.
    if (mCurrentStyle->next)
      mCurrentStyle = mCurrentStyle->next;
    mScanPos = at + 5;
    return true;
  }
  if (matchesKeyword(at, "sbreak>"))
  {
    flushPendingAtoms();
    // Ends lines until the sentinel alone is left, which puts what follows below every floating
    // bitmap. The loop ends because finishLine moves down past a bitmap even when lines have no
    // height.
    while (mBlockers.size() > 1)
      finishLine(mScanPos);
    mScanPos = at + 7;
    return true;
  }
  const char* justifications[] = {"just:left>", "just:right>", "just:center>"};
  for (U32 j = 0; j < 3; ++j)
    if (matchesKeyword(at, justifications[j]))
    {
      // Justification is applied when atoms are placed, so text read before the tag has to be
      // placed under the old setting.
      flushPendingAtoms();
      // 0 is left, 1 right and 2 centre, the values fitAtomsToWidth and placeBitmap test for.
      mJustify = j;
      mScanPos = at + U32(std::strlen(justifications[j]));
      return true;
    }
  if (matchesKeyword(at, "a:"))
  {
    if (!scanForChar(at + 2, u'>', end))
      return false;
    // Atoms and mPressedLink hold the address of this record, so it must not move when more links
    // are added.
    Link& link = mLinks.emplace_back();
    link.textStart = at + 2;
    link.length = end - (at + 2);
    // The prefix alone decides, and such a link is drawn without an underline.
    link.isGameLink = matchesKeyword(at + 2, "gamelink");
    mCurrentLink = &link;
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "/a>"))
  {
    // Atoms already emitted keep their own link pointer, so nothing has to be flushed.
    mCurrentLink = nullptr;
    mScanPos = at + 3;
    return true;
  }
  for (const char* keyword : {"lmargin%:", "lmargin:", "rmargin%:", "rmargin:"})
  {
    if (!matchesKeyword(at, keyword))
      continue;
    const U32 start = at + U32(std::strlen(keyword));
    if (!scanForChar(start, u'>', end))
      return false;
    S32 value = readInt(start, end);
    // Percentages are of the control's width: 25 in a control 400 wide gives 100. The product is
    // made in 64 bits to avoid a wrap.
    if (std::strchr(keyword, '%'))
      value = mClampToS32(S64(value) * width / 100);
    value = std::max(0, value);
    flushPendingAtoms();
    if (keyword[0] == 'l')
    {
      // Keeps at least one pixel to the right of the margin, and gives 0 for a control without
      // width.
      const U32 margin = U32(std::max(0, std::min(value, width - 1)));
      // At the start of a line the position follows the margin, even to the left. Further along it
      // is just pushed right when needed: going from margin 50 to 20 moves x = 50 to 20 and leaves
      // x = 80.
      if (mCurrentX == mLeftMargin)
        mCurrentX = margin;
      mLeftMargin = margin;
      mCurrentX = std::max(mCurrentX, mLeftMargin);
    }
    else
    {
      // The right margin is an x position from the left edge, not a distance from the right one:
      // 300 in a control 400 wide ends text at 300.
      mRightMargin = U32(value);
      if (mClipX > mRightMargin)
        mClipX = mRightMargin;
    }
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "clip:"))
  {
    if (!scanForChar(at + 5, u'>', end))
      return false;
    const S32 value = std::max(0, readInt(at + 5, end));
    flushPendingAtoms();
    // Stored as the x where the region ends, with 0 for none: a clip of 100 from x = 50 ends at
    // 150 or at the right margin, whichever is nearer. finishLine resets it, so a clip does not
    // outlast its line.
    mClipX = value == 0 ? 0 : std::min(mCurrentX + U32(value), mRightMargin);
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "/clip>"))
  {
    flushPendingAtoms();
    mClipX = 0;
    mScanPos = at + 6;
    return true;
  }
  if (matchesKeyword(at, "div:"))
  {
    if (!scanForChar(at + 4, u'>', end))
      return false;
    // finishLine takes the value in effect when the line ends, and onRender fills the line's
    // background when it is not 0.
    mCurrentDiv = readInt(at + 4, end);
    mScanPos = end + 1;
    return true;
  }
  if (matchesKeyword(at, "tab:"))
  {
    if (!scanForChar(at + 4, u'>', end))
      return false;
    mTabStops.clear();
    U32 start = at + 4;
    // The loop runs up to and including the closing ">", which ends the last number as a comma
    // would: "50,100" gives two stops. An empty piece reads as 0.
    for (U32 i = start; i <= end; ++i)
      if (i == end || mText[i] == u',')
      {
        mTabStops.push_back(readInt(start, i));
        start = i + 1;
      }
    mCurrentTabStop = 0;
    mScanPos = end + 1;
    return true;
  }
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Resources and records

GuiMLTextCtrl::Font* GuiMLTextCtrl::findFont(const std::u16string& face, U32 size)
{
  const std::string name = toUTF8(face.data(), face.size());
  // Compared by size and exact face name, so a face written in another letter case becomes a
  // record of its own.
  for (Font& font : mFonts)
    if (font.size == size && font.face == name)
      return &font;
  // The face names a file in the font cache: nothing that could lead out of it, and only a few per control.
  if (!isSafeFace(name) || mFonts.size() >= MaxFontsPerControl)
    return nullptr;
  Resource<GFont> font = GFont::create(name.c_str(), size, getGuiFontCacheDirectory(), 0);
  if (font.isNull())
    return nullptr;
  // Styles point at this record, so adding further fonts must not move it.
  Font& record = mFonts.emplace_back();
  record.face = name;
  record.size = size;
  record.font = font;
  return &record;
}

GuiMLTextCtrl::Bitmap* GuiMLTextCtrl::findBitmap(const std::u16string& name)
{
  if (name.size() > MaxBitmapNameLength)
    return nullptr;
  const std::string file = toUTF8(name.data(), name.size());
  // A name already loaded shares its texture, and reflow keeps these records, so laying out again
  // does not load it again.
  for (Bitmap& bitmap : mBitmaps)
    if (bitmap.name == file)
      return &bitmap;
  TextureHandle texture(file.c_str(), SingleLevelTexture, false);
  if (texture.isNull())
    return nullptr;
  Bitmap& record = mBitmaps.emplace_back();
  record.name = file;
  record.texture = texture;
  return &record;
}

void GuiMLTextCtrl::addTag(S32 id)
{
  for (const Tag& tag : mTags)
    if (tag.id == id)
    {
      Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
      return;
    }
  // The mark is the top of the line being built at this moment. With equal ids the first one
  // stays.
  mTags.push_back(Tag{id, mCurrentY});
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::newAtom(const Atom& from)
{
  // Lines and pending lists hold these addresses, so mAtoms must keep its elements in place as it
  // grows.
  return &mAtoms.emplace_back(from);
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::newStyle(const Style& from)
{
  // The source is often an element of the same container, and atoms keep the address returned, so
  // growing must not move the elements.
  return &mStyles.emplace_back(from);
}

// Drops the records together with the working pointers into them. Fonts and bitmaps stay, so a
// reflow need not load them again.
void GuiMLTextCtrl::freeLayout()
{
  mStyles.clear();
  mLinks.clear();
  mAtoms.clear();
  mBitmapRefs.clear();
  mLines.clear();
  mTags.clear();
  mLineAtoms.clear();
  mPendingAtoms.clear();
  mBlockers.clear();
  mTabStops.clear();
  mCurrentStyle = nullptr;
  mCurrentLink = nullptr;
  mPressedLink = nullptr;
  // There is no layout now; reflow clears the flag again right after this call.
  mDirty = true;
}

void GuiMLTextCtrl::freeResources()
{
  // Styles and bitmap references point at fonts and bitmaps, so the layout goes first.
  freeLayout();
  mFonts.clear();
  mBitmaps.clear();
  mDirty = true;
}

//---------------------------------------------------------------------------------------------------------------
// Layout

void GuiMLTextCtrl::emitTextAtom(U32 start, U32 length)
{
  // With no room between the margins the text gets no atom and is not shown.
  if (mLeftMargin >= mRightMargin)
    return;
  GFont* font = mCurrentStyle->font->font;
  Atom atom;
  atom.textStart = start;
  atom.length = length;
  atom.style = mCurrentStyle;
  atom.baseline = S32(font->getBaseline());
  // What the font height leaves below the baseline: height 16 with baseline 12 gives 4.
  atom.descent = S32(font->getHeight()) - S32(font->getBaseline());
  atom.link = mCurrentLink;
  // From now on copyStyleIfUsed makes a copy before it changes this style.
  mCurrentStyle->used = true;
  mPendingAtoms.push_back(newAtom(atom));
}

void GuiMLTextCtrl::flushPendingAtoms()
{
  std::vector<Atom*> atoms;
  // The waiting list is emptied at the start, so the atoms are handled once.
  atoms.swap(mPendingAtoms);
  U32 emptyPasses = 0;
  while (true)
  {
    bool placedAny = false;
    // Blockers are sorted by x and end with the sentinel at the right edge. With a bitmap from 100
    // to 150 in a control 400 wide, text fills 0 to 100 and goes on from 150 to 400.
    for (size_t b = 0; b < mBlockers.size() && !atoms.empty(); ++b)
    {
      const BitmapRef& blocker = *mBlockers[b];
      const S64 blockerEnd = S64(blocker.x) + blocker.width;
      if (S64(mCurrentX) >= blockerEnd)
        continue;
      if (S64(mCurrentX) < blocker.x)
      {
        S64 spanEnd = std::min<S64>(blocker.x, mRightMargin);
        if (mClipX)
          spanEnd = std::min<S64>(spanEnd, mClipX);
        // The right margin or the clip end has been reached, so spans further right are no use on
        // this line.
        if (S64(mCurrentX) >= spanEnd)
          break;
        const size_t placedBefore = mLineAtoms.size();
        atoms = fitAtomsToWidth(std::move(atoms), S32(spanEnd - S64(mCurrentX)));
        placedAny = placedAny || mLineAtoms.size() != placedBefore;
        // What did not fit goes on behind the blocker.
        if (!atoms.empty())
          mCurrentX = U32(std::max<S64>(0, blockerEnd));
      }
      else
        mCurrentX = U32(std::max<S64>(0, blockerEnd));
    }
    if (atoms.empty())
      break;
    // With no bitmap left in the way, a new line offers the full width. When nothing could be
    // placed in two such passes the text is given up, or the loop would not end.
    if (mBlockers.size() == 1 && !placedAny && ++emptyPasses >= 2)
      break;
    // Wraps to the next line, which also drops the bitmaps that end above it.
    finishLine(mScanPos);
  }
}

std::vector<GuiMLTextCtrl::Atom*> GuiMLTextCtrl::fitAtomsToWidth(std::vector<Atom*> atoms, S32 width)
{
  std::vector<Atom*> placed;
  std::vector<Atom*> rest;
  S32 used = 0;
  Atom* lastWhole = nullptr;
  bool cut = false;
  size_t i = 0;
  while (i < atoms.size())
  {
    Atom* atom = atoms[i];
    GFont* font = atom->style->font->font;
    const UTF16* text = reinterpret_cast<const UTF16*>(mText.data()) + atom->textStart;
    // What is left of the span; never negative.
    const U32 avail = U32(std::max(0, width - used));
    U32 n = 0;
    if (mClipX)
    {
      // Inside a clip region a word may be cut in the middle.
      n = font->getBreakPos(text, atom->length, avail, false);
      if (n == 0)
      {
        // The atom stays in the placed list with no length, so it does not come back as text for
        // the next line. The flag notes that text was lost and that dots are due.
        atom->length = 0;
        atom->width = 0;
        cut = true;
      }
      else if (n == atom->length)
      {
        atom->width = S32(font->getStrNWidthPrecise(text, n));
        lastWhole = atom;
      }
      else
      {
        // Room is kept for the dots: with 50 pixels left and dots 9 wide, the text gets 41. The
        // atom still counts as 50 wide, so nothing is placed behind the dots.
        const S32 dots = S32(font->getStrNWidth(reinterpret_cast<const UTF16*>(kEllipsis), 3));
        const U32 room = U32(std::max(0, S32(avail) - dots));
        const U32 shorter = font->getBreakPos(text, atom->length, room, false);
        if (shorter > 0)
        {
          atom->length = shorter;
          atom->width = S32(avail);
          atom->isClipped = true;
          // This atom shows its own dots, so no earlier one needs them.
          lastWhole = nullptr;
        }
        else
        {
          atom->length = 0;
          atom->width = 0;
          cut = true;
        }
      }
      // A clip region never wraps: what does not fit is cut away.
      n = atom->length;
    }
    else
    {
      n = font->getBreakPos(text, atom->length, avail, true);
      // A word that would be split moves on whole if the span already holds something. In an empty
      // span it is cut, since it might not fit anywhere else either.
      if (n == 0 || (n < atom->length && text[n - 1] != u' ' && !placed.empty()))
        break;
      atom->width = S32(font->getStrNWidthPrecise(text, n));
    }
    placed.push_back(atom);
    used += atom->width;
    ++i;
    if (!atom->isClipped && n < atom->length)
    {
      // The atom is split where it breaks: with start 20, length 11 and 6 units fitting, it keeps
      // 20 to 26 and a new atom takes the remaining 5 from 26. The tail is measured when it is
      // placed.
      Atom tail = *atom;
      tail.textStart = atom->textStart + n;
      tail.length = atom->length - n;
      tail.width = 0;
      tail.isClipped = false;
      atom->length = n;
      rest.push_back(newAtom(tail));
      break;
    }
    if (used > width)
      break;
  }
  // The split-off tail stands before the untouched atoms, so the text keeps its order.
  rest.insert(rest.end(), atoms.begin() + S64(i), atoms.end());

  // Text behind this atom was cut away completely, so the atom gives up some of its own to make
  // room for the dots. Its width stays, and later positions do not shift.
  if (cut && lastWhole)
  {
    GFont* font = lastWhole->style->font->font;
    const UTF16* text = reinterpret_cast<const UTF16*>(mText.data()) + lastWhole->textStart;
    const S32 dots = S32(font->getStrNWidth(reinterpret_cast<const UTF16*>(kEllipsis), 3));
    const U32 shorter = font->getBreakPos(text, lastWhole->length, U32(std::max(0, lastWhole->width - dots)), false);
    if (shorter > 0)
    {
      lastWhole->length = shorter;
      lastWhole->isClipped = true;
    }
  }

  // Moves the start once for the whole group: with 150 of 200 pixels used, right adds 50 and
  // centre adds 25.
  if (used < width)
  {
    if (mJustify == 1)
      mCurrentX += U32(width - used);
    else if (mJustify == 2)
      mCurrentX += U32((width - used) / 2);
  }
  for (Atom* atom : placed)
  {
    // Atoms stand side by side from mCurrentX. Their y has to wait for finishLine, when the
    // tallest atom of the line is known.
    atom->x = S32(mCurrentX);
    mCurrentX += U32(std::max(0, atom->width));
    mLineAtoms.push_back(atom);
  }
  return rest;
}

void GuiMLTextCtrl::finishLine(U32 endIndex)
{
  mClipX = 0;
  Line line;
  line.y = mCurrentY;
  // The current font's height serves a line without atoms, so empty lines take up room too.
  line.height = mCurrentStyle && mCurrentStyle->font ? S32(mCurrentStyle->font->font->getHeight()) : 0;
  line.textStart = mLastLineEnd;
  line.length = endIndex > mLastLineEnd ? endIndex - mLastLineEnd : 0;
  line.divStyle = mCurrentDiv;
  line.atoms = mLineAtoms;
  mLastLineEnd = std::max(mLastLineEnd, endIndex);
  mCurrentX = mLeftMargin;
  mCurrentTabStop = 0;
  if (!line.atoms.empty())
  {
    // Atoms share one baseline. With 12 above and 4 below in one and 20 and 6 in another, the line
    // is 26 high and the smaller atom starts 8 pixels lower.
    S32 maxBaseline = 0, maxDescent = 0;
    for (const Atom* atom : line.atoms)
    {
      maxBaseline = std::max(maxBaseline, atom->baseline);
      maxDescent = std::max(maxDescent, atom->descent);
    }
    line.height = maxBaseline + maxDescent;
    const Atom* last = line.atoms.back();
    const U32 textEnd = last->textStart + last->length;
    line.length = textEnd > line.textStart ? textEnd - line.textStart : 0;
    // The line ends with its last atom and not with endIndex, because text scanned already may
    // still wrap; the next line starts where this one stopped.
    mLastLineEnd = line.textStart + line.length;
    for (Atom* atom : line.atoms)
      atom->y = mCurrentY + maxBaseline - atom->baseline;
  }
  const S32 before = mCurrentY;
  mCurrentY += std::max(0, line.height);
  mLines.push_back(std::move(line));
  mLineAtoms.clear();
  // A line of no height (a font of height 0) would never get past a floating bitmap: step below the nearest.
  if (mCurrentY == before && mBlockers.size() > 1)
  {
    S32 nearest = 0x7FFFFFFF;
    for (const BitmapRef* blocker : mBlockers)
      if (blocker != &mSentinelBlocker)
        nearest = std::min(nearest, blocker->y + blocker->height);
    mCurrentY = std::max(mCurrentY, nearest);
  }
  // Bitmaps that end at or above the new line no longer narrow it: one 40 high from y = 0 is gone
  // after the third line of 16. The sentinel is kept, as the span searches rely on it.
  mBlockers.erase(std::remove_if(mBlockers.begin(), mBlockers.end(),
                                 [this](const BitmapRef* blocker) {
                                   return blocker != &mSentinelBlocker && blocker->y + blocker->height <= mCurrentY;
                                 }),
                  mBlockers.end());
  mMaxY = std::max(mMaxY, mCurrentY);
}

void GuiMLTextCtrl::insertBlocker(BitmapRef* blocker)
{
  auto at = std::find_if(mBlockers.begin(), mBlockers.end(),
                         [blocker](const BitmapRef* other) { return other->x > blocker->x; });
  mBlockers.insert(at, blocker);
}

void GuiMLTextCtrl::placeBitmap(Bitmap* bitmap, U32 nameStart, bool keepBelow)
{
  const S32 width = S32(bitmap->texture.getWidth());
  const S32 height = S32(bitmap->texture.getHeight());
  // A bitmap wider than the space between the margins, or than what the control has right of the
  // left margin, is left out.
  if (mLeftMargin >= mRightMargin || width > S32(mRightMargin - mLeftMargin) ||
      width > mBounds.extent.x - S32(mLeftMargin))
    return;
  // mBlockers will hold this record's address, so mBitmapRefs must not move its elements.
  BitmapRef& ref = mBitmapRefs.emplace_back();
  ref.width = width;
  ref.height = height;
  ref.bitmap = bitmap;
  // Ends lines until no earlier bitmap floats beside the current one.
  if (keepBelow)
    while (mBlockers.size() > 1)
      finishLine(nameStart);

  // Each round either places the bitmap or finishes a line below which a blocker ends; the count only guards.
  for (U32 round = 0; round < 100000; ++round)
  {
    S64 x = mCurrentX;
    for (size_t b = 0; b < mBlockers.size(); ++b)
    {
      BitmapRef* blocker = mBlockers[b];
      if (blocker->x > x)
      {
        const S64 spanEnd = std::min<S64>(blocker->x, mRightMargin);
        const S64 span = spanEnd - x;
        // The first gap from the left that is wide enough takes the bitmap, and the justification
        // places it within that gap.
        if (span >= width)
        {
          if (mJustify == 1)
            ref.x = S32(spanEnd - width);
          else if (mJustify == 2)
            ref.x = S32(x + (span - width) / 2);
          else
            ref.x = S32(x);
          ref.y = mCurrentY;
          // Put before the blocker that closes the gap, which keeps the list sorted by x.
          // mCurrentX is left alone, because flushPendingAtoms steps over the new blocker when it
          // next places text.
          mBlockers.insert(mBlockers.begin() + S64(b), &ref);
          // Counts towards the height, so a bitmap reaching below the last line is still inside
          // the control.
          mMaxY = std::max(mMaxY, ref.y + ref.height);
          return;
        }
      }
      // No room before this blocker, so the search goes on from its right side.
      x = std::max<S64>(x, S64(blocker->x) + blocker->width);
    }
    if (mBlockers.size() == 1 && round > 0)
      return; // nothing blocks and still no room: the bitmap does not fit at all
    finishLine(nameStart);
  }
}

void GuiMLTextCtrl::reflow()
{
  freeLayout();
  // Has to follow freeLayout, which sets the flag.
  mDirty = false;
  mScanPos = 0;

  GuiControlProfile* profile = mProfile;
  // The layout stays empty and mCurrentStyle null, which onRender takes as a sign to draw no text.
  if (!profile)
    return;
  Font* font = findFont(toUTF16(profile->mFontType ? profile->mFontType : ""), U32(std::max(0, profile->mFontSize)));
  if (!font)
  {
    // Without the profile's font nothing can be laid out; a font tag does not make up for it.
    font = nullptr;
    return;
  }
  Style base;
  base.font = font;
  base.color = profile->mFontColors[0];
  base.shadowColor = profile->mFontColors[0];
  base.linkColor = profile->mFontColors[4];
  base.linkColorHL = profile->mFontColors[5];
  mCurrentStyle = newStyle(base);

  const S32 width = mBounds.extent.x;
  mLeftMargin = 0;
  mRightMargin = U32(std::max(0, width));
  mJustify = 0;
  mCurrentDiv = 0;
  mCurrentY = 0;
  mCurrentX = 0;
  mClipX = 0;
  mLastLineEnd = 0;
  mMaxY = 0;
  mCurrentTabStop = 0;
  // The sentinel stands at the right edge with no width. Being the last blocker, it closes the
  // rightmost span, so text and bitmaps find an end there as they do at a bitmap.
  mSentinelBlocker.x = width;
  mSentinelBlocker.y = 0;
  mSentinelBlocker.width = 0;
  mSentinelBlocker.height = 0x7FFFFF;
  mBlockers.assign(1, &mSentinelBlocker);

  const U32 length = U32(mText.size());
  while (mScanPos < length)
  {
    const char16_t c = mText[mScanPos];
    if (c == 0)
      break;
    if (c == u'\n')
    {
      // Places the waiting text before the line is closed; the line break also ends a div.
      flushPendingAtoms();
      finishLine(mScanPos);
      mCurrentDiv = 0;
      ++mScanPos;
      continue;
    }
    if (c == u'\t')
    {
      // mCurrentX is right for the tab only when the text before it has been placed.
      flushPendingAtoms();
      if (!mTabStops.empty())
      {
        // A tab does not move back: at x = 70 a stop at 50 changes nothing, yet the stop is used
        // up. Without stops the tab has no effect.
        if (mCurrentTabStop < mTabStops.size())
          mCurrentX = std::max<U32>(mCurrentX, U32(std::max(0, mTabStops[mCurrentTabStop])));
        ++mCurrentTabStop;
      }
      ++mScanPos;
      continue;
    }
    // A "<" that starts no complete tag falls through and becomes the first character of a text
    // run.
    if (c == u'<' && scanTag())
      continue;
    // Starting one further takes in that "<" and makes sure the scan moves on.
    U32 end = mScanPos + 1;
    while (end < length && mText[end] && mText[end] != u'\t' && mText[end] != u'<' && mText[end] != u'\n')
      ++end;
    emitTextAtom(mScanPos, end - mScanPos);
    mScanPos = end;
  }
  flushPendingAtoms();
  finishLine(mScanPos);

  SimObjectPtr<GuiControl> self(this);
  // Keeps resize from starting another reflow while this one sets the new height.
  mInReflow = true;
  resize(mBounds.point, Point2I(mBounds.extent.x, mMaxY));
  const std::string widthText = std::to_string(mBounds.extent.x);
  const std::string heightText = std::to_string(mMaxY);
  if (isMethod("onResize"))
    Con::executef(this, 3, "onResize", widthText.c_str(), heightText.c_str());
  // resize or the script's "onResize" may have deleted the control, so members are written only
  // after this check.
  if (!self)
    return;
  mInReflow = false;
  ensureCursorOnScreen();
}

//---------------------------------------------------------------------------------------------------------------
// Positions

U32 GuiMLTextCtrl::getTextPosition(const Point2I& localPoint)
{
  // The reflow frees atoms and links, so callers may not use any they fetched before this call.
  if (mDirty)
    reflow();
  for (const Line& line : mLines)
  {
    // Lines run from top to bottom, so a point above this one lies above the text or in a gap and
    // gets the line's start.
    if (localPoint.y < line.y)
      return line.textStart;
    if (localPoint.y >= line.y + line.height)
      continue;
    for (const Atom* atom : line.atoms)
    {
      // Left of an atom, beside a bitmap for example, the atom's start is nearest.
      if (localPoint.x < atom->x)
        return atom->textStart;
      if (localPoint.x >= atom->x + atom->width)
        continue;
      GFont* font = atom->style->font->font;
      const UTF16* text = reinterpret_cast<const UTF16*>(mText.data()) + atom->textStart;
      // The number of characters that fit into the distance from the atom's left edge gives the
      // position within it.
      return atom->textStart + font->getBreakPos(text, atom->length, U32(localPoint.x - atom->x), false);
    }
    // Right of the last atom counts as the end of the line.
    return line.textStart + line.length;
  }
  return U32(mText.size());
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::findHitAtom(const Point2I& localPoint)
{
  if (mDirty)
    reflow();
  for (const Line& line : mLines)
  {
    if (localPoint.y < line.y)
      return nullptr;
    if (localPoint.y >= line.y + line.height)
      continue;
    for (Atom* atom : line.atoms)
    {
      if (localPoint.x < atom->x)
        return nullptr;
      // Checked against the atom's own height and not the line's, so the space above a small atom
      // in a tall line is no hit.
      if (localPoint.x < atom->x + atom->width && localPoint.y >= atom->y &&
          localPoint.y < atom->y + atom->baseline + atom->descent)
        return atom;
    }
  }
  return nullptr;
}

const GuiMLTextCtrl::Line* GuiMLTextCtrl::cursorLine() const
{
  if (mLines.empty())
    return nullptr;
  // A position on the border of two lines belongs to the upper one, as its end is included.
  for (const Line& line : mLines)
    if (line.textStart + line.length >= mCursorPos)
      return &line;
  return &mLines.back();
}

// Works on the layout as it stands and starts no reflow, since reflow itself ends by calling this
// through ensureCursorOnScreen.
void GuiMLTextCtrl::getCursorPositionAndColor(Point2I& top, Point2I& bottom, ColorI& color)
{
  GuiControlProfile* profile = mProfile;
  color = profile ? profile->mCursorColor : ColorI(0, 0, 0);
  const Line* line = cursorLine();
  if (!line)
  {
    GFont* font = profile ? profile->getFont() : nullptr;
    top.set(0, 0);
    bottom.set(0, font ? S32(font->getHeight()) : 0);
    return;
  }
  S32 x = 0;
  bool found = false;
  for (const Atom* atom : line->atoms)
  {
    // The cursor stands in text that has no atom, such as a tag, so it is shown before the next
    // atom.
    if (atom->textStart > mCursorPos)
    {
      x = atom->x;
      found = true;
      break;
    }
    if (mCursorPos <= atom->textStart + atom->length)
    {
      GFont* font = atom->style->font->font;
      const UTF16* text = reinterpret_cast<const UTF16*>(mText.data()) + atom->textStart;
      // The width of the text before the cursor gives its place within the atom, and it takes that
      // atom's colour.
      x = atom->x + S32(font->getStrNWidth(text, mCursorPos - atom->textStart));
      color = atom->style->color;
      found = true;
      break;
    }
  }
  // Behind the last atom of the line the cursor goes to its right edge.
  if (!found && !line->atoms.empty())
    x = line->atoms.back()->x + line->atoms.back()->width;
  top.set(x, line->y);
  bottom.set(x, line->y + line->height);
}

//---------------------------------------------------------------------------------------------------------------
// Scrolling

void GuiMLTextCtrl::ensureCursorOnScreen()
{
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  if (!scroll)
    return;
  Point2I top, bottom;
  ColorI color;
  getCursorPositionAndColor(top, bottom, color);
  // A strip one pixel wide and one line high is enough to bring the cursor into view.
  scroll->scrollRectVisible(RectI(top.x, top.y, 1, bottom.y - top.y));
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
  // Looks through the tags of the last reflow, so a tag in text set since then is not known yet.
  for (const Tag& tag : mTags)
    if (tag.id == id)
    {
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
        scroll->scrollRectVisible(RectI(0, tag.y, 1, 1));
      return;
    }
  Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollToTop()
{
  if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
    scroll->scrollRectVisible(RectI(0, 0, 0, 0));
}

void GuiMLTextCtrl::scrollToBottom()
{
  if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
    // The rectangle is in this control's own coordinates: its last row, wherever the scroll has moved it.
    scroll->scrollRectVisible(RectI(0, mBounds.extent.y - 1, 1, 1));
}

//---------------------------------------------------------------------------------------------------------------
// Life cycle

bool GuiMLTextCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // Text that was already set, for instance by the script's "onAdd", is kept over the field.
  if (mText.empty() && mInitialText && *mInitialText)
    setText(mInitialText);
  return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
  Parent::inspectPostApply();
  // An empty field leaves the present text as it is.
  if (mInitialText && *mInitialText)
    setText(mInitialText);
}

bool GuiMLTextCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // onSleep has freed the layout and the fonts, so both are built again before drawing.
  mDirty = true;
  return true;
}

void GuiMLTextCtrl::onSleep()
{
  freeResources();
  Parent::onSleep();
}

void GuiMLTextCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::resize(newPosition, newExtent);
  // A new width changes the line breaks, so an awake control is laid out again at once. The
  // control is checked first because resizing the parent class may have ended it.
  if (self && mAwake && !mInReflow)
    reflow();
}

void GuiMLTextCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  Parent::parentResized(oldParentExtent, newParentExtent);
  mDirty = true;
}

void GuiMLTextCtrl::onPreRender()
{
  // Done ahead of drawing, because a reflow can change the control's size; onRender then works on
  // a finished layout.
  if (mDirty)
    reflow();
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

ColorI GuiMLTextCtrl::withAlpha(ColorI color) const
{
  // mAlpha lies within 0 to 1, so the product fits a byte: 200 at 0.5 gives 100.
  color.alpha = U8(std::lround(F32(color.alpha) * mAlpha));
  return color;
}

void GuiMLTextCtrl::drawAtomText(bool selected, U32 start, U32 end, const Atom& atom, const Line& line,
                                 Point2I offset)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = atom.style->font->font;
  const UTF16* text = reinterpret_cast<const UTF16*>(mText.data());
  // Start and end are positions in the whole text. The width of the atom's part before start gives
  // the x of this piece.
  const S32 before = S32(font->getStrNWidth(text + atom.textStart, start - atom.textStart));
  const Point2I at(mClampToS32(S64(offset.x) + atom.x + before), mClampToS32(S64(offset.y) + atom.y));
  const U32 count = end - start;
  const S32 pieceWidth = S32(font->getStrNWidth(text + start, count));
  const ColorI* table = mAllowColorChars ? profile->mFontColors : nullptr;

  ColorI color = atom.style->color;
  // A link's colour replaces the style's, with the highlight colour while the mouse holds it down.
  if (atom.link)
    color = atom.link->mouseDown ? atom.style->linkColorHL : atom.style->linkColor;
  // Selected text gets a background over the line's height and the profile's own colour. It has no
  // shadow and ignores mAlpha.
  if (selected)
  {
    dglDrawRectFill(RectI(at.x, mAddSatS32(offset.y, line.y), mAddSatS32(pieceWidth, 1), mAddSatS32(line.height, 1)),
                    profile->mFillColorHL);
    color = profile->mFontColors[1];
  }
  else
  {
    color = withAlpha(color);
    if (atom.style->shadowOffset.x || atom.style->shadowOffset.y)
    {
      // The shadow is drawn first, so that the text lies on top of it.
      dglSetBitmapModulation(toColorF(withAlpha(atom.style->shadowColor)));
      dglDrawTextN(font, mAddSat(at, atom.style->shadowOffset), text + start, count, table, 9);
    }
  }
  dglSetBitmapModulation(toColorF(color));
  dglDrawTextN(font, at, text + start, count, table, 9);
  // An atom may be drawn in up to three pieces; the dots follow the one that reaches its end.
  if (atom.isClipped && end == atom.textStart + atom.length)
    dglDrawTextN(font, Point2I(mAddSatS32(at.x, pieceWidth), at.y), reinterpret_cast<const UTF16*>(kEllipsis), 3,
                 table, 9);
  if (atom.link && !atom.link->isGameLink)
  {
    // The underline lies 2 pixels below the baseline, so it lines up however the text was split
    // into pieces.
    const S32 y = mClampToS32(S64(at.y) + atom.baseline + 2);
    dglDrawLine(at.x, y, mAddSatS32(at.x, pieceWidth), y, color);
  }
}

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  Parent::onRender(offset, updateRect);
  GuiControlProfile* profile = mProfile;
  if (!profile || !mCurrentStyle)
    return;
  // Bitmaps come before the lines, so text and selection are drawn over them.
  for (const BitmapRef& ref : mBitmapRefs)
  {
    const RectI rect(mAddSat(offset, Point2I(ref.x, ref.y)), Point2I(ref.width, ref.height));
    if (!overlaps(rect, updateRect))
      continue;
    dglClearBitmapModulation();
    dglDrawBitmap(ref.bitmap->texture, rect.point);
  }
  for (const Line& line : mLines)
  {
    const RectI rect(offset.x, mAddSatS32(offset.y, line.y), mBounds.extent.x, line.height);
    if (!overlaps(rect, updateRect))
      continue;
    if (line.divStyle)
      dglDrawRectFill(rect, profile->mFillColorHL);
    for (const Atom* atom : line.atoms)
    {
      const U32 start = atom->textStart;
      const U32 end = atom->textStart + atom->length;
      // mSelectionEnd is the last selected position, while an atom's end is one past its last
      // character.
      if (!mSelectionActive || mSelectionEnd < start || mSelectionStart >= end)
      {
        drawAtomText(false, start, end, *atom, line, offset);
        continue;
      }
      // With an atom from 10 to 20 and a selection from 12 to 14, the pieces are 10 to 12, 12 to
      // 15 selected, and 15 to 20. Empty pieces are skipped.
      const U32 selectedStart = std::max(start, mSelectionStart);
      const U32 selectedEnd = std::min(mSelectionEnd + 1, end);
      if (selectedStart > start)
        drawAtomText(false, start, selectedStart, *atom, line, offset);
      if (selectedEnd > selectedStart)
        drawAtomText(true, selectedStart, selectedEnd, *atom, line, offset);
      if (end > selectedEnd)
        drawAtomText(false, selectedEnd, end, *atom, line, offset);
    }
  }
  // Clears the text colour, so that it does not tint what is drawn next.
  dglClearBitmapModulation();
}

//---------------------------------------------------------------------------------------------------------------
// Mouse and keys

void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive)
    return;
  const Point2I local = globalToLocalCoord(event.mousePoint);
  // In an edit control a click sets the cursor and does not press links.
  if (!mIsEditCtrl)
    if (Atom* atom = findHitAtom(local))
    {
      mouseLock();
      mPressedLink = atom->link;
      if (mPressedLink)
        mPressedLink->mouseDown = true;
    }
  SimObjectPtr<GuiControl> self(this);
  setFirstResponder();
  // Taking the focus may run script that deletes the control.
  if (!self)
    return;
  mouseLock();
  mSelectionActive = false;
  // The fixed end of a selection; onMouseDragged moves the other one.
  mSelectionAnchor = std::min(getTextPosition(local), U32(mText.size()));
  mMouseDownPoint = event.mousePoint;
  mVertMoveXValid = false;
  setUpdate();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
  if (!mActive || !isMouseLocked())
    return;
  const Point2I local = globalToLocalCoord(event.mousePoint);
  if (mPressedLink)
  {
    Atom* atom = findHitAtom(local);
    // (A reflow on the way frees the layout and with it the pressed link.)
    if (mPressedLink)
    {
      // The link shows as pressed while the mouse is over one of its atoms, so the user can slide
      // off it to cancel. No text is selected meanwhile.
      mPressedLink->mouseDown = atom && atom->link == mPressedLink;
      return;
    }
  }
  const U32 position = std::min(getTextPosition(local), U32(mText.size()));
  if (position == mSelectionAnchor)
    mSelectionActive = false;
  else
  {
    mSelectionActive = true;
    // The selection includes its end: from an anchor of 5, dragging to 9 selects 5 to 8 and
    // dragging to 2 selects 2 to 4.
    if (position > mSelectionAnchor)
      mSelectionStart = mSelectionAnchor, mSelectionEnd = position - 1;
    else
      mSelectionStart = position, mSelectionEnd = mSelectionAnchor - 1;
  }
  setCursorPosition(S32(position));
  // The reflow this brings about ends with ensureCursorOnScreen, so the view follows the drag.
  mDirty = true;
  setUpdate();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
  if (!mActive || !isMouseLocked())
    return;
  mouseUnlock();
  const Point2I local = globalToLocalCoord(event.mousePoint);
  if (mPressedLink)
  {
    // A reflow on the way frees the layout and the pressed link with it: the link counts only when it is still there.
    Atom* atom = findHitAtom(local);
    // Read again after findHitAtom, which may have reflowed and set the pressed link to null.
    Link* pressed = mPressedLink;
    const bool stillThere = pressed && atom && atom->link == pressed;
    mPressedLink = nullptr;
    if (stillThere && pressed->mouseDown)
    {
      pressed->mouseDown = false;
      // Copied out before the call, because the script may replace the text and the link with it.
      const std::string target = toUTF8(mText.data() + pressed->textStart, pressed->length);
      SimObjectPtr<GuiControl> self(this);
      Con::executef(this, 2, "onURL", target.c_str());
      if (self)
        setUpdate();
      // Following a link changes neither cursor nor selection.
      return;
    }
    if (atom && atom->link)
      atom->link->mouseDown = false;
  }
  const S32 dx = event.mousePoint.x - mMouseDownPoint.x;
  const S32 dy = event.mousePoint.y - mMouseDownPoint.y;
  // Moving less than 3 pixels is a click and not a drag: 2 across and 2 down give 8, which is
  // below 9, while 3 across gives 9.
  if (dx * dx + dy * dy < 9)
    mSelectionActive = false;
  setCursorPosition(S32(getTextPosition(local)));
  mVertMoveXValid = false;
  setUpdate();
}

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
  // Relies on the letter keys having consecutive codes, so C is two after A. The key is consumed
  // even when nothing is selected.
  if ((event.modifier & SI_CTRL) && event.keyCode == KEY_A + ('c' - 'a'))
  {
    if (mSelectionActive)
    {
      copyToClipboard(mSelectionStart, mSelectionEnd + 1);
      setUpdate();
    }
    return true;
  }
  return Parent::onKeyDown(event);
}

//---------------------------------------------------------------------------------------------------------------
// Console

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3,
              "(text) Use the setText method to change the current text content of the control to text. This "
              "replaces all old content.\n@param text The new contents for this control.\n@return No return "
              "value.\n@sa addText, getText")
{
  object->setText(argv[2]);
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2,
              "() Use the getText method to return the current text contents of the control, including all "
              "formatting characters.\n@return Returns the entire text contents of the control or \xE2\x80\x9C\xE2\x80\x9D "
              "indicating no contents.\n@sa addText")
{
  // An empty text is answered without taking a return buffer.
  return object->getTextBuffer().empty() ? "" : object->getTextContent();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4,
              "( text , reformat ) Use the addText method to add new text to the control. You may optionally "
              "request that the control be reformatted.\n@param text Text to add to control.\n@param reformat A "
              "boolean value that when set to true forces the control to re-evaluate the entire contents and to "
              "redisplay it.\n@return No return value.\n@sa getText, setText, forceReflow")
{
  object->addText(argv[2], Con::parseBool(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(newPos) Use the setCursorPosition method to offset the cursor by newPos characters into the current "
              "text contents of the control.\n@param newPos An integer value indicating the character position at "
              "which to place the cursor.\n@return No return value.\n@sa scrollToTag, scrollToTop")
{
  return object->setCursorPosition(std::atoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3,
              "( tagID ) Use the scrollToTag method to scroll to the first instance of a tag if it exists.\n@param "
              "tagID A tag number to search for. These tags are specified by embedding VorantML <tag:tag_number> "
              "entries in text.\n@return No return value.\n@sa scrollToTop, setCursorPosition")
{
  object->scrollToTag(std::atoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2,
              "() Use the scrollToTop method to scroll to the top of the text.\n@return No return value.\n@sa "
              "scrollToTag, setCursorPosition, scrollToBottom")
{
  object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2,
              "() Use the scrollToBottom method to scroll to the bottom of the text.\n@return No return value.\n@sa "
              "scrollToTag, setCursorPosition, scrollToTop")
{
  object->scrollToBottom();
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2,
              "() Use the forceReflow method to force the text control to re-evaluate the entire contents and to "
              "redisplay it, possibly resizing the control.\n@return No return value.\n@sa addText")
{
  // Laying out loads fonts, which onSleep releases, so a sleeping control is refused.
  if (!object->isAwake())
    Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
  else
    object->reflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3,
              "( alpha ) Use the setAlpha method to set alpha of this control to between [0.0 , 1.0].\n@param alpha "
              "A floating point value between 0.0 and 1.0 indicating the control's new alpha setting.\n@return No "
              "return value")
{
  object->setAlpha(F32(std::atof(argv[2])));
}

//---------------------------------------------------------------------------------------------------------------
// Stripping tags

namespace {

/// The markup scanner's argument rule on UTF-8 bytes: from index, the first `ch` before the end, a newline, ":"
/// or ">", after at least one byte.
bool scanBytesFor(const char* text, size_t index, char ch, size_t& found)
{
  // Walks to the terminator at most, so no length has to be passed.
  size_t i = index;
  while (text[i] && text[i] != ch && text[i] != '\n' && text[i] != ':' && text[i] != '>')
    ++i;
  if (text[i] != ch || i == index)
    return false;
  found = i;
  return true;
}

bool startsWithNoCase(const char* text, const char* keyword)
{
  // A text that ends early fails on its terminator, so nothing behind it is read. The keyword has
  // to be in lower case.
  for (; *keyword; ++text, ++keyword)
    if (std::tolower(static_cast<unsigned char>(*text)) != *keyword)
      return false;
  return true;
}

/// The length of the complete tag that starts with the "<" at text, or 0 when none of the stripped tags is there.
size_t strippableTagLength(const char* text)
{
  const char* at = text + 1;
  size_t end = 0;
  for (const char* plain : {"spush>", "spop>", "sbreak>", "just:left>", "just:right>", "just:center>", "/a>",
                            "/clip>"})
    if (startsWithNoCase(at, plain))
      return 1 + std::strlen(plain);
  if (startsWithNoCase(at, "font:"))
  {
    size_t faceEnd = 0;
    // Positions count from behind the "<", so the length adds one for it and one to include the
    // ">".
    if (scanBytesFor(at, 5, ':', faceEnd) && scanBytesFor(at, faceEnd + 1, '>', end))
      return end + 2;
    return 0;
  }
  // Exactly six digits are asked for: in "<color:FF0000>" the ">" is at 12, 12 - 6 is 6, and the
  // tag is 14 bytes long.
  if (startsWithNoCase(at, "color:"))
    return scanBytesFor(at, 6, '>', end) && end - 6 == 6 ? end + 2 : 0;
  for (const char* keyword : {"tag:", "bitmap:", "a:", "lmargin%:", "lmargin:", "rmargin%:", "rmargin:", "clip:",
                              "div:", "tab:"})
    if (startsWithNoCase(at, keyword))
      return scanBytesFor(at, std::strlen(keyword), '>', end) ? end + 2 : 0;
  return 0;
}

} // namespace

ConsoleFunction(StripMLControlChars, const char*, 2, 2,
                "( sourceString ) Use the stripMLControlChars function to remove all Vorant Markup-Language (ML) "
                "symbols from sourceString.\nThis may not remove <br> correctly, so check before you trust this "
                "function.\n@param sourceString The string to be modified.\n@return Returns a copy of sourceString "
                "with all the ML symbols removed, or the original string if no ML symbols were present.\n@sa "
                "stripChars")
{
  const char* source = argv[1];
  // The whole text comes back, however long.
  char* result = Con::getReturnBuffer(U32(std::strlen(source) + 1));
  size_t out = 0;
  for (size_t i = 0; source[i];)
  {
    // Unsigned, so the bytes of characters beyond ASCII are kept and not taken for control
    // characters.
    const unsigned char c = static_cast<unsigned char>(source[i]);
    // Tabs and line breaks are dropped too, so the result is a single line.
    if (c < 0x20)
    {
      ++i;
      continue;
    }
    if (c != '<')
    {
      result[out++] = source[i++];
      continue;
    }
    if (const size_t length = strippableTagLength(source + i))
    {
      i += length;
      continue;
    }
    // Any other "<" goes through as text, with what follows it up to the next tab, newline or "<".
    result[out++] = source[i++];
    while (source[i] && source[i] != '\t' && source[i] != '\n' && source[i] != '<')
      result[out++] = source[i++];
  }
  // The output is never longer than the source, as every byte is copied once or skipped, so the
  // terminator fits as well.
  result[out] = 0;
  return result;
}
