// The scene's container, built once for scene objects.
#include "VSX/scene/vsxSceneContainerImpl.h"
#include "VSX/object/vsxSceneObject.h"

template class vsxSceneContainerT<vsxSceneObject>;
