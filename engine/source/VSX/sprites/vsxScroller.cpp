/*
 * Shows one image map over the object's world quad, repeated and slid by a texture offset that
 * grows with the scroll speed. Fields, script methods, copying and loading all go through the same
 * few setters, which clamp or convert their input and bring the derived values up to date. Offsets
 * are kept in texture units (1 is one full texture), while speeds and the positions given to
 * setters are in world units, converted with the current repeat and size. A tick moves the offset
 * and keeps its start and end, interpolateTick blends the two into the render position, and
 * renderObject turns that into texture coordinates. Streams are read completely into plain records
 * before the object is changed.
 */
#include "VSX/sprites/vsxScroller.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/GLFunctionTable.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(vsxScroller);

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'S', 'C');
constexpr S32 kCurrentVersion = 4;

/// One scroller stream, read and not yet applied.
struct ScrollerRecord
{
  // These defaults stand in for whatever a failed read did not reach; loadStream does not apply
  // the record in that case.
  F32 repeatX = 1, repeatY = 1, scrollX = 0, scrollY = 0;
  bool hasImageMap = false;
  // Filled in only when hasImageMap is true.
  char imageMapName[256] = "";
};

struct Context
{
  // Null while saving: saveVersion4 takes its values from the scroller and never touches the
  // context.
  ScrollerRecord* record;
};

// Reads into the record and leaves the scroller alone, so a stream that ends early cannot leave
// the object half changed.
bool loadVersion4(vsxScroller&, Stream& stream, Context& context)
{
  ScrollerRecord& r = *context.record;
  // The order of the reads is the format: repeat x and y, scroll x and y, the flag, then the name
  // if the flag is set. saveVersion4 has to write exactly the same sequence.
  if (!stream.read(r.repeatX) || !stream.read(r.repeatY) || !stream.read(r.scrollX) || !stream.read(r.scrollY) ||
      !stream.read(r.hasImageMap))
    return false;
  return !r.hasImageMap || vsxReadStreamString(stream, r.imageMapName);
}

bool saveVersion4(vsxScroller& scroller, Stream& stream, Context&)
{
  // A map that is no longer a valid datablock is saved as no map: the flag goes out false and no
  // name follows, which is what loadVersion4 expects.
  vsxImageMapDatablock* map = scroller.getImageMap();
  const bool hasImageMap = vsxBaseDatablock::isValidDatablock(map);
  if (!stream.write(scroller.getRepeatX()) || !stream.write(scroller.getRepeatY()) ||
      !stream.write(scroller.getScrollX()) || !stream.write(scroller.getScrollY()) || !stream.write(hasImageMap))
    return false;
  return !hasImageMap || vsxWriteStreamString(stream, map->getName() ? map->getName() : "");
}

// Pairs a version number with its reader and writer. Changing what version 4 reads or writes would
// make existing version 4 streams unreadable, so a new layout needs a row of its own.
const vsxStreamVersion<vsxScroller, Context> kVersions[] = {
    {4, false, &loadVersion4, &saveVersion4},
};

// The console hands the object over untyped; the cast holds because these setters are registered
// for this class's own fields.
vsxScroller* self(void* object) { return static_cast<vsxScroller*>(object); }

/// The two values of a script vector given as one argument of two elements or as two arguments (the first of one
/// element); false for any other form.
bool parseVectorArgs(S32 argc, const char** argv, F32& x, F32& y)
{
  // The first two arguments are the method name and the object, so script values start at argv[2].
  // A call with "2 3" arrives with argc 3 and is split here; a call with 2, 3 arrives with argc 4
  // and is taken below.
  if (argc == 3 && vsxGetStringElementCount(argv[2]) == 2) {
    x = Con::parseFloat(vsxGetStringElement(argv[2], 0));
    y = Con::parseFloat(vsxGetStringElement(argv[2], 1));
    return true;
  }
  if (argc == 4 && vsxGetStringElementCount(argv[2]) == 1) {
    x = Con::parseFloat(argv[2]);
    y = Con::parseFloat(argv[3]);
    return true;
  }
  // x and y have not been written here, so callers must not use them after a false.
  return false;
}

