#include "component/simpleComponent.h"

IMPLEMENT_CONOBJECT(SimpleComponent);
IMPLEMENT_CONOBJECT(MoreAdvancedComponent);

void SimpleComponent::registerInterfaces(SimComponent* owner)
{
  owner->registerCachedInterface("example", "isfortytwo", this, &mInterface);
}

bool MoreAdvancedComponent::onComponentRegister(SimComponent* owner)
{
  if (!Parent::onComponentRegister(owner))
    return false;
  mSCInterface = owner->getInterface<SimpleComponentInterface>();
  return mSCInterface != nullptr;
}

bool MoreAdvancedComponent::testDependentInterface()
{
  // The interface lives in its provider; ask the owner again rather than trust a pointer kept from earlier,
  // whose provider may have been deleted since.
  SimComponent* owner = getOwner();
  if (!mSCInterface || !owner)
    return false;
  ComponentInterfaceCache::InterfaceList list;
  if (!owner->getInterfaces(&list))
    return false;
  for (ComponentInterface* iface : list)
    if (iface == mSCInterface)
      return mSCInterface->isValid();
  return false;
}
