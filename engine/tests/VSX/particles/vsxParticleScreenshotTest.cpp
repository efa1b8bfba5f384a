// Particles on screen, from a script: single particles of known colours drawn through an image map in a scene
// window, read back from a screenshot under SDL's offscreen driver. Intense particles add up (source alpha, one)
// whatever the emitter's blend settings; ordinary ones blend, the first emitter of the list on top.
#include "VSX/vsxScreenshotTest.h"

#include <zlib.h>

namespace {

void putU32(std::string& out, U32 v)
{
  for (int i = 3; i >= 0; i--)
    out += char((v >> (8 * i)) & 0xFF);
}

void chunk(std::string& png, const char* tag, const std::string& data)
{
  putU32(png, U32(data.size()));
  const std::string body = std::string(tag, 4) + data;
  png += body;
  putU32(png, U32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

/// A 16 x 16 opaque white RGBA image, built byte by byte.
std::string whitePng()
{
  std::string raw;
  for (int y = 0; y < 16; y++) {
    raw += '\0';
    raw += std::string(16 * 4, char(0xFF));
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  packed.resize(size);
  std::string header;
  putU32(header, 16);
  putU32(header, 16);
  header += char(8);
  header += char(6);
  header += std::string(3, '\0');
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

} // namespace

TEST(vsxParticleScreenshot, IntenseParticlesAddUpAndOthersBlend)
{
  TempDir project;
  project.writeFile("white.png", whitePng());
  project.writeFile(
      "main.cs",
      "$pref::VSX::imageMapFixedMaxTextureSize = 256;\n" + vsxScreenshot::openCanvas(480, 360, "Particles") +
          "new vsxSceneGraph(Scene);\n"
          "new vsxImageMapDatablock(Dot) { imageName = \"white.png\"; imageMode = FULL; };\n"
          "function addSingle(%fx, %r, %g, %b) {\n"
          "   %em = %fx.addEmitter();\n"
          "   if (!%em.setImageMap(Dot)) echo(\"no image map\");\n"
          "   %em.setSingleParticle(true);\n"
          "   %em.selectGraph(\"sizex_base\"); %em.setDataKeyValue(0, 10);\n"
          "   %em.selectGraph(\"red_life\"); %em.setDataKeyValue(0, %r);\n"
          "   %em.selectGraph(\"green_life\"); %em.setDataKeyValue(0, %g);\n"
          "   %em.selectGraph(\"blue_life\"); %em.setDataKeyValue(0, %b);\n"
          "   return %em;\n"
          "}\n"
          // Left: intense red and intense blue, the blue one with blending switched off.
          "%add = new vsxParticleEffect() { scenegraph = Scene; position = \"-20 0\"; };\n"
          "addSingle(%add, 0.5, 0, 0).setIntenseParticles(true);\n"
          "%blue = addSingle(%add, 0, 0, 0.5); %blue.setIntenseParticles(true); %blue.setBlending(false);\n"
          "%add.playEffect();\n"
          // Right: the same colours blended normally; the first emitter (blue) ends on top.
          "%mix = new vsxParticleEffect() { scenegraph = Scene; position = \"20 0\"; };\n"
          "addSingle(%mix, 0, 0, 0.5);\n"
          "addSingle(%mix, 0.5, 0, 0);\n"
          "%mix.playEffect();\n" +
          // The black control behind the scene window clears every frame: additive particles would otherwise add up
          // over the frames.
          vsxScreenshot::showScene(480, 360, "0, 0, 80, 60", true) +
          // The single particles are made on the first tick; shoot once a few ticks have passed and a frame with them
          // was drawn, however slowly the machine runs.
          "function shoot() { screenShot(\"particles.png\", \"PNG\"); quit(); }\n"
          "$ticks = 0;\n"
          "function Scene::onUpdateSceneTick(%this) { $ticks++; if ($ticks == 5) schedule(200, 0, shoot); }\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  EXPECT_EQ(output.find("no image map"), std::string::npos) << output;

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "particles.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 480u);
  // 80 x 60 world units over 480 x 360 pixels: 6 pixels a unit. The left pair is centred at (120, 180), the right
  // pair at (360, 180); each particle is 10 units (60 pixels) wide.
  const U8* back = frame.getAddress(5, 5);
  const U8* left = frame.getAddress(120, 180);
  const U8* right = frame.getAddress(360, 180);
  auto near = [](int got, int want) { return got >= want - 3 && got <= want + 3; };
  EXPECT_TRUE(near(left[0], back[0] + 128) && near(left[1], back[1]) && near(left[2], back[2] + 128))
      << int(left[0]) << " " << int(left[1]) << " " << int(left[2]);
  EXPECT_TRUE(near(right[0], 0) && near(right[2], 128))
      << int(right[0]) << " " << int(right[1]) << " " << int(right[2]);
}
