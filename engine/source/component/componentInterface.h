// Interfaces that components publish to the components above them, and the cache in which an owner keeps them.
//
// A component offers a service as a small object derived from ComponentInterface. It publishes the object with
// registerCachedInterface on its owner, under a type and a name; the entry is cached by that owner and by every
// owner above it, so a sibling anywhere in the tree can look the service up by pattern.
#pragma once

#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class SimComponent;

class ComponentInterface
{
  friend class SimComponent;

public:
  ComponentInterface() = default;
  virtual ~ComponentInterface();
  ComponentInterface(const ComponentInterface&) = delete;
  ComponentInterface& operator=(const ComponentInterface&) = delete;

  /// True while the component that provides the interface exists and is known.
  virtual bool isValid() { return getOwner() != nullptr; }

  /// The providing component, or null (before registration, or once the provider was deleted).
  SimComponent* getOwner() const;

protected:
  void setOwner(SimComponent* owner);

private:
  SimObjectPtr<SimObject> mInterfaceOwner;
};

/// The interfaces known to one component: its own and those of every component below it.
class ComponentInterfaceCache
{
public:
  typedef Vector<ComponentInterface*> InterfaceList;

  ComponentInterfaceCache() = default;
  virtual ~ComponentInterfaceCache();
  ComponentInterfaceCache(const ComponentInterfaceCache&) = delete;
  ComponentInterfaceCache& operator=(const ComponentInterfaceCache&) = delete;

  /// Appends an entry; false (and nothing added) when the same provider already offers an interface whose type
  /// and name match these as patterns.
  virtual bool add(const char* type, const char* name, const SimComponent* owner, ComponentInterface* iface);
  virtual void clear();
  /// Counts the entries that match and appends their interfaces to `list` when one is given. A null owner
  /// matches any provider; otherwise the provider must be `owner`, or must not be when `notOwner`. Type and name
  /// are patterns ("*", "?", ignoring case); null matches anything.
  virtual U32 enumerate(InterfaceList* list, const char* type, const char* name, const SimComponent* owner,
                        bool notOwner) const;

  U32 size() const { return U32(mEntries.size()); }

private:
  struct Entry
  {
    ComponentInterface* iface;
    StringTableEntry type;
    StringTableEntry name;
    // The provider, cleared when it is deleted: the interface lives in the provider, so an entry whose provider
    // is gone is skipped rather than handed out.
    SimObjectPtr<SimObject> owner;
  };
  // Entries are held by pointer: the provider reference must not move once made.
  Vector<Entry*> mEntries;
};
