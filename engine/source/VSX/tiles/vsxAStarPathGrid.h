// Path finding over a tile layer with the A* search. A pathGrid2d takes a tile layer's counts and size, mounts
// itself on the layer and keeps one search record per tile; a tile's custom data gives its walking cost (0 to 9)
// or blocks it (10). createPath searches between two world points and keeps the result as a pathAStar2d: the
// path's steps in the grid's local space with the length of and heading along each segment, sampled by scripts by
// travelled distance along straight segments or a Catmull-Rom spline. With debug drawing on, the grid shows the
// steps of its latest path as small blue triangles pointing along the path.
#pragma once

#include "VSX/object/vsxSceneObject.h"

#include <vector>

class vsxTileLayer;
class pathAStar2d;

/// The search record of one tile.
struct pathGridNode
{
  U8 notClosed = 1;
  F32 g = 0, h = 0, f = 0;
  F32 parentX = -1, parentY = -1;
  U8 walkable = 1;
  U32 weight = 0;
};

/// One step of a path: its point in the grid's local space (-1..+1), the heading to the next step (on arrival for
/// the last) and the distance to the next step in world units (0 for the last).
struct pathAStarStep
{
  F32 x = 0, y = 0, angle = 0, length = 0;
};

class pathGrid2d : public vsxSceneObject
{
  typedef vsxSceneObject Parent;
  friend class pathAStar2d;

public:
  pathGrid2d();
  ~pathGrid2d() override;
  DECLARE_CONOBJECT(pathGrid2d);

  bool setTileLayer(const char* name);
  vsxTileLayer* getTileLayer() const;
  /// The new path's id; -1 without a tile layer, 0 when the search fails.
  S32 createPath(const vsxVector& start, const vsxVector& dest, bool cutCorners, bool optimise);
  bool deletePath(U32 index);
  bool deletePathId(SimObjectId id);
  void deleteAllPaths();
  U32 getPathCount() const { return U32(mPaths.size()); }
  pathAStar2d* getPath(U32 index) const { return index < mPaths.size() ? mPaths[index] : nullptr; }
  void setWeight(U32 x, U32 y, S32 weight);
  void setDiagonalMovement(bool allowed) { mNoDiagonalMovement = !allowed; }
  bool getNoDiagonalMovement() const { return mNoDiagonalMovement; }
  /// Debug drawing on or off; switching it off deletes the step symbols.
  void setDebugDraw(bool on);
  bool getDebugDraw() const { return mDebugDraw; }
  /// Deletes the step symbols while debug drawing is on.
  void clearSymbols();
  U32 getGridWidth() const { return mGridWidth; }
  U32 getGridHeight() const { return mGridHeight; }
  const pathGridNode* getNode(U32 x, U32 y) const
  {
    return x < mGridWidth && y < mGridHeight ? &mNodes[x + y * mGridWidth] : nullptr;
  }

  /// Every node reset and given its tile's weight; the counts are read from the layer again first.
  bool resetNodes();
  /// Tile centre to the grid's local space, and local space to the world.
  vsxVector tileToLocal(U32 x, U32 y) const;
  vsxVector localToWorld(const vsxVector& local) const;
  /// The tile under a world point; false outside the grid.
  bool worldToTile(const vsxVector& world, S32& x, S32& y) const;

private:
  static void applyWeight(pathGridNode& node, S32 weight);
  void deleteSymbols();
  /// A triangle at a step's grid-local point, pointing along its heading, mounted on the grid.
  void addStepSymbol(const vsxVector& local, F32 heading);
  /// A path deleted by itself leaves the list.
  void forgetPath(pathAStar2d* path);

  U32 mGridWidth;
  U32 mGridHeight;
  SimObjectPtr<vsxSceneObject> mTileLayer;
  std::vector<pathGridNode> mNodes;
  std::vector<pathAStar2d*> mPaths;
  /// The step symbols of the latest search; they clear themselves when a symbol is deleted elsewhere.
  std::vector<SimObjectPtr<vsxSceneObject>> mStepSymbols;
  bool mDebugDraw;
  bool mNoDiagonalMovement;
};

class pathAStar2d : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  pathAStar2d();
  pathAStar2d(pathGrid2d* grid, const vsxVector& start, const vsxVector& dest, bool noDiagonalMovement);
  ~pathAStar2d() override;
  DECLARE_CONOBJECT(pathAStar2d);

  /// The A* search; false (with the steps emptied) when there is no path.
  bool calculate(const vsxVector& start, const vsxVector& dest, bool cutCorners, bool optimise);
  /// Empties the open list and resets the grid's nodes (and its symbols while it draws them); the steps stay.
  void clearSearch();

  U32 getStepCount() const { return mStepCount; }
  F32 getDistance() const { return mDistance; }
  const std::vector<pathAStarStep>& getSteps() const { return mSteps; }
  /// The world point of a step.
  vsxVector getStepWorld(U32 index) const;
  /// Positions and headings at a travelled distance; false (warned) below 0 or beyond the path.
  bool getLinearWorld(F32 distance, vsxVector& out) const;
  bool getSplineWorld(F32 distance, vsxVector& out) const;
  /// The heading from the point at a distance to the point 10 units further on; -1 when refused.
  F32 getLinearAngle(F32 distance) const;
  F32 getSplineAngle(F32 distance) const;
  /// The world points of the first stepCount steps as "x y" pairs joined by spaces, at most maxBytes - 1 long.
  void getPathCoordsList(char* out, U32 maxBytes) const;
  pathGrid2d* getGrid() const { return mGrid; }
  void dropGrid() { mGrid = nullptr; }

  /// Heading from a to b in degrees 0..360, 0 towards negative y, clockwise on screen.
  static F32 heading(const vsxVector& a, const vsxVector& b);

private:
  struct OpenEntry
  {
    F32 x, y, f;
  };
  void pushOpen(const OpenEntry& entry);
  OpenEntry popOpen();
  bool locate(F32 distance, U32& segment, F32& t) const;
  F32 angleAt(F32 distance, bool spline) const;
  void buildPath(S32 destX, S32 destY, S32 startX, S32 startY, bool optimise);

  vsxVector mStartPoint;
  vsxVector mDestPoint;
  U32 mStepCount;
  F32 mDistance;
  pathGrid2d* mGrid;
  std::vector<pathAStarStep> mSteps;
  /// The open list: a binary min-heap on f from index 1; it grows as a search needs.
  std::vector<OpenEntry> mOpen;
  bool mNoDiagonalMovement;
};
