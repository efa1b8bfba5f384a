// Draw-order commands and the pick queries of the scene graph.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/simTestSupport.h"
#include "VSX/vsxBareScene.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class vsxSceneGraphPickingTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    // Without its global tile map, which would be one more object of layer 0 in every order looked at.
    graph = vsxBareScene(make<vsxSceneGraph>("PickScene"));
  }

  // Stamps are given out as objects join the scene, so within a layer an object added later lies
  // in front of those added earlier. The tests rely on this order of calls.
  vsxSceneObject* addObject(const vsxVector& position, const vsxVector& size = vsxVector(2, 2), U32 layer = 0)
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    object->setPosition(position);
    object->setSize(size);
    object->setLayer(layer);
    graph->addToScene(object, true);
    return object;
  }

  /// The objects of a layer, back to front by stamp.
  std::vector<vsxSceneObject*> layerOrder(U32 layer) const
  {
    std::vector<vsxSceneObject*> list;
    for (vsxSceneObject* o = graph->getFirstObject(); o; o = graph->getNextObject(o))
      if (o->getLayer() == layer)
        list.push_back(o);
    // Lower stamps lie further back. The sort is stable, so equal stamps would keep the order of
    // the scene's list.
    std::stable_sort(list.begin(), list.end(),
                     [](vsxSceneObject* a, vsxSceneObject* b) { return a->getLayerOrder() < b->getLayerOrder(); });
    return list;
  }

  // Walks the graph as a set of console objects, an order kept apart from the stamps. The
  // unchecked cast requires every member to be a scene object.
  std::vector<vsxSceneObject*> members() const
  {
    std::vector<vsxSceneObject*> list;
    for (SimObject* o : *graph)
      list.push_back(static_cast<vsxSceneObject*>(o));
    return list;
  }

  // Copies the list, because the graph reuses its own for the next pick. A result kept for later
  // comparison would otherwise change with it.
  std::vector<vsxSceneObject*> results() const
  {
    const Vector<vsxSceneObject*>& r = graph->getPickResults();
    return std::vector<vsxSceneObject*>(r.begin(), r.end());
  }

  vsxSceneGraph* graph = nullptr;
};

} // namespace

