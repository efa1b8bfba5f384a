/*
 * Registers two datablock classes with the console, gives their fields starting values and exposes
 * them by name. The scene-graph datablock is a plain record of settings; the scene-object
 * datablock holds values that vsxSceneObject::setConfigDatablock reads back as text, field by
 * field, and assigns to an object through that object's own setters. One default datablock is
 * shared by the whole program: values equal to its own are left out of that copy. The set of users
 * is filled and emptied by the scene objects themselves, and is taken out of the Sim with the
 * datablock if it was registered.
 */
#include "VSX/object/vsxSceneDatablocks.h"

#include "VSX/object/vsxSceneObject.h"
#include "VSX/common/vsxUtility.h"
#include "math/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(vsxSceneGraphDatablock);
IMPLEMENT_CO_DATABLOCK_V1(vsxSceneObjectDatablock);

// ---- vsxSceneGraphDatablock ------------------------------------------------------------------------------------

vsxSceneGraphDatablock::vsxSceneGraphDatablock()
    : mContainerBinSize(20.0f), mContainerBinCount(256), mUseLayerSorting(true), mLastInFrontSorting(true)
{
}

// The parent's fields are registered first, so the inherited ones stay reachable by name. The
// quoted names are what scripts write; renaming one cuts off the scripts that set it, while the
// member behind it can be renamed freely.
void vsxSceneGraphDatablock::initPersistFields()
{
  Parent::initPersistFields();
  addField("containerBinSize", TypeF32, Offset(mContainerBinSize, vsxSceneGraphDatablock));
  addField("containerBinCount", TypeS32, Offset(mContainerBinCount, vsxSceneGraphDatablock));
  addField("useLayerSorting", TypeBool, Offset(mUseLayerSorting, vsxSceneGraphDatablock));
  addField("lastInFrontSorting", TypeBool, Offset(mLastInFrontSorting, vsxSceneGraphDatablock));
}

// ---- vsxSceneObjectDatablock -----------------------------------------------------------------------------------

namespace {
// Held by a weak reference, so being the default does not keep a datablock alive.
// setConfigDatablock asks for it again after each value it assigns, because a setter may run
// script that deletes or replaces it.
SimObjectPtr<vsxSceneObjectDatablock> sDefaultConfig;
} // namespace

vsxSceneObjectDatablock* vsxSceneObjectDatablock::getDefault() { return sDefaultConfig; }

// Takes effect at the next setConfigDatablock call; objects configured earlier are not visited
// again. Null removes the default, after which that call assigns every non-empty value it finds.
void vsxSceneObjectDatablock::setDefault(vsxSceneObjectDatablock* datablock) { sDefaultConfig = datablock; }

