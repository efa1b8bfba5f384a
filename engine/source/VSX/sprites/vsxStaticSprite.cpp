/*
 * Draws one frame of an image map, or a rectangle of pixels within that frame, over a scene
 * object's quad. Fields, script methods, copying and loading all choose the image through
 * setImageMap or setFrame, which check the frame against the map before they store anything. The
 * texture coordinates are shared state: with a source rectangle they are worked out when the
 * rectangle, map or frame changes, and without one renderObject takes them from the current frame
 * at each draw. A map has to be set before a frame can be.
 */
#include "VSX/sprites/vsxStaticSprite.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/sprites/vsxSpriteDraw.h"
#include "VSX/common/vsxStreamScheme.h"
#include "math/mathTypes.h"
#include "platform/platformStrings.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(vsxStaticSprite);

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'S', 'S');
constexpr S32 kCurrentVersion = 3;

/// The sprite's own part of the stream, read and not yet applied.
struct StaticSpriteRecord
{
  bool hasImageMap = false;
  char imageMapName[256] = "";
  U32 frame = 0;
};

struct Context
{
  // Null while saving, where saveVersion3 takes everything from the sprite. loadVersion3
  // dereferences it, so a load must supply a record.
  StaticSpriteRecord* record;
};

// Fills the record and leaves the sprite alone, so a stream that breaks off half way changes
// nothing. The order of flag, name and frame must match saveVersion3.
bool loadVersion3(vsxStaticSprite&, Stream& stream, Context& context)
{
  StaticSpriteRecord& r = *context.record;
  if (!stream.read(r.hasImageMap))
    return false;
  // A sprite without an image map is stored as the flag alone; reading on would consume bytes that
  // belong to whatever follows.
  if (!r.hasImageMap)
    return true;
  if (!vsxReadStreamString(stream, r.imageMapName))
    return false;
  return stream.read(r.frame);
}

bool saveVersion3(vsxStaticSprite& sprite, Stream& stream, Context&)
{
  const char* name = sprite.getImageMapName();
  // Asks for the live map, not the stored name: a sprite whose map is no longer valid is saved as
  // having none.
  const bool hasImageMap = name != nullptr;
  if (!stream.write(hasImageMap))
    return false;
  if (!hasImageMap)
    return true;
  return vsxWriteStreamString(stream, name) && stream.write(U32(sprite.getFrame()));
}

// Streams already written in layout 3 depend on this pair of functions, so a changed layout needs
// a row and a number of its own.
const vsxStreamVersion<vsxStaticSprite, Context> kVersions[] = {
    {3, false, &loadVersion3, &saveVersion3},
};

vsxStaticSprite* self(void* object) { return static_cast<vsxStaticSprite*>(object); }

} // namespace

vsxStaticSprite::vsxStaticSprite()
    : mImageMapName(nullptr), mFrame(0), mUseSourceRect(false), mTextureCoords{0.0f, 0.0f, 1.0f, 1.0f},
      mSourceRect(0, 0, 0, 0), mRenderCount(0)
{
}

vsxStaticSprite::~vsxStaticSprite() { mImageMapRef.release(); }

// ---- fields ----------------------------------------------------------------------------------------------------

bool vsxStaticSprite::setFieldImageMap(void* object, const char* data)
{
  // The current frame number is kept, so a shorter map is refused: with frame 5 held, a map of 4
  // frames changes nothing.
  self(object)->setImageMap(data, self(object)->mFrame);
  // False keeps the console from writing the raw value into the member; the setter has already
  // stored what it accepted.
  return false;
}

bool vsxStaticSprite::setFieldFrame(void* object, const char* data)
{
  // Needs a valid map, so an object's description has to give imageMap before frame.
  self(object)->setFrame(Platform::parseInt(data));
  return false;
}

bool vsxStaticSprite::setFieldUseSourceRect(void* object, const char* data)
{
  self(object)->setUseSourceRect(Platform::parseBool(data));
  return false;
}

