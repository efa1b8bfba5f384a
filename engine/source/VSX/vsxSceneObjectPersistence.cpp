// Streams, copies and clones of scene objects. The scene-object stream is not built yet: saving and loading
// report failure, and copies are refused.
#include "VSX/vsxSceneObject.h"

void vsxSceneObject::copyTo(SimObject* object) { Parent::copyTo(object); }

bool vsxSceneObject::copy(vsxSceneObject*, bool) { return false; }

bool vsxSceneObject::loadStream(Stream&, vsxSceneGraph*, Vector<vsxSceneObject*>&, bool) { return false; }

bool vsxSceneObject::saveStream(Stream&, U32, U32) { return false; }
