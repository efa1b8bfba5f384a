// Shape files: whatever the bytes, the read ends without reading outside the file, and a shape it accepts can be
// walked through every table the engine uses later: meshes with their bounds and polygons, and an instance without
// materials that plays a thread on every sequence, steps and animates every detail level and computes its skins.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "quietConsole.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Fuzz::startQuietConsole();
  if (size > 0x7FFFFFFF)
    return 0;
  std::vector<uint8_t> copy(data, data + size);
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  TSShape* shape = static_cast<TSShape*>(constructTSShape(stream));
  if (!shape)
    return 0;

  S64 total = 0;
  for (const TSShape::Detail& detail : shape->details)
    total += detail.polyCount;
  for (TSMesh* mesh : shape->meshes)
  {
    if (!mesh)
      continue;
    Box3F box;
    Point3F center;
    F32 radius = 0;
    mesh->computeBounds(MatrixF(true), box, -1, &center, &radius);
    for (S32 f = 0; f < mesh->numFrames && f < 4; f++)
      mesh->computeBounds(MatrixF(true), box, f, &center, &radius);
    total += mesh->getNumPolys();
    for (const TSMesh::Primitive& primitive : mesh->primitives)
      for (S32 i = primitive.start; i < primitive.start + primitive.numElements; i++)
        total += mesh->verts.count ? U16(mesh->indices[i]) : 0;
  }
  // The node tree, as the animation walks it.
  for (const TSShape::Node& node : shape->nodes)
    for (S32 child = node.firstChild, steps = 0; child >= 0 && steps <= shape->nodes.count; steps++)
      child = shape->nodes[child].nextSibling;
  for (const TSShape::Object& object : shape->objects)
    for (S32 d = 0; d < object.numMeshes; d++)
      total += shape->getMesh(S32(&object - shape->objects.begin()), d) != nullptr;
  {
    TSShapeInstance instance(shape, false);
    std::vector<TSThread*> threads;
    for (size_t i = 0; i < shape->sequences.size() && i < 8; i++)
    {
      TSThread* thread = instance.addThread();
      if (!thread)
        break;
      threads.push_back(thread);
      if (i % 2)
        instance.transitionToSequence(thread, S32(i), 0.37f, 0.25f, i % 4 == 1);
      else
        instance.setSequence(thread, S32(i), 0.37f);
    }
    for (int step = 0; step < 3; step++)
    {
      for (size_t t = 0; t < threads.size(); t++)
        instance.advanceTime(0.15f * F32(step + 1) * (t % 3 == 2 ? -1.0f : 1.0f), threads[t]);
      for (S32 d = 0; d < shape->details.count; d++)
      {
        instance.animate(d);
        instance.updateSkins(d);
      }
      instance.animateSubtrees(true);
    }
    total += instance.getTriggerStateWord() & 1;
  }
  delete shape;
  return total < 0 ? 1 : 0;
}
