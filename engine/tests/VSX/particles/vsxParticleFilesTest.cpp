// Effect and emitter streams from hand-built bytes: every field of the emitter stream (versions 1 to 3) and of the
// effect stream (versions 1 and 2) loads where it belongs and saves back byte for byte; values from the file that
// name nothing (types, modes, blend factors, graph names and counts) are refused, and an emitter that fails stops
// the effect's load.
#include "VSX/particles/vsxParticleEffect.h"
#include "VSX/particles/vsxParticleEmitter.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "VSX/vsxSceneFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds emitter and effect streams by hand, loads them through the engine's loadStream and checks
// the getters, the console messages and the bytes saved back. Emitter and Effect hold the values
// that tests vary; emitterStream and effectStream turn them into bytes, with graphs and particle
// writing the repeated parts and effectStream embedding whole emitter streams. The fixture class
// supplies a scene graph holding one effect, plus helpers that load from bytes and save to bytes.
// The writers are the tests' record of field order, so a change to the format has to be made there
// as well as in the engine. The last test can also write the same streams to disk as fuzz seeds.
typedef std::vector<U8> Bytes;

// One row of a graph table. graphs() writes the four bounds in the order they are declared here,
// and also uses defaultValue as the value of the key at time 0.
struct GraphBounds
{
  const char* name;
  F32 maxTime, minValue, maxValue, defaultValue;
};

// The graph tables as the file format lists them, written out here independently of the engine's own tables.
const GraphBounds kEmitterGraphs[] = {
    {"particlelife_base", 1000, 0, 1000, 2},    {"particlelife_var", 1000, 0, 2000, 0},
    {"quantity_base", 1000, 0, 1000, 10},       {"quantity_var", 1000, 0, 2000, 0},
    {"sizex_base", 1000, 0, 1000, 2},           {"sizex_var", 1000, 0, 2000, 0},
    {"sizex_life", 1, -100, 100, 1},            {"sizey_base", 1000, 0, 1000, 2},
    {"sizey_var", 1000, 0, 2000, 0},            {"sizey_life", 1, -100, 100, 1},
    {"speed_base", 1000, 0, 1000, 10},          {"speed_var", 1000, 0, 2000, 0},
    {"speed_life", 1, -100, 100, 1},            {"spin_base", 1000, -3600, 3600, 0},
    {"spin_var", 1000, 0, 2000, 0},             {"spin_life", 1, -100, 100, 1},
    {"fixedforce_base", 1000, -1000, 1000, 0},  {"fixedforce_var", 1000, 0, 2000, 0},
    {"fixedforce_life", 1, -100, 100, 1},       {"randommotion_base", 1000, 0, 1000, 0},
    {"randommotion_var", 1000, 0, 2000, 0},     {"randommotion_life", 1, -100, 100, 1},
    {"emissionforce_base", 1000, -1000, 1000, 5}, {"emissionforce_var", 1000, 0, 2000, 0},
    {"emissionangle_base", 1000, -3600, 3600, 0}, {"emissionangle_var", 1000, 0, 720, 0},
    {"emissionarc_base", 1000, 0, 360, 360},    {"emissionarc_var", 1000, 0, 720, 0},
    {"red_life", 1, 0, 1, 1},                   {"green_life", 1, 0, 1, 1},
    {"blue_life", 1, 0, 1, 1},                  {"visibility_life", 1, 0, 1, 1},
};

// The count of 15 is passed separately in effectStream, as 32 is for the emitter table, so adding
// or removing a row means changing that number too. Row order is the order in the stream, and the
// byte comparison after a save depends on it.
const GraphBounds kEffectGraphs[] = {
    {"particlelife_scale", 1000, 0, 100, 1},  {"quantity_scale", 1000, 0, 100, 1},
    {"sizex_scale", 1000, 0, 100, 1},         {"sizey_scale", 1000, 0, 100, 1},
    {"speed_scale", 1000, 0, 100, 1},         {"spin_scale", 1000, -100, 100, 1},
    {"fixedforce_scale", 1000, -100, 100, 1}, {"randommotion_scale", 1000, 0, 100, 1},
    {"visibility_scale", 1000, 0, 100, 1},    {"emissionforce_base", 1000, -1000, 1000, 5},
    {"emissionforce_var", 1000, 0, 2000, 0},  {"emissionangle_base", 1000, -3600, 3600, 0},
    {"emissionangle_var", 1000, 0, 720, 0},   {"emissionarc_base", 1000, 0, 360, 360},
    {"emissionarc_var", 1000, 0, 720, 0},
};

