#include "VSX/sprites/vsxChunkedSprite.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "dgl/dglTexturedQuads.h"
#include "platform/GLFunctionTable.h"

IMPLEMENT_CONOBJECT(vsxChunkedSprite);

namespace {

/// The pieces of a sprite's copies, gathered in drawing order and drawn a run of one piece texture at a time (a
/// piece repeated across the copies is bound once a copy). Shared: drawing is on the main thread, one sprite at
/// a time. A sprite has few pieces, so each run goes to the GL as one immediate-mode block. (Drawn from client
/// arrays, the sanitizer build's leak check once faulted at exit in a scene that drew scrollers after chunked
/// sprites, with the signs of the sanitizer run-time's misjudged thread-local block that the sanitizer builds now
/// switch off: see platformPOSIX/posixSanitizerDefaults.cpp.)
DGLTexturedQuads& pieceQuads()
{
  static DGLTexturedQuads quads(DGLTexturedQuads::ImmediateRuns);
  return quads;
}

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'C', 'S');
constexpr S32 kCurrentVersion = 1;

/// One chunked sprite stream, read and not yet applied.
struct ChunkedSpriteRecord
{
  bool hasImage = false;
  char imageName[256] = "";
  U32 repeatX = 1;
  U32 repeatY = 1;
};

struct Context
{
  ChunkedSpriteRecord* record;
};

bool loadVersion1(vsxChunkedSprite&, Stream& stream, Context& context)
{
  ChunkedSpriteRecord& r = *context.record;
  if (!stream.read(r.hasImage))
    return false;
  if (r.hasImage && !vsxReadStreamString(stream, r.imageName))
    return false;
  return stream.read(r.repeatX) && stream.read(r.repeatY);
}

bool saveVersion1(vsxChunkedSprite& sprite, Stream& stream, Context&)
{
  vsxChunkedImageDatablock* image = sprite.getChunkedImage();
  if (!stream.write(image != nullptr))
    return false;
  if (image && !vsxWriteStreamString(stream, image->getName() ? image->getName() : ""))
    return false;
  return stream.write(sprite.getRepeatX()) && stream.write(sprite.getRepeatY());
}

const vsxStreamVersion<vsxChunkedSprite, Context> kVersions[] = {
    {1, false, &loadVersion1, &saveVersion1},
};

} // namespace

vsxChunkedSprite::vsxChunkedSprite() : mRepeatX(1), mRepeatY(1) {}

vsxChunkedSprite::~vsxChunkedSprite() = default;

bool vsxChunkedSprite::onAdd() { return Parent::onAdd(); }

bool vsxChunkedSprite::setChunkedImage(const char* name)
{
  if (!name || !name[0])
    return false;
  vsxChunkedImageDatablock* image = nullptr;
  if (!Sim::findObject(name, image))
    image = nullptr;
  if (vsxBaseDatablock::isValidDatablock(image)) {
    mChunkedImage = image;
    return true;
  }
  Con::warnf("vsxChunkedSprite::setChunkedImage() - vsxChunkedImageDatablock Datablock is invalid! (%s)",
             image && image->getName() ? image->getName() : "UNKNOWN!");
  return false;
}

void vsxChunkedSprite::setRepeat(U32 repeatX, U32 repeatY)
{
  if (repeatX == 0 || repeatY == 0)
    Con::warnf("vsxChunkedSprite::setRepeat() - Repeats cannot be less than one!");
  mRepeatX = repeatX > 1 ? std::min(repeatX, MAX_REPEAT) : 1;
  mRepeatY = repeatY > 1 ? std::min(repeatY, MAX_REPEAT) : 1;
}

// ---- drawing --------------------------------------------------------------------------------------------------------

