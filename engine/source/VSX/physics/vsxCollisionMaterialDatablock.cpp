/*
 * Gives a collision material its default values and exposes each of them to the console as a
 * script field. The constructor fills the members first, so a datablock that sets only some fields
 * keeps the defaults for the rest.
 */
#include "VSX/physics/vsxCollisionMaterialDatablock.h"

#include "console/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(vsxCollisionMaterialDatablock);

// These defaults equal the starting values in the vsxPhysics constructor, so change the two
// together if they are to stay alike.
vsxCollisionMaterialDatablock::vsxCollisionMaterialDatablock()
    : mFriction(0.3f), mRestitution(1.0f), mDensity(0.01f), mMass(1.0f), mInertialMoment(16.6f), mForceScale(1.0f),
      mDamping(0.0f), mAutoMassInertia(true), mImmovable(false)
{
}

void vsxCollisionMaterialDatablock::initPersistFields()
{
  // The parent's fields are registered first, then those of this class.
  Parent::initPersistFields();
  addField("friction", TypeF32, Offset(mFriction, vsxCollisionMaterialDatablock));
  addField("restitution", TypeF32, Offset(mRestitution, vsxCollisionMaterialDatablock));
  addField("density", TypeF32, Offset(mDensity, vsxCollisionMaterialDatablock));
  addField("mass", TypeF32, Offset(mMass, vsxCollisionMaterialDatablock));
  addField("inertialmoment", TypeF32, Offset(mInertialMoment, vsxCollisionMaterialDatablock));
  addField("forceScale", TypeF32, Offset(mForceScale, vsxCollisionMaterialDatablock));
  addField("damping", TypeF32, Offset(mDamping, vsxCollisionMaterialDatablock));
  addField("automassinertia", TypeBool, Offset(mAutoMassInertia, vsxCollisionMaterialDatablock));
  addField("immovable", TypeBool, Offset(mImmovable, vsxCollisionMaterialDatablock));
}
