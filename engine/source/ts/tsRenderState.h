// The state every mesh draw reads: what the shape instance being drawn publishes (its node transforms, detail
// level, object scale and fade, the texturing methods it chose) and what the material state machine tracks
// between initMaterials and resetMaterials so that consecutive primitives of one material change no GL state.
// One record for the program: shapes are drawn one at a time on the main thread.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint.h"

#include <vector>

struct TSRenderState
{
  enum : S32
  {
    NoDetailMap = 4,
    DetailMapMultiTexture = 5, ///< detail map on a second unit, same pass
    DetailMapCombine = 6,      ///< detail map through three combiner units
    DetailMapTwoPass = 7,      ///< detail map as a separate pass
    NoFog = 8,
  };

  // Published by the shape instance.
  const std::vector<MatrixF>* nodeTransforms = nullptr;
  S32 detailLevel = 0;
  F32 intraDetailLevel = 1.0f;
  const Point3F* objectScale = nullptr;
  bool alphaAlways = false;
  F32 alphaAlwaysValue = 1.0f;
  /// The transform the object instances last pushed onto the model-view stack (null: none pushed).
  const MatrixF* pushedTransform = nullptr;
  bool transformPushed = false;

  F32 mergeFraction = 1.0f;
  S32 environmentMapMethod = 0;
  S32 detailMapMethod = NoDetailMap;
  S32 detailMapTE = 0;
  S32 baseTE = 0;
  F32 environmentMapAlpha = 1.0f;
  F32 currentDetailScale = 1.0f;
  F32 detailMapAlpha = 1.0f;
  S32 fogMethod = NoFog;

  // Tracked between initMaterials and resetMaterials.
  bool fading = false;
  bool lighting = false;
  bool forceTranslucent = false;
  F32 globalAlpha = 1.0f;
  U32 materialFlags = 0;
  U32 materialWord = 0;
  bool textureMatrixPushed = false;

  F32 objectFade = 1.0f;
  F32 environmentFactor = 1.0f;
  F32 fogFactor = 1.0f;
  F32 globalAlphaFactor = 1.0f;
  F32 drawAlpha = 1.0f;

  /// Material changes applied since the counter was last cleared (a statistic for tests and profiling).
  U32 materialChanges = 0;
};

extern TSRenderState gTSRenderState;
