/*
 * Shows one content control under a caption bar that can also drag the form. onAdd builds the
 * optional menu bar, and addObject limits the direct children to the content and that bar. onWake
 * takes the font and the bar's size from the profile; the caption fitting, the drawing and the
 * mouse handlers all rely on that size, mThumbSize. A drag starts in onMouseDown, which records
 * the bounds and the press point, goes on in onMouseDragged and ends in onMouseUp.
 */
#include "gui/containers/guiFormCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiMenuBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GuiFormCtrl);

namespace {

/// The caption bar's pieces in the profile's bitmap array: its left end, the middle stretched between, its right
/// end (rectangles 0 and 1 size the bar's left part).
enum FormBitmap : S32
{
  FormBarLeft = 2,
  FormBarMiddle = 3,
  FormBarRight = 4,
  FormBarPieces = 5,
};

} // namespace

GuiFormCtrl::GuiFormCtrl()
{
  mCaption = StringTable::insert("[none]", true);
  mContentLibrary = StringTable::insert("");
  mContent = StringTable::insert("");
  mMinExtent.set(10, 10);
  mActive = true;
  mIsContainer = true;
  // Unlike other controls, a form is saved with its dynamic fields.
  setCanSaveDynamicFields(true);
}

GuiFormCtrl::~GuiFormCtrl()
{
  if (GuiMenuBar* menu = mMenuBar)
  {
    // The reference is cleared before the deletion, so nothing run by it can reach the menu bar
    // through the form.
    mMenuBar = nullptr;
    menu->deleteObject();
  }
}

void GuiFormCtrl::initPersistFields()
{
  addField("Caption", TypeString, Offset(mCaption, GuiFormCtrl));
  addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
  addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
  addField("Movable", TypeBool, Offset(mMovable, GuiFormCtrl));
  addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
  Parent::initPersistFields();
}

GuiMenuBar* GuiFormCtrl::getMenuBar() const
{
  return mMenuBar;
}

void GuiFormCtrl::setCaption(const char* caption)
{
  mCaption = StringTable::insert(caption ? caption : "", true);
  setUpdate();
}

// ---- tree ------------------------------------------------------------------------------------------------------

bool GuiFormCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  if (mHasMenu && !mMenuBar)
  {
    GuiMenuBar* menu = new GuiMenuBar;
    const struct
    {
      const char* field;
      const char* value;
    } settings[] = {
      {"profile", "GuiFormMenuBarProfile"}, {"horizSizing", "right"}, {"vertSizing", "bottom"},
      {"extent", "16 16"},                  {"minExtent", "16 16"},   {"position", "0 0"},
      {"class", "FormMenuBarClass"},
    };
    // The fields are set by name before registerObject, so that they are in place when the menu
    // bar's "onAdd" runs.
    for (const auto& setting : settings)
      menu->setDataField(StringTable::insert(setting.field), nullptr, setting.value);
    // The menu bar's "onAdd" may delete it, or this form.
    SimObjectPtr<GuiControl> made(menu);
    if (!menu->registerObject())
    {
      // Registration failed, so the object is freed directly instead of through deleteObject; the
      // form itself is still added, without a menu bar.
      delete menu;
      return true;
    }
    if (!self || !made)
      return true;
    menu->setProcessTicks(true);
    mMenuBar = menu;
    // This goes through the form's own addObject, which marks the menu bar as not saved because it
    // is no form. A loaded form makes a new one from HasMenu.
    addObject(menu);
  }
  return true;
}

void GuiFormCtrl::addObject(SimObject* object)
{
  GuiControl* control = dynamic_cast<GuiControl*>(object);
  // A control that is already a child goes straight to the base, so adding it again is not refused
  // for lack of room.
  if (!control || control->getGroup() == this)
  {
    Parent::addObject(object);
    return;
  }
  // The menu bar is a child too and takes one of the two places.
  const U32 room = mHasMenu ? 2 : 1;
  if (size() >= room)
  {
    Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
    // A form without a parent has nowhere to put it: the control stays where it was.
    if (GuiControl* parent = getParent())
      parent->addObject(control);
    return;
  }
  // Only nested forms are saved with the form; other content is the form's script's business.
  control->setCanSave(dynamic_cast<GuiFormCtrl*>(control) != nullptr);
  Parent::addObject(control);
}

