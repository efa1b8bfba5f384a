/*
 * Loads an image as a chunked texture when the datablock is added and marks the datablock valid on
 * success; a failed load refuses registration.
 */
#include "VSX/sprites/vsxChunkedImageDatablock.h"

IMPLEMENT_CO_DATABLOCK_V1(vsxChunkedImageDatablock);

vsxChunkedImageDatablock::vsxChunkedImageDatablock() : mImageName(StringTable::insert("")) {}

void vsxChunkedImageDatablock::initPersistFields()
{
  Parent::initPersistFields();
  addField("imageName", TypeFilename, Offset(mImageName, vsxChunkedImageDatablock));
}

bool vsxChunkedImageDatablock::calculateChunkedImage()
{
  // Invalid until the load has worked, so a failed repeat call also withdraws an earlier success.
  setIsValid(false);
  mChunkedTexture = ChunkedTextureHandle(mImageName && mImageName[0] ? mImageName : nullptr);
  if (mChunkedTexture.isNull()) {
    Con::warnf("vsxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
    return false;
  }
  setIsValid(true);
  return true;
}

bool vsxChunkedImageDatablock::onAdd()
{
  if (!calculateChunkedImage())
    return false;
  return Parent::onAdd();
}
