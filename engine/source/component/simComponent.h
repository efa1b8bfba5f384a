// Components: objects that hold child components and publish interfaces to the components above them.
//
// A component owns the components in its list: removing it from the object system deletes them. Each child knows
// its owner through a reference that clears itself, and the owner watches each child, so a child deleted by a
// script leaves the list at once. A component is held by at most one list and never below itself.
#pragma once

#include "component/componentInterface.h"
#include "console/simBase.h"
#include "platform/threads/mutex.h"

class Stream;

class SimComponent : public SimObject
{
  typedef SimObject Parent;

public:
  SimComponent();
  ~SimComponent() override;

  DECLARE_CONOBJECT(SimComponent);
  static void initPersistFields();

  // --- SimObject
  bool processArguments(S32 argc, const char** argv) override;
  bool onAdd() override;
  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;
  bool writeField(StringTableEntry fieldName, const char* value) override;
  /// The text form, with the components' own after the fields.
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

  // --- component operations
  /// Points the owner reference at `owner`; true to accept.
  virtual bool onComponentRegister(SimComponent* owner);
  virtual void onComponentUnregister();
  /// Publishes this component's interfaces by calling owner->registerCachedInterface.
  virtual void registerInterfaces(SimComponent* /*owner*/) {}
  virtual StringTableEntry getComponentName();
  virtual bool addComponent(SimComponent* component);
  virtual bool removeComponent(SimComponent* component);
  /// Forgets every component without telling or deleting any.
  virtual bool clearComponents();
  /// Tells this component's script that it was added to `other`; false refuses the addition.
  virtual bool onComponentAdd(SimComponent* other);
  virtual void onComponentRemove(SimComponent* other);
  virtual void setEnabled(bool enabled) { mEnabled = enabled; }
  virtual bool getInterfaces(ComponentInterfaceCache::InterfaceList* list, const char* type = nullptr,
                             const char* name = nullptr, const SimComponent* owner = nullptr,
                             bool notOwner = false);

  U32 getComponentCount() const { return U32(mComponentList.size()); }
  /// The component at index, or null when the index is out of range.
  SimComponent* getComponent(S32 index) const;
  bool isEnabled() const { return mEnabled; }
  SimComponent* getOwner() const { return static_cast<SimComponent*>(mOwner.getObject()); }
  /// Whether `component` is in this component's own list.
  bool holdsComponent(SimComponent* component) const { return mComponentList.contains(component); }

  /// Caches an interface here and in every owner above; false when a cache refuses it (the caches below keep
  /// their entries).
  bool registerCachedInterface(const char* type, const char* name, SimComponent* provider,
                               ComponentInterface* iface);

  /// The first interface of the given kind that matches, or null.
  template <class T>
  T* getInterface(const char* type = nullptr, const char* name = nullptr, const SimComponent* owner = nullptr,
                  bool notOwner = false)
  {
    ComponentInterfaceCache::InterfaceList list;
    if (!getInterfaces(&list, type, name, owner, notOwner))
      return nullptr;
    for (ComponentInterface* iface : list)
      if (T* typed = dynamic_cast<T*>(iface))
        return typed;
    return nullptr;
  }

  const ComponentInterfaceCache& getInterfaceCache() const { return mInterfaceCache; }

  void lockComponentList() { mComponentMutex.lock(true); }
  void unlockComponentList() { mComponentMutex.unlock(); }

protected:
  /// A copy of the component list, for walks that call out (scripts may change the list meanwhile).
  Vector<SimComponent*> snapshotComponents();
  /// Whether `other` is this component or anywhere below it.
  bool isInTree(const SimComponent* other) const;
  /// Forgets `component` as a member of this list (owner, holder and notification links).
  void detachComponent(SimComponent* component);

  Vector<SimComponent*> mComponentList;
  Mutex mComponentMutex;
  SimObjectPtr<SimObject> mOwner;
  ComponentInterfaceCache mInterfaceCache;
  bool mEnabled = true;

private:
  static bool setEnabledField(void* object, const char* data);
  // The component whose list holds this one (the owner reference may point further up once the tree is
  // registered); it keeps a component from being held by two lists.
  SimObjectPtr<SimObject> mHolder;
};
