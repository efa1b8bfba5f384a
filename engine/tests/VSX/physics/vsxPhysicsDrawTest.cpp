// The debug drawing of bodies, read back from the frame just drawn: the collision circle and polygon with its
// vertex markers, and the contact-history arrows. World units are screen pixels here (the drawing area's
// projection), so the expected pixels follow from the bodies' numbers.
#include "dgl/drawTestSupport.h"

#include "VSX/physics/vsxPhysics.h"

namespace {

const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Yellow(255, 255, 0);

class vsxPhysicsDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    body.initialise(nullptr);
    body.setCollisionCircleSuperscribed(false);
  }
  vsxPhysics body;
};

TEST_F(vsxPhysicsDrawTest, CollisionBoundsByMode)
{
  GLTEST_NEED(mReason);
  struct Case
  {
    S32 mode;
    bool circle, polygon;
  };
  const Case cases[] = {{VSX_DETECTION_POLYGON, false, true},
                        {VSX_DETECTION_CIRCLE, true, false},
                        {VSX_DETECTION_FULL, true, true},
                        {VSX_DETECTION_CUSTOM, false, false}};
  for (const Case& c : cases) {
    // A 80 x 40 box at (200, 150): its polygon spans 160..240 by 130..170, its circle has radius 40.
    body.setSize(vsxVector(80, 40));
    body.setPosition(vsxVector(200, 150));
    body.setCollisionDetection(c.mode);
    begin();
    glColor3f(1, 0, 0);
    body.renderCollisionBounds();
    const Frame frame = readFrame();

    const RectI red = frame.bounds(Red);
    if (!c.circle && !c.polygon) {
      EXPECT_EQ(red.extent, Point2I(0, 0)) << c.mode;
      continue;
    }
    // The polygon alone spans its box; with the circle the outline reaches 40 pixels above and below the centre.
    EXPECT_NEAR(red.point.x, 160, 1) << c.mode;
    EXPECT_NEAR(red.point.x + red.extent.x, 240, 2) << c.mode;
    EXPECT_NEAR(red.point.y, c.circle ? 110 : 130, 1) << c.mode;
    EXPECT_NEAR(red.point.y + red.extent.y, c.circle ? 190 : 170, 2) << c.mode;
    // Only the polygon marks its vertices: yellow squares outlined in green.
    EXPECT_EQ(frame.count(Green) > 0, c.polygon) << c.mode;
    // The circle is an outline: its centre stays clear.
    EXPECT_FALSE(Frame::same(frame.at(200, 150), Red)) << c.mode;
  }
}

TEST_F(vsxPhysicsDrawTest, ContactHistoryArrows)
{
  GLTEST_NEED(mReason);
  Con::setVariable("$pref::VSX::contactHistoryArrowLength", "40");
  body.setContactHistoryEnabled(true);
  vsxCollisionStatus status;
  status.contactCount = 1;
  status.normal.set(0, -1);
  status.sourceContacts[0].set(300, 300);
  status.destinationContacts[0].set(300, 320);
  body.addContactHistory(status); // a swept collision: green
  status.overlap = true;
  // On pixel centres, so that the vertical shaft covers one column.
  status.sourceContacts[0].set(100.5f, 300.5f);
  status.destinationContacts[0].set(100.5f, 320.5f);
  body.addContactHistory(status);
  Con::setVariable("$pref::VSX::contactHistoryMax", "2");
  body.addContactHistory(status);
  ASSERT_EQ(body.getContactHistory().size(), 2u);
  body.setContactHistoryEnabled(false);

  begin();
  body.renderContactHistory();
  const Frame frame = readFrame();
  Con::setVariable("$pref::VSX::contactHistoryArrowLength", "");
  Con::setVariable("$pref::VSX::contactHistoryMax", "");

  // Only the overlaps remain (the limit is 2): red arrows 40 long up from the contact with heads 12 long at 30
  // degrees (6 to each side), a square of half-size 4 around the contact and an X over the destination contact
  // 20 below.
  EXPECT_EQ(frame.count(Green), 0u);
  const RectI red = frame.bounds(Red);
  EXPECT_NEAR(red.point.x, 94, 1);
  EXPECT_NEAR(red.point.x + red.extent.x, 106, 2);
  EXPECT_NEAR(red.point.y, 260, 1);
  EXPECT_NEAR(red.point.y + red.extent.y, 324, 2);
  EXPECT_TRUE(Frame::same(frame.at(100, 280), Red)); // the shaft
}

} // namespace
