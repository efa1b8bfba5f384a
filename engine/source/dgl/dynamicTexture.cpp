/*
 * Keeps a texture filled from a rectangle of the back buffer, and draws through a grid of points
 * whose texture coordinates can be displaced. An update turns the screen rectangle into GL window
 * coordinates and makes or reuses the texture; copyScreen then copies that rectangle into it, so
 * an update has to come first. A texture manager callback drops the texture when the device goes
 * and makes one of the same size when it returns. The grid holds its point lists and one strip of
 * indices, which both draw methods apply to each pair of rows inside a projection they push and
 * pop.
 */
#include "dgl/dynamicTexture.h"

#include "console/console.h"
#include "dgl/gBitmap.h"
#include "math/mPixelMath.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformWindow.h"

#include <cstring>

static_assert(sizeof(Point2F) == 2 * sizeof(F32), "the vector field hands its points to GL as packed float pairs");

// ---- DynamicTexture --------------------------------------------------------------------------------------------

DynamicTexture::DynamicTexture()
{
  mEventKey = TextureManager::registerEventCallback(&DynamicTexture::textureEvent, this);
}

DynamicTexture::~DynamicTexture()
{
  // The callback was registered with a raw pointer to this object, so it has to be gone before the
  // object is.
  if (mEventKey >= 0)
    TextureManager::unregisterEventCallback(mEventKey);
  mTextureHandle.unlock();
}

void DynamicTexture::textureEvent(U32 eventCode, void* userData)
{
  DynamicTexture* self = static_cast<DynamicTexture*>(userData);
  // The texture size and the copy extent are left alone here, because the resurrect branch
  // rebuilds from them.
  if (eventCode == TextureEventKilled)
    self->mTextureHandle.unlock();
  else if (eventCode == TextureEventResurrected && self->mTextureSize.x > 0 && self->mTextureSize.y > 0)
  {
    // The copy is gone with the device: a texture of the same size waits for the next one.
    const Point2I extent = self->mCopyExtent;
    self->makeTexture(self->mTextureSize.x, self->mTextureSize.y);
    // The texture may be larger than the rectangle last copied, so the bitmap size is set back to
    // that rectangle. If makeTexture failed, the size is now 0 x 0 and the extent test skips this.
    if (TextureObject* object = self->mTextureHandle.getObject(); object && extent.x > 0 && extent.y > 0 &&
                                                                    extent.x <= self->mTextureSize.x &&
                                                                    extent.y <= self->mTextureSize.y)
    {
      object->bitmapWidth = U32(extent.x);
      object->bitmapHeight = U32(extent.y);
    }
  }
}

void DynamicTexture::makeTexture(S32 width, S32 height)
{
  mTextureHandle.unlock();
  GBitmap* bitmap = new GBitmap;
  if (!bitmap->allocateBitmap(U32(width), U32(height), false, GBitmap::RGBA))
  {
    delete bitmap;
    mTextureSize.set(0, 0);
    return;
  }
  // allocateBitmap fills new pixels with 0xFF; cleared, the texture is transparent black until the
  // first copy.
  std::memset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
  // Kept bitmap: an anonymous texture has no file to come back from after a device change.
  mTextureHandle = TextureHandle(nullptr, bitmap, SingleLevelKeepTexture, true);
  mTextureSize.set(width, height);
}

void DynamicTexture::update(const RectI& screenRect)
{
  const S32 w = screenRect.extent.x;
  const S32 h = screenRect.extent.y;
  if (w <= 0 || h <= 0 || w > S32(GBitmap::MaxDimension) || h > S32(GBitmap::MaxDimension))
    return;

  mUpdatePending = true;
  // This comes before the early return for an unchanged extent, so a handle emptied in the
  // meantime still gets its texture.
  if (mTextureHandle.isNull())
    makeTexture(w, h);
  if (mFollower)
    mFollower->update(screenRect);

  S32 windowWidth = 0;
  S32 windowHeight = 0;
  Platform::getWindowSize(windowWidth, windowHeight);
  // GL counts y from the bottom edge: in a window 600 high, a rectangle at y 100 that is 200 high
  // starts at 600 - 100 - 200 = 300. The sum is made in 64 bits and clamped, so extreme positions
  // cannot wrap.
  const Point2I position(screenRect.point.x, mClampToS32(S64(windowHeight) - screenRect.point.y - h));

  if (mCopyExtent == Point2I(w, h))
  {
    mCopyPosition = position;
    return;
  }
  mCopyPosition = position;
  mCopyExtent.set(w, h);
  TextureObject* object = mTextureHandle.getObject();
  // A texture already large enough is kept and only its bitmap size changes: 200 x 100 fits one of
  // 256 x 128, while 300 x 100 makes a new one.
  if (object && object->downloadedWidth >= U32(w) && object->downloadedHeight >= U32(h))
  {
    object->bitmapWidth = U32(w);
    object->bitmapHeight = U32(h);
  }
  else
    makeTexture(w, h);
}

void DynamicTexture::copyScreen()
{
  if (!mUpdatePending || mTextureHandle.isNull())
    return;
  const U32 name = mTextureHandle.getGLName();
  if (!name || mCopyExtent.x <= 0 || mCopyExtent.y <= 0)
    return;
  // The texture binding and the read buffer stay changed after the copy.
  glBindTexture(GL_TEXTURE_2D, name);
  glReadBuffer(GL_BACK);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mCopyPosition.x, mCopyPosition.y, mCopyExtent.x, mCopyExtent.y);
}

// ---- VectorField -----------------------------------------------------------------------------------------------

