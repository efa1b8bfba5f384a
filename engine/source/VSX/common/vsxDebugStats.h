// This folder: Shared helpers of the scene code: vectors, geometry, small utilities, the delete guard and the per-tick counters.
// The per-tick counters of a scene graph, filled by the tick and render passes and the scene container, shown by
// the scene window's debug banner.
#pragma once

#include "platform/types.h"

struct vsxDebugStats
{
  U32 potentialRenders = 0;
  U32 actualRenders = 0;
  F32 renderHitPercent = 0.0f;
  U32 sortedObjects = 0;
  U32 spare = 0;
  U32 potentialCollisions = 0;
  U32 actualCollisions = 0;
  F32 collisionHitPercent = 0.0f;
  U32 contacts = 0;
  U32 particlesFree = 0;
  U32 particlesUsed = 0;
  U32 binRelocations = 0;
  U32 binSearches = 0;
  U32 binCollisions = 0;

  void reset() { *this = vsxDebugStats(); }
};
