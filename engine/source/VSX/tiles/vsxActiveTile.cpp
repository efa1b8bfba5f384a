// Active tiles: the base class with its stream, and the two built-in kinds.
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileImageMaps.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"

#include <cmath>

// Keeps the behaviour of tiles that occupy one layer cell: registration checks, streams, colour
// pulsing and turning towards a target. Streams are layered: each class calls its parent first and
// then adds a header of its own, so a derived tile's data starts with the base header. Loading has
// to follow the same order, because all headers carry the same signature. Each class remembers the
// key of its last save and writes nothing when that key comes again. Drawing uses immediate-mode
// OpenGL and leaves texturing on for the next tile.
IMPLEMENT_CO_DATABLOCK_V1(vsxActiveTileDatablock);
IMPLEMENT_CO_DATABLOCK_V1(vsxTestTileDatablock);
IMPLEMENT_CONOBJECT(vsxActiveTile);
IMPLEMENT_CONOBJECT(vsxTestTile);
IMPLEMENT_CONOBJECT(vsxGunTurret);

namespace {

const U32 kActiveTileSignature = vsxStreamSignature('2', 'D', 'A', 'T');

/// Reads and checks one "2DAT" header of version 1 (the only one), with the writer's messages.
bool readTileHeader(Stream& stream, const char* className)
{
  U32 signature = 0, version = 0;
  // A stream that ends early fails without a message; only a wrong signature or version is
  // reported.
  if (!stream.read(signature) || !stream.read(version))
    return false;
  if (signature != kActiveTileSignature) {
    Con::warnf("%s::loadStream() - Invalid Stream Header ID!", className);
    return false;
  }
  if (version != 1) {
    Con::warnf("%s::loadStream() - Could not find handler for Version %d!", className, S32(version));
    return false;
  }
  return true;
}

// Writes two U32 values, signature then version 1, in the order readTileHeader takes them. A new
// version number here needs a matching branch there.
bool writeTileHeader(Stream& stream, const char* className)
{
  if (!stream.write(kActiveTileSignature) || !stream.write(U32(1))) {
    Con::warnf("%s::saveStream() - Couldn't Save Stream Header/Version!", className);
    return false;
  }
  return true;
}

} // namespace

// ---- vsxActiveTile ---------------------------------------------------------------------------------------------

vsxActiveTile::vsxActiveTile() : mDatablock(nullptr), mSaveKey(0), mSignature(kActiveTileSignature) {}

bool vsxActiveTile::onAdd()
{
  // The parent goes first. A tile without a datablock passes; only one that is set but not valid
  // refuses registration.
  if (!Parent::onAdd())
    return false;
  if (mDatablock && !vsxBaseDatablock::isValidDatablock(mDatablock)) {
    Con::warnf("vsxActiveTile::onAdd() - vsxActiveTile Datablock is invalid! (%s)", mDatablock->getName());
    return false;
  }
  return true;
}

bool vsxActiveTile::isActiveTileClass(const char* className)
{
  // The name is only looked up among the registered classes and nothing is created, so it can be
  // asked about text read from a file. An unknown name gives a null rep and so false.
  if (!className || !className[0])
    return false;
  AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
  return rep && AbstractClassRep::isSubclassOf(rep, AbstractClassRep::findClassRep("vsxActiveTile"));
}

bool vsxActiveTile::loadStream(Stream& stream, vsxSceneGraph*, vsxLoadedObjects&, bool)
{
  return readTileHeader(stream, "vsxActiveTile");
}

bool vsxActiveTile::saveStream(Stream& stream, U32 serialiseKey, U32)
{
  // A second save under the same key succeeds without writing. The key starts at 0, so a save pass
  // has to use a nonzero key or a new tile would leave no header.
  if (serialiseKey == mSaveKey)
    return true;
  mSaveKey = serialiseKey;
  return writeTileHeader(stream, "vsxActiveTile");
}

// ---- vsxTestTile -----------------------------------------------------------------------------------------------

vsxTestTile::vsxTestTile() : mTime(0.0f), mPhase(0.0f), mColour(1, 1, 1, 1), mTestDatablock(nullptr), mTestSaveKey(0)
{
}