bool vsxStaticSprite::setFieldSourceRect(void* object, const char* data)
{
  const RectF rectangle = vsxParseRectF(data);
  // Also works the switch: a usable rectangle turns the source rectangle on and "0 0 0 0" turns it
  // off, whatever useSourceRect was set to before.
  self(object)->setSourceRect(&rectangle);
  return false;
}

void vsxStaticSprite::initPersistFields()
{
  typedef vsxStaticSprite O;
  addProtectedField("imageMap", TypeString, Offset(mImageMapName, O), &setFieldImageMap, &defaultProtectedGetFn);
  addProtectedField("frame", TypeS32, Offset(mFrame, O), &setFieldFrame, &defaultProtectedGetFn);
  addProtectedField("useSourceRect", TypeBool, Offset(mUseSourceRect, O), &setFieldUseSourceRect,
                    &defaultProtectedGetFn);
  addProtectedField("sourceRect", TypeRectI, Offset(mSourceRect, O), &setFieldSourceRect, &defaultProtectedGetFn);
  Parent::initPersistFields();
}

// ---- image map and frame ---------------------------------------------------------------------------------------

bool vsxStaticSprite::setImageMap(const char* name, S32 frame)
{
  if (!name || !name[0])
    return false;
  vsxImageMapDatablock* map = nullptr;
  if (!Sim::findObject(name, map))
    map = nullptr;
  if (!vsxBaseDatablock::isValidDatablock(map)) {
    Con::warnf("vsxStaticSprite::setImageMap() - vsxImageMapDatablock Datablock is invalid! (%s)", name);
    return false;
  }
  // The cast folds negative frames into the one comparison: -1 becomes 4294967295, which is out of
  // range.
  if (U32(frame) >= map->getFrameCount()) {
    Con::warnf("vsxStaticSprite::setImageMap() - Invalid Frame #%d for vsxImageMapDatablock Datablock! (%s)", frame,
               name);
    return false;
  }
  // Reached only when map and frame are both good. The name is interned because the caller's text
  // may be short-lived, as the record's buffer in loadStream is.
  mImageMapName = StringTable::insert(name);
  mImageMapRef.set(map);
  mFrame = frame;
  updateTextureCoords();
  return true;
}

bool vsxStaticSprite::setFrame(S32 frame)
{
  if (!mImageMapRef.isValid()) {
    Con::warnf("vsxStaticSprite::setFrame() - Cannot set Frame without existing vsxImageMapDatablock Datablock!");
    return false;
  }
  if (U32(frame) >= mImageMapRef->getFrameCount()) {
    Con::warnf("vsxStaticSprite::setFrame() - Invalid Frame #%d for vsxImageMapDatablock Datablock! (%s)", frame,
               getIdString());
    return false;
  }
  mFrame = frame;
  // A source rectangle lies on the frame's page: it moves with the frame.
  if (mUseSourceRect)
    updateTextureCoords();
  return true;
}

const char* vsxStaticSprite::getImageMapName() const
{
  if (!mImageMapRef.isValid())
    return nullptr;
  // An unnamed map is given by its id, so that saving and copying still have something to refer to
  // it by.
  const char* name = mImageMapRef->getName();
  return name ? name : mImageMapRef->getIdString();
}

void vsxStaticSprite::setSourceRect(const RectF* rectangle)
{
  // The negated tests also catch NaN, for which a comparison is false.
  if (!rectangle || !(rectangle->extent.x > 0.0f) || !(rectangle->extent.y > 0.0f) || rectangle->extent.x < 0.001f ||
      rectangle->extent.y < 0.001f) {
    mUseSourceRect = false;
    mSourceRect = RectI(0, 0, 0, 0);
  } else {
    mUseSourceRect = true;
    // Fractions are cut off towards zero: an extent of 32.9 becomes 32.
    mSourceRect = RectI(S32(rectangle->point.x), S32(rectangle->point.y), S32(rectangle->extent.x),
                        S32(rectangle->extent.y));
  }
  updateTextureCoords();
}

