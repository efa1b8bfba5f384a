// Emitters stepped by their effect: emission and its accumulator, pooled particles that start from nothing, the
// single particle, where each emitter type places particles, attaching particles to the effect, particles that
// collide one by one, and the references between an effect and its emitters.
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "console/simTestSupport.h"

#include <cmath>

namespace {

// Each test gets a scene holding one effect with one emitter, shapes the emitter's graphs, starts
// the effect with playEffect and steps it with ticks. Emission, ageing and movement all happen
// inside the effect's integrateObject, so the emitter is never stepped directly. Collisions are a
// separate step, which the collision test calls before each tick. Results are read from the
// particle count and by walking the live particles from the oldest on.
class vsxParticleEmitterTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("ParticleScene");
    effect = make<vsxParticleEffect>();
    graph->addToScene(effect, false);
    // Passing null makes the effect create an emitter, add it to itself and return it. Passing an
    // existing emitter adds that one instead.
    emitter = effect->addEmitter(nullptr);
  }

  // The default step is 0.032 s, and the expected counts in the tests are worked out from it.
  // Changing it would break them.
  void ticks(U32 count, F32 seconds = 0.032f)
  {
    for (U32 i = 0; i < count; i++)
      effect->integrateObject(0.0f, seconds, nullptr);
  }

  vsxSceneGraph* graph = nullptr;
  vsxParticleEffect* effect = nullptr;
  vsxParticleEmitter* emitter = nullptr;
};

TEST_F(vsxParticleEmitterTest, TenPerSecondEmitsEveryThirdOrFourthTick)
{
  // A life of 100 s outlasts the 3.2 s run, so nothing dies and the live count equals the number
  // emitted.
  emitter->graph(EG_PARTICLELIFE_BASE).setDataKeyValue(0, 100);
  ASSERT_TRUE(effect->playEffect(true));
  U32 previous = 0;
  U32 gap = 0;
  for (U32 tick = 1; tick <= 100; tick++) {
    ticks(1);
    EXPECT_GE(emitter->getEmissionAccumulator(), 0.0f);
    const U32 count = emitter->getActiveParticleCount();
    gap++;
    if (count != previous) {
      EXPECT_EQ(count, previous + 1) << "tick " << tick;
      // One particle is due every 0.1 s, which is 3.125 ticks, so gaps must mix 3 and 4. The time
      // left over has to carry on to the next particle: a gap of 4 every time would give 25
      // particles, well short of 32.
      EXPECT_TRUE(gap == 3 || gap == 4) << "tick " << tick << " gap " << gap;
      gap = 0;
    }
    previous = count;
  }
  EXPECT_NEAR(F32(emitter->getActiveParticleCount()), 32.0f, 1.0f) << "3.2 s at 10 a second";
}

TEST_F(vsxParticleEmitterTest, TimeSpentAtRateZeroIsNotOwedAfterwards)
{
  // No emission for the first 5 s, then 1000 a second: the time at zero must not come out as one burst of 5000.
  vsxGraphField& quantity = emitter->graph(EG_QUANTITY_BASE);
  quantity.setDataKeyValue(0, 0);
  // This key holds the rate at zero up to 5 s. Without it the graph would climb in a straight line
  // from time 0 to the last key and emit all the way. The key just after it turns the climb into a
  // step.
  quantity.addDataKey(5, 0);
  quantity.addDataKey(5.0001f, 1000);
  ASSERT_TRUE(effect->playEffect(true));
  ticks(156); // 4.992 s
  EXPECT_EQ(emitter->getActiveParticleCount(), 0u);
  EXPECT_FLOAT_EQ(emitter->getEmissionAccumulator(), 0);
  // This tick ends at 5.024 s and is worth 0.032 * 1000 = 32 particles, give or take one for
  // rounding.
  ticks(1);
  EXPECT_LE(emitter->getActiveParticleCount(), 33u);
  EXPECT_GE(emitter->getActiveParticleCount(), 31u);
}

