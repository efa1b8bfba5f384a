// 3D-shape scene objects: fields, the shape and its animation, skins, ticks, copies and the "2DS3" stream.
#include "VSX/shapes/vsxShape3D.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "math/mathTypes.h"
#include "platform/platformFiles.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Puts a 3D shape into a scene object: it loads the shape file, plays one animation thread, passes
// animation triggers to script and spins the shape. setShape comes first, because detail levels,
// time scale, triggers, sequences and skins are refused until it has made an instance, while
// rotation, spin, offset and scale can be set without one. Field text, copies and loaded streams
// go through the same setters, so one set of range checks serves them. Offset, scale and angular
// velocity are held as x, z, y and change to x, y, z only in the stream. Script handlers and base
// class calls may delete the object, so the tick and the load watch for that with a DeleteGuard.
IMPLEMENT_CONOBJECT(vsxShape3D);

namespace {

constexpr U32 kShape3DSignature = vsxStreamSignature('2', 'D', 'S', '3');
// saveStream writes this version, so kShape3DVersions needs an entry with the same number.
constexpr S32 kShape3DVersion = 1;
constexpr F64 kDegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr F64 kRadiansToDegrees = 180.0 / 3.14159265358979323846;
// One bit for each of the 32 states that raiseTriggers walks; used with false to clear them
// together.
constexpr U32 kAllTriggerStates = 0xFFFFFFFFu;

// The console hands setters a bare void*, and static_cast checks nothing, so the pointer must be
// to the vsxShape3D itself.
inline vsxShape3D* shape3D(void* object) { return static_cast<vsxShape3D*>(object); }

/// "x y z" as a point; missing elements are 0.
Point3F parseShapePoint(const char* text)
{
  // The elements keep their order, so field text must already be in the stored x, z, y order: "1 2
  // 3" becomes Point3F(1, 2, 3), where 2 is the script's z.
  return Point3F(Platform::parseFloat(vsxGetStringElement(text, 0)), Platform::parseFloat(vsxGetStringElement(text, 1)),
                 Platform::parseFloat(vsxGetStringElement(text, 2)));
}

// Both conversions multiply in double precision and round to F32 once at the end, which keeps the
// loss of a save and load small: 1 radian gives about 57.29578 degrees, and that gives 1 back.
F32 toDegrees(F32 radians) { return F32(F64(radians) * kRadiansToDegrees); }
F32 toRadians(F32 degrees) { return F32(F64(degrees) * kDegreesToRadians); }

// ---- stream ----------------------------------------------------------------------------------------------------------

/// What a "2DS3" stream holds, read before the object changes.
struct Shape3DStreamRecord
{
  char shapeFile[256] = {0};
  bool triggerActive = false;
  // Unsigned in the file although the object's level is signed; loadStream deals with values too
  // large for S32.
  U32 detailLevel = 0;
  F32 intraDetailLevel = 0.0f;
  F32 rotation[4] = {0, 0, 0, 0}; ///< x, y, z, w in the file's degrees
  F32 angularVelocity[3] = {0, 0, 0}; ///< file order
  F32 offset[3] = {0, 0, 0};
  F32 scale[3] = {0, 0, 0};
};

// Carries the record to the load function. Saving reads from the object instead, so saveStream
// passes a null record.
struct Shape3DStreamContext
{
  Shape3DStreamRecord* record;
};

bool loadShape3DVersion1(vsxShape3D&, Stream& stream, Shape3DStreamContext& context)
{
  // Fills the record alone and leaves the object as it is, so a stream that breaks off halfway
  // changes nothing. The order of the reads has to match the writes in saveShape3DVersion1.
  Shape3DStreamRecord& r = *context.record;
  if (!vsxReadStreamString(stream, r.shapeFile))
    return false;
  vsxStreamReader read{stream};
  read(r.triggerActive);
  read(r.detailLevel);
  read(r.intraDetailLevel);
  for (F32& v : r.rotation)
    read(v);
  for (F32& v : r.angularVelocity)
    read(v);
  for (F32& v : r.offset)
    read(v);
  for (F32& v : r.scale)
    read(v);
  if (!read.ok)
    return false;
  // A NaN passes every range test the setters make; it would reach the shape's cross-fade and projection.
  if (std::isnan(r.intraDetailLevel)) {
    Con::warnf("vsxShape3D::loadStream() - Invalid intra-detail level (NaN)!");
    return false;
  }
  return true;
}

bool saveShape3DVersion1(vsxShape3D& object, Stream& stream, Shape3DStreamContext&)
{
  if (!vsxWriteStreamString(stream, object.getShapeFileName()))
    return false;
  vsxStreamWriter write{stream};
  write(object.getTriggerActive());
  write(U32(object.getDetailLevel()));
  write(object.getIntraDetailLevel());
  // The quaternion's parts are scaled like angles: w = 1 is written as about 57.29578, and
  // toRadians in loadStream brings it back to 1. Unlike the vectors below, its parts are not
  // reordered.
  const QuatF& q = object.getRotationQuat();
  write(toDegrees(q.x));
  write(toDegrees(q.y));
  write(toDegrees(q.z));
  write(toDegrees(q.w));
  // Stored (x, z, y) goes out as the script's x, y, z.
  const Point3F& v = object.getShapeAngularVelocity();
  write(toDegrees(v.x));
  write(toDegrees(v.z));
  write(toDegrees(v.y));
  // A stored offset of (1, 3, 2) is written as 1, 2, 3. loadStream picks elements 0, 2 and 1 and
  // so gets (1, 3, 2) again; the two swaps must change together.
  const Point3F& o = object.getShapeOffset();
  write(o.x);
  write(o.z);
  write(o.y);
  const Point3F& s = object.getShapeScale();
  write(s.x);
  write(s.z);
  write(s.y);
  return write.ok;
}

// The load and save functions of an entry describe one layout. A change to the layout needs a new
// entry and version number, or streams already written would be read wrongly.
const vsxStreamVersion<vsxShape3D, Shape3DStreamContext> kShape3DVersions[] = {
    {1, false, &loadShape3DVersion1, &saveShape3DVersion1},
};

} // namespace

