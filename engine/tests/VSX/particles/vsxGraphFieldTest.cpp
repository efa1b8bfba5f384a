// Keyed graphs: evaluation with repeat and scale, key editing and its refusals, bound corrections, the
// base/variation helpers, copies, and the "2DGF" stream from hand-built bytes of both versions.
#include "VSX/common/vsxGeometry.h"
#include "VSX/particles/vsxGraphField.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "math/mRandom.h"
#include "VSX/vsxStreamBytes.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each test builds its own graph, usually the ramp from rampGraph, drives it through setters or a
// byte stream, and checks values, key order and console text. saveBytes and loadBytes join the
// graph to the stream tests, so a hand-written layout can be compared with what the graph writes.
// Messages are read through a ConsoleCapture that has to exist before the call that prints. The
// last tests move from single graphs to an owner that registers two of them by name, and reuse
// saveBytes to embed one graph in an owner's table.
class vsxGraphFieldTest : public SimTest
{
};

/// Keys (0, 0) and (10, 100) over 0..10, value range 0..100.
vsxGraphField rampGraph()
{
  // The argument order is max time, min value, max value, default value. Only the key at 10 is
  // added by hand, because setBounds already leaves a key at time 0 holding the default, here 0.
  // The slope is 10 per unit of time, so time 5 reads 50.
  vsxGraphField g;
  g.setBounds(10, 0, 100, 0);
  g.addDataKey(10, 100);
  return g;
}

// The key matters: a graph that has already been saved under the same key still returns true but
// writes no bytes. Tests that save one graph twice and want data both times must pass different
// keys.
std::vector<U8> saveBytes(vsxGraphField& graph, U32 key)
{
  vsxMemoryStream stream;
  EXPECT_TRUE(graph.saveStream(stream, key));
  return stream.getBytes();
}

// The stream reads from the start of the given bytes. The result is returned unchecked, since some
// tests expect the load to fail.
bool loadBytes(vsxGraphField& graph, const std::vector<U8>& bytes)
{
  vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
  return graph.loadStream(stream);
}

TEST_F(vsxGraphFieldTest, EvaluationTable)
{
  struct Case
  {
    F32 repeat;
    F32 scale;
    F32 time;
    F32 want;
  };
  // Columns are script repeat, scale, time and wanted value. Time is multiplied by repeat plus
  // one, so with repeat 1 time 5 becomes 10, which is still below the wrap length of 10.0001 and
  // reads 100. Time 6 becomes 12, wraps to 1.9999 and reads about 20. With repeat 0 there is no
  // wrap, and time 20 holds the last key.
  const Case cases[] = {
      {0, 1, 5, 50},       {0, 1, 10, 100},   {0, 1, 0, 0},     {0, 1, 20, 100}, // past the end: clamped
      {0, 1, -3, 0},       {0, 2, 5, 100},    {0, 0.5f, 10, 50},                   // scale multiplies
      {1, 1, 5, 100},                                                            // 5 * 2 = 10: the last key
      {1, 1, 6, 19.998f},                                                        // 12 mod 10.0001
      {0, 1, 0.00005f, 0},                                                       // near 0: the first key
  };
  for (const Case& c : cases) {
    // A fresh graph for each row keeps one row's repeat and scale out of the next.
    vsxGraphField g = rampGraph();
    ASSERT_TRUE(g.setTimeRepeat(c.repeat));
    ASSERT_TRUE(g.setValueScale(c.scale));
    EXPECT_NEAR(g.getGraphValue(c.time), c.want, 0.01f) << "repeat " << c.repeat << " time " << c.time;
  }
}

TEST_F(vsxGraphFieldTest, NearZeroTimeIgnoresRepeatAndClampsNothing)
{
  vsxGraphField g;
  g.setBounds(10, 0, 1, 0);
  g.setDataKeyValue(0, 7); // outside the value range: keys are not clamped
  // The second key makes the curve fall from 7 by 1.2 per unit of time. Interpolating at 0.00009
  // would give about 6.9999, or 6.9996 with the stored repeat of 4 applied, and the float
  // comparison rejects both. Only returning the first key's value exactly passes.
  g.addDataKey(5, 1);
  g.setTimeRepeat(3);
  EXPECT_FLOAT_EQ(g.getGraphValue(0.00009f), 7);
  EXPECT_FLOAT_EQ(g.getGraphValue(-0.00009f), 7);
}

