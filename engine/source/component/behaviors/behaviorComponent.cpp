/*
 * Gives an object an ordered list of behavior instances and lets script calls on the object run in
 * them too. Instances arrive through addBehavior, either directly or from "_behaviorN" fields that
 * addBehaviors turns into instances and write produces again on saving. callMethodArgList runs a
 * method in the behaviors in list order and then hands the call to the components; mInBehaviorCall
 * keeps it and handlesConsoleMethod from entering the behaviors a second time. Callbacks run
 * script that may change the list or delete the owner, so code that goes on after one must check
 * again what still exists.
 */
#include "component/behaviors/behaviorComponent.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simFieldDictionary.h"
#include "core/stream.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT(BehaviorComponent);

namespace
{
/// The method `name` of a behavior: a function of the namespace named after its template (methods that every
/// object has, such as getName or schedule, are the owner's alone and do not run in its behaviors).
Namespace::Entry* behaviorMethod(BehaviorInstance* behavior, StringTableEntry name)
{
  // Names are string table entries, so they are compared as pointers. The instance must already
  // use its template's namespace, or it has no methods of its own to offer.
  Namespace* ns = behavior ? behavior->getNamespace() : nullptr;
  BehaviorTemplate* tpl = behavior ? behavior->getTemplate() : nullptr;
  StringTableEntry templateName = tpl ? tpl->getName() : nullptr;
  if (!ns || !templateName || ns->mName != templateName)
    return nullptr;
  Namespace::Entry* entry = ns->lookup(name);
  // The lookup can find an inherited entry; one whose own namespace is not the template's is
  // refused, so a common object method is not run once more for the behavior.
  if (!entry || !entry->mNamespace || entry->mNamespace->mName != templateName)
    return nullptr;
  return entry;
}
} // namespace

//---------------------------------------------------------------------------------------------------------------
// BehaviorInterface

BehaviorComponent* BehaviorInterface::component() const
{
  // The cast is unchecked: this interface must be owned by a BehaviorComponent. A null owner stays
  // null, and the methods below test for it.
  return static_cast<BehaviorComponent*>(getOwner());
}

bool BehaviorInterface::addBehavior(BehaviorInstance* bi)
{
  BehaviorComponent* owner = component();
  return owner ? owner->addBehavior(bi) : false;
}

bool BehaviorInterface::removeBehavior(BehaviorInstance* bi)
{
  BehaviorComponent* owner = component();
  // Removal through the interface also deletes the instance; to keep it, call the component's own
  // method with false.
  return owner ? owner->removeBehavior(bi, true) : false;
}

const SimSet* BehaviorInterface::getBehaviors()
{
  BehaviorComponent* owner = component();
  // The caller borrows the owner's own list, so the pointer must not outlive the owner, and the
  // contents change as behaviors come and go.
  return owner ? &owner->getBehaviors() : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(S32 index)
{
  BehaviorComponent* owner = component();
  return owner ? owner->getBehavior(index) : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(StringTableEntry templateName)
{
  BehaviorComponent* owner = component();
  return owner ? owner->getBehavior(templateName) : nullptr;
}

void BehaviorInterface::clearBehaviors()
{
  if (BehaviorComponent* owner = component())
    owner->clearBehaviors();
}

bool BehaviorInterface::reOrder(BehaviorInstance* bi, U32 index)
{
  BehaviorComponent* owner = component();
  return owner ? owner->reOrder(bi, index) : false;
}

U32 BehaviorInterface::getBehaviorCount()
{
  BehaviorComponent* owner = component();
  return owner ? owner->getBehaviorCount() : 0;
}

const char* BehaviorInterface::callMethod(S32 argc, const char* argv[])
{
  BehaviorComponent* owner = component();
  if (!owner) {
    // Callers get a valid empty string instead of null, held in a console return buffer because
    // the text must outlive this call.
    char* empty = Con::getReturnBuffer(1);
    empty[0] = 0;
    return empty;
  }
  return owner->callMethodArgList(U32(argc), argv, false);
}

//---------------------------------------------------------------------------------------------------------------
// BehaviorComponent

BehaviorComponent::BehaviorComponent() = default;

BehaviorComponent::~BehaviorComponent() = default;

void BehaviorComponent::initPersistFields()
{
  Parent::initPersistFields();
}

bool BehaviorComponent::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // When loading is deferred, the "_behaviorN" fields stay as they are until addBehaviors is
  // called later.
  if (!isBehaviorLoadDeferred())
    addBehaviors();
  return true;
}

void BehaviorComponent::onRemove()
{
  // Runs before the parent's removal so that the onBehaviorRemove callbacks still find the owner
  // in place.
  clearBehaviors();
  Parent::onRemove();
}

void BehaviorComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
  MutexGuard guard(mComponentMutex);
  // An unselected object is left out itself, but its components are still asked, since one of them
  // may be selected.
  if ((flags & SelectedOnly) && !isSelected()) {
    for (SimComponent* component : snapshotComponents())
      component->write(stream, tabStop, flags);
    return;
  }
  writeObjectHeader(stream, tabStop);
  writeFields(stream, tabStop + 1);
  // The numbers run from 0 without gaps because addBehaviors stops at the first empty slot. The
  // longest name, with a ten-digit index, takes 23 characters and fits the buffer.
  for (U32 i = 0; i < mBehaviors.size(); i++) {
    BehaviorInstance* behavior = static_cast<BehaviorInstance*>(mBehaviors[i]);
    char name[32];
    std::snprintf(name, sizeof(name), "_behavior%u = \"", i);
    writeTabStops(stream, tabStop + 1);
    stream.write(U32(std::strlen(name)), name);
    behavior->writeBehaviorRecord(stream);
    // The four bytes are the closing quote, the semicolon, the carriage return and the line feed.
    stream.write(4, "\";\r\n");
  }
  writeObjectFooter(stream, tabStop);
}

