/*
 * Mirrors the attached vector in mLayouts, one entry per message in the same order, each with its
 * wrapped lines, URLs and runs. The vector's spectator messages insert and erase entries, and
 * recountLines() then renumbers the physical lines and resizes the control. Drawing and hit
 * testing both turn a height into a physical line and search those numbers for the message, so the
 * numbers must be current before either runs. The control has to be awake to attach, and it
 * detaches when it sleeps or is removed.
 */
#include "gui/game/guiMessageVectorCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace {

// Maps channels from 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1.
ColorF colorOf(const ColorI& c)
{
  return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

} // namespace

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
{
  const StringTableEntry empty = StringTable::insert("");
  for (StringTableEntry& match : mAllowedMatches)
    match = empty;
  mSpecialMarkColor.set(0, 0, 255, 255);
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
  // The vector was given this object's bare pointer as the spectator key, so the registration must
  // end before the memory does.
  if (mMessageVector)
    mMessageVector->unregisterSpectator(this);
}

void GuiMessageVectorCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
  // The value is an indent in pixels, not an index: it shifts every physical line of a message
  // after the first and narrows the width those lines wrap to.
  addField("lineContinuedIndex", TypeS32, Offset(mLineContinuationIndent, GuiMessageVectorCtrl));
  addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl),
           S32(MessageVectorLayout::MaxAllowedMatches));
  addField("matchColor", TypeColorI, Offset(mSpecialMarkColor, GuiMessageVectorCtrl));
  addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
}

// ---- attachment ------------------------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
  if (!vector || !isAwake())
    return false;
  if (mMessageVector)
  {
    Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
    detach();
  }
  // Set before registering, because registration reports the lines the vector already holds and
  // lineInserted() ignores them while the pointer is null.
  mMessageVector = vector;
  vector->registerSpectator(&spectatorCallback, this);
  return true;
}

void GuiMessageVectorCtrl::detach()
{
  if (!mMessageVector)
  {
    Con::warnf("GuiMessageVectorCtrl::detach: not attached!");
    return;
  }
  mMessageVector->unregisterSpectator(this);
  mMessageVector = nullptr;
}

void GuiMessageVectorCtrl::spectatorCallback(void* key, MessageVector::MessageCode message, U32 lineIndex)
{
  // The key is the control pointer that attach() passed to registerSpectator().
  GuiMessageVectorCtrl* control = static_cast<GuiMessageVectorCtrl*>(key);
  switch (message)
  {
  case MessageVector::LineInserted: control->lineInserted(lineIndex); break;
  case MessageVector::LineDeleted: control->lineDeleted(lineIndex); break;
  case MessageVector::VectorDeletion: control->vectorDeleted(); break;
  }
}

// ---- layout ----------------------------------------------------------------------------------------------------

S32 GuiMessageVectorCtrl::getLineHeight() const
{
  GuiControlProfile* profile = mProfile;
  // Added in 64 bits and then clamped: a font height of 14 with a spacing of 2 gives 16, with -20
  // it gives 1. The result is never 0, which hitTest() and onRender() rely on when they divide by
  // it.
  const S64 fontHeight = profile && profile->getFont() ? S64(profile->getFont()->getHeight()) : 0;
  // A negative spacing may not make lines overlap into nothing: every line is at least one pixel high.
  return S32(std::clamp<S64>(fontHeight + mLineSpacing, 1, 0x7fffffff));
}

S32 GuiMessageVectorCtrl::textWidth(const char* text, S32 first, S32 last)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  if (!font || first > last)
    return 0;
  // Both ends are inclusive, and the bytes are copied because the font measures a terminated
  // string.
  const std::string piece(text + first, size_t(last - first + 1));
  return S32(font->getStrWidth(reinterpret_cast<const UTF8*>(piece.c_str())));
}