TEST_F(vsxGraphFieldTest, OddTimesNeverReadOutsideTheKeys)
{
  vsxGraphField g = rampGraph();
  // Comparisons with a NaN are false, so it can slip past ordinary range checks. The graph has to
  // answer with the first key here, while the infinities go to the nearest end of the ramp.
  EXPECT_FLOAT_EQ(g.getGraphValue(std::numeric_limits<F32>::quiet_NaN()), 0);
  EXPECT_FLOAT_EQ(g.getGraphValue(std::numeric_limits<F32>::infinity()), 100);
  EXPECT_FLOAT_EQ(g.getGraphValue(-std::numeric_limits<F32>::infinity()), 0);

  // A key before 0 and a stored repeat that turns time negative (only a stream can set one).
  std::vector<U8> bytes = StreamBytes()
                              .tag("2DGF").u32(2).f32(-2).f32(1).f32(10).f32(0).f32(100).f32(0).u32(2)
                              .f32(0).f32(10).f32(10).f32(100).get();
  ASSERT_TRUE(loadBytes(g, bytes));
  // The stored repeat of -2 turns time 5 into -10. The test fixes no particular value for it, only
  // that the result is finite.
  EXPECT_TRUE(std::isfinite(g.getGraphValue(5)));
}

TEST_F(vsxGraphFieldTest, KeyEditing)
{
  ConsoleCapture capture;
  vsxGraphField g = rampGraph();
  // The return value is the index the key ends up at: 5 sorts between 0 and 10, so it is 1. The
  // list is kept in time order whatever the order of the calls.
  EXPECT_EQ(g.addDataKey(5, 20), 1);
  EXPECT_EQ(g.addDataKey(5, 30), 1) << "a key at an existing time is replaced";
  EXPECT_EQ(g.getDataKeyCount(), 3u);
  EXPECT_FLOAT_EQ(g.getDataKeyValue(1), 30);
  // From here the keys are at -1, 0, 5 and 10, so every later index has moved up by one. An index
  // held from before an insert at the front no longer names the same key.
  EXPECT_EQ(g.addDataKey(-1, 4), 0) << "no lower bound: before the key at 0";
  EXPECT_FLOAT_EQ(g.getDataKeyTime(1), 0);
  EXPECT_EQ(g.addDataKey(10.5f, 1), -1);
  EXPECT_TRUE(capture.contains("vsxGraphField::addDataKey() - Time is out of bounds! (time:10.500000)"));
  // A refused key returns -1, and the NaN time is refused along with the one above the maximum.
  EXPECT_EQ(g.addDataKey(std::numeric_limits<F32>::quiet_NaN(), 1), -1);

  // The first key is protected by its position and not by its time: index 0 is now the key at -1,
  // and it still cannot be removed. A graph therefore keeps at least one key to evaluate.
  EXPECT_FALSE(g.removeDataKey(0));
  EXPECT_TRUE(capture.contains("removeDataKey() - Cannot remove first Data-Key!"));
  EXPECT_FALSE(g.removeDataKey(4));
  // The second number in the message is the last valid index, not the count: four keys give "4 of
  // 3". After the removal below, three keys give "3 of 2".
  EXPECT_TRUE(capture.contains("removeDataKey() - Index out of range! (4 of 3)"));
  EXPECT_FALSE(g.removeDataKey(-1));
  // Index 2 is the key at 5, so -1, 0 and 10 remain and the key at 10 moves down to index 2.
  EXPECT_TRUE(g.removeDataKey(2));
  EXPECT_FLOAT_EQ(g.getDataKeyTime(2), 10) << "the rest keep their order";

  EXPECT_FALSE(g.setDataKeyValue(3, 1));
  EXPECT_TRUE(capture.contains("setDataKeyValue() - Index out of range! (3 of 2)"));
  // The getters have no way to report failure but the message. They return 0, which a caller
  // cannot tell from a real key value of 0.
  EXPECT_FLOAT_EQ(g.getDataKeyValue(9), 0);
  EXPECT_TRUE(capture.contains("getDataKeyValue() - Index out of range! (9 of 2)"));
  EXPECT_FLOAT_EQ(g.getDataKeyTime(9), 0);
  EXPECT_TRUE(capture.contains("getDataKeyTime() - Index out of range! (9 of 2)"));

  // Reset drops the key at -1 as well and leaves a single key at time 0 with the graph's default
  // value, which is 0 for the ramp.
  g.resetDataKeys();
  ASSERT_EQ(g.getDataKeyCount(), 1u);
  EXPECT_FLOAT_EQ(g.getDataKeyTime(0), 0);
  EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 0);
}