/// One graph as name and "2DGF" stream; the graph named `changed` gets a second key (0.5, 7) and scale 2.
void graphs(StreamBytes& s, const GraphBounds* table, U32 count, const char* changed)
{
  // The count comes before the graphs; in an emitter stream its low byte is at offset 8, which the
  // graph-count case overwrites.
  s.u32(count);
  for (U32 i = 0; i < count; i++) {
    const GraphBounds& g = table[i];
    // Compared as text, so `changed` must not be null. A name that is not in the table leaves all
    // graphs at their defaults.
    const bool extra = std::string(g.name) == changed;
    // Scale and key count depend on `extra`. For speed_base in an emitter this gives scale 2 and
    // two keys, (0, 10) and (0.5, 7); an unchanged graph has scale 1 and the single key (0,
    // default).
    s.str(g.name).tag("2DGF").u32(2).f32(1).f32(extra ? 2.0f : 1.0f).f32(g.maxTime).f32(g.minValue).f32(g.maxValue)
        .f32(g.defaultValue).u32(extra ? 2 : 1).f32(0).f32(g.defaultValue);
    if (extra)
      s.f32(0.5f).f32(7);
  }
}

// The defaults form a stream that loads; the refusal tests spoil one field at a time. Orientation
// 2 and type 3 are read back as VSX_PARTICLE_RANDOM and VSX_EMITTER_AREA.
struct Emitter
{
  std::string name = "Sparks";
  U32 orientation = 2, type = 3;
  U32 srcFactor = 0x0302, dstFactor = 1; // SRC_ALPHA, ONE
  bool collisions = false;
  U32 particles = 2;
  bool pause = true;
};

// Writes one particle whose values shift with k, so that particles can be told apart after
// loading. With k = 1 the lifetime is 2 + 1 = 3 and the position (11, -20); with k = 2 the
// lifetime is 4.
void particle(StreamBytes& s, F32 k)
{
  s.f32(2 + k).f32(0.5f * k).f32x2(10 + k, -20).f32x2(1, -k).f32(45 + k);
  for (int c = 0; c < 4; c++)
    s.f32x2(k + c, -k - c);
  s.f32(0.5f).f32(-0.5f).f32(0.25f).f32(k);   // quad matrix, row by row
  s.f32x2(3, 4).f32x2(3, 4 + k).f32(9).f32(-30).f32(2).f32(k).f32x2(3, 3).f32(11).f32(-31).f32(1).f32(0.5f);
  // Colour goes out as four bytes but is read back as fractions: 128 becomes 128 / 255. Saving has
  // to turn each fraction into the same byte again for the round trip to match.
  s.u8(255).u8(128).u8(U8(10 * k)).u8(200);
}