GuiMessageVectorCtrl::MessageLayout GuiMessageVectorCtrl::layoutMessage(const char* text)
{
  MessageLayout layout;
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  // Widths of single ASCII bytes are remembered for this one message, with -1 for those not
  // measured yet; longer sequences are measured each time.
  std::array<S32, 128> asciiAdvance;
  asciiAdvance.fill(-1);
  auto advance = [&](const char* bytes, U32 length) -> S32 {
    if (!font)
      return 0;
    const U8 lead = U8(bytes[0]);
    if (length == 1 && lead < 128 && asciiAdvance[lead] >= 0)
      return asciiAdvance[lead];
    const std::string piece(bytes, length);
    const S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(piece.c_str())));
    if (length == 1 && lead < 128)
      asciiAdvance[lead] = width;
    return width;
  };
  layout.urls = MessageVectorLayout::findUrls(text, mAllowedMatches, MessageVectorLayout::MaxAllowedMatches);
  layout.wraps = MessageVectorLayout::wrapText(text, getExtent().x, mLineContinuationIndent, advance);
  // The entry at an index in runs belongs to the wrapped line at the same index in wraps. A URL
  // over bytes 4 to 20 that wraps after byte 12 becomes run 4 to 12 on one line and 13 to 20 on
  // the next; both carry the same URL index, so either part can be clicked.
  layout.runs.reserve(layout.wraps.size());
  for (const MessageVectorLayout::LineWrap& line : layout.wraps)
    layout.runs.push_back(MessageVectorLayout::buildRuns(line, layout.urls));
  return layout;
}

void GuiMessageVectorCtrl::recountLines(size_t from)
{
  if (from > mLayouts.size())
    from = mLayouts.size();
  S64 total = 0;
  if (from > 0)
    total = S64(mLayouts[from - 1].firstLine) + S64(mLayouts[from - 1].wraps.size());
  for (size_t m = from; m < mLayouts.size(); ++m)
  {
    mLayouts[m].firstLine = S32(std::min<S64>(total, 0x7fffffff));
    total += S64(mLayouts[m].wraps.size());
  }
  // An empty control still keeps the height of one line, and a height too large for 32 bits is
  // held at the maximum.
  const S64 height = std::max<S64>(total, 1) * getLineHeight();
  resize(getPosition(), Point2I(getExtent().x, S32(std::min<S64>(height, 0x7fffffff))));
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
  // The line must already be in the vector when its message arrives. An index equal to the number
  // of layouts appends; a larger one would leave a gap and is ignored.
  if (!mMessageVector || index >= mMessageVector->getNumLines() || index > mLayouts.size())
    return;
  // A scroll control showing the bottom of the content keeps showing it.
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  // Decided before the new line makes the content taller, after which the old position would no
  // longer count as the bottom. With 300 pixels of content and 100 visible, a scroll position of
  // 200 is the bottom.
  const bool atBottom =
    scroll && S64(scroll->getChildRelPos().y) + scroll->getContentExt().y >= S64(scroll->getChildExt().y);

  mLayouts.insert(mLayouts.begin() + index, layoutMessage(mMessageVector->getLine(index).message.c_str()));
  recountLines(index);

  if (atBottom)
    scroll->scrollTo(0, 0x7fffffff);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
  if (index >= mLayouts.size())
    return;
  mLayouts.erase(mLayouts.begin() + index);
  // The message after the erased one has moved into its index, so the recount starts there; when
  // the last message was erased, only the height changes.
  recountLines(index);
}

void GuiMessageVectorCtrl::vectorDeleted()
{
  // The pointer is dropped without another call to the vector, and the control shrinks to one
  // empty line.
  mMessageVector = nullptr;
  mLayouts.clear();
  resize(getPosition(), Point2I(getExtent().x, getLineHeight()));
}

std::string GuiMessageVectorCtrl::urlText(S32 message, S32 url) const
{
  // The message index must fit both the vector and the layouts, since both are read below; an
  // index that does not fit gives an empty string.
  if (!mMessageVector || message < 0 || U32(message) >= mMessageVector->getNumLines() ||
      U32(message) >= mLayouts.size())
    return std::string();
  const MessageLayout& layout = mLayouts[size_t(message)];
  if (url < 0 || size_t(url) >= layout.urls.size())
    return std::string();
  const std::string& text = mMessageVector->getLine(U32(message)).message;
  const MessageVectorLayout::UrlMatch& match = layout.urls[size_t(url)];
  if (match.first < 0 || match.last < match.first || size_t(match.last) >= text.size())
    return std::string();
  return text.substr(size_t(match.first), size_t(match.last - match.first + 1));
}