TEST_F(vsxGraphFieldTest, RepeatAndScaleRefuseNegatives)
{
  ConsoleCapture capture;
  vsxGraphField g = rampGraph();
  EXPECT_FALSE(g.setTimeRepeat(-1));
  EXPECT_TRUE(capture.contains("vsxGraphField::setTimeRepeat() - Invalid Time Repeat! (-1.000000)"));
  EXPECT_FALSE(g.setTimeRepeat(std::numeric_limits<F32>::quiet_NaN()));
  // Zero is a valid script value meaning no repetition. It is stored as 1, the factor that leaves
  // time unchanged. The getter returns this stored number, so passing its result back to the
  // setter would raise the repeat by one.
  EXPECT_TRUE(g.setTimeRepeat(0));
  EXPECT_FLOAT_EQ(g.getTimeRepeat(), 1) << "stored as the script value plus one";
  EXPECT_FALSE(g.setValueScale(-0.5f));
  EXPECT_TRUE(capture.contains("vsxGraphField::setValueScale() - Invalid Value Scale! (-0.500000)"));
  // The refused call leaves the earlier scale of 1 in place.
  EXPECT_FLOAT_EQ(g.getValueScale(), 1);
}

TEST_F(vsxGraphFieldTest, SetBoundsCorrectsWhatItCannotUse)
{
  ConsoleCapture capture;
  vsxGraphField g;
  g.setValueScale(3);
  // Every argument is unusable, yet the call corrects them instead of refusing. Max time 0 becomes
  // 1, and the range 5..1 is swapped to 1..5. The default of 10 is tested against the swapped
  // range, which is why its message prints 1 and 5 while the range message prints the numbers as
  // they were passed.
  g.setBounds(0, 5, 1, 10);
  EXPECT_TRUE(capture.contains("vsxGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000"));
  EXPECT_TRUE(capture.contains(
      "vsxGraphField::setBounds() - Value Range is not normalised! (minValue:5.000000 / maxValue:1.000000)"));
  EXPECT_TRUE(capture.contains("vsxGraphField::setBounds() - Default Value is out of range! (minValue:1.000000 / "
                               "maxValue:5.000000 / defaultValue:10.000000)"));
  EXPECT_FLOAT_EQ(g.getMaxTime(), 1);
  EXPECT_FLOAT_EQ(g.getMinValue(), 1);
  EXPECT_FLOAT_EQ(g.getMaxValue(), 5);
  // A default outside the range becomes the minimum, not the nearest end: 10 is above 5 but ends
  // as 1. The key at 0 takes that corrected default.
  EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 1);
  EXPECT_FLOAT_EQ(g.getValueScale(), 3) << "bounds leave the scale alone";

  g.setBounds(2, 4, 4, 4);
  EXPECT_TRUE(capture.contains("Value Range has no scale! (minValue:4.000000 / maxValue:4.000000)"));
  // An empty range is widened by 0.001 at the top, so maximum minus minimum does not come out as
  // zero.
  EXPECT_FLOAT_EQ(g.getMaxValue(), 4.001f);

  // A plain "less than or equal to zero" test is false for a NaN, so the check has to catch it in
  // another way.
  g.setBounds(std::numeric_limits<F32>::quiet_NaN(), 0, 1, 0);
  EXPECT_FLOAT_EQ(g.getMaxTime(), 1) << "a max time that is not a number is not valid";
}

