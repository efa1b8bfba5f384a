// Shape vectors: polygon set-up, colours, drawing, copies and the "2DSV" stream.
#include "VSX/shapes/vsxShapeVector.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/consoleTypes.h"
#include "VSX/common/vsxUtility.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"

#include <cmath>
#include <cstdio>

// Turns a polygon given as normalised points into the points drawn on screen, and moves it through
// fields, copies and streams. The set-up methods and loadStream fill mPolyList; updateRenderPoly
// multiplies it by the scales, half size and flips into mRenderPoly, and renderObject reads that
// second list alone. Code that changes one of those inputs must call updateRenderPoly afterwards,
// or the old shape stays on screen. Colours and fill mode are read at draw time and need no
// rebuild. Loading first fills a StreamRecord and copies it into the members once both the base
// part and this part have been read.
IMPLEMENT_CONOBJECT(vsxShapeVector);

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'S', 'V');
constexpr S32 kCurrentVersion = 1;

inline vsxShapeVector* self(void* object) { return static_cast<vsxShapeVector*>(object); }

/// Reads "r g b [a]" into colour; false (colour untouched) for fewer than three elements.
bool parseColour(const char* text, ColorF& colour)
{
  const U32 elements = vsxGetStringElementCount(text);
  if (elements < 3)
    return false;
  colour.red = Platform::parseFloat(vsxGetStringElement(text, 0));
  colour.green = Platform::parseFloat(vsxGetStringElement(text, 1));
  colour.blue = Platform::parseFloat(vsxGetStringElement(text, 2));
  // A missing alpha means opaque: "1 0 0" gives alpha 1 even if the old colour was half
  // transparent.
  colour.alpha = elements >= 4 ? Platform::parseFloat(vsxGetStringElement(text, 3)) : 1.0f;
  return true;
}

// ---- stream ------------------------------------------------------------------------------------------------------

struct Context
{
  // Where load1 puts what it reads. Saving passes a null record, so a save function must not touch
  // it.
  vsxShapeVector::StreamRecord* record;
};

// Reads the values in exactly the order save1 writes them: count, scales, fill mode, fill colour,
// line colour, points. Only the record is written, so a false return leaves the shape as it was.
bool load1(vsxShapeVector&, Stream& stream, Context& context)
{
  vsxShapeVector::StreamRecord& r = *context.record;
  U32 count = 0;
  if (!stream.read(count) || !stream.read(r.scaleX) || !stream.read(r.scaleY) || !stream.read(r.fillMode) ||
      !stream.readColorF(r.fillColour) || !stream.readColorF(r.lineColour))
    return false;
  // A count from a file is checked against the limit and against what the stream still holds before anything is
  // sized by it.
  if (count > vsxShapeVector::MAX_POLY_POINTS) {
    Con::warnf("vsxShapeVector::loadStream() - Polygon of %u points is above the limit of %u!", count,
               vsxShapeVector::MAX_POLY_POINTS);
    return false;
  }
  // A point is two four-byte floats, so 1024 points need 8192 bytes to be left in the stream.
  if (!vsxStreamHasBytes(stream, U64(count) * 8))
    return false;
  // A count of 0 is accepted and gives an empty polygon.
  r.points.setSize(count);
  for (U32 i = 0; i < count; i++)
    if (!stream.read(r.points[i].x) || !stream.read(r.points[i].y))
      return false;
  return true;
}

bool save1(vsxShapeVector& shape, Stream& stream, Context&)
{
  const Vector<Point2F>& points = shape.getPolyList();
  // The cast makes the count the same U32 that load1 reads. It comes ahead of the points because
  // load1 needs it to size its list.
  if (!stream.write(U32(points.size())) || !stream.write(shape.getPolyScaleX()) ||
      !stream.write(shape.getPolyScaleY()) || !stream.write(shape.getFillMode()) ||
      !stream.writeColorF(shape.getFillColour()) || !stream.writeColorF(shape.getLineColour()))
    return false;
  for (const Point2F& point : points)
    if (!stream.write(point.x) || !stream.write(point.y))
      return false;
  return true;
}

