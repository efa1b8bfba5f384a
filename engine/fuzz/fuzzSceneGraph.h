// The scene graph the scene fuzz targets share: made once (a graph costs more than most inputs) and made again
// should an input delete it.
#pragma once

#include "VSX/scene/vsxSceneGraph.h"
#include "console/simBase.h"

namespace Fuzz {

inline vsxSceneGraph* sharedSceneGraph()
{
  static SimObjectPtr<vsxSceneGraph> graph;
  if (graph.isNull()) {
    vsxSceneGraph* made = new vsxSceneGraph;
    if (!made->registerObject()) {
      delete made;
      return nullptr;
    }
    graph = made;
  }
  return graph;
}

/// A new registered object of class T in the shared scene graph; null when the graph or the object could not be
/// made. The object stays in the scene until the input deletes it or the target does.
template <class T> T* newObjectInSharedScene()
{
  vsxSceneGraph* graph = sharedSceneGraph();
  if (!graph)
    return nullptr;
  T* object = new T;
  if (!object->registerObject()) {
    delete object;
    return nullptr;
  }
  graph->addToScene(object, false);
  return object;
}

} // namespace Fuzz
