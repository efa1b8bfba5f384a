// Collision benchmark: the same scenes stepped by the engine's scene graph and by Box2D in one process, reported
// as milliseconds per 32 ms step and their ratio (engine / Box2D; below 1 the engine is faster). The times are
// the thread's processor time, so that a busy machine does not count the waits for a core.
//   gas N   N circles of radius 1 bouncing without gravity or friction in a walled square
//   pile N  N boxes of 2 x 2 settling in a 20-wide stack on a floor under gravity (friction, a rigid response)
//   crowd N N circles of radius 1 all overlapping, within 0.01 of one spot in the middle of a walled square,
//           pushing apart without gravity or friction: every body starts with every other as a partner
// Beside the times, each engine's end state: the mean height of the moving bodies above the floor, how many are
// still inside the walls, and the collisions (engine: handled) or contacts (Box2D) per step. For the crowds, also
// the heap each engine holds at the end of its run beyond what it held before the scene was made (glibc's count of
// bytes in use): the engine keeps its candidates only while it tests them, Box2D keeps a contact for every pair
// of bodies whose boxes overlap.
// Usage: vorant_physics_bench [steps per round] [rounds] [part of a scene name]
//        vorant_physics_bench --hash [steps]
// (run by engine/bench/physics/run-physics-bench.sh). With --hash it times nothing: it steps the engine's scenes
// (with both bin sizes, and a pile that mixes boxes, circles and bodies tested by circle then polygon) and prints
// a hash of every body's place, turn and motion after every step, so that a change meant to make the collision
// code faster can be shown to leave every result bit for bit as it was.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "math/mRandom.h"

#include <box2d/box2d.h>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr F32 kStep = 0.032f;
constexpr F32 kGravity = 40.0f;

/// One body of a scene: a circle or a box, its place, size and velocity; static bodies never move.
struct BodySpec
{
  bool circle;
  bool fixed;
  F32 x, y, w, h, vx, vy;
  /// Tested by its circle first, then by its polygon (engine only).
  bool circleThenPolygon = false;
};

struct Scene
{
  const char* name;
  std::vector<BodySpec> bodies;
  bool gravity;
  bool rigid; // boxes with friction and a rigid response; otherwise frictionless bouncing
  F32 side;   // the walls enclose [0, side]²
};

/// What a run ended with, to see that both engines simulated the same kind of thing: the mean height of the
/// moving bodies above the floor and how many are still inside the walls.
struct Outcome
{
  F64 meanHeight = 0;
  U32 inside = 0;
};

template <class Position> Outcome outcomeOf(const Scene& scene, U32 count, Position position)
{
  Outcome outcome;
  U32 moving = 0;
  for (U32 i = 0; i < count; i++) {
    if (scene.bodies[i].fixed)
      continue;
    F32 x, y;
    position(i, x, y);
    outcome.meanHeight += scene.side - y;
    moving++;
    if (x > 0 && x < scene.side && y > 0 && y < scene.side)
      outcome.inside++;
  }
  outcome.meanHeight /= moving ? moving : 1;
  return outcome;
}

/// Four static walls around the square [0, side]².
void addWalls(Scene& scene, F32 side)
{
  const F32 t = 10.0f;
  scene.bodies.push_back({false, true, -t * 0.5f, side * 0.5f, t, side + 2 * t, 0, 0});
  scene.bodies.push_back({false, true, side + t * 0.5f, side * 0.5f, t, side + 2 * t, 0, 0});
  scene.bodies.push_back({false, true, side * 0.5f, -t * 0.5f, side + 2 * t, t, 0, 0});
  scene.bodies.push_back({false, true, side * 0.5f, side + t * 0.5f, side + 2 * t, t, 0, 0});
}

Scene makeGas(U32 count)
{
  Scene scene{count == 1000 ? "gas 1k" : "gas 4k", {}, false, false, 0.0f};
  MRandomLCG random(4242);
  // One circle per cell of 5 x 5, jittered, with a random velocity of up to 20 units per second each way.
  const U32 perRow = U32(std::ceil(std::sqrt(F64(count))));
  const F32 cell = 5.0f;
  const F32 side = perRow * cell;
  scene.side = side;
  addWalls(scene, side);
  for (U32 i = 0; i < count; i++) {
    const F32 x = (F32(i % perRow) + 0.5f) * cell + random.randF(-1.0f, 1.0f);
    const F32 y = (F32(i / perRow) + 0.5f) * cell + random.randF(-1.0f, 1.0f);
    scene.bodies.push_back({true, false, x, y, 2.0f, 2.0f, random.randF(-20.0f, 20.0f), random.randF(-20.0f, 20.0f)});
  }
  return scene;
}

