// A mesh whose vertices and normals follow the shape's nodes: each vertex is the weighted sum of its initial
// position carried by one or more bones, a bone being a node's transform times the bone's initial (inverse bind
// pose) transform.
#pragma once

#include "ts/tsMesh.h"

#include <memory>
#include <vector>

class TSSkinMesh : public TSMesh
{
public:
  TSSkinMesh();
  ~TSSkinMesh() override;
  bool assemble(TSMeshReadContext& context) override;
  const char* validate(S32 materialCount, S32 nodeCount) const override;
  /// Bounds always cover every initial vertex.
  void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center,
                     F32* radius) const override;

  /// Recomputes the vertices and normals from the node transforms (one per shape node) into arrays that every
  /// skin shares: they hold this skin's result until the next skin is updated.
  void updateSkin(const std::vector<MatrixF>& nodeTransforms);
  /// Skins the mesh from the node transforms of the instance being drawn, then draws it.
  void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;

  TSTable<F32> weights;          ///< weight list: entry w moves vertex vertexIndices[w] by bone boneIndices[w]
  TSTable<S32> boneIndices;
  TSTable<S32> vertexIndices;
  TSTable<S32> nodeIndices;      ///< bone b follows node nodeIndices[b]
  TSTable<MatrixF> initialTransforms; ///< one per bone
  TSTable<Point3F> initialVerts;
  TSTable<Point3F> initialNorms;

  struct WeightLayout;

private:
  /// How the weights lie in their tables, worked out at the first skinning.
  std::unique_ptr<WeightLayout> mWeightLayout;
};
