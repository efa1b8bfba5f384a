/*
 * Manages a loaded shape around its reading: creation from a stream, lookups by name or index, the
 * computed table fields, the image-file lists and destruction. The init method links nodes,
 * objects and decals into child and sibling lists by index, then derives scale flags, fade
 * thresholds, polygon counts and merge buffer ranges, and ends with the translucency pass. That
 * pass depends on the material list, so setupIflMaterials runs it again after appending frames.
 * Lookups give -1, null or empty text for what they can't find, and name lookups go through the
 * index in the name table.
 */
#include "ts/tsShape.h"

#include "ts/tsLastDetail.h"

#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include "core/stream.h"

#include <cstdio>
#include <string>
#include <strings.h>

TSShape::~TSShape()
{
  delete materialList;
  materialList = nullptr;
  // Meshes live in the shape's memory: they are destroyed in place and the memory goes with the arena.
  for (TSMesh* mesh : meshes)
    if (mesh)
      mesh->~TSMesh();
  // The tables point into the arena, so they are emptied before its memory is released. The meshes
  // had to be destroyed earlier still, while that memory was valid.
  meshes.set(nullptr, 0);
  decalMeshes.set(nullptr, 0);
  for (TSLastDetail* billboard : billboardDetails)
    delete billboard;
  billboardDetails.clear();
  memory.release();
}

ResourceInstance* constructTSShape(Stream& stream)
{
  TSShape* shape = new TSShape;
  if (!shape->read(stream))
  {
    // A refused file may leave the shape partly filled; the destructor skips null meshes and frees
    // what was already read.
    delete shape;
    return nullptr;
  }
  return shape;
}

const char* TSShape::getName(S32 nameIndex) const
{
  return nameIndex >= 0 && size_t(nameIndex) < names.size() ? names[size_t(nameIndex)] : "";
}

S32 TSShape::findName(const char* name) const
{
  if (!name)
    return -1;
  for (size_t i = 0; i < names.size(); i++)
    if (strcasecmp(names[i], name) == 0)
      return S32(i);
  return -1;
}

S32 TSShape::findSequence(S32 nameIndex) const
{
  for (size_t i = 0; i < sequences.size(); i++)
    if (sequences[i].nameIndex == nameIndex)
      return S32(i);
  return -1;
}

S32 TSShape::findSequenceByName(const char* name) const
{
  const S32 nameIndex = findName(name);
  // Stopping at -1 matters: a sequence without a name also holds -1 as its name index and would
  // otherwise match an unknown name.
  return nameIndex < 0 ? -1 : findSequence(nameIndex);
}

S32 TSShape::findNode(S32 nameIndex) const
{
  for (S32 i = 0; i < nodes.count; i++)
    if (nodes[i].nameIndex == nameIndex)
      return i;
  return -1;
}

S32 TSShape::findDetailByNameIndex(S32 nameIndex) const
{
  for (S32 i = 0; i < details.count; i++)
    if (details[i].nameIndex == nameIndex)
      return i;
  return -1;
}

S32 TSShape::findDetail(const char* name) const
{
  const S32 nameIndex = findName(name);
  return nameIndex < 0 ? -1 : findDetailByNameIndex(nameIndex);
}

TSMesh* TSShape::getMesh(S32 objectIndex, S32 objectDetail) const
{
  if (!objects.has(objectIndex))
    return nullptr;
  const Object& object = objects[objectIndex];
  if (objectDetail < 0 || objectDetail >= object.numMeshes)
    return nullptr;
  // An object's meshes lie side by side, one per detail: with startMeshIndex 10 and three meshes,
  // detail 2 is mesh 12. The slot itself may hold null.
  const S32 mesh = object.startMeshIndex + objectDetail;
  return meshes.has(mesh) ? meshes[mesh] : nullptr;
}

