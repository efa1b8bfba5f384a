// Shape files: whatever the bytes, the read ends without reading outside the file, and a shape it accepts can be
// walked through every table the engine uses later (meshes, their bounds and polygons, the node tree, sequences).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "quietConsole.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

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
  delete shape;
  return total < 0 ? 1 : 0;
}
