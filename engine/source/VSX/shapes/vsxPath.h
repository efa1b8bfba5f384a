// A path through a scene: a list of nodes that carries other scene objects along it.
//
// Each attached object has its own speed, direction, start and end node, follow mode at the end node (WRAP on,
// turn back with REVERSE, or RESTART from the start node), loop count and orientation. Between two nodes the path
// leads its objects in one way for all of them: straight lines (LINEAR, by the object's velocity), cubic Bezier
// curves whose handles come from each node's rotation and weight (BEZIER), Catmull-Rom splines through the nodes
// (CATMULL), or a script callback that moves them itself (CUSTOM). Scripts hear "onReachNode" when an object
// reaches a node and "onPathFinished" when one has run its loops.
//
// The path has no binary stream part of its own: a scene written as script carries the nodes and attachments in
// dynamic fields that postInit turns back into nodes and attachments.
#pragma once

#include "VSX/object/vsxSceneObject.h"
#include "core/tVector.h"

#include <vector>

/// The point at t (0..1) of the Catmull-Rom segment from p1 to p2, with p0 before it and p3 after it.
vsxVector vsxCatmullRomPoint(const vsxVector& p0, const vsxVector& p1, const vsxVector& p2, const vsxVector& p3,
                             F32 t);
/// The point at t (0..1) of the cubic Bezier curve from p0 to p3 with the two handles.
vsxVector vsxBezierPoint(const vsxVector& p0, const vsxVector& handle1, const vsxVector& handle2,
                         const vsxVector& p3, F32 t);
/// Arc lengths of those segments: the sum of the distances between the curve's points at t = 0, 0.001, 0.002 ...
/// (t counted in single precision) while t < 1.001.
F32 vsxCatmullRomLength(const vsxVector& p0, const vsxVector& p1, const vsxVector& p2, const vsxVector& p3);
F32 vsxBezierLength(const vsxVector& p0, const vsxVector& handle1, const vsxVector& handle2, const vsxVector& p3);

extern const EnumTable gPathTypeTable;
extern const EnumTable gPathFollowModeTable;

class vsxPath : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  enum PathType : S32
  {
    PATH_LINEAR = 0,
    PATH_BEZIER = 1,
    PATH_CATMULL = 2,
    PATH_CUSTOM = 3,
  };

  enum FollowMode : S32
  {
    FOLLOW_WRAP = 0,
    FOLLOW_REVERSE = 1,
    FOLLOW_RESTART = 2,
  };

  struct Node
  {
    F32 x, y;
    F32 rotation;
    F32 weight;
    /// Arc lengths of the curve from this node to the next (the first after the last).
    F32 bezierLength;
    F32 catmullLength;
    vsxVector position() const { return vsxVector(x, y); }
  };

  /// One attached object and how it follows the path.
  struct PathObject
  {
    SimObjectPtr<vsxSceneObject> object;
    S32 objectId;
    S32 fromNode;
    S32 toNode;
    S32 startNode;
    /// -1 stands for the path's last node, whichever it is.
    S32 endNode;
    F32 speed;
    S32 initialDirection;
    S32 direction;
    bool orient;
    S32 loopCount;
    S32 loops;
    F32 distance;
    S32 followMode;
    F32 rotationOffset;
  };

  vsxPath();
  ~vsxPath() override;

  DECLARE_CONOBJECT(vsxPath);
  static void initPersistFields();

  void onRemove() override;
  void onDeleteNotify(SimObject* object) override;
  void writeFields(Stream& stream, U32 tabStop) override;
  void postInit() override;
  void setPosition(const vsxVector& position) override;
  void setSize(const vsxVector& size) override;
  void preIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  // ---- nodes -----------------------------------------------------------------------------------------------
  /// Inserts a node before location, or appends it when location names no node; returns the node count.
  S32 addNode(const vsxVector& position, F32 rotation, F32 weight, S32 location = -1);
  /// Removes a node (an index that names none removes nothing); returns the node count.
  S32 removeNode(S32 index);
  U32 getNodeCount() const { return U32(mNodes.size()); }
  /// The node at index, wrapped around the list; the list must not be empty.
  const Node& getNode(S32 index) const { return mNodes[wrapIndex(index)]; }

  // ---- attached objects ------------------------------------------------------------------------------------
  /// Attaches an object; false (with a warning) when it cannot follow the path.
  bool attachObject(vsxSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                    S32 followMode, S32 loops, bool sendToStart);
  void detachObject(vsxSceneObject* object);
  /// Detaches every object and removes every node.
  void clear();
  U32 getAttachedObjectCount() const { return U32(mObjects.size()); }
  const PathObject* getAttachedObject(U32 index) const { return index < mObjects.size() ? &mObjects[index] : nullptr; }
  /// The record of an object, or null when it is not attached to this path. (The object lookup by path stays.)
  using SimObject::findObject;
  PathObject* findObject(const vsxSceneObject* object);
  /// Puts the object back on its start node with its initial direction and no loops counted.
  void restartObject(PathObject& record);

  S32 getPathType() const { return mPathType; }
  void setPathType(S32 type) { mPathType = type; }

  static const char* getPathTypeName(S32 type);
  /// The value of a name (in any case); 0 for a name that is not in the table.
  static S32 getPathTypeValue(const char* name);
  static const char* getFollowModeName(S32 mode);
  static S32 getFollowModeValue(const char* name);

private:
  U32 wrapIndex(S32 index) const
  {
    const S32 count = S32(mNodes.size());
    const S32 wrapped = index % count;
    return U32(wrapped < 0 ? wrapped + count : wrapped);
  }
  /// A start or end node of -1 stands for the last node.
  S32 resolveNode(S32 node) const { return node < 0 ? S32(mNodes.size()) - 1 : node; }
  bool isValidNode(S32 node) const { return node >= 0 && node < S32(mNodes.size()); }

  void recomputeBezierLength(S32 index);
  void recomputeCatmullLength(S32 index);
  void recomputeAllLengths();
  /// The two handles of the Bezier segment from node a to node b for sign s.
  void getBezierHandles(S32 a, S32 b, S32 s, S32 sEnd, vsxVector& handle1, vsxVector& handle2) const;
  /// Puts the object's quad on the nodes' bounding box without moving the nodes.
  void updateSizeFromNodes();
  /// Keeps every attachment on nodes that exist; with no nodes left, detaches everything.
  void validateAttachments();
  void removeRecord(U32 index);
  void detachAll();
  void moveObjectToNode(PathObject& record, S32 node);
  /// One object's step of the tick; false when the path went during a callback.
  bool updateObject(S32 objectId, F32 elapsed);
  S32 findRecordIndex(S32 objectId) const;

  static bool setFieldPathType(void* object, const char* data);

  S32 mPathType;
  S32 mPathModeEnum;
  std::vector<Node> mNodes;
  std::vector<PathObject> mObjects;
  bool mFinishedNotified;
  F32 mNodeRenderSize;
};