void TSShape::init()
{
  // Children in index order, whatever the order of parents and children in the table.
  for (Node& node : nodes)
    node.firstObject = node.firstChild = node.nextSibling = -1;
  for (S32 i = 0; i < nodes.count; i++)
  {
    const S32 parent = nodes[i].parentIndex;
    if (!nodes.has(parent))
      continue;
    // The link points at the field to fill, first the parent's firstChild and then each child's
    // nextSibling, so an empty list needs no special case. Children 2 and 5 of node 0 give
    // firstChild 2 and, on node 2, nextSibling 5. The -1 resets above must come first, since they
    // end the walk.
    S32* link = &nodes[parent].firstChild;
    while (*link >= 0)
      link = &nodes[*link].nextSibling;
    *link = i;
  }

  for (Object& object : objects)
    object.nextSibling = object.firstDecal = -1;
  for (S32 i = 0; i < objects.count; i++)
  {
    const S32 node = objects[i].nodeIndex;
    if (!nodes.has(node))
      continue;
    S32* link = &nodes[node].firstObject;
    while (*link >= 0)
      link = &objects[*link].nextSibling;
    *link = i;
  }

  for (Decal& decal : decals)
    decal.nextSibling = -1;
  for (S32 i = 0; i < decals.count; i++)
  {
    const S32 object = decals[i].objectIndex;
    if (!objects.has(object))
      continue;
    S32* link = &objects[object].firstDecal;
    while (*link >= 0)
      link = &decals[*link].nextSibling;
    *link = i;
  }

  // The most general scale any sequence uses: the larger kind wins.
  flags = 0;
  for (const TSSequence& sequence : sequences)
  {
    const U32 scale = sequence.flags & AnyScale;
    // The scale bits compare as numbers, so sequences with 1, 4 and 2 leave 4 in the shape's
    // flags.
    if (scale > (flags & AnyScale))
      flags = (flags & ~AnyScale) | scale;
  }

  // When init runs again with the same number of details, the arrays are reused instead of taking
  // more arena memory.
  if (alphaIn.count != details.count)
  {
    alphaIn.set(memory.allocArray<F32>(size_t(details.count)), details.count);
    alphaOut.set(memory.allocArray<F32>(size_t(details.count)), details.count);
  }
  for (S32 i = 0; i < details.count; i++)
  {
    if (details[i].size < 0.0f)
    {
      alphaIn[i] = 0.0f;
      alphaOut[i] = 0.0f;
    }
    else if (i + 1 == details.count || details[i + 1].size < 0.0f)
    {
      // No level chosen by size follows this one. The count is tested first so that details[i + 1]
      // is not read past the end of the table.
      alphaIn[i] = 0.0f;
      alphaOut[i] = -1.0f;
    }
    else if (details[i + 1].subShapeNum < 0)
    {
      // The next level is a billboard; this is the one case where both thresholds are positive.
      alphaIn[i] = 0.15f;
      alphaOut[i] = 0.1f;
    }
    else
    {
      alphaIn[i] = -1.0f;
      alphaOut[i] = -1.0f;
    }
  }

  for (Detail& detail : details)
  {
    const S32 subShape = detail.subShapeNum;
    detail.polyCount = 0;
    // Billboard levels keep a count of zero, because their objectDetailNum is a parameter word and
    // not a mesh index.
    if (subShape < 0 || !subShapeFirstObject.has(subShape))
      continue;
    const S32 start = subShapeFirstObject[subShape];
    const S32 end = start + subShapeNumObjects[subShape];
    for (S32 j = start; j < end; j++)
      if (TSMesh* mesh = getMesh(j, detail.objectDetailNum))
        detail.polyCount += mesh->getNumPolys();
  }

  mergeBufferSize = 0;
  for (const Object& object : objects)
  {
    S32 largest = 0;
    for (S32 d = 0; d < object.numMeshes; d++)
    {
      const S32 index = object.startMeshIndex + d;
      TSMesh* mesh = meshes.has(index) ? meshes[index] : nullptr;
      if (!mesh)
        continue;
      // The details of one object share a start, and the buffer grows by the largest of them. If
      // the first object's meshes have 10 and 6 merge indices, both start at 0 and the next
      // object's meshes start at 10.
      mesh->mergeBufferStart = mergeBufferSize;
      if (mesh->mergeIndices.count > largest)
        largest = mesh->mergeIndices.count;
    }
    mergeBufferSize += largest;
  }

  computeTranslucency();
}