VectorField::VectorField(const Point2I& resolution, F32 width, F32 height, U32 flipFlags, FieldFunction function)
{
  // At least two points each way, since initVectorField divides by columns - 1 and rows - 1. The
  // 64-bit product cannot wrap before it is compared with the limit.
  const S64 columns = resolution.x < 2 ? 2 : resolution.x;
  const S64 rows = resolution.y < 2 ? 2 : resolution.y;
  if (columns * rows > MaxPoints)
  {
    Con::errorf("VectorField - a field of %lld x %lld points is larger than %d points.", (long long)columns,
                (long long)rows, S32(MaxPoints));
    return;
  }
  // The resolution and the list sizes must be set before initVectorField, which writes by index
  // and resizes nothing.
  mResolution.set(S32(columns), S32(rows));
  const size_t count = size_t(columns * rows);
  mTexturePoints.resize(count);
  mVertexPoints.resize(count);
  mSavedPoints.resize(count);
  // Each strip alternates between a row and the row below: 0, columns, 1, columns + 1, ...
  mStripIndices.resize(size_t(2 * columns));
  for (S32 i = 0; i < mResolution.x; i++)
  {
    mStripIndices[size_t(2 * i)] = U16(i);
    mStripIndices[size_t(2 * i + 1)] = U16(i + mResolution.x);
  }
  initVectorField(width, height, flipFlags, function);
}

void VectorField::initVectorField(F32 width, F32 height, U32 flipFlags, FieldFunction function)
{
  mExtent.set(width, height);
  if (isEmpty())
    return;
  const S32 columns = mResolution.x;
  const S32 rows = mResolution.y;
  for (S32 j = 0; j < rows; j++)
    for (S32 i = 0; i < columns; i++)
    {
      const size_t k = size_t(i + j * columns);
      const Point2F point(F32(i) / F32(columns - 1) * width, F32(j) / F32(rows - 1) * height);
      mVertexPoints[k] = point;
      mTexturePoints[k] = point;
      if (function)
        function(i, j, this, width, height, &mTexturePoints[k]);
    }
  // Taken after the displacement function has run and before any flip, so the lines of renderDebug
  // lead to displaced but unflipped points.
  mSavedPoints = mTexturePoints;

  if (flipFlags & (FlipHorizontal | FlipVertical))
  {
    // Point n - 1 - k lies diagonally opposite point k, and each flip takes just its own
    // coordinate from there. In a 3 x 2 grid point 0 takes its x from point 5, the full width. The
    // copy is needed because the second half would otherwise read values already flipped.
    const std::vector<Point2F> scratch = mTexturePoints;
    const size_t n = scratch.size();
    for (size_t k = 0; k < n; k++)
    {
      if (flipFlags & FlipHorizontal)
        mTexturePoints[k].x = scratch[n - 1 - k].x;
      if (flipFlags & FlipVertical)
        mTexturePoints[k].y = scratch[n - 1 - k].y;
    }
  }
}

void VectorField::setProjection() const
{
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, F64(mExtent.x), 0.0, F64(mExtent.y), -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

static void restoreProjection()
{
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void VectorField::renderField(bool useTexCoords) const
{
  if (isEmpty())
    return;
  setProjection();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (useTexCoords)
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

  const S32 columns = mResolution.x;
  for (S32 j = 0; j < mResolution.y - 1; j++)
  {
    // Moving the array base lets one strip serve every row: with 4 columns and j = 2 the base is
    // point 8, and index 4 reaches point 12 just below it.
    glVertexPointer(2, GL_FLOAT, 0, &mVertexPoints[size_t(j * columns)]);
    if (useTexCoords)
      glTexCoordPointer(2, GL_FLOAT, 0, &mTexturePoints[size_t(j * columns)]);
    glDrawElements(GL_QUAD_STRIP, GLsizei(mStripIndices.size()), GL_UNSIGNED_SHORT, mStripIndices.data());
  }

  if (useTexCoords)
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_BLEND);
  restoreProjection();
}

void VectorField::renderDebug(F32 alpha) const
{
  if (isEmpty())
    return;
  setProjection();
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  GLint polygonModes[2] = {GL_FILL, GL_FILL};
  // Front and back modes are saved separately, as they may differ, and put back one by one after
  // the wireframe.
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  glEnableClientState(GL_VERTEX_ARRAY);
  const S32 columns = mResolution.x;
  for (S32 j = 0; j < mResolution.y - 1; j++)
  {
    glVertexPointer(2, GL_FLOAT, 0, &mVertexPoints[size_t(j * columns)]);
    glDrawElements(GL_QUAD_STRIP, GLsizei(mStripIndices.size()), GL_UNSIGNED_SHORT, mStripIndices.data());
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glPolygonMode(GL_FRONT, GLenum(polygonModes[0]));
  glPolygonMode(GL_BACK, GLenum(polygonModes[1]));

  // Each vertex joined to where its texture point started.
  glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
  glBegin(GL_LINES);
  for (size_t k = 0; k < mVertexPoints.size(); k++)
  {
    glVertex2f(mVertexPoints[k].x, mVertexPoints[k].y);
    glVertex2f(mSavedPoints[k].x, mSavedPoints[k].y);
  }
  glEnd();

  glEnable(GL_POINT_SMOOTH);
  glPointSize(3.0f);
  glColor4f(1.0f, 0.0f, 0.0f, alpha);
  glBegin(GL_POINTS);
  for (const Point2F& point : mVertexPoints)
    glVertex2f(point.x, point.y);
  glEnd();
  glPointSize(1.0f);
  glDisable(GL_POINT_SMOOTH);

  glDisable(GL_BLEND);
  restoreProjection();
}
