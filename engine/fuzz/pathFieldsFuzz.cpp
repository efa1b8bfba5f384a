// The dynamic fields a path is rebuilt from when a scene written as script is read back. Each input line sets one
// field: "N<text>" nodeCount, "O<text>" objectCount, "n<text>" the next node entry, "o<text>" the next object
// entry. A path and a rider written with "mountID" 1 are in the scene; postInit reads the fields, the scene ticks
// twice and everything is deleted again.
#include "fuzzSceneGraph.h"
#include "fuzzSupport.h"

#include "VSX/shapes/vsxPath.h"
#include "VSX/scene/vsxSceneGraph.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0x10000u)
    return 0;
  Fuzz::ScriptBudget budget;
  vsxSceneGraph* graph = Fuzz::sharedSceneGraph();
  if (!graph)
    return 0;
  SimObjectPtr<vsxSceneGraph> graphGuard(graph);

  vsxPath* path = new vsxPath;
  vsxSceneObject* rider = new vsxSceneObject;
  if (!path->registerObject() || !rider->registerObject()) {
    if (!path->isProperlyAdded())
      delete path;
    else
      path->deleteObject();
    if (!rider->isProperlyAdded())
      delete rider;
    else
      rider->deleteObject();
    return 0;
  }
  SimObjectPtr<vsxPath> pathGuard(path);
  SimObjectPtr<vsxSceneObject> riderGuard(rider);
  graph->addToScene(path, false);
  graph->addToScene(rider, false);
  rider->setDataField(StringTable::insert("mountID"), nullptr, "1");

  const std::string text(reinterpret_cast<const char*>(data), size);
  U32 nodes = 0, objects = 0;
  size_t start = 0;
  while (start < text.size() && !pathGuard.isNull()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.find('\0') != std::string::npos)
      continue;
    const std::string value = line.substr(1);
    const std::string index = std::to_string(line[0] == 'n' ? nodes : objects);
    switch (line[0]) {
    case 'N': path->setDataField(StringTable::insert("nodeCount"), nullptr, value.c_str()); break;
    case 'O': path->setDataField(StringTable::insert("objectCount"), nullptr, value.c_str()); break;
    case 'n': path->setDataField(StringTable::insert("node"), index.c_str(), value.c_str()); nodes++; break;
    case 'o': path->setDataField(StringTable::insert("object"), index.c_str(), value.c_str()); objects++; break;
    default: break;
    }
  }

  if (!pathGuard.isNull())
    path->postInit();
  for (int tick = 0; tick < 2 && !graphGuard.isNull(); tick++)
    graph->processTick();
  if (!pathGuard.isNull())
    pathGuard->deleteObject();
  if (!riderGuard.isNull())
    riderGuard->deleteObject();
  if (!graphGuard.isNull())
    graph->clearScene(true);
  return 0;
}
