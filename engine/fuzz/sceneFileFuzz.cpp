// Scene files: the bytes are read as a scene graph's stream, as loadScene reads a file. A scene that loads is run
// for a tick and written again; one that fails must be left empty. One graph serves every input (making a graph
// costs more than most inputs); it is emptied after each one.
#include "fuzzSceneGraph.h"
#include "fuzzSupport.h"

#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFu)
    return 0;
  Fuzz::ScriptBudget budget;
  vsxSceneGraph* graph = Fuzz::sharedSceneGraph();
  if (!graph)
    return 0;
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
  }
  if (!guard.isNull())
    graph->clearScene(true);
  return 0;
}
