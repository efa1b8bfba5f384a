/*
 * Draws a caption bar over its first child and folds that child away when the bar is clicked.
 * Collapsing hides the child and shrinks the control to the bar's height; expanding restores the
 * remembered extent. A press on the bar locks the mouse, and the release toggles through
 * setCollapsed, which relies on resize for the layout. Layout, hit testing and drawing share
 * mThumbSize, which onWake measures from the profile's bitmaps and font.
 */
#include "gui/containers/guiPaneControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mPixelMath.h"

#include <algorithm>
#include <string>

IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
{
  mCaption = StringTable::insert("A Pane");
  mCaptionID = StringTable::insert("");
  mExpandedExtent.set(10, 10);
  mThumbSize.set(20, 20);
  mMinExtent.set(10, 10);
  mActive = true;
  mIsContainer = true;
}

GuiPaneControl::~GuiPaneControl() = default;

void GuiPaneControl::initPersistFields()
{
  Parent::initPersistFields();
  addField("caption", TypeString, Offset(mCaption, GuiPaneControl));
  addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
  addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
  addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
}

// The default of -1 doubles as "not set", so a variable holding -1 also leaves caption and ID
// unchanged. Otherwise the name is stored, and onWake looks the text up again.
void GuiPaneControl::setCaptionID(const char* variableName)
{
  const S32 id = Con::getIntVariable(variableName, -1);
  if (id == -1)
    return;
  mCaptionID = StringTable::insert(variableName);
  setCaptionID(id);
}

void GuiPaneControl::setCaptionID(S32 id)
{
  if (const char* text = getGUIString(id))
    mCaption = StringTable::insert(std::string(text).c_str());
}

bool GuiPaneControl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  SimObjectPtr<GuiControl> self(this);
  mFont = mProfile->mFont;
  if (mCaptionID && *mCaptionID)
    setCaptionID(mCaptionID);
  if (!self)
    return false;
  const S32 pieces = mProfile->constructBitmapArray();
  if (pieces >= 2)
  {
    // The larger of the two state bitmaps counts, so toggling doesn't shift the caption. Bitmaps
    // of 12x14 and 14x12 with a font 18 high give 14x18.
    const RectI& first = mProfile->mBitmapArrayRects[0];
    const RectI& second = mProfile->mBitmapArrayRects[1];
    mThumbSize.set(std::max(first.extent.x, second.extent.x), std::max(first.extent.y, second.extent.y));
    if (GFont* font = mFont)
      mThumbSize.y = std::max(mThumbSize.y, S32(font->getHeight()));
  }
  else
    mThumbSize.set(20, 20);
  return true;
}

void GuiPaneControl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  mFont = Resource<GFont>();
}

void GuiPaneControl::setCollapsed(bool collapsed)
{
  // Repeating the current state must stop here: a second collapse would save the bar's height as
  // the expanded one.
  if (empty() || !mCollapsable || collapsed == mCollapsed)
    return;
  SimObjectPtr<GuiControl> content(static_cast<GuiControl*>(at(0)));
  if (collapsed)
  {
    // Save the extent before shrinking, and set the flag first so that resize leaves the content's
    // layout alone.
    mExpandedExtent = mBounds.extent;
    mCollapsed = true;
    resize(mBounds.point, Point2I(mBounds.extent.x, mThumbSize.y));
    if (content)
      content->setVisible(false);
  }
  else
  {
    // Cleared before resizing so that resize lays out the content again: with a bar of 20, a
    // restored 200x150 pane gives it 200x130.
    mCollapsed = false;
    resize(mBounds.point, mExpandedExtent);
    if (content)
      content->setVisible(true);
  }
}

void GuiPaneControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiControl> self(this);
  setUpdate();
  mBounds.point = newPosition;
  mBounds.extent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
  // Width is tracked even while collapsed, height is not: a 200x150 pane collapsed and then
  // widened to 300 expands to 300x150.
  mExpandedExtent.x = mBounds.extent.x;
  if (GuiControl* parent = getParent())
    parent->childResized(this);
  // The parent's reaction may delete this control, so no member is touched until this check.
  if (!self)
    return;
  setUpdate();
  if (!empty() && !mCollapsed)
    static_cast<GuiControl*>(at(0))->resize(Point2I(0, mThumbSize.y),
                                            Point2I(newExtent.x, mSubSatS32(newExtent.y, mThumbSize.y)));
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

bool GuiPaneControl::inCaptionBar(const GuiEvent& event)
{
  // Only the local y decides: with a bar of 20, 19 is inside and 20 is below it.
  return globalToLocalCoord(event.mousePoint).y < mThumbSize.y;
}

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
  if (!mCollapsable || !inCaptionBar(event))
    return;
  mouseLock();
  mDepressed = true;
  setUpdate();
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
  // The press ends here whatever happens: a later release on the bar without a press must not toggle.
  const bool wasDepressed = mDepressed;
  mDepressed = false;
  if (isMouseLocked())
    mouseUnlock();
  // Checked after the unlock, so a control made inactive during a press still gives the mouse
  // back.
  if (!mActive || !mCollapsable)
    return;
  setUpdate();
  if (wasDepressed && inCaptionBar(event))
    setCollapsed(!mCollapsed);
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
  mMouseOver = inCaptionBar(event);
  if (isMouseLocked())
    mDepressed = mMouseOver;
}

void GuiPaneControl::onMouseEnter(const GuiEvent&)
{
  setUpdate();
  mMouseOver = true;
  if (isMouseLocked())
    mDepressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEvent&)
{
  setUpdate();
  // Leaving during a press disarms it, so a release outside doesn't toggle; coming back arms it
  // again.
  if (isMouseLocked())
    mDepressed = false;
  mMouseOver = false;
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const Vector<RectI>& rects = profile->mBitmapArrayRects;
  const TextureHandle& texture = profile->mTextureHandle;
  if (mCollapsable && rects.size() > 1)
  {
    dglClearBitmapModulation();
    dglDrawBitmapSR(texture, offset, rects[mCollapsed ? 0 : 1]);
  }

  const ColorI& color = mMouseOver ? profile->mFontColors[1] : profile->mFontColors[0];
  GFont* font = mFont;
  auto drawCaption = [&]() -> S32 {
    if (!font)
      return 0;
    dglSetBitmapModulation(
        ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
    return S32(dglDrawText(font, Point2I(offset.x + mThumbSize.x, offset.y), mCaption, profile->mFontColors, 9));
  };

  S32 barStart = offset.x + mThumbSize.x;
  // The caption's result moves the bar's start past the text; without a font it is 0.
  if (!mBarBehindText)
    barStart += drawCaption();
  if (rects.size() > 4)
  {
    dglClearBitmapModulation();
    const RectI& left = rects[2];
    const RectI& middle = rects[3];
    const RectI& right = rects[4];
    const S32 y = offset.y + mThumbSize.y / 2 - middle.extent.y / 2;
    // With offset 10, width 200 and end pieces 6 wide, end is 204; a bar starting at 80 stretches
    // its middle over 118 pixels.
    const S32 end = offset.x + mBounds.extent.x - right.extent.x;
    dglDrawBitmapSR(texture, Point2I(barStart, y), left);
    dglDrawBitmapStretchSR(texture, RectI(barStart + left.extent.x, y, end - barStart - left.extent.x, middle.extent.y),
                           RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
    dglDrawBitmapSR(texture, Point2I(end, y), right);
  }
  // Drawn last here, so the text lies over the bar, which then starts right after the thumb.
  if (mBarBehindText)
    drawCaption();

  if (!mCollapsed)
    renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3,
              "(bool collapsed) Sets the controls \"collapsed\" property\n@param collapsed True if the control is to "
              "be collapsed@return No return value.")
{
  object->setCollapsed(Con::parseBool(argv[2]));
}
