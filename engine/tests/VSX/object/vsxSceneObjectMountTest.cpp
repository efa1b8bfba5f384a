// Mounting and link points: ids and shared references of link points, the mounts that are refused, what a
// parent's going does to its children, and that children that go leave nothing behind in their parent.
#include "VSX/vsxBareScene.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/simTestSupport.h"

#include <string>
#include <vector>

namespace {

class vsxSceneObjectMountTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = vsxBareScene(make<vsxSceneGraph>("MountScene"));
  }

  vsxSceneObject* newObject(vsxSceneGraph* in = nullptr)
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    (in ? in : graph)->addToScene(object, true);
    return object;
  }

  static U32 references(vsxSceneObject* object, S32 id)
  {
    const vsxSceneObject::LinkPoint* point = object->findLinkPoint(id);
    return point ? point->count : 0;
  }

  static S32 mountAt(vsxSceneObject* child, vsxSceneObject* parent, vsxVector offset, bool owned = true)
  {
    return child->mount(parent, offset, 0.0f, true, true, owned, true);
  }

  vsxSceneGraph* graph = nullptr;
};

TEST_F(vsxSceneObjectMountTest, LinkPointsTakeTheSmallestFreeIdAndShareAnOffset)
{
  vsxSceneObject* object = newObject();
  EXPECT_EQ(object->addMountNode(vsxVector(1, 0)), 1);
  EXPECT_EQ(object->addMountNode(vsxVector(0, 1)), 2);
  EXPECT_EQ(object->addMountNode(vsxVector(-1, 0)), 3);
  EXPECT_EQ(object->addMountNode(vsxVector(0.00001f, 1)), 2);
  EXPECT_EQ(references(object, 2), 2u);
  object->removeMountNode(2);
  EXPECT_EQ(references(object, 2), 1u);
  object->removeMountNode(2);
  EXPECT_EQ(object->findLinkPoint(2), nullptr);
  EXPECT_EQ(object->addMountNode(vsxVector(0.5f, 0.5f)), 2);

  ConsoleCapture capture;
  object->removeMountNode(9);
  EXPECT_TRUE(capture.contains("vsxSceneObject::removeMountNode() - Couldn't find mount-ID (9)"));
}

TEST_F(vsxSceneObjectMountTest, AMountAtAnOffsetKeepsTheLinkPointItMade)
{
  vsxSceneObject* parent = newObject();
  vsxSceneObject* child = newObject();
  ASSERT_EQ(mountAt(child, parent, vsxVector(0.5f, 0.5f)), 1);
  EXPECT_EQ(references(parent, 1), 2u);
  EXPECT_EQ(parent->getLinkPoints()[0].localOffset, vsxVector(0.5f, 0.5f));
  EXPECT_TRUE(child->dismount());
  EXPECT_EQ(references(parent, 1), 1u);
  EXPECT_FALSE(child->dismount());

  // Mounting again at the same offset shares it and adds only the mount's own reference.
  ASSERT_EQ(mountAt(child, parent, vsxVector(0.5f, 0.5f)), 1);
  EXPECT_EQ(references(parent, 1), 2u);
  EXPECT_EQ(parent->getLinkPoints().size(), 1u);
}

