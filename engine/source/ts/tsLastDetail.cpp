/*
 * Stands pictures in for a shape's geometry at a billboard detail level. createBillboardDetails
 * unpacks each such level from its detail record, makePictures photographs the shape from a set of
 * directions, and render asks chooseView for a picture and draws it on one square. Picture order
 * is the contract between makePictures and chooseView: the pictures of one equator step lie
 * together, equator steps follow each other, and the two poles come last. Until makePictures has
 * run, render finds no textures and draws nothing.
 */
#include "platform/GLFunctionTable.h"

#include "ts/tsLastDetail.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

/// Truncation toward zero that gives 0 for NaN and saturates out of range.
S32 toIndex(F32 value)
{
  if (!(value == value))
    return 0;
  if (value >= 2147483520.0f)
    return 0x7FFFFFFF;
  if (value <= -2147483520.0f)
    return -0x7FFFFFFF;
  return S32(value);
}

} // namespace

TSLastDetail::TSLastDetail(TSShape* shape, U32 equatorSteps, U32 polarSteps, F32 polarAngle, bool includePoles,
                           S32 detailLevel, U32 dim)
    : mEquatorSteps(equatorSteps), mPolarSteps(polarSteps), mPolarAngle(polarAngle), mIncludePoles(includePoles),
      mDetailLevel(detailLevel), mDim(dim), mCenter(shape ? shape->center : Point3F(0, 0, 0)),
      mRadius(shape ? shape->radius : 0.0f)
{
  const F32 r = mRadius;
  mPoints[0].set(-r, 0, r);
  mPoints[1].set(r, 0, r);
  mPoints[2].set(r, 0, -r);
  mPoints[3].set(-r, 0, -r);
}

TSLastDetail::~TSLastDetail() = default;

// Each equator step has a level picture plus polarSteps on either side of it: 8 equator steps, 2
// polar steps and poles give 8 * 5 + 2 = 42.
U32 TSLastDetail::pictureCount(U32 equatorSteps, U32 polarSteps, bool includePoles)
{
  return equatorSteps * (2 * polarSteps + 1) + (includePoles ? 2 : 0);
}

void TSLastDetail::makePictures(TSShapeInstance* instance)
{
  if (mPicturesMade)
    return;
  // Marked first: a billboard photographing a billboard level finds this one made and draws nothing.
  mPicturesMade = true;
  const U32 count = pictureCount(mEquatorSteps, mPolarSteps, mIncludePoles);
  if (!instance || count == 0)
    return;
  if (mDim == 0)
  {
    Con::errorf("TSLastDetail: the billboard of detail %d asks for pictures of size 0; it draws nothing.",
                mDetailLevel);
    return;
  }
  if (count > MaxPictures || U64(count) * mDim * mDim > MaxPixels)
  {
    Con::errorf("TSLastDetail: the billboard of detail %d asks for %u pictures of %u x %u pixels, more than %u "
                "pictures or %u pixels; it draws nothing.",
                mDetailLevel, count, mDim, mDim, U32(MaxPictures), U32(MaxPixels));
    return;
  }

  const F32 equatorStep = mEquatorSteps ? 2.0f * Pi / F32(mEquatorSteps) : 0.0f;
  // The polar range runs from mPolarAngle to a quarter turn. With angle 0 and 2 steps the step is
  // 45 degrees, and xAngle takes -90, -45, 0, 45 and 90.
  const F32 polarStep = mPolarSteps ? (Pi * 0.5f - mPolarAngle) / F32(mPolarSteps) : 0.0f;
  std::vector<MatrixF> cameras;
  cameras.reserve(count);
  F32 zAngle = 0.0f;
  for (U32 i = 0; i < mEquatorSteps; i++, zAngle += equatorStep)
  {
    F32 xAngle = mPolarSteps ? mPolarAngle - Pi * 0.5f : 0.0f;
    for (U32 j = 0; j < 2 * mPolarSteps + 1; j++, xAngle += polarStep)
    {
      MatrixF aboutZ(Point3F(0, 0, zAngle - Pi));
      const MatrixF aboutX(Point3F(xAngle, 0, 0));
      aboutZ.mul(aboutX);
      cameras.push_back(aboutZ);
    }
  }
  if (mIncludePoles)
  {
    cameras.push_back(MatrixF(Point3F(Pi * 0.5f, 0, 0)));
    cameras.push_back(MatrixF(Point3F(-Pi * 0.5f, 0, 0)));
  }

  // The pictures are drawn into the back buffer inside the window: whatever the frame held there, the matrices,
  // the viewport and the enable bits are put back afterwards.
  const S32 savedLevel = instance->getCurrentDetailLevel();
  const F32 savedIntra = instance->getCurrentIntraDetailLevel();
  RectI savedViewport;
  dglGetViewport(&savedViewport);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  // One slot per camera keeps picture k at index k even when an earlier snapshot fails.
  mTextures.resize(cameras.size());
  for (size_t k = 0; k < cameras.size(); k++)
  {
    GBitmap* picture = instance->snapshotDetail(mDim, mDim, true, cameras[k], mDetailLevel, 1.0f, true);
    if (picture)
      mTextures[k] = TextureHandle(nullptr, picture, true);
  }

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  dglSetViewport(savedViewport);
  instance->setDetailLevel(savedLevel, savedIntra);
}

