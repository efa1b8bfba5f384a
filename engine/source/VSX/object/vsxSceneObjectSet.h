// Sets and groups of scene objects that scripts move, size, rotate and flip as one body about the centre of the
// members' combined box. A set is a plain set of objects. In a group every scene object and every nested group is
// a member of at most one group, and a group placed in a scene graph brings its members into that graph. Neither
// draws, ticks or deletes its members.
#pragma once

#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxVector.h"
#include "console/simBase.h"
#include "core/tVector.h"
#include "math/mRect.h"

class vsxSceneObject;

class vsxSceneObjectSet : public SimSet
{
  typedef SimSet Parent;

public:
  vsxSceneObjectSet();
  DECLARE_CONOBJECT(vsxSceneObjectSet);

  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;

  /// The scene objects of the set, with nested sets and groups replaced by their own members (depth first).
  void getFlattenedMembers(Vector<vsxSceneObject*>& members);

  void computeArea();
  const RectF& getArea() const { return mArea; }
  vsxVector getCentre() const
  {
    return vsxVector(mArea.point.x + mArea.extent.x * 0.5f, mArea.point.y + mArea.extent.y * 0.5f);
  }
  /// Moves the members so that the centre lands on the position.
  void setPosition(const vsxVector& position);
  /// Sizes the members as one body; false (nothing changes) while the area has no width or height.
  bool setSize(const vsxVector& size);
  /// Rotates the members as one body about the centre by an angle in radians.
  void rotate(F32 radians);
  F32 getRotation() const { return mRotation; }
  void toggleFlipX();
  void toggleFlipY();
  bool getFlipX() const { return mFlipX; }
  bool getFlipY() const { return mFlipY; }
  void setGraphGroup(S32 group);
  void setLayer(S32 layer);
  /// The value common to every member (0 when they differ); it becomes the cached value.
  S32 getGraphGroup();
  S32 getLayer();

private:
  void flatten(Vector<vsxSceneObject*>& members, Vector<SimSet*>& visited);

  RectF mArea;
  F32 mRotation;
  bool mFlipX;
  bool mFlipY;
  S32 mGraphGroup;
  S32 mLayer;
};

class vsxSceneObjectGroup : public vsxSceneObjectSet
{
  typedef vsxSceneObjectSet Parent;

public:
  vsxSceneObjectGroup();
  DECLARE_CONOBJECT(vsxSceneObjectGroup);

  bool onAdd() override;
  void onRemove() override;
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
  void addObject(SimObject* object) override;
  void removeObject(SimObject* object) override;

  vsxSceneGraph* getSceneGraph() const { return mSceneGraph; }
  void setSceneGraph(vsxSceneGraph* graph) { mSceneGraph = graph; }
  vsxSceneObjectGroup* getParentGroup() const { return mParentGroup; }
  /// Whether the group holds the object, directly or through nested groups.
  bool containsDeep(const SimObject* object) const;

  /// The group that holds an object (a scene object's owning group, a group's parent group), or null.
  static vsxSceneObjectGroup* getOwningGroup(SimObject* object);

  /// Places the group and all its members in a scene graph (taking it out of a previous one first).
  static void addToScene(vsxSceneGraph* graph, vsxSceneObjectGroup* group);
  /// Takes the group and all its members out of its scene graph.
  static void removeFromScene(vsxSceneGraph* graph, vsxSceneObjectGroup* group);

private:
  static void setOwningGroup(SimObject* object, vsxSceneObjectGroup* group);

  SimObjectPtr<vsxSceneGraph> mSceneGraph;
  SimObjectPtr<vsxSceneObjectGroup> mParentGroup;
};
