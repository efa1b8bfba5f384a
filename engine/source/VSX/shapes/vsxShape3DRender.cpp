// Drawing 3D-shape objects: the shape goes into the screen rectangle the object's quad covers, through an
// orthographic projection sized by the shape's bounds, over a depth buffer cleared for that rectangle.
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/shapes/vsxShape3D.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "math/mMatrix.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace {

/// Window points beyond this many pixels are as good as infinitely far: clamping keeps the sums with the
/// window's canvas offset inside an integer.
constexpr F32 kFarthestWindowPixel = 1.0e7f;

S32 clampedPixel(F32 value)
{
  if (std::isnan(value))
    return 0;
  return S32(std::clamp(value, -kFarthestWindowPixel, kFarthestWindowPixel));
}

/// Whether the display device is the Direct3D wrapper, on which shapes are not drawn.
bool onDirect3DDevice()
{
  const char* device = Con::getVariable("$pref::Video::displayDevice");
  return device && Platform::compareStringsNoCase(device, "D3D") == 0;
}

} // namespace

void vsxShape3D::windowPointToPixels(const Point2F& point, S32& x, S32& y)
{
  x = clampedPixel(point.x);
  y = clampedPixel(point.y);
}

void vsxShape3D::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  if (!mShapeInstance || onDirect3DDevice()) {
    Parent::renderObject(viewPort, viewIntersection);
    return;
  }
  PROFILE_SCOPE(VSX_vsxShape3D_renderObject);
  renderShape();
  Parent::renderObject(viewPort, viewIntersection);
}

void vsxShape3D::renderShape()
{
  RectI savedViewport;
  dglGetViewport(&savedViewport);

  // The screen rectangle of the object's quad in the window drawing the scene.
  vsxSceneGraph* graph = getSceneGraph();
  if (vsxSceneWindow* window = graph ? graph->getRenderingWindow() : nullptr) {
    const vsxVector topLeft = window->worldToWindowPoint(getWorldClipMin());
    const vsxVector bottomRight = window->worldToWindowPoint(getWorldClipMax());
    S32 left, top, right, bottom;
    windowPointToPixels(Point2F(topLeft.x, topLeft.y), left, top);
    windowPointToPixels(Point2F(bottomRight.x, bottomRight.y), right, bottom);
    const Point2I from = window->localToGlobalCoord(Point2I(left, top));
    const Point2I to = window->localToGlobalCoord(Point2I(right, bottom));
    const RectI area(from, Point2I(std::max(to.x - from.x, 0), std::max(to.y - from.y, 0)));
    dglSetViewport(area);

    RectI clip = area;
    if (!clip.intersect(savedViewport))
      clip.extent.set(0, 0);
    S32 windowWidth = 0, windowHeight = 0;
    Platform::getWindowSize(windowWidth, windowHeight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.point.x, windowHeight - clip.point.y - clip.extent.y, std::max(clip.extent.x, 0),
              std::max(clip.extent.y, 0));
  }

  // Depth is reset for the rectangle: a full-viewport quad that writes depth only.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_ALWAYS);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glBegin(GL_QUADS);
  glVertex3f(-1.0f, -1.0f, 0.0f);
  glVertex3f(-1.0f, 1.0f, 0.0f);
  glVertex3f(1.0f, 1.0f, 0.0f);
  glVertex3f(1.0f, -1.0f, 0.0f);
  glEnd();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // The shape's bounds across, the bounds' y extent upwards, its radius deep, all by the largest scale.
  const TSShape* shape = mShapeInstance->getShape();
  const Box3F& bounds = shape->bounds;
  const F64 halfWidth = F64(bounds.max.x - bounds.min.x) * 0.5;
  const F64 halfHeight = F64(bounds.max.y - bounds.min.y) * 0.5;
  const F64 largestScale = F64(std::max(mScale.x, std::max(mScale.y, mScale.z)));
  const F64 depth = F64(shape->radius) * largestScale;
  // A shape without extent or depth has no projection (GL refuses an empty box) and shows nothing.
  const bool drawable = halfWidth > 0.0 && halfHeight > 0.0 && depth > 0.0 && std::isfinite(halfWidth) &&
                        std::isfinite(halfHeight) && std::isfinite(depth);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (drawable) {
    glMatrixMode(GL_PROJECTION);
    dglSetFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, -depth, 10.0 * depth, true);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    MatrixF rotation;
    mRotation.setMatrix(&rotation);
    dglMultMatrix(&rotation);
    glScalef(mScale.x, mScale.y, mScale.z);
    // The offset across and upwards is a share of the object's size; an object of size 0 has none.
    const vsxVector& size = getSize();
    const F32 across = size.x != 0.0f ? mOffset.x / size.x : 0.0f;
    const F32 upwards = size.y != 0.0f ? mOffset.z / size.y : 0.0f;
    const Point3F& centre = shape->center;
    glTranslatef(-centre.x - across, -centre.y - mOffset.y, -centre.z - upwards);

    glDepthFunc(GL_LEQUAL);
    mShapeInstance->setDetailLevel(mDetailLevel, mIntraDetailLevel);
    mShapeInstance->setAlpha(getBlendColor().alpha);
    mShapeInstance->render();
  }

  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  dglSetViewport(savedViewport);
  glDisable(GL_SCISSOR_TEST);
}