TEST_F(vsxSceneGraphPickingTest, LayerDrawOrderPermutesTheStampsOfOneLayer)
{
  struct Case
  {
    const char* what;
    int object; // index into a, b, c (back to front)
    vsxSceneGraph::DrawOrderCommand command;
    bool result;
    std::vector<int> order; // back to front afterwards
    // Expected order of the same objects among the graph's members, which has to follow the draw
    // order.
    std::vector<int> memberOrder;
  };
  // For example, sending b to the front of a, b, c gives a, c, b, written {0, 2, 1}: c takes the
  // stamp of b, and b the one of c. Commands that would change nothing return false.
  const Case cases[] = {
      {"front of the middle", 1, vsxSceneGraph::DrawOrderFront, true, {0, 2, 1}, {0, 2, 1}},
      {"front of the front", 2, vsxSceneGraph::DrawOrderFront, false, {0, 1, 2}, {0, 1, 2}},
      {"back of the front", 2, vsxSceneGraph::DrawOrderBack, true, {2, 0, 1}, {2, 0, 1}},
      {"back of the back", 0, vsxSceneGraph::DrawOrderBack, false, {0, 1, 2}, {0, 1, 2}},
      {"forward from the back", 0, vsxSceneGraph::DrawOrderForward, true, {1, 0, 2}, {1, 0, 2}},
      {"forward from the middle", 1, vsxSceneGraph::DrawOrderForward, true, {0, 2, 1}, {0, 2, 1}},
      {"forward of the front", 2, vsxSceneGraph::DrawOrderForward, false, {0, 1, 2}, {0, 1, 2}},
      {"backward from the front", 2, vsxSceneGraph::DrawOrderBackward, true, {0, 2, 1}, {0, 2, 1}},
      {"backward of the back", 0, vsxSceneGraph::DrawOrderBackward, false, {0, 1, 2}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    graph->clearScene(true);
    vsxSceneObject* objects[3] = {addObject(vsxVector(0, 0)), addObject(vsxVector(0, 0)), addObject(vsxVector(0, 0))};
    addObject(vsxVector(0, 0), vsxVector(2, 2), 4); // another layer, untouched
    // The stamps are read and not assumed, since the scene is refilled for each case and the test
    // doesn't depend on where numbering stands.
    std::vector<S32> stamps;
    for (vsxSceneObject* o : objects)
      stamps.push_back(o->getLayerOrder());
    const S32 otherStamp = layerOrder(4)[0]->getLayerOrder();

    EXPECT_EQ(graph->setLayerDrawOrder(objects[c.object], c.command), c.result);
    std::vector<vsxSceneObject*> want, wantMembers;
    for (int i : c.order)
      want.push_back(objects[i]);
    for (int i : c.memberOrder)
      wantMembers.push_back(objects[i]);
    EXPECT_EQ(layerOrder(0), want);
    std::vector<vsxSceneObject*> layerMembers = members();
    // The object of layer 4 is a member as well, so it is filtered out before the comparison.
    layerMembers.erase(std::remove_if(layerMembers.begin(), layerMembers.end(),
                                      [](vsxSceneObject* o) { return o->getLayer() != 0; }),
                       layerMembers.end());
    EXPECT_EQ(layerMembers, wantMembers);
    // The same stamps, only exchanged.
    std::vector<S32> after;
    // Read back to front after the command, the stamps have to equal the list recorded at
    // creation. This fails if a command hands out a new stamp or leaves two objects with the same
    // one.
    for (vsxSceneObject* o : layerOrder(0))
      after.push_back(o->getLayerOrder());
    EXPECT_EQ(after, stamps);
    EXPECT_EQ(layerOrder(4)[0]->getLayerOrder(), otherStamp);
  }

  // An object alone in its layer, or alone in the scene, does not move.
  vsxSceneObject* alone = layerOrder(4)[0];
  // The loop casts 0 to 3, so it covers the four commands as long as they keep those values. None
  // of them can move an object that has no neighbour in its layer.
  for (S32 command = 0; command < 4; command++)
    EXPECT_FALSE(graph->setLayerDrawOrder(alone, vsxSceneGraph::DrawOrderCommand(command)));
  // An object of another scene (or of none) is refused.
  vsxSceneObject* stranger = make<vsxSceneObject>();
  ConsoleCapture capture;
  EXPECT_FALSE(graph->setLayerDrawOrder(stranger, vsxSceneGraph::DrawOrderFront));
  EXPECT_FALSE(graph->setSceneDrawOrder(stranger, vsxSceneGraph::DrawOrderFront));
  // The message ends with the id of the refused object, so the text is put together at run time.
  EXPECT_TRUE(capture.contains("vsxSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '" +
                               idText(stranger) + "'."));
  EXPECT_TRUE(capture.contains("vsxSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '" +
                               idText(stranger) + "'."));
}

// Layer 0 is drawn in front and layer 31 at the back. Moving forward therefore lowers the layer
// number once an object is already the front one of its layer.
TEST_F(vsxSceneGraphPickingTest, SceneDrawOrderPassesThroughLayers)
{
  vsxSceneObject* back1 = addObject(vsxVector(0, 0), vsxVector(2, 2), 1);
  vsxSceneObject* front1 = addObject(vsxVector(0, 0), vsxVector(2, 2), 1);
  vsxSceneObject* other3 = addObject(vsxVector(0, 0), vsxVector(2, 2), 3);
  vsxSceneObject* mover = addObject(vsxVector(0, 0), vsxVector(2, 2), 3);

  // The front object of layer 3 goes forward: layer 2 is empty, in layer 1 it lands between the two.
  EXPECT_TRUE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderForward));
  EXPECT_EQ(mover->getLayer(), 1u);
  EXPECT_EQ(layerOrder(1), (std::vector<vsxSceneObject*>{back1, mover, front1}));

  // Backward twice: to the back of layer 1, then into layer 2 where it is alone, then layer 3 in front of other3
  // and one place back.
  EXPECT_TRUE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderBackward));
  EXPECT_EQ(layerOrder(1), (std::vector<vsxSceneObject*>{mover, back1, front1}));
  EXPECT_TRUE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderBackward));
  // Layer 2 is empty and is passed over, so one command takes the object from layer 1 to layer 3.
  EXPECT_EQ(mover->getLayer(), 3u);
  // The first entry is the rearmost, so mover has entered layer 3 behind other3 and not merely
  // joined it at the front.
  EXPECT_EQ(layerOrder(3), (std::vector<vsxSceneObject*>{mover, other3}));

  EXPECT_TRUE(graph->setSceneDrawOrder(other3, vsxSceneGraph::DrawOrderFront));
  EXPECT_EQ(other3->getLayer(), 0u);
  // Already the front object of layer 0, so the same command now changes nothing and reports
  // false.
  EXPECT_FALSE(graph->setSceneDrawOrder(other3, vsxSceneGraph::DrawOrderFront));
  EXPECT_TRUE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderBack));
  EXPECT_EQ(mover->getLayer(), 31u);
  EXPECT_FALSE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderBack));
  // At the ends of the layers there is nowhere further to go.
  EXPECT_FALSE(graph->setSceneDrawOrder(mover, vsxSceneGraph::DrawOrderBackward));
  EXPECT_FALSE(graph->setSceneDrawOrder(other3, vsxSceneGraph::DrawOrderForward));
}