TEST_F(vsxGraphFieldTest, BaseVariationHelpersClampIntoTheBaseRange)
{
  vsxGraphField base, variation, scale;
  base.setBounds(10, 0, 10, 8);
  variation.setBounds(10, 0, 20, 0);
  scale.setBounds(10, 0, 100, 1);

  // The scale graph plays no part in this call. The variation is 0, so the result is the base
  // default of 8 alone.
  EXPECT_FLOAT_EQ(vsxGraphField::getBaseVariationValue(base, variation, 1), 8);
  scale.setDataKeyValue(0, 2);
  // The clamp comes after the scaling: 8 * 2 = 16 is cut to the base graph's maximum of 10. The
  // scale graph's own limit of 100 is not the one that counts.
  EXPECT_FLOAT_EQ(vsxGraphField::getScaledBaseVariationValue(base, variation, scale, 1), 10) << "16 clamped";

  // With a variation, the draw matches the shared generator's next number in [-v/2, v/2].
  variation.setDataKeyValue(0, 4);
  scale.setDataKeyValue(0, 0.5f);
  // Drawing advances the shared generator, so it is seeded again before the real call. The two
  // results agree only if the helper draws exactly once. The expected value lies between (8 - 2) *
  // 0.5 = 3 and (8 + 2) * 0.5 = 5, inside the base range, so the clamp does not alter it.
  vsxGetRandomGenerator().setSeed(77);
  const F32 expected = (vsxGetRandomF(-2, 2) + 8) * 0.5f;
  vsxGetRandomGenerator().setSeed(77);
  EXPECT_FLOAT_EQ(vsxGraphField::getScaledBaseVariationValue(base, variation, scale, 1), expected);
}

TEST_F(vsxGraphFieldTest, CopyKeepsTheTargetsOtherKeys)
{
  vsxGraphField source = rampGraph();
  source.setTimeRepeat(2);
  source.setValueScale(4);
  vsxGraphField target;
  target.setBounds(20, -5, 5, 1);
  target.addDataKey(15, 3);
  // The object is the source and the argument is overwritten. Keys are merged by time: 0 exists in
  // both and takes the source's value, 10 is added, and 15 survives although it now lies beyond
  // the copied max time of 10.
  source.copyTo(target);
  EXPECT_FLOAT_EQ(target.getTimeRepeat(), 3);
  EXPECT_FLOAT_EQ(target.getValueScale(), 4);
  EXPECT_FLOAT_EQ(target.getMaxTime(), 10);
  EXPECT_FLOAT_EQ(target.getMaxValue(), 100);
  ASSERT_EQ(target.getDataKeyCount(), 3u) << "the target's key at 15 stays";
  EXPECT_FLOAT_EQ(target.getDataKeyValue(0), 0) << "the key at 0 takes the source's value";
  EXPECT_FLOAT_EQ(target.getDataKeyTime(2), 15);
}

TEST_F(vsxGraphFieldTest, Version2FixtureLoadsAndSavesBackByteForByte)
{
  const std::vector<U8> fixture = StreamBytes()
                                      .tag("2DGF").u32(2)
                                      .f32(3)       // stored repeat: script value 2
                                      .f32(2)       // value scale
                                      .f32(10)      // max time
                                      .f32(-1)      // min value
                                      .f32(50)      // max value
                                      .f32(4)       // default value
                                      .u32(3)       // keys
                                      .f32(0).f32(6).f32(2.5f).f32(-1).f32(10).f32(60)
                                      .get();
  vsxGraphField g;
  ASSERT_TRUE(loadBytes(g, fixture));
  EXPECT_FLOAT_EQ(g.getTimeRepeat(), 3);
  EXPECT_FLOAT_EQ(g.getValueScale(), 2);
  EXPECT_FLOAT_EQ(g.getMaxTime(), 10);
  EXPECT_FLOAT_EQ(g.getMinValue(), -1);
  EXPECT_FLOAT_EQ(g.getMaxValue(), 50);
  EXPECT_FLOAT_EQ(g.getDefaultValue(), 4);
  ASSERT_EQ(g.getDataKeyCount(), 3u);
  EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 6) << "the first stored key replaces the default key";
  EXPECT_FLOAT_EQ(g.getDataKeyValue(2), 60) << "keys are not clamped";
  // The match covers every field, including the last key's 60 above the maximum of 50. Clamping on
  // either load or save would change the bytes.
  EXPECT_EQ(saveBytes(g, 1000), fixture);
  EXPECT_TRUE(saveBytes(g, 1000).empty()) << "the same key writes nothing again";
}