// ---- object ------------------------------------------------------------------------------------------------------------

vsxShape3D::vsxShape3D()
    : mShapeFileName(StringTable::insert("")), mShapeDirectory(StringTable::insert("")), mShapeInstance(nullptr),
      mAnimationThread(nullptr), mAnimationName(StringTable::insert("")), mDetailLevel(0), mIntraDetailLevel(0.0f),
      mRotationAngles(0, 0, 0), mAngularVelocity(0, 0, 0), mAngularVelocityActive(false), mTriggerActive(false),
      mOffset(0, 0, 0), mScale(1, 1, 1)
{
  mStreamSignature = kShape3DSignature;
  // Going through the setters also fills in what they derive: the rotation quaternion from the
  // Euler angles and the flag that tells whether the shape spins.
  setShapeRotation(Point3F(0, 0, 0));
  setShapeAngularVelocity(Point3F(0, 0, 0));
  setShapeOffset(Point3F(0, 0, 0));
  setShapeScale(Point3F(1, 1, 1));

  // There may be no default datablock yet, and then no defaults are registered. The values are
  // given as text, as a script would give them.
  if (vsxSceneObjectDatablock* defaults = vsxSceneObjectDatablock::getDefault()) {
    defaults->setDataField(StringTable::insert("detailLevel"), nullptr, "0");
    defaults->setDataField(StringTable::insert("intraDetailLevel"), nullptr, "1");
    defaults->setDataField(StringTable::insert("shapeAngularVelocity"), nullptr, "0 0 0");
    defaults->setDataField(StringTable::insert("shapeOffset"), nullptr, "0 0 0");
    defaults->setDataField(StringTable::insert("shapeRotation"), nullptr, "0 0 0");
    defaults->setDataField(StringTable::insert("shapeScale"), nullptr, "1 1 1");
  }
}

// The instance goes in onRemove; an object that was never added has none unless a shape was set on it.
vsxShape3D::~vsxShape3D() { destroyShape(); }

void vsxShape3D::onRemove()
{
  // The thread and the instance go while the base class part is still registered. destroyShape
  // clears both pointers, so the destructor's second call does nothing.
  destroyShape();
  Parent::onRemove();
}

// ---- fields ------------------------------------------------------------------------------------------------------------

bool vsxShape3D::setFieldShape(void* object, const char* data)
{
  shape3D(object)->setShape(data);
  // False tells the console that the setter has done the storing itself. With true the raw text
  // would be written to the field as well, past the checks, so a refused value could still end up
  // there. The other field setters return false for the same reason.
  return false;
}

