/*
 * Carries out the script methods that edit and read an owner's graph. Scripts first pick a graph
 * with selectGraph; the functions after it fetch that choice from the owner through selected, turn
 * the text arguments into numbers and pass them to the graph. Without a selection they warn under
 * the method's own name and return a neutral result (false, 0 or -1), so a graph pointer is used
 * only after a null check. The selection lives in the owner and lasts between calls.
 */
#include "VSX/particles/vsxGraphMethods.h"

#include "platform/platformStrings.h"

namespace vsxGraphScript {

vsxGraphField* selected(vsxGraphOwner* owner, const char* messageName)
{
  vsxGraphField* graph = owner->getSelectedGraph();
  if (!graph)
    Con::warnf("%s::%s() - No Graph Selected!", owner->getGraphOwnerClassName(), messageName);
  return graph;
}

void selectGraph(vsxGraphOwner* owner, const char** argv)
{
  owner->selectGraph(argv[2]);
}

S32 addDataKey(vsxGraphOwner* owner, const char** argv)
{
  vsxGraphField* graph = selected(owner, "addDataKey");
  return graph ? graph->addDataKey(Con::parseFloat(argv[2]), Con::parseFloat(argv[3])) : -1;
}

bool removeDataKey(vsxGraphOwner* owner, const char** argv)
{
  vsxGraphField* graph = selected(owner, "removeDataKey");
  return graph && graph->removeDataKey(Con::parseInt(argv[2]));
}

bool clearDataKeys(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "clearDataKeys");
  if (!graph)
    return false;
  // Only the missing selection can make this method fail; the reset itself reports nothing.
  graph->resetDataKeys();
  return true;
}

bool setDataKeyValue(vsxGraphOwner* owner, const char* messageName, const char** argv)
{
  vsxGraphField* graph = selected(owner, messageName);
  return graph && graph->setDataKeyValue(Con::parseInt(argv[2]), Con::parseFloat(argv[3]));
}

const char* getDataKey(vsxGraphOwner* owner, const char** argv)
{
  char* result = Con::getReturnBuffer(64);
  // Checked here, before the index is parsed, because this method warns under two names, one for
  // each half of its result, and still returns two numbers.
  if (!owner->getSelectedGraph()) {
    selected(owner, "getDataKeyValue");
    selected(owner, "getDataKeyTime");
    Platform::formatString(result, 64, "%f %f", 0.0, 0.0);
    return result;
  }
  const S32 index = Con::parseInt(argv[2]);
  const vsxGraphField* graph = owner->getSelectedGraph();
  const F32 value = graph->getDataKeyValue(index);
  const F32 time = graph->getDataKeyTime(index);
  // Time comes first although the value was read first: a key at 250 with value 2 gives
  // "250.000000 2.000000".
  Platform::formatString(result, 64, "%f %f", time, value);
  return result;
}

S32 getDataKeyCount(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getDataKeyCount");
  return graph ? S32(graph->getDataKeyCount()) : 0;
}

F32 getMinValue(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getMinValue");
  return graph ? graph->getMinValue() : 0.0f;
}

F32 getMaxValue(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getMaxValue");
  return graph ? graph->getMaxValue() : 0.0f;
}

F32 getMinTime(vsxGraphOwner* owner)
{
  // Called for its warning alone; the start of the time axis is 0 for every graph.
  selected(owner, "getMinTime");
  return 0.0f;
}

F32 getMaxTime(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getMaxTime");
  return graph ? graph->getMaxTime() : 0.0f;
}

F32 getGraphValue(vsxGraphOwner* owner, const char** argv)
{
  vsxGraphField* graph = selected(owner, "getGraphValue");
  return graph ? graph->getGraphValue(Con::parseFloat(argv[2])) : 0.0f;
}

bool setTimeRepeat(vsxGraphOwner* owner, const char** argv)
{
  vsxGraphField* graph = selected(owner, "setTimeRepeat");
  return graph && graph->setTimeRepeat(Con::parseFloat(argv[2]));
}

F32 getTimeRepeat(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getTimeRepeat");
  // The graph stores the script's repeat plus one, so a script that set 3 (stored as 4) reads 3
  // back.
  return graph ? graph->getTimeRepeat() - 1.0f : 0.0f;
}

bool setValueScale(vsxGraphOwner* owner, const char** argv)
{
  vsxGraphField* graph = selected(owner, "setValueScale");
  return graph && graph->setValueScale(Con::parseFloat(argv[2]));
}

F32 getValueScale(vsxGraphOwner* owner)
{
  vsxGraphField* graph = selected(owner, "getValueScale");
  return graph ? graph->getValueScale() : 0.0f;
}

} // namespace vsxGraphScript
