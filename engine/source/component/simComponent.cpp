/*
 * Keeps a tree of components, publishes their interfaces upward and tears the tree down again.
 * addComponent links a child to its list, owner and holder; registering the object then fills the
 * interface caches and tells each descendant its owner; removal reverses this and deletes the
 * children. Callbacks may run scripts that change or delete either side, so the add and remove
 * paths watch both objects through self-clearing references and look at the list again afterwards.
 * The component mutex guards list changes, and walks that call out use a copy.
 */
#include "component/simComponent.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"

#include <vector>

IMPLEMENT_CONOBJECT(SimComponent);

SimComponent::SimComponent() : SimObject(LinkClass | LinkSuperClass) {}

// Deletes no child: that is done in onRemove, so an object that was never registered leaves its
// children alive.
SimComponent::~SimComponent()
{
  // Children that were never registered still watch-link to this list; let go of them.
  for (SimComponent* component : mComponentList)
    if (component)
      clearNotify(component);
  mInterfaceCache.clear();
  mOwner = nullptr;
  mHolder = nullptr;
  mComponentList.clear();
}

void SimComponent::initPersistFields()
{
  addProtectedField("Enabled", TypeBool, Offset(mEnabled, SimComponent), &setEnabledField, &defaultProtectedGetFn,
                    1, nullptr, "");
  Parent::initPersistFields();
}

// Goes through the virtual setEnabled so that an override also sees writes to the field. The false
// result tells the field code that the value has been dealt with and needs no direct store.
bool SimComponent::setEnabledField(void* object, const char* data)
{
  static_cast<SimComponent*>(object)->setEnabled(Con::parseBool(data));
  return false;
}

//---------------------------------------------------------------------------------------------------------------
// Registration

bool SimComponent::processArguments(S32 argc, const char** argv)
{
  // A name that finds no component is only logged; the others are still added and the construction
  // goes on.
  for (S32 i = 0; i < argc; i++) {
    SimComponent* component = nullptr;
    if (Sim::findObject(argv[i], component))
      addComponent(component);
    else
      Con::printf("SimComponent::processArguments - Invalid Component Object \"%s\"", argv[i]);
  }
  return true;
}

// Publishing finishes for the whole tree before any component is told of its owner. A component
// that looks for a sibling's interface in onComponentRegister therefore finds it even when that
// sibling comes later in the list.
bool SimComponent::onAdd()
{
  if (!Parent::onAdd())
    return false;

  // Every interface of the tree is cached here and in the caches above: each descendant publishes to this
  // component while its owner reference points here for the moment.
  registerInterfaces(this);
  std::vector<SimComponent*> pending;
  for (SimComponent* component : snapshotComponents())
    pending.push_back(component);
  // The vector grows during the walk, so it is indexed rather than iterated. With children A and
  // B, and C below A, the order is A, B, C: parents come before their children.
  for (std::size_t i = 0; i < pending.size(); i++) {
    SimComponent* component = pending[i];
    component->mOwner = this;
    component->registerInterfaces(this);
    component->mOwner = nullptr;
    for (SimComponent* child : component->snapshotComponents())
      pending.push_back(child);
  }

  // Then every descendant is told that it now belongs to this tree; the first refusal fails the registration.
  for (SimComponent* component : pending)
    if (!component->onComponentRegister(this))
      return false;
  return true;
}

void SimComponent::onRemove()
{
  // Tell the whole tree first, then delete the children, first to last (each deletes its own in turn).
  {
    std::vector<SimComponent*> pending;
    for (SimComponent* component : snapshotComponents())
      pending.push_back(component);
    for (std::size_t i = 0; i < pending.size(); i++) {
      pending[i]->onComponentUnregister();
      for (SimComponent* child : pending[i]->snapshotComponents())
        pending.push_back(child);
    }
  }

  lockComponentList();
  while (!mComponentList.empty()) {
    SimComponent* component = mComponentList[0];
    // The entry and its notification link go before the child is deleted, so the deletion does not
    // come back into this list through onDeleteNotify. Taking index 0 anew each time also needs no
    // index that a change to the list could upset.
    mComponentList.erase(0u);
    detachComponent(component);
    // A registered child goes through the object system and a never registered one is deleted
    // directly. One already marked as removed is left alone, since deleting it here would be a
    // second deletion.
    if (component->isProperlyAdded())
      component->deleteObject();
    else if (!component->isRemoved())
      delete component;
  }
  unlockComponentList();

  Parent::onRemove();
}