/// An offset in world units along an axis of the given size, as a texture offset in 0..1 (sign of the value).
F32 textureOffset(F32 world, F32 repeat, F32 size)
{
  // An object without extent has no scale to convert with, and dividing by it would give infinity
  // or NaN.
  if (size == 0.0f)
    return 0.0f;
  // repeat / size is the number of copies per world unit. World 150 with repeat 1 over size 100 is
  // 1.5 copies, which leaves 0.5; world -150 leaves -0.5, since fmod keeps the sign.
  const F32 offset = std::fmod(world * repeat / size, 1.0f);
  // An infinite or NaN input makes fmod return NaN, which would stay in the offset through every
  // later addition; it becomes 0 instead.
  return std::isfinite(offset) ? offset : 0.0f;
}

} // namespace

vsxScroller::vsxScroller()
    : mRepeatX(1.0f), mRepeatY(1.0f), mScrollX(0.0f), mScrollY(0.0f), mImageMapName(StringTable::insert("")),
      mScrollPositionX(0.0f), mScrollPositionY(0.0f), mTickStartPosition(0, 0), mTickEndPosition(0, 0),
      mRenderPosition(0, 0), mUseSourceRect(false), mTextureLeft(0.0f), mTextureTop(0.0f), mTextureRight(1.0f),
      mTextureBottom(1.0f), mSourceRect(0, 0, 0, 0)
{
  // A default configuration datablock names the scroller's own fields with their starting values, so that
  // applying it to a scroller resets them.
  if (vsxSceneObjectDatablock* config = vsxSceneObjectDatablock::getDefault()) {
    // Runs for every scroller made and writes the same values again. The positions are given in
    // world units, but 0 converts to offset 0 at any repeat and size.
    config->setDataField(StringTable::insert("repeatX"), nullptr, "1");
    config->setDataField(StringTable::insert("repeatY"), nullptr, "1");
    config->setDataField(StringTable::insert("scrollX"), nullptr, "0");
    config->setDataField(StringTable::insert("scrollY"), nullptr, "0");
    config->setDataField(StringTable::insert("scrollPositionY"), nullptr, "0");
    config->setDataField(StringTable::insert("scrollPositionX"), nullptr, "0");
  }
}

// Gives up the hold on the image map datablock.
vsxScroller::~vsxScroller() { mImageMapRef.release(); }

// ---- fields ---------------------------------------------------------------------------------------------------------

bool vsxScroller::setFieldImageMap(void* object, const char* data)
{
  // The setters store the value themselves and return false, which tells the console not to write
  // the raw text into the field as well.
  self(object)->setImageMap(data);
  return false;
}
bool vsxScroller::setFieldRepeatX(void* object, const char* data)
{
  // setRepeat takes both axes, so the other one is passed back as it stands; it was clamped when
  // it was stored and passes through unchanged.
  self(object)->setRepeat(Con::parseFloat(data), self(object)->mRepeatY);
  return false;
}
bool vsxScroller::setFieldRepeatY(void* object, const char* data)
{
  self(object)->setRepeat(self(object)->mRepeatX, Con::parseFloat(data));
  return false;
}
bool vsxScroller::setFieldScrollX(void* object, const char* data)
{
  self(object)->setScroll(Con::parseFloat(data), self(object)->mScrollY);
  return false;
}
bool vsxScroller::setFieldScrollY(void* object, const char* data)
{
  self(object)->setScroll(self(object)->mScrollX, Con::parseFloat(data));
  return false;
}
// The single-axis position setters leave the other axis's texture offset as it is (it is stored as a texture
// offset, and giving it back to setScrollPosition would convert it a second time).
bool vsxScroller::setFieldScrollPositionX(void* object, const char* data)
{
  self(object)->setScrollPositionX(Con::parseFloat(data));
  return false;
}
bool vsxScroller::setFieldScrollPositionY(void* object, const char* data)
{
  self(object)->setScrollPositionY(Con::parseFloat(data));
  return false;
}
bool vsxScroller::setFieldUseSourceRect(void* object, const char* data)
{
  self(object)->mUseSourceRect = Con::parseBool(data);
  return false;
}
bool vsxScroller::setFieldSourceRect(void* object, const char* data)
{
  const RectI rect = vsxParseRectI(data);
  // Goes through setSourceRect, which also sets mUseSourceRect: a rect with a positive extent
  // turns it on and an empty one turns it off, whatever the useSourceRect field said before.
  self(object)->setSourceRect(&rect);
  return false;
}