// Writes an emitter in the layout of the given version. Later versions insert fields in the middle
// rather than at the end, so the animation, image and particle parts start at a different offset
// in each version.
Bytes emitterStream(const Emitter& e, U32 version = 3)
{
  StreamBytes s;
  s.tag("2DPE").u32(version);
  graphs(s, kEmitterGraphs, 32, "speed_base");
  s.b(true).str("sizey_life").str(e.name);
  for (int c = 0; c < 4; c++)
    s.f32x2(-0.25f + c, 0.75f - c); // pivot corners, stored as they are
  // In order: emission accumulator, pause, fixed aspect, force direction and angle, orientation,
  // align offset, keep aligned, random offset, random arc, fixed offset, type and pivot point. The
  // version 3 test checks them in the same order.
  s.f32(0.125f).b(e.pause).b(false).f32x2(1, 0).f32(90).u32(e.orientation).f32(15).b(true).f32(30).f32(180).f32(-45)
      .u32(e.type).f32x2(0.25f, 0.75f);
  // In order: use effect emission, link emission rotation, intense, single particle, attach
  // position, attach rotation, first in front.
  s.b(false).b(true).b(true).b(false).b(true).b(true).b(true); // seven flags
  // The pause flag is in the stream twice, here and just after the accumulator; one field feeds
  // both places, so they always agree.
  s.b(e.pause);
  // Blend status and the two factors exist from version 2, the collision status from version 3. An
  // older stream goes straight on to the animation flag, and the loader must then leave the
  // emitter's own settings alone.
  if (version >= 2)
    s.b(false).u32(e.srcFactor).u32(e.dstFactor);
  if (version >= 3)
    s.b(e.collisions);
  s.b(false).str("").u32(0); // no animation; no image map, frame 0
  s.u32(e.particles);
  // Particles are written oldest first: k = 1 becomes the particle that getOldestParticle returns.
  for (U32 i = 0; i < e.particles; i++)
    particle(s, F32(i + 1));
  return s.get();
}

// Values for a whole effect, two default emitters among them. Mode 1 is read back as
// VSX_EFFECT_CYCLE.
struct Effect
{
  std::vector<Emitter> emitters = {Emitter(), Emitter()};
  bool playing = true;
  F32 age = 1.5f;
  bool waiting = false, kill = false;
  U32 mode = 1;
  F32 time = 2.5f;
  bool collisions = false;
};

// Writes the scene-object part, then the effect's header, graphs, emitters and play state. The
// version applies to the effect only: its emitters are version 3 streams even inside a version 1
// effect.
Bytes effectStream(const Effect& f, U32 version = 2)
{
  vsxFixtures::Fields object;
  // The same 1 that saveEffect passes as its last argument; the two results are compared byte for
  // byte.
  object.serial = 1;
  StreamBytes s;
  s.bytes(vsxFixtures::objectStream(object)).tag("2DPF").u32(version);
  graphs(s, kEffectGraphs, 15, "quantity_scale");
  s.b(false);
  if (version >= 2)
    s.b(f.collisions);
  s.u32(U32(f.emitters.size()));
  for (const Emitter& e : f.emitters)
    s.bytes(emitterStream(e));
  // The play state follows the emitters, so a load that stops at an emitter never reaches it.
  s.b(f.playing).f32(f.age).b(f.waiting).b(f.kill).u32(f.mode).f32(f.time);
  return s.get();
}

class vsxParticleFilesTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("ParticleScene");
    effect = make<vsxParticleEffect>();
    graph->addToScene(effect, false);
  }
  // One test turns the deprecation warning on; it is switched off here, before the base class
  // tears down, so that the setting does not reach later tests.
  void TearDown() override
  {
    Con::setBoolVariable("$pref::VSX::warnFileDeprecated", false);
    SimTest::TearDown();
  }

  // Returns only what loadStream reports. Bytes left unread at the end go unnoticed here; the seed
  // test checks the stream position for that.
  bool loadEmitter(vsxParticleEmitter* e, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    return e->loadStream(stream);
  }
  // A failed save is recorded as a test failure but does not stop the test: whatever was written
  // up to then is returned.
  static Bytes saveEmitter(vsxParticleEmitter* e)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(e->saveStream(stream, vsxNextSerialiseKey()));
    return stream.getBytes();
  }
  bool loadEffect(vsxParticleEffect* fx, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects none;
    return fx->loadStream(stream, graph, none, false);
  }
  static Bytes saveEffect(vsxParticleEffect* fx)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(fx->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }

  vsxSceneGraph* graph = nullptr;
  vsxParticleEffect* effect = nullptr;
};