void BehaviorComponent::registerInterfaces(SimComponent* owner)
{
  // The registered pointer leads to a member of this component, so it is valid only as long as the
  // component lives.
  owner->registerCachedInterface(nullptr, "behaviors", this, &mBehaviorInterface);
}

// Turns the saved "_behaviorN" fields into live instances, in index order, until a slot is empty.
// A missing template is passed to the onBehaviorMissing script method if there is one, and
// otherwise logged.
void BehaviorComponent::addBehaviors()
{
  SimObjectPtr<SimObject> self(this);
  char fieldName[64];
  for (U32 i = 0;; i++) {
    std::snprintf(fieldName, sizeof(fieldName), "_behavior%u", i);
    StringTableEntry slot = StringTable::insert(fieldName);
    // A copy is taken because the field is cleared below and script may run before that.
    const std::string record = getDataField(slot, nullptr);
    if (record.empty())
      break;

    // The record: template name, then field name and value pairs, all separated by tabs.
    std::vector<std::string> words;
    // A record of "Jump", "height" and "5" joined by tabs gives three words: the template Jump and
    // one pair setting height to 5. Even a record without a tab gives one word, so words[0]
    // exists.
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = record.find('\t', start);
      words.push_back(record.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos)
        break;
      start = tab + 1;
    }
    StringTableEntry templateName = StringTable::insert(words[0].c_str());

    BehaviorTemplate* tpl = nullptr;
    if (Sim::findObject(templateName, tpl)) {
      if (BehaviorInstance* instance = tpl->createInstance()) {
        // The bound needs a complete pair, so a last field name without a value is ignored. Fields
        // are set before addBehavior so that onBehaviorAdd already sees them.
        for (std::size_t j = 1; j + 1 < words.size(); j += 2)
          instance->setDataField(StringTable::insert(words[j].c_str()), nullptr, words[j + 1].c_str());
        addBehavior(instance);
      }
    } else if (isMethod("onBehaviorMissing")) {
      Con::executef(this, 2, "onBehaviorMissing", templateName);
    } else {
      Con::warnf("BehaviorComponent::addBehaviors - Missing Behavior %s", templateName);
    }
    // The callbacks above may delete this object.
    if (self.isNull())
      return;
    // A cleared slot keeps a second call from creating the same behavior again, and keeps the old
    // record from being saved beside the one that write makes from the live instance.
    setDataField(slot, nullptr, "");
  }
}

bool BehaviorComponent::addBehavior(BehaviorInstance* bi)
{
  // The instance must be registered beforehand; null or an unregistered one is refused and the
  // list stays unchanged.
  if (!bi || !bi->isProperlyAdded())
    return false;
  mBehaviors.pushObject(bi);
  // The owner is set before the callback, so onBehaviorAdd can already use it.
  bi->setBehaviorOwner(this);
  if (bi->isMethod("onBehaviorAdd"))
    Con::executef(bi, 1, "onBehaviorAdd");
  return true;
}

