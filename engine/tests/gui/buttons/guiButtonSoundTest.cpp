// The sounds of buttons, on OpenAL's loopback device: the profile's over sound when the cursor comes onto an active
// button, its down sound on a press and on Return or Space, nothing for an inactive button or a missing profile.
// What is counted is the number of sounds the layer has playing.
#include "../../audio/audioTestSupport.h"

#include "audio/audio.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

using namespace AudioTest;

namespace {

class GuiButtonSoundTest : public AudioDeviceTest
{
protected:
  void SetUp() override
  {
    AudioDeviceTest::SetUp();
    addFile("over.wav", wav16(constant(22050, 4000)));
    addFile("down.wav", wav16(constant(22050, 8000)));
  }
  void TearDown() override
  {
    if (canvas)
      canvas->deleteObject();
    AudioDeviceTest::TearDown();
  }

  /// The number of sounds playing now.
  static U32 playing()
  {
    U32 n = 0;
    for (U32 slot = 0; slot < alxGetSourceCount(); ++slot)
      if (AudioHandle handle = alxGetSlotHandle(slot))
        n += alxIsPlaying(handle) ? 1 : 0;
    return n;
  }
  void moveTo(S32 x, S32 y)
  {
    MouseMoveEvent e;
    e.xPos = x;
    e.yPos = y;
    canvas->processMouseMoveEvent(&e);
  }
  void button(bool make)
  {
    InputEvent e;
    e.deviceType = MouseDeviceType;
    e.objType = SI_BUTTON;
    e.objInst = KEY_BUTTON0;
    e.action = U8(make ? SI_MAKE : SI_BREAK);
    e.fValue = make ? 1.0f : 0.0f;
    canvas->processInputEvent(&e);
  }

  GuiCanvas* canvas = nullptr;
};

} // namespace

TEST_F(GuiButtonSoundTest, OverAndDownSoundsPlayForActiveButtons)
{
  START_AUDIO();
  Con::evaluate("datablock AudioDescription(ClickDescription) { volume = 1.0; type = 1; };"
                "datablock AudioProfile(OverSound) { filename = \"over.wav\"; description = ClickDescription; };"
                "datablock AudioProfile(DownSound) { filename = \"down.wav\"; description = ClickDescription; };"
                "new GuiControlProfile(GuiDefaultProfile) { modal = true; };"
                "new GuiControlProfile(NoisyProfile) { modal = true; soundButtonOver = OverSound;"
                "  soundButtonDown = DownSound; };"
                "new GuiControl(Content) { extent = \"320 320\";"
                "  new GuiButtonCtrl(Noisy) { profile = NoisyProfile; position = \"0 50\"; extent = \"100 30\"; };"
                "  new GuiButtonCtrl(Quiet) { position = \"0 100\"; extent = \"100 30\"; };"
                "};",
                false);
  canvas = new GuiCanvas;
  ASSERT_TRUE(canvas->registerObject());
  GuiControl* content = nullptr;
  ASSERT_TRUE(Sim::findObject("Content", content));
  canvas->setContent(content);
  GuiButtonCtrl* noisy = nullptr;
  ASSERT_TRUE(Sim::findObject("Noisy", noisy));
  moveTo(200, 200);
  ASSERT_EQ(playing(), 0u);

  moveTo(50, 60); // over: the over sound
  EXPECT_EQ(playing(), 1u);
  button(true); // press: the down sound
  EXPECT_EQ(playing(), 2u);
  moveTo(200, 200);
  moveTo(50, 60); // back in while held: no over sound
  EXPECT_EQ(playing(), 2u);
  button(false); // the release is silent
  EXPECT_EQ(playing(), 2u);

  GuiEvent returnKey;
  returnKey.keyCode = KEY_RETURN;
  noisy->onKeyDown(returnKey); // Return sounds the press
  EXPECT_EQ(playing(), 3u);

  moveTo(50, 110); // a button whose profile names no sounds
  button(true);
  button(false);
  EXPECT_EQ(playing(), 3u);

  noisy->setActive(false); // inactive: neither sound
  moveTo(50, 60);
  button(true);
  button(false);
  noisy->onKeyDown(returnKey);
  EXPECT_EQ(playing(), 3u);
}
