// Components: the interface cache, the component tree and its ownership, and the routing of method calls to
// the components of an object.
#include "component/dynamicConsoleMethodComponent.h"
#include "component/simpleComponent.h"
#include "console/scriptPathsTestSupport.h"

#include <string>
#include <vector>

namespace
{
class TestInterface : public ComponentInterface
{
};

using ComponentTest = ScriptPathsTest;

/// Logs its unregistration and destruction by id.
class TracedComponent : public SimComponent
{
public:
  static std::vector<std::string>& log()
  {
    static std::vector<std::string> events;
    return events;
  }
  ~TracedComponent() override { log().push_back("destroy " + std::to_string(getId())); }
  void onRemove() override
  {
    log().push_back("remove " + std::to_string(getId()));
    SimComponent::onRemove();
  }
};

std::vector<SimComponent*> componentsOf(SimComponent* owner)
{
  std::vector<SimComponent*> list;
  for (U32 i = 0; i < owner->getComponentCount(); i++)
    list.push_back(owner->getComponent(S32(i)));
  return list;
}
} // namespace

TEST_F(ComponentTest, InterfaceCacheMatchesPatternsAndProviders)
{
  SimComponent* a = make<SimComponent>();
  SimComponent* b = make<SimComponent>();
  TestInterface ia, ib, ic;
  ComponentInterfaceCache cache;
  EXPECT_TRUE(cache.add("render", "sprite", a, &ia));
  EXPECT_TRUE(cache.add("render", "text", b, &ib));
  EXPECT_TRUE(cache.add(nullptr, "behaviors", a, &ic));
  // the same provider offering a matching type and name again is refused
  EXPECT_FALSE(cache.add("render", "sprite", a, &ib));
  EXPECT_TRUE(cache.add("render", "sprite", b, &ia));

  struct Case
  {
    const char* type;
    const char* name;
    SimComponent* owner;
    bool notOwner;
    U32 count;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, 4},   // everything
      {"REND*", nullptr, nullptr, false, 3},   // patterns ignore case; a null type is not matched by a pattern
      {"render", "?ext", nullptr, false, 1},
      {nullptr, nullptr, a, false, 2},         // only a's entries
      {nullptr, nullptr, a, true, 2},          // all but a's
      {"*", "behaviors", nullptr, false, 0},   // the null type does not match "*"
      {nullptr, "behav*", nullptr, false, 1},
  };
  for (const Case& c : cases) {
    ComponentInterfaceCache::InterfaceList list;
    EXPECT_EQ(cache.enumerate(&list, c.type, c.name, c.owner, c.notOwner), c.count)
        << (c.type ? c.type : "null") << " " << (c.name ? c.name : "null");
    EXPECT_EQ(list.size(), c.count);
  }

  // An entry whose provider was deleted is no longer handed out.
  b->deleteObject();
  EXPECT_EQ(cache.enumerate(nullptr, nullptr, nullptr, nullptr, false), 2u);
}

// The two checks the component system has always shipped with, as unit tests.
TEST_F(ComponentTest, DependentInterfaceIsFoundThroughTheOwner)
{
  SimComponent* parent = new SimComponent;
  SimpleComponent* simple = new SimpleComponent;
  MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
  ASSERT_TRUE(parent->addComponent(simple));
  ASSERT_TRUE(parent->addComponent(advanced));
  ASSERT_TRUE(simple->registerObject());
  ASSERT_TRUE(advanced->registerObject());
  ASSERT_TRUE(parent->registerObject());
  EXPECT_TRUE(parent->isProperlyAdded()) << "Parent component not properly added!";
  EXPECT_TRUE(advanced->testDependentInterface()) << "Dependent interface test failed.";

  // Once the provider is gone the dependent interface is no longer valid.
  parent->removeComponent(simple);
  simple->deleteObject();
  EXPECT_FALSE(advanced->testDependentInterface());
  parent->removeComponent(advanced);
  parent->deleteObject();
  advanced->deleteObject();
}

TEST_F(ComponentTest, InterfaceIsCachedInTheProviderAndItsOwner)
{
  SimpleComponent* simple = new SimpleComponent;
  ASSERT_TRUE(simple->registerObject());
  SimComponent* parent = new SimComponent;
  parent->addComponent(simple);
  ASSERT_TRUE(parent->registerObject());

  ComponentInterfaceCache::InterfaceList own;
  ASSERT_TRUE(simple->getInterfaces(&own));
  SimpleComponentInterface* fromOwner = parent->getInterface<SimpleComponentInterface>();
  ASSERT_NE(fromOwner, nullptr);
  EXPECT_EQ(own[0], fromOwner);
  EXPECT_EQ(fromOwner, &simple->getSimpleInterface());
  EXPECT_TRUE(fromOwner->isValid());
  EXPECT_EQ(fromOwner->getOwner(), simple);
  EXPECT_EQ(parent->getInterface<SimpleComponentInterface>("example", "isforty*"), fromOwner);
  EXPECT_EQ(parent->getInterface<SimpleComponentInterface>("other"), nullptr);
  // the same interface again is refused
  EXPECT_FALSE(parent->registerCachedInterface("example", "isfortytwo", simple, fromOwner));

  parent->removeComponent(simple);
  simple->deleteObject();
  parent->deleteObject();
}

