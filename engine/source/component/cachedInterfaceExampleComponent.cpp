/*
 * Publishes a number under the name "aU32" and, on registration with an owner, searches that
 * owner's interfaces for another provider's number and remembers it with its provider.
 */
#include "component/cachedInterfaceExampleComponent.h"

IMPLEMENT_CONOBJECT(CachedInterfaceExampleComponent);

U32 CachedInterfaceExampleComponent::smInstanceCount = 0;

CachedInterfaceExampleComponent::CachedInterfaceExampleComponent()
{
  // The first example gets 0x1000000, the second 0x1000001.
  mMyId.set(0x1000000u | smInstanceCount++);
}

CachedInterfaceExampleComponent::~CachedInterfaceExampleComponent()
{
  smInstanceCount--;
}

void CachedInterfaceExampleComponent::registerInterfaces(SimComponent* /*owner*/)
{
  // Cached here first; the cache passes it on to the owners above.
  registerCachedInterface(nullptr, "aU32", this, &mMyId);
}

bool CachedInterfaceExampleComponent::onComponentRegister(SimComponent* owner)
{
  if (!Parent::onComponentRegister(owner))
    return false;
  mpU32 = nullptr;
  mU32Provider = nullptr;
  if (!owner)
    return false;
  ComponentInterfaceCache::InterfaceList list;
  // The final true excludes this component, which would otherwise find its own number.
  owner->getInterfaces(&list, nullptr, "aU32", this, true);
  // A matching name does not prove the value type, so the cast filters out other interfaces.
  for (ComponentInterface* iface : list)
    if (auto* property = dynamic_cast<ComponentProperty<U32>*>(iface)) {
      mpU32 = property;
      mU32Provider = property->getOwner();
      break;
    }
  return mpU32 != nullptr;
}

ComponentProperty<U32>* CachedInterfaceExampleComponent::getCachedInterface() const
{
  return mU32Provider.isNull() ? nullptr : mpU32;
}