bool vsxShape3D::setFieldAnimation(void* object, const char* data)
{
  // Starts at position 0 without a transition. The field takes the new name only when the sequence
  // exists and can be played.
  shape3D(object)->playAnimation(data, 0.0f, 0.0f);
  return false;
}

bool vsxShape3D::setFieldDetailLevel(void* object, const char* data)
{
  // The share towards the next level is set to 1 along with the level, replacing a share set
  // earlier.
  shape3D(object)->setDetailLevel(Platform::parseInt(data), 1.0f);
  return false;
}

bool vsxShape3D::setFieldIntraDetailLevel(void* object, const char* data)
{
  vsxShape3D* self = shape3D(object);
  // Without an instance the level is only a placeholder, since setDetailLevel then refuses the
  // call anyway.
  const S32 level = self->mShapeInstance ? self->mShapeInstance->getCurrentDetailLevel() : 0;
  self->setDetailLevel(level, Platform::parseFloat(data));
  return false;
}

bool vsxShape3D::setFieldAngularVelocity(void* object, const char* data)
{
  shape3D(object)->setShapeAngularVelocity(parseShapePoint(data));
  return false;
}

bool vsxShape3D::setFieldOffset(void* object, const char* data)
{
  shape3D(object)->setShapeOffset(parseShapePoint(data));
  return false;
}

bool vsxShape3D::setFieldRotation(void* object, const char* data)
{
  shape3D(object)->setShapeRotation(parseShapePoint(data));
  return false;
}

bool vsxShape3D::setFieldScale(void* object, const char* data)
{
  // Missing elements are read as 0, so "2" becomes (2, 0, 0), which setShapeScale refuses; a
  // uniform scale has to be written out as "2 2 2".
  shape3D(object)->setShapeScale(parseShapePoint(data));
  return false;
}

void vsxShape3D::initPersistFields()
{
  // The shape's own fields come before the scene object's.
  typedef vsxShape3D O;
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  // The setters for animation, detailLevel and intraDetailLevel refuse their values while there is
  // no instance, so a script has to set this field before them.
  addProtectedField("shape", TypeFilename, Offset(mShapeFileName, O), &setFieldShape, get, 1, nullptr,
                    "The shape file shown.");
  addProtectedField("animation", TypeString, Offset(mAnimationName, O), &setFieldAnimation, get, 1, nullptr,
                    "The sequence last played by name.");
  addProtectedField("detailLevel", TypeS32, Offset(mDetailLevel, O), &setFieldDetailLevel, get, 1, nullptr,
                    "The detail level drawn.");
  addProtectedField("intraDetailLevel", TypeF32, Offset(mIntraDetailLevel, O), &setFieldIntraDetailLevel, get, 1,
                    nullptr, "The share towards the next detail level (0 to 1).");
  // Fields take radians, while the stream holds degrees.
  addProtectedField("shapeAngularVelocity", TypePoint3F, Offset(mAngularVelocity, O), &setFieldAngularVelocity, get,
                    1, nullptr, "Spin in radians per second (x, z, y).");
  addProtectedField("shapeOffset", TypePoint3F, Offset(mOffset, O), &setFieldOffset, get, 1, nullptr,
                    "Offset of the shape (x, z, y).");
  addProtectedField("shapeRotation", TypePoint3F, Offset(mRotationAngles, O), &setFieldRotation, get, 1, nullptr,
                    "Orientation as Euler angles in radians (x, z, y).");
  addProtectedField("shapeScale", TypePoint3F, Offset(mScale, O), &setFieldScale, get, 1, nullptr,
                    "Scale of the shape (x, z, y), each above 0.");
  Parent::initPersistFields();
}

// ---- shape -------------------------------------------------------------------------------------------------------------