GuiMessageVectorCtrl::Hit GuiMessageVectorCtrl::hitTest(const Point2I& localPoint)
{
  Hit hit;
  if (!mMessageVector || mLayouts.empty() || localPoint.x < 0 || localPoint.y < 0 ||
      localPoint.x >= getExtent().x || localPoint.y >= getExtent().y)
    return hit;
  const S32 line = localPoint.y / getLineHeight();
  // The last message whose first line is at or above the line.
  auto after = std::upper_bound(mLayouts.begin(), mLayouts.end(), line,
                                [](S32 value, const MessageLayout& layout) { return value < layout.firstLine; });
  if (after == mLayouts.begin())
    return hit;
  const size_t message = size_t(after - mLayouts.begin()) - 1;
  const MessageLayout& layout = mLayouts[message];
  const S32 physical = line - layout.firstLine;
  if (physical < 0 || size_t(physical) >= layout.runs.size())
    return hit;
  const S32 left = physical == 0 ? 0 : mLineContinuationIndent;
  // The blank indent before a continuation line hits nothing, not even the message.
  if (localPoint.x < left)
    return hit;
  hit.message = S32(message);
  const char* text = mMessageVector->getLine(U32(message)).message.c_str();
  S64 x = left;
  for (const MessageVectorLayout::TextRun& run : layout.runs[size_t(physical)])
  {
    x += textWidth(text, run.first, run.last);
    // Each run ends just before x, so a point on the border belongs to the next run. Right of the
    // last run the message is still reported, with a URL of -1.
    if (localPoint.x < x)
    {
      hit.url = run.url;
      break;
    }
  }
  return hit;
}

// ---- GuiControl ------------------------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::onAdd()
{
  return Parent::onAdd();
}

void GuiMessageVectorCtrl::onRemove()
{
  // Detached before the parent's removal, so that the vector sends no more messages to a control
  // that is going away.
  if (mMessageVector)
    detach();
  Parent::onRemove();
}

void GuiMessageVectorCtrl::inspectPostApply()
{
  Parent::inspectPostApply();
}

void GuiMessageVectorCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  Parent::parentResized(oldParentExtent, newParentExtent);
  // Every line is wrapped anew against the new width.
  if (MessageVector* vector = mMessageVector)
  {
    // detach() clears mMessageVector, hence the local copy. Attaching again makes the vector
    // report its lines anew, and each is laid out against the current width.
    detach();
    attach(vector);
  }
}

bool GuiMessageVectorCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  GuiControlProfile* profile = mProfile;
  // Without a font no text can be measured or drawn, so the wake reports failure.
  return profile && profile->getFont();
}