TEST_F(vsxParticleFilesTest, EmitterVersion3LoadsEveryFieldAndSavesBackByteForByte)
{
  const Bytes fixture = emitterStream(Emitter());
  vsxParticleEmitter* e = effect->addEmitter(nullptr);
  ASSERT_TRUE(loadEmitter(e, fixture));

  EXPECT_STREQ(e->getEmitterName(), "Sparks");
  EXPECT_STREQ(e->getSelectedGraphName(), "sizey_life");
  EXPECT_FLOAT_EQ(e->graph(EG_SPEED_BASE).getValueScale(), 2);
  EXPECT_EQ(e->graph(EG_SPEED_BASE).getDataKeyCount(), 2u);
  // Corner 3 is written as -0.25 + 3 = 2.75.
  EXPECT_FLOAT_EQ(e->getPivotCorners()[3].x, 2.75f) << "corners are stored, not derived from the pivot";
  EXPECT_FLOAT_EQ(e->getEmissionAccumulator(), 0.125f);
  EXPECT_TRUE(e->getPauseEmission());
  EXPECT_FALSE(e->getFixedAspect());
  EXPECT_FLOAT_EQ(e->getFixedForceDirection().x, 1);
  EXPECT_FLOAT_EQ(e->getFixedForceAngle(), 90);
  EXPECT_EQ(e->getParticleOrientationMode(), U32(VSX_PARTICLE_RANDOM));
  EXPECT_FLOAT_EQ(e->getAlignAngleOffset(), 15);
  EXPECT_TRUE(e->getKeepAligned());
  EXPECT_FLOAT_EQ(e->getRandomAngleOffset(), 30);
  EXPECT_FLOAT_EQ(e->getRandomArc(), 180);
  EXPECT_FLOAT_EQ(e->getFixedAngleOffset(), -45);
  EXPECT_EQ(e->getEmitterType(), U32(VSX_EMITTER_AREA));
  EXPECT_FLOAT_EQ(e->getPivotPoint().y, 0.75f);
  EXPECT_FALSE(e->getUseEffectEmission());
  EXPECT_TRUE(e->getLinkEmissionRotation());
  EXPECT_TRUE(e->getIntenseParticles());
  EXPECT_FALSE(e->getSingleParticle());
  EXPECT_TRUE(e->getAttachPositionToEmitter());
  EXPECT_TRUE(e->getAttachRotationToEmitter());
  EXPECT_TRUE(e->getFirstInFrontOrder());
  EXPECT_FALSE(e->getBlendStatus());
  EXPECT_EQ(e->getSrcBlendFactor(), 0x0302u);
  EXPECT_EQ(e->getDstBlendFactor(), 1u);
  EXPECT_FALSE(e->getEmitterCollisionStatus());
  EXPECT_FALSE(e->getUsingAnimation());

  // Stops the test on a wrong count, because the oldest particle is dereferenced next.
  ASSERT_EQ(e->getActiveParticleCount(), 2u);
  const vsxParticle* oldest = e->getOldestParticle();
  EXPECT_FLOAT_EQ(oldest->lifetime, 3);
  EXPECT_FLOAT_EQ(oldest->position.x, 11);
  EXPECT_FLOAT_EQ(oldest->quadMatrix.m11, 1);
  EXPECT_FLOAT_EQ(oldest->size.y, 5);
  EXPECT_FLOAT_EQ(oldest->baseRandomMotion, 0.5f);
  EXPECT_NEAR(oldest->colour.green, 128.0f / 255.0f, 1e-6);
  // The second particle was written with k = 2, hence 2 + 2 = 4. The cast is there because
  // getNextParticle takes a non-const pointer.
  EXPECT_FLOAT_EQ(e->getNextParticle(const_cast<vsxParticle*>(oldest))->lifetime, 4) << "oldest first";

  EXPECT_EQ(saveEmitter(e), fixture);
}

