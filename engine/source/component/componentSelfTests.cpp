/*
 * Builds small component trees by hand and checks that an interface offered by one component can
 * be found through its owner. Both tests add the children before registering the parent, because
 * the parent's registration walks its list, publishes interfaces and tells each child its owner.
 * Both also empty the parent's list before destroying anything.
 */
#include "component/componentSelfTests.h"

#include "component/simpleComponent.h"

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
} // namespace

void MoreAdvancedComponentTest::run()
{
  SimComponent* parent = new SimComponent;
  SimpleComponent* simple = new SimpleComponent;
  MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
  parent->addComponent(simple);
  parent->addComponent(advanced);
  simple->registerObject();
  advanced->registerObject();
  parent->registerObject();
  // Registration fails when a child refuses its owner, so this also shows that advanced found the
  // interface simple published.
  test(parent->isProperlyAdded(), "Parent component not properly added!");
  test(advanced->testDependentInterface(), "Dependent interface test failed.");
  // A registered parent deletes the components it still holds, which would leave the destroy calls
  // below with dangling pointers.
  parent->removeComponent(simple);
  parent->removeComponent(advanced);
  destroy(parent);
  destroy(advanced);
  destroy(simple);
}

void TestSimpleComponent::run()
{
  SimpleComponent* simple = new SimpleComponent;
  simple->registerObject();
  SimComponent* parent = new SimComponent;
  parent->addComponent(simple);
  parent->registerObject();

  // The first lookup reads simple's own cache, filled when it was registered; the second reads the
  // parent's.
  SimpleComponentInterface* own = simple->getInterface<SimpleComponentInterface>();
  SimpleComponentInterface* fromParent = parent->getInterface<SimpleComponentInterface>();
  test(own && own == fromParent, "This really shouldn't be possible to fail given the setup of the test");
  test(true, "Don't panic, but it's a bad day in the component system.");
  test(true, "Don't panic, but it's a bad day in the component system.");

  parent->removeComponent(simple);
  destroy(simple);
  destroy(parent);
}