Scene makePile(U32 count)
{
  Scene scene{"pile 400", {}, true, true, 60.0f};
  const U32 perRow = 20;
  const F32 side = scene.side;
  const U32 rows = (count + perRow - 1) / perRow;
  addWalls(scene, side);
  // Rows from the floor up (y grows downward), slightly apart so that nothing starts overlapping.
  for (U32 i = 0; i < count; i++) {
    const F32 x = 8.0f + F32(i % perRow) * 2.2f + (i / perRow % 2 ? 0.5f : 0.0f);
    const F32 y = side - 1.1f - F32(i / perRow) * 2.2f;
    scene.bodies.push_back({false, false, x, y, 2.0f, 2.0f, 0.0f, 0.0f});
  }
  (void)rows;
  return scene;
}

Scene makeCrowd(U32 count)
{
  Scene scene{count == 500 ? "crowd 500" : "crowd 2k", {}, false, false, 100.0f};
  MRandomLCG random(777);
  addWalls(scene, scene.side);
  for (U32 i = 0; i < count; i++) {
    const F32 x = 50.0f + random.randF(0.0f, 0.01f);
    const F32 y = 50.0f + random.randF(0.0f, 0.01f);
    scene.bodies.push_back({true, false, x, y, 2.0f, 2.0f, random.randF(-0.5f, 0.5f), random.randF(-0.5f, 0.5f)});
  }
  return scene;
}

/// Bytes of heap in use now (glibc's count).
F64 heapInUse()
{
  return F64(mallinfo2().uordblks);
}

// ---- the engine ------------------------------------------------------------------------------------------------

class EngineRun
{
public:
  /// binSize 0 keeps the scene's default container bins (20 units, 256 a side).
  EngineRun(const Scene& scene, F32 binSize)
  {
    mGraph = new vsxSceneGraph;
    mGraph->registerObject();
    if (binSize > 0.0f)
      mGraph->resizeContainerBins(binSize, 256);
    if (scene.gravity)
      mGraph->setConstantForce(vsxVector(0.0f, kGravity), true);
    for (const BodySpec& spec : scene.bodies) {
      vsxSceneObject* object = new vsxSceneObject;
      object->registerObject();
      object->setSize(vsxVector(spec.w, spec.h));
      object->setPosition(vsxVector(spec.x, spec.y));
      vsxPhysics& body = object->getParentPhysics();
      body.setCollisionDetection(spec.circleThenPolygon ? VSX_DETECTION_FULL
                                 : spec.circle          ? VSX_DETECTION_CIRCLE
                                                        : VSX_DETECTION_POLYGON);
      body.setCollisionCircleSuperscribed(false);
      body.setFriction(scene.rigid ? 0.6f : 0.0f);
      body.setRestitution(scene.rigid ? 0.1f : 1.0f);
      body.setCollisionResponse(scene.rigid ? VSX_RESPONSE_RIGID : VSX_RESPONSE_BOUNCE);
      if (spec.fixed) {
        body.setImmovable(true);
        object->setCollisionActive(false, true);
      } else {
        object->setCollisionActive(true, true);
        body.setLinearVelocity(vsxVector(spec.vx, spec.vy));
      }
      mGraph->addToScene(object, false);
      mObjects.push_back(object);
    }
  }
  ~EngineRun() { mGraph->deleteObject(); }
  void step()
  {
    mGraph->processTick();
    mCollisions += mGraph->getPreviousStats().actualCollisions;
  }
  Outcome outcome(const Scene& scene) const
  {
    return outcomeOf(scene, U32(mObjects.size()), [&](U32 i, F32& x, F32& y) {
      x = mObjects[i]->getPosition().x;
      y = mObjects[i]->getPosition().y;
    });
  }
  U64 collisions() const { return mCollisions; }
  /// Folds the exact bits of every body's position, rotation and velocities into an FNV-1a hash.
  void hashState(U64& hash) const
  {
    for (const vsxSceneObject* object : mObjects) {
      const vsxPhysics& body = object->getParentPhysics();
      const F32 values[] = {body.getPosition().x,       body.getPosition().y,       body.getRotation(),
                            body.getLinearVelocity().x, body.getLinearVelocity().y, body.getAngularVelocity()};
      for (F32 value : values) {
        U32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        for (U32 k = 0; k < 4; k++) {
          hash ^= (bits >> (8 * k)) & 0xff;
          hash *= 1099511628211ull;
        }
      }
    }
  }

private:
  vsxSceneGraph* mGraph;
  std::vector<vsxSceneObject*> mObjects;
  U64 mCollisions = 0;
};

