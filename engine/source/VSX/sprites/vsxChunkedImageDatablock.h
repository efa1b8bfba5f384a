// A chunked image for scene objects: names an image larger than one texture, which the texture manager keeps as a
// grid of 256 x 256 texture pieces shared by name (see dgl/gChunkedTexManager.h).
#pragma once

#include "VSX/object/vsxBaseDatablock.h"
#include "dgl/gChunkedTexManager.h"

class vsxChunkedImageDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxChunkedImageDatablock();

  DECLARE_CONOBJECT(vsxChunkedImageDatablock);
  static void initPersistFields();

  /// Fails (the datablock is not registered) when the image cannot be loaded.
  bool onAdd() override;

  /// Takes the chunked texture of imageName; the validity flag tells whether it loaded.
  bool calculateChunkedImage();

  const ChunkedTextureHandle& getChunkedTexture() const { return mChunkedTexture; }
  StringTableEntry getImageName() const { return mImageName; }

  StringTableEntry mImageName;

private:
  ChunkedTextureHandle mChunkedTexture;
};