void TSLastDetail::chooseView(const MatrixF& modelview)
{
  const F32* m = modelview.m;
  // For a matrix without scale this is the direction from the viewer to the centre in the shape's
  // own axes: the translation times the transposed rotation.
  const Point3F v(m[3] * m[0] + m[7] * m[4] + m[11] * m[8], m[3] * m[1] + m[7] * m[5] + m[11] * m[9],
                  m[3] * m[2] + m[7] * m[6] + m[11] * m[10]);
  F32 h = 0.0f;
  if (mIncludePoles || mPolarSteps)
  {
    const F32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f)
    {
      F32 cosine = v.z / length;
      // Rounding can push the ratio just past 1, where acos gives NaN.
      cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
      h = std::acos(cosine);
    }
  }

  S32 index;
  if (mIncludePoles && (h < mPolarAngle || h > Pi - mPolarAngle))
  {
    index = S32((2 * mPolarSteps + 1) * mEquatorSteps) + (h > mPolarAngle ? 1 : 0);
    mRotation = std::atan2(m[5], m[4]);
  }
  else
  {
    // The angle plus Pi spans 0 to a full turn, and the factor 0.999 keeps the far end below it.
    // With 8 steps a full turn gives 7.992, so 7 and not 8.
    const S32 equatorIndex =
        mEquatorSteps ? toIndex(((std::atan2(v.x, v.y) + Pi) * 0.999f) / (2.0f * Pi / F32(mEquatorSteps))) : 0;
    index = equatorIndex * S32(2 * mPolarSteps + 1);
    if (mPolarSteps)
    {
      // The offset counts polar steps from mPolarAngle: with polar angle 0, 2 polar steps and
      // equator step 3, a level view (h of 90 degrees) gives 15 + 2 = 17. A zero step keeps the
      // first picture of the group.
      const F32 polarStep = (Pi * 0.5f - mPolarAngle) / F32(mPolarSteps);
      index = polarStep != 0.0f ? toIndex(F32(index) + (h - mPolarAngle) / polarStep) : index;
    }
    // The lean of the shape's z axis across the view; render turns the square by it about y so
    // that the picture leans the same way.
    mRotation = std::atan2(m[2], m[10]);
  }
  const S32 count = S32(pictureCount(mEquatorSteps, mPolarSteps, mIncludePoles));
  mCurrentPicture = count == 0 ? -1 : (index < 0 ? 0 : (index >= count ? count - 1 : index));
}

void TSLastDetail::render(F32 fade, bool)
{
  glPushMatrix();
  MatrixF m;
  dglGetModelview(&m);
  Point3F centre;
  m.mulV(mCenter, &centre);
  // mulV turns the centre without moving it, and the sum puts the matrix at the shape's centre, as
  // chooseView expects.
  m.setPosition(m.getPosition() + centre);
  chooseView(m);

  const Point3F position = m.getPosition();
  m.identity();
  if (mRotation * mRotation > 0.0001f)
  {
    const F32 c = std::cos(mRotation), s = std::sin(mRotation);
    m.m[0] = c;
    m.m[10] = c;
    m.m[2] = s;
    m.m[8] = -s;
  }
  m.setPosition(position);
  dglLoadMatrix(&m);
  if (const Point3F* scale = gTSRenderState.objectScale)
    glScalef(scale->x, scale->y, scale->z);

  // A picture that could not be taken draws nothing rather than a blank square.
  if (mCurrentPicture >= 0 && size_t(mCurrentPicture) < mTextures.size() && !mTextures[size_t(mCurrentPicture)].isNull())
  {
    static const Point2F coordinates[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const Point3F normals[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mPoints);
    glNormalPointer(GL_FLOAT, 0, normals);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const F32 colour[4] = {1, 1, 1, fade};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTextures[size_t(mCurrentPicture)].getGLName());
    // The fade also reaches an unlit draw.
    glColor4fv(colour);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
  }
  glPopMatrix();
}

void TSShape::createBillboardDetails(TSShapeInstance* instance)
{
  if (!billboardDetails.empty())
    return;
  for (S32 d = 0; d < details.count; d++)
  {
    const Detail& detail = details[d];
    if (detail.subShapeNum >= 0)
      continue;
    // From the low bit up: 7 bits of equator steps, 6 of polar steps, 6 of polar angle, 4 of
    // level, 8 of size, 1 for the poles. 0xA0000108 gives 8, 2, 0, 0, 64 and poles, thus 42
    // pictures of 64 x 64.
    const U32 word = U32(detail.objectDetailNum);
    const U32 equatorSteps = word & 0x7F;
    const U32 polarSteps = (word >> 7) & 0x3F;
    const F32 polarAngle = F32((word >> 13) & 0x3F) * (3.14159265358979323846f / 128.0f);
    const S32 level = S32((word >> 19) & 0xF);
    const U32 dim = (word >> 23) & 0xFF;
    const bool includePoles = (word & 0x80000000u) != 0;
    // Entries sit at their detail's index, with null for ordinary levels between them; levels
    // after the last billboard get no entry, so a lookup must check the size.
    billboardDetails.resize(size_t(d) + 1, nullptr);
    billboardDetails[size_t(d)] =
        new TSLastDetail(this, equatorSteps, polarSteps, polarAngle, includePoles, level, dim);
  }
  (void)instance;
}
