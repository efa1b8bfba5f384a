// The Irrlicht side of the 3D-shape object benchmark: N animated scene nodes of the same skinned tube (built through
// Irrlicht's skinned-mesh interface, drawn from client arrays: hardware mapping never), each scaled to the same
// 48 x 48 pixel square as the engine's objects, through an orthographic camera in a 640 x 480 OpenGL window with
// lighting off and the same texture. Every frame animates and skins every node and draws it.
// Prints "frames <count> ms <total>"; with a third argument it also saves the last frame there (binary PPM), to
// compare what both sides draw. Usage: vorant_shape3d_bench_irrlicht <count> <texture.png> [picture.png]
#include "shape3DBenchLayout.h"
#include "shapeBenchIrrlichtMesh.h"

#include <irrlicht/irrlicht.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace irr;
using namespace Shape3DBench;

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <count> <texture.png> [picture.png]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[1]);
  SIrrlichtCreationParameters parameters;
  parameters.DriverType = video::EDT_OPENGL;
  parameters.WindowSize = core::dimension2d<u32>(kWindowWidth, kWindowHeight);
  parameters.Bits = 32;
  parameters.ZBufferBits = 24;
  parameters.Vsync = false;
  parameters.LoggingLevel = ELL_ERROR;
  IrrlichtDevice* device = createDeviceEx(parameters);
  if (!device) {
    std::printf("irrlicht: no OpenGL device\n");
    return 1;
  }
  video::IVideoDriver* driver = device->getVideoDriver();
  scene::ISceneManager* scene = device->getSceneManager();
  scene::ISkinnedMesh* mesh = ShapeBench::irrlichtMesh(scene);
  mesh->setHardwareMappingHint(scene::EHM_NEVER);
  video::ITexture* texture = driver->getTexture(argv[2]);

  // The keyed range in frames, as the animation benchmark has it; each node starts at its own place.
  const f32 range = f32((ShapeBench::kKeys - 1) * ShapeBench::kIrrFramesPerKey);
  for (int i = 0; i < count; i++) {
    scene::IAnimatedMeshSceneNode* node = scene->addAnimatedMeshSceneNode(mesh);
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialTexture(0, texture);
    node->setFrameLoop(0, s32(range));
    node->setCurrentFrame(range * f32(i) / f32(count));
    // One sequence a second, as the engine plays it.
    node->setAnimationSpeed(range / ShapeBench::kDuration);
    node->setScale(core::vector3df(kPixelsPerUnit, kPixelsPerUnit, kPixelsPerUnit));
    // The tube's axis (z) points up the screen, its middle at the cell's centre; Irrlicht's y grows upwards.
    node->setRotation(core::vector3df(-90, 0, 0));
    float x, y;
    cellCentre(i, x, y);
    node->setPosition(core::vector3df(x, f32(kWindowHeight) - y - kViewCentreHeight * kPixelsPerUnit, 0));
  }
  scene::ICameraSceneNode* camera = scene->addCameraSceneNode(
      nullptr, core::vector3df(kWindowWidth / 2.0f, kWindowHeight / 2.0f, -500),
      core::vector3df(kWindowWidth / 2.0f, kWindowHeight / 2.0f, 0));
  core::matrix4 ortho;
  ortho.buildProjectionMatrixOrthoLH(f32(kWindowWidth), f32(kWindowHeight), 1, 1000);
  camera->setProjectionMatrix(ortho, true);

  const char* picturePath = argc == 4 ? argv[3] : nullptr;
  auto frame = [&](bool last = false) {
    if (!device->run())
      return false;
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    scene->drawAll();
    // The picture is read from the frame just drawn, before the buffers swap, as a binary PPM.
    if (last && picturePath) {
      std::vector<unsigned char> rgb(size_t(kWindowWidth) * kWindowHeight * 3);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      if (FILE* file = std::fopen(picturePath, "wb")) {
        std::fprintf(file, "P6\n%d %d\n255\n", kWindowWidth, kWindowHeight);
        for (int y = kWindowHeight - 1; y >= 0; y--)
          std::fwrite(rgb.data() + size_t(y) * kWindowWidth * 3, 1, size_t(kWindowWidth) * 3, file);
        std::fclose(file);
      }
    }
    driver->endScene();
    return true;
  };
  for (int f = 0; f < kWarmUpFrames; f++)
    frame();
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (frames < kMeasuredFrames && frame(frames == kMeasuredFrames - 1))
    frames++;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("frames %d ms %.1f\n", frames, ms);
  mesh->drop();
  device->drop();
  return frames == kMeasuredFrames ? 0 : 1;
}