bool vsxTestTile::onAdd()
{
  if (!Parent::onAdd())
    return false;
  if (mTestDatablock && !vsxBaseDatablock::isValidDatablock(mTestDatablock)) {
    Con::warnf("vsxTestTile::onAdd() - vsxTestTile Datablock is invalid! (%s)", mTestDatablock->getName());
    return false;
  }
  return true;
}

void vsxTestTile::initialise()
{
  mTime = 0.0f;
  // Drawn before the three colour numbers, so it belongs to the same fixed order. It shifts this
  // tile's pulse against its neighbours', which all start at time 0.
  mPhase = vsxGetRandomF(0.0f, 1.0f);
  // Blue, green, red: the order the numbers are drawn in is part of a run that repeats.
  mColour.blue = vsxGetRandomF(0.0f, 1.0f);
  mColour.green = vsxGetRandomF(0.0f, 1.0f);
  mColour.red = vsxGetRandomF(0.0f, 1.0f);
  mColour.alpha = 1.0f;
}

// Keeps only the fraction of a second: 0.9 plus 0.25 gives 1.15, stored as 0.15.
void vsxTestTile::integrateTile(F32, F32 elapsed, vsxDebugStats*) { mTime = std::fmod(mTime + elapsed, 1.0f); }

void vsxTestTile::renderTile(const RectF&, const RectF&, const vsxVector* corners)
{
  glDisable(GL_TEXTURE_2D);
  // A ramp from 0 to just under 1 that then drops back to black. Phase 0.7 at time 0.5 gives 1.2,
  // so the brightness is 0.2.
  const F32 brightness = std::fmod(mPhase + mTime, 1.0f);
  glColor4f(brightness * mColour.red, brightness * mColour.green, brightness * mColour.blue, 1.0f);
  glBegin(GL_QUADS);
  for (U32 i = 0; i < 4; i++)
    glVertex2f(corners[i].x, corners[i].y);
  glEnd();
  // White and texturing are put back because the next tile is drawn with the modulate environment
  // and would otherwise take on this colour or lose its image.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
}

bool vsxTestTile::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                             bool copying)
{
  // Two headers follow each other here, the base's and this class's, and then the time. Phase and
  // colour are not in the stream; they come from initialise.
  if (!Parent::loadStream(stream, sceneGraph, loadedObjects, copying) || !readTileHeader(stream, "vsxTestTile"))
    return false;
  F32 time = 0.0f;
  if (!stream.read(time))
    return false;
  // Only the time is kept; a value outside 0..1 (a broken file) is brought back into the cycle.
  mTime = std::isfinite(time) ? std::fmod(std::fabs(time), 1.0f) : 0.0f;
  return true;
}

bool vsxTestTile::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  // This key has to be separate from mSaveKey: the parent call above has just set that one to
  // serialiseKey, so testing it here would always skip the second header and the time.
  if (serialiseKey == mTestSaveKey)
    return true;
  mTestSaveKey = serialiseKey;
  return writeTileHeader(stream, "vsxTestTile") && stream.write(mTime);
}

// ---- vsxGunTurret ----------------------------------------------------------------------------------------------

vsxGunTurret::vsxGunTurret() : mImageMap(nullptr), mFrame(0), mTrackObject(nullptr), mTurretSaveKey(0) {}

F32 vsxGunTurret::getTrackAngle(const vsxVector& centre, const vsxVector& target)
{
  // The arguments are swapped from the usual atan2(y, x) so that 0 points up. A target 10 to the
  // right gives atan2(10, 0) = 90, one straight below 180 and one to the left -90.
  return mRadToDeg(std::atan2(target.x - centre.x, centre.y - target.y));
}

bool vsxGunTurret::setTrackObject(const char* name)
{
  vsxSceneObject* object = nullptr;
  // A name that finds nothing leaves the earlier target in place.
  if (!name || !Sim::findObject(name, object)) {
    Con::warnf("vsxGunTurret::setTrackObject() - Track Object is invalid! (%s)", name ? name : "");
    return false;
  }
  mTrackObject = object;
  return true;
}

bool vsxGunTurret::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                              bool copying)
{
  return Parent::loadStream(stream, sceneGraph, loadedObjects, copying) && readTileHeader(stream, "vsxGunTurret");
}

bool vsxGunTurret::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  if (serialiseKey == mTurretSaveKey)
    return true;
  mTurretSaveKey = serialiseKey;
  // Only the header is written. Image map, frame and target are not stored, so a loaded turret
  // draws nothing until they are set again.
  return writeTileHeader(stream, "vsxGunTurret");
}

