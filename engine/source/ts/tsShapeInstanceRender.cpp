// Drawing a shape instance: the detail cross-fade, one detail level with its objects, the choice of how detail
// maps are drawn, the detail-map pass and the off-screen snapshot that billboard pictures come from.
#include "platform/GLFunctionTable.h"

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <vector>

namespace {

/// Moves the model-view to the object's transform, sharing one push among objects on the same node.
void useTransform(const MatrixF* transform)
{
  // Transforms are compared by address, not by value, so a matrix is shared only by consecutive
  // objects on the same node. At most one push is outstanding at a time, and a null transform
  // draws under the model-view as it stands.
  TSRenderState& rs = gTSRenderState;
  if (transform == rs.pushedTransform)
    return;
  if (rs.pushedTransform)
    glPopMatrix();
  if (transform)
  {
    glPushMatrix();
    dglMultMatrix(transform);
  }
  rs.pushedTransform = transform;
}

// Removes the one push useTransform may have left. Each object loop must end with this call, or
// the GL matrix stack stays one deeper after the level.
void popTransform()
{
  if (gTSRenderState.pushedTransform)
    glPopMatrix();
  gTSRenderState.pushedTransform = nullptr;
}

U8 clampByte(F32 value)
{
  // The negated test sends NaN to 0 as well as zero and negatives. Fractions are cut off, not
  // rounded: 254.9 gives 254.
  if (!(value > 0.0f))
    return 0;
  return value >= 255.0f ? 255 : U8(value);
}

} // namespace

// Works only between setStatics and clearStatics, which set and null the transform list. The
// result points into that list, so the list must not be resized while objects are drawn.
const MatrixF* TSShapeInstance::ObjectInstance::getTransform() const
{
  const std::vector<MatrixF>* transforms = gTSRenderState.nodeTransforms;
  if (!transforms || nodeIndex < 0 || size_t(nodeIndex) >= transforms->size())
    return nullptr;
  return &(*transforms)[size_t(nodeIndex)];
}

void TSShapeInstance::MeshObjectInstance::render(S32 objectDetail, TSMaterialList* materials)
{
  if (visible <= 0.01f)
    return;
  TSMesh* mesh = getMesh(objectDetail);
  if (!mesh)
    return;
  useTransform(getTransform());
  if (visible > 0.99f)
    mesh->render(frame, matFrame, materials);
  else
  {
    // The fade is state of the mesh class rather than of one mesh, so it is cleared right after
    // the draw to keep it off the next object.
    TSMesh::setFade(visible);
    mesh->render(frame, matFrame, materials);
    TSMesh::clearFade();
  }
}

void TSShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, TSMaterialList* materials)
{
  if (visible <= 0.01f)
    return;
  TSMesh* mesh = getMesh(objectDetail);
  if (!mesh || !(mesh->getFlags() & TSMesh::HasDetailTexture))
    return;
  useTransform(getTransform());
  mesh->renderDetailPass(frame, matFrame, materials);
}

// Gives the half-open range [first, end) of a sub-shape's objects, clamped to the objects this
// instance has. With first 4, a count of 3 and 6 objects, end falls from 7 to 6 and objects 4 and
// 5 remain. False means an empty range or a bad index; in the latter case first and end are not
// assigned.
bool TSShapeInstance::subShapeObjects(S32 subShape, S32& first, S32& end) const
{
  if (!mShape || subShape < 0 || subShape >= mShape->subShapeFirstObject.count ||
      subShape >= mShape->subShapeNumObjects.count)
    return false;
  first = mShape->subShapeFirstObject[subShape];
  end = first + mShape->subShapeNumObjects[subShape];
  if (first < 0)
    first = 0;
  if (end > S32(mMeshObjects.size()))
    end = S32(mMeshObjects.size());
  return first < end;
}

