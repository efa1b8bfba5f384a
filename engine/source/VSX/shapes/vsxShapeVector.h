// An untextured scene object that draws a polygon: its outline in a line colour and, when fill mode is on, its
// interior in a fill colour.
//
// The polygon is kept in the object's normalised space (-1..+1 across its size), either a regular polygon made
// from a vertex count or a custom list of points. The points actually drawn are that list scaled by the polygon
// scales and the object's half size, mirrored by its flips; they are rebuilt whenever one of those changes, and
// drawn about the object's interpolated position and rotation.
#pragma once

#include "VSX/object/vsxSceneObject.h"
#include "core/tVector.h"
#include "math/mColor.h"
#include "math/mPoint.h"

class vsxShapeVector : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  /// The most points a polygon may have, however it is given (script, scene file or stream).
  static constexpr U32 MAX_POLY_POINTS = 1024;

  vsxShapeVector();
  ~vsxShapeVector() override;

  DECLARE_CONOBJECT(vsxShapeVector);
  static void initPersistFields();

  bool onAdd() override;
  void copyTo(SimObject* object) override;
  void setFlip(bool flipX, bool flipY) override;
  void setSize(const vsxVector& size) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  /// A regular polygon of vertexCount points on the unit circle (a dot for 1, the corner square for 4).
  void setPolyPrimitive(U32 vertexCount);
  /// count points from text of 2 x count elements, each coordinate within -1..+1; refused with a warning
  /// otherwise, keeping the old polygon.
  void setPolyCustom(U32 count, const char* text);
  /// The share of the half size the polygon spans per axis, each within (0, 1].
  void setPolyScale(F32 x, F32 y);
  /// Colours from "r g b [a]"; refused with a warning for fewer than three elements.
  void setLineColourString(const char* text);
  void setFillColourString(const char* text);
  /// The points as "x y " pairs with five decimals.
  const char* getPoly();
  /// Rebuilds the drawn points from the polygon, the scales, the half size and the flips.
  void updateRenderPoly();

  void setLineColour(const ColorF& colour) { mLineColour = colour; }
  void setFillColour(const ColorF& colour) { mFillColour = colour; }
  void setFillMode(bool fill) { mFillMode = fill; }
  const ColorF& getLineColour() const { return mLineColour; }
  const ColorF& getFillColour() const { return mFillColour; }
  bool getFillMode() const { return mFillMode; }
  F32 getPolyScaleX() const { return mPolyScaleX; }
  F32 getPolyScaleY() const { return mPolyScaleY; }
  const Vector<Point2F>& getPolyList() const { return mPolyList; }
  const Vector<Point2F>& getRenderPoly() const { return mRenderPoly; }

  /// What a stream holds of the class's own part, read before anything changes.
  struct StreamRecord
  {
    F32 scaleX = 1.0f;
    F32 scaleY = 1.0f;
    bool fillMode = false;
    ColorF fillColour;
    ColorF lineColour;
    Vector<Point2F> points;
  };

private:
  static bool setFieldPolyList(void* object, const char* data);
  static bool setFieldLineColour(void* object, const char* data);
  static bool setFieldFillColour(void* object, const char* data);
  static bool setFieldFillMode(void* object, const char* data);

  bool readShapeStream(Stream& stream, StreamRecord& record);

  ColorF mLineColour;
  ColorF mFillColour;
  bool mFillMode;
  F32 mPolyScaleX;
  F32 mPolyScaleY;
  Vector<Point2F> mPolyList;
  Vector<Point2F> mRenderPoly;
};