TEST_F(vsxGraphFieldTest, Version1LoadsWithScaleOne)
{
  // Version 1 has no scale field: after the version come the stored repeat, the three bounds, the
  // default value and the keys.
  const std::vector<U8> v1 = StreamBytes()
                                 .tag("2DGF").u32(1).f32(1).f32(10).f32(0).f32(100).f32(0)
                                 .u32(2).f32(0).f32(0).f32(10).f32(100).get();
  vsxGraphField g;
  // The scale is set to 2 first so the test can tell a load that resets it to 1 from one that
  // leaves the old value alone.
  g.setValueScale(2);
  ASSERT_TRUE(loadBytes(g, v1));
  EXPECT_FLOAT_EQ(g.getValueScale(), 1);
  EXPECT_FLOAT_EQ(g.getGraphValue(5), 50);
  // Saving writes version 2 whatever version was loaded, so the output gains the scale of 1 right
  // after the repeat.
  const std::vector<U8> v2 = saveBytes(g, 2000);
  EXPECT_EQ(v2, StreamBytes()
                    .tag("2DGF").u32(2).f32(1).f32(1).f32(10).f32(0).f32(100).f32(0)
                    .u32(2).f32(0).f32(0).f32(10).f32(100).get());
}

TEST_F(vsxGraphFieldTest, StoredKeysAndBoundsGoThroughTheChecks)
{
  ConsoleCapture capture;
  // A key after max time is skipped with its message; the bounds are corrected as setBounds does.
  const std::vector<U8> bytes = StreamBytes()
                                    .tag("2DGF").u32(2).f32(1).f32(1).f32(-4).f32(9).f32(3).f32(0)
                                    .u32(2).f32(0).f32(5).f32(7).f32(1).get();
  vsxGraphField g;
  // A key that fails its check does not fail the load. Max time -4 is corrected to 1, which puts
  // the key at 7 out of bounds, and the range 9..3 is swapped so that the minimum is 3.
  ASSERT_TRUE(loadBytes(g, bytes));
  EXPECT_TRUE(capture.contains("Max Time is not valid!"));
  EXPECT_TRUE(capture.contains("Value Range is not normalised!"));
  EXPECT_TRUE(capture.contains("Time is out of bounds! (time:7.000000)"));
  EXPECT_EQ(g.getDataKeyCount(), 1u);
  EXPECT_FLOAT_EQ(g.getMinValue(), 3);
}

TEST_F(vsxGraphFieldTest, BrokenStreamsLeaveTheGraphAsItWas)
{
  const std::vector<U8> good = StreamBytes()
                                   .tag("2DGF").u32(2).f32(1).f32(1).f32(10).f32(0).f32(100).f32(0)
                                   .u32(2).f32(0).f32(0).f32(10).f32(100).get();
  struct Case
  {
    const char* what;
    std::vector<U8> bytes;
    const char* message;
  };
  // A null message means only the refusal is checked. The huge count is followed by no key data,
  // so the load must fail on it.
  std::vector<Case> cases = {
      {"wrong signature", StreamBytes().tag("2DGX").u32(2).get(), "vsxGraphField::loadStream() - Invalid Stream Header ID!"},
      {"unknown version", StreamBytes().tag("2DGF").u32(3).get(),
       "vsxGraphField::loadStream() - Could not find handler for Version 3!"},
      {"empty", {}, nullptr},
      {"huge key count", StreamBytes().tag("2DGF").u32(2).f32(1).f32(1).f32(10).f32(0).f32(100).f32(0)
                             .u32(0xFFFFFFFFu).get(), nullptr},
  };
  // Cutting the valid stream at every fifth length from 1 ends it in many different fields, so
  // each stage of reading has to notice that data has run out.
  for (size_t cut = 1; cut < good.size(); cut += 5)
    cases.push_back({"cut", std::vector<U8>(good.begin(), good.begin() + cut), nullptr});

  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier case's message from satisfying this one.
    ConsoleCapture capture;
    vsxGraphField g = rampGraph();
    // The key count and max time of the ramp equal those in the cut streams, but their scale is 1.
    // A scale of 3 is what would reveal a load that stored fields before it failed.
    g.setValueScale(3);
    EXPECT_FALSE(loadBytes(g, c.bytes)) << c.what;
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message)) << c.what;
    }
    EXPECT_EQ(g.getDataKeyCount(), 2u) << c.what;
    EXPECT_FLOAT_EQ(g.getValueScale(), 3) << c.what;
    EXPECT_FLOAT_EQ(g.getMaxTime(), 10) << c.what;
  }
}