void TSShapeInstance::render(const Point3F* objectScale)
{
  if (!mShape)
    return;
  const S32 d = mCurrentDetailLevel;
  if (!mShape->details.has(d))
    return;
  PROFILE_SCOPE(TSShapeInstanceRender);
  gGLState.primMode = 3;

  const F32 i = mCurrentIntraDetailLevel;
  const F32 a = mAlphaAlways ? mAlphaAlwaysValue : 1.0f;
  // A level missing from both tables gives a sum of -2, so an intra level of 0 or more takes the
  // plain branch below and no fade happens.
  const F32 alphaIn = mShape->alphaIn.has(d) ? mShape->alphaIn[d] : -1.0f;
  const F32 alphaOut = mShape->alphaOut.has(d) ? mShape->alphaOut[d] : -1.0f;
  // A billboard or hidden level (size 0 or less) is never faded in.
  const bool nextFades = mShape->details.has(d + 1) && mShape->details[d + 1].size > 0.0f;

  if (i > alphaIn + alphaOut)
    renderDetail(d, i, objectScale);
  else if (i > alphaOut)
  {
    if (nextFades)
    {
      // The next level fades in while this one stays at full alpha. With alphaIn and alphaOut both
      // 0.25, an intra level of 0.375 gives the next level (0.5 - 0.375) / 0.25, half of a; at
      // 0.25 it has reached all of a.
      setAlpha(alphaIn > 0.0f ? a * (alphaIn + alphaOut - i) / alphaIn : a);
      renderDetail(d + 1, 0.0f, objectScale);
    }
    setAlpha(a);
    renderDetail(d, i, objectScale);
  }
  else
  {
    if (nextFades)
      renderDetail(d + 1, 0.0f, objectScale);
    // The next level is now fully in, and this one fades out over it: with alphaOut 0.25, an intra
    // level of 0.125 leaves it half of a. The alpha is put back to a after the draw.
    setAlpha(alphaOut > 0.0f ? a * i / alphaOut : a);
    renderDetail(d, i, objectScale);
    setAlpha(a);
  }
  gGLState.primMode = 0;
}

// Publishes this instance's state in the global render state for the level about to be drawn. The
// level must already be known to exist, since it is not checked here. Only a pointer to the node
// transforms is stored, so clearStatics has to follow before the instance goes away.
void TSShapeInstance::setStatics(S32 detailLevel, F32 intraDetailLevel, const Point3F* objectScale)
{
  TSRenderState& rs = gTSRenderState;
  rs.nodeTransforms = &mNodeTransforms;
  rs.detailLevel = detailLevel;
  rs.intraDetailLevel = intraDetailLevel;
  rs.objectScale = objectScale;
  rs.alphaAlways = mAlphaAlways;
  rs.alphaAlwaysValue = mAlphaAlwaysValue;
  rs.forceTranslucent = mAlphaAlways;
  rs.globalAlpha = mAlphaAlways ? mAlphaAlwaysValue : 1.0f;
  // Files that blend merge vertices move them toward the next level as the level fades out.
  rs.mergeFraction = mShape->mergeFlag ? intraDetailLevel : 1.0f;

  mMorphed = false;
  const TSShape::Detail& detail = mShape->details[detailLevel];
  S32 first, end;
  // Morphing changes the meshes themselves until clearStatics restores them. A billboard level has
  // a negative sub-shape, gets no object range and so is never morphed.
  if (rs.mergeFraction < 1.0f && subShapeObjects(detail.subShapeNum, first, end))
  {
    for (S32 j = first; j < end; j++)
      if (TSMesh* mesh = mMeshObjects[size_t(j)].getMesh(detail.objectDetailNum))
        mesh->morphMergeVertices(rs.mergeFraction);
    mMorphed = true;
  }
}

void TSShapeInstance::clearStatics()
{
  TSRenderState& rs = gTSRenderState;
  rs.nodeTransforms = nullptr;
  if (!mMorphed)
    return;
  mMorphed = false;
  // The meshes to restore are found through the level setStatics recorded, so no other setStatics
  // may come between the two calls.
  const TSShape::Detail& detail = mShape->details[rs.detailLevel];
  S32 first, end;
  if (subShapeObjects(detail.subShapeNum, first, end))
    for (S32 j = first; j < end; j++)
      if (TSMesh* mesh = mMeshObjects[size_t(j)].getMesh(detail.objectDetailNum))
        mesh->restoreMergeVertices();
}