// Ties a version number to its load and save functions. A new layout needs a new row and a higher
// kCurrentVersion; changing load1 in place would misread streams already written as version 1.
const vsxStreamVersion<vsxShapeVector, Context> kVersions[] = {
    {1, false, &load1, &save1},
};

} // namespace

vsxShapeVector::vsxShapeVector()
    : mLineColour(1.0f, 1.0f, 1.0f, 1.0f), mFillColour(0.5f, 0.5f, 0.5f, 1.0f), mFillMode(false), mPolyScaleX(1.0f),
      mPolyScaleY(1.0f)
{
  mStreamSignature = kSignature;
}

vsxShapeVector::~vsxShapeVector() = default;

// ---- fields --------------------------------------------------------------------------------------------------------

bool vsxShapeVector::setFieldPolyList(void* object, const char* data)
{
  // Half the number of elements is the point count. Seven elements give 3 points, which
  // setPolyCustom then refuses because 7 is not 6, so an odd list never loses its last number
  // silently.
  self(object)->setPolyCustom(vsxGetStringElementCount(data) / 2, data);
  // False tells the console that the setter has dealt with the value, so it does not write the
  // text to the field's offset itself.
  return false;
}

bool vsxShapeVector::setFieldLineColour(void* object, const char* data)
{
  self(object)->setLineColourString(data);
  return false;
}

bool vsxShapeVector::setFieldFillColour(void* object, const char* data)
{
  self(object)->setFillColourString(data);
  return false;
}

bool vsxShapeVector::setFieldFillMode(void* object, const char* data)
{
  self(object)->mFillMode = Platform::parseBool(data);
  return false;
}

void vsxShapeVector::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxShapeVector O;
  const AbstractClassRep::GetDataNotify get = &defaultProtectedGetFn;
  // The setter matters here: a direct write to mPolyList would skip the range checks and leave the
  // drawn points stale.
  addProtectedField("PolyList", TypePoint2FVector, Offset(mPolyList, O), &setFieldPolyList, get);
  addProtectedField("LineColor", TypeColorF, Offset(mLineColour, O), &setFieldLineColour, get);
  addProtectedField("FillColor", TypeColorF, Offset(mFillColour, O), &setFieldFillColour, get);
  addProtectedField("FillMode", TypeBool, Offset(mFillMode, O), &setFieldFillMode, get);
}

// ---- object ----------------------------------------------------------------------------------------------------------

bool vsxShapeVector::onAdd() { return Parent::onAdd(); }

void vsxShapeVector::setFlip(bool flipX, bool flipY)
{
  // The parent stores the new flips first, because updateRenderPoly reads them back through
  // getFlipX and getFlipY.
  Parent::setFlip(flipX, flipY);
  updateRenderPoly();
}

void vsxShapeVector::setSize(const vsxVector& size)
{
  // The parent goes first so that getHalfSize already gives the new size when the points are
  // rebuilt.
  Parent::setSize(size);
  updateRenderPoly();
}

void vsxShapeVector::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  // The target may be an object of another class, in which case the cast gives null and only the
  // parent's part is copied.
  vsxShapeVector* target = dynamic_cast<vsxShapeVector*>(object);
  if (!target || target == this)
    return;
  target->mFillMode = mFillMode;
  target->mFillColour = mFillColour;
  target->mLineColour = mLineColour;
  // The polygon goes over as text, so its coordinates keep five decimals; the scales stay the target's own.
  if (!mPolyList.empty())
    target->setPolyCustom(mPolyList.size(), getPoly());
}

// ---- polygon -----------------------------------------------------------------------------------------------------------