// ---- wake, size and caption ------------------------------------------------------------------------------------

bool GuiFormCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return true;
  mFont = profile->mFont;
  const S32 rects = profile->constructBitmapArray();
  if (rects >= 2)
  {
    const RectI& a = profile->mBitmapArrayRects[0];
    const RectI& b = profile->mBitmapArrayRects[1];
    // Each side takes the larger of the two rectangles: 16 by 14 and 12 by 18 give 16 by 18, and a
    // font 20 high raises that to 16 by 20. The height is also where the content area starts.
    mThumbSize.set(std::max(a.extent.x, b.extent.x), std::max(a.extent.y, b.extent.y));
    if (GFont* font = mFont)
      mThumbSize.y = std::max(mThumbSize.y, S32(font->getHeight()));
  }
  else
    mThumbSize.set(20, 20);
  return true;
}

void GuiFormCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  mFont = Resource<GFont>();
}

void GuiFormCtrl::fitCaption()
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font || profile->mBitmapArrayRects.size() == 0)
    return;
  const S32 rightEnd =
    profile->mBitmapArrayRects.size() > U32(FormBarRight) ? profile->mBitmapArrayRects[FormBarRight].extent.x : 0;
  // A form 200 wide with a right end of 10 and a left part of 20 leaves 170. The full caption may
  // use all 170, a shortened one must stay below it.
  const S64 room = S64(getExtent().x) - rightEnd - mThumbSize.x;
  const char* caption = mCaption ? mCaption : "";
  if (S64(font->getStrWidth(caption)) <= room)
  {
    mCaptionShortened = false;
    return;
  }
  mCaptionShortened = true;
  // The prefixes end on character boundaries; the longest whose shortened form is narrower than the room wins.
  std::vector<size_t> ends;
  for (size_t at = 0; caption[at];)
  {
    ++at;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a prefix never cuts one in half:
    // "aé" has the ends 1 and 3.
    while (caption[at] && (U8(caption[at]) & 0xC0) == 0x80)
      ++at;
    ends.push_back(at);
  }
  mShortCaption.clear();
  // Runs from the longest prefix down, so the first that fits is the result. If none fits, the
  // shortened caption stays empty and no text is drawn in the bar.
  for (size_t i = ends.size(); i-- > 0;)
  {
    std::string candidate(caption, ends[i]);
    candidate += "...";
    if (S64(font->getStrWidth(candidate.c_str())) < room)
    {
      mShortCaption = candidate;
      return;
    }
  }
}

void GuiFormCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  // The children's callbacks may delete the form while it is sized.
  SimObjectPtr<GuiControl> self(this);
  Parent::resize(newPosition, newExtent);
  if (!self)
    return;
  // Asleep there is no font to measure with, as onSleep releases it.
  if (mAwake)
    fitCaption();
  // Comes last because the script may delete the form; no member is used after it.
  callScript("onResize");
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
  {
    renderChildControls(offset, updateRect);
    return;
  }
  const RectI client(offset.x, offset.y + mThumbSize.y, getExtent().x, getExtent().y - mThumbSize.y);
  if (profile->mOpaque)
    dglDrawRectFill(client, profile->mFillColor);
  if (profile->mBorder)
    renderBorder(client, profile);

  if (size() <= 1)
  {
    dglSetBitmapModulation(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
    renderJustifiedText(client.point, client.extent, "[none]");
  }

  const Vector<RectI>& rects = profile->mBitmapArrayRects;
  // Needs at least five rectangles; with fewer, neither the bar nor the caption is drawn.
  if (rects.size() > U32(FormBarRight))
  {
    dglClearBitmapModulation();
    const RectI& left = rects[FormBarLeft];
    const RectI& middle = rects[FormBarMiddle];
    const RectI& right = rects[FormBarRight];
    const S32 x0 = mHasMenu ? mThumbSize.x : profile->mBorderThickness + 1;
    // Centres the pieces on the caption's height: at offset 30 with a caption 20 high and a piece
    // 10 high, y is 35.
    const S32 y = offset.y + mThumbSize.y / 2 - middle.extent.y / 2;
    const S32 barRight = offset.x + getExtent().x - right.extent.x;
    dglDrawBitmapSR(profile->mTextureHandle, Point2I(offset.x + x0, y), left);
    const S32 middleStart = offset.x + x0 + left.extent.x;
    // On a narrow form the two ends may meet or overlap; the middle is then left out, since its
    // width would be zero or negative.
    if (barRight > middleStart)
      dglDrawBitmapStretchSR(profile->mTextureHandle, RectI(middleStart, y, barRight - middleStart, middle.extent.y),
                             RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
    dglDrawBitmapSR(profile->mTextureHandle, Point2I(barRight, y), right);

    const ColorI& colour = profile->mFontColors[mMouseOver ? 1 : 0];
    dglSetBitmapModulation(
      ColorF(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f));
    const char* caption = mCaptionShortened ? mShortCaption.c_str() : (mCaption ? mCaption : "");
    renderJustifiedText(Point2I(offset.x + mThumbSize.x, offset.y),
                        Point2I(getExtent().x - right.extent.x - mThumbSize.x, mThumbSize.y), caption);
    // Without this the caption's colour would tint what is drawn next.
    dglClearBitmapModulation();
  }

  renderChildControls(offset, updateRect);
}

// ---- mouse -----------------------------------------------------------------------------------------------------

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
  const Point2I local = globalToLocalCoord(event.mousePoint);
  // A press on the caption locks the mouse on a fixed form too, but only a movable one starts a
  // drag and keeps the press. Otherwise the press is handed to the child under the cursor, such as
  // the menu bar.
  if (local.y < mThumbSize.y)
  {
    mouseLock();
    mMouseMovingWin = mMovable;
    setUpdate();
  }
  mOrigBounds = getBounds();
  mMouseDownPosition = event.mousePoint;
  if (mMouseMovingWin)
    return;
  GuiControl* hit = findHitControl(local);
  if (hit && hit != this)
    hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiEvent& event)
{
  GuiCanvas* root = getRoot();
  GuiControl* parent = getParent();
  if (!root || !parent || !mMouseMovingWin)
    return;
  // Measured from the press and not from the last event, so clamping adds up no error: a form at
  // 100,50 pressed at 110,55 and dragged to 130,60 goes to 120,55.
  Point2I position(mOrigBounds.point.x + (event.mousePoint.x - mMouseDownPosition.x),
                   mOrigBounds.point.y + (event.mousePoint.y - mMouseDownPosition.y));
  // In a parent 400 wide a form 300 wide stops at x 100. A form 500 wide would get -100, and the
  // outer max puts it at 0.
  position.x = std::max(0, std::min(position.x, parent->getExtent().x - getExtent().x));
  position.y = std::max(0, std::min(position.y, parent->getExtent().y - getExtent().y));
  // The area being left is marked before resize changes the bounds; afterwards its position would
  // be lost.
  const Point2I oldOrigin = localToGlobalCoord(Point2I(0, 0));
  root->addUpdateRegion(oldOrigin.x, oldOrigin.y, getExtent().x, getExtent().y);
  resize(position, getExtent());
}

void GuiFormCtrl::onMouseUp(const GuiEvent&)
{
  // Released whether or not the form is still active, so a drag never leaves the mouse locked.
  mouseUnlock();
  mMouseMovingWin = false;
  setUpdate();
}

void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
  mMouseOver = globalToLocalCoord(event.mousePoint).y < mThumbSize.y;
}

void GuiFormCtrl::onMouseEnter(const GuiEvent&)
{
  setUpdate();
  mMouseOver = true;
}

void GuiFormCtrl::onMouseLeave(const GuiEvent&)
{
  setUpdate();
  mMouseOver = false;
}

// ---- console methods -------------------------------------------------------------------------------------------

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "Returns the ID of the Form Menu")
{
  GuiMenuBar* menu = object->getMenuBar();
  return menu ? S32(menu->getId()) : 0;
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form Menu")
{
  object->setCaption(argv[2]);
}