void TSShapeInstance::renderDetail(S32 detailLevel, F32 intraDetailLevel, const Point3F* objectScale)
{
  if (!mShape || !mShape->details.has(detailLevel))
    return;
  const TSShape::Detail& detail = mShape->details[detailLevel];
  const S32 subShape = detail.subShapeNum;
  const S32 objectDetail = detail.objectDetailNum;

  // A negative sub-shape marks a billboard level: it has no mesh objects and is drawn from
  // pictures instead.
  if (subShape < 0)
  {
    PROFILE_SCOPE(TSShapeInstanceRenderBillboards);
    TSLastDetail* billboard = mShape->getBillboardDetail(detailLevel);
    if (!billboard)
      return;
    // The pictures are taken at the first draw, when GL is there to draw them.
    if (!billboard->picturesMade())
      billboard->makePictures(this);
    // The statics are set only after the pictures are made. Taking a snapshot runs renderDetail on
    // its own level, and its clearStatics would null the node transforms set here.
    setStatics(detailLevel, intraDetailLevel, objectScale);
    billboard->render(mAlphaAlways ? mAlphaAlwaysValue : 1.0f, false);
    clearStatics();
    return;
  }

  setStatics(detailLevel, intraDetailLevel, objectScale);
  {
    PROFILE_SCOPE(TSShapeInstanceMaterials);
    // Puts the current frame of each animated material into its slot before anything is drawn:
    // first frame 12 and frame 3 select entry 15. A negative frame leaves the slot as it is.
    if (mMaterialList)
      for (const IflMaterialInstance& ifl : mIflMaterialInstances)
        if (ifl.iflMaterial && ifl.frame >= 0)
          mMaterialList->setMaterialTexture(U32(ifl.iflMaterial->materialSlot),
                                            U32(ifl.iflMaterial->firstFrame + ifl.frame));
    setupTexturing(detailLevel, intraDetailLevel);
    TSMesh::initMaterials();
  }

  // No matrix has been pushed for this level yet. A stale pointer here would make useTransform
  // skip a needed push or pop a matrix that is not its own.
  gTSRenderState.pushedTransform = nullptr;
  S32 first, end;
  const bool any = subShapeObjects(subShape, first, end);
  if (any)
    for (S32 j = first; j < end; j++)
      mMeshObjects[size_t(j)].render(objectDetail, mMaterialList);
  popTransform();

  TSMesh::resetMaterials();
  // The method was chosen by setupTexturing above. The second pass needs the morphed vertices and
  // the node transforms, so it runs before clearStatics.
  if (any && gTSRenderState.detailMapMethod == TSRenderState::DetailMapTwoPass)
  {
    renderDetailMapPass(subShape, objectDetail);
    TSMesh::resetMaterials();
  }
  clearStatics();
}

void TSShapeInstance::renderDetailMapPass(S32 subShape, S32 objectDetail)
{
  S32 first, end;
  if (!subShapeObjects(subShape, first, end))
    return;
  const bool lighting = gTSRenderState.lighting;
  TSMesh::initDetailPass();
  gTSRenderState.pushedTransform = nullptr;
  for (S32 j = first; j < end; j++)
    mMeshObjects[size_t(j)].renderDetailMap(objectDetail, mMaterialList);
  popTransform();
  TSMesh::resetDetailPass();
  // The pass ends with lighting on; it goes back to what it was before the level was drawn.
  if (!lighting)
    glDisable(GL_LIGHTING);
}

void TSShapeInstance::setupTexturing(S32 detailLevel, F32 intraDetailLevel)
{
  TSRenderState& rs = gTSRenderState;
  rs.environmentMapMethod = 0;
  rs.fogMethod = TSRenderState::NoFog;
  rs.environmentMapAlpha = 1.0f;
  rs.baseTE = 0;
  rs.detailMapTE = 0;

  const bool detailMapped = detailLevel <= mMaxDetailMapDL;
  // On the last detail-mapped level the map fades out over the lower half of the intra range: 0.5
  // gives 1.0, 0.25 gives 0.5 and 0 gives 0. Nearer levels keep it at full strength.
  rs.detailMapAlpha = detailLevel >= mMaxDetailMapDL && intraDetailLevel <= 0.5f ? 2.0f * intraDetailLevel : 1.0f;
  const S32 withoutUnits = detailMapped ? TSRenderState::DetailMapTwoPass : TSRenderState::NoDetailMap;

  if (!dglDoesSupportARBMultitexture() || !dglDoesSupportTexEnvCombine())
  {
    rs.detailMapMethod = withoutUnits;
    return;
  }
  const S32 units = gGLState.maxTextureUnits;
  if (!detailMapped)
    rs.detailMapMethod = TSRenderState::NoDetailMap;
  else if (rs.detailMapAlpha > 0.99f && units >= 2)
  {
    rs.detailMapMethod = TSRenderState::DetailMapMultiTexture;
    rs.detailMapTE = 1;
  }
  else if (rs.detailMapAlpha <= 0.9f && units >= 3)
  {
    rs.detailMapMethod = TSRenderState::DetailMapCombine;
    rs.detailMapTE = 0;
    rs.baseTE = 1;
  }
  else
    rs.detailMapMethod = TSRenderState::DetailMapTwoPass;
}

