// The check of a freshly read shape: every count, range and index it holds must stay inside the table it names,
// so that nothing that animates or draws the shape later reads outside its memory.
#include "ts/tsShape.h"

#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <cmath>

namespace {

/// True when [first, first + count) lies inside a table of size entries (an empty range anywhere is fine).
bool rangeInside(S64 first, S64 count, S64 size)
{
  // With a table of 5, a range of two from 3 fits and one from 4 does not. An empty range passes
  // even with a negative first, which older sequences can have after their bases were lowered.
  return count >= 0 && (count == 0 || (first >= 0 && first + count <= size));
}

/// True when every member of the set is below the limit.
bool membersBelow(const TSBitSet& set, S32 limit)
{
  // The end is one past the highest member, so a limit of 10 allows members up to 9.
  return set.end() <= limit;
}

} // namespace

// Returns null when the sequence fits, otherwise a literal message that the caller must not free.
// The sets are checked first, then the size of each range is computed from their member counts.
const char* TSShape::validateSequence(const TSSequence& s) const
{
  // A NaN compares false with everything, so the test for a negative duration would let it through
  // without isfinite.
  if (s.numKeyframes < 0 || !std::isfinite(s.duration) || s.duration < 0.0f || !std::isfinite(s.toolBegin))
    return "a sequence has a negative key-frame count or a duration that is not a number";
  const S32 numNodes = nodes.count, numObjects = objects.count;
  if (!membersBelow(s.rotationMatters, numNodes) || !membersBelow(s.translationMatters, numNodes) ||
      !membersBelow(s.scaleMatters, numNodes))
    return "a sequence animates a node the shape does not have";
  if (!membersBelow(s.visMatters, numObjects) || !membersBelow(s.frameMatters, numObjects) ||
      !membersBelow(s.matFrameMatters, numObjects))
    return "a sequence animates an object the shape does not have";
  if (!membersBelow(s.decalMatters, decals.count) || !membersBelow(s.iflMatters, iflMaterials.count))
    return "a sequence animates a decal or image-file list the shape does not have";

  const S64 keys = s.numKeyframes;
  // An object has one state per key however many of the three sets name it, so the sets are joined
  // before counting. Visibility on objects 0 and 1 and frames on 1 and 2 make three members, and
  // 12 states with four keys.
  TSBitSet objectMembers = s.visMatters;
  objectMembers.overlap(s.frameMatters);
  objectMembers.overlap(s.matFrameMatters);
  const bool keyed = s.rotationMatters.testAll() || s.translationMatters.testAll() || s.scaleMatters.testAll() ||
                     objectMembers.testAll() || s.decalMatters.testAll();
  // Without this test, zero keys would make every range below empty and let any base index pass.
  if (keyed && keys < 1)
    return "a sequence animates without key frames";

  // Three rotating nodes with ten keys and a base of 20 use entries 20 to 49, so the table needs
  // at least 50. The product is taken in 64 bits because a damaged key count could overflow 32.
  if (!rangeInside(s.baseRotation, S64(s.rotationMatters.count()) * keys, S64(nodeRotations.size())))
    return "a sequence's rotations lie outside the rotation table";
  if (!rangeInside(s.baseTranslation, S64(s.translationMatters.count()) * keys, S64(nodeTranslations.size())))
    return "a sequence's translations lie outside the translation table";
  // The same base index is used for whichever scale table the flags name, so it is measured
  // against that table only.
  const S64 scaleKeys = S64(s.scaleMatters.count()) * keys;
  if ((s.flags & TSSequence::UniformScale) && !rangeInside(s.baseScale, scaleKeys, S64(nodeUniformScales.size())))
    return "a sequence's scales lie outside the uniform scale table";
  if ((s.flags & TSSequence::AlignedScale) && !rangeInside(s.baseScale, scaleKeys, S64(nodeAlignedScales.size())))
    return "a sequence's scales lie outside the aligned scale table";
  // Factors and rotations are parallel tables read by one index, so the range has to fit both.
  if ((s.flags & TSSequence::ArbitraryScale) &&
      (!rangeInside(s.baseScale, scaleKeys, S64(nodeArbitraryScaleFactors.size())) ||
       !rangeInside(s.baseScale, scaleKeys, S64(nodeArbitraryScaleRots.size()))))
    return "a sequence's scales lie outside the arbitrary scale tables";
  if (!rangeInside(s.baseObjectState, S64(objectMembers.count()) * keys, objectStates.count))
    return "a sequence's object states lie outside the object-state table";
  if (!rangeInside(s.baseDecalState, S64(s.decalMatters.count()) * keys, decalStates.count))
    return "a sequence's decal states lie outside the decal-state table";
  if (!rangeInside(s.firstGroundFrame, s.numGroundFrames, S64(groundTranslations.size())) ||
      !rangeInside(s.firstGroundFrame, s.numGroundFrames, S64(groundRotations.size())))
    return "a sequence's ground frames lie outside the ground tables";
  if (!rangeInside(s.firstTrigger, s.numTriggers, S64(triggers.size())))
    return "a sequence's triggers lie outside the trigger table";
  return nullptr;
}