TEST_F(vsxParticleFilesTest, OlderEmitterVersionsKeepWhatTheyLack)
{
  Con::setBoolVariable("$pref::VSX::warnFileDeprecated", true);
  vsxParticleEmitter* e = effect->addEmitter(nullptr);
  // Chosen to differ from the fixture, which has blending off, factors 0x0302 and 1, and
  // collisions off. A value that survives a load was therefore kept and not read.
  e->setBlending(true, 1, 0x0303);
  e->setEmitterCollisionStatus(true);

  ConsoleCapture capture;
  ASSERT_TRUE(loadEmitter(e, emitterStream(Emitter(), 1)));
  EXPECT_TRUE(capture.contains("vsxParticleEmitter::loadStream() - Loading Deprecated Version 1! (Save as higher version!)"));
  EXPECT_TRUE(e->getBlendStatus());
  EXPECT_EQ(e->getSrcBlendFactor(), 1u);
  EXPECT_TRUE(e->getEmitterCollisionStatus());

  // Loads into the same emitter again: the blend settings are now in the stream and replace those
  // set above, while the collision status still comes from the setter.
  ASSERT_TRUE(loadEmitter(e, emitterStream(Emitter(), 2)));
  EXPECT_FALSE(e->getBlendStatus());
  EXPECT_EQ(e->getSrcBlendFactor(), 0x0302u);
  EXPECT_TRUE(e->getEmitterCollisionStatus()) << "version 2 has no collision status";
}

TEST_F(vsxParticleFilesTest, EmitterValuesThatNameNothingAreRefused)
{
  struct Case
  {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  // Type 3 and orientation 2 load in the default fixture, so 4 and 3 are the next values up.
  Emitter badType;
  badType.type = 4;
  Emitter badOrientation;
  badOrientation.orientation = 3;
  Emitter badSource;
  badSource.srcFactor = 12345;
  Emitter badDestination;
  badDestination.dstFactor = 0x0306; // DST_COLOR is no destination factor
  Bytes unknownGraph = emitterStream(Emitter());
  // Both names are ten characters long, so writing one over the other moves no later byte and only
  // the name is wrong.
  const std::string from = "speed_base", to = "speed_bass";
  auto at = std::search(unknownGraph.begin(), unknownGraph.end(), from.begin(), from.end());
  std::copy(to.begin(), to.end(), at);
  Bytes tooManyGraphs = emitterStream(Emitter());
  // The tag and the version take four bytes each, so byte 8 is the low byte of the graph count: 32
  // becomes 33.
  tooManyGraphs[8] = 33;
  Emitter manyParticles;
  // With no particles the stream ends in its four-byte particle count, which can be cut off and
  // replaced by a huge one that no particle data follows.
  manyParticles.particles = 0;
  Bytes hugeCount = emitterStream(manyParticles);
  hugeCount.resize(hugeCount.size() - 4);
  StreamBytes count;
  count.u32(0x7FFFFFFF);
  hugeCount.insert(hugeCount.end(), count.get().begin(), count.get().end());

  const Case cases[] = {
      {"emitter type", emitterStream(badType), "Invalid Emitter Type! (4)"},
      {"orientation", emitterStream(badOrientation), "Invalid Particle Orientation! (3)"},
      {"source factor", emitterStream(badSource), "Invalid Blend Factors! (12345 / 1)"},
      {"destination factor", emitterStream(badDestination), "Invalid Blend Factors!"},
      {"graph name", unknownGraph, "Invalid Graph Name! (speed_bass)"},
      {"graph count", tooManyGraphs, "Invalid Graph Count! (33)"},
      {"particle count", hugeCount, nullptr},
      {"signature", StreamBytes().tag("2DPX").u32(3).get(), "vsxParticleEmitter::loadStream() - Invalid Stream Header ID!"},
      {"version", StreamBytes().tag("2DPE").u32(4).get(),
       "vsxParticleEmitter::loadStream() - Could not find handler for Version 4!"},
  };
  // Each case gets its own emitter and its own capture, so neither state nor a message from an
  // earlier case can satisfy a check. A null message means that only the refusal is checked.
  for (const Case& c : cases) {
    ConsoleCapture capture;
    vsxParticleEmitter* e = effect->addEmitter(nullptr);
    EXPECT_FALSE(loadEmitter(e, c.bytes)) << c.what;
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message)) << c.what;
    }
    // A refused stream must not leave particles behind, even where the particle count itself was
    // the bad value.
    EXPECT_EQ(e->getActiveParticleCount(), 0u) << c.what;
  }

  // Every cut of a good stream fails without harm.
  const Bytes good = emitterStream(Emitter());
  // Cuts fall at 0, 7, 14 and so on, starting with an empty stream. The odd step makes them land
  // at varying places inside four-byte values, and the full length is never reached.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    vsxParticleEmitter* e = effect->addEmitter(nullptr);
    EXPECT_FALSE(loadEmitter(e, Bytes(good.begin(), good.begin() + cut))) << cut;
  }
}

