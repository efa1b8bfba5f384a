/*
 * Loads an image by name and draws it stretched over the control or repeated as tiles, with the
 * children on top. The name outlives sleep while the texture does not: sleeping drops the handle,
 * and waking passes the stored name through setBitmap to load it again. The field setter and the
 * console method both expand script paths first and then use that same call.
 */
#include "gui/controls/guiBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

GuiBitmapCtrl::GuiBitmapCtrl()
{
  mBitmapName = StringTable::insert("");
}

GuiBitmapCtrl::~GuiBitmapCtrl() = default;

// Script paths ("./", "~/") name files beside the script that sets the field.
bool GuiBitmapCtrl::setBitmapField(void* object, const char* data)
{
  char expanded[1024];
  const char* name = data ? data : "";
  if (Con::expandFilename(expanded, sizeof(expanded), name))
    name = expanded;
  // Going through setBitmap makes a change of the field load the texture at once, not just store a
  // name.
  static_cast<GuiBitmapCtrl*>(object)->setBitmap(name);
  return false;
}

void GuiBitmapCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiBitmapCtrl");
  addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapField, nullptr, 1,
                    nullptr, "");
  addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
  endGroup("GuiBitmapCtrl");
}

void GuiBitmapCtrl::setBitmap(const char* name)
{
  mBitmapName = StringTable::insert(name ? name : "");
  if (*mBitmapName)
    mTextureHandle = TextureHandle(mBitmapName, SingleLevelTexture, true);
  else
    mTextureHandle = TextureHandle();
  setUpdate();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
  // With a bitmap 64 wide, x = -50 gives -50 + 32 = -18, which wraps to 238. The sum is done in 64
  // bits so that an extreme x cannot overflow. Half the size comes from the texture loaded at the
  // time of the call; a later setBitmap leaves the start point as it is.
  S64 px = x, py = y;
  if (!mTextureHandle.isNull())
  {
    px += S64(mTextureHandle.getWidth() / 2);
    py += S64(mTextureHandle.getHeight() / 2);
  }
  // Wrapped into 0..255, negative values included.
  mStartPoint.set(S32(((px % 256) + 256) % 256), S32(((py % 256) + 256) % 256));
}

bool GuiBitmapCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  setActive(true);
  setBitmap(mBitmapName);
  return true;
}

void GuiBitmapCtrl::onSleep()
{
  mTextureHandle = TextureHandle();
  Parent::onSleep();
}

void GuiBitmapCtrl::inspectPostApply()
{
  Parent::inspectPostApply();
  // Only an untiled control with no size at all takes the image's size; a size already set is
  // kept.
  if (!mWrap && mBounds.extent.x == 0 && mBounds.extent.y == 0 && !mTextureHandle.isNull())
    mBounds.extent.set(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight()));
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (!mTextureHandle.isNull())
  {
    dglClearBitmapModulation();
    if (mWrap)
    {
      const S32 width = S32(mTextureHandle.getWidth());
      const S32 height = S32(mTextureHandle.getHeight());
      // The origin moves left by less than one tile: start point 238 with width 64 shifts it by
      // 46.
      const S64 originX = S64(offset.x) - mStartPoint.x % width;
      const S64 originY = S64(offset.y) - mStartPoint.y % height;
      // Tiles i < extent / width + 1 across and j < extent / height + 1 down; only those that reach the update
      // rectangle are drawn.
      const S64 columns = S64(std::ceil(F64(mBounds.extent.x) / width + 1.0));
      // The extra tile covers what that shift uncovers at the far edge: an extent of 100 with
      // tiles of 64 gives 3.
      const S64 rows = S64(std::ceil(F64(mBounds.extent.y) / height + 1.0));
      // One tile of margin is kept because the division truncates; the last index is exclusive.
      // With origin 10, width 64 and an update from 200 to 300, the first is 190 / 64 - 1 = 1 and
      // the last 290 / 64 + 1 = 5, so tiles 1 to 4 cover 74 to 330.
      const S64 firstColumn = std::max<S64>(0, (S64(updateRect.point.x) - originX) / width - 1);
      const S64 lastColumn =
          std::min<S64>(columns, (S64(updateRect.point.x) + updateRect.extent.x - originX) / width + 1);
      const S64 firstRow = std::max<S64>(0, (S64(updateRect.point.y) - originY) / height - 1);
      const S64 lastRow =
          std::min<S64>(rows, (S64(updateRect.point.y) + updateRect.extent.y - originY) / height + 1);
      // An empty range must not get through, as a negative count would turn huge in the unsigned
      // casts.
      if (lastColumn > firstColumn && lastRow > firstRow)
        dglDrawBitmapTiled(mTextureHandle,
                           Point2I(S32(originX + firstColumn * width), S32(originY + firstRow * height)),
                           U32(lastColumn - firstColumn), U32(lastRow - firstRow));
    }
    else
      dglDrawBitmapStretch(mTextureHandle, RectI(offset, mBounds.extent));
  }

  GuiControlProfile* profile = mProfile;
  // Without a texture the outline is drawn even if the profile asks for no border.
  if (profile && (profile->mBorder || mTextureHandle.isNull()))
    dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);

  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int xAxis, int yAxis)Set the offset of the bitmap.\n@return No return value.")
{
  object->setValue(Con::parseInt(argv[2]), Con::parseInt(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3,
              "( pathName ) Use the setBitmap method to change the bitmap this control uses.\n"
              "@param pathName A path to a new texture for this control. Limited to 256x256.\n@return No return value")
{
  char expanded[1024];
  const char* name = argv[2];
  if (Con::expandFilename(expanded, sizeof(expanded), name))
    name = expanded;
  object->setBitmap(name);
}