void vsxChunkedSprite::renderImage(const ChunkedTextureHandle& texture, const vsxVector& q0, const vsxVector& q1,
                                   const vsxVector& q3)
{
  const F32 W = F32(texture.getWidth()), H = F32(texture.getHeight());
  const U32 columns = texture.getTextureCountWidth(), rows = texture.getTextureCountHeight();
  const U32 lastCol = columns - 1, lastRow = rows - 1;
  const vsxVector ex = (q1 - q0) / W;
  const vsxVector ey = (q3 - q0) / H;
  const F32 piece = F32(ChunkedTextureObject::PieceSize);

  // The last column and row are narrower pieces in power-of-two textures: their spans and texture extents.
  F32 lastSpanX = piece, uLast = 1.0f, lastSpanY = piece, vLast = 1.0f;
  {
    TextureHandle corner = texture.getSubTexture(lastCol, 0);
    if (!corner.isNull() && corner.getTextureWidth()) {
      lastSpanX = F32(corner.getWidth());
      uLast = (W - piece * F32(lastCol)) / F32(corner.getTextureWidth());
    }
    corner = texture.getSubTexture(0, lastRow);
    if (!corner.isNull() && corner.getTextureHeight()) {
      lastSpanY = F32(corner.getHeight());
      vLast = (H - piece * F32(lastRow)) / F32(corner.getTextureHeight());
    }
  }

  for (U32 r = 0; r < rows; r++)
    for (U32 c = 0; c < columns; c++) {
      TextureHandle pieceTexture = texture.getSubTexture(c, r);
      if (pieceTexture.isNull())
        continue;
      const vsxVector origin = q0 + ex * (F32(c) * piece) + ey * (F32(r) * piece);
      const vsxVector xv = ex * (c == lastCol ? lastSpanX : piece);
      const vsxVector yv = ey * (r == lastRow ? lastSpanY : piece);
      const F32 u = c == lastCol ? uLast : 1.0f;
      const F32 v = r == lastRow ? vLast : 1.0f;
      const F32 corners[8] = {origin.x,
                              origin.y,
                              origin.x + xv.x,
                              origin.y + xv.y,
                              origin.x + xv.x + yv.x,
                              origin.y + xv.y + yv.y,
                              origin.x + yv.x,
                              origin.y + yv.y};
      const F32 coordinates[8] = {0.0f, 0.0f, u, 0.0f, u, v, 0.0f, v};
      pieceQuads().add(pieceTexture.getGLName(), corners, coordinates);
    }
}

void vsxChunkedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  vsxChunkedImageDatablock* image = mChunkedImage;
  if (!image)
    return;
  // Held for the whole draw.
  ChunkedTextureHandle texture = image->getChunkedTexture();
  if (texture.isNull() || texture.getTextureCountWidth() == 0 || texture.getTextureCountHeight() == 0)
    return;

  glEnable(GL_TEXTURE_2D);
  setBlendOptions();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const vsxVector* quad = getWorldQuad();
  if (mRepeatX < 2 && mRepeatY < 2) {
    renderImage(texture, quad[0], quad[1], quad[3]);
  } else {
    const vsxVector stepX = (quad[1] - quad[0]) / F32(mRepeatX);
    const vsxVector stepY = (quad[3] - quad[0]) / F32(mRepeatY);
    for (U32 j = 0; j < mRepeatY; j++)
      for (U32 i = 0; i < mRepeatX; i++) {
        const vsxVector corner = quad[0] + stepX * F32(i) + stepY * F32(j);
        renderImage(texture, corner, corner + stepX, corner + stepY);
      }
  }
  // Drawn while the handle still holds the pieces.
  pieceQuads().flush();
  texture.unlock();
  glDisable(GL_TEXTURE_2D);
  Parent::renderObject(viewPort, viewIntersection);
}

// ---- stream ---------------------------------------------------------------------------------------------------------

bool vsxChunkedSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  if (serialiseKey == getLastSaveKey())
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Context context{nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxChunkedSprite", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxChunkedSprite::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                  bool copying)
{
  vsxSceneObjectStreamRecord base;
  ChunkedSpriteRecord mine;
  Context context{&mine};
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxChunkedSprite", kSignature, kVersions, context))
    return false;
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  if (mine.hasImage)
    setChunkedImage(mine.imageName);
  setRepeat(mine.repeatX, mine.repeatY);
  return true;
}

// ---- script interface -----------------------------------------------------------------------------------------------

ConsoleMethod(vsxChunkedSprite, setChunkedImage, bool, 3, 3, "(chunkedImageName) - Sets the chunked image shown.")
{
  return object->setChunkedImage(argv[2]);
}

ConsoleMethod(vsxChunkedSprite, setRepeat, void, 3, 4,
              "(repeatX / repeatY) - Sets the copies of the image across and down the sprite.")
{
  S32 x, y;
  if (argc == 3 && vsxGetStringElementCount(argv[2]) == 2) {
    x = Con::parseInt(vsxGetStringElement(argv[2], 0));
    y = Con::parseInt(vsxGetStringElement(argv[2], 1));
  } else if (argc == 4 && vsxGetStringElementCount(argv[2]) == 1) {
    x = Con::parseInt(argv[2]);
    y = Con::parseInt(argv[3]);
  } else {
    Con::warnf("vsxChunkedSprite::setRepeat() - Invalid number of parameters!");
    return;
  }
  // A negative count is taken as none rather than as a huge unsigned number.
  object->setRepeat(U32(std::max(x, 0)), U32(std::max(y, 0)));
}
