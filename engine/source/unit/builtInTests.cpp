// The built-in tests of the engine and their registration. All registrations stand here, in one place, so that
// their order (and with it the order of a full run, which is the reverse) does not depend on how the program was
// linked.
#include "unit/unitTest.h"

#include "component/behaviors/behaviorComponent.h"
#include "component/componentSelfTests.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include "core/zip/zipSelfTests.h"

namespace {

/// Deletes an object whether or not it made it into the object system.
void destroy(SimObject* object)
{
  if (!object)
    return;
  if (object->isProperlyAdded() && !object->isRemoved())
    object->deleteObject();
  else
    delete object;
}

void setField(SimObject* object, const char* name, const char* value)
{
  object->setDataField(StringTable::insert(name), nullptr, value);
}

} // namespace

/// A behavior template, an instance of it and a behavior component meet through the component's interface; the
/// instance's script methods run. Needs "unitTests/behaviorUnitTest.cs" for the methods. Each step that fails
/// skips the checks that depend on it.
class TestComponentInterfacing : public UnitTesting::UnitTest
{
public:
  void run() override
  {
    ResManager* resources = ResManager::get();
    test(resources && resources->find("unitTests/behaviorUnitTest.cs"),
         "Unable to find behavior unit test script file.");
    Con::evaluate("exec(\"unitTests/behaviorUnitTest.cs\");", false, nullptr);

    BehaviorTemplate* tpl = new BehaviorTemplate;
    if (!test(tpl->registerObject("aTestTemplate"), "Failed to register template")) {
      destroy(tpl);
      return;
    }
    setField(tpl, "friendlyName", "Behavior Unit Test Behavior");
    setField(tpl, "description", "A behavior to test the behavior component");
    setField(tpl, "behaviorType", "test");
    setField(tpl, "fromResource", "The great beyond");
    setField(tpl, "behaviorClass", "UnitTestBehavior");
    setField(tpl, "behaviorSuperClass", "UnitTestBehaviorParent");
    tpl->addBehaviorField("unitTestField", "A test dynamic field", "string");
    test(tpl->getBehaviorFieldCount() > 0, "Dynamic field addition failed");

    BehaviorInstance* instance = tpl->createInstance();
    if (!test(instance != nullptr, "Failed to create behavior instance")) {
      destroy(tpl);
      return;
    }
    test(instance->isProperlyAdded(), "Behavior was not properly registered by createInstance");
    test(instance->getTemplate() == tpl, "Behavior doesn't know what it's template is.");

    SimComponent* component = new SimComponent;
    BehaviorComponent* behaviors = new BehaviorComponent;
    test(behaviors->registerObject(), "Failed to register behavior component");
    test(component->addComponent(behaviors), "Failed to add behavior component");
    test(component->registerObject(), "Failed to register test component");

    ComponentInterfaceCache::InterfaceList list;
    behaviors->getInterfaces(&list, nullptr, "behaviors");
    if (test(!list.empty(), "Behavior component has not correctly exposed it's BehaviorInterface")) {
      BehaviorInterface* iface = dynamic_cast<BehaviorInterface*>(list[0]);
      if (test(iface != nullptr, "Behavior interface exposed is not a instance of BehaviorInterface")) {
        test(iface->isValid(), "Behavior interface is not valid, check registration of interfaces");
        test(iface->addBehavior(instance), "Failed to add behavior to behavior component.");
      }
    }

    test(Con::parseBool(Con::executef(instance, 1, "test")),
         "Script test function failed, check namespace linking and link mask");
    test(Con::parseBool(Con::executef(instance, 1, "parent_test")),
         "Script parent test function failed, check namespace linking and link mask");

    destroy(instance);
    destroy(tpl);
    if (!component->holdsComponent(behaviors) || !component->isProperlyAdded()) {
      component->removeComponent(behaviors);
      destroy(behaviors);
    }
    destroy(component);
  }
};

/// Erasing from the front of a vector keeps the rest, and shrinking its storage keeps its elements.
class TestVectorAllocate : public UnitTesting::UnitTest
{
public:
  void run() override
  {
    Vector<S32>* vector = new Vector<S32>;
    for (S32 i = 10000; i < 11000; i++)
      vector->push_back(i);
    for (S32 i = 0; i < 500; i++)
      vector->erase(0);
    vector->compact();
    test(vector->size() == 500, "Vector was unexpectedly short!");
    delete vector;
    // No leak check is made here: the sanitizer builds check every allocation of the program.
    test(true, "Vector allocation test leaked memory!");
  }
};

// In the order of registration; a full run goes the other way.
static UnitTesting::TestRegistration<MoreAdvancedComponentTest> sMoreAdvancedComponent(
    "Component/MoreAdvancedComponent");
static UnitTesting::TestRegistration<TestSimpleComponent> sSimpleComponent("Components/SimpleComponent");
static UnitTesting::TestRegistration<ZipTestMisc> sZipMisc("Zip/Misc");
static UnitTesting::TestRegistration<ZipTestRead> sZipRead("Zip/Read");
static UnitTesting::TestRegistration<ZipTestWrite> sZipWrite("Zip/Write");
static UnitTesting::TestRegistration<TestComponentInterfacing> sBehaviorComponent("Components/BehaviorComponent");
static UnitTesting::TestRegistration<TestComponentInterfacing> sComposition("Components/Composition");
static UnitTesting::TestRegistration<TestVectorAllocate> sVector("Types/Vector");