void SimComponent::onDeleteNotify(SimObject* object)
{
  // A child deleted from outside (a script's delete) leaves the list without further ado. It is still whole
  // here (being unregistered), so its links to this list can be dropped too.
  for (U32 i = 0; i < mComponentList.size(); i++) {
    SimComponent* component = mComponentList[i];
    if (static_cast<SimObject*>(component) != object)
      continue;
    mComponentList.erase(i);
    if (component->mHolder.getObject() == this)
      component->mHolder = nullptr;
    // In a registered tree the owner can be the root instead of this holder; such a reference is
    // left as it is.
    if (component->mOwner.getObject() == this)
      component->mOwner = nullptr;
    break;
  }
  Parent::onDeleteNotify(object);
}

bool SimComponent::writeField(StringTableEntry fieldName, const char* value)
{
  // The nesting of the written text already expresses ownership. Comparing pointers is enough
  // because both names come from the string table.
  if (fieldName == StringTable::insert("owner"))
    return false;
  return Parent::writeField(fieldName, value);
}

void SimComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
  const Vector<SimComponent*> components = snapshotComponents();
  // An unselected component writes nothing of itself but still passes the call down at the same
  // indentation, so a selected component below it is not lost.
  if ((flags & SelectedOnly) && !isSelected()) {
    for (SimComponent* component : components)
      component->write(stream, tabStop, flags);
    return;
  }
  writeObjectHeader(stream, tabStop);
  writeFields(stream, tabStop + 1);
  if (!components.empty()) {
    static const char note[] =
        "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n";
    stream.write(2, "\r\n");
    writeTabStops(stream, tabStop + 1);
    // The size of the array includes the terminating zero, which must not reach the text.
    stream.write(U32(sizeof(note) - 1), note);
    stream.write(2, "\r\n");
    for (SimComponent* component : components)
      component->write(stream, tabStop + 1, flags);
  }
  writeObjectFooter(stream, tabStop);
}

//---------------------------------------------------------------------------------------------------------------
// Components

bool SimComponent::onComponentRegister(SimComponent* owner)
{
  // onAdd passes the root to every descendant. With C below A below R, registering R makes R the
  // owner of C, while the holder of C stays A.
  mOwner = owner;
  return true;
}

void SimComponent::onComponentUnregister()
{
  mOwner = nullptr;
}

StringTableEntry SimComponent::getComponentName()
{
  return StringTable::insert(getClassName());
}

SimComponent* SimComponent::getComponent(S32 index) const
{
  if (index < 0 || U32(index) >= mComponentList.size())
    return nullptr;
  return mComponentList[U32(index)];
}

// The search starts with this component itself, so asking about itself gives true; addComponent
// relies on that to refuse adding a component to itself.
bool SimComponent::isInTree(const SimComponent* other) const
{
  std::vector<const SimComponent*> pending{this};
  for (std::size_t i = 0; i < pending.size(); i++) {
    if (pending[i] == other)
      return true;
    for (SimComponent* child : pending[i]->mComponentList)
      if (child)
        pending.push_back(child);
  }
  return false;
}

// The copy holds plain pointers. It is unaffected by changes to the list, but a deleted component
// leaves a dangling entry in it.
Vector<SimComponent*> SimComponent::snapshotComponents()
{
  lockComponentList();
  Vector<SimComponent*> copy(mComponentList);
  unlockComponentList();
  return copy;
}

// Cuts the links only; erasing the list entry is left to the caller.
void SimComponent::detachComponent(SimComponent* component)
{
  clearNotify(component);
  if (component->mHolder.getObject() == this)
    component->mHolder = nullptr;
  component->mOwner = nullptr;
}

// Adding a component already held succeeds without a second callback. No interface is published
// here: that waits for onAdd, either of a component above or of the added one, whose own
// registration reaches up through the owner set here.
bool SimComponent::addComponent(SimComponent* component)
{
  if (!component)
    return false;
  if (holdsComponent(component))
    return true;

  // A tree stays a tree: nothing is added below itself, and a component held by another list stays there.
  if (component->isInTree(this)) {
    Con::errorf("SimComponent::addComponent - component %d cannot be added to itself or below itself.",
                S32(component->getId()));
    return false;
  }
  SimObject* holder = component->mHolder.getObject();
  if (holder && holder != this) {
    Con::errorf("SimComponent::addComponent - component %d already belongs to component %d.",
                S32(component->getId()), S32(holder->getId()));
    return false;
  }

  // The script callback runs without the list locked: it may delete either side or add the component elsewhere.
  SimObjectPtr<SimObject> self(this);
  SimObjectPtr<SimObject> added(component);
  if (!component->onComponentAdd(this))
    return false;
  if (self.isNull() || added.isNull())
    return false;

  MutexGuard guard(mComponentMutex);
  // The callback may already have added the component to this list; a second entry would break the
  // one-list rule.
  if (mComponentList.contains(component))
    return true;
  // The earlier checks are repeated because the callback may have given the component to another
  // list or placed this object below it.
  holder = component->mHolder.getObject();
  if ((holder && holder != this) || component->isInTree(this))
    return false;
  component->mOwner = this;
  component->mHolder = this;
  mComponentList.push_back(component);
  // From here on the child's deletion reaches onDeleteNotify, which takes it out of the list.
  deleteNotify(component);
  return true;
}

