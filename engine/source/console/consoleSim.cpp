// The console's calls into the object system, kept in this one file so the console core needs no object headers.
#include "console/consoleSim.h"

#include <string>

#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "component/dynamicConsoleMethodComponent.h"

namespace ConsoleSim {

SimObject* findObject(const char* nameIdOrPath) { return Sim::findObject(nameIdOrPath); }
U32 getId(SimObject* object) { return object->getId(); }
StringTableEntry getName(SimObject* object) { return object->getName(); }
Namespace* getNamespace(SimObject* object) { return object->getNamespace(); }

const char* getDataField(SimObject* object, StringTableEntry field, const char* array)
{
  return object->getDataField(field, array);
}

bool routesMethods(SimObject* object) { return object->routesMethods(); }

bool forwardToComponents(SimObject* object, S32 argc, const char** argv)
{
  DynamicConsoleMethodComponent* router = dynamic_cast<DynamicConsoleMethodComponent*>(object);
  if (!router)
    return true;
  SimObjectPtr<SimObject> alive(object);
  router->callMethod(argc, argv, false);
  return !alive.isNull();
}

const char* executeOnMainThread(S32 argc, const char** argv)
{
  ThreadExecResult result;
  SimConsoleThreadExecEvent* event = new SimConsoleThreadExecEvent(argc, argv, false, &result);
  // A refused post deletes the event, which releases the semaphore with no result.
  Sim::postEvent(Sim::getRootGroup(), event, Sim::getCurrentTime());
  result.sem.acquire();

  // The main thread's buffers are not ours: hand back a copy that lives until this thread's next call.
  static thread_local std::string copy;
  copy = result.result ? result.result : "";
  delete[] result.result;
  return copy.c_str();
}

} // namespace ConsoleSim
