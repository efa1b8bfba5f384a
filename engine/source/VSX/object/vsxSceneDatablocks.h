// The two datablocks that configure the scene core: the start-up settings of a scene graph, and a value for every
// configurable field of a scene object, applied to the objects that name the datablock as their configuration.
#pragma once

#include "VSX/object/vsxBaseDatablock.h"
#include "core/tVector.h"
#include "math/mColor.h"
#include "math/mPoint.h"

class vsxSceneObjectDatablock;

class vsxSceneGraphDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxSceneGraphDatablock();

  DECLARE_CONOBJECT(vsxSceneGraphDatablock);
  static void initPersistFields();

  F32 mContainerBinSize;
  S32 mContainerBinCount;
  bool mUseLayerSorting;
  bool mLastInFrontSorting;
};

class vsxSceneObjectDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxSceneObjectDatablock();
  ~vsxSceneObjectDatablock() override;

  DECLARE_CONOBJECT(vsxSceneObjectDatablock);
  static void initPersistFields();

  void onRemove() override;

  /// The scene objects that use this datablock as their configuration (not registered).
  SimSet& getUsers() { return mUsers; }

  /// The default configuration datablock (set by setDefaultSceneObjectDatablock); null when none. The reference
  /// clears itself when that datablock is deleted.
  static vsxSceneObjectDatablock* getDefault();
  static void setDefault(vsxSceneObjectDatablock* datablock);

private:
  SimSet mUsers;

protected:
  // The configuration values: written and read only as fields, by name (see initPersistFields), never by code.
  StringTableEntry mSuperClass;
  StringTableEntry mClass;
  bool mUseMouseEvents;
  bool mEnabled;
  bool mPaused;
  bool mVisible;
  F32 mLifetime;
  Point2F mPosition;
  Point2F mSize;
  F32 mRotation;
  F32 mAutoRotation;
  bool mFlipX;
  bool mFlipY;
  Point2F mSortPoint;
  S32 mLayer;
  S32 mGraphGroup;
  F32 mMountRotation;
  F32 mAutoMountRotation;
  S32 mWorldLimitMode;
  Point2F mWorldLimitMin;
  Point2F mWorldLimitMax;
  bool mWorldLimitCallback;
  bool mCollisionActiveSend;
  bool mCollisionActiveReceive;
  bool mCollisionPhysicsSend;
  bool mCollisionPhysicsReceive;
  S32 mCollisionGroups;
  S32 mCollisionLayers;
  bool mCollisionCallback;
  Point2F mCollisionPolyScale;
  F32 mCollisionCircleScale;
  S32 mCollisionMaxIterations;
  S32 mCollisionDetectionMode;
  S32 mCollisionResponseMode;
  bool mCollisionCircleSuperscribed;
  Vector<Point2F> mCollisionPolyList;
  bool mBlendingEnabled;
  S32 mSrcBlendFactor;
  S32 mDstBlendFactor;
  ColorF mBlendColor;
  Point2F mConstantForce;
  bool mConstantForceGravitic;
  F32 mForceScale;
  bool mImmovable;
  bool mForwardOnly;
  bool mAutoMassInertia;
  F32 mMass;
  F32 mInertia;
  F32 mDensity;
  F32 mFriction;
  F32 mRestitution;
  F32 mDamping;
  Point2F mLinearVelocity;
  F32 mAngularVelocity;
  F32 mMinLinearVelocity;
  F32 mMaxLinearVelocity;
  F32 mMinAngularVelocity;
  F32 mMaxAngularVelocity;
  Vector<Point2F> mLinkPoints;
  Point2F mMountOffset;
  F32 mMountForce;
  bool mMountTrackRotation;
  bool mMountOwned;
  bool mMountInheritAttributes;
};
