// Frame animations without a GL context: the frame list a datablock builds, the frame after each update in every
// playing mode, start frames, random starts from the seeded scene generator, merges, auto-restore, the refusals,
// the guards against bad times and frame lists rebuilt under a playing controller, and the controller's stream.
#include "dgl/textureTestSupport.h"
#include "VSX/vsxStreamBytes.h"

#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "math/mRandom.h"

#include <string>
#include <vector>

namespace {

class vsxAnimationTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
    // Four 16 x 16 frames in a row, and a one-frame map.
    writePng("art/strip.png", 64, 16);
    startResources();
    Con::evaluate("new vsxImageMapDatablock(StripMap) { imageName = \"art/strip\"; imageMode = CELL; "
                  "cellWidth = 16; cellHeight = 16; };");
    ASSERT_TRUE(Sim::findObject("StripMap", map));
    ASSERT_EQ(map->getFrameCount(), 4u);
  }
  void TearDown() override
  {
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  /// An animation datablock from script fields; null when it did not register.
  vsxAnimationDatablock* animation(const char* name, const std::string& fields)
  {
    Con::evaluate(("new vsxAnimationDatablock(" + std::string(name) + ") { imageMap = StripMap; " + fields + " };")
                      .c_str());
    vsxAnimationDatablock* a = nullptr;
    return Sim::findObject(name, a) ? a : nullptr;
  }

  /// The frame-list index after each of the updates.
  static std::vector<U32> framesAfter(vsxAnimationController& c, const std::vector<F32>& steps)
  {
    std::vector<U32> frames;
    for (F32 step : steps) {
      c.updateAnimation(step);
      frames.push_back(c.getCurrentFrameIndex());
    }
    return frames;
  }

  vsxImageMapDatablock* map = nullptr;
};

} // namespace

TEST_F(vsxAnimationTest, FrameListsComeFromTheFieldsOrEveryFrame)
{
  struct Case
  {
    const char* name;
    const char* frames;
    std::vector<S32> want;
  };
  const Case cases[] = {
      {"AllFrames", "", {0, 1, 2, 3}},
      {"Listed", "3 1\\t2\\n1", {3, 1, 2, 1}},
      // Out-of-range and negative numbers are skipped with a line each.
      {"SomeBad", "2 7 -1 0", {2, 0}},
  };
  for (const Case& c : cases) {
    ConsoleCapture capture;
    vsxAnimationDatablock* a = animation(c.name, std::string("animationFrames = \"") + c.frames + "\";");
    ASSERT_NE(a, nullptr) << c.name;
    std::vector<S32> got(a->getFrameList().begin(), a->getFrameList().end());
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_FLOAT_EQ(a->getFrameInterval(), 1.0f / F32(c.want.size())) << c.name;
  }
  EXPECT_TRUE(ConsoleCapture().lines().empty());

  ConsoleCapture capture;
  animation("SomeBadAgain", "animationFrames = \"7\";");
  EXPECT_TRUE(capture.contains("Skipping invalid frame #7 for animation (SomeBadAgain) using imageMap (StripMap) "
                               "which only has frame(s) #0 to #3!"));
  EXPECT_TRUE(capture.contains("(SomeBadAgain) - Animation has no valid frames!"));
  EXPECT_FALSE(Sim::findObject("SomeBadAgain"));

  // No image map, an image map that is not one, and times that cannot be played.
  Con::evaluate("new vsxAnimationDatablock(NoMap) { imageMap = Nothing; };");
  EXPECT_TRUE(capture.contains("ImageMap Datablock is invalid, cannot create animation! (UNKNOWN!)"));
  EXPECT_FALSE(Sim::findObject("NoMap"));
  for (const char* time : {"0", "-1", "nan"}) {
    EXPECT_EQ(animation("BadTime", std::string("animationTime = ") + time + ";"), nullptr) << time;
    EXPECT_TRUE(capture.contains("must be above zero")) << time;
  }
}