void TSShape::computeTranslucency()
{
  flags &= ~HasTranslucency;
  const S32 subShapes = subShapeFirstObject.count;
  if (subShapeFirstTranslucentObject.count != subShapes)
    subShapeFirstTranslucentObject.set(memory.allocArray<S32>(size_t(subShapes)), subShapes);
  for (S32 s = 0; s < subShapes; s++)
  {
    const S32 start = subShapeFirstObject[s];
    const S32 end = start + subShapeNumObjects[s];
    // The end index stands for no translucent object, and both loops below run only while it is
    // unchanged. Without a material list each sub-shape keeps this value.
    S32 first = end;
    for (S32 j = start; j < end && first == end; j++)
    {
      if (!objects.has(j))
        break;
      const Object& object = objects[j];
      for (S32 d = 0; d < object.numMeshes && first == end; d++)
      {
        TSMesh* mesh = getMesh(j, d);
        if (!mesh || !materialList)
          continue;
        for (const TSMesh::Primitive& primitive : mesh->primitives)
        {
          if (primitive.matIndex & TSMesh::Primitive::NoMaterial)
            continue;
          const U32 materialFlags = materialList->getFlags(primitive.matIndex & TSMesh::Primitive::MaterialMask);
          // A material flagged translucent does not count when it also has a map-only flag.
          if ((materialFlags & TSMaterialList::Translucent) && !(materialFlags & TSMaterialList::MapOnlyMask))
          {
            first = j;
            flags |= HasTranslucency;
            break;
          }
        }
      }
    }
    subShapeFirstTranslucentObject[s] = first;
  }
}

void TSShape::setupIflMaterials(const char* path)
{
  // Without a material list the method returns before IflInit is set, so a later call can still do
  // the work.
  if ((flags & IflInit) || !materialList)
    return;
  for (IflMaterial& ifl : iflMaterials)
  {
    // Frames are appended to the shared material list and time table, so the current sizes are
    // where this list's entries will begin.
    ifl.firstFrame = S32(materialList->size());
    ifl.firstFrameOffTimeIndex = S32(iflFrameOffTimes.size());
    ifl.numFrames = 0;

    // The interned name stays as it is: the file name is a copy with forward slashes.
    std::string name = getName(ifl.nameIndex);
    for (char& c : name)
      if (c == '\\')
        c = '/';
    char fileName[256];
    std::snprintf(fileName, sizeof fileName, "%s/%s", path ? path : "", name.c_str());
    ResManager* resources = ResManager::get();
    Stream* stream = resources ? resources->openStream(fileName) : nullptr;
    if (!stream || stream->getStatus() != Stream::Ok)
    {
      if (stream)
        resources->closeStream(stream);
      // A list that can't be opened falls back to the material it would have animated, with zero
      // frames. IflInit is still set at the end, so it is not tried again.
      ifl.firstFrame = ifl.materialSlot;
      continue;
    }

    S32 totalFrames = 0;
    for (;;)
    {
      char line[512];
      line[0] = 0;
      // The status is tested before the read, not after, so a last line that reaches the end of
      // the stream is still handled.
      const bool more = stream->getStatus() == Stream::Ok;
      if (!more)
        break;
      stream->readLine(reinterpret_cast<U8*>(line), sizeof line);
      for (char* c = line; *c; c++)
        if (*c == '\t')
          *c = ' ';
      const char* at = line;
      while (*at == ' ')
        at++;
      const char* nameEnd = at;
      while (*nameEnd && *nameEnd != ' ')
        nameEnd++;
      std::string frameName(at, size_t(nameEnd - at));
      const char* rest = nameEnd;
      while (*rest == ' ')
        rest++;
      S32 duration = 0;
      // Digits stop being taken once the value reaches 1000000, which keeps it within seven
      // digits: 1234567890 is read as 1234567. A missing or zero duration becomes 1.
      for (; *rest >= '0' && *rest <= '9' && duration < 1000000; rest++)
        duration = duration * 10 + (*rest - '0');
      if (duration == 0)
        duration = 1;
      if (frameName.empty())
        continue;
      // The name is cut at its first dot, so "fire.01.png" becomes "fire".
      const size_t dot = frameName.find('.');
      if (dot != std::string::npos)
        frameName.resize(dot);
      materialList->push_back(frameName.c_str(), TSMaterialList::IflFrame);
      totalFrames += duration;
      // End times add up within one list and start again for the next: durations 2 and 3 store
      // about 0.067 and 0.167.
      iflFrameOffTimes.push_back(F32(totalFrames) * 0.033333335f);
      ifl.numFrames++;
    }
    resources->closeStream(stream);
  }
  computeTranslucency();
  flags |= IflInit;
}
