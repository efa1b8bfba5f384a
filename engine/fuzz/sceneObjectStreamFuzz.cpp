// Scene-object streams (copy files, clones, the objects of scene files): the bytes are read into an object of a
// scene as loadCopy reads a copy file. An object that loads is written again; one that fails must be unchanged,
// which a second write of the object checks against the first. One scene serves every input; the object is
// deleted after each one.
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
  vsxSceneObject* object = Fuzz::newObjectInSharedScene<vsxSceneObject>();
  if (!object)
    return 0;
  vsxSceneGraph* graph = Fuzz::sharedSceneGraph();
  SimObjectPtr<vsxSceneObject> guard(object);
  vsxMemoryStream before;
  object->saveStream(before, vsxNextSerialiseKey(), 1);

  vsxMemoryStream stream(data, U32(size));
  vsxLoadedObjects loaded;
  const bool ok = !guard.isNull() && object->loadStream(stream, graph, loaded, true);
  if (!guard.isNull()) {
    vsxMemoryStream after;
    object->saveStream(after, vsxNextSerialiseKey(), 1);
    // A stream that is refused leaves the object exactly as it was.
    if (!ok && after.getBytes() != before.getBytes())
      std::abort();
    object->deleteObject();
  }
  return 0;
}