bool BehaviorComponent::removeBehavior(BehaviorInstance* bi, bool deleteBehavior)
{
  if (!bi || !mBehaviors.isMember(bi))
    return false;
  // Taken off the list before the callback, so a script that removes the same instance again gets
  // false instead of recursing. Past the callback no member of this object may be touched, since
  // script may have deleted the object.
  mBehaviors.removeObject(bi);
  SimObjectPtr<SimObject> alive(bi);
  if (bi->isMethod("onBehaviorRemove"))
    Con::executef(bi, 1, "onBehaviorRemove");
  // The callback may have deleted the instance itself.
  if (deleteBehavior && !alive.isNull())
    bi->deleteObject();
  return true;
}

BehaviorInstance* BehaviorComponent::getBehavior(S32 index)
{
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || U32(index) >= mBehaviors.size())
    return nullptr;
  return static_cast<BehaviorInstance*>(mBehaviors.at(index));
}

BehaviorInstance* BehaviorComponent::getBehavior(StringTableEntry templateName)
{
  for (SimObject* member : mBehaviors) {
    BehaviorInstance* bi = static_cast<BehaviorInstance*>(member);
    BehaviorTemplate* tpl = bi->getTemplate();
    // This is a pointer comparison, so the name must come from the string table. With several
    // instances of one template, the first in the list is returned.
    if (tpl && tpl->getName() == templateName)
      return bi;
  }
  return nullptr;
}

void BehaviorComponent::clearBehaviors()
{
  // Each removal runs a script callback that may change the list, or delete this object: the loop ends once the
  // list is empty or the object is gone. A callback that keeps adding behaviors back could hold it forever, so the
  // number of passes is bounded.
  SimObjectPtr<SimObject> self(this);
  for (U32 guard = 0; self && !mBehaviors.empty() && guard < 100000; guard++)
    removeBehavior(static_cast<BehaviorInstance*>(mBehaviors.first()), true);
}

bool BehaviorComponent::reOrder(BehaviorInstance* bi, U32 desiredIndex)
{
  // An index equal to the size is accepted: with 3 behaviors, 0 to 2 name the instance at that
  // place as target, 3 passes a null target and 4 fails.
  if (desiredIndex > mBehaviors.size())
    return false;
  SimObject* target = desiredIndex < mBehaviors.size() ? mBehaviors.at(S32(desiredIndex)) : nullptr;
  return mBehaviors.reorderChild(bi, target);
}

bool BehaviorComponent::handlesConsoleMethod(const char* name, S32* routing)
{
  // The flag and the empty list are tested as in callMethodArgList; otherwise a method could be
  // claimed here that no behavior would then run. "delete", in any letter case, is left to the
  // parent so that a behavior cannot claim it.
  if (!mInBehaviorCall && strcasecmp(name, "delete") != 0 && !mBehaviors.empty()) {
    StringTableEntry method = StringTable::insert(name);
    for (SimObject* member : mBehaviors) {
      if (member && behaviorMethod(static_cast<BehaviorInstance*>(member), method)) {
        *routing = -2;
        return true;
      }
    }
  }
  return Parent::handlesConsoleMethod(name, routing);
}