TEST_F(ComponentTest, TreeStaysATree)
{
  SimComponent* a = make<SimComponent>("compA");
  SimComponent* b = make<SimComponent>("compB");
  SimComponent* c = make<SimComponent>("compC");
  SimComponent* other = make<SimComponent>("compOther");
  ConsoleCapture capture;

  EXPECT_FALSE(a->addComponent(a));
  EXPECT_FALSE(a->addComponent(nullptr));
  EXPECT_TRUE(a->addComponent(b));
  EXPECT_TRUE(a->addComponent(b)); // already there: one entry
  EXPECT_TRUE(b->addComponent(c));
  EXPECT_FALSE(c->addComponent(a)); // a is above c
  EXPECT_FALSE(b->addComponent(a));
  EXPECT_FALSE(other->addComponent(c)); // c belongs to b
  EXPECT_EQ(componentsOf(a), std::vector<SimComponent*>{b});
  EXPECT_EQ(componentsOf(b), std::vector<SimComponent*>{c});
  EXPECT_TRUE(capture.contains("cannot be added to itself or below itself"));
  EXPECT_TRUE(capture.contains("already belongs to component"));

  // Once removed, it may go elsewhere.
  EXPECT_FALSE(a->removeComponent(c)); // not a's own
  EXPECT_TRUE(b->removeComponent(c));
  EXPECT_EQ(c->getOwner(), nullptr);
  EXPECT_TRUE(other->addComponent(c));
  EXPECT_EQ(c->getOwner(), other);
}

TEST_F(ComponentTest, ChildDeletedFromOutsideLeavesTheList)
{
  SimComponent* owner = make<SimComponent>();
  SimComponent* a = make<SimComponent>();
  SimComponent* b = make<SimComponent>();
  owner->addComponent(a);
  owner->addComponent(b);
  a->deleteObject();
  EXPECT_EQ(componentsOf(owner), std::vector<SimComponent*>{b});

  // And an owner deleted first leaves its former child without an owner (it deletes it when registered).
  SimComponent* loose = new SimComponent;
  SimComponent* holder = make<SimComponent>();
  holder->addComponent(loose);
  EXPECT_EQ(loose->getOwner(), holder);
  holder->deleteObject(); // destroys the unregistered child too
}

TEST_F(ComponentTest, DeletingAnOwnerDeletesItsComponentsFirstToLast)
{
  TracedComponent::log().clear();
  SimComponent* owner = make<SimComponent>();
  TracedComponent* first = new TracedComponent;
  TracedComponent* second = new TracedComponent;
  ASSERT_TRUE(first->registerObject());
  ASSERT_TRUE(second->registerObject());
  TracedComponent* grandchild = new TracedComponent; // never registered: destroyed directly
  first->addComponent(grandchild);
  owner->addComponent(first);
  owner->addComponent(second);
  const std::string firstId = idText(first), secondId = idText(second);
  owner->deleteObject();
  // each child deletes its own children while it is removed, before it is destroyed itself
  EXPECT_EQ(TracedComponent::log(), (std::vector<std::string>{"remove " + firstId, "destroy 0",
                                                              "destroy " + firstId, "remove " + secondId,
                                                              "destroy " + secondId}));
}

TEST_F(ComponentTest, InvalidArgumentsOfTheConsoleMethods)
{
  SimComponent* owner = make<SimComponent>("argOwner");
  SimComponent* child = make<SimComponent>("argChild");
  ConsoleCapture capture;
  EXPECT_EQ(callMethod(owner, "addComponents", "argChild", "noSuchThing"), "1");
  EXPECT_TRUE(capture.contains("SimComponent::addComponents - Invalid Component Object \"noSuchThing\""));
  EXPECT_EQ(callMethod(owner, "getComponentCount"), "1");
  EXPECT_EQ(callMethod(owner, "getComponent", "0"), idText(child));
  for (const char* bad : {"-1", "1"})
    EXPECT_EQ(callMethod(owner, "getComponent", bad), "0");
  EXPECT_TRUE(capture.contains("SimComponent::getComponent - Invalid index -1"));
  EXPECT_TRUE(capture.contains("SimComponent::getComponent - Invalid index 1"));
  EXPECT_EQ(callMethod(owner, "removeComponents", "noSuchThing", "argChild"), "1");
  EXPECT_TRUE(capture.contains("SimComponent::removeComponents - Invalid Component Object \"noSuchThing\""));
  EXPECT_EQ(callMethod(owner, "getComponentCount"), "0");

  // "new" takes components between its parentheses; a name that is none is reported and skipped.
  eval("new SimComponent(argNew, argChild, noSuchThing);");
  SimComponent* created = nullptr;
  ASSERT_TRUE(Sim::findObject("argNew", created));
  EXPECT_EQ(componentsOf(created), std::vector<SimComponent*>{child});
  EXPECT_TRUE(capture.contains("SimComponent::processArguments - Invalid Component Object \"noSuchThing\""));

  // the Enabled field goes through setEnabled
  EXPECT_EQ(eval("argNew.Enabled = \"false\"; return argNew.isEnabled() @ argNew.Enabled;"), "00");
  EXPECT_EQ(eval("argNew.setEnabled(\"true\"); return argNew.isEnabled() @ argNew.Enabled;"), "11");
}

