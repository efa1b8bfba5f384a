// Scene-object groups: one owner per object, no cycles, members that outlive their group (and groups that outlive
// their members), ids written for mounts, and membership of the scene graph through a group.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectSet.h"
#include "console/simTestSupport.h"
#include "core/memStream.h"

#include <string>

namespace {

class vsxSceneObjectGroupTest : public SimTest
{
};

} // namespace

TEST_F(vsxSceneObjectGroupTest, OneOwnerNoCyclesAndNoDanglingOwners)
{
  vsxSceneObjectGroup* outer = make<vsxSceneObjectGroup>();
  vsxSceneObjectGroup* inner = make<vsxSceneObjectGroup>();
  vsxSceneObject* object = make<vsxSceneObject>();
  outer->addObject(inner);
  inner->addObject(object);
  EXPECT_EQ(object->getSceneObjectGroup(), inner);
  EXPECT_EQ(inner->getParentGroup(), outer);
  EXPECT_TRUE(outer->containsDeep(object));
  {
    ConsoleCapture capture;
    inner->addObject(inner);
    inner->addObject(outer);
    EXPECT_TRUE(capture.contains("vsxSceneObjectGroup::addObject - (" + idText(inner) + ") can't add self!"));
    EXPECT_TRUE(capture.contains("vsxSceneObjectGroup::addObject - (" + idText(outer) + ") can't add parent!"));
  }
  EXPECT_EQ(inner->size(), 1u);

  // Moving the object to the outer group takes it from the inner one.
  outer->addObject(object);
  EXPECT_EQ(inner->size(), 0u);
  EXPECT_EQ(object->getSceneObjectGroup(), outer);
  // Removing through a group that does not own it does nothing.
  inner->removeObject(object);
  EXPECT_TRUE(outer->isMember(object));

  // A deleted member leaves its group; a deleted group leaves its members ungrouped.
  vsxSceneObject* doomed = make<vsxSceneObject>();
  outer->addObject(doomed);
  doomed->deleteObject();
  EXPECT_EQ(outer->size(), 2u);
  outer->deleteObject();
  EXPECT_EQ(object->getSceneObjectGroup(), nullptr);
  EXPECT_EQ(inner->getParentGroup(), nullptr);
  inner->addObject(object);
  EXPECT_EQ(object->getSceneObjectGroup(), inner);
}

TEST_F(vsxSceneObjectGroupTest, GroupsBringTheirMembersIntoScenesAndWriteMountIds)
{
  vsxSceneGraph* graph = make<vsxSceneGraph>();
  vsxSceneObjectGroup* group = make<vsxSceneObjectGroup>();
  vsxSceneObject* a = make<vsxSceneObject>();
  vsxSceneObject* b = make<vsxSceneObject>();
  group->addObject(a);
  graph->addObject(group);
  EXPECT_EQ(group->getSceneGraph(), graph);
  EXPECT_EQ(a->getSceneGraph(), graph);
  EXPECT_TRUE(graph->isMember(group));
  EXPECT_FALSE(graph->isMember(a));
  // A member added later follows the group into the scene, as a member through the group.
  group->addObject(b);
  EXPECT_EQ(b->getSceneGraph(), graph);
  EXPECT_FALSE(graph->isMember(b));
  // Removing an object from the scene takes it from its group in that scene.
  graph->removeFromScene(b);
  EXPECT_FALSE(group->isMember(b));

  b->setDataField(StringTable::insert("mountID"), nullptr, "7");
  group->addObject(b);
  char buffer[4096];
  MemStream stream(sizeof(buffer), buffer, true, true);
  group->write(stream, 0);
  EXPECT_STREQ(a->getDataField(StringTable::insert("mountID"), nullptr), "1");
  EXPECT_STREQ(b->getDataField(StringTable::insert("mountID"), nullptr), "7");

  vsxSceneObjectGroup::removeFromScene(graph, group);
  EXPECT_EQ(a->getSceneGraph(), nullptr);
  EXPECT_FALSE(graph->isMember(group));
  EXPECT_EQ(group->size(), 2u);
}