TEST_F(vsxSceneObjectMountTest, RefusedMountsNameTheirReason)
{
  vsxSceneGraph* elsewhere = vsxBareScene(make<vsxSceneGraph>());
  vsxSceneObject* a = newObject();
  vsxSceneObject* b = newObject();
  vsxSceneObject* foreign = newObject(elsewhere);
  vsxSceneObject* loose = make<vsxSceneObject>();
  a->addMountNode(vsxVector(0, 0));

  struct Case
  {
    const char* what;
    vsxSceneObject* child;
    vsxSceneObject* parent;
    std::string message;
  } cases[] = {
      {"no parent", a, nullptr, "vsxSceneObject::mount() - invalid object pointer provided!"},
      {"itself", a, a, "vsxSceneObject::mount() - Cannot mount to myself! ('" + idText(a) + "')"},
      {"another scene", foreign, a,
       "vsxSceneObject::mount() - Object '" + idText(a) + "' is not in the same SceneGraph!"},
      {"in no scene", loose, a, "vsxSceneObject::mount() - Object '" + idText(loose) + "' is not in a SceneGraph!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleCapture capture;
    EXPECT_EQ(mountAt(c.child, c.parent, vsxVector(0, 0)), -1);
    EXPECT_TRUE(capture.contains(c.message));
    EXPECT_FALSE(c.child->getIsMounted());
  }
  // Link points made for a refused mount are taken away again.
  EXPECT_EQ(a->getLinkPoints().size(), 1u);
  EXPECT_EQ(references(a, 1), 1u);

  {
    ConsoleCapture capture;
    EXPECT_EQ(a->mount(b, 5, 0, true, true, true, true), -1);
    EXPECT_TRUE(capture.contains("vsxSceneObject::mount() - '5' is not in a valid mount node!"));
  }

  // A loop: a hangs below b, so b cannot hang below a. b lets go of the mount it had before all the same.
  vsxSceneObject* c = newObject();
  ASSERT_NE(mountAt(a, b, vsxVector(0, 0)), -1);
  ASSERT_NE(mountAt(b, c, vsxVector(0, 0)), -1);
  ConsoleCapture capture;
  EXPECT_EQ(mountAt(b, a, vsxVector(1, 1)), -1);
  EXPECT_TRUE(capture.contains("vsxSceneObject::mount() - Cannot mount to object that's mounted to me! ('" +
                               idText(b) + "')"));
  EXPECT_FALSE(b->getIsMounted());
}

TEST_F(vsxSceneObjectMountTest, AMountedObjectFollowsItsParentInTheSceneList)
{
  vsxSceneObject* child = newObject();
  vsxSceneObject* other = newObject();
  vsxSceneObject* parent = newObject();
  ASSERT_NE(mountAt(child, parent, vsxVector(0, 0)), -1);
  std::vector<vsxSceneObject*> order;
  for (vsxSceneObject* object = graph->getFirstObject(); object; object = graph->getNextObject(object))
    order.push_back(object);
  EXPECT_EQ(order, (std::vector<vsxSceneObject*>{other, parent, child}));
}

TEST_F(vsxSceneObjectMountTest, ALinkPointThatGoesTakesItsMountsWithIt)
{
  vsxSceneObject* parent = newObject();
  vsxSceneObject* child = newObject();
  const S32 id = parent->addMountNode(vsxVector(1, 1));
  ASSERT_EQ(child->mount(parent, id, 0, true, true, true, true), id);
  // The child's reference keeps the link point when its maker lets go.
  parent->removeMountNode(id);
  EXPECT_TRUE(child->getIsMounted());
  EXPECT_EQ(references(parent, id), 1u);
  parent->removeMountNode(id);
  EXPECT_EQ(parent->findLinkPoint(id), nullptr);
  EXPECT_FALSE(child->getIsMounted());
  EXPECT_TRUE(parent->getMountedChildren().empty());

  vsxSceneObject* second = newObject();
  ASSERT_NE(mountAt(child, parent, vsxVector(0, 1)), -1);
  ASSERT_NE(mountAt(second, parent, vsxVector(0, -1)), -1);
  parent->removeAllLinkPoints();
  EXPECT_TRUE(parent->getLinkPoints().empty());
  EXPECT_FALSE(child->getIsMounted());
  EXPECT_FALSE(second->getIsMounted());
  EXPECT_TRUE(parent->getMountedChildren().empty());
  // A tick with nothing left to follow.
  graph->processTick();
}

TEST_F(vsxSceneObjectMountTest, AParentThatGoesTakesItsOwnedChildrenOnTheNextTick)
{
  vsxSceneObject* parent = newObject();
  vsxSceneObject* owned = newObject();
  vsxSceneObject* free = newObject();
  ASSERT_NE(mountAt(owned, parent, vsxVector(1, 0), true), -1);
  ASSERT_NE(mountAt(free, parent, vsxVector(-1, 0), false), -1);
  SimObjectPtr<vsxSceneObject> ownedGuard(owned);
  parent->deleteObject();
  EXPECT_FALSE(ownedGuard.isNull());
  EXPECT_FALSE(free->getIsMounted());
  graph->processTick();
  EXPECT_TRUE(ownedGuard.isNull());
  EXPECT_EQ(free->getSceneGraph(), graph);
}

TEST_F(vsxSceneObjectMountTest, AThousandChildrenMountedAndDeletedLeaveNothingBehind)
{
  vsxSceneObject* parent = newObject();
  std::vector<vsxSceneObject*> children;
  for (int i = 0; i < 1000; i++) {
    vsxSceneObject* child = newObject();
    // Every fifth one goes on its own link point, the rest share the centre.
    ASSERT_NE(mountAt(child, parent, vsxVector(i % 5 == 0 ? F32(i) / 1000 : 0.0f, 0)), -1);
    children.push_back(child);
  }
  EXPECT_EQ(parent->getMountedChildren().size(), 1000u);
  {
    // The ids of a thousand children do not fit the 4096 characters a script result holds.
    ConsoleCapture capture;
    const std::string list = callMethod(parent, "getAllMountedChildren");
    EXPECT_LT(list.size(), 4096u);
    EXPECT_EQ(list.compare(0, idText(children[0]).size() + 1, idText(children[0]) + " "), 0);
    EXPECT_TRUE(capture.contains("vsxSceneObject::getAllMountedChildren() - Too many children to return to "
                                 "scripts!"));
  }
  // Delete odd ones first, then the rest, some by safe deletion.
  for (size_t i = 1; i < children.size(); i += 2)
    children[i]->deleteObject();
  for (size_t i = 0; i < children.size(); i += 2) {
    if (i % 4 == 0)
      children[i]->safeDelete();
    else
      children[i]->deleteObject();
  }
  graph->processTick();
  EXPECT_TRUE(parent->getMountedChildren().empty());
  EXPECT_EQ(callMethod(parent, "getAllMountedChildren"), "");
  EXPECT_EQ(callMethod(parent, "getChildrenOfLinkpoint", "1"), "");
  // Only the link points the mounts made themselves are left, each with its one reference.
  for (const vsxSceneObject::LinkPoint& point : parent->getLinkPoints())
    EXPECT_EQ(point.count, 1u);
  EXPECT_EQ(graph->getSceneObjectCount(), 1u);
}

TEST_F(vsxSceneObjectMountTest, TheLinkPointsFieldReadsEveryOffsetInFull)
{
  vsxSceneObject* object = newObject();
  object->setDataField(StringTable::insert("LinkPoints"), nullptr, "1 0 -0.5 0.25 7");
  EXPECT_EQ(object->getLinkPoints().size(), 2u);
  EXPECT_EQ(std::string(object->getDataField(StringTable::insert("LinkPoints"), nullptr)),
            "1.000 0.000 -0.500 0.250");

  // Offsets far outside the object still come back whole.
  object->setDataField(StringTable::insert("LinkPoints"), nullptr, "1e30 -1e30 3 4");
  const std::string text = object->getDataField(StringTable::insert("LinkPoints"), nullptr);
  EXPECT_EQ(text.substr(text.size() - 12), " 3.000 4.000");
  EXPECT_EQ(text.substr(0, 4), "1000");
  EXPECT_GT(text.size(), 70u);
  EXPECT_EQ(object->getLinkPoints().size(), 2u);
}

} // namespace
