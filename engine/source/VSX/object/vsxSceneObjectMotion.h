// Mass-property setters with the checks scripts get, shared by the script methods and collision materials.
#pragma once

#include "platform/types.h"

class vsxSceneObject;
class vsxCollisionMaterialDatablock;

/// Refuses a negative (or NaN) value with a warning; otherwise the body's mass / inertial moment.
bool vsxSetSceneObjectMass(vsxSceneObject* object, F32 mass);
bool vsxSetSceneObjectInertialMoment(vsxSceneObject* object, F32 inertia);
/// The material's values through the object's setters, each with its checks: friction, restitution, automatic
/// mass/inertia, mass, inertial moment, density, force scale, damping, immovable.
void vsxApplyCollisionMaterial(vsxSceneObject* object, const vsxCollisionMaterialDatablock* material);
