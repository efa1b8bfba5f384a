// A mesh whose primitives are drawn in an order that depends on where the viewer is: a tree of clusters, each
// split by a plane into the cluster drawn first and the one drawn after it.
#pragma once

#include "ts/tsMesh.h"

class TSSortedMesh : public TSMesh
{
public:
  struct Cluster
  {
    S32 startPrimitive = 0;
    S32 endPrimitive = 0; ///< exclusive
    Point3F normal;       ///< the splitting plane
    F32 k = 0.0f;
    S32 frontCluster = -1;
    S32 backCluster = -1;
  };

  bool assemble(TSMeshReadContext& context) override;
  const char* validate(S32 materialCount, S32 nodeCount) const override;
  /// The polygons of the clusters met going front from cluster 0; a walk that loops stops after as many steps as
  /// there are clusters.
  S32 getNumPolys() const override;
  /// Draws the clusters in the order the viewer's side of each splitting plane gives; a walk that loops stops
  /// after as many clusters as the mesh has.
  void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;

  TSTable<Cluster> clusters;
  TSTable<S32> startCluster; ///< per frame
  TSTable<S32> firstVerts;   ///< per frame
  TSTable<S32> numVerts;     ///< per frame
  TSTable<S32> firstTVerts;  ///< per frame (per material frame when it has them)
  bool alwaysWriteDepth = false;
};
