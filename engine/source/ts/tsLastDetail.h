// A billboard detail level: pictures of the shape taken beforehand from around it (steps about the equator, steps
// towards the poles and optionally one along each pole), and a square that faces the viewer showing the picture
// taken from the direction closest to the current view.
#pragma once

#include "dgl/gTexManager.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

#include <vector>

class GBitmap;
class TSShape;
class TSShapeInstance;

class TSLastDetail
{
public:
  enum : U32
  {
    /// The most pictures one billboard takes, and the most pixels all its pictures hold together.
    MaxPictures = 1024,
    MaxPixels = 1u << 23,
  };

  /// A billboard of the shape's detail level, its pictures dim x dim pixels, taken from detailLevel.
  TSLastDetail(TSShape* shape, U32 equatorSteps, U32 polarSteps, F32 polarAngle, bool includePoles,
               S32 detailLevel, U32 dim);
  ~TSLastDetail();
  TSLastDetail(const TSLastDetail&) = delete;
  TSLastDetail& operator=(const TSLastDetail&) = delete;

  /// The number of pictures a billboard of these steps takes.
  static U32 pictureCount(U32 equatorSteps, U32 polarSteps, bool includePoles);

  /// Takes every picture with the instance (once; GL must be current). A billboard that would take too many
  /// pictures or pixels, or pictures of size 0, takes none and says so on the console.
  void makePictures(TSShapeInstance* instance);
  bool picturesMade() const { return mPicturesMade; }

  /// Draws the billboard with the current model-view, faded by fade.
  void render(F32 fade, bool fog);
  /// Sets the current picture and its rotation for the model-view matrix (already moved to the shape's centre).
  void chooseView(const MatrixF& modelview);

  S32 getCurrentPicture() const { return mCurrentPicture; }
  F32 getPictureRotation() const { return mRotation; }
  U32 getPictureCount() const { return U32(mTextures.size()); }
  const TextureHandle& getTexture(U32 index) const { return mTextures[index]; }

private:
  U32 mEquatorSteps;
  U32 mPolarSteps;
  F32 mPolarAngle;
  bool mIncludePoles;
  S32 mDetailLevel;
  U32 mDim;
  Point3F mCenter;
  F32 mRadius;
  S32 mCurrentPicture = -1;
  F32 mRotation = 0.0f;
  bool mPicturesMade = false;
  std::vector<TextureHandle> mTextures; ///< one per picture; empty where the picture could not be taken
  Point3F mPoints[4];
};
