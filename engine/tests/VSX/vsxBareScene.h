// Scene graphs without their global tile map, for tests that look at the bookkeeping of a graph's own object
// list (counts, order, layer-order stamps, what a scene file lists): every graph makes a tile map of its own when
// it is added, which would otherwise be the first object of each of those lists (and hold the first layer-order
// stamp).
#pragma once

#include "VSX/scene/vsxSceneGraph.h"

inline vsxSceneGraph* vsxBareScene(vsxSceneGraph* graph)
{
  if (SimObject* tileMap = graph ? graph->getGlobalTileMap() : nullptr)
    tileMap->deleteObject();
  if (graph)
    graph->setLayerOrderSerial(0);
  return graph;
}
