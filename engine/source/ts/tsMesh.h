// The geometry of one shape object at one detail level: vertices, normals and texture coordinates for one or more
// frames, and primitives that index them, each with a material word. Meshes live in their shape's memory; a mesh
// naming a parent mesh uses the parent's vertex data instead of its own.
#pragma once

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "ts/tsTable.h"

#include <vector>

class TSMaterialList;
class TSShapeAlloc;
class TSShapeArena;

/// What a mesh, once read, hands on to later meshes that name it as their parent (one entry per mesh index of the
/// shape being read), and the reader state the mesh readers share.
struct TSMeshReadContext
{
  struct Shared
  {
    bool recorded = false;
    TSTable<Point3F> verts;   ///< for a skin: its initial vertices
    TSTable<Point2F> tverts;
    TSTable<Point3F> norms;   ///< for a skin: its initial normals
    TSTable<MatrixF> initialTransforms;
    TSTable<S32> vertexIndices;
    TSTable<S32> boneIndices;
    TSTable<F32> weights;
    TSTable<S32> nodeIndices;
  };

  TSShapeAlloc* alloc = nullptr;
  TSShapeArena* arena = nullptr;
  S32 version = 0;       ///< the file's version
  S32 meshIndex = 0;     ///< the index of the mesh being read
  std::vector<Shared> shared;

  /// The recorded entry of a parent mesh read before the current one, or null (and the read failed).
  const Shared* parent(S32 parentMesh);
};

class TSMesh
{
public:
  enum : U32
  {
    StandardMeshType = 0,
    SkinMeshType = 1,
    DecalMeshType = 2,
    SortedMeshType = 3,
    TypeMask = 7,

    Billboard = 1u << 31,        ///< turns to face the viewer
    HasDetailTexture = 1u << 30, ///< drawn again by the detail-map pass
    BillboardZAxis = 1u << 29,   ///< with Billboard: turns about its own Z axis only
    UseEncodedNormals = 1u << 28,
    /// The flags a file may give a mesh. Encoded normals are never kept, so their flag is not taken.
    FileFlagMask = Billboard | HasDetailTexture | BillboardZAxis,
  };

  struct Primitive
  {
    enum : U32
    {
      Triangles = 0,
      Strip = 0x40000000,
      TypeMask = 0xC0000000,
      NoMaterial = 0x10000000,
      MaterialMask = 0x0FFFFFFF,
    };
    S16 start = 0;       ///< first index
    S16 numElements = 0; ///< index count
    U32 matIndex = 0;    ///< material index, no-material bit and primitive type
  };

  virtual ~TSMesh() = default;

  U32 getMeshType() const { return meshType & TypeMask; }
  U32 getFlags() const { return meshType & ~TypeMask; }
  void setFlags(U32 flags) { meshType |= flags & ~TypeMask; }
  void clearFlags(U32 flags) { meshType &= ~(flags & ~TypeMask); }

  /// Builds a mesh of the type in the reader's arena and reads its record; null for a type other than 0, 1 and 3
  /// (decals are read by the shape itself) or when the record does not read.
  static TSMesh* createMesh(U32 type, TSMeshReadContext& context);

  /// Reads the record at the reader's cursors; false when it does not read.
  virtual bool assemble(TSMeshReadContext& context);
  /// Null when the mesh keeps every index inside its arrays and the shape's tables, else what is wrong.
  virtual const char* validate(S32 materialCount, S32 nodeCount) const;

  virtual S32 getNumPolys() const;
  /// The bounds of the frame's vertices (all of them for a negative frame) under the transform; center and radius
  /// when asked. No vertices give zeros.
  virtual void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center,
                             F32* radius) const;

  /// Moves the merge vertices (the last ones of frame 0, with their texture coordinates) towards their sources in
  /// the next detail level: fraction 1 leaves them, 0 puts them on their sources. The moved values are saved
  /// first, in arrays every mesh shares at its merge-buffer place.
  void morphMergeVertices(F32 fraction);
  /// Puts the merge vertices and coordinates back as they were before the morph.
  void restoreMergeVertices();

  // Drawing (GL, main thread). The shape instance brackets the objects of a detail level with initMaterials and
  // resetMaterials and sets an object's fade around its draw; the draw loops change material through setMaterial
  // only where a primitive's material word differs from the one in effect.
  static void initMaterials();
  static void resetMaterials();
  static void setFade(F32 fade);
  static void clearFade();
  static void setMaterial(U32 materialWord, TSMaterialList* materials);
  /// Recomputes the draw alpha from its four factors; true when it moved by more than 0.001.
  static bool updateAlpha();
  /// Draws one frame of the mesh with one material frame; out-of-range frames are brought into range.
  virtual void render(S32 frame, S32 matFrame, TSMaterialList* materials);

  // The separate detail-map pass.
  static void initDetailPass();
  void renderDetailPass(S32 frame, S32 matFrame, TSMaterialList* materials);
  static void resetDetailPass();

  /// The normals from a vertex on.
  const Point3F* getNormals(S32 firstVertex) const { return norms.address ? norms.address + firstVertex : nullptr; }

  U32 meshType = StandardMeshType; ///< type in the low bits, flags above
  Box3F bounds;
  Point3F center;
  F32 radius = 0.0f;
  S32 parentMesh = -1;
  S32 numFrames = 0;
  S32 numMatFrames = 0;
  S32 vertsPerFrame = 0;
  TSTable<Point3F> verts;
  TSTable<Point3F> norms;
  TSTable<Point2F> tverts;
  TSTable<Primitive> primitives;
  TSTable<U8> encodedNorms; ///< always empty: encoded normals are skipped when read
  TSTable<S16> indices;
  TSTable<S16> mergeIndices;
  S32 mergeBufferStart = 0;

protected:
  /// Turns the model-view to face the viewer (for a billboard mesh), fully or about the mesh's Z axis.
  void applyBillboard() const;
  /// Draws the primitives from first to end (exclusive) with the arrays in place; with depthAlways, depth writes
  /// are switched on again after every material change.
  void drawPrimitives(S32 first, S32 end, TSMaterialList* materials, bool depthAlways) const;
  /// Gives the vertex, normal and texture-coordinate arrays to GL (the coordinates also to the detail unit);
  /// false when the range lies outside the arrays.
  bool setArrays(S32 firstVert, S32 vertCount, S32 firstTVert) const;
  /// The frame and material frame brought into the frames the arrays hold; false when the mesh holds none.
  bool clampFrames(S32& frame, S32& matFrame) const;

  /// The bounds, vertices through the transform.
  static void boundsOf(const Point3F* points, S32 count, const MatrixF& transform, Box3F& bounds, Point3F* center,
                       F32* radius);
  /// Checks the primitives and their indices against the vertices each frame may use.
  const char* validatePrimitives(S32 materialCount, S32 vertexLimit, S32 normalLimit) const;
};