// ---- snapshot ----

U32 TSShapeInstance::snapshotFactor(S32 windowWidth, S32 windowHeight, U32 width, U32 height, bool highQuality)
{
  // Doubling is done in 64 bits so that a huge size cannot wrap and seem to fit. In an 800 by 600
  // window a 256-pixel square gets factor 2, while a 320-pixel one would need 640 rows and gets 1.
  if (highQuality && U64(width) * 2 <= U64(windowWidth > 0 ? windowWidth : 0) &&
      U64(height) * 2 <= U64(windowHeight > 0 ? windowHeight : 0))
    return 2;
  return 1;
}

// Recovers colour and alpha from the same pixel drawn over black and over white: the less the two
// differ, the more opaque it is. For (80, 40, 20) over black and (233, 193, 173) over white, k is
// 140 - 599 + 765 = 306, so a is 0.4, the colour is (200, 100, 50) and alpha is 102.
void TSShapeInstance::snapshotPixel(const U8* const* overBlack, const U8* const* overWhite, U32 samples,
                                    bool highQuality, U8 out[4])
{
  if (!highQuality)
  {
    const U8* b = overBlack[0];
    const U8* w = overWhite[0];
    const S32 k = S32(b[0]) + b[1] + b[2] - (S32(w[0]) + w[1] + w[2]) + 765;
    // Nothing covers the pixel when the backgrounds differ fully; returning here also avoids
    // dividing by zero.
    if (k <= 0)
    {
      out[0] = out[1] = out[2] = out[3] = 0;
      return;
    }
    const F32 a = F32(k > 765 ? 765 : k) / 765.0f;
    out[0] = clampByte(b[0] / a);
    out[1] = clampByte(b[1] / a);
    out[2] = clampByte(b[2] / a);
    out[3] = U8((k > 765 ? 765 : k) / 3);
    return;
  }
  F32 s = 0.0f;
  U32 sumR = 0, sumG = 0, sumB = 0, sumK = 0, c = 0;
  for (U32 n = 0; n < samples; n++)
  {
    const U8* b = overBlack[n];
    const U8* w = overWhite[n];
    S32 k = S32(b[0]) + b[1] + b[2] - (S32(w[0]) + w[1] + w[2]) + 765;
    k = k < 0 ? 0 : (k > 765 ? 765 : k);
    s += F32(k) / 255.0f;
    if (k == 0)
      continue;
    sumR += b[0];
    sumG += b[1];
    sumB += b[2];
    sumK += U32(k);
    c++;
  }
  // Colour is weighted by coverage, so empty samples do not darken an edge: one opaque sample of
  // red 200 among three empty ones gives s = 3 and 3 * 200 / 3 = 200. Alpha averages the covered
  // samples alone, so it is 255 there, not a quarter of that.
  out[0] = s > 0.01f ? clampByte(3.0f * F32(sumR) / s) : 0;
  out[1] = s > 0.01f ? clampByte(3.0f * F32(sumG) / s) : 0;
  out[2] = s > 0.01f ? clampByte(3.0f * F32(sumB) / s) : 0;
  out[3] = c ? clampByte(F32(sumK / (3 * c))) : 0;
}

GBitmap* TSShapeInstance::snapshotDetail(U32 width, U32 height, bool mips, const MatrixF& camera, S32 detailLevel,
                                         F32 intraDetailLevel, bool highQuality)
{
  setDetailLevel(detailLevel, intraDetailLevel);
  animate();
  return snapshot(width, height, mips, camera, highQuality);
}