bool vsxShape3D::setShape(const char* fileName)
{
  // Checked before the old shape is destroyed, so a null name leaves the current shape in place.
  if (!fileName) {
    Con::warnf("vsxShape3D::setShape() - Invalid Shape filename specified!");
    return false;
  }
  // The old instance goes before the load, so a file that cannot be loaded leaves the object
  // without a shape.
  destroyShape();

  char expanded[256];
  // A name that cannot be expanded is tried as it was given.
  const char* path = Con::expandFilename(expanded, sizeof(expanded), fileName) ? expanded : fileName;
  Resource<TSShape> shape(ResManager::get()->load(path));
  if (shape.isNull()) {
    Con::warnf("vsxShape3D::setShape() - Could not load shape '%s'.", fileName);
    return false;
  }

  // Keeps the name as given and not the expanded path, so copyTo passes on the same name and the
  // copy expands it for itself.
  mShapeFileName = StringTable::insert(fileName);
  ResourceObject* resource = shape.getObject();
  // setSkin and getTextureFileList build their file names from this directory.
  mShapeDirectory = resource && resource->path ? resource->path : StringTable::insert("");
  mShapeInstance = new TSShapeInstance(shape, true);
  mShapeInstance->setDetailLevel(0, 1.0f);
  // A shape without sequences gets no thread. The null mAnimationThread is how setTimeScale, the
  // play methods and the tick recognise a shape that cannot be animated.
  if (!shape->sequences.empty())
    mAnimationThread = mShapeInstance->addThread();
  mShapeInstance->setTriggerState(kAllTriggerStates, false);
  return true;
}

void vsxShape3D::destroyShape()
{
  if (!mShapeInstance)
    return;
  // The thread is destroyed through its instance, so it has to go before the instance is deleted.
  if (mAnimationThread)
    mShapeInstance->destroyThread(mAnimationThread);
  delete mShapeInstance;
  // Both pointers are cleared so that a repeated call returns at once and later calls see that
  // there is no shape.
  mShapeInstance = nullptr;
  mAnimationThread = nullptr;
}

