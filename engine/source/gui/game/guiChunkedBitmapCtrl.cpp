/*
 * Loads a picture by name while waking, drops it while sleeping and draws its chunks in between.
 * setBitmap() itself only stores a name; the load is left to onWake(), so an awake control goes
 * through a full sleep and wake to show another picture. With no texture held, drawing falls back
 * to the parent.
 */
#include "gui/game/guiChunkedBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
{
  mBitmapName = StringTable::insert("");
}

void GuiChunkedBitmapCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiChunkedBitmapCtrl");
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
  addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
  addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
  endGroup("GuiChunkedBitmapCtrl");
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
  // The sleep and the wake raise the script's "onSleep" and "onWake", which may delete the control.
  SimObjectPtr<GuiControl> self(this);
  // Read before onSleep(), so that the control is woken again only if it was awake at the start; a
  // sleeping one just keeps the name for its next wake.
  const bool awake = mAwake;
  if (awake)
    onSleep();
  if (!self)
    return;
  mBitmapName = StringTable::insert(name ? name : "");
  if (awake)
    onWake();
  if (self)
    setUpdate();
}

bool GuiChunkedBitmapCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  const char* name = mBitmapName;
  // The variable is read during the wake; a later change to it shows after the next wake.
  if (mUseVariable)
    name = getVariable();
  if (name && *name)
    mTexHandle = ChunkedTextureHandle(name);
  else
    mTexHandle = ChunkedTextureHandle();
  return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
  mTexHandle = ChunkedTextureHandle();
  Parent::onSleep();
}

void GuiChunkedBitmapCtrl::renderRegion(const ChunkedTextureHandle& texture, const RectI& rect)
{
  const U32 imageWidth = texture.getWidth();
  const U32 imageHeight = texture.getHeight();
  // An empty picture has nothing to scale by.
  if (imageWidth == 0 || imageHeight == 0)
    return;
  const F32 scaleX = F32(rect.extent.x) / F32(imageWidth);
  const F32 scaleY = F32(rect.extent.y) / F32(imageHeight);
  const U32 columns = texture.getTextureCountWidth();
  const U32 rows = texture.getTextureCountHeight();
  const U32 piece = ChunkedTextureObject::PieceSize;

  dglClearBitmapModulation();
  for (U32 i = 0; i < columns; ++i)
    for (U32 j = 0; j < rows; ++j)
    {
      TextureHandle chunk = texture.getSubTexture(i, j);
      if (chunk.isNull())
        continue;
      // Edges are scaled from image positions, not summed from scaled widths, so neighbours share
      // an edge. An image 600 wide drawn 300 wide has chunks at 0, 128 and 256, and the last ends
      // at exactly 300, whatever truncation does.
      const S32 x0 = rect.point.x + S32(scaleX * F32(piece * i));
      const S32 y0 = rect.point.y + S32(scaleY * F32(piece * j));
      const S32 x1 = i + 1 == columns ? rect.point.x + rect.extent.x
                                      : rect.point.x + S32(scaleX * F32(piece * i + chunk.getWidth()));
      const S32 y1 = j + 1 == rows ? rect.point.y + rect.extent.y
                                   : rect.point.y + S32(scaleY * F32(piece * j + chunk.getHeight()));
      dglDrawBitmapStretch(chunk, RectI(x0, y0, x1 - x0, y1 - y0));
    }
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (mTexHandle.isNull())
  {
    Parent::onRender(offset, updateRect);
    return;
  }
  const S32 width = S32(mTexHandle.getWidth());
  const S32 height = S32(mTexHandle.getHeight());
  // A zero size would never advance the loops below. Tiles keep their full size: a control 300
  // wide gets a 256 wide picture at 0 and 256, the second running past its edge.
  if (mTile && width > 0 && height > 0)
  {
    for (S32 y = 0; y < mBounds.extent.y; y += height)
      for (S32 x = 0; x < mBounds.extent.x; x += width)
        renderRegion(mTexHandle, RectI(offset.x + x, offset.y + y, width, height));
  }
  else if (!mTile)
    renderRegion(mTexHandle, RectI(offset, mBounds.extent));
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string filename)Set the bitmap contained in this control.")
{
  object->setBitmap(argv[2]);
}
