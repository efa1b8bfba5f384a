/*
 * Keeps a texture for each button state and draws the one that matches the current state. On a
 * sleeping button setBitmap just stores the name; onWake calls it again to load the pictures, and
 * onSleep drops the handles. Missing pictures are replaced at load time, so drawing indexes
 * mTextures by currentState and leaves the work to the parent class when no texture is found.
 */
#include "gui/buttons/guiBitmapButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiButtonBitmaps.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl()
{
  mBitmapName = StringTable::insert("");
  mBounds.extent.set(140, 30);
}

GuiBitmapButtonCtrl::~GuiBitmapButtonCtrl() = default;

void GuiBitmapButtonCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
  mBitmapName = StringTable::insert(name ? name : "");
  if (!mAwake)
    return;
  if (!*mBitmapName)
  {
    for (TextureHandle& texture : mTextures)
      texture = TextureHandle();
  }
  else
  {
    // The order matters, since each fallback copies a slot filled before it. With only B and B_h
    // loadable, Depressed takes B_h and Inactive takes B; with only B_n, all four slots get B_n.
    const std::string base = normaliseBitmapName(mBitmapName);
    mTextures[Normal] = loadButtonBitmap(base);
    if (mTextures[Normal].isNull())
      mTextures[Normal] = loadButtonBitmap(base + "_n");
    mTextures[Highlighted] = loadButtonBitmap(base + "_h");
    if (mTextures[Highlighted].isNull())
      mTextures[Highlighted] = mTextures[Normal];
    mTextures[Depressed] = loadButtonBitmap(base + "_d");
    if (mTextures[Depressed].isNull())
      mTextures[Depressed] = mTextures[Highlighted];
    mTextures[Inactive] = loadButtonBitmap(base + "_i");
    if (mTextures[Inactive].isNull())
      mTextures[Inactive] = mTextures[Normal];
  }
  setUpdate();
}

bool GuiBitmapButtonCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  setActive(true);
  // This has to follow the parent's wake, because setBitmap returns before loading unless mAwake
  // is set.
  setBitmap(mBitmapName);
  return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
  for (TextureHandle& texture : mTextures)
    texture = TextureHandle();
  Parent::onSleep();
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
  // The parent's step may delete this object, so members are read only after the check.
  SimObjectPtr<GuiControl> self(this);
  Parent::inspectPostApply();
  if (!self)
    return;
  const TextureHandle& normal = mTextures[Normal];
  // Both sides must be 0 to take the picture's size; an extent of 0 by 30 stays as it is.
  if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && !normal.isNull())
    resize(mBounds.point, Point2I(S32(normal.getWidth()), S32(normal.getHeight())));
}

GuiBitmapButtonCtrl::State GuiBitmapButtonCtrl::currentState() const
{
  // Inactive wins over held or on, which wins over highlighted.
  if (!mActive)
    return Inactive;
  if (mDepressed || mStateOn)
    return Depressed;
  if (mHighlighted)
    return Highlighted;
  return Normal;
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const State state = currentState();
  TextureHandle texture = mTextures[state];
  if (texture.isNull() && (state == Highlighted || state == Inactive))
    texture = mTextures[Normal];
  if (texture.isNull())
  {
    Parent::onRender(offset, updateRect);
    return;
  }
  dglClearBitmapModulation();
  dglDrawBitmapStretch(texture, RectI(offset, mBounds.extent));
  renderChildControls(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const State state = currentState();
  // An inactive text button shows the normal picture, so B_i is not drawn here.
  TextureHandle texture = mTextures[state == Inactive ? Normal : state];
  if (texture.isNull())
  {
    Parent::onRender(offset, updateRect);
    return;
  }
  dglClearBitmapModulation();
  dglDrawBitmapStretch(texture, RectI(offset, mBounds.extent));
  if (GuiControlProfile* profile = mProfile)
  {
    const ColorI& color = profile->mFontColors[0];
    dglSetBitmapModulation(
        ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
    Point2I textOffset = offset + profile->mTextOffset;
    // The caption shifts only while held; a button that is merely on shows the Depressed picture
    // with its caption unmoved.
    if (mDepressed)
      textOffset += Point2I(1, 1);
    renderJustifiedText(textOffset, mBounds.extent, mButtonText);
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3,
              "(filepath name) Loads a bitmap from a given file\n@return No return value.")
{
  object->setBitmap(argv[2]);
}