// ---- Box2D -----------------------------------------------------------------------------------------------------

class Box2DRun
{
public:
  Box2DRun(const Scene& scene, F32) : mWorld(b2Vec2(0.0f, scene.gravity ? kGravity : 0.0f))
  {
    for (const BodySpec& spec : scene.bodies) {
      b2BodyDef def;
      def.type = spec.fixed ? b2_staticBody : b2_dynamicBody;
      def.position.Set(spec.x, spec.y);
      def.linearVelocity.Set(spec.vx, spec.vy);
      b2Body* body = mWorld.CreateBody(&def);
      b2FixtureDef fixture;
      b2CircleShape circle;
      b2PolygonShape box;
      if (spec.circle) {
        circle.m_radius = spec.w * 0.5f;
        fixture.shape = &circle;
      } else {
        box.SetAsBox(spec.w * 0.5f, spec.h * 0.5f);
        fixture.shape = &box;
      }
      fixture.density = 1.0f;
      fixture.friction = scene.rigid ? 0.6f : 0.0f;
      fixture.restitution = scene.rigid ? 0.1f : 1.0f;
      body->CreateFixture(&fixture);
      mBodies.push_back(body);
    }
  }
  void step()
  {
    mWorld.Step(kStep, 8, 3);
    mCollisions += U64(mWorld.GetContactCount());
  }
  Outcome outcome(const Scene& scene) const
  {
    return outcomeOf(scene, U32(mBodies.size()), [&](U32 i, F32& x, F32& y) {
      x = mBodies[i]->GetPosition().x;
      y = mBodies[i]->GetPosition().y;
    });
  }
  U64 collisions() const { return mCollisions; }

private:
  b2World mWorld;
  std::vector<b2Body*> mBodies;
  U64 mCollisions = 0;
};

struct Timing
{
  F64 msPerStep;
  Outcome outcome;
  F64 contactsPerStep;
  /// Heap held at the end of the run beyond what was in use before the scene was made, in MB.
  F64 heldMB;
};

/// Processor time of this thread in milliseconds: on a shared machine the wall clock also counts the time the
/// thread waited for a core.
F64 threadMilliseconds()
{
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return F64(now.tv_sec) * 1e3 + F64(now.tv_nsec) * 1e-6;
}

/// Milliseconds per step over `steps` steps after a warm-up, and how the scene ended.
template <class Run> Timing timeSteps(const Scene& scene, U32 steps, F32 binSize = 0.0f, U32 warmUp = 20)
{
  const F64 heapBefore = heapInUse();
  Run run(scene, binSize);
  for (U32 i = 0; i < warmUp; i++)
    run.step();
  const U64 before = run.collisions();
  const F64 start = threadMilliseconds();
  for (U32 i = 0; i < steps; i++)
    run.step();
  const F64 end = threadMilliseconds();
  return {(end - start) / F64(steps), run.outcome(scene), F64(run.collisions() - before) / F64(steps),
          (heapInUse() - heapBefore) / (1024.0 * 1024.0)};
}

/// The pile with every third body a circle and every third after it tested by circle then polygon.
Scene makeMixedPile(U32 count)
{
  Scene scene = makePile(count);
  scene.name = "mixed 400";
  for (U32 i = 4; i < scene.bodies.size(); i++) {
    scene.bodies[i].circle = i % 3 == 1;
    scene.bodies[i].circleThenPolygon = i % 3 == 2;
  }
  return scene;
}