void vsxStaticSprite::setUseSourceRect(bool use)
{
  // The rectangle itself is kept, so switching off and on again brings the same one back.
  mUseSourceRect = use;
  updateTextureCoords();
}

void vsxStaticSprite::updateTextureCoords()
{
  if (mUseSourceRect) {
    if (mSourceRect.extent.x < 1 || mSourceRect.extent.y < 1)
      return;
    // The rectangle is in pixels of the frame, which sits somewhere on its page (padded maps move it in by a
    // pixel; LINK maps have no source image of their own): coordinates come from the page and that place.
    vsxImageMapDatablock* map = mImageMapRef.get();
    const vsxImageMapFrame* frame = mImageMapRef.isValid() ? map->getFrame(mFrame) : nullptr;
    const U32 pageWidth = frame ? map->getPageWidth(frame->page) : 0;
    const U32 pageHeight = frame ? map->getPageHeight(frame->page) : 0;
    // Stops a null access and a division by zero; the coordinates collapse to a single point.
    if (!frame || pageWidth == 0 || pageHeight == 0) {
      mTextureCoords[0] = mTextureCoords[1] = mTextureCoords[2] = mTextureCoords[3] = 0.0f;
      return;
    }
    const F32 w = F32(pageWidth), h = F32(pageHeight);
    // On a 256 x 128 page, a frame placed at 1, 1 and the rectangle 32 16 64 32 give left 33/256 =
    // 0.1289, top 17/128 = 0.1328, right 0.3789 and bottom 0.3828.
    mTextureCoords[0] = F32(frame->dstX + mSourceRect.point.x) / w;
    mTextureCoords[1] = F32(frame->dstY + mSourceRect.point.y) / h;
    mTextureCoords[2] = mTextureCoords[0] + F32(mSourceRect.extent.x) / w;
    mTextureCoords[3] = mTextureCoords[1] + F32(mSourceRect.extent.y) / h;
    return;
  }
  if (!mImageMapRef.isValid())
    return;
  const vsxImageMapFrameArea& area = mImageMapRef->getFrameArea(0);
  mTextureCoords[0] = area.left;
  mTextureCoords[1] = area.top;
  mTextureCoords[2] = area.right;
  mTextureCoords[3] = area.bottom;
}

// ---- scene object ----------------------------------------------------------------------------------------------

bool vsxStaticSprite::onAdd()
{
  // The scene object's onAdd runs script callbacks, which may delete this object.
  DeleteGuard guard(this);
  if (!Parent::onAdd())
    return false;
  if (guard.isNull())
    return true;
  updateTextureCoords();
  return true;
}

void vsxStaticSprite::copyTo(SimObject* object)
{
  vsxStaticSprite* target = dynamic_cast<vsxStaticSprite*>(object);
  // The target looks the map up and checks it for itself. Without a valid map here it keeps the
  // image it has.
  if (target && target != this) {
    if (const char* name = getImageMapName())
      target->setImageMap(name, mFrame);
  }
  Parent::copyTo(object);
}

void vsxStaticSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  // Counted before the map is checked, so a sprite without an image counts too.
  mRenderCount++;
  if (!mImageMapRef.isValid())
    return;
  vsxImageMapDatablock* map = mImageMapRef.get();
  const vsxImageMapFrameArea* area = nullptr;
  const TextureHandle& texture = map->getFrameTextureAndArea(mFrame, area);
  if (!mUseSourceRect) {
    mTextureCoords[0] = area->left;
    mTextureCoords[1] = area->top;
    mTextureCoords[2] = area->right;
    mTextureCoords[3] = area->bottom;
  }
  vsxDrawSpriteQuad(*this, texture, mTextureCoords);
  // Debug modes 0 and 1 draw nothing over the sprite: most sprites are done here.
  const vsxSceneGraph* graph = getSceneGraph();
  // Clearing bit 0 turns masks 0 and 1 into zero, which returns; a mask of 4 stays 4 and goes on
  // to the overlays.
  if (!graph || ((getDebugMask() | graph->getDebugMask()) & ~1u) == 0)
    return;
  // Sprites may still be waiting in a batch; drawn later, they would cover the overlays.
  vsxFlushSpritesBeforeOverlays(*this);
  Parent::renderObject(viewPort, viewIntersection);
}