// The removed component is not deleted, so the caller becomes responsible for it. False means only
// that it was null or not held.
bool SimComponent::removeComponent(SimComponent* component)
{
  if (!component || !holdsComponent(component))
    return false;
  SimObjectPtr<SimObject> self(this);
  SimObjectPtr<SimObject> watched(component);
  component->onComponentRemove(this);
  // The callback may have deleted either side (a deleted child has left the list already).
  if (self.isNull() || watched.isNull())
    return true;

  MutexGuard guard(mComponentMutex);
  // Looked up only now, since the callback may have removed the component or shifted its position.
  const S32 index = mComponentList.find_next(component);
  if (index >= 0) {
    mComponentList.erase(U32(index));
    detachComponent(component);
  }
  return true;
}

// No callback runs here, so the lock can be held for the whole walk. The components live on
// without an owner.
bool SimComponent::clearComponents()
{
  MutexGuard guard(mComponentMutex);
  for (SimComponent* component : mComponentList)
    detachComponent(component);
  mComponentList.clear();
  return true;
}

// Runs on the added component, with the id of its new parent as argument. The script's result is
// ignored, so only an override can refuse.
bool SimComponent::onComponentAdd(SimComponent* other)
{
  Con::executef(this, 2, "onComponentAdd", Con::getIntArg(S32(other->getId())));
  return true;
}

void SimComponent::onComponentRemove(SimComponent* other)
{
  Con::executef(this, 2, "onComponentRemove", Con::getIntArg(S32(other->getId())));
}

bool SimComponent::getInterfaces(ComponentInterfaceCache::InterfaceList* list, const char* type, const char* name,
                                 const SimComponent* owner, bool notOwner)
{
  return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

bool SimComponent::registerCachedInterface(const char* type, const char* name, SimComponent* provider,
                                           ComponentInterface* iface)
{
  if (!mInterfaceCache.add(type, name, provider, iface))
    return false;
  iface->setOwner(provider);
  // Owner references cannot form a loop (addComponent refuses one), but guard the walk all the same.
  U32 steps = 0;
  // The walk follows the owner references as they stand. While C is owned by A and A by R, C
  // registering itself fills the caches of C, A and R in that order.
  for (SimComponent* owner = getOwner(); owner && owner != this && steps < 4096;
       owner = owner->getOwner(), steps++)
    if (!owner->mInterfaceCache.add(type, name, provider, iface))
      return false;
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(SimComponent, addComponents, bool, 3, 64, "%obj.addComponents( %compObjName, %compObjName2, ... );\n"
              "Adds additional components to current list.\n"
              "@param Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
  // Arguments 0 and 1 are the method name and the object, so component names start at 2. The
  // result is true even when a name is unknown or an addition is refused.
  for (S32 i = 2; i < argc; i++) {
    SimComponent* component = nullptr;
    if (Sim::findObject(argv[i], component))
      object->addComponent(component);
    else
      Con::printf("SimComponent::addComponents - Invalid Component Object \"%s\"", argv[i]);
  }
  return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64, "%obj.removeComponents( %compObjName, %compObjName2, ... );\n"
              "Removes components by name from current list.\n"
              "@param objNamex Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
  for (S32 i = 2; i < argc; i++) {
    SimComponent* component = nullptr;
    if (Sim::findObject(argv[i], component))
      object->removeComponent(component);
    else
      Con::printf("SimComponent::removeComponents - Invalid Component Object \"%s\"", argv[i]);
  }
  return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2, "() Get the current component count\n"
              "@return The number of components in the list as an integer")
{
  return S32(object->getComponentCount());
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3, "(idx) Get the component corresponding to the given index.\n"
              "@param idx An integer index value corresponding to the desired component.\n"
              "@return The id of the component at the given index as an integer")
{
  const S32 index = Con::parseInt(argv[2]);
  // Checked here as well as in getComponent so that a bad index is reported to the script author;
  // the script receives 0 in place of an id.
  if (index < 0 || U32(index) >= object->getComponentCount()) {
    Con::errorf("SimComponent::getComponent - Invalid index %d", index);
    return 0;
  }
  SimComponent* component = object->getComponent(index);
  return component ? S32(component->getId()) : 0;
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3, "(enabled) Sets or unsets the enabled flag\n"
              "@param enabled Boolean value\n"
              "@return No return value")
{
  object->setEnabled(Con::parseBool(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2, "() Check whether SimComponent is currently enabled\n"
              "@return true if enabled and false if not")
{
  return object->isEnabled();
}
