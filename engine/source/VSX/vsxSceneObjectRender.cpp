// Drawing of scene objects. The base object draws nothing of its own; its debug overlays come with the scene
// window.
#include "VSX/vsxSceneObject.h"

void vsxSceneObject::renderObject(const RectF&, const RectF&) {}

bool vsxSceneObject::getIsPointInObject(const vsxVector& worldPoint) { return mPhysics.getIsPointInObject(worldPoint); }