// Returns the first fault found, or null. The order matters: the parent indices are checked before
// the cycle walk follows them, and the tables before the sequences that point into them.
const char* TSShape::validate() const
{
  const S32 nameLimit = names.empty() ? 1 : S32(names.size()); // made objects use name 0
  // An index of -1 is accepted as having no name.
  auto nameOk = [&](S32 index) { return index >= -1 && index < nameLimit; };
  // A missing material list counts as empty, so any image-file list then fails its slot test.
  const S32 materialCount = materialList ? S32(materialList->size()) : 0;

  // assemble tested the counts stored in the file, but convertSkins may have added objects since:
  // 190 objects and 5 made from skins come to 195.
  if (nodes.count > TSBitSet::MaxBits || objects.count > TSBitSet::MaxBits || decals.count > TSBitSet::MaxBits ||
      iflMaterials.count > TSBitSet::MaxBits)
    return "the shape has more than 192 nodes, objects, decals or image-file lists";

  for (S32 i = 0; i < nodes.count; i++)
  {
    if (!nameOk(nodes[i].nameIndex))
      return "a node's name is not in the name table";
    if (nodes[i].parentIndex < -1 || nodes[i].parentIndex >= nodes.count)
      return "a node's parent is not a node of the shape";
  }
  // Every parent is now known to be a node: following them must reach a root within as many steps as there are
  // nodes.
  for (S32 i = 0; i < nodes.count; i++)
  {
    S32 at = i;
    for (S32 steps = 0; at >= 0; steps++)
    {
      // A chain through all the nodes leaves the loop before this limit, so only a repeated node
      // can reach it. Two nodes that are each other's parent are caught at the third step.
      if (steps > nodes.count)
        return "the node parents form a cycle";
      at = nodes[at].parentIndex;
    }
  }
  for (const Object& object : objects)
  {
    if (!nameOk(object.nameIndex))
      return "an object's name is not in the name table";
    if (object.nodeIndex < -1 || object.nodeIndex >= nodes.count)
      return "an object hangs from a node the shape does not have";
    if (!rangeInside(object.startMeshIndex, object.numMeshes, meshes.count))
      return "an object's meshes lie outside the mesh table";
  }
  for (const Decal& decal : decals)
  {
    if (!nameOk(decal.nameIndex))
      return "a decal's name is not in the name table";
    // Unlike an object's node, this index has no -1 for none: each decal needs a real object.
    if (!objects.has(decal.objectIndex))
      return "a decal belongs to an object the shape does not have";
    if (!rangeInside(decal.startMeshIndex, decal.numMeshes, meshes.count))
      return "a decal's meshes lie outside the mesh table";
  }
  for (const IflMaterial& ifl : iflMaterials)
  {
    // Stricter than nameOk: neither -1 nor name 0 of an empty table will do here.
    if (ifl.nameIndex < 0 || size_t(ifl.nameIndex) >= names.size())
      return "an image-file list's name is not in the name table";
    if (ifl.materialSlot < 0 || ifl.materialSlot >= materialCount)
      return "an image-file list animates a material the shape does not have";
  }
  for (S32 s = 0; s < subShapeFirstNode.count; s++)
  {
    if (!rangeInside(subShapeFirstNode[s], subShapeNumNodes[s], nodes.count) ||
        !rangeInside(subShapeFirstObject[s], subShapeNumObjects[s], objects.count) ||
        !rangeInside(subShapeFirstDecal[s], subShapeNumDecals[s], decals.count))
      return "a sub-shape's nodes, objects or decals lie outside their tables";
  }
  for (const Detail& detail : details)
  {
    if (!nameOk(detail.nameIndex))
      return "a detail's name is not in the name table";
    if (detail.subShapeNum >= subShapeFirstNode.count)
      return "a detail draws a sub-shape the shape does not have";
    // A detail with a negative sub-shape number is accepted, and its object detail is then not
    // looked at.
    if (detail.subShapeNum >= 0 && detail.objectDetailNum < 0)
      return "a detail draws a negative object detail";
  }
  // A shape without details has nothing for this index to name, so the value is ignored.
  if (details.count > 0 && (minVisibleDetail < 0 || minVisibleDetail >= details.count))
    return "the smallest visible detail is not a detail of the shape";
  // The table opens with one default state per object. convertSkins adds a state for each object
  // it makes, so the rule holds for those as well.
  if (objectStates.count < objects.count)
    return "the shape has fewer object states than objects";
  if (decalStates.count < decals.count)
    return "the shape has fewer decal states than decals";

  // Null entries are normal here: slots of decal meshes, meshes that are not there and details
  // without a skin all leave one.
  for (const TSMesh* mesh : meshes)
    if (mesh)
      if (const char* fault = mesh->validate(materialCount, nodes.count))
        return fault;
  for (const TSDecalMesh* decal : decalMeshes)
    if (decal)
      if (const char* fault = decal->validate())
        return fault;

  if (materialList)
  {
    for (S32 i = 0; i < materialCount; i++)
    {
      // Each map is the index of another material in the same list, or -1 for none.
      const S32 maps[3] = {materialList->getReflectanceMap(U32(i)), materialList->getBumpMap(U32(i)),
                           materialList->getDetailMap(U32(i))};
      for (S32 map : maps)
        if (map < -1 || map >= materialCount)
          return "a material's map names a material the shape does not have";
    }
  }

  for (const TSSequence& sequence : sequences)
  {
    if (!nameOk(sequence.nameIndex))
      return "a sequence's name is not in the name table";
    if (const char* fault = validateSequence(sequence))
      return fault;
  }
  return nullptr;
}
