// Two small components that show how interfaces are published and found: SimpleComponent offers an interface,
// MoreAdvancedComponent looks for it in its owner when it is registered there.
#pragma once

#include "component/simComponent.h"

/// The interface SimpleComponent offers; it has no operations of its own.
class SimpleComponentInterface : public ComponentInterface
{
};

class SimpleComponent : public SimComponent
{
  typedef SimComponent Parent;

public:
  DECLARE_CONOBJECT(SimpleComponent);

  /// Publishes the interface under type "example", name "isfortytwo".
  void registerInterfaces(SimComponent* owner) override;

  SimpleComponentInterface& getSimpleInterface() { return mInterface; }

private:
  SimpleComponentInterface mInterface;
};

class MoreAdvancedComponent : public SimComponent
{
  typedef SimComponent Parent;

public:
  DECLARE_CONOBJECT(MoreAdvancedComponent);

  /// Takes the owner's SimpleComponentInterface; refuses the owner when it has none.
  bool onComponentRegister(SimComponent* owner) override;
  /// Whether the interface it depends on was found and is still valid.
  virtual bool testDependentInterface();

private:
  SimpleComponentInterface* mSCInterface = nullptr;
};
