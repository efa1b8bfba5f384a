// An example of a component that publishes a property and keeps the interface it finds on its owner: each one
// offers a number ("aU32") and, once registered below an owner, looks for the number another component there
// offers.
#pragma once

#include "component/componentProperty.h"
#include "component/simComponent.h"

class CachedInterfaceExampleComponent : public SimComponent
{
  typedef SimComponent Parent;

public:
  CachedInterfaceExampleComponent();
  ~CachedInterfaceExampleComponent() override;

  DECLARE_CONOBJECT(CachedInterfaceExampleComponent);

  void registerInterfaces(SimComponent* owner) override;
  /// Takes the first "aU32" number another component offers to the owner; refuses the owner when there is none.
  bool onComponentRegister(SimComponent* owner) override;

  /// Its own number: 0x1000000 plus the count of examples that existed when it was made.
  const ComponentProperty<U32>& getProperty() const { return mMyId; }
  /// The other component's number, while that component exists; null otherwise.
  ComponentProperty<U32>* getCachedInterface() const;
  static U32 getInstanceCount() { return smInstanceCount; }

private:
  ComponentProperty<U32> mMyId;
  ComponentProperty<U32>* mpU32 = nullptr;
  // The provider of mpU32: the interface lives in it, so the pointer is used only while it exists.
  SimObjectPtr<SimObject> mU32Provider;
  static U32 smInstanceCount;
};
