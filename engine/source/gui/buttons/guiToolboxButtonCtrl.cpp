/*
 * Shows a tool as a picture centred on a background that changes with the button's state. Three
 * names and three textures run in parallel: setPicture stores a name at any time but loads its
 * texture only while the button is awake, onWake loads all three and onSleep drops them. onRender
 * lays the lowered or hover picture underneath and the normal picture on top, and falls back to
 * the caption when there is no normal picture.
 */
#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiButtonBitmaps.h"

IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
{
  mNormalBitmapName = StringTable::insert("");
  mLoweredBitmapName = StringTable::insert("sceneeditor/client/images/buttondown");
  mHoverBitmapName = StringTable::insert("sceneeditor/client/images/buttonup");
  mBounds.extent.set(48, 48);
  mMinExtent.set(16, 16);
  // Tools of one radio group exclude each other, and the chosen one keeps its lowered background
  // through mStateOn.
  mButtonType = ButtonTypeRadio;
  mTipHoverTime = 100;
}

GuiToolboxButtonCtrl::~GuiToolboxButtonCtrl() = default;

void GuiToolboxButtonCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
  addField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
  addField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
}

// The common part of the three setters. The name and texture passed in must belong together, since
// both are overwritten through the references.
void GuiToolboxButtonCtrl::setPicture(StringTableEntry& field, TextureHandle& texture, const char* name)
{
  field = StringTable::insert(name ? name : "");
  // Asleep, the old texture is left alone and only the name changes; the next wake loads it.
  if (!mAwake)
    return;
  texture = loadButtonBitmap(normaliseBitmapName(field));
  setUpdate();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
  setPicture(mNormalBitmapName, mNormalBitmap, name);
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
  setPicture(mLoweredBitmapName, mLoweredBitmap, name);
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
  setPicture(mHoverBitmapName, mHoverBitmap, name);
}

bool GuiToolboxButtonCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // As with the icon button, waking undoes an earlier deactivation.
  setActive(true);
  // These calls must follow Parent::onWake, because setPicture loads nothing unless mAwake is set.
  // Passing each field to its own setter leaves the name unchanged.
  setNormalBitmap(mNormalBitmapName);
  setLoweredBitmap(mLoweredBitmapName);
  setHoverBitmap(mHoverBitmapName);
  return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
  // The names remain, so the next onWake can load the same pictures.
  mNormalBitmap = TextureHandle();
  mLoweredBitmap = TextureHandle();
  mHoverBitmap = TextureHandle();
  Parent::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
  SimObjectPtr<GuiControl> self(this);
  Parent::inspectPostApply();
  if (!self)
    return;
  // Takes the normal picture's exact size, without extra room around it, when both sides are zero.
  if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && !mNormalBitmap.isNull())
    resize(mBounds.point, Point2I(S32(mNormalBitmap.getWidth()), S32(mNormalBitmap.getHeight())));
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const RectI bounds(offset, mBounds.extent);
  dglClearBitmapModulation();
  if (mActive)
  {
    // An inactive button gets no background. Held or on rules out hover even when the lowered
    // picture is missing, so such a button then shows no background either.
    if ((mDepressed || mStateOn) && !mLoweredBitmap.isNull())
      dglDrawBitmapStretch(mLoweredBitmap, bounds);
    else if (!(mDepressed || mStateOn) && mHighlighted && !mHoverBitmap.isNull())
      dglDrawBitmapStretch(mHoverBitmap, bounds);
  }
  // A normal picture replaces the caption: this branch returns before any text is drawn.
  if (!mNormalBitmap.isNull())
  {
    dglClearBitmapModulation();
    // Centred at the picture's own size: in a button 48 wide, a picture 32 wide starts at 24 - 16
    // = 8. One larger than the button gives a negative start and sticks out on both sides.
    const Point2I at(offset.x + mBounds.extent.x / 2 - S32(mNormalBitmap.getWidth()) / 2,
                     offset.y + mBounds.extent.y / 2 - S32(mNormalBitmap.getHeight()) / 2);
    dglDrawBitmap(mNormalBitmap, at);
    renderChildControls(offset, updateRect);
    return;
  }
  if (GuiControlProfile* profile = mProfile)
  {
    const ColorI& color = profile->mFontColors[0];
    dglSetBitmapModulation(
        ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
    // The profile's text offset applies first, and a held button moves the caption one more pixel
    // right and down.
    Point2I textOffset = offset + profile->mTextOffset;
    if (mDepressed)
      textOffset += Point2I(1, 1);
    renderJustifiedText(textOffset, mBounds.extent, mButtonText);
  }
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is active@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
  // The name goes on as the script gave it, with no full path made as in the icon button's method;
  // backslashes are changed when the texture is loaded.
  object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is disabled@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
  // This picture is the background while the button is held or on.
  object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is disabled@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
  // This picture is the background under the pointer while the button is active and neither held
  // nor on.
  object->setHoverBitmap(argv[2]);
}
