// A shared set of collision material values (friction, restitution, density, mass, inertia, force scale,
// damping, automatic mass/inertia, immovable) that a scene object copies into its body.
#pragma once

#include "VSX/object/vsxBaseDatablock.h"

class vsxCollisionMaterialDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxCollisionMaterialDatablock();

  DECLARE_CONOBJECT(vsxCollisionMaterialDatablock);
  static void initPersistFields();

  F32 mFriction;
  F32 mRestitution;
  F32 mDensity;
  F32 mMass;
  F32 mInertialMoment;
  F32 mForceScale;
  F32 mDamping;
  bool mAutoMassInertia;
  bool mImmovable;
};
