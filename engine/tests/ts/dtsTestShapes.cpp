/*
 * Builds small shapes in memory, ready for the writer to turn into file bytes. featureShape starts
 * from the one-node plate and changes the tables one feature needs. Tables refer to each other by
 * index, so new entries must be appended together with the counts and indices that lead to them.
 * Versions before 22 keep default and animated transforms in one table, which shifts the transform
 * indices past the defaults. importBaseShape and turningSequenceFile supply the two sides of a
 * sequence import.
 */
#include "dtsTestShapes.h"

namespace DtsTest {

const char* featureName(Feature feature)
{
  switch (feature)
  {
  case Feature::Plain: return "plain";
  case Feature::SharedParent: return "sharedParent";
  case Feature::Skin: return "skin";
  case Feature::Sorted: return "sorted";
  case Feature::Decal: return "decal";
  case Feature::Scales: return "scales";
  case Feature::GroundFrames: return "groundFrames";
  }
  return "?";
}

// Ground frames have tables of their own from 24 and sit among the node transforms before 22. In
// 22 and 23 writeBlock has neither place for them, so both give false.
bool versionHolds(Feature feature, S32 version)
{
  if (feature == Feature::Scales)
    return version >= 22;
  if (feature == Feature::GroundFrames)
    return version >= 24 || version < 22;
  return true;
}

void addTurningSequence(Shape& s)
{
  const S32 nodeCount = S32(s.nodes.size());
  const S32 name = S32(s.names.size());
  s.names.push_back("turn");
  Sequence q;
  q.name = name;
  q.flags = 0x10; // cyclic
  q.numKeyframes = 3;
  q.duration = 1.5f;
  q.priority = 2;
  // Before 22 the bases count from the default transforms on.
  q.baseRotation = S32(s.nodeRotations.size()) + (s.version < 22 ? nodeCount : 0);
  // Before 22 a record holds one base for both, so rotations and translations must be appended in
  // step. For a fresh plate both bases are 1 in version 21 and 0 in version 24.
  q.baseTranslation = q.baseRotation;
  q.baseObjectState = S32(s.objectStates.size());
  q.firstTrigger = S32(s.triggers.size());
  q.numTriggers = 2;
  q.toolBegin = 0.25f;
  q.rotation = {1};
  q.translation = {1};
  q.visibility = {1};
  q.frame = {};
  q.matFrame = {};
  for (int k = 0; k < 3; k++)
  {
    s.nodeRotations.push_back(Quat16{0, 0, S16(1000 * k), 32000});
    s.nodeTranslations.push_back(Vec3{F32(k), 0.5f, 0});
    s.objectStates.push_back(ObjectState{k == 1 ? 0.0f : 1.0f, 0, 0});
  }
  s.triggers.push_back(Trigger{1, 0.25f});
  s.triggers.push_back(Trigger{0x80000001u, 0.75f});
  s.sequences.push_back(q);
}

namespace {

Mesh skinMesh()
{
  Mesh m;
  m.type = 1;
  m.numFrames = 1;
  m.numMatFrames = 1;
  m.vertsPerFrame = 4;
  m.initialVerts = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m.initialNorms = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.tverts = {0, 0, 1, 0, 1, 1, 0, 1};
  m.primitives = {{0, 4, 0x40000000}}; // one strip
  m.indices = {0, 1, 3, 2};
  // Positions 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so each bone gets the identity.
  for (int bone = 0; bone < 2; bone++)
    for (int i = 0; i < 16; i++)
      m.initialTransforms.push_back(i % 5 == 0 ? 1.0f : 0.0f);
  // Three parallel lists, one entry per influence. Vertex 2 appears twice, with 0.25 on bone 0 and
  // 0.75 on bone 1, so its weights still add up to 1.
  m.vertexIndices = {0, 1, 2, 2, 3};
  m.boneIndices = {0, 0, 0, 1, 1};
  m.weights = {1, 1, 0.25f, 0.75f, 1};
  m.nodeIndices = {0, 1};
  return m;
}

} // namespace

Shape featureShape(Feature feature, S32 version)
{
  Shape s = plate(version);
  switch (feature)
  {
  case Feature::Plain:
    addTurningSequence(s);
    break;
  case Feature::SharedParent:
  {
    Mesh child = plateMesh();
    // Parent 0 is the plate mesh. The child keeps its copy of the vertex data because the writer
    // takes the counts from it, though it leaves the data out.
    child.parent = 0;
    child.primitives = {{0, 3, 0}};
    child.indices = {0, 1, 2};
    s.meshes.push_back(child);
    s.objects[0].numMeshes = 2;
    Detail d = s.details[0];
    d.objectDetail = 1;
    d.size = 1;
    d.name = 1;
    s.details.push_back(d);
    break;
  }
  case Feature::Skin:
  {
    s.nodes.push_back(Node{1, 0});
    s.defaultRotations.push_back(Quat16());
    s.defaultTranslations.push_back(Vec3{0, 0, 1});
    s.subShapeNumNodes[0] = 2;
    s.objects[0].numMeshes = 1;
    s.meshes[0] = skinMesh();
    break;
  }
  case Feature::Sorted:
  {
    Mesh& m = s.meshes[0];
    m.type = 3;
    m.primitives = {{0, 3, 0}, {3, 3, 0}};
    Cluster a, b;
    a.start = 0;
    a.end = 1;
    a.normal = Vec3{0, 0, 1};
    a.front = 1;
    a.back = -1;
    b.start = 1;
    b.end = 2;
    b.normal = Vec3{0, 1, 0};
    b.k = 0.5f;
    m.clusters = {a, b};
    m.startCluster = {0};
    m.firstVerts = {0};
    m.numVerts = {4};
    m.firstTVerts = {0};
    m.alwaysWriteDepth = 1;
    break;
  }
  case Feature::Decal:
  {
    s.names.push_back("sticker");
    s.decals.push_back(Decal{S32(s.names.size() - 1), 1, 1, 0});
    s.subShapeNumDecals[0] = 1;
    Mesh d;
    d.type = 2;
    d.primitives = {{0, 3, 0}, {3, 3, 0}};
    d.indices = {0, 1, 2, 0, 2, 3};
    // Each entry goes with four values in texgenS and four in texgenT, so two entries need eight
    // in each.
    d.startPrimitive = {0, 1};
    d.texgenS = {1, 0, 0, 0.5f, 0, 1, 0, 0.5f};
    d.texgenT = {0, 1, 0, 0.5f, 1, 0, 0, 0.25f};
    d.materialIndex = 0;
    s.meshes.push_back(d);
    s.decalStates = {-1, 0};
    break;
  }
  case Feature::Scales:
  {
    addTurningSequence(s);
    // A copy, since the push_back calls below may move the sequences. It is pushed three times,
    // keeping the name and the three key frames, so each scale table needs three entries.
    Sequence q = s.sequences[0];
    q.numTriggers = 0;
    q.rotation = {};
    q.translation = {};
    q.visibility = {};
    q.scale = {1};
    q.baseScale = 0;
    q.flags = 0x1;
    s.uniformScales = {1, 2, 3};
    s.sequences.push_back(q);
    q.flags = 0x2;
    s.alignedScales = {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}};
    s.sequences.push_back(q);
    q.flags = 0x4 | 0x8;
    s.arbitraryScaleFactors = {{1, 1, 2}, {1, 3, 1}, {3, 1, 1}};
    s.arbitraryScaleRots = {Quat16(), Quat16{0, 23170, 0, 23170}, Quat16()};
    s.sequences.push_back(q);
    break;
  }
  case Feature::GroundFrames:
  {
    addTurningSequence(s);
    Sequence& q = s.sequences[0];
    q.numGround = 2;
    const std::vector<Vec3> ground = {{0, 0, 1}, {0, 0, 2}};
    const std::vector<Quat16> turns = {Quat16{0, 0, 100, 32000}, Quat16{0, 0, 200, 32000}};
    if (version >= 24)
    {
      q.firstGround = 0;
      s.groundTranslations = ground;
      s.groundRotations = turns;
    }
    else
    {
      // Older files keep them after the animated transforms, indexed from the default transforms on.
      q.firstGround = S32(s.nodes.size() + s.nodeTranslations.size());
      // On the plate firstGround is 4: one default and three keys come first. It must be taken
      // before these inserts, and both tables must grow alike because older versions store one
      // count for them.
      s.nodeTranslations.insert(s.nodeTranslations.end(), ground.begin(), ground.end());
      s.nodeRotations.insert(s.nodeRotations.end(), turns.begin(), turns.end());
    }
    break;
  }
  }
  return s;
}

Shape importBaseShape(S32 version)
{
  Shape s = plate(version);
  s.names.push_back("arm");
  s.nodes = {{1, -1}, {3, 0}, {3, 0}};
  s.defaultRotations.assign(3, Quat16());
  s.defaultTranslations.assign(3, Vec3());
  s.subShapeNumNodes = {3};
  return s;
}

SequenceFile turningSequenceFile(const std::vector<std::string>& nodeNames, S32 node, S32 version)
{
  SequenceFile f;
  f.version = version;
  f.nodeNames = nodeNames;
  Sequence q;
  q.flags = 0x10;
  q.numKeyframes = 2;
  q.duration = 1.0f;
  // The mask is a single word, so node must lie in 0..31; node 2 gives the word 4. Two key frames
  // of one node need two rotations and two translations.
  q.rotation = {1u << node};
  q.translation = q.rotation;
  f.sequences = {q};
  f.sequenceNames = {"turn"};
  f.rotations = {Quat16{100, 0, 0, 32000}, Quat16{200, 0, 0, 32000}};
  f.translations = {Vec3{1, 0, 0}, Vec3{2, 0, 0}};
  return f;
}

} // namespace DtsTest
