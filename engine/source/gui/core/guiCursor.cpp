/*
 * Draws a bitmap cursor at a canvas position. Script fields supply the bitmap name and offsets,
 * onAdd also puts the object in the GUI data group, and render loads the texture when first needed
 * and keeps its size for placing it.
 */
#include "gui/core/guiCursor.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mathTypes.h"

IMPLEMENT_CONOBJECT(GuiCursor);

void GuiCursor::initPersistFields()
{
  Parent::initPersistFields();
  addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
  addField("renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor));
  addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
}

bool GuiCursor::onAdd()
{
  if (!Parent::onAdd())
    return false;
  if (SimGroup* group = Sim::getGuiDataGroup())
    group->addObject(this);
  return true;
}

void GuiCursor::render(const Point2I& pos)
{
  if (mTextureHandle.isNull() && mBitmapName && *mBitmapName)
  {
    if (!mTextureHandle.set(mBitmapName, SingleLevelTexture, false))
      return;
    mExtent.set(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight()));
  }
  if (mTextureHandle.isNull())
    return;

  // The offset is a fraction of the bitmap: with 0.5 and a 32 pixel wide bitmap, a pos.x of 100
  // draws from 84.
  const F64 x = F64(pos.x) - F64(mRenderOffset.x) * F64(mExtent.x);
  const F64 y = F64(pos.y) - F64(mRenderOffset.y) * F64(mExtent.y);
  dglClearBitmapModulation();
  dglDrawBitmap(mTextureHandle, Point2I(Con::floatToInt(x), Con::floatToInt(y)));
}