void vsxScroller::initPersistFields()
{
  typedef vsxScroller O;
  // Reads return the stored member as it is. The two scroll positions are therefore written in
  // world units but read back as texture offsets.
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  addProtectedField("imageMap", TypeString, Offset(mImageMapName, O), &setFieldImageMap, get);
  addProtectedField("repeatX", TypeF32, Offset(mRepeatX, O), &setFieldRepeatX, get);
  addProtectedField("repeatY", TypeF32, Offset(mRepeatY, O), &setFieldRepeatY, get);
  addProtectedField("scrollX", TypeF32, Offset(mScrollX, O), &setFieldScrollX, get);
  addProtectedField("scrollY", TypeF32, Offset(mScrollY, O), &setFieldScrollY, get);
  addProtectedField("scrollPositionX", TypeF32, Offset(mScrollPositionX, O), &setFieldScrollPositionX, get);
  addProtectedField("scrollPositionY", TypeF32, Offset(mScrollPositionY, O), &setFieldScrollPositionY, get);
  addProtectedField("useSourceRect", TypeBool, Offset(mUseSourceRect, O), &setFieldUseSourceRect, get);
  addProtectedField("sourceRect", TypeRectI, Offset(mSourceRect, O), &setFieldSourceRect, get);
  Parent::initPersistFields();
}

// ---- settings -------------------------------------------------------------------------------------------------------

void vsxScroller::setImageMap(const char* name)
{
  // A null name is treated like an empty one, and the lookup below is skipped for it.
  const StringTableEntry interned = StringTable::insert(name ? name : "");
  vsxImageMapDatablock* map = nullptr;
  if (!interned[0] || !Sim::findObject(interned, map))
    map = nullptr;
  // On either failure the scroller keeps the map, name and texture coordinates it had, because
  // nothing is assigned until both checks have passed.
  if (!vsxBaseDatablock::isValidDatablock(map)) {
    Con::warnf("vsxScroller::setImageMap() - Invalid vsxImageMapDatablock datablock (%s)", interned);
    return;
  }
  // Repeating and scrolling push the coordinates past the frame's edges and rely on GL texture
  // wrapping, which repeats a whole texture and cannot repeat a part of one.
  if (map->getImageMapMode() != VSX_IMAGEMAP_FULL) {
    Con::warnf("vsxScroller::setImageMap() - vsxImageMapDatablock datablock *must* be in FULL mode! (%s)", interned);
    return;
  }
  // The reference must be set before updateTextureCoords, which reads the map's size and frame
  // area through it.
  mImageMapRef.set(map);
  mImageMapName = interned;
  updateTextureCoords();
}

const char* vsxScroller::getImageMapName() const
{
  // Asks the reference, not mImageMapName, so the answer is null while no map is held.
  vsxImageMapDatablock* map = mImageMapRef.get();
  return map ? map->getName() : nullptr;
}

void vsxScroller::setRepeat(F32 repeatX, F32 repeatY)
{
  // Written as a negated comparison so that NaN is reported too. The warning does not refuse the
  // call.
  if (!(repeatX > 0.0f) || !(repeatY > 0.0f))
    Con::warnf("vsxScroller::setRepeat() - Repeats must be greater than zero!");
  // Zero, negative and NaN values all end up as 0.0001, which keeps the repeat positive. A tiny
  // positive value such as 0.00005 is raised as well, without a warning. The stored scroll offset
  // is not rescaled.
  mRepeatX = repeatX > 0.0001f ? repeatX : 0.0001f;
  mRepeatY = repeatY > 0.0001f ? repeatY : 0.0001f;
}

void vsxScroller::setScroll(F32 scrollX, F32 scrollY)
{
  // The speed is added into the offset tick after tick, so one infinite or NaN value would spoil
  // the offset for good; it counts as standing still.
  mScrollX = std::isfinite(scrollX) ? scrollX : 0.0f;
  mScrollY = std::isfinite(scrollY) ? scrollY : 0.0f;
  resetTickPositions();
}

void vsxScroller::setScrollPosition(F32 x, F32 y)
{
  // The conversion uses the repeat and size of this moment, so those should be set first. With
  // repeat 2 over width 50, x = 10 becomes 10 * 2 / 50 = 0.4. Later changes of size or repeat
  // leave the stored 0.4 as it is.
  mScrollPositionX = textureOffset(x, mRepeatX, getSize().x);
  mScrollPositionY = textureOffset(y, mRepeatY, getSize().y);
  resetTickPositions();
}