TEST_F(vsxAnimationTest, FramesAfterEachUpdateInEveryMode)
{
  struct Case
  {
    const char* name;
    const char* fields;
    std::vector<F32> steps;
    std::vector<U32> frames;
    bool finished;
  };
  const std::vector<F32> quarter(10, 0.25f);
  const Case cases[] = {
      // 1 s over 4 frames: a frame every 0.25 s, wrapping round.
      {"Cycle", "", {0.3f, 0.1f, 0.2f, 0.25f, 0.25f, 0.25f}, {1, 1, 2, 3, 0, 1}, false},
      // Once the time reaches the end it finishes and rests on the last frame.
      {"Once", "animationCycle = false;", {0.5f, 0.4f, 0.1f, 0.5f}, {2, 3, 3, 3}, true},
      // Backward from the end, round and round.
      {"Reverse", "animationReverse = true;", {0.1f, 0.25f, 0.25f, 0.25f, 0.25f}, {3, 2, 1, 0, 3}, false},
      // Backward once: finishes at time 0, resting on the last frame of the list.
      {"ReverseOnce", "animationReverse = true; animationCycle = false;", {0.5f, 0.4f, 0.2f}, {2, 0, 3}, true},
      // Forward to the end (held there), back to the start, and round again.
      {"PingPong", "animationPingPong = true;", quarter, {1, 2, 3, 3, 3, 2, 1, 0, 1, 2}, false},
      // 0 .. last .. 0, and on reaching the start again it finishes, resting on the last frame.
      {"PingPongOnce", "animationPingPong = true; animationCycle = false;", quarter, {1, 2, 3, 3, 3, 2, 1, 3, 3, 3},
       true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(animation(c.name, c.fields), nullptr) << c.name;
    vsxAnimationController controller;
    ASSERT_TRUE(controller.playAnimation(c.name, false, -1, false)) << c.name;
    EXPECT_EQ(framesAfter(controller, c.steps), c.frames) << c.name;
    EXPECT_EQ(controller.isFinished(), c.finished) << c.name;
    EXPECT_TRUE(controller.hasAnimation());
  }
}

TEST_F(vsxAnimationTest, UpdatesReportChangesAndKeepTheFrameTextureReady)
{
  ASSERT_NE(animation("Walk", "animationFrames = \"3 1 2 0\";"), nullptr);
  vsxAnimationController controller;
  EXPECT_TRUE(controller.isFinished());
  EXPECT_FALSE(controller.hasAnimation());
  EXPECT_FALSE(controller.updateAnimation(0.3f));
  ASSERT_TRUE(controller.playAnimation("Walk", false, -1, false));
  EXPECT_EQ(controller.getCurrentImageMapFrame(), 3);
  EXPECT_TRUE(controller.updateAnimation(0.3f));
  EXPECT_FALSE(controller.updateAnimation(0.1f));
  EXPECT_EQ(controller.getCurrentFrameIndex(), 1u);
  EXPECT_EQ(controller.getCurrentImageMapFrame(), 1);
  const vsxImageMapFrame* frame = map->getFrame(1);
  EXPECT_EQ(controller.getFrameArea().left, frame->area.left);
  EXPECT_EQ(controller.getFrameArea().bottom, frame->area.bottom);
  const S32 pixels[4] = {frame->dstX, frame->dstY, S32(frame->dstWidth), S32(frame->dstHeight)};
  for (U32 i = 0; i < 4; i++)
    EXPECT_EQ(controller.getFramePixelArea()[i], pixels[i]) << i;
  EXPECT_EQ(controller.getFrameTexture().getObject(), map->getFrameTexture(1).getObject());
  // The image map holds a texture lock for the controller while it plays.
  EXPECT_GE(map->getTextureLockCount(), 1u);

  controller.setAnimationFrame(2);
  EXPECT_EQ(controller.getCurrentFrameIndex(), 2u);
  EXPECT_FLOAT_EQ(controller.getAnimationTime(), 0.5f);
  ConsoleCapture capture;
  controller.setAnimationFrame(-1);
  controller.setAnimationFrame(4);
  EXPECT_EQ(capture.count("Animation Frame-Index Invalid"), 2u);
  EXPECT_EQ(controller.getCurrentFrameIndex(), 2u);
  controller.resetTime();
  EXPECT_EQ(controller.getAnimationTime(), 0.0f);
}

TEST_F(vsxAnimationTest, StartFramesRandomStartsAndTheirWarnings)
{
  vsxAnimationDatablock* late = animation("Late", "startFrame = 2;");
  vsxAnimationDatablock* bad = animation("BadStart", "startFrame = 9;");
  vsxAnimationDatablock* random = animation("Random", "randomStart = true;");
  vsxAnimationDatablock* reverse = animation("ReverseStart", "startFrame = 1; animationReverse = true;");
  ASSERT_TRUE(late && bad && random && reverse);
  vsxAnimationController c;
  ASSERT_TRUE(c.playAnimation("Late", false, -1, false));
  EXPECT_EQ(c.getCurrentFrameIndex(), 2u);
  EXPECT_FLOAT_EQ(c.getAnimationTime(), 0.5f);
  // A reversed animation starts as far from the end as the start frame is from the start.
  ASSERT_TRUE(c.playAnimation("ReverseStart", false, -1, false));
  EXPECT_FLOAT_EQ(c.getAnimationTime(), 0.75f);

  ConsoleCapture capture;
  ASSERT_TRUE(c.playAnimation("BadStart", false, -1, false));
  EXPECT_TRUE(capture.contains("Animation Start-Frame Invalid; Starting at frame#0! (frame#9 of 3 in BadStart)"));
  EXPECT_EQ(c.getCurrentFrameIndex(), 0u);
  EXPECT_EQ(bad->mStartFrame, 0) << "the datablock's own start frame is mended";
  // An explicit start frame out of range warns and starts at 0 without touching the datablock.
  ASSERT_TRUE(c.playAnimation("Late", false, 9, false));
  EXPECT_TRUE(capture.contains("Specified Start-Frame Invalid! (frame#9 of 3 in Late)"));
  EXPECT_EQ(c.getCurrentFrameIndex(), 0u);
  EXPECT_EQ(late->mStartFrame, 2);
  ASSERT_TRUE(c.playAnimation("Late", false, 3, false));
  EXPECT_EQ(c.getCurrentFrameIndex(), 3u);

  // Random starts draw from the scene's generator: the same seed, the same start.
  vsxGetRandomGenerator().setSeed(77);
  const F32 expected = 0.999f * vsxGetRandomGenerator().randF();
  vsxGetRandomGenerator().setSeed(77);
  ASSERT_TRUE(c.playAnimation("Random", false, -1, false));
  EXPECT_FLOAT_EQ(c.getAnimationTime(), expected);
  EXPECT_EQ(c.getCurrentFrameIndex(), U32(expected / 0.25f));
}

TEST_F(vsxAnimationTest, MergesAutoRestoreAndRefusals)
{
  ASSERT_NE(animation("Run", "animationTime = 2;"), nullptr);
  ASSERT_NE(animation("Jump", "animationCycle = false; animationTime = 0.5;"), nullptr);
  vsxAnimationController c;
  ASSERT_TRUE(c.playAnimation("Run", false, -1, false));
  c.updateAnimation(1.0f);
  // Half-way through Run: Jump starts half-way through its own time.
  ASSERT_TRUE(c.playAnimation("Jump", true, -1, true));
  EXPECT_FLOAT_EQ(c.getAnimationTime(), 0.25f);
  EXPECT_STREQ(c.getLastAnimationName(), "Run");
  // Jump ends: Run plays again from its start, and auto-restore is off.
  c.updateAnimation(0.3f);
  EXPECT_STREQ(c.getAnimationName(), "Run");
  EXPECT_FALSE(c.isFinished());
  EXPECT_FALSE(c.getAutoRestore());
  EXPECT_EQ(c.getAnimationTime(), 0.0f);

  // A cycling animation that has run for several passes merges at its place within the pass.
  c.updateAnimation(2.0f * 3 + 0.5f);
  ASSERT_TRUE(c.playAnimation("Jump", false, -1, true));
  EXPECT_FLOAT_EQ(c.getAnimationTime(), 0.125f);

  // Refusals leave the controller as it was.
  ConsoleCapture capture;
  EXPECT_FALSE(c.playAnimation("", false, -1, false));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(c.playAnimation("Nothing", false, -1, false));
  EXPECT_TRUE(capture.contains("Invalid vsxAnimationDatablock datablock (Nothing)"));
  EXPECT_FALSE(c.playAnimation("StripMap", false, -1, false));
  EXPECT_STREQ(c.getAnimationName(), "Jump");
  // A time field changed to zero after the datablock was made is refused at play.
  vsxAnimationDatablock* run = nullptr;
  ASSERT_TRUE(Sim::findObject("Run", run));
  run->mAnimationTime = 0.0f;
  EXPECT_FALSE(c.playAnimation("Run", false, -1, false));
  EXPECT_TRUE(capture.contains("Invalid animation time (0) in (Run)"));
  EXPECT_STREQ(c.getAnimationName(), "Jump");
}

TEST_F(vsxAnimationTest, ShortReverseCyclesWrapAndRebuiltFrameListsAreCheckedAtEachUpdate)
{
  // A reversed pass far shorter than the step: the time wraps fully into the pass every update.
  ASSERT_NE(animation("Flicker", "animationReverse = true; animationTime = 0.01;"), nullptr);
  vsxAnimationController c;
  ASSERT_TRUE(c.playAnimation("Flicker", false, -1, false));
  ConsoleCapture capture;
  for (U32 i = 0; i < 20; i++) {
    c.updateAnimation(0.032f);
    EXPECT_GE(c.getAnimationTime(), 0.0f);
    EXPECT_LT(c.getAnimationTime(), 0.01f);
    EXPECT_LE(c.getCurrentFrameIndex(), 3u);
  }
  // Forward cycling keeps its time within one pass too, so it never grows beyond what a float can step.
  ASSERT_NE(animation("Spin", "animationTime = 0.5;"), nullptr);
  ASSERT_TRUE(c.playAnimation("Spin", false, -1, false));
  c.updateAnimation(1.0e6f + 0.125f);
  EXPECT_LT(c.getAnimationTime(), 0.5f);
  EXPECT_TRUE(capture.lines().empty());

  // The frame list shrinks under a playing controller: the index is checked against the list as it is now.
  vsxAnimationDatablock* spin = nullptr;
  ASSERT_TRUE(Sim::findObject("Spin", spin));
  c.setAnimationFrame(3);
  spin->mAnimationFrames = StringTable::insert("0 1");
  ASSERT_TRUE(spin->calculateAnimation());
  EXPECT_FALSE(c.updateAnimation(0.0f));
  EXPECT_TRUE(capture.contains("Invalid Frame#3 Selected for Animation (Spin)"));
  // A refused rebuild empties the list: updates refuse, nothing is read out of range.
  spin->mAnimationTime = -1.0f;
  EXPECT_FALSE(spin->calculateAnimation());
  EXPECT_FALSE(c.updateAnimation(0.1f));
  // A map whose recompile fails is no longer drawn from.
  spin->mAnimationTime = 0.5f;
  ASSERT_TRUE(spin->calculateAnimation());
  map->mCellWidth = 1000;
  EXPECT_FALSE(map->compile());
  EXPECT_FALSE(c.updateAnimation(0.1f));
}

TEST_F(vsxAnimationTest, TheControllerStreamIsReadFromItsBytesAndWrittenBackTheSame)
{
  ASSERT_NE(animation("Idle", ""), nullptr);
  ASSERT_NE(animation("Wave", "startFrame = 2;"), nullptr);
  struct Case
  {
    const char* name;
    std::vector<U8> bytes;
    const char* playing;
  };
  StreamBytes finished, playing, restoring;
  finished.tag("2DAC").u32(1).b(true);
  playing.tag("2DAC").u32(1).b(false).b(false).str("Wave");
  restoring.tag("2DAC").u32(1).b(false).b(true).str("Idle").str("Wave");
  const Case cases[] = {
      {"finished", finished.get(), ""},
      {"playing", playing.get(), "Wave"},
      {"restoring", restoring.get(), "Wave"},
  };
  for (const Case& c : cases) {
    vsxMemoryStream in(c.bytes.data(), U32(c.bytes.size()));
    vsxAnimationController controller;
    ASSERT_TRUE(controller.loadStream(in)) << c.name;
    EXPECT_STREQ(controller.getAnimationName(), c.playing) << c.name;
    if (c.playing[0]) {
      // The time is not stored: the animation starts from its start frame.
      EXPECT_EQ(controller.getCurrentFrameIndex(), 2u) << c.name;
    }
    vsxMemoryStream out;
    ASSERT_TRUE(controller.saveStream(out, vsxNextSerialiseKey())) << c.name;
    EXPECT_EQ(out.getBytes(), c.bytes) << c.name;
  }

  // Written once per key; broken streams fail without a crash.
  vsxAnimationController controller;
  vsxMemoryStream out;
  const U32 key = vsxNextSerialiseKey();
  ASSERT_TRUE(controller.saveStream(out, key));
  ASSERT_TRUE(controller.saveStream(out, key));
  EXPECT_EQ(out.getBytes().size(), 9u);
  const std::vector<U8> whole = restoring.get();
  for (size_t cut = 0; cut < whole.size(); cut++) {
    vsxMemoryStream in(whole.data(), U32(cut));
    vsxAnimationController broken;
    EXPECT_FALSE(broken.loadStream(in)) << cut;
    EXPECT_FALSE(broken.hasAnimation()) << cut;
  }
  StreamBytes wrong;
  wrong.tag("2DAX").u32(1).b(true);
  vsxMemoryStream in(wrong.get().data(), U32(wrong.get().size()));
  ConsoleCapture capture;
  EXPECT_FALSE(controller.loadStream(in));
  EXPECT_TRUE(capture.contains("vsxAnimationController::loadStream() - Invalid Stream Header ID!"));
}
