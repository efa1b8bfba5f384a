// The scene's container, built once for scene objects.
#include "VSX/vsxSceneContainerImpl.h"
#include "VSX/vsxSceneObject.h"

template class vsxSceneContainerT<vsxSceneObject>;
