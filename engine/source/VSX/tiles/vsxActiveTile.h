// Active tiles: small objects that live in one cell of a tile layer and update and draw themselves; the cell's
// tile is the object. They are made by class name through the tile map, so a new kind is a class derived from
// vsxActiveTile. Two kinds are built in: vsxTestTile pulses a random colour, vsxGunTurret draws an image-map frame
// turned towards a tracked scene object.
#pragma once

#include "VSX/object/vsxBaseDatablock.h"
#include "VSX/common/vsxVector.h"
#include "console/simBase.h"
#include "math/mColor.h"
#include "math/mRect.h"

class Stream;
class vsxSceneGraph;
class vsxLoadedObjects;
class vsxSceneObject;
struct vsxDebugStats;

class vsxActiveTileDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  DECLARE_CONOBJECT(vsxActiveTileDatablock);
};

class vsxActiveTile : public SimObject
{
  typedef SimObject Parent;

public:
  vsxActiveTile();
  DECLARE_CONOBJECT(vsxActiveTile);

  bool onAdd() override;

  /// Called once the tile map has made and registered the tile, and again when its layer is reset.
  virtual void initialise() {}
  /// Called once per scene tick by the tile map.
  virtual void integrateTile(F32 /*sceneTime*/, F32 /*elapsed*/, vsxDebugStats* /*stats*/) {}
  /// Draws the tile over its cell: corners P0 top-left, P1 top-right, P2 bottom-right, P3 bottom-left in world
  /// units. Texturing is on with the modulate environment on entry and must be on again on return.
  virtual void renderTile(const RectF& /*viewPort*/, const RectF& /*viewIntersection*/,
                          const vsxVector* /*corners*/)
  {
  }
  /// The tile's stream "2DAT" (version 1, no body in the base class).
  virtual bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                          bool copying);
  virtual bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex);

  vsxActiveTileDatablock* getDatablock() const { return mDatablock; }

  /// Whether a class of that name exists and is an active-tile class.
  static bool isActiveTileClass(const char* className);

protected:
  SimObjectPtr<vsxActiveTileDatablock> mDatablock;
  U32 mSaveKey;
  U32 mSignature;
};

class vsxTestTileDatablock : public vsxActiveTileDatablock
{
  typedef vsxActiveTileDatablock Parent;

public:
  DECLARE_CONOBJECT(vsxTestTileDatablock);
};

/// Pulses a random colour with a period of one second of scene time.
class vsxTestTile : public vsxActiveTile
{
  typedef vsxActiveTile Parent;

public:
  vsxTestTile();
  DECLARE_CONOBJECT(vsxTestTile);

  bool onAdd() override;
  void initialise() override;
  void integrateTile(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderTile(const RectF& viewPort, const RectF& viewIntersection, const vsxVector* corners) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  F32 getTime() const { return mTime; }
  F32 getPhase() const { return mPhase; }
  const ColorF& getColour() const { return mColour; }

private:
  F32 mTime;
  F32 mPhase;
  ColorF mColour;
  SimObjectPtr<vsxTestTileDatablock> mTestDatablock;
  U32 mTestSaveKey;
};

/// Draws an image-map frame turned towards a tracked scene object.
class vsxGunTurret : public vsxActiveTile
{
  typedef vsxActiveTile Parent;

public:
  vsxGunTurret();
  DECLARE_CONOBJECT(vsxGunTurret);

  void renderTile(const RectF& viewPort, const RectF& viewIntersection, const vsxVector* corners) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  bool setImageMap(const char* name, U32 frame);
  bool setFrame(U32 frame);
  bool setTrackObject(const char* name);

  /// The heading from a cell centre to a target in degrees: 0 straight above, 90 to the right (y grows down).
  static F32 getTrackAngle(const vsxVector& centre, const vsxVector& target);

private:
  SimObjectPtr<SimObject> mImageMap;
  U32 mFrame;
  SimObjectPtr<vsxSceneObject> mTrackObject;
  U32 mTurretSaveKey;
};