void vsxScroller::setScrollPositionX(F32 x)
{
  mScrollPositionX = textureOffset(x, mRepeatX, getSize().x);
  resetTickPositions();
}

void vsxScroller::setScrollPositionY(F32 y)
{
  mScrollPositionY = textureOffset(y, mRepeatY, getSize().y);
  resetTickPositions();
}

void vsxScroller::setSourceRect(const RectI* rect)
{
  // A null rect or one without a positive width and height is the way to switch back to the whole
  // image.
  if (rect && rect->extent.x > 0 && rect->extent.y > 0) {
    mUseSourceRect = true;
    mSourceRect = *rect;
  } else {
    mUseSourceRect = false;
    mSourceRect = RectI(0, 0, 0, 0);
  }
  updateTextureCoords();
}

// Caches the texture edges that renderObject uses for a source rect. They depend on the map, the
// rect and the flag, so setImageMap, setSourceRect and onAdd call this after changing or loading
// those.
void vsxScroller::updateTextureCoords()
{
  vsxImageMapDatablock* map = mImageMapRef.get();
  if (mUseSourceRect) {
    // The useSourceRect field can set the flag while the rect is still empty, which setSourceRect
    // itself does not allow.
    if (mSourceRect.extent.x <= 0 || mSourceRect.extent.y <= 0) {
      Con::warnf("vsxScroller :: Invalid Source Rect (%s) Ignoring (no rendering will happen!)",
                 mImageMapName ? mImageMapName : "");
      mTextureLeft = mTextureTop = mTextureRight = mTextureBottom = 0.0f;
      return;
    }
    // The bitmap's size is the divisor below, so a missing map or a zero size has to stop here.
    if (!vsxBaseDatablock::isValidDatablock(map) || map->getSrcBitmapWidth() == 0 || map->getSrcBitmapHeight() == 0) {
      mTextureLeft = mTextureTop = mTextureRight = mTextureBottom = 0.0f;
      return;
    }
    const F32 w = F32(map->getSrcBitmapWidth()), h = F32(map->getSrcBitmapHeight());
    // Source pixels become fractions of the bitmap. A rect at (32, 16) of 64 x 32 in a 128 x 64
    // bitmap gives left 0.25, top 0.25, right 0.75 and bottom 0.75.
    mTextureLeft = F32(mSourceRect.point.x) / w;
    mTextureTop = F32(mSourceRect.point.y) / h;
    mTextureRight = mTextureLeft + F32(mSourceRect.extent.x) / w;
    mTextureBottom = mTextureTop + F32(mSourceRect.extent.y) / h;
    return;
  }
  // Without a map the edges keep their earlier values; renderObject draws no image in that case.
  if (map) {
    const vsxImageMapFrameArea& area = map->getFrameArea(0);
    mTextureLeft = area.left;
    mTextureTop = area.top;
    mTextureRight = area.right;
    mTextureBottom = area.bottom;
  }
}

// Puts both ends of the tick and the render position on the current offset. Needed after a jump:
// otherwise interpolateTick would slide the image from the old offset to the new one.
void vsxScroller::resetTickPositions()
{
  mTickStartPosition.set(mScrollPositionX, mScrollPositionY);
  mTickEndPosition = mTickStartPosition;
  mRenderPosition = mTickStartPosition;
}

void vsxScroller::updateTickPositions()
{
  // The end of the last tick becomes the start of this one, so the motion joins up without a step.
  // Call it after mScrollPosition has moved, and once per tick.
  mTickStartPosition = mTickEndPosition;
  mTickEndPosition.set(mScrollPositionX, mScrollPositionY);
  mRenderPosition = mTickStartPosition;
}

// ---- object system --------------------------------------------------------------------------------------------------

bool vsxScroller::onAdd()
{
  // The scene object's onAdd runs script callbacks, which may delete this object.
  DeleteGuard guard(this);
  if (!Parent::onAdd())
    return false;
  // The object is gone, so no member may be touched from here on.
  if (guard.isNull())
    return true;
  // Fields may have been set before this in any order, and useSourceRect changes its flag without
  // recomputing, so the edges are worked out again from the final settings.
  updateTextureCoords();
  resetTickPositions();
  return true;
}