TEST_F(vsxParticleFilesTest, EffectVersion2LoadsItsEmittersAndSavesBackByteForByte)
{
  Effect f;
  f.emitters[0].name = "Sparks";
  f.emitters[1].name = "Smoke";
  // The emitters differ in name and particle count, so a swapped order would show.
  f.emitters[1].particles = 0;
  const Bytes fixture = effectStream(f);
  effect->addEmitter(nullptr); // replaced by the load
  ASSERT_TRUE(loadEffect(effect, fixture));

  ASSERT_EQ(effect->getEmitterCount(), 2u);
  EXPECT_STREQ(effect->getEmitter(0)->getEmitterName(), "Sparks");
  EXPECT_STREQ(effect->getEmitter(1)->getEmitterName(), "Smoke");
  EXPECT_EQ(effect->getEmitter(0)->getActiveParticleCount(), 2u);
  EXPECT_EQ(effect->getEmitter(1)->getParentEffect(), effect);
  EXPECT_FLOAT_EQ(effect->graph(FG_QUANTITY_SCALE).getValueScale(), 2);
  EXPECT_EQ(effect->getSelectedGraph(), nullptr);
  EXPECT_FALSE(effect->getUseEffectCollisions());
  EXPECT_TRUE(effect->getIsEffectPlaying()) << "read as stored; nothing is played or stopped";
  EXPECT_FLOAT_EQ(effect->getEffectAge(), 1.5f);
  EXPECT_EQ(effect->getEffectMode(), U32(VSX_EFFECT_CYCLE));
  EXPECT_FLOAT_EQ(effect->getEffectTime(), 2.5f);
  EXPECT_EQ(effect->getLayer(), 7u) << "the scene-object part comes first";

  EXPECT_EQ(saveEffect(effect), fixture);
}

TEST_F(vsxParticleFilesTest, EffectVersion1HasNoCollisionFlagAndNamesNamelessEmitters)
{
  Effect f;
  f.emitters[0].name = "";
  f.emitters[1].name = "";
  // Set to true because a version 1 stream carries no such flag; if the loader reset it, the check
  // below would fail.
  effect->setUseEffectCollisions(true);
  ASSERT_TRUE(loadEffect(effect, effectStream(f, 1)));
  EXPECT_TRUE(effect->getUseEffectCollisions());
  // An empty name is replaced by "Emitter_" and the emitter's index in the effect.
  EXPECT_STREQ(effect->getEmitter(0)->getEmitterName(), "Emitter_0");
  EXPECT_STREQ(effect->getEmitter(1)->getEmitterName(), "Emitter_1");
}

TEST_F(vsxParticleFilesTest, AFailingEmitterStopsTheEffectsLoad)
{
  Effect f;
  f.emitters[0].type = 9;
  ConsoleCapture capture;
  EXPECT_FALSE(loadEffect(effect, effectStream(f)));
  EXPECT_TRUE(capture.contains("Invalid Emitter Type! (9)"));
  // The failing emitter itself stays in the list, so the count is 1; the second one is never
  // created.
  EXPECT_EQ(effect->getEmitterCount(), 1u) << "nothing after the failing emitter is read";
  // The stream says playing = true, but that flag lies after the emitters and is not reached.
  EXPECT_FALSE(effect->getIsEffectPlaying());

  Effect badMode;
  badMode.mode = 4;
  // Reuses the effect left by the failed load. Here both emitters load, and the refusal comes from
  // the mode near the end of the stream.
  EXPECT_FALSE(loadEffect(effect, effectStream(badMode)));
  EXPECT_TRUE(capture.contains("vsxParticleEffect::loadStream() - Invalid Effect Mode! (4)"));
}