//---------------------------------------------------------------------------------------------------------------
// Routing

class ComponentRouting : public ComponentTest
{
protected:
  void SetUp() override
  {
    ComponentTest::SetUp();
    eval("function RouteA::ping(%this, %x) { %junk = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" @ %x @ \"bbbbbbbbbbbbbbbb\";"
         "  $log = $log @ \"A\" @ %x; return \"a\"; }"
         "function RouteB::ping(%this, %x) { $log = $log @ \"B\" @ %x; return \"b\"; }"
         "function RouteOwner::ping(%this, %x) { $log = $log @ \"O\" @ %x; return \"o\"; }"
         "function RouteA::onlyBelow(%this) { $log = $log @ \"a\" @ %this.getName(); return \"a\"; }"
         "function RouteB::onlyBelow(%this) { $log = $log @ \"b\"; return \"b\"; }"
         "function RouteLeaf::onlyBelow(%this) { $log = $log @ \"l\"; }"
         "function RouteA::killOwner(%this) { RouteOwner.delete(); }");
    owner = make<DynamicConsoleMethodComponent>("RouteOwner");
    a = make<DynamicConsoleMethodComponent>("RouteA");
    b = make<DynamicConsoleMethodComponent>("RouteB");
    leaf = make<DynamicConsoleMethodComponent>("RouteLeaf");
    owner->addComponent(a);
    owner->addComponent(b);
    a->addComponent(leaf);
  }
  DynamicConsoleMethodComponent *owner = nullptr, *a = nullptr, *b = nullptr, *leaf = nullptr;
};

TEST_F(ComponentRouting, CallsReachComponentsLastToFirstThenTheOwner)
{
  expectOnBothPaths({
      // the owner has the method itself: a script call runs it alone
      {"$log = \"\"; $r = RouteOwner.ping(1); return $log @ \":\" @ $r;", "O1:o"},
      // calls through the console (engine callbacks, "call", "callMethod") run the components first
      {"$log = \"\"; $r = RouteOwner.call(\"ping\", 2); return $log @ \":\" @ $r;", "B2A2O2:o"},
      {"$log = \"\"; $r = RouteOwner.callMethod(\"ping\", 3); return $log @ \":\" @ $r;", "B3A3O3:"},
      // only components have it: they run (a component routes to its own components first), the owner
      // gives nothing
      {"$log = \"\"; $r = RouteOwner.onlyBelow(); return $log @ \":\" @ $r;", "blaRouteA:"},
      // a disabled component is skipped until enabled again
      {"RouteB.setEnabled(false); $log = \"\"; RouteOwner.call(\"ping\", 4); return $log;", "A4O4"},
      {"$log = \"\"; RouteOwner.onlyBelow(); return $log;", "laRouteA"},
      {"RouteB.setEnabled(true); $log = \"\"; RouteOwner.onlyBelow(); return $log;", "blaRouteA"},
      // a component called directly does not reach its owner
      {"$log = \"\"; RouteA.call(\"onlyBelow\"); return $log;", "laRouteA"},
  });
}

TEST_F(ComponentRouting, OnlyAMethodThatNobodyHasIsReported)
{
  ConsoleCapture capture;
  eval("RouteOwner.onlyBelow();");
  EXPECT_FALSE(capture.contains("Unknown command"));
  eval("RouteOwner.nobodyHasThis();");
  EXPECT_TRUE(capture.contains("Unknown command nobodyHasThis."));
}

TEST_F(ComponentRouting, EngineCallbackArgumentsSurviveTheComponentsScripts)
{
  // The argument text lies in the console's argument buffer, which the components' scripts reuse.
  Con::evaluate("$log = \"\";");
  Con::executef(owner, 2, "ping", Con::getIntArg(77));
  EXPECT_EQ(std::string(Con::getVariable("$log")), "B77A77O77");
}

TEST_F(ComponentRouting, ComponentDeletingItsOwnerEndsTheCall)
{
  SimObjectPtr<SimObject> watch(owner);
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    if (watch.isNull()) {
      owner = make<DynamicConsoleMethodComponent>("RouteOwner");
      a = make<DynamicConsoleMethodComponent>("RouteA");
      owner->addComponent(a);
      watch = owner;
    }
    EXPECT_EQ(eval("return RouteOwner.killOwner();"), "");
    EXPECT_TRUE(watch.isNull());
    owner = make<DynamicConsoleMethodComponent>("RouteOwner");
    a = make<DynamicConsoleMethodComponent>("RouteA");
    owner->addComponent(a);
    watch = owner;
    Con::executef(owner, 1, "killOwner");
    EXPECT_TRUE(watch.isNull());
  }
  gScriptFastPaths = true;
}