void vsxScroller::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  // For an object of another class, the parent's part has been copied and the rest is left out.
  vsxScroller* destination = dynamic_cast<vsxScroller*>(object);
  if (!destination)
    return;
  if (mImageMapRef.isValid())
    destination->setImageMap(mImageMapRef->getName());
  destination->setRepeat(mRepeatX, mRepeatY);
  destination->setScroll(mScrollX, mScrollY);
  // The offsets are stored as texture offsets already: they go over as they are.
  destination->mScrollPositionX = mScrollPositionX;
  destination->mScrollPositionY = mScrollPositionY;
  // setScroll above has already reset the tick positions, but with the destination's old offsets;
  // this second reset picks up the copied ones.
  destination->resetTickPositions();
}

// ---- per tick -------------------------------------------------------------------------------------------------------

void vsxScroller::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  // The parent's step can end with this object deleted, so the guard is checked before any member
  // is read.
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull() || !mImageMapRef.isValid())
    return;

  const vsxVector& size = getSize();
  // World distance moved this tick, turned into texture units. Repeat 2 over width 100 at speed 50
  // for 0.032 seconds gives 2 / 100 * 50 * 0.032 = 0.032. A zero size moves nothing instead of
  // dividing by zero.
  const F32 dx = size.x != 0.0f ? mRepeatX / size.x * mScrollX * elapsed : 0.0f;
  const F32 dy = size.y != 0.0f ? mRepeatY / size.y * mScrollY * elapsed : 0.0f;
  mScrollPositionX += dx;
  mScrollPositionY += dy;
  updateTickPositions();

  // Keep the offsets small without disturbing the interpolation: both ends wrap together unless the fraction
  // wrapped during this tick.
  const F32 startX = std::fmod(mTickStartPosition.x, 1.0f), endX = std::fmod(mTickEndPosition.x, 1.0f);
  // Moving by 0.03, a tick from 1.10 to 1.13 becomes 0.10 to 0.13. A tick from 0.98 to 1.01 would
  // become 0.98 to 0.01 and play backwards, so it stays as it is and the next one, 1.01 to 1.04,
  // is wrapped. Negative movement mirrors this with negative fractions.
  if ((dx > 0.0f && startX < endX) || (dx <= 0.0f && startX > endX)) {
    // Must match the new end: the next tick adds to mScrollPositionX and starts from
    // mTickEndPosition, and a difference between them would show as a jump.
    mScrollPositionX = endX;
    mTickStartPosition.x = startX;
    mTickEndPosition.x = endX;
  }
  const F32 startY = std::fmod(mTickStartPosition.y, 1.0f), endY = std::fmod(mTickEndPosition.y, 1.0f);
  // The axes are tested separately, so one can wrap while the other waits for its next tick.
  if ((dy > 0.0f && startY < endY) || (dy <= 0.0f && startY > endY)) {
    mScrollPositionY = endY;
    mTickStartPosition.y = startY;
    mTickEndPosition.y = endY;
  }
}

void vsxScroller::interpolateTick(F32 delta)
{
  Parent::interpolateTick(delta);
  // delta is the share of the tick still to come: 1 gives the start and 0 the end. From 0.2 to 0.6
  // with delta 0.25 the result is 0.05 + 0.45 = 0.5.
  mRenderPosition.x = mTickStartPosition.x * delta + mTickEndPosition.x * (1.0f - delta);
  mRenderPosition.y = mTickStartPosition.y * delta + mTickEndPosition.y * (1.0f - delta);
}