TEST_F(vsxParticleFilesTest, EffectsWithSeveralEmittersRoundTrip)
{
  for (int i = 0; i < 3; i++) {
    vsxParticleEmitter* e = effect->addEmitter(nullptr);
    // Gives the three emitters types 0, 1 and 2 and a different key value each, so that the
    // comparison covers more than one type.
    e->setEmitterType(U32(i));
    e->graph(EG_SIZEX_LIFE).addDataKey(0.5f, F32(i));
  }
  ASSERT_TRUE(effect->playEffect(true));
  // Runs 20 steps of 0.032, that is 0.64 in all, so the save holds an effect in mid-play rather
  // than a fresh one.
  for (int t = 0; t < 20; t++)
    effect->integrateObject(0, 0.032f, nullptr);
  const Bytes first = saveEffect(effect);

  vsxParticleEffect* copy = make<vsxParticleEffect>();
  graph->addToScene(copy, false);
  ASSERT_TRUE(loadEffect(copy, first));
  ASSERT_EQ(copy->getEmitterCount(), 3u);
  EXPECT_EQ(copy->getEmitter(2)->getEmitterType(), 2u);
  EXPECT_EQ(copy->getEmitter(1)->getActiveParticleCount(), effect->getEmitter(1)->getActiveParticleCount());
  // The copy is not stepped between its load and this save, so any difference comes from loading
  // or saving.
  EXPECT_EQ(saveEffect(copy), first);
}

TEST_F(vsxParticleFilesTest, AnEffectWritesOnlyEmittersThatStillExist)
{
  vsxParticleEmitter* a = effect->addEmitter(nullptr);
  vsxParticleEmitter* b = effect->addEmitter(nullptr);
  a->setEmitterName("kept");
  // Deletes the emitter directly and not through the effect. The save must leave it out of the
  // written count as well as the data, or the load below would look for an emitter that is not
  // there.
  b->deleteObject();
  const Bytes bytes = saveEffect(effect);
  vsxParticleEffect* copy = make<vsxParticleEffect>();
  graph->addToScene(copy, false);
  ASSERT_TRUE(loadEffect(copy, bytes));
  ASSERT_EQ(copy->getEmitterCount(), 1u);
  EXPECT_STREQ(copy->getEmitter(0)->getEmitterName(), "kept");
}

// The seeds of the effect and emitter fuzz targets: the fixtures above, each checked to load whole. With
// VORANT_FUZZ_SEEDS_OUT set to a folder they are also written there, one folder per target:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='vsxParticleFilesTest.FuzzSeeds*'
TEST_F(vsxParticleFilesTest, FuzzSeedsLoadWhole)
{
  // Does nothing when the variable is unset or empty, so an ordinary run writes no files. Existing
  // seeds of the same name are overwritten.
  auto keep = [](const char* target, const std::string& name, const Bytes& bytes) {
    const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
    if (!out || !*out)
      return;
    const std::filesystem::path folder = std::filesystem::path(out) / target;
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  for (U32 version : {1u, 2u, 3u}) {
    const Bytes seed = emitterStream(Emitter(), version);
    vsxParticleEmitter* e = effect->addEmitter(nullptr);
    // Opens the stream here instead of calling loadEmitter, because the position is needed after
    // the load.
    vsxMemoryStream stream(seed.data(), U32(seed.size()));
    EXPECT_TRUE(e->loadStream(stream)) << version;
    // A load can succeed and still leave bytes unread; ending exactly at the size shows that
    // reader and writer agree on the layout of this version.
    EXPECT_EQ(stream.getPosition(), seed.size()) << version;
    keep("particleEmitter", "emitter-v" + std::to_string(version) + ".bin", seed);
  }
  for (U32 version : {1u, 2u}) {
    const Bytes seed = effectStream(Effect(), version);
    // A new effect for each version, so the second load does not start from what the first one
    // left.
    vsxParticleEffect* fx = make<vsxParticleEffect>();
    graph->addToScene(fx, false);
    vsxMemoryStream stream(seed.data(), U32(seed.size()));
    vsxLoadedObjects none;
    EXPECT_TRUE(fx->loadStream(stream, graph, none, false)) << version;
    EXPECT_EQ(stream.getPosition(), seed.size()) << version;
    keep("particleEffect", "effect-v" + std::to_string(version) + ".bin", seed);
  }
}

} // namespace