TEST_F(vsxParticleEmitterTest, ReusedNodesStartFromNothing)
{
  // Moving particles fill the pool; a single particle then takes a used node and must not keep its velocity.
  emitter->graph(EG_QUANTITY_BASE).setDataKeyValue(0, 200);
  ASSERT_TRUE(effect->playEffect(true));
  ticks(10);
  ASSERT_GT(emitter->getActiveParticleCount(), 0u);
  // The switch frees the roughly 64 particles that 0.32 s at 200 a second has made, so used nodes
  // are waiting when the next tick emits.
  emitter->setSingleParticle(true);
  EXPECT_EQ(emitter->getActiveParticleCount(), 0u) << "switching clears";
  ticks(1);
  ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
  vsxParticle* p = emitter->getOldestParticle();
  EXPECT_FLOAT_EQ(p->velocity.x, 0);
  EXPECT_FLOAT_EQ(p->velocity.y, 0);
  EXPECT_FLOAT_EQ(p->baseSpeed, 0);
  EXPECT_FLOAT_EQ(p->baseRandomMotion, 0);
  EXPECT_EQ(p->animation, nullptr);
  const vsxVector start = p->position;
  // This runs for 6.4 s. The particle is fetched again afterwards instead of trusting the old
  // pointer, since a node may have been freed and reused.
  ticks(200);
  ASSERT_EQ(emitter->getActiveParticleCount(), 1u) << "a single particle does not die of age";
  EXPECT_EQ(emitter->getOldestParticle()->position, start) << "nor move by itself";

  effect->stopEffect(true, false);
  EXPECT_EQ(emitter->getActiveParticleCount(), 0u) << "a stop that waits clears it at once";
}

TEST_F(vsxParticleEmitterTest, ALifetimeOfZeroDiesOnItsFirstTickEvenAsASingleParticle)
{
  emitter->graph(EG_PARTICLELIFE_BASE).setDataKeyValue(0, 0);
  emitter->setSingleParticle(true);
  ASSERT_TRUE(effect->playEffect(true));
  ticks(1);
  ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
  // Removal and replacement fall within one tick, so the count between ticks stays at one.
  ticks(1);
  EXPECT_EQ(emitter->getActiveParticleCount(), 1u) << "the old one died, a new one was made";
}

TEST_F(vsxParticleEmitterTest, EmitterTypesPlaceParticlesOnTheEffectsArea)
{
  effect->setSize(vsxVector(10, 4));
  effect->setPosition(vsxVector(100, 50));
  emitter->graph(EG_QUANTITY_BASE).setDataKeyValue(0, 1000);
  // With no speed the particles stay where they were emitted, so their positions show the
  // placement alone.
  emitter->graph(EG_SPEED_BASE).setDataKeyValue(0, 0);
  struct Case
  {
    U32 type;
    F32 minX, maxX, minY, maxY;
  };
  // The effect is 10 by 4 and centred on (100, 50), so x runs from 95 to 105 and y from 48 to 52.
  // A line type spreads along one axis and keeps the other at the centre.
  const Case cases[] = {
      {VSX_EMITTER_POINT, 100, 100, 50, 50},
      {VSX_EMITTER_LINEX, 95, 105, 50, 50},
      {VSX_EMITTER_LINEY, 100, 100, 48, 52},
      {VSX_EMITTER_AREA, 95, 105, 48, 52},
  };
  for (const Case& c : cases) {
    emitter->setEmitterType(c.type);
    // Particles of the previous type must be gone after the restart: one left from the x line
    // would break the y line's demand that x is exactly 100.
    ASSERT_TRUE(effect->playEffect(true));
    ticks(3);
    // Three ticks at 1000 a second give about 96 particles, enough for the spread check below. It
    // also makes sure the extremes are replaced by real positions.
    ASSERT_GT(emitter->getActiveParticleCount(), 50u);
    F32 lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (vsxParticle* p = emitter->getOldestParticle(); p; p = emitter->getNextParticle(p)) {
      lowX = std::min(lowX, p->position.x);
      highX = std::max(highX, p->position.x);
      lowY = std::min(lowY, p->position.y);
      highY = std::max(highY, p->position.y);
    }
    EXPECT_GE(lowX, c.minX) << c.type;
    EXPECT_LE(highX, c.maxX) << c.type;
    EXPECT_GE(lowY, c.minY) << c.type;
    EXPECT_LE(highY, c.maxY) << c.type;
    // The spread fills most of the range.
    EXPECT_GE(highX - lowX, (c.maxX - c.minX) * 0.8f) << c.type;
    EXPECT_GE(highY - lowY, (c.maxY - c.minY) * 0.8f) << c.type;
  }
}