// Draws the current level twice in the middle of the window and works out each pixel's alpha from
// the two results. Returns null when the size or shape is unusable; otherwise the caller owns the
// new bitmap.
GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mips, const MatrixF& camera, bool highQuality)
{
  S32 windowWidth = 0, windowHeight = 0;
  Platform::getWindowSize(windowWidth, windowHeight);
  if (windowWidth <= 0 || windowHeight <= 0 || width == 0 || height == 0 || !mShape)
    return nullptr;
  // A picture larger than the window would read pixels that were never drawn.
  if (width > U32(windowWidth) || height > U32(windowHeight))
    return nullptr;
  const U32 f = snapshotFactor(windowWidth, windowHeight, width, height, highQuality);
  const S32 w = S32(f * width), h = S32(f * height);
  const F32 r = mShape->radius > 0.0f ? mShape->radius : 1.0f;

  F32 clearColour[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  const RectI area(windowWidth / 2 - w / 2, windowHeight / 2 - h / 2, w, h);
  dglSetViewport(area);
  // Only the picture's rectangle is cleared and read.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // GL counts rows from the bottom, the window area from the top. In a window 601 high, a 512-row
  // area starting at row 44 has its GL bottom at 601 - 44 - 512 = 45.
  const S32 glBottom = windowHeight - area.point.y - h;
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.point.x, glBottom, w, h);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  dglSetFrustum(-r, r, -r, r, 1.0, 20.0 * r, true);
  glMatrixMode(GL_MODELVIEW);
  MatrixF view = camera;
  Point3F forward;
  view.getColumn(1, &forward);
  // Only the camera's orientation is used; its position is replaced by one 10 radii back from the
  // centre. With radius 2 the shape lies 18 to 22 units away, inside the far plane at 40.
  view.setPosition(mShape->center - forward * (10.0f * r));
  view.inverse();
  dglLoadMatrix(&view);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  std::vector<U8> overBlack(size_t(w) * size_t(h) * 3), overWhite(overBlack.size());
  // Rows are packed without padding, as the buffers are sized. With the default alignment of 4, a
  // row of 257 pixels would take 772 bytes instead of 771 and the read would overrun.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  renderDetail(mCurrentDetailLevel, mCurrentIntraDetailLevel);
  glReadPixels(area.point.x, glBottom, w, h, GL_RGB, GL_UNSIGNED_BYTE, overBlack.data());
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Level, intra level and view must match the first draw exactly, as any difference beyond the
  // background would be taken for transparency.
  renderDetail(mCurrentDetailLevel, mCurrentIntraDetailLevel);
  glReadPixels(area.point.x, glBottom, w, h, GL_RGB, GL_UNSIGNED_BYTE, overWhite.data());

  glDisable(GL_DEPTH_TEST);
  if (!scissor)
    glDisable(GL_SCISSOR_TEST);
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

  GBitmap* picture = new GBitmap(width, height, mips, GBitmap::RGBA);
  // Four entries are enough for the largest factor, 2 by 2 samples; a larger factor needs larger
  // arrays.
  const U8* black[4];
  const U8* white[4];
  for (U32 y = 0; y < height; y++)
    for (U32 x = 0; x < width; x++)
    {
      U32 n = 0;
      for (U32 sy = 0; sy < f; sy++)
        for (U32 sx = 0; sx < f; sx++, n++)
        {
          // With factor 2 and w 512, pixel (3, 1) gathers columns 6 and 7 of rows 2 and 3, the
          // first at byte (2 * 512 + 6) * 3 = 3090. Rows keep the order GL read them in, bottom
          // row first.
          const size_t at = (size_t(y * f + sy) * size_t(w) + size_t(x * f + sx)) * 3;
          black[n] = &overBlack[at];
          white[n] = &overWhite[at];
        }
      snapshotPixel(black, white, n, highQuality, picture->getAddress(S32(x), S32(y)));
    }
  // The smaller levels are derived from the full-size one, so this waits until every pixel is
  // written.
  if (mips)
    picture->extrudeMipLevels(false);
  return picture;
}
