// The console's calls into the object system.
//
// Stand-in until the object system's header is available: no object can be found or called, and a call from a
// worker thread is refused. Replaced by calls of the real SimObject interface.
#include "console/consoleSim.h"

#include "console/console.h"

namespace ConsoleSim {

SimObject* findObject(const char*) { return nullptr; }
U32 getId(SimObject*) { return 0; }
StringTableEntry getName(SimObject*) { return nullptr; }
Namespace* getNamespace(SimObject*) { return nullptr; }
const char* getDataField(SimObject*, StringTableEntry, const char*) { return nullptr; }
void forwardToComponents(SimObject*, S32, const char**) {}

const char* executeOnMainThread(S32, const char** argv)
{
  Con::errorf("Con::execute - cannot run %s from a worker thread without the object system.", argv[0]);
  return "";
}

} // namespace ConsoleSim
