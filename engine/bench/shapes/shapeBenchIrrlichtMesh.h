// The skinned benchmark mesh (shapeBenchMesh.h) built in code as an Irrlicht 1.8 skinned mesh: the Irrlicht side
// of the animation benchmark and of the 3D-shape object benchmark (engine/bench/shapes3D). Irrlicht's headers need
// C++17: include this only from sources compiled that way.
#pragma once

#include "shapeBenchMesh.h"

#include <irrlicht/irrlicht.h>

#include <string>
#include <vector>

namespace ShapeBench {

// Fills one buffer with the shared tube's vertices and triangles, hangs a chain of joints on it
// with a position and a rotation key per pose, then ties each vertex to two joints. The mesh is
// finalized only once all of that is in place. The caller owns the returned reference and must
// drop it.
inline irr::scene::ISkinnedMesh* irrlichtMesh(irr::scene::ISceneManager* scene)
{
  using namespace irr;
  scene::ISkinnedMesh* mesh = scene->createSkinnedMesh();
  scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
  const std::vector<TubeVertex> verts = tubeVertices();
  for (const TubeVertex& t : verts)
    buffer->Vertices_Standard.push_back(video::S3DVertex(t.x, t.y, t.z, t.nx, t.ny, t.nz,
                                                         video::SColor(255, 255, 255, 255), t.u, t.v));
  // 16 bits are enough: 32 x 32 vertices make 1023 the highest index.
  for (int i : tubeIndices())
    buffer->Indices.push_back(u16(i));
  buffer->recalculateBoundingBox();

  std::vector<scene::ISkinnedMesh::SJoint*> joints;
  for (int b = 0; b < kBones; b++)
  {
    // The joint added in the previous pass is the parent, so the bones form a chain; bone 0 has
    // none.
    scene::ISkinnedMesh::SJoint* joint = mesh->addJoint(b ? joints.back() : nullptr);
    joint->Name = ("bone" + std::to_string(b)).c_str();
    joint->LocalMatrix.setTranslation(core::vector3df(0, 0, boneHeight(b)));
    for (int k = 0; k < kKeys; k++)
    {
      scene::ISkinnedMesh::SPositionKey* position = mesh->addPositionKey(joint);
      position->frame = f32(k * kIrrFramesPerKey);
      // The key replaces the joint's rest translation, so it has to repeat the bone's height.
      position->position = core::vector3df(0, keyShift(b, k), boneHeight(b));
      scene::ISkinnedMesh::SRotationKey* rotation = mesh->addRotationKey(joint);
      rotation->frame = f32(k * kIrrFramesPerKey);
      const float a = keyAngle(b, k);
      // A turn by a about X takes half the angle: a = 0.3 gives x = 0.149, w = 0.989.
      rotation->rotation = core::quaternion(std::sin(a / 2), 0, 0, std::cos(a / 2));
    }
    joints.push_back(joint);
  }
  for (size_t v = 0; v < verts.size(); v++)
    for (int w = 0; w < 2; w++)
    {
      scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joints[size_t(verts[v].bone[w])]);
      weight->buffer_id = 0;
      // Vertex ids rely on the buffer being filled in the order of verts.
      weight->vertex_id = u32(v);
      weight->strength = verts[v].weight[w];
    }
  mesh->setInterpolationMode(scene::EIM_LINEAR);
  mesh->updateNormalsWhenAnimating(true);
  mesh->finalize();
  return mesh;
}

} // namespace ShapeBench