TEST_F(vsxParticleEmitterTest, AttachingConvertsLiveParticlesAndFixedForceFollowsItsAngle)
{
  effect->setPosition(vsxVector(30, -10));
  ASSERT_TRUE(effect->playEffect(true));
  ticks(10);
  vsxParticle* p = emitter->getOldestParticle();
  ASSERT_NE(p, nullptr);
  const vsxVector world = p->position;
  emitter->setAttachPositionToEmitter(true);
  // Attaching subtracts the effect's position (30, -10) from particles that are already alive, so
  // y rises by 10. Detaching adds it back, and the same particle object is kept throughout.
  EXPECT_FLOAT_EQ(p->position.x, world.x - 30);
  EXPECT_FLOAT_EQ(p->position.y, world.y + 10);
  emitter->setAttachPositionToEmitter(false);
  EXPECT_FLOAT_EQ(p->position.x, world.x);

  emitter->setFixedForceAngle(90);
  // Angle 0 points along negative y and 90 along positive x, which fits a direction of (sin,
  // -cos).
  EXPECT_NEAR(emitter->getFixedForceDirection().x, 1, 1e-6);
  EXPECT_NEAR(emitter->getFixedForceDirection().y, 0, 1e-6);
  emitter->setFixedForceAngle(0);
  EXPECT_NEAR(emitter->getFixedForceDirection().y, -1, 1e-6);
}

TEST_F(vsxParticleEmitterTest, ParticlesCollideOneByOneThroughLinePicks)
{
  // Particles fly right at 100 units a second into a wall at x = 10; with the KILL response they are freed there.
  vsxSceneObject* wall = make<vsxSceneObject>();
  wall->setPosition(vsxVector(12, 0));
  wall->setSize(vsxVector(4, 40));
  graph->addToScene(wall, false);

  // This selects the path where each particle is tested against the scene instead of the effect
  // colliding as a whole.
  effect->setUseEffectCollisions(false);
  effect->getParentPhysics().setCollisionResponseMode(VSX_RESPONSE_KILL);
  // Both arcs are zero to take out the spread, so the particles follow the effect's emission angle
  // of 90, straight towards the wall.
  emitter->graph(EG_EMISSIONARC_BASE).setDataKeyValue(0, 0);
  effect->graph(FG_EMISSIONARC_BASE).setDataKeyValue(0, 0);
  effect->graph(FG_EMISSIONANGLE_BASE).setDataKeyValue(0, 90);
  effect->graph(FG_EMISSIONFORCE_BASE).setDataKeyValue(0, 1);
  emitter->graph(EG_SPEED_BASE).setDataKeyValue(0, 100);
  emitter->graph(EG_QUANTITY_BASE).setDataKeyValue(0, 100);
  ASSERT_TRUE(effect->playEffect(true));

  vsxCollisionStatus status;
  U32 before = 0;
  bool hit = false;
  // A particle covers 3.2 units per tick and needs about four ticks to reach x = 10, so 20 rounds
  // leave ample time for hits.
  for (int i = 0; i < 20; i++) {
    before = emitter->getActiveParticleCount();
    // The collision step runs before the tick that moves the particles. Counting just around it
    // matters too, because the tick emits about three new particles and would hide the loss.
    effect->checkCollisionSend(0.032f, status, nullptr);
    if (emitter->getActiveParticleCount() < before)
      hit = true;
    ticks(1);
  }
  EXPECT_TRUE(hit) << "particles reaching the wall are freed";
  for (vsxParticle* p = emitter->getOldestParticle(); p; p = emitter->getNextParticle(p))
    EXPECT_LT(p->position.x, 10.5f) << "no particle passes the wall";
}

TEST_F(vsxParticleEmitterTest, AnEmitterBelongsToOneEffectAndForgetsItWhenItGoes)
{
  vsxParticleEffect* other = make<vsxParticleEffect>();
  graph->addToScene(other, false);
  // An emitter that already has a parent is refused with null, even by that same parent, so it
  // cannot be listed twice.
  EXPECT_EQ(other->addEmitter(emitter), nullptr);
  EXPECT_EQ(effect->addEmitter(emitter), nullptr);
  EXPECT_EQ(effect->getEmitterCount(), 1u);

  // The false argument takes the emitter out without deleting it, which is why it can join the
  // other effect afterwards.
  effect->removeEmitter(emitter->getId(), false);
  EXPECT_EQ(emitter->getParentEffect(), nullptr);
  EXPECT_EQ(other->addEmitter(emitter), emitter);
  EXPECT_EQ(emitter->getParentEffect(), other);

  // An emitter made by a script joins too.
  vsxParticleEmitter* loose = make<vsxParticleEmitter>();
  ASSERT_EQ(effect->addEmitter(loose), loose);
  // The raw pointer cannot tell whether the emitter still exists, but this one turns null when its
  // object is deleted.
  SimObjectPtr<vsxParticleEmitter> watch(loose);
  effect->deleteObject();
  EXPECT_TRUE(watch.isNull()) << "an effect's emitters go with it";
  // The fixture's emitter belongs to this effect by now and goes with it, so neither the emitter
  // nor the effect member may be used after this point.
  other->deleteObject();
}

} // namespace