void vsxShapeVector::setPolyPrimitive(U32 vertexCount)
{
  if (vertexCount == 0) {
    Con::warnf("vsxShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
    return;
  }
  if (vertexCount > MAX_POLY_POINTS) {
    Con::warnf("vsxShapeVector::setPolyPrimitive() - Vertex count must not be greater than %u! (%u)",
               MAX_POLY_POINTS, vertexCount);
    return;
  }
  // Reached only with a count of 1 to 1024, so a refused call has left the old polygon whole.
  mPolyList.setSize(vertexCount);
  // One point and four points are set by hand. The circle formula would put a single point at (-1,
  // 0) instead of the centre, and a square's corners at about 0.707 instead of 1, short of the
  // object's corners.
  if (vertexCount == 1) {
    mPolyList[0].set(0.0f, 0.0f);
  } else if (vertexCount == 4) {
    mPolyList[0].set(-1.0f, -1.0f);
    mPolyList[1].set(1.0f, -1.0f);
    mPolyList[2].set(1.0f, 1.0f);
    mPolyList[3].set(-1.0f, 1.0f);
  } else {
    // The angle starts half a step in and is advanced before each point, so the first point lies at 3 pi / n.
    const F32 step = 6.2831855f / F32(vertexCount);
    // For three points the angle starts at pi/3 and the first one used is pi, giving (-1, 0), then
    // about (0.5, -0.866) and (0.5, 0.866).
    F32 angle = 3.1415927f / F32(vertexCount);
    for (U32 i = 0; i < vertexCount; i++) {
      angle += step;
      mPolyList[i].set(std::cos(angle), std::sin(angle));
    }
  }
  updateRenderPoly();
}

void vsxShapeVector::setPolyCustom(U32 count, const char* text)
{
  if (count == 0) {
    Con::warnf("vsxShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
    return;
  }
  if (count > MAX_POLY_POINTS) {
    Con::warnf("vsxShapeVector::setPolyCustom() - Vertex count must not be greater than %u! (%u)", MAX_POLY_POINTS,
               count);
    return;
  }
  const vsxStringElements list(text, 2 * MAX_POLY_POINTS);
  const U32 elements = list.count();
  // The count and the text must agree: 3 points need exactly 6 elements.
  if (elements != 2 * count) {
    Con::warnf("vsxShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%u'; expected '%u'!", elements,
               2 * count);
    return;
  }
  // Everything is checked before the polygon changes.
  Vector<Point2F> points;
  // Points gather in a local list, so a bad coordinate halfway through leaves mPolyList untouched.
  points.setSize(count);
  for (U32 i = 0; i < count; i++) {
    const F32 x = Platform::parseFloat(list.get(2 * i));
    const F32 y = Platform::parseFloat(list.get(2 * i + 1));
    if (x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f) {
      Con::warnf("vsxShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                 x, y);
      return;
    }
    points[i].set(x, y);
  }
  mPolyList = points;
  updateRenderPoly();
}

void vsxShapeVector::setPolyScale(F32 x, F32 y)
{
  // Both axes are checked before either is stored, so a bad y never leaves a new x behind.
  if (x <= 0.0f || y <= 0.0f) {
    Con::warnf("vsxShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", x, y);
    return;
  }
  if (x > 1.0f || y > 1.0f) {
    Con::warnf("vsxShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", x, y);
    return;
  }
  mPolyScaleX = x;
  mPolyScaleY = y;
  updateRenderPoly();
}

// Points keep their order and mPolyList keeps its unflipped values, so this can run any number of
// times without the scales or flips adding up.
void vsxShapeVector::updateRenderPoly()
{
  // An empty polygon leaves mRenderPoly as it is, so code that may empty the polygon has to clear
  // the drawn points itself, as loadStream does.
  if (mPolyList.empty())
    return;
  const vsxVector& half = getHalfSize();
  // With a scale of 0.5, a half width of 20 and a horizontal flip, sx is -10, so a point at x = 1
  // is drawn at -10.
  const F32 sx = mPolyScaleX * half.x * (getFlipX() ? -1.0f : 1.0f);
  const F32 sy = mPolyScaleY * half.y * (getFlipY() ? -1.0f : 1.0f);
  mRenderPoly.setSize(mPolyList.size());
  for (U32 i = 0; i < mPolyList.size(); i++)
    mRenderPoly[i].set(mPolyList[i].x * sx, mPolyList[i].y * sy);
}

const char* vsxShapeVector::getPoly()
{
  // The longest in-range point is "-1.00000 -1.00000 ", which is 8 + 1 + 8 + 1 = 18 characters;
  // one more byte holds the terminator. Four points take 73 bytes.
  const U32 size = 18 * mPolyList.size() + 1;
  char* buffer = Con::getReturnBuffer(size);
  if (!buffer) {
    Con::printf("vsxShapeVector::getPoly() - Unable to allocate buffer!");
    return "";
  }
  buffer[0] = 0;
  U32 used = 0;
  for (const Point2F& point : mPolyList) {
    // Coordinates set from script fit the 18 characters of a point; ones read from a stream may not.
    const int n = std::snprintf(buffer + used, size - used, "%0.5f %0.5f ", point.x, point.y);
    // snprintf returns the length it wanted to write, so a value that reaches the space left means
    // the point was cut short. The text is then ended after the last whole point.
    if (n < 0 || U32(n) >= size - used) {
      buffer[used] = 0;
      Con::warnf("vsxShapeVector::getPoly() - Error writing to buffer!");
      break;
    }
    used += U32(n);
  }
  return buffer;
}

// ---- colours -------------------------------------------------------------------------------------------------------------

void vsxShapeVector::setLineColourString(const char* text)
{
  if (!parseColour(text, mLineColour))
    Con::warnf("vsxShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
}

void vsxShapeVector::setFillColourString(const char* text)
{
  if (!parseColour(text, mFillColour))
    Con::warnf("vsxShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
}

// ---- drawing ----------------------------------------------------------------------------------------------------------------

void vsxShapeVector::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  // With no drawn points the parent's renderObject is skipped as well.
  if (mRenderPoly.empty())
    return;

  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  const vsxVector& position = getRenderPosition();
  // OpenGL applies the last transform to the vertices first, so the points turn about the object's
  // centre and are then moved to its position. Swapping the two calls would swing the shape around
  // the world origin.
  glTranslatef(position.x, position.y, 0.0f);
  glRotatef(getRenderRotation(), 0.0f, 0.0f, 1.0f);
  setBlendOptions();

  // The interior is drawn before the outline, so the outline lies on top of it.
  if (mFillMode) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor4f(mFillColour.red, mFillColour.green, mFillColour.blue, mFillColour.alpha);
    glBegin(GL_POLYGON);
    for (const Point2F& point : mRenderPoly)
      glVertex2f(point.x, point.y);
    glEnd();
  }

  // The outline closes back on the first point; a single point draws as a zero-length segment.
  glColor4f(mLineColour.red, mLineColour.green, mLineColour.blue, mLineColour.alpha);
  glBegin(GL_LINES);
  const U32 count = mRenderPoly.size();
  for (U32 i = 1; i <= count; i++) {
    const Point2F& from = mRenderPoly[i - 1];
    // The modulo wraps the last step: three points give the segments 0-1, 1-2 and 2-0.
    const Point2F& to = mRenderPoly[i % count];
    glVertex2f(from.x, from.y);
    glVertex2f(to.x, to.y);
  }
  glEnd();

  // The current colour is global OpenGL state. Left at the line colour, it would tint later
  // drawing that sets none of its own.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glPopMatrix();
  Parent::renderObject(viewPort, viewIntersection);
}

// ---- stream -----------------------------------------------------------------------------------------------------------------

bool vsxShapeVector::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // An object whose last save key is this one counts as done, so it is not written twice in one
  // save.
  if (serialiseKey == getLastSaveKey())
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Context context{nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxShapeVector", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxShapeVector::readShapeStream(Stream& stream, StreamRecord& record)
{
  Context context{&record};
  return vsxLoadVersionedStream(*this, stream, "vsxShapeVector", kSignature, kVersions, context);
}

bool vsxShapeVector::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                bool copying)
{
  vsxSceneObjectStreamRecord base;
  StreamRecord mine;
  // The base part is read first because saveStream writes it first.
  if (!readSceneObjectStream(stream, base) || !readShapeStream(stream, mine))
    return false;
  // Applying the base part may delete this object. The guard shows whether it did, and no member
  // may be touched after that.
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  mPolyScaleX = mine.scaleX;
  mPolyScaleY = mine.scaleY;
  mFillMode = mine.fillMode;
  mFillColour = mine.fillColour;
  mLineColour = mine.lineColour;
  mPolyList = mine.points;
  // A loaded polygon may be empty, and updateRenderPoly would then leave the old shape's points in
  // place.
  mRenderPoly.clear();
  updateRenderPoly();
  return true;
}
