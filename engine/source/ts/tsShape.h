// A loaded 3D shape, shared by every instance that shows it: the node tree, the objects and their meshes at each
// detail level, decals, detail levels, sequences with their key-frame tables, names and materials. It is read
// from a ".dts" file, checked against every index it holds, and not changed afterwards.
#pragma once

#include "core/resManager.h"
#include "core/stringTable.h"
#include "math/mBox.h"
#include "math/mPoint.h"
#include "ts/tsSequence.h"
#include "ts/tsShapeArena.h"
#include "ts/tsTable.h"
#include "ts/tsTransform.h"

#include <string>
#include <vector>

class Stream;
class TSMesh;
class TSDecalMesh;
class TSLastDetail;
class TSMaterialList;
class TSShapeAlloc;
class TSShapeInstance;

class TSShape : public ResourceInstance
{
public:
  enum
  {
    /// The newest file version read.
    Version = 24,
    /// Files from this version on keep their bulk data in one block of three parts.
    BufferLayoutVersion = 19,
    /// The longest name a sequence file may hold.
    MaxNameLength = 255,
  };

  struct Node
  {
    S32 nameIndex;
    S32 parentIndex; ///< -1 for a root
    S32 firstObject; ///< computed
    S32 firstChild;  ///< computed
    S32 nextSibling; ///< computed
  };
  struct Object
  {
    S32 nameIndex;
    S32 numMeshes;      ///< one per object detail
    S32 startMeshIndex; ///< first mesh in the mesh table
    S32 nodeIndex;      ///< -1 for none
    S32 nextSibling;    ///< computed: next object on the same node
    S32 firstDecal;     ///< computed
  };
  struct Decal
  {
    S32 nameIndex;
    S32 numMeshes;
    S32 startMeshIndex;
    S32 objectIndex;
    S32 nextSibling; ///< computed: next decal on the same object
  };
  struct IflMaterial
  {
    S32 nameIndex;    ///< the image-file list's name
    S32 materialSlot; ///< the material it animates
    S32 firstFrame;   ///< set up when the list is read
    S32 firstFrameOffTimeIndex;
    S32 numFrames;
  };
  struct ObjectState
  {
    F32 vis;
    S32 frameIndex;
    S32 matFrameIndex;
  };
  struct Detail
  {
    S32 nameIndex;
    S32 subShapeNum;     ///< negative for a billboard detail
    S32 objectDetailNum; ///< for a billboard, its parameter word
    F32 size;            ///< negative for a level never chosen by size
    F32 averageError;
    F32 maxError;
    S32 polyCount; ///< computed
  };
  struct Trigger
  {
    U32 state;
    F32 pos;
  };

  /// Shape flags.
  enum : U32
  {
    UniformScale = 0x1,
    AlignedScale = 0x2,
    ArbitraryScale = 0x4,
    AnyScale = 0x7,
    IflInit = 0x40,
    HasTranslucency = 0x80,
  };

  TSShape() = default;
  TSShape(const TSShape&) = delete;
  TSShape& operator=(const TSShape&) = delete;
  ~TSShape() override;

  /// Reads a whole shape file; false (with a console error) when the file is refused.
  bool read(Stream& stream);
  /// Completes the computed fields of the tables.
  void init();
  /// The first object of each sub-shape drawn in the translucent pass, and the translucency flag.
  void computeTranslucency();
  /// Reads the image-file lists of the shape's animated materials from the shape's directory (once): each frame
  /// becomes a material of the list, with the time it ends at.
  void setupIflMaterials(const char* path);
  /// Null when every count and index of the shape stays inside its tables, else what is wrong.
  const char* validate() const;

  /// Appends the sequences of a sequence file (its key frames and triggers too) to the shape, mapping the file's
  /// nodes onto the shape's nodes by name. False, with a console error, when the file is refused; the shape is
  /// then as it was before.
  bool importSequences(Stream& stream);
  /// Reads a stored name (an S32 length and the characters) and gives its index in the name table, appending it
  /// when it is missing and addName is set; -1 for an empty or missing name. A name longer than MaxNameLength
  /// characters, or one the stream cannot give, sets refused (when given) and gives -1.
  S32 readName(Stream& stream, bool addName, bool* refused = nullptr);

  /// One entry of the key-frame table of files before version 17: where the data of a key frame starts.
  struct OldKeyframe
  {
    S32 rotationBase;
    S32 objectStateBase;
    S32 decalStateBase;
  };
  /// A table seen as raw elements of a size, for the conversion of old sequences.
  struct ElementTable
  {
    U8* data;
    U64 count;
    U32 elementSize;
  };
  /// Converts a sequence of a file before version 17: its bases come from its key-frame table entry and its blocks
  /// of rotations and translations, object states and decal states are put from key-frame-major into element-major
  /// order. False, with the sequence unchanged, when a block lies outside its table.
  static bool convertOldSequence(TSSequence& sequence, const OldKeyframe& entry, const ElementTable& rotations,
                                 const ElementTable& translations, const ElementTable& objectStates,
                                 const ElementTable& decalStates);

