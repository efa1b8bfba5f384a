// Scene files: the bytes are read as a scene graph's stream into a fresh graph, as loadScene reads a file. A scene
// that loads is run for a tick and written again; one that fails must be left empty. The graph and everything in
// it are deleted afterwards.
#include "fuzzSupport.h"

#include "VSX/vsxSceneGraph.h"
#include "VSX/vsxSceneObjectStream.h"
#include "VSX/vsxStreamScheme.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFu)
    return 0;
  Fuzz::ScriptBudget budget;
  vsxSceneGraph* graph = new vsxSceneGraph;
  if (!graph->registerObject()) {
    delete graph;
    return 0;
  }
  SimObjectPtr<vsxSceneGraph> guard(graph);
  vsxMemoryStream stream(data, U32(size));
  vsxLoadedObjects loaded;
  graph->setIsLoadingScene(true);
  const bool ok = graph->loadStream(stream, graph, loaded, false);
  if (guard.isNull())
    return 0;
  graph->setIsLoadingScene(false);
  if (ok) {
    graph->processTick();
    if (guard.isNull())
      return 0;
    vsxMemoryStream again;
    graph->saveStream(again, vsxNextSerialiseKey(), 1);
  } else if (graph->getSceneObjectCount() != 0) {
    graph->clearScene(true);
  }
  if (!guard.isNull()) {
    graph->clearScene(true);
    graph->deleteObject();
  }
  return 0;
}
