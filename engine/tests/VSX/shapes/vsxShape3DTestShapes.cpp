// The 3D-shape object's test shapes and their project folder.
#include "VSX/shapes/vsxShape3DTestShapes.h"

#include "VSX/vsxScriptRun.h"
#include "dgl/gBitmap.h"

#include <memory>

namespace Shape3DTest {

namespace {

/// A square in the x-z plane from (-1, -1) to (1, 1), its two triangles wound both ways so that either face shows.
DtsTest::Mesh facingPlateMesh()
{
  DtsTest::Mesh m;
  m.type = 0;
  m.bounds[0] = -1;
  m.bounds[1] = -1;
  m.bounds[2] = -1;
  m.bounds[3] = 1;
  m.bounds[4] = 1;
  m.bounds[5] = 1;
  m.radius = 1;
  m.verts = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  m.tverts = {0, 0, 1, 0, 1, 1, 0, 1};
  m.norms = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
  m.primitives = {{0, 12, 0}};
  m.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  m.vertsPerFrame = 4;
  return m;
}

void writeSolidPng(const TempDir& project, const std::string& rel, const ColorI& colour)
{
  std::unique_ptr<GBitmap> bitmap(
      vsxScriptRun::makeBitmap(8, 8, GBitmap::RGB, [&](U32, U32) { return colour; }));
  vsxScriptRun::writePng(project, rel, *bitmap);
}

} // namespace

DtsTest::Shape facingPlate()
{
  DtsTest::Shape s = DtsTest::plate(24);
  s.meshes = {facingPlateMesh()};
  for (int i = 0; i < 6; i++)
    s.bounds[i] = i < 3 ? -1.0f : 1.0f;
  s.radius = 1.5f;
  return s;
}

DtsTest::Shape animatedPlate()
{
  DtsTest::Shape s = facingPlate();
  // Names: 0 plate, 1 root, 2 detail2, then these.
  s.names.push_back("detail1"); // 3
  s.names.push_back("spin");    // 4
  s.names.push_back("slide");   // 5

  // A second detail level: the same plate as the object's second mesh.
  s.objects[0].numMeshes = 2;
  s.meshes.push_back(facingPlateMesh());
  DtsTest::Detail second;
  second.name = 3;
  second.objectDetail = 1;
  second.size = 1;
  s.details.push_back(second);

  // "spin": nothing moves; two triggers switch states 1 and 2 on.
  DtsTest::Sequence spin;
  spin.name = 4;
  spin.flags = 0x10 | 0x20; // cyclic; triggers fire on sequences that make a path
  spin.numKeyframes = 2;
  spin.duration = 1.0f;
  spin.firstTrigger = 0;
  spin.numTriggers = 2;
  spin.rotation = {0};
  spin.translation = {0};
  spin.visibility = {0};
  s.triggers.push_back(DtsTest::Trigger{0x80000001u, 0.25f});
  s.triggers.push_back(DtsTest::Trigger{0x80000002u, 0.75f});
  s.sequences.push_back(spin);

  // "slide": the root node moves from 0 to 1 along x.
  DtsTest::Sequence slide;
  slide.name = 5;
  slide.flags = 0;
  slide.numKeyframes = 2;
  slide.duration = 0.5f;
  slide.baseRotation = S32(s.nodeRotations.size());
  slide.baseTranslation = S32(s.nodeTranslations.size());
  slide.rotation = {1};
  slide.translation = {1};
  slide.visibility = {0};
  for (int k = 0; k < 2; k++) {
    s.nodeRotations.push_back(DtsTest::Quat16());
    s.nodeTranslations.push_back(DtsTest::Vec3{F32(k), 0, 0});
  }
  s.sequences.push_back(slide);
  return s;
}

void writeShapeProject(const TempDir& project)
{
  const DtsTest::Bytes plate = DtsTest::writeShape(facingPlate());
  const DtsTest::Bytes animated = DtsTest::writeShape(animatedPlate());
  project.writeFile("plate.dts", std::string(plate.begin(), plate.end()));
  project.writeFile("anim.dts", std::string(animated.begin(), animated.end()));
  project.writeFile("broken.dts", std::string(animated.begin(), animated.begin() + animated.size() / 2));
  writeSolidPng(project, "plate.png", PlateColour);
  writeSolidPng(project, "skins/skins.png", SkinColour);
}

} // namespace Shape3DTest