// The two names are interned because StringTableEntry members must point into the string table.
// Group and layer masks of -1 have all 32 bits set, the same as the object's own 0xFFFFFFFF. Blend
// factors 770 and 771 are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, again what the object starts
// with.
vsxSceneObjectDatablock::vsxSceneObjectDatablock()
    : mSuperClass(StringTable::insert("")), mClass(StringTable::insert("")), mUseMouseEvents(false), mEnabled(true),
      mPaused(false), mVisible(true), mLifetime(0.0f), mPosition(0.0f, 0.0f), mSize(10.0f, 10.0f), mRotation(0.0f),
      mAutoRotation(0.0f), mFlipX(false), mFlipY(false), mSortPoint(0.0f, 0.0f), mLayer(0), mGraphGroup(0),
      mMountRotation(0.0f), mAutoMountRotation(0.0f), mWorldLimitMode(vsxSceneObject::WorldLimitOff),
      mWorldLimitMin(0.0f, 0.0f), mWorldLimitMax(0.0f, 0.0f), mWorldLimitCallback(false),
      mCollisionActiveSend(false), mCollisionActiveReceive(false), mCollisionPhysicsSend(true),
      mCollisionPhysicsReceive(true), mCollisionGroups(-1), mCollisionLayers(-1), mCollisionCallback(false),
      mCollisionPolyScale(1.0f, 1.0f), mCollisionCircleScale(1.0f), mCollisionMaxIterations(3),
      mCollisionDetectionMode(2), mCollisionResponseMode(3), mCollisionCircleSuperscribed(true),
      mBlendingEnabled(true), mSrcBlendFactor(770), mDstBlendFactor(771), mBlendColor(1.0f, 1.0f, 1.0f, 1.0f),
      mConstantForce(0.0f, 0.0f), mConstantForceGravitic(false), mForceScale(1.0f), mImmovable(false),
      mForwardOnly(false), mAutoMassInertia(true), mMass(1.0f), mInertia(16.6f), mDensity(0.01f), mFriction(0.3f),
      mRestitution(1.0f), mDamping(0.0f), mLinearVelocity(0.0f, 0.0f), mAngularVelocity(0.0f),
      mMinLinearVelocity(0.0f), mMaxLinearVelocity(10000.0f), mMinAngularVelocity(0.0f),
      mMaxAngularVelocity(10000.0f), mMountOffset(0.0f, 0.0f), mMountForce(0.0f), mMountTrackRotation(true),
      mMountOwned(true), mMountInheritAttributes(true)
{
  // A square given corner by corner around its edge. The coordinates sit at the ends of the -1 to
  // 1 range that setCollisionPolyCustom accepts, so the list can be copied to an object without
  // being refused.
  mCollisionPolyList.push_back(Point2F(-1.0f, -1.0f));
  mCollisionPolyList.push_back(Point2F(1.0f, -1.0f));
  mCollisionPolyList.push_back(Point2F(1.0f, 1.0f));
  mCollisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

vsxSceneObjectDatablock::~vsxSceneObjectDatablock() = default;

// The names repeat those of vsxSceneObject::initPersistFields: setConfigDatablock walks the
// object's fields and asks this datablock for the same name. A new setting therefore needs an
// entry in both functions, and text written from one must be readable by the setter of the other.
void vsxSceneObjectDatablock::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxSceneObjectDatablock D;
  addField("SuperClass", TypeString, Offset(mSuperClass, D));
  addField("Class", TypeString, Offset(mClass, D));
  addField("UseMouseEvents", TypeBool, Offset(mUseMouseEvents, D));
  addField("Enabled", TypeBool, Offset(mEnabled, D));
  addField("Paused", TypeBool, Offset(mPaused, D));
  addField("Visible", TypeBool, Offset(mVisible, D));
  addField("Lifetime", TypeF32, Offset(mLifetime, D));
  addField("Position", TypePoint2F, Offset(mPosition, D));
  addField("Size", TypePoint2F, Offset(mSize, D));
  addField("Rotation", TypeF32, Offset(mRotation, D));
  addField("AutoRotation", TypeF32, Offset(mAutoRotation, D));
  addField("FlipX", TypeBool, Offset(mFlipX, D));
  addField("FlipY", TypeBool, Offset(mFlipY, D));
  addField("SortPoint", TypePoint2F, Offset(mSortPoint, D));
  addField("Layer", TypeS32, Offset(mLayer, D));
  addField("GraphGroup", TypeS32, Offset(mGraphGroup, D));
  addField("MountRotation", TypeF32, Offset(mMountRotation, D));
  addField("AutoMountRotation", TypeF32, Offset(mAutoMountRotation, D));
  // The 1 is the element count and the table supplies the labels, so the mode is read as text such
  // as BOUNCE. The object's setter looks the mode up by label, which is why both classes use the
  // same table.
  addField("WorldLimitMode", TypeEnum, Offset(mWorldLimitMode, D), 1, &gWorldLimitModeTable);
  addField("WorldLimitMin", TypePoint2F, Offset(mWorldLimitMin, D));
  addField("WorldLimitMax", TypePoint2F, Offset(mWorldLimitMax, D));
  addField("WorldLimitCallback", TypeBool, Offset(mWorldLimitCallback, D));
  addField("CollisionActiveSend", TypeBool, Offset(mCollisionActiveSend, D));
  addField("CollisionActiveReceive", TypeBool, Offset(mCollisionActiveReceive, D));
  addField("CollisionPhysicsSend", TypeBool, Offset(mCollisionPhysicsSend, D));
  addField("CollisionPhysicsReceive", TypeBool, Offset(mCollisionPhysicsReceive, D));
  addField("CollisionGroups", TypeS32, Offset(mCollisionGroups, D));
  addField("CollisionLayers", TypeS32, Offset(mCollisionLayers, D));
  addField("CollisionCallback", TypeBool, Offset(mCollisionCallback, D));
  addField("CollisionPolyScale", TypePoint2F, Offset(mCollisionPolyScale, D));
  addField("CollisionCircleScale", TypeF32, Offset(mCollisionCircleScale, D));
  addField("CollisionMaxIterations", TypeS32, Offset(mCollisionMaxIterations, D));
  addField("CollisionDetectionMode", TypeEnum, Offset(mCollisionDetectionMode, D), 1,
           &gCollisionDetectionModeTable);
  addField("CollisionResponseMode", TypeEnum, Offset(mCollisionResponseMode, D), 1, &gCollisionResponseModeTable);
  addField("CollisionCircleSuperscribed", TypeBool, Offset(mCollisionCircleSuperscribed, D));
  // Read out as a flat list of x and y numbers, the form setFieldCollisionPolyList takes apart
  // again into pairs on the object's side.
  addField("CollisionPolyList", TypePoint2FVector, Offset(mCollisionPolyList, D));
  addField("BlendingEnabled", TypeBool, Offset(mBlendingEnabled, D));
  addField("SrcBlendFactor", TypeEnum, Offset(mSrcBlendFactor, D), 1, &gSrcBlendFactorTable);
  addField("DstBlendFactor", TypeEnum, Offset(mDstBlendFactor, D), 1, &gDstBlendFactorTable);
  addField("BlendColor", TypeColorF, Offset(mBlendColor, D));
  addField("ConstantForce", TypePoint2F, Offset(mConstantForce, D));
  addField("ConstantForceGravitic", TypeBool, Offset(mConstantForceGravitic, D));
  addField("ForceScale", TypeF32, Offset(mForceScale, D));
  addField("Immovable", TypeBool, Offset(mImmovable, D));
  addField("ForwardOnly", TypeBool, Offset(mForwardOnly, D));
  addField("AutoMassInertia", TypeBool, Offset(mAutoMassInertia, D));
  addField("Mass", TypeF32, Offset(mMass, D));
  addField("Inertia", TypeF32, Offset(mInertia, D));
  addField("Density", TypeF32, Offset(mDensity, D));
  addField("Friction", TypeF32, Offset(mFriction, D));
  addField("Restitution", TypeF32, Offset(mRestitution, D));
  addField("Damping", TypeF32, Offset(mDamping, D));
  addField("LinearVelocity", TypePoint2F, Offset(mLinearVelocity, D));
  addField("AngularVelocity", TypeF32, Offset(mAngularVelocity, D));
  addField("MinLinearVelocity", TypeF32, Offset(mMinLinearVelocity, D));
  addField("MaxLinearVelocity", TypeF32, Offset(mMaxLinearVelocity, D));
  addField("MinAngularVelocity", TypeF32, Offset(mMinAngularVelocity, D));
  addField("MaxAngularVelocity", TypeF32, Offset(mMaxAngularVelocity, D));
  addField("LinkPoints", TypePoint2FVector, Offset(mLinkPoints, D));
  addField("MountOffset", TypePoint2F, Offset(mMountOffset, D));
  addField("MountForce", TypeF32, Offset(mMountForce, D));
  addField("MountTrackRotation", TypeBool, Offset(mMountTrackRotation, D));
  addField("MountOwned", TypeBool, Offset(mMountOwned, D));
  addField("MountInheritAttributes", TypeBool, Offset(mMountInheritAttributes, D));
}

// The set is a member and is destroyed with the datablock, so if something registered it, it must
// leave the Sim before that. The two tests skip a set that was never registered or has already
// been removed.
void vsxSceneObjectDatablock::onRemove()
{
  if (mUsers.isProperlyAdded() && !mUsers.isRemoved())
    mUsers.unregisterObject();
  Parent::onRemove();
}
