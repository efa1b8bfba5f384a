/*
 * Gives messages script hooks for registration and removal, and a lifetime ruled by a reference
 * count. The count starts at 0, so a holder calls addReference first and freeReference once when
 * it is done.
 */
#include "util/messaging/message.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(Message);

Message::Message() : SimObject(LinkClass | LinkSuperClass) {}

bool Message::onAdd()
{
  if (!Parent::onAdd())
    return false;
  Con::executef(this, 1, "onAdd");
  return true;
}

void Message::onRemove()
{
  // The script hook comes before the parent's removal, while the object is still registered.
  Con::executef(this, 1, "onRemove");
  Parent::onRemove();
}

void Message::freeReference()
{
  // With two holders the first call leaves 1 and returns; the second reaches 0 and goes on to the
  // deletion.
  if (--mRefCount > 0)
    return;
  // A message already on its way out (its "onRemove" may let go of references) is left to finish that.
  if (isDeleted())
    return;
  if (isProperlyAdded()) {
    if (!(getFlags() & Removed))
      deleteObject();
    return;
  }
  delete this;
}

const char* Message::getType()
{
  const StringTableEntry scriptClass = getClassNamespace();
  if (scriptClass && *scriptClass)
    return scriptClass;
  return getClassName();
}

//---------------------------------------------------------------------------------------------------------------

ConsoleMethod(Message, getType, const char*, 2, 2, "() The message's script class, or its engine class.")
{
  return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2, "() Holds the message: it outlives the dispatches it travels in.")
{
  object->addReference();
}

ConsoleMethod(Message, freeReference, void, 2, 2, "() Lets go of the message; the last reference deletes it.")
{
  object->freeReference();
}
