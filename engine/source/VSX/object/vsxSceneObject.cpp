// The scene object's data, construction, persistent fields, core setters with their checks, lifetime, timer,
// blending and configuration datablocks.
#include "VSX/object/vsxSceneObject.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxUtility.h"
#include "console/consoleTypes.h"
#include "console/simFieldDictionary.h"
#include "math/mathTypes.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_CONOBJECT(vsxSceneObject);

// ---- enumerations ----------------------------------------------------------------------------------------------

namespace {
// The same table feeds the WorldLimitMode field and the name and value lookups below, so a mode
// added here becomes known to them all at once.
const EnumTable::Enums kWorldLimitModes[] = {
    {vsxSceneObject::WorldLimitOff, "OFF"},       {vsxSceneObject::WorldLimitNull, "NULL"},
    {vsxSceneObject::WorldLimitRigid, "RIGID"},   {vsxSceneObject::WorldLimitBounce, "BOUNCE"},
    {vsxSceneObject::WorldLimitClamp, "CLAMP"},   {vsxSceneObject::WorldLimitSticky, "STICKY"},
    {vsxSceneObject::WorldLimitKill, "KILL"},
};

// Differs from the destination table: the DST_COLOR pair and SRC_ALPHA_SATURATE are found only
// here, the SRC_COLOR pair only there. The masks further down are built from these tables, so the
// accepted factors follow from the entries.
const EnumTable::Enums kSrcBlendFactors[] = {
    {GL_ZERO, "ZERO"},
    {GL_ONE, "ONE"},
    {GL_DST_COLOR, "DST_COLOR"},
    {GL_ONE_MINUS_DST_COLOR, "ONE_MINUS_DST_COLOR"},
    {GL_SRC_ALPHA, "SRC_ALPHA"},
    {GL_ONE_MINUS_SRC_ALPHA, "ONE_MINUS_SRC_ALPHA"},
    {GL_DST_ALPHA, "DST_ALPHA"},
    {GL_ONE_MINUS_DST_ALPHA, "ONE_MINUS_DST_ALPHA"},
    {GL_SRC_ALPHA_SATURATE, "SRC_ALPHA_SATURATE"},
};

const EnumTable::Enums kDstBlendFactors[] = {
    {GL_ZERO, "ZERO"},
    {GL_ONE, "ONE"},
    {GL_SRC_COLOR, "SRC_COLOR"},
    {GL_ONE_MINUS_SRC_COLOR, "ONE_MINUS_SRC_COLOR"},
    {GL_SRC_ALPHA, "SRC_ALPHA"},
    {GL_ONE_MINUS_SRC_ALPHA, "ONE_MINUS_SRC_ALPHA"},
    {GL_DST_ALPHA, "DST_ALPHA"},
    {GL_ONE_MINUS_DST_ALPHA, "ONE_MINUS_DST_ALPHA"},
};

// The detection and response modes of the body, as field enumerations.
const EnumTable::Enums kDetectionModes[] = {
    {VSX_DETECTION_FULL, "FULL"},
    {VSX_DETECTION_CIRCLE, "CIRCLE"},
    {VSX_DETECTION_POLYGON, "POLYGON"},
    {VSX_DETECTION_CUSTOM, "CUSTOM"},
};
const EnumTable::Enums kResponseModes[] = {
    {VSX_RESPONSE_RIGID, "RIGID"}, {VSX_RESPONSE_BOUNCE, "BOUNCE"}, {VSX_RESPONSE_CLAMP, "CLAMP"},
    {VSX_RESPONSE_STICKY, "STICKY"}, {VSX_RESPONSE_KILL, "KILL"},     {VSX_RESPONSE_CUSTOM, "CUSTOM"},
};

// Searches without regard to case, so "bounce" finds BOUNCE. A null name is compared as an empty
// one, which matches no label in these tables and so gives `missing`; the caller picks a value for
// it that no entry uses.
S32 lookupValue(const EnumTable::Enums* table, U32 count, const char* name, S32 missing)
{
  for (U32 i = 0; i < count; i++)
    if (Platform::compareStringsNoCase(table[i].label, name ? name : "") == 0)
      return table[i].index;
  return missing;
}

// Gives an empty string, never null, for a value not in the table. setBlendOptions relies on this
// when it looks at the first character to tell whether a factor is known.
const char* lookupName(const EnumTable::Enums* table, U32 count, S32 value)
{
  for (U32 i = 0; i < count; i++)
    if (table[i].index == value)
      return table[i].label;
  return "";
}

// Takes the array by reference, so the length comes from its type; passing a pointer does not
// compile instead of giving a wrong count.
template <class T, U32 N> constexpr U32 countOf(const T (&)[N]) { return N; }

// Packs the first character into the lowest byte: '2', 'D', 'S', 'O' become 0x4F534432. The cast
// to U8 comes first because a negative char would otherwise fill the higher bytes with ones.
constexpr U32 fourCC(char a, char b, char c, char d)
{
  return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

// False for NaN as well as for both infinities. The setters use these two forms to keep such
// numbers out of the object, where they would spread through later arithmetic.
bool isFinite(F32 v) { return std::isfinite(v); }
bool isFinite(const vsxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

// These wrap the arrays above without a second list of labels. The datablock's fields take the
// address of the same tables, so an object and its configuration agree on every label.
const EnumTable gWorldLimitModeTable(countOf(kWorldLimitModes), kWorldLimitModes);
const EnumTable gSrcBlendFactorTable(countOf(kSrcBlendFactors), kSrcBlendFactors);
const EnumTable gDstBlendFactorTable(countOf(kDstBlendFactors), kDstBlendFactors);
const EnumTable gCollisionDetectionModeTable(countOf(kDetectionModes), kDetectionModes);
const EnumTable gCollisionResponseModeTable(countOf(kResponseModes), kResponseModes);

const char* vsxSceneObject::getWorldLimitModeName(S32 mode)
{
  return lookupName(kWorldLimitModes, countOf(kWorldLimitModes), mode);
}
// An unknown name gives WorldLimitInvalid, which is also the exclusive upper bound that
// setWorldLimit tests against, so the result can be passed on and is refused there.
S32 vsxSceneObject::getWorldLimitModeValue(const char* name)
{
  return lookupValue(kWorldLimitModes, countOf(kWorldLimitModes), name, WorldLimitInvalid);
}
// Failure is -1 because GL_ZERO is 0 and a valid factor; callers must test for a negative result,
// not for zero.
S32 vsxSceneObject::getSrcBlendFactorValue(const char* name)
{
  return lookupValue(kSrcBlendFactors, countOf(kSrcBlendFactors), name, -1);
}
S32 vsxSceneObject::getDstBlendFactorValue(const char* name)
{
  return lookupValue(kDstBlendFactors, countOf(kDstBlendFactors), name, -1);
}
const char* vsxSceneObject::getSrcBlendFactorName(S32 value)
{
  return lookupName(kSrcBlendFactors, countOf(kSrcBlendFactors), value);
}
const char* vsxSceneObject::getDstBlendFactorName(S32 value)
{
  return lookupName(kDstBlendFactors, countOf(kDstBlendFactors), value);
}

namespace {
// The blend factors of a table as bits: ZERO and ONE as bits 0 and 1, the factors from GL_SRC_COLOR on as the
// bits after them. Sprites ask for every quad drawn whether their factors are known ones.
constexpr S32 kFirstColorFactor = GL_SRC_COLOR;
// The width of the U32 mask: two bits for ZERO and ONE leave 30 for the factors counted from
// GL_SRC_COLOR.
constexpr S32 kFactorBits = 32;

// Maps a factor to one bit, or to 0 when it has none. GL_SRC_ALPHA is 770 and GL_SRC_COLOR 768, so
// the index is 2 and the result 1 << 4, or 0x10.
U32 blendFactorBit(S32 value)
{
  if (value == GL_ZERO || value == GL_ONE)
    return 1u << value;
  // The subtraction is unsigned on purpose: a value below 768, such as 5 or -1, wraps round to a
  // huge index, so the single comparison below refuses values on both sides of the range.
  const U32 index = U32(value) - U32(kFirstColorFactor);
  return index < U32(kFactorBits - 2) ? 1u << (index + 2) : 0u;
}

// Collects the bits of all entries of a table. An entry whose value is 798 or more has no bit,
// adds nothing and would be reported as unknown; such a factor needs a wider mask first.
U32 blendFactorMask(const EnumTable::Enums* table, U32 count)
{
  U32 mask = 0;
  for (U32 i = 0; i < count; i++)
    mask |= blendFactorBit(table[i].index);
  return mask;
}

// Worked out once, at static initialisation, so a test per quad costs a shift and an AND instead
// of a table search. The tables above give 0x7F3 for the source and 0xFF for the destination.
const U32 kSrcBlendFactorMask = blendFactorMask(kSrcBlendFactors, countOf(kSrcBlendFactors));
const U32 kDstBlendFactorMask = blendFactorMask(kDstBlendFactors, countOf(kDstBlendFactors));
} // namespace

// A value without a bit yields 0 and so false. GL_SRC_COLOR shows the difference between the two:
// its bit 2 is missing from the source mask and present in the destination mask.
bool vsxSceneObject::isSrcBlendFactor(S32 value) { return (blendFactorBit(value) & kSrcBlendFactorMask) != 0; }
bool vsxSceneObject::isDstBlendFactor(S32 value) { return (blendFactorBit(value) & kDstBlendFactorMask) != 0; }

// ---- construction ----------------------------------------------------------------------------------------------

vsxSceneObject::vsxSceneObject()
    : mNext(this), mPrevious(this), mMountedTo(nullptr), mFirstUpdate(false), mSafeDeletePending(false),
      mSafeDeleteReady(true), mPaused(false), mMountOwned(true), mUpdateCallback(false), mGraphSetMember(false),
      mEnabledCopy(true),
      mCameraWindow(nullptr), mVisible(true), mFlipX(false), mFlipY(false), mLayer(0), mGraphGroup(0),
      mLifetime(0.0f), mLifetimeActive(false), mWorldLimitMode(WorldLimitOff), mAutoMountRotationActive(false),
      mCollisionActiveSend(false), mCollisionSuppress(false), mAttachedGui(nullptr), mLayerMask(1), mGroupMask(1),
      mWorldClipMin(0.0f, 0.0f), mWorldClipMax(0.0f, 0.0f), mWorldLimitMin(0.0f, 0.0f),
      mWorldLimitMax(0.0f, 0.0f), mAlwaysInScope(false), mPickable(true), mBlendingEnabled(true), mDebugMask(0),
      mSrcBlendFactor(GL_SRC_ALPHA), mDstBlendFactor(GL_ONE_MINUS_SRC_ALPHA), mLayerOrder(0),
      mBlendColor(1.0f, 1.0f, 1.0f, 1.0f), mSceneGraph(nullptr), mIsChild(false),
      mCollisionSendAllowed(true), mCollisionReceiveAllowed(true),
      mSerialiseId(0), mLinePickFraction(0.0f), mLinePickNormal(0.0f, 0.0f), mTimerEventId(0),
      mMountOffset(0.0f, 0.0f), mMountNodeId(0), mMountForce(0.0f), mMountTrackRotation(true),
      mMountPreRotation(0.0f), mMountInheritAttributes(true), mAttachedPath(nullptr), mDetectionOnly(false),
      mMountRotation(0.0f), mSortPoint(0.0f, 0.0f),
      mWorldLimitCallback(false), mAutoMountRotation(0.0f), mCollisionActiveReceive(false),
      mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true), mCollisionLayerMask(0xFFFFFFFFu),
      mCollisionGroupMask(0xFFFFFFFFu), mCollisionCallback(false),
      mUseMouseEvents(false), mMouseLocked(false), mAttachedGuiWindow(nullptr), mAttachedGuiSizeControl(false),
      mWorldLimitWalls(nullptr), mLastSaveKey(1), mStreamSignature(fourCC('2', 'D', 'S', 'O'))
{
  // Brings the stored rotation in line with the mount rotation's starting value of 0 degrees.
  mLinkPointRotation.setAngle(mMountRotation);
  // The body needs its owner before anything else uses it. The list below then holds the address
  // of a member of this very object, and the scene links start out pointing at the object itself,
  // so it must stay where it was built.
  mPhysics.initialise(this);
  mCollisionAreaPhysics.push_back(&mPhysics);
  for (U32 i = 0; i < 4; i++) {
    mLocalQuad[i].set(0.0f, 0.0f);
    mWorldQuad[i].set(0.0f, 0.0f);
  }
}

// Makes the four wall bodies on first use and returns the same ones from then on. Objects that
// never ask for them carry only a null pointer; the destructor frees them.
vsxSceneObject::WorldLimitWalls& vsxSceneObject::getWorldLimitWalls()
{
  if (mWorldLimitWalls)
    return *mWorldLimitWalls;
  // The pointer is stored before the walls are set up because placeWorldLimitWalls, called at the
  // end, does nothing while it is null.
  mWorldLimitWalls = new WorldLimitWalls;
  for (U32 side = 0; side < WorldLimitSideCount; side++) {
    vsxPhysics& wall = mWorldLimitWalls->body[side];
    // The wall belongs to this object too, and is initialised before its properties are set. Each
    // wall is a four-edged polygon as long and as thick as the largest limit rectangle
    // setWorldLimit accepts, without friction.
    wall.initialise(this);
    wall.setDensity(0.0f);
    wall.setFriction(0.0f);
    wall.setCollisionPolyPrimitive(4);
    wall.setSize(vsxVector(MAX_WORLD_LIMIT_EXTENT, MAX_WORLD_LIMIT_EXTENT));
    wall.setCollisionDetection(VSX_DETECTION_POLYGON);
    wall.setCollisionResponseMode(0);

    // One prepared contact per side, with the object as source and the wall as destination. Only
    // the source is marked to be solved: the object answers the collision and the wall stays put.
    // The stored addresses hold because the walls are allocated once and both bodies live as long
    // as the object.
    vsxCollisionStatus& contact = mWorldLimitWalls->contact[side];
    contact.reset();
    contact.sourcePhysics = &mPhysics;
    contact.destinationPhysics = &wall;
    contact.sourceSolve = true;
    contact.destinationSolve = false;
  }
  // The walls surround the current world-limit rectangle from the start.
  placeWorldLimitWalls();
  return *mWorldLimitWalls;
}

// A side out of range falls back to the wall at index 0, so the result is a valid reference for
// any argument. Asking for a wall also creates all four if there are none yet.
const vsxPhysics& vsxSceneObject::getWorldLimitWall(U32 side)
{
  return getWorldLimitWalls().body[side < WorldLimitSideCount ? side : 0];
}

// Makes the guards that callers further up the stack hold on this object report it as gone, so
// that they stop before touching it.
void vsxSceneObject::markGuardsGone() { DeleteGuard::markGone(this); }

vsxSceneObject::~vsxSceneObject()
{
  // Comes first, so that whatever the steps below lead to, a guard already sees the object as
  // gone.
  markGuardsGone();
  // Normally gone with onRemove; an object deleted without being unregistered leaves its scene here.
  if (vsxSceneGraph* graph = getSceneGraph())
    graph->removeFromScene(this);
  else if (mNext != this)
    leaveSceneGraph();
  // A pending timer names this object as its target and would otherwise fire for one that no
  // longer exists.
  if (mTimerEventId)
    Sim::cancelEvent(mTimerEventId);
  // The datablock's set of users holds this object, so it has to be taken out. The reference is
  // weak, so a datablock deleted earlier reads as null here and there is nothing to leave.
  if (vsxSceneObjectDatablock* config = mConfigDatablock)
    config->getUsers().removeObject(this);
  delete mWorldLimitWalls;
}

vsxSceneObjectDatablock* vsxSceneObject::getConfigDatablock() const { return mConfigDatablock; }

// ---- persistent fields -----------------------------------------------------------------------------------------

namespace {
inline vsxSceneObject* self(void* object) { return static_cast<vsxSceneObject*>(object); }
inline bool parseBool(const char* data) { return Platform::parseBool(data); }
inline F32 parseFloat(const char* data) { return Platform::parseFloat(data); }
} // namespace

// As in the other field setters here, the result is false: it tells the console that the value has
// been dealt with, so the text is not also written raw to the field's offset. A name that finds no
// scene graph leaves the object where it is.
bool vsxSceneObject::setFieldSceneGraph(void* object, const char* data)
{
  vsxSceneGraph* graph;
  if (Sim::findObject(data, graph))
    graph->addToScene(self(object), true);
  return false;
}

// Goes through setConfigDatablock, which copies the datablock's values, instead of only storing a
// reference.
bool vsxSceneObject::setFieldConfig(void* object, const char* data)
{
  self(object)->setConfigDatablock(data);
  return false;
}

bool vsxSceneObject::setFieldUseMouseEvents(void* object, const char* data)
{
  self(object)->setUseMouseEvents(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldPaused(void* object, const char* data)
{
  self(object)->setPaused(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldVisible(void* object, const char* data)
{
  self(object)->setVisible(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldLifetime(void* object, const char* data)
{
  self(object)->setLifetime(parseFloat(data));
  return false;
}

// Setting a position may reach script that deletes the object, so the refresh that follows goes
// through a guard. The refresh is made at once so that the spatial data already matches the new
// position when the assignment ends.
bool vsxSceneObject::setFieldPosition(void* object, const char* data)
{
  SimObjectPtr<vsxSceneObject> guard(self(object));
  self(object)->setPosition(vsxParsePoint2F(data));
  if (!guard.isNull())
    guard->updateSpatialConfig(true);
  return false;
}

bool vsxSceneObject::setFieldSize(void* object, const char* data)
{
  self(object)->setSize(vsxParsePoint2F(data));
  self(object)->updateSpatialConfig(true);
  return false;
}

// Guarded like the position: the object may be gone when setRotation comes back.
bool vsxSceneObject::setFieldRotation(void* object, const char* data)
{
  SimObjectPtr<vsxSceneObject> guard(self(object));
  self(object)->setRotation(parseFloat(data));
  if (!guard.isNull())
    guard->updateSpatialConfig(true);
  return false;
}

// A speed that is NaN or infinite is dropped without a warning, and the old one stays.
bool vsxSceneObject::setFieldAutoRotation(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (isFinite(speed))
    self(object)->mPhysics.setAutoRotation(speed);
  return false;
}

// The refresh runs even when the flag already had this value, in which case setFlip returns early
// and changes nothing.
bool vsxSceneObject::setFieldFlipX(void* object, const char* data)
{
  self(object)->setFlipX(parseBool(data));
  self(object)->updateSpatialConfig(true);
  return false;
}

bool vsxSceneObject::setFieldFlipY(void* object, const char* data)
{
  self(object)->setFlipY(parseBool(data));
  self(object)->updateSpatialConfig(true);
  return false;
}

bool vsxSceneObject::setFieldSortPoint(void* object, const char* data)
{
  self(object)->setSortPoint(vsxParsePoint2F(data));
  return false;
}

// The cast lets setLayer do the whole range check: "-1" becomes 4294967295, which is above 31 and
// refused, and the warning casts it back and shows -1.
bool vsxSceneObject::setFieldLayer(void* object, const char* data)
{
  self(object)->setLayer(U32(Platform::parseInt(data)));
  return false;
}

bool vsxSceneObject::setFieldGraphGroup(void* object, const char* data)
{
  self(object)->setGraphGroup(U32(Platform::parseInt(data)));
  return false;
}

bool vsxSceneObject::setFieldMountRotation(void* object, const char* data)
{
  self(object)->setMountRotation(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldAutoMountRotation(void* object, const char* data)
{
  self(object)->setAutoMountRotation(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldWorldLimitMode(void* object, const char* data)
{
  // Stored without the checks of setWorldLimit, but only a mode that exists: an unknown name would leave the
  // object with a mode the world-limit test cannot act on.
  const S32 mode = getWorldLimitModeValue(data);
  if (mode == WorldLimitInvalid)
    Con::warnf("vsxSceneObject::setWorldLimitMode() - Invalid World Limit Mode '%s'!", data);
  else
    self(object)->setWorldLimitMode(mode);
  return false;
}

// The pair of limit corners can be assigned in either order. Each one is stored on its own and
// moves the walls at once if they exist.
bool vsxSceneObject::setFieldWorldLimitMin(void* object, const char* data)
{
  self(object)->setWorldLimitMin(vsxParsePoint2F(data));
  return false;
}

bool vsxSceneObject::setFieldWorldLimitMax(void* object, const char* data)
{
  self(object)->setWorldLimitMax(vsxParsePoint2F(data));
  return false;
}

bool vsxSceneObject::setFieldWorldLimitCallback(void* object, const char* data)
{
  self(object)->setWorldLimitCallback(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionActiveSend(void* object, const char* data)
{
  self(object)->setCollisionActiveSend(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionActiveReceive(void* object, const char* data)
{
  self(object)->setCollisionActiveReceive(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionPhysicsSend(void* object, const char* data)
{
  self(object)->setCollisionPhysicsSend(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionPhysicsReceive(void* object, const char* data)
{
  self(object)->setCollisionPhysicsReceive(parseBool(data));
  return false;
}

// The number is a bit mask, one bit per group, not a group number: "8" means group 3 alone, and
// "-1" turns into 0xFFFFFFFF, all 32 groups.
bool vsxSceneObject::setFieldCollisionGroups(void* object, const char* data)
{
  self(object)->setCollisionGroups(U32(Platform::parseInt(data)));
  return false;
}

bool vsxSceneObject::setFieldCollisionLayers(void* object, const char* data)
{
  self(object)->setCollisionLayers(U32(Platform::parseInt(data)));
  return false;
}

bool vsxSceneObject::setFieldCollisionCallback(void* object, const char* data)
{
  self(object)->setCollisionCallback(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionPolyScale(void* object, const char* data)
{
  self(object)->setCollisionPolyScale(vsxParsePoint2F(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionCircleScale(void* object, const char* data)
{
  self(object)->setCollisionCircleScale(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionMaxIterations(void* object, const char* data)
{
  self(object)->mPhysics.setCollisionMaxIterations(U32(Platform::parseInt(data)));
  return false;
}

bool vsxSceneObject::setFieldCollisionDetectionMode(void* object, const char* data)
{
  self(object)->mPhysics.setCollisionDetection(vsxGetCollisionDetectionMode(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionResponseMode(void* object, const char* data)
{
  self(object)->mPhysics.setCollisionResponse(vsxGetCollisionResponseMode(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionCircleSuperscribed(void* object, const char* data)
{
  self(object)->mPhysics.setCollisionCircleSuperscribed(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldCollisionPolyList(void* object, const char* data)
{
  // The elements taken as x, y pairs; an odd last element is ignored. A list of more points than a polygon may
  // have is refused (by setCollisionPolyCustom's own warning) before it is read.
  const vsxStringElements elements(data, 2 * MAX_COLLISION_POLY_POINTS + 1);
  const U32 pairs = elements.count() / 2;
  // When the text was not split it held more than 2 * MAX_COLLISION_POLY_POINTS + 1 elements, so
  // `pairs` is above the maximum. setCollisionPolyCustom then returns on the count alone and never
  // reads the null list.
  if (!elements.isSplit()) {
    self(object)->setCollisionPolyCustom(pairs, nullptr);
    return false;
  }
  // Six numbers such as "-1 -1 1 -1 0 1" become three points. The range of the coordinates is not
  // looked at here; setCollisionPolyCustom tests it for each point.
  Vector<vsxVector> points;
  points.reserve(pairs);
  for (U32 i = 0; i < pairs; i++)
    points.push_back(elements.getPoint2F(i * 2));
  self(object)->setCollisionPolyCustom(pairs, points.address());
  return false;
}

bool vsxSceneObject::setFieldBlendingEnabled(void* object, const char* data)
{
  self(object)->mBlendingEnabled = parseBool(data);
  return false;
}

// An unknown label leaves the previous factor in place. Only factors from the source table can get
// in this way.
bool vsxSceneObject::setFieldSrcBlendFactor(void* object, const char* data)
{
  const S32 factor = getSrcBlendFactorValue(data);
  if (factor < 0)
    Con::warnf("vsxSceneObject::setSrcBlendFactor() - Invalid srcBlendFactor '%s'!", data);
  else
    self(object)->mSrcBlendFactor = factor;
  return false;
}

bool vsxSceneObject::setFieldDstBlendFactor(void* object, const char* data)
{
  const S32 factor = getDstBlendFactorValue(data);
  if (factor < 0)
    Con::warnf("vsxSceneObject::setDstBlendFactor() - Invalid dstBlendFactor '%s'!", data);
  else
    self(object)->mDstBlendFactor = factor;
  return false;
}

// Takes three or four numbers; with three the colour is opaque, so "1 0.5 0" gives an alpha of 1.
// Any other count is ignored and the old colour stays.
bool vsxSceneObject::setFieldBlendColor(void* object, const char* data)
{
  const U32 count = vsxGetStringElementCount(data);
  if (count == 3 || count == 4) {
    ColorF color;
    color.red = parseFloat(vsxGetStringElement(data, 0));
    color.green = parseFloat(vsxGetStringElement(data, 1));
    color.blue = parseFloat(vsxGetStringElement(data, 2));
    color.alpha = count == 4 ? parseFloat(vsxGetStringElement(data, 3)) : 1.0f;
    self(object)->setBlendColor(color);
  }
  return false;
}

// The force and its gravitic flag are stored by one call, so this setter hands back the current
// flag, and the next one the current force. Either field can be assigned first without losing the
// other.
bool vsxSceneObject::setFieldConstantForce(void* object, const char* data)
{
  vsxSceneObject* obj = self(object);
  obj->setConstantForce(vsxParsePoint2F(data), obj->mPhysics.getConstantForceGravitic());
  return false;
}

bool vsxSceneObject::setFieldConstantForceGravitic(void* object, const char* data)
{
  vsxSceneObject* obj = self(object);
  obj->setConstantForce(obj->mPhysics.getConstantForce(), parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldForceScale(void* object, const char* data)
{
  const F32 scale = parseFloat(data);
  if (isFinite(scale))
    self(object)->mPhysics.setForceScale(scale);
  return false;
}

bool vsxSceneObject::setFieldImmovable(void* object, const char* data)
{
  self(object)->mPhysics.setImmovable(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldForwardOnly(void* object, const char* data)
{
  self(object)->mPhysics.setForwardMovementOnly(parseBool(data));
  return false;
}

bool vsxSceneObject::setFieldAutoMassInertia(void* object, const char* data)
{
  self(object)->mPhysics.setAutoMassInertia(parseBool(data));
  return false;
}

// Writes to the body directly, with finiteness as the only condition checked here.
bool vsxSceneObject::setFieldMass(void* object, const char* data)
{
  const F32 mass = parseFloat(data);
  if (isFinite(mass))
    self(object)->mPhysics.setMass(mass);
  return false;
}

bool vsxSceneObject::setFieldInertia(void* object, const char* data)
{
  const F32 inertia = parseFloat(data);
  if (isFinite(inertia))
    self(object)->mPhysics.setInertialMoment(inertia);
  return false;
}

bool vsxSceneObject::setFieldDensity(void* object, const char* data)
{
  self(object)->setDensity(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldFriction(void* object, const char* data)
{
  self(object)->setFriction(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldRestitution(void* object, const char* data)
{
  self(object)->setRestitution(parseFloat(data));
  return false;
}

bool vsxSceneObject::setFieldDamping(void* object, const char* data)
{
  self(object)->setDamping(parseFloat(data));
  return false;
}

// Both components must be finite; otherwise the velocity is kept whole and the warning shows the
// text as it was given, not the parsed numbers.
bool vsxSceneObject::setFieldLinearVelocity(void* object, const char* data)
{
  const vsxVector velocity = vsxParsePoint2F(data);
  if (isFinite(velocity))
    self(object)->mPhysics.setLinearVelocity(velocity);
  else
    Con::warnf("vsxSceneObject::setLinearVelocity() - Invalid velocity '%s'!", data);
  return false;
}

bool vsxSceneObject::setFieldAngularVelocity(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (isFinite(speed))
    self(object)->mPhysics.setAngularVelocity(speed);
  return false;
}

// The four speed limits refuse only NaN, against which every ordered comparison is false. Infinity
// gets through, unlike in the velocity setters, so a maximum can be left open.
bool vsxSceneObject::setFieldMinLinearVelocity(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (!std::isnan(speed))
    self(object)->mPhysics.setMinLinearVelocity(speed);
  return false;
}

bool vsxSceneObject::setFieldMaxLinearVelocity(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (!std::isnan(speed))
    self(object)->mPhysics.setMaxLinearVelocity(speed);
  return false;
}

bool vsxSceneObject::setFieldMinAngularVelocity(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (!std::isnan(speed))
    self(object)->mPhysics.setMinAngularVelocity(speed);
  return false;
}

bool vsxSceneObject::setFieldMaxAngularVelocity(void* object, const char* data)
{
  const F32 speed = parseFloat(data);
  if (!std::isnan(speed))
    self(object)->mPhysics.setMaxAngularVelocity(speed);
  return false;
}

// The mount fields from here on are stored straight into the members, with no other state to bring
// up to date.
bool vsxSceneObject::setFieldMountForce(void* object, const char* data)
{
  const F32 force = parseFloat(data);
  if (isFinite(force))
    self(object)->mMountForce = force;
  return false;
}

bool vsxSceneObject::setFieldMountTrackRotation(void* object, const char* data)
{
  self(object)->mMountTrackRotation = parseBool(data);
  return false;
}

bool vsxSceneObject::setFieldMountOwned(void* object, const char* data)
{
  self(object)->mMountOwned = parseBool(data);
  return false;
}

bool vsxSceneObject::setFieldMountInheritAttributes(void* object, const char* data)
{
  self(object)->mMountInheritAttributes = parseBool(data);
  return false;
}

// Each field pairs an offset, from which the default getter reads, with a setter that handles
// writes. Offsets of the form mPhysics.x reach into the body inside the object, so body settings
// look like fields of the object itself. The names must match those of vsxSceneObjectDatablock for
// a configuration to reach them.
void vsxSceneObject::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxSceneObject O;
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  addProtectedField("scenegraph", TypeSimObjectPtr, Offset(mSceneGraph, O), &setFieldSceneGraph, get);
  addProtectedField("config", TypeSimObjectName, Offset(mConfigDatablock, O), &setFieldConfig, get);
  addProtectedField("UseMouseEvents", TypeBool, Offset(mUseMouseEvents, O), &setFieldUseMouseEvents, get);
  addProtectedField("Paused", TypeBool, Offset(mPaused, O), &setFieldPaused, get);
  addProtectedField("Visible", TypeBool, Offset(mVisible, O), &setFieldVisible, get);
  addProtectedField("Lifetime", TypeF32, Offset(mLifetime, O), &setFieldLifetime, get);
  addProtectedField("Position", TypePoint2F, Offset(mPhysics.mPosition, O), &setFieldPosition, get);
  addProtectedField("Size", TypePoint2F, Offset(mPhysics.mSize, O), &setFieldSize, get);
  addProtectedField("Rotation", TypeF32, Offset(mPhysics.mRotation, O), &setFieldRotation, get);
  addProtectedField("AutoRotation", TypeF32, Offset(mPhysics.mAutoRotation, O), &setFieldAutoRotation, get);
  addProtectedField("FlipX", TypeBool, Offset(mFlipX, O), &setFieldFlipX, get);
  addProtectedField("FlipY", TypeBool, Offset(mFlipY, O), &setFieldFlipY, get);
  addProtectedField("SortPoint", TypePoint2F, Offset(mSortPoint, O), &setFieldSortPoint, get);
  // The offset covers only the layer number. The matching bit in mLayerMask is written by the
  // setter, so a raw write to this field would leave the two disagreeing; GraphGroup below works
  // the same way.
  addProtectedField("Layer", TypeS32, Offset(mLayer, O), &setFieldLayer, get);
  addProtectedField("GraphGroup", TypeS32, Offset(mGraphGroup, O), &setFieldGraphGroup, get);
  addProtectedField("MountRotation", TypeF32, Offset(mMountRotation, O), &setFieldMountRotation, get);
  addProtectedField("AutoMountRotation", TypeF32, Offset(mAutoMountRotation, O), &setFieldAutoMountRotation, get);
  addProtectedField("WorldLimitMode", TypeEnum, Offset(mWorldLimitMode, O), &setFieldWorldLimitMode, get, 1,
                    &gWorldLimitModeTable);
  addProtectedField("WorldLimitMin", TypePoint2F, Offset(mWorldLimitMin, O), &setFieldWorldLimitMin, get);
  addProtectedField("WorldLimitMax", TypePoint2F, Offset(mWorldLimitMax, O), &setFieldWorldLimitMax, get);
  addProtectedField("WorldLimitCallback", TypeBool, Offset(mWorldLimitCallback, O), &setFieldWorldLimitCallback,
                    get);
  addProtectedField("CollisionActiveSend", TypeBool, Offset(mCollisionActiveSend, O), &setFieldCollisionActiveSend,
                    get);
  addProtectedField("CollisionActiveReceive", TypeBool, Offset(mCollisionActiveReceive, O),
                    &setFieldCollisionActiveReceive, get);
  addProtectedField("CollisionPhysicsSend", TypeBool, Offset(mCollisionPhysicsSend, O),
                    &setFieldCollisionPhysicsSend, get);
  addProtectedField("CollisionPhysicsReceive", TypeBool, Offset(mCollisionPhysicsReceive, O),
                    &setFieldCollisionPhysicsReceive, get);
  // The masks are unsigned but shown as signed numbers, so a full mask reads as -1. The setter
  // turns that text back into the same 32 bits.
  addProtectedField("CollisionGroups", TypeS32, Offset(mCollisionGroupMask, O), &setFieldCollisionGroups, get);
  addProtectedField("CollisionLayers", TypeS32, Offset(mCollisionLayerMask, O), &setFieldCollisionLayers, get);
  addProtectedField("CollisionCallback", TypeBool, Offset(mCollisionCallback, O), &setFieldCollisionCallback, get);
  addProtectedField("CollisionPolyScale", TypePoint2F, Offset(mPhysics.mCollisionPolyScale, O),
                    &setFieldCollisionPolyScale, get);
  addProtectedField("CollisionCircleScale", TypeF32, Offset(mPhysics.mCollisionCircleScale, O),
                    &setFieldCollisionCircleScale, get);
  addProtectedField("CollisionMaxIterations", TypeS32, Offset(mPhysics.mCollisionMaxIterations, O),
                    &setFieldCollisionMaxIterations, get);
  addProtectedField("CollisionDetectionMode", TypeEnum, Offset(mPhysics.mCollisionDetectionMode, O),
                    &setFieldCollisionDetectionMode, get, 1, &gCollisionDetectionModeTable);
  addProtectedField("CollisionResponseMode", TypeEnum, Offset(mPhysics.mCollisionResponseMode, O),
                    &setFieldCollisionResponseMode, get, 1, &gCollisionResponseModeTable);
  addProtectedField("CollisionCircleSuperscribed", TypeBool, Offset(mPhysics.mCollisionCircleSuperscribed, O),
                    &setFieldCollisionCircleSuperscribed, get);
  addProtectedField("CollisionPolyList", TypePoint2FVector, Offset(mPhysics.mLocalPolygon, O),
                    &setFieldCollisionPolyList, get);
  addProtectedField("BlendingEnabled", TypeBool, Offset(mBlendingEnabled, O), &setFieldBlendingEnabled, get);
  addProtectedField("SrcBlendFactor", TypeEnum, Offset(mSrcBlendFactor, O), &setFieldSrcBlendFactor, get, 1,
                    &gSrcBlendFactorTable);
  addProtectedField("DstBlendFactor", TypeEnum, Offset(mDstBlendFactor, O), &setFieldDstBlendFactor, get, 1,
                    &gDstBlendFactorTable);
  addProtectedField("BlendColor", TypeColorF, Offset(mBlendColor, O), &setFieldBlendColor, get);
  addProtectedField("ConstantForce", TypePoint2F, Offset(mPhysics.mConstantForce, O), &setFieldConstantForce, get);
  addProtectedField("ConstantForceGravitic", TypeBool, Offset(mPhysics.mConstantForceGravitic, O),
                    &setFieldConstantForceGravitic, get);
  addProtectedField("ForceScale", TypeF32, Offset(mPhysics.mForceScale, O), &setFieldForceScale, get);
  addProtectedField("Immovable", TypeBool, Offset(mPhysics.mImmovable, O), &setFieldImmovable, get);
  addProtectedField("ForwardOnly", TypeBool, Offset(mPhysics.mForwardMovementOnly, O), &setFieldForwardOnly, get);
  addProtectedField("AutoMassInertia", TypeBool, Offset(mPhysics.mAutoMassInertia, O), &setFieldAutoMassInertia,
                    get);
  addProtectedField("Mass", TypeF32, Offset(mPhysics.mMass, O), &setFieldMass, get);
  addProtectedField("Inertia", TypeF32, Offset(mPhysics.mInertialMoment, O), &setFieldInertia, get);
  addProtectedField("Density", TypeF32, Offset(mPhysics.mDensity, O), &setFieldDensity, get);
  addProtectedField("Friction", TypeF32, Offset(mPhysics.mFriction, O), &setFieldFriction, get);
  addProtectedField("Restitution", TypeF32, Offset(mPhysics.mRestitution, O), &setFieldRestitution, get);
  addProtectedField("Damping", TypeF32, Offset(mPhysics.mDamping, O), &setFieldDamping, get);
  addProtectedField("LinearVelocity", TypePoint2F, Offset(mPhysics.mLinearVelocity, O), &setFieldLinearVelocity,
                    get);
  addProtectedField("AngularVelocity", TypeF32, Offset(mPhysics.mAngularVelocity, O), &setFieldAngularVelocity,
                    get);
  addProtectedField("MinLinearVelocity", TypeF32, Offset(mPhysics.mMinLinearVelocity, O),
                    &setFieldMinLinearVelocity, get);
  addProtectedField("MaxLinearVelocity", TypeF32, Offset(mPhysics.mMaxLinearVelocity, O),
                    &setFieldMaxLinearVelocity, get);
  addProtectedField("MinAngularVelocity", TypeF32, Offset(mPhysics.mMinAngularVelocity, O),
                    &setFieldMinAngularVelocity, get);
  addProtectedField("MaxAngularVelocity", TypeF32, Offset(mPhysics.mMaxAngularVelocity, O),
                    &setFieldMaxAngularVelocity, get);
  // The link points are records; the field shows their offsets (the offset of a record is its first point).
  addProtectedField("LinkPoints", TypeS32, Offset(mDebugMask, O), &setFieldLinkPoints, &getFieldLinkPoints);
  addProtectedField("MountOffset", TypePoint2F, Offset(mMountOffset, O), &setFieldMountOffset, get);
  addProtectedField("MountForce", TypeF32, Offset(mMountForce, O), &setFieldMountForce, get);
  addProtectedField("MountTrackRotation", TypeBool, Offset(mMountTrackRotation, O), &setFieldMountTrackRotation,
                    get);
  addProtectedField("MountOwned", TypeBool, Offset(mMountOwned, O), &setFieldMountOwned, get);
  addProtectedField("MountInheritAttributes", TypeBool, Offset(mMountInheritAttributes, O),
                    &setFieldMountInheritAttributes, get);
}

// ---- core setters ----------------------------------------------------------------------------------------------

void vsxSceneObject::setEnabled(bool enabled)
{
  Parent::setEnabled(enabled);
  // Read back from isEnabled instead of taken from the argument, so the copy holds what the parent
  // class actually kept.
  mEnabledCopy = isEnabled();
  // A disabled object is left out of spatial refreshes; once enabled it is refreshed (and filed) again.
  mPhysics.setSpatialChanged(true);
}

// Fits the object to an axis-parallel rectangle given by any two opposite corners. (10,2) and
// (4,8) give a minimum of (4,2) and a maximum of (10,8), hence position (7,5) and size (6,6). Both
// corners are checked first, so a bad one changes nothing.
void vsxSceneObject::setArea(const vsxVector& corner1, const vsxVector& corner2)
{
  if (!isFinite(corner1) || !isFinite(corner2)) {
    Con::warnf("vsxSceneObject::setArea() - Invalid area (%g,%g)-(%g,%g)!", corner1.x, corner1.y, corner2.x,
               corner2.y);
    return;
  }
  // The rotation is cleared first because the rectangle has none. Setting the rotation or the
  // position may end in script that deletes the object, hence the check after each; nothing
  // follows the size, so it needs none.
  SimObjectPtr<vsxSceneObject> guard(this);
  setRotation(0.0f);
  if (guard.isNull())
    return;
  const vsxVector minimum(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y));
  const vsxVector maximum(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y));
  setPosition((minimum + maximum) * 0.5f);
  if (guard.isNull())
    return;
  setSize(maximum - minimum);
}

void vsxSceneObject::setRotation(F32 degrees)
{
  if (!isFinite(degrees)) {
    Con::warnf("vsxSceneObject::setRotation() - Invalid rotation (%g)!", degrees);
    return;
  }
  // Like a new position, a rotation that is set is drawn from the next frame on: no turn from the old angle over
  // the coming tick (the angle between ticks would otherwise fall back to the old one until then).
  DeleteGuard guard(this);
  mPhysics.setRotation(degrees);
  if (guard.isNull())
    return;
  mPhysics.resetTickRotation();
}

void vsxSceneObject::setMountRotation(F32 degrees)
{
  // Keeps the magnitude below 360 and the sign as given: 450 becomes 90 and -450 becomes -90.
  // Numbers that are not finite are ignored, as the remainder of infinity would be NaN.
  if (isFinite(degrees))
    mMountRotation = mFmod(degrees, 360.0f);
}

void vsxSceneObject::setAutoMountRotation(F32 degreesPerSecond)
{
  if (!isFinite(degreesPerSecond))
    return;
  mAutoMountRotation = degreesPerSecond;
  // The flag records whether there is any turning to do, so it must change together with the
  // speed. A speed that counts as zero switches it off.
  mAutoMountRotationActive = !mIsZero(degreesPerSecond);
}

// Returns early when nothing changes, which saves building the collision polygon again. When
// something does, the polygon is regenerated because it depends on the flips, and the spatial data
// is marked stale for the next refresh.
void vsxSceneObject::setFlip(bool flipX, bool flipY)
{
  if (flipX == mFlipX && flipY == mFlipY)
    return;
  mFlipX = flipX;
  mFlipY = flipY;
  mPhysics.generateCollisionPoly();
  mPhysics.setSpatialChanged(true);
}

// The single-axis forms pass the current state of the other axis, so both share the update in
// setFlip.
void vsxSceneObject::setFlipX(bool flipX) { setFlip(flipX, mFlipY); }

void vsxSceneObject::setFlipY(bool flipY) { setFlip(mFlipX, flipY); }

void vsxSceneObject::setSize(const vsxVector& size)
{
  if (!isFinite(size)) {
    Con::warnf("vsxSceneObject::setSize() - Invalid size (%g,%g)!", size.x, size.y);
    return;
  }
  mPhysics.setSize(size);
}

// Number and mask are kept in step: layer 5 has the mask 0x20. The limit of 31 comes from the 32
// bits of the mask, since shifting by 32 or more is undefined. A refused layer leaves both as they
// were.
void vsxSceneObject::setLayer(U32 layer)
{
  if (layer > 31) {
    Con::warnf("vsxSceneObject::setLayer() - Invalid Layer '%d' (0-31).", S32(layer));
    return;
  }
  mLayer = layer;
  mLayerMask = 1u << layer;
}

// Follows the same rule as the layer: group 3 has the mask 8, and both members change together or
// not at all. Other objects read this mask in setCollisionAgainst.
void vsxSceneObject::setGraphGroup(U32 group)
{
  if (group > 31) {
    Con::warnf("vsxSceneObject::setGroup() - Invalid Group '%d' (0-31).", S32(group));
    return;
  }
  mGraphGroup = group;
  mGroupMask = 1u << group;
}

void vsxSceneObject::setLifetime(F32 seconds)
{
  PROFILE_HOT_SCOPE(VSX_vsxSceneObject_setLifetime);
  // Zero, a negative number and NaN all fail this comparison and switch the lifetime off, with 0
  // stored in its place.
  mLifetimeActive = seconds > 0.0f;
  mLifetime = mLifetimeActive ? seconds : 0.0f;
}

void vsxSceneObject::placeWorldLimitWalls()
{
  // Walls not made yet are placed when they are made.
  if (!mWorldLimitWalls)
    return;
  // Half the side of a wall. Moving each wall's centre this far outwards puts its inner face
  // exactly on the limit: with a left limit of -50 the centre lies at -50 - d and the face at -50.
  const F32 d = MAX_WORLD_LIMIT_EXTENT * 0.5f;
  // Each wall is centred on the middle of its side, so it reaches past both corners by the same
  // distance. The top wall uses the minimum y, as y grows downwards here.
  const vsxVector centre = (mWorldLimitMin + mWorldLimitMax) * 0.5f;
  vsxPhysics* wall = mWorldLimitWalls->body;
  wall[WorldLimitLeft].setPosition(vsxVector(mWorldLimitMin.x - d, centre.y));
  wall[WorldLimitRight].setPosition(vsxVector(mWorldLimitMax.x + d, centre.y));
  wall[WorldLimitTop].setPosition(vsxVector(centre.x, mWorldLimitMin.y - d));
  wall[WorldLimitBottom].setPosition(vsxVector(centre.x, mWorldLimitMax.y + d));
}

// Checks everything before storing anything, so a refused call leaves the earlier limit complete.
// The corners are stored as given; the size test uses absolute differences, so it does not matter
// which corner is the larger.
void vsxSceneObject::setWorldLimit(S32 mode, const vsxVector& minimum, const vsxVector& maximum, bool callback)
{
  // The valid modes form one run from WorldLimitOff up to, but not including, WorldLimitInvalid. A
  // mode added to the enumeration must stay inside that run.
  if (mode < WorldLimitOff || mode >= WorldLimitInvalid) {
    Con::warnf("vsxSceneObject::setWorldLimit - Invalid World Limit!");
    return;
  }
  // Corners that are not finite numbers are refused like a rectangle that is too large (a NaN would pass the
  // size test, then reach the walls and through them the object).
  const F32 width = mFabs(maximum.x - minimum.x);
  const F32 height = mFabs(maximum.y - minimum.y);
  const bool finite = isFinite(minimum) && isFinite(maximum);
  // With the limit off, the size is not tested but the corners must still be finite, because they
  // are stored and the walls, if made, are placed around them in every mode.
  if (!finite || (mode != WorldLimitOff && (width > MAX_WORLD_LIMIT_EXTENT || height > MAX_WORLD_LIMIT_EXTENT))) {
    Con::warnf("vsxSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
               MAX_WORLD_LIMIT_EXTENT);
    return;
  }
  mWorldLimitMode = mode;
  mWorldLimitMin = minimum;
  mWorldLimitMax = maximum;
  mWorldLimitCallback = callback;
  placeWorldLimitWalls();
}

// Only a finite corner is taken, and without a warning otherwise. All four walls are placed again,
// not just two, because the centre that lines them up depends on both corners.
void vsxSceneObject::setWorldLimitMin(const vsxVector& minimum)
{
  if (!isFinite(minimum))
    return;
  mWorldLimitMin = minimum;
  placeWorldLimitWalls();
}

void vsxSceneObject::setWorldLimitMax(const vsxVector& maximum)
{
  if (!isFinite(maximum))
    return;
  mWorldLimitMax = maximum;
  placeWorldLimitWalls();
}

// The two directions are judged separately: when sending is not allowed but receiving is, asking
// for both gives a warning and switches on receiving alone. Switching off always works.
void vsxSceneObject::setCollisionActive(bool send, bool receive)
{
  if (send && !mCollisionSendAllowed) {
    Con::warnf("vsxSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).",
               S32(getId()));
    send = false;
  }
  if (receive && !mCollisionReceiveAllowed) {
    Con::warnf("vsxSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
               S32(getId()));
    receive = false;
  }
  mCollisionActiveSend = send;
  mCollisionActiveReceive = receive;
}

// Sends the stored state of the other direction through the same checks, so the permission flags
// are applied here as well.
void vsxSceneObject::setCollisionActiveSend(bool send) { setCollisionActive(send, mCollisionActiveReceive); }

void vsxSceneObject::setCollisionActiveReceive(bool receive) { setCollisionActive(mCollisionActiveSend, receive); }

void vsxSceneObject::setCollisionPhysics(bool send, bool receive)
{
  mCollisionPhysicsSend = send;
  mCollisionPhysicsReceive = receive;
}

// Bit n of a mask stands for group or layer n, so an object in group 3 is matched by bit 3. Both
// masks are replaced as a whole.
void vsxSceneObject::setCollisionMasks(U32 groups, U32 layers)
{
  mCollisionGroupMask = groups;
  mCollisionLayerMask = layers;
}

// Aims the masks at the group and layer of another object. For one in group 3 and layer 5 the bits
// are 8 and 0x20: they replace the masks when `clearMasks` is set and are added to them otherwise.
// The masks are read now, so a later change of the other's layer is not followed. A null object
// changes nothing.
void vsxSceneObject::setCollisionAgainst(const vsxSceneObject* other, bool clearMasks)
{
  if (!other)
    return;
  if (clearMasks)
    setCollisionMasks(other->getGraphGroupMask(), other->getLayerMask());
  else
    setCollisionMasks(mCollisionGroupMask | other->getGraphGroupMask(), mCollisionLayerMask | other->getLayerMask());
}

void vsxSceneObject::setCollisionPolyScale(const vsxVector& scale)
{
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  // The next test stops anything above 1, infinity included, so each axis ends up above 0 and at
  // most 1.
  if (!(scale.x > 0.0f) || !(scale.y > 0.0f)) {
    Con::warnf("vsxSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
               scale.x, scale.y);
    return;
  }
  if (scale.x > 1.0f || scale.y > 1.0f) {
    Con::warnf("vsxSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
               scale.x, scale.y);
    return;
  }
  mPhysics.setCollisionPolyScale(scale);
}

void vsxSceneObject::setCollisionCircleScale(F32 scale)
{
  // The negated comparison catches NaN and the second test infinity. Unlike the polygon scale,
  // this one may exceed 1.
  if (!(scale > 0.0f) || !isFinite(scale)) {
    Con::warnf("vsxSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.",
               scale);
    return;
  }
  mPhysics.setCollisionCircleScale(scale);
}

void vsxSceneObject::setCollisionPolyPrimitive(U32 edges)
{
  if (edges == 0) {
    Con::warnf("vsxSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", S32(edges));
    return;
  }
  // The count is unsigned, so a negative number converted by a caller arrives as a very large one
  // and is stopped here too.
  if (edges > MAX_COLLISION_POLY_POINTS) {
    Con::warnf("vsxSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
               "Maximum is %d!",
               S32(edges), S32(MAX_COLLISION_POLY_POINTS));
    return;
  }
  mPhysics.setCollisionPolyPrimitive(edges);
}

void vsxSceneObject::setCollisionPolyCustom(U32 pointCount, const vsxVector* points)
{
  // The count is tested before any point is read. setFieldCollisionPolyList depends on that order
  // when it passes a null list with a count that is too large.
  if (pointCount > MAX_COLLISION_POLY_POINTS) {
    Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  "
               "Maximum is %d!",
               S32(pointCount), S32(MAX_COLLISION_POLY_POINTS));
    return;
  }
  for (U32 i = 0; i < pointCount; i++) {
    const vsxVector& p = points[i];
    // Put as "not inside" so that a NaN coordinate, which fails every comparison, is refused. The
    // points all pass before the body sees any, so one bad point leaves the old polygon untouched.
    if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f)) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                 "'(%f,%f)'",
                 p.x, p.y);
      return;
    }
  }
  mPhysics.setCollisionPolyCustom(pointCount, points);
}

void vsxSceneObject::setFriction(F32 friction)
{
  // Zero is allowed. NaN fails the first comparison and infinity the second test, a pattern shared
  // by the density and damping setters.
  if (!(friction >= 0.0f) || !isFinite(friction)) {
    Con::warnf("vsxSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", friction);
    return;
  }
  mPhysics.setFriction(friction);
}

void vsxSceneObject::setRestitution(F32 restitution)
{
  // The range has an end on both sides, so this one test also refuses NaN and the infinities. The
  // ends 0 and 1 are allowed.
  if (!(restitution >= 0.0f && restitution <= 1.0f)) {
    Con::warnf("vsxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", restitution);
    return;
  }
  mPhysics.setRestitution(restitution);
}

void vsxSceneObject::setDensity(F32 density)
{
  if (!(density >= 0.0f) || !isFinite(density)) {
    Con::warnf("vsxSceneObject::setDensity() - Cannot have negative density! (%f)", density);
    return;
  }
  mPhysics.setDensity(density);
}

void vsxSceneObject::setDamping(F32 damping)
{
  if (!(damping >= 0.0f) || !isFinite(damping)) {
    Con::warnf("vsxSceneObject::setDamping - Invalid Damping! (%f)", damping);
    return;
  }
  mPhysics.setDamping(damping);
}

void vsxSceneObject::setConstantForce(const vsxVector& force, bool gravitic)
{
  // The force and its flag are refused together, so a bad force does not change the flag either.
  if (!isFinite(force)) {
    Con::warnf("vsxSceneObject::setConstantForce() - Invalid force (%g,%g)!", force.x, force.y);
    return;
  }
  mPhysics.setConstantForce(force, gravitic);
}

// Stores the factors unchecked; a value the GL does not know is replaced only when drawing, in
// setBlendOptions.
void vsxSceneObject::setBlending(bool enabled, S32 sourceFactor, S32 destinationFactor)
{
  mBlendingEnabled = enabled;
  mSrcBlendFactor = sourceFactor;
  mDstBlendFactor = destinationFactor;
}

// Sets the GL state for drawing this object. That state lasts beyond the call, so both branches
// set the blend switch and the colour instead of counting on what the object drawn before left.
void vsxSceneObject::setBlendOptions()
{
  if (mBlendingEnabled) {
    // A factor that is no GL blend factor never reaches the GL: the usual alpha blending stands in for it.
    const GLenum source = getSrcBlendFactorName(mSrcBlendFactor)[0] ? GLenum(mSrcBlendFactor) : GL_SRC_ALPHA;
    // Each factor is replaced on its own, so a bad destination does not disturb a good source. The
    // test is on the name and not the number because GL_ZERO is valid and equal to 0.
    const GLenum destination =
        getDstBlendFactorName(mDstBlendFactor)[0] ? GLenum(mDstBlendFactor) : GL_ONE_MINUS_SRC_ALPHA;
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
    glColor4f(mBlendColor.red, mBlendColor.green, mBlendColor.blue, mBlendColor.alpha);
  } else {
    glDisable(GL_BLEND);
    // White leaves the colours as they are; without it the blend colour of an object drawn earlier
    // would still tint this one.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

// Undoes position and rotation, then divides by the half size, so the object's edges lie at -1 and
// 1 whatever its size. For an unrotated object at (100,50) with size (10,4), the world point
// (105,52) becomes (1,1).
vsxVector vsxSceneObject::getLocalPoint(const vsxVector& worldPoint) const
{
  const vsxVector local =
      vsxInverseTransformPoint(mPhysics.getInverseRotationMatrix(), worldPoint, mPhysics.getPosition());
  const vsxVector& half = mPhysics.getHalfSize();
  return vsxVector(local.x / half.x, local.y / half.y);
}

// The inverse of getLocalPoint, with the steps in reverse order: scale, rotate, move. (1,1) on the
// same object becomes (5,2) and then (105,52). Scaling has to come before the rotation because the
// half size is measured along the object's own axes.
vsxVector vsxSceneObject::getWorldPoint(const vsxVector& localPoint) const
{
  const vsxVector& half = mPhysics.getHalfSize();
  return vsxTransformPoint(mPhysics.getRotationMatrix(), vsxVector(localPoint.x * half.x, localPoint.y * half.y),
                           mPhysics.getPosition());
}

// ---- timer -----------------------------------------------------------------------------------------------------

namespace {
// The fire time of a timer period from now, kept inside the 32-bit clock.
U32 timerFireTime(S32 periodMs)
{
  // Added in 64 bits because the 32-bit sum could wrap into the past: at time 0xFFFFFF00 a period
  // of 1000 would give 744 and fire at once. Such times are held at 0xFFFFFFFE. The period must be
  // positive, which setTimerOn sees to.
  const U64 time = U64(Sim::getCurrentTime()) + U64(periodMs);
  return time >= U64(0xFFFFFFFEu) ? 0xFFFFFFFEu : U32(time);
}
} // namespace

void vsxSceneObject::setTimerOn(F32 periodMs)
{
  // Cancels the pending event first, so an object has at most one timer and a second call replaces
  // the first.
  if (mTimerEventId) {
    Sim::cancelEvent(mTimerEventId);
    mTimerEventId = 0;
  }
  // A period of less than one millisecond would post the timer again at the time it fires, and the event queue
  // would run it over and over without time passing.
  S32 period = mSaturateS32(periodMs);
  // Zero, negative and very small periods all become 1 ms; -5 gives 1.
  if (period < 1)
    period = 1;
  mTimerEventId = Sim::postEvent(this, new vsxSceneObjectTimerEvent(period), timerFireTime(period));
}

// An id of 0 means that no timer is pending, so a second call does nothing. Clearing the id also
// keeps the destructor from cancelling an event that is no longer this object's.
void vsxSceneObject::setTimerOff()
{
  if (mTimerEventId) {
    Sim::cancelEvent(mTimerEventId);
    mTimerEventId = 0;
  }
}

void vsxSceneObject::onTimerEvent(S32 periodMs)
{
  // The next event goes out before the callback, so that the callback may stop or replace it.
  mTimerEventId = Sim::postEvent(this, new vsxSceneObjectTimerEvent(periodMs), timerFireTime(periodMs));
  // Must stay the last step: the script may delete the object, and no member may be touched after
  // that. Calling setTimerOff from the script cancels the event posted just above.
  callScript("onTimer");
}

// The event queue hands over a plain SimObject; anything that is not a scene object is passed
// over.
void vsxSceneObjectTimerEvent::process(SimObject* object)
{
  if (vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object))
    sceneObject->onTimerEvent(mPeriodMs);
}

// ---- script callbacks ------------------------------------------------------------------------------------------

bool vsxSceneObject::callScript(const char* method, S32 argc, const char* a1, const char* a2, const char* a3,
                                const char* a4, const char* a5, const char* a6, const char* a7)
{
  // Callbacks never reach an object that is not (or no longer) registered.
  if (!isProperlyAdded() || isRemoved())
    return !isDeleted();
  // The second slot is left for the object itself, which the console fills in; this is why the
  // count passed on is argc + 2. `argc` counts only the extra arguments, at most seven.
  const char* argv[9] = {method, nullptr, a1, a2, a3, a4, a5, a6, a7};
  // The script may delete this object, so the answer comes from the guard and not from a member. A
  // caller that gets false must return without touching the object.
  DeleteGuard guard(this);
  Con::execute(this, argc + 2, argv);
  return !guard.isNull();
}

void vsxSceneObject::callRemovedFromScene(const char* graphId)
{
  // Differs from callScript in one case: an object that is being removed still gets this callback
  // while it is inside its own onRemove, although it already counts as removed.
  if (!isProperlyAdded() || (isRemoved() && !mInOwnOnRemove))
    return;
  Con::executef(this, 2, "onRemoveFromScene", graphId);
}

// ---- configuration datablocks ----------------------------------------------------------------------------------

void vsxSceneObject::setConfigDatablock(const char* name)
{
  // The object leaves the old datablock's users before anything else, so it is not listed under
  // two datablocks after a change.
  if (vsxSceneObjectDatablock* old = mConfigDatablock)
    old->getUsers().removeObject(this);

  // Null, an empty name and "none" in any case all mean no configuration. Only the link is
  // dropped; values copied from the datablock earlier stay in the object.
  if (!name || !name[0] || Platform::compareStringsNoCase(name, "NONE") == 0) {
    mConfigDatablock = nullptr;
    return;
  }
  vsxSceneObjectDatablock* config;
  if (!Sim::findObject(name, config))
    return;

  // Both ends of the copy are guarded, because each assignment below may run script that deletes
  // either of them.
  SimObjectPtr<vsxSceneObject> guard(this);
  SimObjectPtr<vsxSceneObjectDatablock> configGuard(config);
  vsxSceneObjectDatablock* defaults = vsxSceneObjectDatablock::getDefault();
  // Interned, as the field names are below, so the two can be compared as pointers.
  const StringTableEntry parentGroup = StringTable::insert("parentGroup");
  const AbstractClassRep::FieldList& fields = getClassRep()->getFieldList();
  for (U32 f = 0; f < fields.size(); f++) {
    const AbstractClassRep::Field& field = fields[f];
    // Group markers and deprecated entries sit in the same list as the real fields but hold no
    // value to copy.
    if (field.type == AbstractClassRep::DeprecatedFieldType || field.type == AbstractClassRep::StartGroupFieldType ||
        field.type == AbstractClassRep::EndGroupFieldType)
      continue;
    const StringTableEntry fieldName = StringTable::insert(field.pFieldname);
    // The datablock's own group is where datablocks live; it is no setting for the objects that use it.
    if (fieldName == parentGroup)
      continue;
    for (S32 element = 0; element < field.elementCount; element++) {
      char index[16];
      Platform::formatString(index, sizeof(index), "%d", element);
      // Only array fields are addressed by index; a single field is looked up with a null index.
      const char* array = field.elementCount > 1 ? index : nullptr;
      // Held in a string of its own, so it stays intact through the lookup of the default value
      // and the call of the setter. An empty value means the datablock has nothing to say about
      // this field.
      const std::string value = config->getDataField(fieldName, array);
      if (value.empty())
        continue;
      // Values equal to the default datablock's are not assigned, so the object keeps its own.
      // With a default Layer of 0, a configuration with Layer 0 leaves an object on layer 3 alone,
      // while Layer 5 moves it. The comparison is between texts, ignoring case. Without a default
      // datablock, every non-empty value is assigned.
      if (defaults) {
        const std::string defaultValue = defaults->getDataField(fieldName, array);
        if (Platform::compareStringsNoCase(defaultValue.c_str(), value.c_str()) == 0)
          continue;
      }
      // Goes through the object's field setters, so configured values meet the same checks and
      // warnings as values assigned by script.
      setDataField(fieldName, array, value.c_str());
      // A setter may have reached script, and the script may have deleted the object or the datablock.
      if (guard.isNull())
        return;
      if (configGuard.isNull())
        return;
      // Asked for again because the same script may have deleted or replaced the default, which
      // would leave the old pointer dangling.
      defaults = vsxSceneObjectDatablock::getDefault();
    }
  }

  // Fields added by script are copied without comparison with the default datablock, so all of
  // them reach the object, empty ones included.
  if (SimFieldDictionary* dynamicFields = config->getFieldDictionary()) {
    // Copied by name first: assigning may reach script, which may change the datablock's fields.
    std::vector<std::pair<StringTableEntry, std::string>> copies;
    for (SimFieldDictionaryIterator it(dynamicFields); *it; ++it)
      copies.emplace_back((*it)->slotName, (*it)->value ? (*it)->value : "");
    // Works from the copies alone, so a datablock deleted along the way does no harm inside the
    // loop; that is checked once afterwards. The object itself must be checked after each
    // assignment.
    for (const auto& copy : copies) {
      setDataField(copy.first, nullptr, copy.second.c_str());
      if (guard.isNull())
        return;
    }
  }
  if (configGuard.isNull())
    return;
  // Joining comes last, when both object and datablock are known to have survived the copy. The
  // set entry and the reference belong together: the destructor uses the reference to find the set
  // it must leave.
  config->getUsers().addObject(this);
  mConfigDatablock = config;
}

// The limits of 2 count the function's own name, so there is exactly one argument, argv[1]. A name
// that finds no datablock of this class leaves the current default in place.
ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2,
                "(obj) - Sets the default scene-object configuration datablock.")
{
  vsxSceneObjectDatablock* datablock;
  if (Sim::findObject(argv[1], datablock))
    vsxSceneObjectDatablock::setDefault(datablock);
}
