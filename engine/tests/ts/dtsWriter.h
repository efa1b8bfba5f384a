// A writer of shape files for the tests, built from the file format's tables (versions 19 to 24): a shape is
// described here in plain records, independent of the engine's own classes, and written byte by byte. The
// loader's tests compare what the engine reads with these descriptions, and the fuzz seeds come from here.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace DtsTest {

typedef std::vector<U8> Bytes;

struct Quat16
{
  S16 x = 0, y = 0, z = 0, w = 32767;
};
struct Vec3
{
  F32 x = 0, y = 0, z = 0;
};

struct Node
{
  S32 name = 0;
  S32 parent = -1;
};
struct Object
{
  S32 name = 0;
  S32 numMeshes = 0;
  S32 firstMesh = 0;
  S32 node = -1;
};
struct Decal
{
  S32 name = 0;
  S32 numMeshes = 0;
  S32 firstMesh = 0;
  S32 object = 0;
};
struct IflMaterial
{
  S32 name = 0;
  S32 slot = 0;
};
struct ObjectState
{
  F32 vis = 1.0f;
  S32 frame = 0;
  S32 matFrame = 0;
};
struct Trigger
{
  U32 state = 0;
  F32 pos = 0;
};
struct Detail
{
  S32 name = 0;
  S32 subShape = 0;
  S32 objectDetail = 0;
  F32 size = 0;
  F32 averageError = -1;
  F32 maxError = -1;
  S32 polyCount = 0;
};
struct Primitive
{
  S16 start = 0;
  S16 count = 0;
  U32 material = 0;
};
struct Cluster
{
  S32 start = 0, end = 0;
  Vec3 normal;
  F32 k = 0;
  S32 front = -1, back = -1;
};

/// A mesh record of any type. A mesh with a parent writes the counts of the arrays below but not their data, so a
/// test gives it a copy of its parent's arrays.
struct Mesh
{
  U32 type = 0; ///< 0 plain, 1 skin, 2 decal, 3 sorted; other values write only the type word
  S32 numFrames = 1;
  S32 numMatFrames = 1;
  S32 parent = -1;
  F32 bounds[6] = {0, 0, 0, 0, 0, 0};
  Vec3 center;
  S32 radius = 0;
  std::vector<Vec3> verts;
  std::vector<F32> tverts; ///< two per coordinate
  std::vector<Vec3> norms; ///< one per vertex
  std::vector<Primitive> primitives;
  std::vector<S16> indices;
  std::vector<S16> mergeIndices;
  S32 vertsPerFrame = 0;
  U32 flags = 0;

  // skins
  std::vector<Vec3> initialVerts;
  std::vector<Vec3> initialNorms;
  std::vector<F32> initialTransforms; ///< sixteen per bone
  std::vector<S32> vertexIndices;
  std::vector<S32> boneIndices;
  std::vector<F32> weights;
  std::vector<S32> nodeIndices;

  // sorted meshes
  std::vector<Cluster> clusters;
  std::vector<S32> startCluster, firstVerts, numVerts, firstTVerts;
  S32 alwaysWriteDepth = 0;

  // decals
  std::vector<S32> startPrimitive;
  std::vector<F32> texgenS, texgenT; ///< four per decal state
  S32 materialIndex = -1;
};

/// A bit set as its words (at most six; more are written as given, for broken files).
typedef std::vector<U32> Mask;

struct Sequence
{
  S32 name = 0;
  U32 flags = 0; ///< stored as flags from 22 on, as three bytes (blend, cyclic, make path) before
  S32 numKeyframes = 0;
  F32 duration = 0;
  S32 priority = 0;
  S32 firstGround = 0, numGround = 0;
  S32 baseRotation = 0, baseTranslation = 0, baseScale = 0, baseObjectState = 0, baseDecalState = 0;
  S32 firstTrigger = 0, numTriggers = 0;
  F32 toolBegin = 0;
  S32 oldFirstKeyframe = 0; ///< before 17: the first key frame in the old key-frame table
  Mask rotation, translation, scale, visibility, frame, matFrame, decal, ifl;
};

/// Before 17: one entry of the old key-frame table.
struct OldKeyframe
{
  S32 rotationBase = 0, objectStateBase = 0, decalStateBase = 0;
};

