// Decal geometry laid over a mesh object, with texture-coordinate generation per decal state. Shapes carry decals
// and the reader takes them, but they are never drawn: this is data only.
#pragma once

#include "math/mPoint.h"
#include "ts/tsMesh.h"

class TSDecalMesh
{
public:
  /// Reads a decal record at the reader's cursors into the shape's memory; null when it does not read.
  static TSDecalMesh* createDecal(TSMeshReadContext& context);

  bool assemble(TSMeshReadContext& context);
  /// Null when the primitives, indices and decal states agree with each other, else what is wrong.
  const char* validate() const;

  TSMesh* targetMesh = nullptr; ///< not bound: decals are not drawn
  TSTable<TSMesh::Primitive> primitives;
  TSTable<S16> indices;
  TSTable<S32> startPrimitive; ///< first primitive of each decal state
  TSTable<Point4F> texgenS;    ///< per decal state (none before version 19)
  TSTable<Point4F> texgenT;
  S32 materialIndex = -1;
};