// ---- stream ----------------------------------------------------------------------------------------------------

bool vsxStaticSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // The key stands for one save pass: a sprite reached twice in it is written once, and the repeat
  // counts as success.
  if (serialiseKey == getLastSaveKey())
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Context context{nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxStaticSprite", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxStaticSprite::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                 bool copying)
{
  vsxSceneObjectStreamRecord base;
  StaticSpriteRecord mine;
  Context context{&mine};
  // Both parts are read to the end before either is applied. The base part comes first, as
  // saveStream writes it.
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxStaticSprite", kSignature, kVersions, context))
    return false;
  DeleteGuard guard(this);
  // Applying the base part may delete this sprite, and after that no member may be touched.
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  // The result is not passed on: a sprite whose map cannot be found still counts as loaded.
  if (mine.hasImageMap)
    setImageMap(mine.imageMapName, S32(mine.frame));
  return true;
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxStaticSprite, setImageMap, bool, 3, 4, "(imageMapName, [frame]) - Shows a frame of an image map.")
{
  // Arguments start at argv[2], after the method's name and the object. Without a frame, frame 0
  // is shown.
  return object->setImageMap(argv[2], argc > 3 ? Platform::parseInt(argv[3]) : 0);
}

ConsoleMethod(vsxStaticSprite, setFrame, bool, 3, 3, "(frame) - Shows another frame of the image map.")
{
  return object->setFrame(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxStaticSprite, getImageMap, const char*, 2, 2, "() - The name of the image map shown.")
{
  const char* name = object->getImageMapName();
  return name ? name : "";
}

ConsoleMethod(vsxStaticSprite, getFrame, S32, 2, 2, "() - The frame shown.") { return object->getFrame(); }

ConsoleMethod(vsxStaticSprite, getRenderCount, S32, 2, 2, "() - How often the sprite was asked to draw.")
{
  return object->getRenderCount();
}

ConsoleMethod(vsxStaticSprite, setSpriteSourceRect, void, 3, 3,
              "(\"x y width height\") - Draws this rectangle of pixels of the frame instead of the frame.")
{
  F32 x, y, width, height;
  // With fewer than four numbers the rectangle stays as it was.
  if (sscanf(argv[2], "%g %g %g %g", &x, &y, &width, &height) != 4)
    return;
  const RectF rectangle(x, y, width, height);
  object->setSourceRect(&rectangle);
}

ConsoleMethod(vsxStaticSprite, getUseSourceRect, const char*, 2, 2, "() - \"YES\" when the source rectangle is on.")
{
  return object->getUseSourceRect() ? "YES" : "NO";
}

ConsoleMethod(vsxStaticSprite, setUseSourceRect, void, 3, 3, "(\"YES\"/1 or anything else) - Source rectangle on/off.")
{
  object->setUseSourceRect(strcmp(argv[2], "YES") == 0 || Platform::parseInt(argv[2]) == 1);
}

ConsoleMethod(vsxStaticSprite, getSpriteSourceRect, const char*, 2, 2, "() - \"x y width height\" of the source rectangle.")
{
  // Enough room: four S32 values take at most 11 characters each, which makes 48 bytes with three
  // spaces and the terminator.
  char* buffer = Con::getReturnBuffer(64);
  const RectI& r = object->getSourceRect();
  if (object->getUseSourceRect())
    Platform::formatString(buffer, 64, "%d %d %d %d", r.point.x, r.point.y, r.extent.x, r.extent.y);
  else
    Platform::formatString(buffer, 64, "0 0 0 0");
  return buffer;
}