/// The hash of the engine's state over every step of a scene.
U64 hashSteps(const Scene& scene, U32 steps, F32 binSize)
{
  EngineRun run(scene, binSize);
  U64 hash = 14695981039346656037ull;
  for (U32 i = 0; i < steps; i++) {
    run.step();
    run.hashState(hash);
  }
  return hash;
}

int printHashes(U32 steps)
{
  const Scene scenes[] = {makeGas(1000), makeGas(4000), makePile(400), makeMixedPile(400), makeCrowd(500)};
  for (const Scene& scene : scenes)
    std::printf("%-10s %u steps  default bins %016llx  bins 5 %016llx\n", scene.name, steps,
                (unsigned long long)hashSteps(scene, steps, 0.0f), (unsigned long long)hashSteps(scene, steps, 5.0f));
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  const bool hash = argc > 1 && std::strcmp(argv[1], "--hash") == 0;
  if (hash) {
    argv++;
    argc--;
  }
  const U32 steps = argc > 1 ? U32(std::atoi(argv[1])) : 200;
  const U32 rounds = argc > 2 ? U32(std::atoi(argv[2])) : 3;
  // An optional third argument picks the scenes whose name contains it.
  const char* only = argc > 3 ? argv[3] : "";
  StringTable::create();
  Con::init();
  Con::setStdoutEcho(false);
  Sim::init();
  if (hash) {
    const int result = printHashes(argc > 1 ? U32(std::atoi(argv[1])) : 300);
    Sim::shutdown();
    Con::shutdown();
    return result;
  }

  const Scene scenes[] = {makeGas(1000), makeGas(4000), makePile(400), makeCrowd(500), makeCrowd(2000)};
  // The engine runs each scene twice: with the scene's default container bins, and with bins of 5 units (a few
  // times the bodies' size), the setting a game gives its scene through the scene datablock.
  std::printf("%-10s %12s %12s %10s %8s %8s   %-28s %-28s\n", "scene", "engine ms", "bins 5 ms", "box2d ms", "ratio",
              "bins 5", "engine: height inside coll/step", "box2d: height inside cont/step");
  for (const Scene& scene : scenes) {
    if (!std::strstr(scene.name, only))
      continue;
    // The shortest of several rounds, the engines taking turns, so that a busy machine hurts all alike.
    // A crowd is timed from its first step, while its bodies still overlap, over a tenth of the steps.
    const bool crowd = std::strncmp(scene.name, "crowd", 5) == 0;
    const U32 timed = crowd ? std::max<U32>(1, steps / 10) : steps;
    const U32 warmUp = crowd ? 0 : 20;
    Timing engine{1e30, {}, 0, 0}, tuned{1e30, {}, 0, 0}, box2d{1e30, {}, 0, 0};
    for (U32 r = 0; r < rounds; r++) {
      const Timing e = timeSteps<EngineRun>(scene, timed, 0.0f, warmUp);
      const Timing t = timeSteps<EngineRun>(scene, timed, 5.0f, warmUp);
      const Timing b = timeSteps<Box2DRun>(scene, timed, 0.0f, warmUp);
      engine = e.msPerStep < engine.msPerStep ? e : engine;
      tuned = t.msPerStep < tuned.msPerStep ? t : tuned;
      box2d = b.msPerStep < box2d.msPerStep ? b : box2d;
    }
    std::printf("%-10s %12.3f %12.3f %10.3f %8.2f %8.2f   %8.1f %6u %11.0f   %8.1f %6u %11.0f\n", scene.name,
                engine.msPerStep, tuned.msPerStep, box2d.msPerStep, engine.msPerStep / box2d.msPerStep,
                tuned.msPerStep / box2d.msPerStep, engine.outcome.meanHeight, engine.outcome.inside,
                engine.contactsPerStep, box2d.outcome.meanHeight, box2d.outcome.inside, box2d.contactsPerStep);
    if (crowd)
      std::printf("%-10s heap held at the end: engine %.1f MB, bins 5 %.1f MB, box2d %.1f MB (%u steps)\n", "",
                  engine.heldMB, tuned.heldMB, box2d.heldMB, timed);
  }
  Sim::shutdown();
  Con::shutdown();
  return 0;
}