struct Material
{
  std::string name;
  U32 flags = 3;
  S32 reflectance = -1, bump = -1, detail = -1;
  F32 detailScale = 1, reflectionAmount = 1;
};

struct Shape
{
  S32 version = 24;
  S32 exporterVersion = 0;
  std::vector<Node> nodes;
  std::vector<Object> objects;
  std::vector<Decal> decals;
  std::vector<IflMaterial> iflMaterials;
  std::vector<S32> subShapeFirstNode, subShapeFirstObject, subShapeFirstDecal;
  std::vector<S32> subShapeNumNodes, subShapeNumObjects, subShapeNumDecals;
  std::vector<Quat16> defaultRotations;  ///< one per node
  std::vector<Vec3> defaultTranslations; ///< one per node
  std::vector<Quat16> nodeRotations;     ///< before 22: as many as the translations
  std::vector<Vec3> nodeTranslations;
  std::vector<F32> uniformScales;        ///< 22 on
  std::vector<Vec3> alignedScales;
  std::vector<Vec3> arbitraryScaleFactors;
  std::vector<Quat16> arbitraryScaleRots;
  std::vector<Vec3> groundTranslations;  ///< 24 only
  std::vector<Quat16> groundRotations;
  std::vector<ObjectState> objectStates;
  std::vector<S32> decalStates;
  std::vector<Trigger> triggers;
  std::vector<Detail> details;
  std::vector<Mesh> meshes;
  std::vector<std::string> names;
  // before 23: skins kept apart from the objects
  std::vector<S32> firstSkin, skinCount; ///< one per detail
  std::vector<Mesh> skins;
  S32 minSize = 0;
  S32 minVisibleDetail = 0;
  F32 radius = 0, tubeRadius = 0;
  Vec3 center;
  F32 bounds[6] = {0, 0, 0, 0, 0, 0};
  std::vector<Sequence> sequences;
  std::vector<Material> materials;

  // Files before 19 (writeOld).
  std::vector<S32> oldMeshIndices;       ///< before 16: one per mesh list entry, negative for none
  std::vector<OldKeyframe> oldKeyframes; ///< before 17; made from the sequences' bases when empty
  S32 oldPrimitiveStartBias = 0;         ///< before 18: added to every stored primitive start (for broken files)
};

/// The file's bytes.
Bytes writeShape(const Shape& shape);
/// The file's bytes in the section-by-section layout of versions before 19 (12 to 18). Meshes are written as old
/// records (every mesh its own data: no parent meshes), decal states as given (before 14 the reader adds one per
/// decal in front), the transforms as the default ones followed by the animated ones, and the material list with
/// a flag in front. Before 17, sequences without an old key-frame table get one entry each from their bases.
Bytes writeOld(const Shape& shape);

/// A sequence file: animations made for a shape's nodes (named here), with their key frames and no geometry.
struct SequenceFile
{
  S32 version = 24; ///< the whole first word
  std::vector<std::string> nodeNames;
  S32 objectStateCount = 0;
  std::vector<OldKeyframe> oldKeyframes; ///< before 17
  std::vector<Quat16> rotations;         ///< before 22: written together with the translations, one each
  std::vector<Vec3> translations;
  std::vector<F32> uniformScales; ///< 22 on
  std::vector<Vec3> alignedScales;
  std::vector<Quat16> arbitraryScaleRots;
  std::vector<Vec3> arbitraryScaleFactors;
  std::vector<Vec3> groundTranslations;
  std::vector<Quat16> groundRotations;
  std::vector<Sequence> sequences;       ///< their name fields are not written
  std::vector<std::string> sequenceNames; ///< one per sequence
  std::vector<Trigger> triggers;          ///< 9 on
};
Bytes writeSequenceFile(const SequenceFile& file);

/// The block alone, as its three parts (for tests that break one part).
struct Block
{
  std::vector<U32> words;
  std::vector<S16> halves;
  std::vector<U8> bytes;
};
Block writeBlock(const Shape& shape);
/// The file around a block (header, block, sequences, materials).
Bytes writeFile(const Shape& shape, const Block& block);

/// Small shapes the tests build on: one node and one object whose mesh is a square plate (two triangles, four
/// vertices) in the XY plane from (-1,-1) to (1,1), with one material, one detail and one sub-shape.
Shape plate(S32 version = 24);
/// A plate mesh.
Mesh plateMesh();

} // namespace DtsTest