bool vsxShape3D::setDetailLevel(S32 detailLevel, F32 intraDetailLevel)
{
  if (!mShapeInstance) {
    Con::printf("vsxShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
    return false;
  }
  const S32 count = mShapeInstance->getDetailLevelCount();
  // With 3 detail levels, 0 to 2 pass and 3 is refused. All checks come before either value is
  // stored, so a refused call leaves the level and the share as they were.
  if (detailLevel < 0 || detailLevel >= count) {
    Con::printf("vsxShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", detailLevel,
                count - 1);
    return false;
  }
  // Written so that NaN fails too.
  if (!(intraDetailLevel >= 0.0f && intraDetailLevel <= 1.0f)) {
    Con::printf("vsxShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                intraDetailLevel);
    return false;
  }
  mDetailLevel = detailLevel;
  mIntraDetailLevel = intraDetailLevel;
  return true;
}

bool vsxShape3D::setTimeScale(F32 timeScale)
{
  if (!mShapeInstance) {
    Con::printf("vsxShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
    return false;
  }
  if (!mAnimationThread) {
    Con::printf("vsxShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
    return false;
  }
  mShapeInstance->setTimeScale(mAnimationThread, timeScale);
  return true;
}

bool vsxShape3D::setTriggerActive(bool active)
{
  if (!mShapeInstance) {
    Con::printf("vsxShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
    return false;
  }
  mTriggerActive = active;
  // States are cleared when triggers go on as well as off. Otherwise states gathered while nobody
  // was listening would all reach the script on the next tick.
  mShapeInstance->setTriggerState(kAllTriggerStates, false);
  return true;
}

// ---- sequences -----------------------------------------------------------------------------------------------------------

namespace {

/// The start position a sequence is played from, with the messages for positions it cannot take.
F32 checkedStartPosition(const TSSequence& sequence, F32 start)
{
  // Only cyclic sequences are held below their end: 1.0 becomes 0.9999 there, but stays 1.0 on a
  // sequence that does not loop. A negative start becomes 0 on both kinds.
  if (start > 0.9999f && sequence.isCyclic()) {
    Con::printf("vsxShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
    return 0.9999f;
  }
  if (start < 0.0f) {
    Con::printf("vsxShape3D::playAnimation() - Cannot set start-time to <0!");
    return 0.0f;
  }
  return start;
}

} // namespace

bool vsxShape3D::playAnimation(const char* sequenceName, F32 startPosition, F32 transitionTime)
{
  if (!mShapeInstance) {
    Con::printf("vsxShape3D::playAnimation() - Cannot play animation without valid shape!");
    return false;
  }
  if (!mAnimationThread) {
    Con::printf("vsxShape3D::playAnimation() - Cannot play animation; shape has no animations!");
    return false;
  }
  const TSShape* shape = mShapeInstance->getShape();
  // A null name is looked up as an empty one, and the index that comes back is checked against the
  // sequence list before it is used.
  const S32 sequence = shape->findSequenceByName(sequenceName ? sequenceName : "");
  if (sequence < 0 || sequence >= S32(shape->sequences.size())) {
    Con::warnf("vsxShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.",
               sequenceName ? sequenceName : "");
    return false;
  }
  const F32 start = checkedStartPosition(shape->sequences[size_t(sequence)], startPosition);
  // Clears states left by the previous sequence, so that its triggers are not reported while the
  // new one plays.
  mShapeInstance->setTriggerState(kAllTriggerStates, false);
  // A transition time of 0 or less switches at once; above 0 the thread blends into the new
  // sequence over that time.
  if (transitionTime > 0.0f)
    mShapeInstance->transitionToSequence(mAnimationThread, sequence, start, transitionTime, true);
  else
    mShapeInstance->setSequence(mAnimationThread, sequence, start);
  // Stored only after the sequence has started, so the name refers to one this shape has. copyTo
  // uses it to start the same sequence on the copy.
  mAnimationName = StringTable::insert(sequenceName);
  return true;
}

// Works like playAnimation with an index in place of a name, but leaves mAnimationName alone. The
// animation field and copyTo therefore still refer to the last sequence played by name.
bool vsxShape3D::playAnimationSequence(S32 sequenceIndex, F32 startPosition, F32 transitionTime)
{
  if (!mShapeInstance) {
    Con::printf("vsxShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
    return false;
  }
  if (!mAnimationThread) {
    Con::printf("vsxShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
    return false;
  }
  const TSShape* shape = mShapeInstance->getShape();
  const S32 count = S32(shape->sequences.size());
  if (sequenceIndex < 0 || sequenceIndex >= count) {
    Con::warnf("vsxShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d "
               "animation sequences!",
               sequenceIndex, count);
    return false;
  }
  const F32 start = checkedStartPosition(shape->sequences[size_t(sequenceIndex)], startPosition);
  mShapeInstance->setTriggerState(kAllTriggerStates, false);
  if (transitionTime > 0.0f)
    mShapeInstance->transitionToSequence(mAnimationThread, sequenceIndex, start, transitionTime, true);
  else
    mShapeInstance->setSequence(mAnimationThread, sequenceIndex, start);
  return true;
}

// ---- orientation and placement -------------------------------------------------------------------------------------------

void vsxShape3D::setShapeRotation(const Point3F& radians)
{
  // The orientation is kept twice: the angles as they were set, for the field and for copyTo, and
  // the quaternion that integrateObject turns. Spin changes the quaternion alone, so the angles go
  // on showing the last value set.
  mRotationAngles = radians;
  mRotation.setFromEuler(radians);
}

void vsxShape3D::setShapeAngularVelocity(const Point3F& radiansPerSecond)
{
  mAngularVelocity = radiansPerSecond;
  // Remembers whether there is any spin, so that the tick can skip the quaternion work for a shape
  // that stands still.
  mAngularVelocityActive = !mAngularVelocity.isZero();
}

void vsxShape3D::setShapeOffset(const Point3F& offset) { mOffset = offset; }

bool vsxShape3D::setShapeScale(const Point3F& scale)
{
  // Written so that NaN is refused too: the projection divides by nothing but is sized by the largest component.
  if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f)) {
    Con::warnf("vsxShape3D::setShapeScale() - Scale components cannot be negative!");
    return false;
  }
  // Reached only when all three components are above 0. Zero is refused like a negative value, and
  // the old scale then stays.
  mScale = scale;
  return true;
}

// ---- skins and texture files --------------------------------------------------------------------------------------------

bool vsxShape3D::setSkin(const char* skinSet, const char* skinName)
{
  if (!mShapeInstance) {
    Con::warnf("vsxShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet, skinName);
    return false;
  }
  char directory[256];
  std::snprintf(directory, sizeof(directory), "%s/%s", mShapeDirectory, skinSet);

  // The material list belongs to the shape resource, which other objects may share. Without a copy
  // of its own, the instance would change the skin of them all.
  mShapeInstance->cloneMaterialList();
  TSMaterialList* materials = mShapeInstance->getMaterialList();
  if (!materials)
    return true;
  for (U32 i = 0; i < materials->size(); i++) {
    const char* materialName = materials->getMaterialName(i);
    if (!materialName || !materialName[0])
      continue;
    // Every named material takes the same image; a material name's extension is kept on the skin's name.
    char texture[1024];
    // With the directory "data/shapes", skin set "red", skin name "body" and material "arm.png",
    // dot points at ".png", named is "body.png" and the texture is "data/shapes/red/red.body.png".
    // strrchr finds the last dot, so "arm.old.png" also gives ".png".
    if (const char* dot = std::strrchr(materialName, '.')) {
      char named[512];
      std::snprintf(named, sizeof(named), "%s%s", skinName, dot);
      std::snprintf(texture, sizeof(texture), "%s/%s.%s", directory, skinSet, named);
    } else {
      std::snprintf(texture, sizeof(texture), "%s/%s", directory, skinSet);
    }
    materials->getMaterial(i).set(texture, HeldMipTexture, false);
  }
  return true;
}

// Appends to the list without clearing it or dropping duplicates, so two materials with the same
// texture give two entries.
void vsxShape3D::getTextureFileList(std::vector<StringTableEntry>& list)
{
  if (!mShapeInstance) {
    Con::warnf("vsxShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape");
    return;
  }
  mShapeInstance->cloneMaterialList();
  if (TSMaterialList* materials = mShapeInstance->getMaterialList()) {
    static const char* const kExtensions[] = {".jpg", ".png", ".gif", ".bmp", ".bm8"};
    for (U32 i = 0; i < materials->size(); i++) {
      TextureHandle& handle = materials->getMaterial(i);
      const char* name = handle.getName();
      if (!name)
        continue;
      // The texture's name is tried with each extension in turn and the first file found is taken:
      // if both a .jpg and a .png exist, only the .jpg is listed. A texture with no matching file
      // is left out.
      for (const char* extension : kExtensions) {
        char file[1024];
        std::snprintf(file, sizeof(file), "%s%s", name, extension);
        if (Platform::isFile(file)) {
          list.push_back(StringTable::insert(file));
          break;
        }
      }
    }
  }
  for (const TSShapeInstance::IflMaterialInstance& ifl : mShapeInstance->mIflMaterialInstances) {
    const TSShape* shape = mShapeInstance->getShape();
    if (!ifl.iflMaterial)
      continue;
    // The index comes from the shape's data, so it is checked against the name table before use.
    // These files are listed without a test that they exist.
    const S32 nameIndex = ifl.iflMaterial->nameIndex;
    if (nameIndex < 0 || nameIndex >= S32(shape->names.size()))
      continue;
    char file[1024];
    std::snprintf(file, sizeof(file), "%s/%s", mShapeDirectory, shape->names[size_t(nameIndex)]);
    list.push_back(StringTable::insert(file));
  }
}

// ---- ticks -------------------------------------------------------------------------------------------------------------------

void vsxShape3D::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  // The base class tick may end in the object's deletion; the guard has to exist before that call
  // for its null test to mean anything.
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;

  PROFILE_SCOPE(VSX_vsxShape3D_integrateObject);
  // The object itself never turns within the scene; the shape turns inside it.
  if (getRotation() != 0.0f)
    setRotation(0.0f);

  if (mShapeInstance && mAnimationThread) {
    // Time moves first and animate then poses the shape for the new time, so the triggers raised
    // below belong to this tick.
    mShapeInstance->advanceTime(elapsed, mAnimationThread);
    mShapeInstance->animate();
    // False means that the tick must stop, above all because a handler may have deleted the
    // object; no member may be touched after it.
    if (mTriggerActive && !raiseTriggers())
      return;
  }

  // The instance is tested again because a trigger handler may have replaced or removed the shape.
  if (mShapeInstance && mAngularVelocityActive) {
    QuatF step;
    // The turn for this tick alone: at 1.5 radians per second and 0.02 seconds elapsed it is 0.03
    // radians.
    step.setFromEuler(mAngularVelocity * elapsed);
    mRotation.mul(step);
    // Rounding errors build up with each multiplication; without this the quaternion would drift
    // from unit length and distort the shape.
    mRotation.normalize();
  }
}

bool vsxShape3D::raiseTriggers()
{
  DeleteGuard guard(this);
  // States are numbered from 1, so the loop runs to 32 inclusive.
  for (U32 state = 1; state <= 32; state++) {
    // A handler may delete the object, replace its shape or switch triggers off: the instance is read again on
    // every turn, and the walk stops when the object is gone.
    if (!mShapeInstance || !mTriggerActive)
      return true;
    if (!mShapeInstance->getTriggerState(state, true))
      continue;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", S32(state));
    // The guard is read after the call, so it sees a deletion by the handler. A false result from
    // callScript ends the walk too.
    if (!callScript("onAnimationTrigger", 1, text) || guard.isNull())
      return false;
  }
  return true;
}

// ---- copies ---------------------------------------------------------------------------------------------------------------------

void vsxShape3D::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  // A target of another class gets the base class part and nothing more, and copying onto itself
  // stops here.
  vsxShape3D* target = dynamic_cast<vsxShape3D*>(object);
  if (!target || target == this)
    return;
  // The shape goes first because detail level and animation need the target's instance. With no
  // shape file here, the target keeps the shape it has.
  if (mShapeFileName && mShapeFileName[0])
    target->setShape(mShapeFileName);
  if (target->mShapeInstance)
    target->setDetailLevel(mDetailLevel, mIntraDetailLevel);
  target->setShapeAngularVelocity(mAngularVelocity);
  target->setShapeOffset(mOffset);
  target->setShapeRotation(mRotationAngles);
  target->setShapeScale(mScale);
  // The copy starts its sequence from the beginning, wherever this object's animation stands. The
  // instance is tested because the target's load may have failed.
  if (mAnimationName && mAnimationName[0] && target->mShapeInstance)
    target->playAnimation(mAnimationName, 0.0f, 0.0f);
}

// ---- stream -----------------------------------------------------------------------------------------------------------------------

bool vsxShape3D::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // An object met again in the same save is not written twice, and that counts as success.
  if (serialiseKey == getLastSaveKey())
    return true;
  // The base class part comes first in the stream; loadStream reads the two parts in the same
  // order.
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Shape3DStreamContext context{nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxShape3D", kShape3DSignature, kShape3DVersion, kShape3DVersions,
                                context);
}

bool vsxShape3D::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying)
{
  vsxSceneObjectStreamRecord base;
  Shape3DStreamRecord mine;
  Shape3DStreamContext context{&mine};
  // Both parts are read in full before either is applied, so a broken stream of either kind leaves
  // the object unchanged.
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxShape3D", kShape3DSignature, kShape3DVersions, context))
    return false;
  DeleteGuard guard(this);
  // Applying the base part can cost the object its life, so the guard is tested before any member
  // is used again.
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;

  // An object saved without a shape loads without one, quietly: there is nothing to load, nor detail or
  // triggers to apply.
  if (mine.shapeFile[0] && setShape(mine.shapeFile)) {
    // A level beyond S32 is refused like any other outside the detail table.
    const S32 level = mine.detailLevel > U32(0x7FFFFFFF) ? -1 : S32(mine.detailLevel);
    // setShape has to succeed first, since the level is checked against the new shape's count. A
    // refused level, such as the -1 that stands for 0x80000000, does not make the load fail.
    setDetailLevel(level, mine.intraDetailLevel);
    setTriggerActive(mine.triggerActive);
  }
  setRotationQuat(QuatF(toRadians(mine.rotation[0]), toRadians(mine.rotation[1]), toRadians(mine.rotation[2]),
                        toRadians(mine.rotation[3])));
  // The file's x, y, z go back into the stored order x, z, y by taking elements 0, 2 and 1; offset
  // and scale below do the same.
  setShapeAngularVelocity(Point3F(toRadians(mine.angularVelocity[0]), toRadians(mine.angularVelocity[2]),
                                  toRadians(mine.angularVelocity[1])));
  setShapeOffset(Point3F(mine.offset[0], mine.offset[2], mine.offset[1]));
  // A scale with a component of 0 or less is refused with a warning, and the object keeps the
  // scale it had while the load still succeeds.
  setShapeScale(Point3F(mine.scale[0], mine.scale[2], mine.scale[1]));
  return true;
}