  /// Everything a sequence import may change, kept to be put back when a later step fails.
  struct AnimationTables
  {
    std::vector<TSSequence> sequences;
    std::vector<TSPackedQuat> nodeRotations;
    std::vector<Point3F> nodeTranslations;
    std::vector<F32> nodeUniformScales;
    std::vector<Point3F> nodeAlignedScales;
    std::vector<TSPackedQuat> nodeArbitraryScaleRots;
    std::vector<Point3F> nodeArbitraryScaleFactors;
    std::vector<TSPackedQuat> groundRotations;
    std::vector<Point3F> groundTranslations;
    std::vector<Trigger> triggers;
    std::vector<StringTableEntry> names;
    std::vector<ObjectState> objectStates;
    std::vector<S32> decalStates;
  };
  AnimationTables saveAnimationTables() const;
  /// Puts the saved tables back and completes the computed fields again.
  void restoreAnimationTables(const AnimationTables& saved);

  const char* getName(S32 nameIndex) const;
  /// The first name equal to the text without regard to case, or -1.
  S32 findName(const char* name) const;
  S32 findSequence(S32 nameIndex) const;
  S32 findSequenceByName(const char* name) const;
  S32 findNode(S32 nameIndex) const;
  S32 findDetailByNameIndex(S32 nameIndex) const;
  /// The detail level of the name, or -1.
  S32 findDetail(const char* name) const;

  /// Prepares one billboard for every detail level whose sub-shape is negative (once per shape). The pictures
  /// are taken later, at the first draw of each billboard, when GL is there to draw them.
  void createBillboardDetails(TSShapeInstance* instance);
  /// The billboard of a detail level, or null.
  TSLastDetail* getBillboardDetail(S32 detailLevel) const
  {
    return detailLevel >= 0 && size_t(detailLevel) < billboardDetails.size() ? billboardDetails[size_t(detailLevel)]
                                                                            : nullptr;
  }

  /// The mesh of an object at an object detail, or null.
  TSMesh* getMesh(S32 objectIndex, S32 objectDetail) const;

  // Fixed tables, in the shape's memory.
  TSTable<Node> nodes;
  TSTable<Object> objects;
  TSTable<Decal> decals;
  TSTable<IflMaterial> iflMaterials;
  TSTable<ObjectState> objectStates;
  TSTable<S32> decalStates;
  TSTable<S32> subShapeFirstNode;
  TSTable<S32> subShapeFirstObject;
  TSTable<S32> subShapeFirstDecal;
  TSTable<S32> subShapeNumNodes;
  TSTable<S32> subShapeNumObjects;
  TSTable<S32> subShapeNumDecals;
  TSTable<Detail> details;
  TSTable<TSPackedQuat> defaultRotations;
  TSTable<Point3F> defaultTranslations;
  TSTable<S32> subShapeFirstTranslucentObject;
  TSTable<TSMesh*> meshes;            ///< null where an object draws nothing, and for decals
  TSTable<TSDecalMesh*> decalMeshes;  ///< beside the mesh table: the decal meshes, null elsewhere
  TSTable<F32> alphaIn;
  TSTable<F32> alphaOut;

  // Growable tables.
  std::vector<TSSequence> sequences;
  std::vector<TSPackedQuat> nodeRotations;
  std::vector<Point3F> nodeTranslations;
  std::vector<F32> nodeUniformScales;
  std::vector<Point3F> nodeAlignedScales;
  std::vector<TSPackedQuat> nodeArbitraryScaleRots;
  std::vector<Point3F> nodeArbitraryScaleFactors;
  std::vector<TSPackedQuat> groundRotations;
  std::vector<Point3F> groundTranslations;
  std::vector<Trigger> triggers;
  std::vector<F32> iflFrameOffTimes;
  std::vector<StringTableEntry> names;
  std::vector<TSLastDetail*> billboardDetails; ///< one slot per detail up to the last billboard, owned

  TSShapeArena memory;
  TSMaterialList* materialList = nullptr;
  F32 radius = 0.0f;
  F32 tubeRadius = 0.0f;
  Point3F center;
  Box3F bounds;
  S32 exporterVersion = 0;
  F32 minVisibleSize = 0.0f;
  S32 minVisibleDetail = 0;
  S32 readVersion = -1;
  U32 flags = 0;
  bool sequencesConstructed = false; ///< set once a shape constructor has imported its sequences
  bool mergeFlag = false; ///< files from version 23 on blend merge vertices between levels
  S32 mergeBufferSize = 0;

  /// The three parts of a shape block (32-bit words, 16-bit values, bytes), as files before version 19 are
  /// converted into.
  struct ConvertedParts
  {
    std::vector<U32> words;
    std::vector<S16> halves;
    std::vector<U8> bytes;
  };
  /// Reads the rest of a file before version 19 (after its version word) into the parts of the current block, and
  /// its sequences and materials into the shape. False, with the reason, when the file is refused.
  bool readOldShape(Stream& stream, S32 version, ConvertedParts& parts, const char*& failure);

private:
  /// Assembles the block, checks the shape and completes it.
  bool finishRead(TSShapeAlloc& alloc);
  /// The reading half of importSequences: appends what the file holds, and stops with a console error.
  bool appendSequenceFile(Stream& stream);
  bool assemble(TSShapeAlloc& alloc);
  bool assembleSkins(TSShapeAlloc& alloc, S32 skinCount, std::vector<TSMesh*>& meshList);
  void convertSkins(std::vector<TSMesh*>& meshList, S32 firstSkinMesh, S32 skinCount,
                    const std::vector<S32>& firstSkin, const std::vector<S32>& skinCounts);
  const char* validateSequence(const TSSequence& sequence) const;
};

/// The create function of ".dts" files: the shape, or null when the file is refused.
ResourceInstance* constructTSShape(Stream& stream);