TEST_F(vsxSceneGraphPickingTest, PicksReportFrontToBackAndLinesByDistance)
{
  // Seen along x, lower and under span -2 to 2, over spans -1 to 3 and far spans 19 to 21. The
  // expected counts below follow from these ranges.
  vsxSceneObject* lower = addObject(vsxVector(0, 0), vsxVector(4, 4), 1);
  vsxSceneObject* under = addObject(vsxVector(0, 0), vsxVector(4, 4), 0);
  vsxSceneObject* over = addObject(vsxVector(1, 0), vsxVector(4, 4), 0);
  vsxSceneObject* far = addObject(vsxVector(20, 0), vsxVector(2, 2), 0);

  // The point lies in the first three objects. Both objects of layer 0 come before the one of
  // layer 1, and over precedes under because it was added later.
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, U32_MAX, false), 3u);
  EXPECT_EQ(results(), (std::vector<vsxSceneObject*>{over, under, lower}));

  // Masks, the excluded object and visibility filter the candidates.
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, 1u << 1, false), 1u);
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, U32_MAX, false, over), 2u);
  EXPECT_EQ(results(), (std::vector<vsxSceneObject*>{under, lower}));
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), 1u << 5, U32_MAX, false), 0u);
  under->setVisible(false);
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, U32_MAX, false), 2u);
  // The last flag lets invisible objects count, which brings the hidden one back into the result.
  EXPECT_EQ(graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, U32_MAX, true), 3u);
  // Made visible again because the line and rectangle picks below count on it.
  under->setVisible(true);

  // A segment from the right crosses far, then over, then under and lower (which share their left edge).
  EXPECT_TRUE(graph->pickLine(vsxVector(30, 0.5f), vsxVector(-1.5f, 0.5f), U32_MAX, U32_MAX, false));
  ASSERT_EQ(results().size(), 4u);
  EXPECT_EQ(results()[0], far);
  EXPECT_EQ(results()[1], over);
  // Under and lower are met at the same distance, so their order is left open and equal fractions
  // are allowed.
  for (U32 i = 1; i < 4; i++)
    EXPECT_LE(results()[i - 1]->getLinePickFraction(), results()[i]->getLinePickFraction());
  // Runs above all objects. A pick that finds nothing also has to empty the results of the one
  // before.
  EXPECT_FALSE(graph->pickLine(vsxVector(0, 10), vsxVector(30, 10), U32_MAX, U32_MAX, false));
  EXPECT_TRUE(results().empty());

  // A rectangle finds the same objects with its corners in either order.
  EXPECT_EQ(graph->pickRect(vsxVector(-1, -1), vsxVector(19.5f, 1), U32_MAX, U32_MAX, false), 4u);
  const std::vector<vsxSceneObject*> forward = results();
  EXPECT_EQ(graph->pickRect(vsxVector(19.5f, 1), vsxVector(-1, -1), U32_MAX, U32_MAX, false), 4u);
  EXPECT_EQ(results(), forward);
  EXPECT_EQ(graph->pickRect(vsxVector(5, 5), vsxVector(6, 6), U32_MAX, U32_MAX, false), 0u);

  // The lower and nearest edge of the circle matters here: far ends at y = 1, two units below the
  // centre at y = 3. A radius of 2.5 reaches it and 1.5 does not.
  EXPECT_EQ(graph->pickRadius(vsxVector(20, 3), 2.5f, U32_MAX, U32_MAX, false), 1u);
  EXPECT_EQ(results(), (std::vector<vsxSceneObject*>{far}));
  EXPECT_EQ(graph->pickRadius(vsxVector(20, 3), 1.5f, U32_MAX, U32_MAX, false), 0u);

  // Fills the results first, so that the clearing below has something to remove.
  graph->pickPoint(vsxVector(0.5f, 0.5f), U32_MAX, U32_MAX, false);
  graph->clearPickResults();
  EXPECT_TRUE(results().empty());
}