void vsxScroller::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  vsxImageMapDatablock* map = mImageMapRef.get();
  if (!vsxBaseDatablock::isValidDatablock(map))
    return;

  glEnable(GL_TEXTURE_2D);
  // The render position may lie beyond 1 during a tick that crosses a whole texture. With
  // wrapping, 1.01 and 0.01 show the same texels, so dropping the whole part changes nothing
  // visible.
  const F32 ox = std::fmod(mRenderPosition.x, 1.0f);
  const F32 oy = std::fmod(mRenderPosition.y, 1.0f);
  F32 left, top, right, bottom;
  if (!mUseSourceRect) {
    glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());
    const vsxImageMapFrameArea& area = map->getFrameArea(0);
    // The offset is added to both edges, so it shifts the image without scaling it. For an area
    // from 0 to 1 with repeat 3 and offset 0.25, the coordinates run from 0.25 to 3.25, which is
    // three copies.
    left = area.left + ox;
    top = area.top + oy;
    right = mRepeatX * area.right + ox;
    bottom = mRepeatY * area.bottom + oy;
  } else {
    glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());
    // The repeat counts do not multiply a source rect: the part is stretched once over the quad,
    // and scrolling moves that window across the whole texture.
    left = mTextureLeft + ox;
    top = mTextureTop + oy;
    right = mTextureRight + ox;
    bottom = mTextureBottom + oy;
  }
  setBlendOptions();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  // Clamping suits an axis that shows exactly one copy at rest: wrapping there would let linear
  // filtering mix in texels from the opposite edge. The speed is tested as well as the offset,
  // since a moving image can pass through offset 0 for a frame.
  const bool clampX = mIsEqual(mRepeatX, 1.0f) && mIsZero(mScrollX) && mIsZero(ox);
  const bool clampY = mIsEqual(mRepeatY, 1.0f) && mIsZero(mScrollY) && mIsZero(oy);
  map->setTextureWrap(clampX, clampY);
  // setTextureWrap binds each page in turn: the frame's page again.
  glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());

  // The corners go around the quad, and the texture coordinates follow the same order: left top,
  // right top, right bottom, left bottom.
  const vsxVector* quad = getWorldQuad();
  glBegin(GL_QUADS);
  glTexCoord2f(left, top);
  glVertex2f(quad[0].x, quad[0].y);
  glTexCoord2f(right, top);
  glVertex2f(quad[1].x, quad[1].y);
  glTexCoord2f(right, bottom);
  glVertex2f(quad[2].x, quad[2].y);
  glTexCoord2f(left, bottom);
  glVertex2f(quad[3].x, quad[3].y);
  glEnd();

  // The model-view matrix is left selected: the camera sits in the projection matrix, which must survive.
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_TEXTURE_2D);
  // The wrap mode belongs to the texture object and outlasts this draw, so it is put back to
  // clamping for others that use the same map.
  map->setTextureWrap(true, true);
  Parent::renderObject(viewPort, viewIntersection);
}

// ---- stream ---------------------------------------------------------------------------------------------------------

