// The scene graph the scene fuzz targets share: made once (a graph costs more than most inputs) and made again
// should an input delete it.
#pragma once

#include "VSX/vsxSceneGraph.h"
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

} // namespace Fuzz
