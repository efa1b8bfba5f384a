#include "trophyShape.h"

#include <cmath>

namespace DemoTrophy {
namespace {

using DtsTest::Quat16;
using DtsTest::Vec3;

/// The outline, from the middle of the foot's underside up the outside to the rim and down the inside of the bowl.
/// Each face of the lathed mesh faces to the right of the way the outline runs (outwards going up, inwards going
/// down), so the inside of the bowl shows through the opening.
const OutlinePoint kOutline[] = {
    {0.00f, -1.00f, 1.00f}, // middle of the foot, underneath
    {0.55f, -1.00f, 0.95f}, // foot rim
    {0.55f, -0.88f, 0.90f},
    {0.14f, -0.78f, 0.80f}, // stem
    {0.14f, -0.35f, 0.65f},
    {0.45f, -0.15f, 0.55f}, // bowl
    {0.70f, 0.25f, 0.35f},
    {0.75f, 0.70f, 0.15f},  // lip, outside
    {0.66f, 0.70f, 0.10f},  // lip, inside
    {0.58f, 0.25f, 0.05f},
    {0.00f, -0.05f, 0.00f}, // middle of the bowl's floor
};
constexpr int kOutlineCount = int(sizeof(kOutline) / sizeof(kOutline[0]));
/// Segments around the upright axis; the seam's column of vertices is doubled for the picture's wrap.
constexpr int kSegments = 12;

constexpr F64 kPi = 3.14159265358979323846;

/// Coordinates go onto a grid of 1/4096: the same file comes out whatever the last bit of the maths library's sine.
F32 onGrid(F64 value)
{
  return F32(std::round(value * 4096.0) / 4096.0);
}

/// A turn of `angle` radians about the upright (z) axis, as the file keeps it.
Quat16 turnAboutZ(F64 angle)
{
  Quat16 q;
  q.z = S16(std::lround(std::sin(angle * 0.5) * 32767.0));
  q.w = S16(std::lround(std::cos(angle * 0.5) * 32767.0));
  return q;
}

DtsTest::Mesh cupMesh()
{
  DtsTest::Mesh m;
  m.type = 0;
  // Vertices ring by ring along the outline, each ring kSegments + 1 around (the last on the first's place).
  for (int j = 0; j < kOutlineCount; j++) {
    // The outline's normal: to the right of the way it runs, from the neighbours on both sides.
    const OutlinePoint& before = kOutline[j > 0 ? j - 1 : j];
    const OutlinePoint& after = kOutline[j + 1 < kOutlineCount ? j + 1 : j];
    F64 nr = F64(after.height) - before.height, ny = -(F64(after.radius) - before.radius);
    const F64 length = std::sqrt(nr * nr + ny * ny);
    nr /= length;
    ny /= length;
    for (int i = 0; i <= kSegments; i++) {
      const F64 angle = 2.0 * kPi * i / kSegments;
      const F64 s = std::sin(angle), c = std::cos(angle);
      // Around from the side that faces the viewer (-y), who looks along +y with z upwards.
      m.verts.push_back(Vec3{onGrid(kOutline[j].radius * s), onGrid(-kOutline[j].radius * c), kOutline[j].height});
      m.norms.push_back(Vec3{onGrid(nr * s), onGrid(-nr * c), onGrid(ny)});
      m.tverts.push_back(F32(i) / kSegments);
      m.tverts.push_back(kOutline[j].v);
    }
  }
  // Two triangles a cell between neighbouring rings, clockwise seen from the side they face; none where a ring
  // shrinks to a point.
  auto at = [](int ring, int around) { return S16(ring * (kSegments + 1) + around); };
  for (int j = 0; j + 1 < kOutlineCount; j++)
    for (int i = 0; i < kSegments; i++) {
      const S16 a = at(j + 1, i), b = at(j + 1, i + 1), c = at(j, i + 1), d = at(j, i);
      if (kOutline[j + 1].radius > 0.0f)
        m.indices.insert(m.indices.end(), {a, b, c});
      if (kOutline[j].radius > 0.0f)
        m.indices.insert(m.indices.end(), {a, c, d});
    }
  m.primitives = {{0, S16(m.indices.size()), 0}}; // triangles of material 0
  m.vertsPerFrame = S32(m.verts.size());
  m.bounds[0] = m.bounds[1] = -0.75f;
  m.bounds[2] = -1.0f;
  m.bounds[3] = m.bounds[4] = 0.75f;
  m.bounds[5] = 0.7f;
  m.center = Vec3{0, 0, -0.15f};
  m.radius = 1;
  return m;
}

} // namespace

DtsTest::Shape trophyShape()
{
  DtsTest::Shape s;
  s.version = 24;
  s.names = {"trophy", "cup", "detail64", "spin", "cheer"};
  s.nodes = {{0, -1}};
  s.objects = {{1, 1, 0, 0}};
  s.subShapeFirstNode = {0};
  s.subShapeFirstObject = {0};
  s.subShapeFirstDecal = {0};
  s.subShapeNumNodes = {1};
  s.subShapeNumObjects = {1};
  s.subShapeNumDecals = {0};
  s.defaultRotations = {Quat16()};
  s.defaultTranslations = {Vec3()};
  s.objectStates = {DtsTest::ObjectState()};
  s.meshes = {cupMesh()};
  DtsTest::Detail detail;
  detail.name = 2;
  detail.size = 64;
  detail.polyCount = S32(s.meshes[0].indices.size() / 3);
  s.details = {detail};
  s.minSize = 64;

  // A 3D-shape object's view is the bounds' x extent across and their y extent upwards, around the centre: a box
  // as deep as it is high, with room for the hop and for a cup tipped a little towards the viewer.
  s.bounds[0] = -1.1f;
  s.bounds[1] = -1.2f;
  s.bounds[2] = -1.15f;
  s.bounds[3] = 1.1f;
  s.bounds[4] = 1.2f;
  s.bounds[5] = 1.25f;
  s.center = Vec3{0, 0, 0.05f};
  s.radius = 1.3f;
  s.tubeRadius = 0.75f;

  // "spin": one turn in 1.6 seconds, eight keys an eighth of a turn apart (the last blends into the first).
  DtsTest::Sequence spin;
  spin.name = 3;
  spin.flags = 0x10; // cyclic
  spin.numKeyframes = 8;
  spin.duration = 1.6f;
  spin.baseRotation = 0;
  spin.rotation = {1};
  for (int k = 0; k < 8; k++)
    s.nodeRotations.push_back(turnAboutZ(2.0 * kPi * k / 8));
  s.sequences.push_back(spin);

  // "cheer": two turns and a hop in 1.2 seconds, back where it started; its trigger near the end sets state 1.
  DtsTest::Sequence cheer;
  cheer.name = 4;
  cheer.flags = 0x20; // keeps its path, so its trigger fires
  cheer.numKeyframes = 17;
  cheer.duration = 1.2f;
  cheer.baseRotation = S32(s.nodeRotations.size());
  cheer.baseTranslation = S32(s.nodeTranslations.size());
  cheer.firstTrigger = S32(s.triggers.size());
  cheer.numTriggers = 1;
  cheer.rotation = {1};
  cheer.translation = {1};
  for (int k = 0; k < 17; k++) {
    s.nodeRotations.push_back(turnAboutZ(4.0 * kPi * k / 16));
    s.nodeTranslations.push_back(Vec3{0, 0, onGrid(0.3 * std::sin(kPi * k / 16))});
  }
  s.triggers.push_back(DtsTest::Trigger{0x80000001u, 0.999f});
  s.sequences.push_back(cheer);

  // The picture art/trophy.png; it wraps around; drawn as it is, without light or reflections.
  s.materials = {DtsTest::Material{"trophy", 0x1 | 0x2 | 0x20 | 0x40, -1, -1, -1, 1, 1}};
  return s;
}

} // namespace DemoTrophy
