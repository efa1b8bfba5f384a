// The few operations the console needs from the object system. The console reaches objects only through these,
// so the console core builds without the object system's headers; console/consoleSim.cpp implements them.
#pragma once

#include "platform/types.h"
#include "core/stringTable.h"

class SimObject;
class Namespace;

namespace ConsoleSim {
/// The object of a name, an id or a "/"-separated path, or null.
SimObject* findObject(const char* nameIdOrPath);
U32 getId(SimObject* object);
/// The object's name, or null when it has none.
StringTableEntry getName(SimObject* object);
/// The namespace the object's methods are looked up in; null while unregistered.
Namespace* getNamespace(SimObject* object);
/// A field's value (persistent or dynamic), or null.
const char* getDataField(SimObject* object, StringTableEntry field, const char* array);
/// Whether method calls on the object are routed to others (its behaviors and components) as well.
bool routesMethods(SimObject* object);
/// Lets the behaviors and enabled components of an object that routes methods see a method call first. False
/// when the object was deleted meanwhile.
bool forwardToComponents(SimObject* object, S32 argc, const char** argv);
/// Runs the global call on the main thread and waits for it; the result is copied into a buffer of this thread.
const char* executeOnMainThread(S32 argc, const char** argv);
} // namespace ConsoleSim