ConsoleMethod(vsxGunTurret, setImageMap, bool, 3, 4, "(imageMapName, [frame]) - The frame the turret draws.")
{
  // Script arguments start at argv[2]. A negative frame turns into a huge U32, -1 into 4294967295,
  // and is then refused by the frame count check.
  return object->setImageMap(argv[2], argc > 3 ? U32(Platform::parseInt(argv[3])) : 0);
}

ConsoleMethod(vsxGunTurret, setFrame, bool, 3, 3, "(frame) - The frame of the turret's image map it draws.")
{
  return object->setFrame(U32(Platform::parseInt(argv[2])));
}

ConsoleMethod(vsxGunTurret, setTrackObject, bool, 3, 3, "(sceneObject) - The object the turret turns towards.")
{
  return object->setTrackObject(argv[2]);
}

bool vsxGunTurret::setImageMap(const char* name, U32 frame)
{
  if (!name || !name[0])
    return false;
  SimObject* imageMap = vsxFindTileImageMap(name);
  if (!imageMap) {
    Con::warnf("vsxGunTurret::setImageMap() - vsxImageMapDatablock Datablock is invalid! (%s)", name);
    return false;
  }
  // Frames run from 0 to count - 1. Both members are assigned only after this test, so a refused
  // call keeps the old image and frame together.
  if (frame >= vsxGetTileImageMapFrameCount(imageMap)) {
    Con::warnf("vsxGunTurret::setImageMap() - Invalid Frame #%d for vsxImageMapDatablock Datablock! (%s)", S32(frame),
               name);
    return false;
  }
  mFrame = frame;
  mImageMap = imageMap;
  return true;
}

bool vsxGunTurret::setFrame(U32 frame)
{
  // The frame can only be checked against an image map, so setImageMap has to come first.
  SimObject* imageMap = mImageMap;
  if (!imageMap) {
    Con::warnf("vsxGunTurret::setFrame() - Cannot set Frame without existing vsxImageMapDatablock Datablock!");
    return false;
  }
  if (frame >= vsxGetTileImageMapFrameCount(imageMap)) {
    Con::warnf("vsxGunTurret::setFrame() - Invalid Frame #%d for vsxImageMapDatablock Datablock! (%s)", S32(frame),
               imageMap->getName() ? imageMap->getName() : "");
    return false;
  }
  mFrame = frame;
  return true;
}

void vsxGunTurret::renderTile(const RectF&, const RectF&, const vsxVector* corners)
{
  SimObject* imageMap = mImageMap;
  vsxSceneObject* target = mTrackObject;
  // Both pointers are references that can be empty, so they are tested at each draw; without a
  // target the turret is not drawn at all.
  if (!imageMap || !target)
    return;
  vsxTileFrameArea area;
  glEnable(GL_TEXTURE_2D);
  if (!vsxBindTileImageFrame(imageMap, mFrame, area))
    return;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // The midpoint of two opposite corners is the cell's centre, the point the quad turns about.
  const vsxVector centre = (corners[0] + corners[2]) * 0.5f;
  const F32 angle = getTrackAngle(centre, target->getRenderPosition());
  vsxRotationMatrix rotation;
  rotation.setAngle(-angle);
  vsxVector turned[4];
  // Each corner's offset from the centre is rotated and added back, so the turret stays in place.
  // A turned quad can reach past its cell: with a half side of 16 its corners lie about 22.6 from
  // the centre.
  for (U32 i = 0; i < 4; i++)
    turned[i] = centre + (corners[i] - centre).mulMatrix(rotation);
  glBegin(GL_QUADS);
  // Texture corners stay paired with the original corners P0 to P3, so the image turns with the
  // quad. Its top faces the target, since heading 0 is straight up.
  glTexCoord2f(area.left, area.top);
  glVertex2f(turned[0].x, turned[0].y);
  glTexCoord2f(area.right, area.top);
  glVertex2f(turned[1].x, turned[1].y);
  glTexCoord2f(area.right, area.bottom);
  glVertex2f(turned[2].x, turned[2].y);
  glTexCoord2f(area.left, area.bottom);
  glVertex2f(turned[3].x, turned[3].y);
  glEnd();
}
