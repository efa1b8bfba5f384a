// A component that routes script method calls: a method called on it also runs in its enabled components.
#pragma once

#include "component/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent
{
  typedef SimComponent Parent;

public:
  DynamicConsoleMethodComponent();
  DECLARE_CONOBJECT(DynamicConsoleMethodComponent);

  /// -1 when this object's namespace has the method; -2 when only a component has it.
  bool handlesConsoleMethod(const char* name, S32* routing) override;

  /// Runs the method argv[0] in every enabled routing component, last to first (their results are dropped),
  /// then, when callThis, in this object alone and returns that result; else the empty string.
  virtual const char* callMethodArgList(U32 argc, const char* argv[], bool callThis = true);
  /// callMethodArgList by another name.
  virtual const char* callMethod(S32 argc, const char* argv[], bool callThis = true);

protected:
  /// The component routing of callMethodArgList, for derived classes that route to more first.
  const char* routeToComponents(U32 argc, const char* argv[], bool callThis);
};
