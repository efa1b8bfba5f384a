// The mesh and animation of the skinned shape benchmark, shared by its engine and Irrlicht sides: a tube of 1024
// vertices on a chain of 8 bones, 2 bone weights on every vertex, 30 keys on every bone.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace ShapeBench {

constexpr int kInstances = 100;
constexpr int kRings = 32;       // rings of the tube along Z
constexpr int kRingVerts = 32;   // vertices around each ring: 32 x 32 = 1024
constexpr int kBones = 8;        // a chain along Z, one unit apart
constexpr int kKeys = 30;        // keys of the one sequence, on every bone
constexpr float kDuration = 1.0f;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kIrrFramesPerKey = 10; // Irrlicht keys sit 10 frames apart, so most frames fall between two keys

/// The mesh both sides build: a tube of radius 0.5 from z = 0 to z = 7, bones at z = 0..7.
struct TubeVertex
{
  float x, y, z, nx, ny, nz, u, v;
  int bone[2];
  float weight[2];
};

inline std::vector<TubeVertex> tubeVertices()
{
  std::vector<TubeVertex> verts;
  for (int r = 0; r < kRings; r++)
  {
    const float z = float(r) * float(kBones - 1) / float(kRings - 1);
    const int lower = std::min(int(z), kBones - 2);
    const float f = z - float(lower);
    for (int i = 0; i < kRingVerts; i++)
    {
      const float a = float(i) * 6.2831853f / float(kRingVerts);
      TubeVertex t;
      t.nx = std::cos(a);
      t.ny = std::sin(a);
      t.nz = 0;
      t.x = 0.5f * t.nx;
      t.y = 0.5f * t.ny;
      t.z = z;
      t.u = float(i) / float(kRingVerts);
      t.v = float(r) / float(kRings - 1);
      t.bone[0] = lower;
      t.bone[1] = lower + 1;
      t.weight[0] = 1.0f - f;
      t.weight[1] = f;
      verts.push_back(t);
    }
  }
  return verts;
}

/// How far a skinned vertex lies from where the tube has it at rest: both sides report it for the last vertex at
/// the start of the sequence, to show that their skins bent the tube alike.
inline float movedFromRest(int vertex, float x, float y, float z)
{
  const TubeVertex rest = tubeVertices()[size_t(vertex)];
  return std::sqrt((x - rest.x) * (x - rest.x) + (y - rest.y) * (y - rest.y) + (z - rest.z) * (z - rest.z));
}

inline std::vector<int> tubeIndices()
{
  std::vector<int> indices;
  for (int r = 0; r + 1 < kRings; r++)
    for (int i = 0; i < kRingVerts; i++)
    {
      const int a = r * kRingVerts + i, b = r * kRingVerts + (i + 1) % kRingVerts;
      const int c = a + kRingVerts, d = b + kRingVerts;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  return indices;
}

/// The key poses: bone b at key k bends about X by this angle (radians) and sits one unit above its parent
/// (the root at the origin), moved a little along Y.
inline float keyAngle(int bone, int key) { return 0.3f * std::sin(6.2831853f * float(key) / kKeys + 0.5f * float(bone)); }
inline float keyShift(int bone, int key) { return 0.05f * std::cos(6.2831853f * float(key) / kKeys + 0.3f * float(bone)); }
inline float boneHeight(int bone) { return bone == 0 ? 0.0f : 1.0f; }

} // namespace ShapeBench
