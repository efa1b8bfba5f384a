// Datablocks, and the plain object and group that scripts create.
#include "console/simBase.h"
#include "console/console.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);
IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

S32 SimDataBlock::sNextModifiedKey = 0;
SimObjectId SimDataBlock::sNextObjectId = DataBlockObjectIdFirst;

//---------------------------------------------------------------------------------------------------------------
// SimDataBlock

SimDataBlock::SimDataBlock() : SimObject(0) {}

void SimDataBlock::initPersistFields()
{
  Parent::initPersistFields();
}

bool SimDataBlock::assignId()
{
  const SimObjectId id = getId();
  if (id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast)
    return true;
  if (sNextObjectId > DataBlockObjectIdLast) {
    // Ids past the range belong to messages and to ordinary objects; handing them out here would collide.
    Con::errorf("SimDataBlock::assignId - no datablock ids left (%d..%d are in use); datablock '%s' gets an "
                "ordinary object id.",
                S32(DataBlockObjectIdFirst), S32(DataBlockObjectIdLast), getName() ? getName() : "");
    return false;
  }
  setId(sNextObjectId++);
  return true;
}

void SimDataBlock::resetCounters()
{
  sNextModifiedKey = 0;
  sNextObjectId = DataBlockObjectIdFirst;
}

bool SimDataBlock::onAdd()
{
  if (!Parent::onAdd())
    return false;
  modifiedKey = ++sNextModifiedKey;
  const SimObjectId id = getId();
  if (id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast) {
    if (SimGroup* group = Sim::getDataBlockGroup())
      group->addObject(this);
  }
  return true;
}

void SimDataBlock::onStaticModified(const char* /*slotName*/, const char* /*value*/)
{
  // A fresh stamp, never the one taken at registration, so that every write is seen as a change.
  modifiedKey = ++sNextModifiedKey;
}

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "() Use the deleteDataBlocks function to cause a server to delete all datablocks that have thus far "
                "been loaded and defined.\nThis is usually done in preparation of downloading a new set of "
                "datablocks, such as occurs on a mission change, but it is also useful during development.")
{
  if (SimGroup* group = Sim::getDataBlockGroup()) {
    // Each datablock is looked up again before it goes: one's onRemove may delete others. A datablock that is
    // already being deleted (this was called from its onRemove) stays in the list until that deletion ends.
    Vector<SimObjectId> ids;
    for (SimObject* member : *group)
      ids.push_back(member->getId());
    for (U32 i = ids.size(); i-- > 0;) {
      SimObject* member = Sim::findObjectById(ids[i]);
      if (member && member->getGroup() == group && !member->isRemoved())
        member->deleteObject();
    }
  }
  SimDataBlock::resetCounters();
}

//---------------------------------------------------------------------------------------------------------------
// ScriptObject and ScriptGroup

ScriptObject::ScriptObject() : SimObject(LinkClass | LinkSuperClass) {}

void ScriptObject::initPersistFields()
{
  Parent::initPersistFields();
}

bool ScriptObject::onAdd()
{
  if (!Parent::onAdd())
    return false;
  Con::executef(this, 2, "onAdd", Con::getIntArg(S32(getId())));
  return true;
}

void ScriptObject::onRemove()
{
  Con::executef(this, 2, "onRemove", Con::getIntArg(S32(getId())));
  Parent::onRemove();
}

ScriptGroup::ScriptGroup() = default;

void ScriptGroup::initPersistFields()
{
  Parent::initPersistFields();
}

bool ScriptGroup::onAdd()
{
  if (!Parent::onAdd())
    return false;
  Con::executef(this, 2, "onAdd", Con::getIntArg(S32(getId())));
  return true;
}

void ScriptGroup::onRemove()
{
  Con::executef(this, 2, "onRemove", Con::getIntArg(S32(getId())));
  Parent::onRemove();
}
