// Screen effects: a texture refilled from a rectangle of the back buffer after a frame is drawn, and a grid of
// points through which a texture is drawn as quad strips; moving the grid's texture coordinates warps the image.
#pragma once

#include "dgl/gTexManager.h"
#include "math/mPoint.h"
#include "math/mRect.h"

#include <memory>
#include <vector>

/// An RGBA texture that holds a copy of a rectangle of the back buffer. It is reused while the rectangle fits the
/// size it was made with, and made again at the same size after a display-device change.
class DynamicTexture
{
public:
  DynamicTexture();
  ~DynamicTexture();
  DynamicTexture(const DynamicTexture&) = delete;
  DynamicTexture& operator=(const DynamicTexture&) = delete;

  /// Sets the screen rectangle (top-left origin) that copyScreen copies, growing the texture when it does not fit.
  /// An empty rectangle or one larger than a bitmap may be is ignored.
  void update(const RectI& screenRect);
  /// Copies the rectangle from the back buffer into the texture's top-left corner (after an update).
  void copyScreen();
  /// A held copy of the texture handle (empty before the first update).
  TextureHandle getTextureHandle() const { return mTextureHandle; }

  /// Passes every update on to another dynamic texture, which this one owns from here on.
  void setFollower(DynamicTexture* follower) { mFollower.reset(follower); }
  DynamicTexture* getFollower() const { return mFollower.get(); }

  /// The copied rectangle in GL window coordinates (bottom-left origin).
  Point2I getCopyPosition() const { return mCopyPosition; }
  Point2I getCopyExtent() const { return mCopyExtent; }
  Point2I getTextureSize() const { return mTextureSize; }
  bool isUpdatePending() const { return mUpdatePending; }

private:
  static void textureEvent(U32 eventCode, void* userData);
  /// A new RGBA texture of the given size replaces the current one.
  void makeTexture(S32 width, S32 height);

  TextureHandle mTextureHandle;
  Point2I mTextureSize{0, 0};
  S32 mEventKey = -1;
  Point2I mCopyPosition{0, 0};
  Point2I mCopyExtent{0, 0};
  bool mUpdatePending = false;
  std::unique_ptr<DynamicTexture> mFollower;
};

/// A grid of columns x rows points spanning an extent. Vertex points stay on the grid; texture points may be moved
/// by a displacement function to distort what the field draws.
class VectorField
{
public:
  enum FlipFlags : U32
  {
    FlipNone = 0,
    FlipHorizontal = 1,
    FlipVertical = 2,
  };
  enum
  {
    /// Strip indices are 16 bits: larger fields are refused.
    MaxPoints = 65536,
  };

  /// Moves the texture point of column i, row j.
  typedef void (*FieldFunction)(S32 i, S32 j, const VectorField* field, F32 width, F32 height, Point2F* point);

  /// A field of at least 2 x 2 points; a field of more than MaxPoints points is refused and stays empty.
  VectorField(const Point2I& resolution, F32 width = 1.0f, F32 height = 1.0f, U32 flipFlags = FlipNone,
              FieldFunction function = nullptr);

  /// Recomputes every point for a new extent.
  void initVectorField(F32 width, F32 height, U32 flipFlags = FlipNone, FieldFunction function = nullptr);
  /// Draws the field with the bound texture (texture coordinates from the texture points when asked).
  void renderField(bool useTexCoords = false) const;
  /// Draws the grid, each point's move from where it started, and the points themselves.
  void renderDebug(F32 alpha) const;

  bool isEmpty() const { return mResolution.x == 0; }
  Point2I getResolution() const { return mResolution; }
  Point2F getExtent() const { return mExtent; }
  const Point2F& getTexturePoint(S32 i, S32 j) const { return mTexturePoints[size_t(i + j * mResolution.x)]; }
  const Point2F& getVertexPoint(S32 i, S32 j) const { return mVertexPoints[size_t(i + j * mResolution.x)]; }
  const std::vector<U16>& getStripIndices() const { return mStripIndices; }

private:
  void setProjection() const;

  Point2I mResolution{0, 0};
  std::vector<Point2F> mTexturePoints;
  std::vector<Point2F> mVertexPoints;
  std::vector<Point2F> mSavedPoints;
  std::vector<U16> mStripIndices;
  Point2F mExtent{0.0f, 0.0f};
};