bool vsxScroller::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // Already written under this key, which counts as success; writing it again would duplicate it
  // in the stream.
  if (serialiseKey == getLastSaveKey())
    return true;
  // The parent's part comes first in the stream, and loadStream reads the two in the same order.
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Context context{nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxScroller", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxScroller::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying)
{
  vsxSceneObjectStreamRecord base;
  ScrollerRecord mine;
  Context context{&mine};
  // Both parts are read before either is applied, so a damaged stream leaves the object unchanged.
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxScroller", kSignature, kVersions, context))
    return false;
  DeleteGuard guard(this);
  // Applying the base part can delete this object. That is reported as a failed load, and the
  // scroller's own values are then not applied.
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  // A name that no longer finds a usable map gives a warning and the load still succeeds, with the
  // map held before.
  if (mine.hasImageMap)
    setImageMap(mine.imageMapName);
  // Stream values pass through the same setters as script values, so they are clamped and checked
  // for finite numbers too.
  setRepeat(mine.repeatX, mine.repeatY);
  setScroll(mine.scrollX, mine.scrollY);
  return true;
}

// ---- script interface -----------------------------------------------------------------------------------------------

ConsoleMethod(vsxScroller, setImageMap, void, 3, 3, "(imageMapName) - Sets the FULL-mode image map shown.")
{
  object->setImageMap(argv[2]);
}

ConsoleMethod(vsxScroller, getImageMap, const char*, 2, 2, "() - The image map's name.")
{
  const char* name = object->getImageMapName();
  // Script gets an empty string where the scroller answers null.
  return name ? name : "";
}

ConsoleMethod(vsxScroller, setRepeatX, void, 3, 3, "(repeatX) - Copies of the image across.")
{
  object->setRepeat(Con::parseFloat(argv[2]), object->getRepeatY());
}
ConsoleMethod(vsxScroller, setRepeatY, void, 3, 3, "(repeatY) - Copies of the image down.")
{
  object->setRepeat(object->getRepeatX(), Con::parseFloat(argv[2]));
}
ConsoleMethod(vsxScroller, getRepeatX, F32, 2, 2, "() - Copies of the image across.") { return object->getRepeatX(); }
ConsoleMethod(vsxScroller, getRepeatY, F32, 2, 2, "() - Copies of the image down.") { return object->getRepeatY(); }

ConsoleMethod(vsxScroller, setScrollX, void, 3, 3, "(speed) - Horizontal scroll speed in world units per second.")
{
  object->setScroll(Con::parseFloat(argv[2]), object->getScrollY());
}
ConsoleMethod(vsxScroller, setScrollY, void, 3, 3, "(speed) - Vertical scroll speed in world units per second.")
{
  object->setScroll(object->getScrollX(), Con::parseFloat(argv[2]));
}
ConsoleMethod(vsxScroller, getScrollX, F32, 2, 2, "() - Horizontal scroll speed.") { return object->getScrollX(); }
ConsoleMethod(vsxScroller, getScrollY, F32, 2, 2, "() - Vertical scroll speed.") { return object->getScrollY(); }

ConsoleMethod(vsxScroller, setScrollPositionX, void, 3, 3, "(x) - Horizontal texture offset, in world units.")
{
  object->setScrollPositionX(Con::parseFloat(argv[2]));
}
ConsoleMethod(vsxScroller, setScrollPositionY, void, 3, 3, "(y) - Vertical texture offset, in world units.")
{
  object->setScrollPositionY(Con::parseFloat(argv[2]));
}
// This does not undo the setter's conversion: with repeat 2 over width 50, setting 10 reads back
// as 0.4.
ConsoleMethod(vsxScroller, getScrollPositionX, F32, 2, 2, "() - Horizontal texture offset (one unit per copy).")
{
  return object->getScrollPositionX();
}
ConsoleMethod(vsxScroller, getScrollPositionY, F32, 2, 2, "() - Vertical texture offset (one unit per copy).")
{
  return object->getScrollPositionY();
}

ConsoleMethod(vsxScroller, setRepeat, void, 3, 4, "(repeatX / repeatY) - Copies of the image across and down.")
{
  F32 x, y;
  // On a refused form x and y are unset and the scroller keeps its repeats.
  if (!parseVectorArgs(argc, argv, x, y)) {
    Con::warnf("vsxScroller::setRepeat() - Invalid number of parameters!");
    return;
  }
  object->setRepeat(x, y);
}

ConsoleMethod(vsxScroller, setScroll, void, 3, 4, "(scrollX / scrollY) - Scroll speed in world units per second.")
{
  F32 x, y;
  if (!parseVectorArgs(argc, argv, x, y)) {
    Con::warnf("vsxScroller::setScroll() - Invalid number of parameters!");
    return;
  }
  object->setScroll(x, y);
}

ConsoleMethod(vsxScroller, setScrollPosition, void, 3, 4, "(x / y) - Texture offset, in world units.")
{
  F32 x, y;
  if (!parseVectorArgs(argc, argv, x, y)) {
    Con::warnf("vsxScroller::setScrollPosition() - Invalid number of parameters!");
    return;
  }
  object->setScrollPosition(x, y);
}

ConsoleMethod(vsxScroller, setScrollPolar, void, 4, 4,
              "(angle, speed) - Scroll speed from a direction (0 up, 90 right) and a speed.")
{
  // Whole turns are dropped while still in degrees: 450 becomes 90 before the conversion to
  // radians.
  const F32 angle = std::fmod(Con::parseFloat(argv[2]), 360.0f) * F32(M_PI / 180.0);
  const F32 speed = Con::parseFloat(argv[3]);
  // Up is negative y, hence the minus sign. Angle 0 at speed 10 gives (0, -10), and angle 90 gives
  // (10, 0) up to rounding.
  object->setScroll(std::sin(angle) * speed, -std::cos(angle) * speed);
}

ConsoleMethod(vsxScroller, setSourceRect, void, 6, 6, "(x, y, width, height) - Draws this part of the source image.")
{
  const RectI rect(Con::parseInt(argv[2]), Con::parseInt(argv[3]), Con::parseInt(argv[4]), Con::parseInt(argv[5]));
  // A width or height of zero or less does not fail; setSourceRect takes it as a return to the
  // whole image.
  object->setSourceRect(&rect);
}