class GraphOwnerForTest : public vsxGraphOwner
{
public:
  // The owner is given the addresses of its own members, so the registered graphs live exactly as
  // long as this object. The string passed to the base is the prefix its console messages carry.
  GraphOwnerForTest() : vsxGraphOwner("vsxParticleEmitter")
  {
    a.setBounds(10, 0, 10, 1);
    b.setBounds(1, -1, 1, 0);
    registerGraph("alpha_base", &a);
    registerGraph("beta_life", &b);
  }
  vsxGraphField a, b;
};

TEST_F(vsxGraphFieldTest, OwnersFindAndSelectGraphsByNameInAnyCase)
{
  ConsoleCapture capture;
  GraphOwnerForTest owner;
  EXPECT_EQ(owner.findGraph("BETA_life"), &owner.b);
  EXPECT_EQ(owner.findGraph("gamma"), nullptr);
  owner.selectGraph("Alpha_Base");
  EXPECT_EQ(owner.getSelectedGraph(), &owner.a);
  // An unknown name does not keep the previous choice: the selection becomes null, so callers must
  // check it after a failed select.
  owner.selectGraph("gamma");
  EXPECT_EQ(owner.getSelectedGraph(), nullptr);
  EXPECT_TRUE(capture.contains("vsxParticleEmitter::selectGraph() - Invalid Graph Selected! (gamma)"));
}

TEST_F(vsxGraphFieldTest, OwnerGraphTablesRoundTripAndRefuseUnknownNames)
{
  GraphOwnerForTest source;
  source.a.addDataKey(5, 9);
  source.b.setValueScale(0.5f);
  source.selectGraph("beta_life");
  vsxMemoryStream stream;
  // The table carries more than the graphs: the selected graph is restored by the load as well.
  // The target starts with only its default key in the first graph, so two keys there prove that
  // the added one was read.
  ASSERT_TRUE(source.saveGraphs(stream, 3000));
  const std::vector<U8> bytes = stream.getBytes();

  GraphOwnerForTest target;
  vsxMemoryStream in(bytes.data(), U32(bytes.size()));
  ASSERT_TRUE(target.loadGraphs(in));
  EXPECT_EQ(target.a.getDataKeyCount(), 2u);
  EXPECT_FLOAT_EQ(target.b.getValueScale(), 0.5f);
  EXPECT_EQ(target.getSelectedGraph(), &target.b);

  ConsoleCapture capture;
  // The graph inside this table is valid, so the name alone causes the refusal. Key 4000 differs
  // from the 3000 used above because saving under the same key again would give an empty graph.
  const std::vector<U8> unknown = StreamBytes().u32(1).str("gamma").bytes(saveBytes(source.a, 4000)).b(false).get();
  vsxMemoryStream bad(unknown.data(), U32(unknown.size()));
  EXPECT_FALSE(target.loadGraphs(bad));
  EXPECT_TRUE(capture.contains("Invalid Graph Name! (gamma)"));

  // The owner has two registered graphs, so a count of 3 is more than it can hold, and nothing
  // follows the count either.
  const std::vector<U8> tooMany = StreamBytes().u32(3).get();
  vsxMemoryStream many(tooMany.data(), U32(tooMany.size()));
  EXPECT_FALSE(target.loadGraphs(many));
}

} // namespace