// What the behaviors return is discarded; the caller gets the result of the components' call that
// follows them, or an empty string if the owner was deleted on the way.
const char* BehaviorComponent::callMethodArgList(U32 argc, const char* argv[], bool callThis)
{
  // While a behavior's method runs, calls on this object go to its components and itself only; a behavior
  // calling its owner must not run in the behaviors again.
  if (mBehaviors.empty() || mInBehaviorCall)
    return routeToComponents(argc, argv, callThis);

  StringTableEntry method = StringTable::insert(argv[0]);

  // Each behavior gets its own copy of the arguments with its id in place of the object's: a behavior's script
  // reuses the string stack and the console buffers the caller's texts may lie in.
  std::vector<std::string> texts(argc);
  // Null arguments become empty texts, so behaviors receive valid strings.
  for (U32 i = 0; i < argc; i++)
    texts[i] = argv[i] ? argv[i] : "";
  std::vector<const char*> args(argc);

  SimObjectPtr<SimObject> self(this);
  // The walk uses a copy because methods may change the list; behaviors added meanwhile do not run
  // in this call.
  std::vector<SimObject*> behaviors(mBehaviors.begin(), mBehaviors.end());
  for (SimObject* member : behaviors) {
    // Behaviors removed or deleted by an earlier one are skipped; a deleted owner ends the walk.
    if (self.isNull())
      return "";
    // Pointers in the copy may be stale, so membership is checked by address before the member is
    // used.
    if (!mBehaviors.isMember(member))
      continue;
    BehaviorInstance* behavior = static_cast<BehaviorInstance*>(member);
    Namespace::Entry* entry = behaviorMethod(behavior, method);
    if (!entry)
      continue;
    char idText[16];
    std::snprintf(idText, sizeof(idText), "%d", S32(behavior->getId()));
    // Filled again for each behavior, so nothing the previous call did to the array carries over.
    // A call of ("onHit", "1200", "5") on object 1200 reaches behavior 1305 as ("onHit", "1305",
    // "5").
    for (U32 i = 0; i < argc; i++)
      args[i] = texts[i].c_str();
    args[0] = method;
    if (argc > 1)
      args[1] = idText;

    // The script's current object is switched to the behavior for the call and then put back. It
    // lives in the global state, so restoring it is possible even if the owner is gone.
    SimObject* savedThis = gEvalState.thisObject;
    mInBehaviorCall = true;
    gEvalState.thisObject = behavior;
    entry->execute(S32(argc), args.data(), &gEvalState);
    gEvalState.thisObject = savedThis;
    // Must come before the flag is reset, since mInBehaviorCall belongs to an object that may no
    // longer exist. Plain false is the right value to restore: this loop is entered only while the
    // flag is false.
    if (self.isNull())
      return "";
    mInBehaviorCall = false;
  }
  argv[0] = method;
  return routeToComponents(argc, argv, callThis);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(BehaviorComponent, addBehavior, bool, 3, 3,
              "(BehaviorInstance bi) Add a behavior to the object\n"
              "@param bi The behavior instance to add\n"
              "@return (bool success) Whether or not the behavior was successfully added")
{
  // An id that names no behavior instance leaves this null, which addBehavior answers with false.
  BehaviorInstance* bi = nullptr;
  Sim::findObject(argv[2], bi);
  return object->addBehavior(bi);
}

ConsoleMethod(BehaviorComponent, removeBehavior, bool, 3, 4,
              "(BehaviorInstance bi, [bool deleteBehavior = true])\n"
              "@param bi The behavior instance to remove\n"
              "@param deleteBehavior Whether or not to delete the behavior\n"
              "@return (bool success) Whether the behavior was successfully removed")
{
  BehaviorInstance* bi = nullptr;
  Sim::findObject(argv[2], bi);
  // Without the third script argument the instance is deleted; a script that wants to keep it must
  // pass false.
  const bool deleteBehavior = argc > 3 ? Con::parseBool(argv[3]) : true;
  return object->removeBehavior(bi, deleteBehavior);
}

ConsoleMethod(BehaviorComponent, clearBehaviors, void, 2, 2,
              "() Clear all behavior instances\n"
              "@return No return value")
{
  object->clearBehaviors();
}

ConsoleMethod(BehaviorComponent, getBehaviorByIndex, S32, 3, 3,
              "(int index) Gets a particular behavior\n"
              "@param index The index of the behavior to get\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
  // Scripts get the object id, or 0 when the index is negative or past the end.
  BehaviorInstance* bi = object->getBehavior(Con::parseInt(argv[2]));
  return bi ? S32(bi->getId()) : 0;
}

ConsoleMethod(BehaviorComponent, getBehavior, S32, 3, 3,
              "(string BehaviorTemplateName) gets a behavior\n"
              "@param BehaviorTemplateName The name of the template of the behavior instance you want\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
  // The name has to go through the string table because the search compares pointers, not text.
  BehaviorInstance* bi = object->getBehavior(StringTable::insert(argv[2]));
  return bi ? S32(bi->getId()) : 0;
}

ConsoleMethod(BehaviorComponent, reOrder, bool, 3, 3,
              "(BehaviorInstance inst, [int desiredIndex = 0])\n"
              "@param inst The behavior instance you want to reorder\n"
              "@return (bool success) Whether or not the behavior instance was successfully reordered")
{
  BehaviorInstance* bi = nullptr;
  if (!Sim::findObject(argv[2], bi))
    return false;
  return object->reOrder(bi, 0);
}

ConsoleMethod(BehaviorComponent, getBehaviorCount, S32, 2, 2,
              "() Get the number of behaviors on the object\n"
              "@return (int count) The number of behaviors on the object")
{
  return S32(object->getBehaviorCount());
}