TEST_F(vsxSceneGraphPickingTest, ZeroHugeAndNotANumberShapesHaveDefinedResults)
{
  addObject(vsxVector(0, 0), vsxVector(4, 4), 0);
  addObject(vsxVector(50, 50), vsxVector(4, 4), 2);
  const F32 nan = std::numeric_limits<F32>::quiet_NaN();
  const F32 inf = std::numeric_limits<F32>::infinity();
  {
    ConsoleCapture capture;
    EXPECT_EQ(graph->pickRadius(vsxVector(0, 0), 0.0f, U32_MAX, U32_MAX, false), 0u);
    EXPECT_EQ(graph->pickRadius(vsxVector(0, 0), -1.0f, U32_MAX, U32_MAX, false), 0u);
    // Every ordered comparison with a NaN is false, so a check that only asks for radius <= 0
    // would let it through. It has to be refused like zero.
    EXPECT_EQ(graph->pickRadius(vsxVector(0, 0), nan, U32_MAX, U32_MAX, false), 0u);
    // The bracket before the number keeps the message for -1.000000 from matching, so exactly one
    // refusal printed a plain zero.
    EXPECT_EQ(capture.count("vsxSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)"), 1u);
    EXPECT_TRUE(capture.contains("vsxSceneGraph::pickRadius() - Radius must be greater than zero! (-1.000000)"));
  }
  struct Case
  {
    const char* what;
    vsxVector a, b;
  };
  // The last case has finite corners, but its width of 6e38 is more than a float can hold and
  // overflows to infinity.
  const Case rects[] = {
      {"not a number", vsxVector(nan, 0), vsxVector(1, 1)},
      {"infinite", vsxVector(-inf, -inf), vsxVector(inf, inf)},
      {"wider than a float", vsxVector(-3e38f, -3e38f), vsxVector(3e38f, 3e38f)},
  };
  for (const Case& c : rects) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(graph->pickRect(c.a, c.b, U32_MAX, U32_MAX, false), results().size());
    // Which objects such a rectangle finds is left open, but there can't be more than the two in
    // the scene, so none may be listed twice.
    EXPECT_LE(results().size(), 2u);
    EXPECT_EQ(graph->pickPoint(c.a, U32_MAX, U32_MAX, false), 0u);
    // The result is not looked at: the call only has to return for these end points.
    graph->pickLine(c.a, c.b, U32_MAX, U32_MAX, false);
  }
  EXPECT_EQ(graph->pickRadius(vsxVector(0, 0), inf, U32_MAX, U32_MAX, false), 0u);
  // Finite, but its square of 1e60 does not fit a float. The count is only bounded here, while an
  // infinite radius has to find nothing.
  EXPECT_LE(graph->pickRadius(vsxVector(0, 0), 1e30f, U32_MAX, U32_MAX, false), 2u);
  // A huge but finite rectangle around everything finds everything (the body test alone loses small objects in
  // very large rectangles to float precision).
  for (F32 s = 100.0f; s < 1e30f; s *= 100.0f)
    EXPECT_EQ(graph->pickRect(vsxVector(-s, -s), vsxVector(s, s), U32_MAX, U32_MAX, false), 2u) << s;
}
