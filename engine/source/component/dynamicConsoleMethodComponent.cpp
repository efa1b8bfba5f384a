/*
 * Answers whether a script method can be handled here or by a component, and carries such a call
 * out. Both call entry points and the console method end in routeToComponents, which lets the
 * components run first and this object last. The argument array is shared by all those calls, with
 * the method name in slot 0.
 */
#include "component/dynamicConsoleMethodComponent.h"

#include "console/console.h"
#include "console/consoleInternal.h"

#include <vector>

IMPLEMENT_CONOBJECT(DynamicConsoleMethodComponent);

DynamicConsoleMethodComponent::DynamicConsoleMethodComponent()
{
  mRoutesMethods = true;
}

bool DynamicConsoleMethodComponent::handlesConsoleMethod(const char* name, S32* routing)
{
  StringTableEntry method = StringTable::insert(name);
  // The object's own namespace is asked first, so a method that both it and a component have
  // reports -1.
  if (Namespace* ns = getNamespace(); ns && ns->lookup(method)) {
    *routing = -1;
    return true;
  }
  MutexGuard guard(mComponentMutex);
  for (SimComponent* component : mComponentList) {
    Namespace* ns = component ? component->getNamespace() : nullptr;
    if (ns && ns->lookup(method)) {
      *routing = -2;
      return true;
    }
  }
  return false;
}

const char* DynamicConsoleMethodComponent::callMethod(S32 argc, const char* argv[], bool callThis)
{
  return callMethodArgList(U32(argc), argv, callThis);
}

const char* DynamicConsoleMethodComponent::callMethodArgList(U32 argc, const char* argv[], bool callThis)
{
  return routeToComponents(argc, argv, callThis);
}

const char* DynamicConsoleMethodComponent::routeToComponents(U32 argc, const char* argv[], bool callThis)
{
  StringTableEntry method = StringTable::insert(argv[0]);
  if (!mComponentList.empty()) {
    // The components' scripts may add, remove or delete components, or delete this object: walk a copy, call
    // only those still held, and stop when this object is gone.
    SimObjectPtr<SimObject> self(this);
    const Vector<SimComponent*> components = snapshotComponents();
    // Testing before decrementing lets the unsigned index stop after 0 without wrapping: three
    // components are visited as 2, 1, 0.
    for (U32 i = components.size(); i-- > 0;) {
      if (self.isNull())
        return "";
      SimComponent* component = components[i];
      if (!holdsComponent(component))
        continue;
      argv[0] = method;
      DynamicConsoleMethodComponent* router = dynamic_cast<DynamicConsoleMethodComponent*>(component);
      if (router && router->isEnabled())
        Con::execute(router, S32(argc), argv, false);
    }
    // The check at the top of the loop runs before a call, so a deletion during the last call
    // shows only here.
    if (self.isNull())
      return "";
  }
  argv[0] = method;
  if (callThis)
    return Con::execute(this, S32(argc), argv, true);
  return "";
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64,
              "(methodName, argi) Calls script defined method\n"
              "@param methodName The method's name as a string\n"
              "@param argi Any arguments to pass to the method\n"
              "@return No return value")
{
  // (callMethod, id, method, args...) becomes (method, id, args...).
  std::vector<const char*> args(std::size_t(argc - 1));
  // With argc 4, (callMethod, 12, foo, a) gives three entries: foo, 12, a; argv[3] lands in
  // args[2].
  args[0] = argv[2];
  args[1] = argv[1];
  for (S32 i = 3; i < argc; i++)
    args[std::size_t(i - 1)] = argv[i];
  object->callMethod(argc - 1, args.data(), true);
}
