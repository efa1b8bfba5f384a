// A scene object that shows a large image kept as a grid of 256 x 256 texture pieces (a chunked image datablock),
// stretched over its quad and optionally repeated a whole number of times across and down.
#pragma once

#include "VSX/sprites/vsxChunkedImageDatablock.h"
#include "VSX/object/vsxSceneObject.h"

class vsxChunkedSprite : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  /// The most copies across or down: a wild value must not turn one frame into millions of quads.
  static constexpr U32 MAX_REPEAT = 128;

  vsxChunkedSprite();
  ~vsxChunkedSprite() override;

  DECLARE_CONOBJECT(vsxChunkedSprite);

  bool onAdd() override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  /// The chunked-image datablock of that name when it is valid; false (with a warning unless the name is empty)
  /// otherwise, and the sprite keeps its image.
  bool setChunkedImage(const char* name);
  /// Copies across and down; values below one become one (with a warning for 0), values above MAX_REPEAT become
  /// MAX_REPEAT.
  void setRepeat(U32 repeatX, U32 repeatY);

  vsxChunkedImageDatablock* getChunkedImage() const { return mChunkedImage; }
  U32 getRepeatX() const { return mRepeatX; }
  U32 getRepeatY() const { return mRepeatY; }

private:
  /// Draws the whole image into the parallelogram q0 (top left), q1 (along the width), q3 (along the height).
  void renderImage(const ChunkedTextureHandle& texture, const vsxVector& q0, const vsxVector& q1,
                   const vsxVector& q3);

  /// Clears itself when the datablock is deleted: the sprite then draws nothing.
  SimObjectPtr<vsxChunkedImageDatablock> mChunkedImage;
  U32 mRepeatX;
  U32 mRepeatY;
};
