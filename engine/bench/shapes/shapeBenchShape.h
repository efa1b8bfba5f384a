// The engine's side of the skinned benchmark mesh (shapeBenchMesh.h) as a shape file description for the tests'
// shape writer: the tube as one skin on a chain of 8 nodes, and its one cyclic sequence "walk". Shared by the
// animation benchmark and the 3D-shape object benchmark (engine/bench/shapes3D).
#pragma once

#include "dtsWriter.h"
#include "shapeBenchMesh.h"

#include <cmath>
#include <string>
#include <vector>

namespace ShapeBench {

inline DtsTest::Quat16 packedAboutX(float angle)
{
  return DtsTest::Quat16{S16(std::lround(std::sin(angle / 2) * 32767)), 0, 0,
                         S16(std::lround(std::cos(angle / 2) * 32767))};
}

inline DtsTest::Shape benchShape()
{
  using namespace DtsTest;
  Shape s = plate(24);
  s.names = {"tube", "detail2", "walk"};
  s.nodes.clear();
  s.defaultRotations.clear();
  s.defaultTranslations.clear();
  for (int b = 0; b < kBones; b++)
  {
    s.names.push_back("bone" + std::to_string(b));
    s.nodes.push_back(Node{S32(s.names.size() - 1), b - 1});
    s.defaultRotations.push_back(Quat16());
    s.defaultTranslations.push_back(Vec3{0, 0, boneHeight(b)});
  }
  s.subShapeNumNodes = {kBones};
  s.objects = {{0, 1, 0, 0}};
  s.details[0].name = 1;
  s.radius = 8;
  s.bounds[0] = s.bounds[1] = -1;
  s.bounds[2] = 0;
  s.bounds[3] = s.bounds[4] = 1;
  s.bounds[5] = 8;

  Mesh m;
  m.type = 1;
  const std::vector<TubeVertex> verts = tubeVertices();
  m.vertsPerFrame = S32(verts.size());
  for (const TubeVertex& t : verts)
  {
    m.initialVerts.push_back(Vec3{t.x, t.y, t.z});
    m.initialNorms.push_back(Vec3{t.nx, t.ny, t.nz});
    m.tverts.push_back(t.u);
    m.tverts.push_back(t.v);
  }
  for (int i : tubeIndices())
    m.indices.push_back(S16(i));
  m.primitives = {{0, S16(m.indices.size()), 0}};
  for (int b = 0; b < kBones; b++)
  {
    // the inverse of the bone's rest place: a move down to the bone's height
    for (int i = 0; i < 16; i++)
      m.initialTransforms.push_back(i % 5 == 0 ? 1.0f : i == 11 ? -float(b) : 0.0f);
    m.nodeIndices.push_back(b);
  }
  for (size_t v = 0; v < verts.size(); v++)
    for (int w = 0; w < 2; w++)
    {
      m.vertexIndices.push_back(S32(v));
      m.boneIndices.push_back(verts[v].bone[w]);
      m.weights.push_back(verts[v].weight[w]);
    }
  s.meshes = {m};

  Sequence q;
  q.name = 2;
  q.flags = 0x10; // cyclic
  q.numKeyframes = kKeys;
  q.duration = kDuration;
  q.priority = 1;
  q.rotation = {(1u << kBones) - 1};
  q.translation = {(1u << kBones) - 1};
  for (int b = 0; b < kBones; b++)
    for (int k = 0; k < kKeys; k++)
    {
      s.nodeRotations.push_back(packedAboutX(keyAngle(b, k)));
      s.nodeTranslations.push_back(Vec3{0, keyShift(b, k), boneHeight(b)});
    }
  s.sequences = {q};
  return s;
}

} // namespace ShapeBench