void GuiMessageVectorCtrl::onSleep()
{
  // onWake() does not restore the attachment; attach() has to be called again after the next wake.
  if (mMessageVector)
    detach();
  Parent::onSleep();
}

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  Parent::onRender(offset, updateRect);
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  if (!mMessageVector || !font)
    return;
  const S32 lineHeight = getLineHeight();
  const S32 baseline = S32(font->getBaseline());
  const ColorI& fontColor = profile->mFontColors[0];
  const U32 maxColorIndex = U32(std::max(mMaxColorIndex, 0));
  const S64 updateTop = updateRect.point.y, updateBottom = S64(updateRect.point.y) + updateRect.extent.y;

  // Drawing starts at the message that holds the first wrapped line inside the update rectangle.
  const S64 firstVisible = (updateTop - offset.y) / lineHeight;
  size_t begin = size_t(std::upper_bound(mLayouts.begin(), mLayouts.end(), firstVisible,
                                         [](S64 value, const MessageLayout& layout) {
                                           return value < S64(layout.firstLine);
                                         }) -
                        mLayouts.begin());
  if (begin > 0)
    --begin;
  for (size_t m = begin; m < mLayouts.size() && m < mMessageVector->getNumLines(); ++m)
  {
    // Messages are in line order, so once one starts below the update rectangle the rest do too.
    if (S64(offset.y) + S64(lineHeight) * S64(mLayouts[m].firstLine) >= updateBottom)
      break;
    const MessageLayout& layout = mLayouts[m];
    const std::string& text = mMessageVector->getLine(U32(m)).message;
    // Each message starts in the plain font colour, whatever the one before it ended in.
    ColorI current = fontColor;
    for (size_t j = 0; j < layout.runs.size(); ++j)
    {
      const S64 top = S64(offset.y) + S64(lineHeight) * (S64(layout.firstLine) + S64(j));
      if (top + lineHeight <= updateTop || top >= updateBottom)
        continue;
      Point2I at(offset.x + (j == 0 ? 0 : mLineContinuationIndent), S32(top));
      for (const MessageVectorLayout::TextRun& run : layout.runs[j])
      {
        // An empty line has a run whose last byte lies before its first, such as 0 to -1, and
        // draws nothing.
        if (run.first > run.last || run.first < 0 || size_t(run.last) >= text.size())
          continue;
        const std::string piece = text.substr(size_t(run.first), size_t(run.last - run.first + 1));
        const UTF8* bytes = reinterpret_cast<const UTF8*>(piece.c_str());
        const U32 length = U32(piece.size());
        U32 width = 0;
        if (run.url < 0)
        {
          dglSetBitmapModulation(colorOf(current));
          dglSetTextAnchorColor(colorOf(fontColor));
          width = dglDrawTextN(font, at, bytes, length, profile->mFontColors, maxColorIndex);
          // Colour codes carry on into the message's following runs.
          dglGetBitmapModulation(&current);
        }
        else
        {
          dglSetBitmapModulation(colorOf(mSpecialMarkColor));
          dglSetTextAnchorColor(colorOf(fontColor));
          width = dglDrawTextN(font, at, bytes, length);
          dglSetBitmapModulation(colorOf(current));
          // One pixel below the baseline: a line at y = 32 with a baseline of 11 is underlined at
          // 44.
          const S32 underline = at.y + baseline + 1;
          dglDrawLine(at.x, underline, at.x + S32(width), underline, mSpecialMarkColor);
        }
        // The next run starts where the drawn text ended.
        at.x += S32(width);
      }
    }
  }
  // Keeps the last run's colour from tinting whatever is drawn next.
  dglClearBitmapModulation();
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
  // The lock brings the release to this control even if the pointer has left it by then.
  mouseLock();
  mMouseDown = true;
  mMouseHit = hitTest(globalToLocalCoord(event.mousePoint));
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
  mouseUnlock();
  // The press is copied and cleared before any return, so a release without a new press does
  // nothing.
  const Hit pressed = mMouseHit;
  const bool wasDown = mMouseDown;
  mMouseDown = false;
  mMouseHit = Hit();
  if (!wasDown || pressed.url < 0)
    return;
  const Hit released = hitTest(globalToLocalCoord(event.mousePoint));
  // A click counts only when press and release hit the same URL of the same message; dragging off
  // it cancels the click.
  if (released.message != pressed.message || released.url != pressed.url)
    return;
  // Held as an own copy, so the text stays valid whatever the script does to the vector during the
  // call.
  const std::string url = urlText(pressed.message, pressed.url);
  Con::executef(this, 2, "urlClickCallback", url.c_str());
}

// ---- console methods -------------------------------------------------------------------------------------------

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3,
              "( aVector ) Make this gui control display messages from the specified MessageVector.\n"
              "@param aVector The name or id of a MessageVector.\n"
              "@return Returns true when the control now shows the vector.")
{
  MessageVector* vector = nullptr;
  // An unknown name is logged and gives false; a sleeping control also gives false, but from
  // attach() and without a message.
  if (!Sim::findObject(argv[2], vector) || !vector)
  {
    Con::errorf("Could not find MessageVector: %s", argv[2]);
    return false;
  }
  return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2,
              "() Stop showing the attached MessageVector; the control then shows nothing.\n"
              "@return No return value.")
{
  if (!object->isAttached())
  {
    Con::warnf("GuiMessageVectorCtrl: double detach");
    return;
  }
  object->detach();
}
