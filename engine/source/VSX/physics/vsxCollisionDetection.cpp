// This folder: Physics of scene objects: bodies, collision detection and response, collision materials and their streams.
// The collision shape of a body (circle and convex polygon) and the swept tests between two bodies: when within
// a step they first touch, where, and along which normal. All tests use the bodies' current position, rotation
// and linear velocity; turning during the step is ignored.
#include "VSX/physics/vsxPhysics.h"

#include "console/console.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"
#include "VSX/physics/vsxPhysicsOwnerCalls.h"
#include "VSX/physics/vsxPolygonProjection.h"

#include <cmath>
#include <cstring>

namespace {

constexpr F32 kSupportTolerance = 0.001f;
/// Candidate separating axes of one polygon test: the relative-motion axis, one per edge of each polygon and the
/// two extra axes of two-point polygons.
constexpr U32 kMaxAxes = 1 + 2 * vsxPhysics::MAX_POLYGON_POINTS + 2;
/// Up to this many candidate axes, an axis equal or opposite to one already tested is skipped: it gives exactly the
/// same separation and time (its projections are the negated ones), so the result cannot change. Boxes have two
/// such pairs each. Beyond it, looking for repeats would cost about as much as testing them.
constexpr U32 kRepeatSearchAxes = 20;

struct ModeName
{
  S32 value;
  const char* name;
};

const ModeName kDetectionModes[] = {
    {VSX_DETECTION_FULL, "FULL"},
    {VSX_DETECTION_CIRCLE, "CIRCLE"},
    {VSX_DETECTION_POLYGON, "POLYGON"},
    {VSX_DETECTION_CUSTOM, "CUSTOM"},
};

const ModeName kResponseModes[] = {
    {VSX_RESPONSE_RIGID, "RIGID"},   {VSX_RESPONSE_BOUNCE, "BOUNCE"}, {VSX_RESPONSE_CLAMP, "CLAMP"},
    {VSX_RESPONSE_STICKY, "STICKY"}, {VSX_RESPONSE_KILL, "KILL"},     {VSX_RESPONSE_CUSTOM, "CUSTOM"},
};

template <U32 N> S32 lookupMode(const ModeName (&table)[N], const char* name, S32 invalid)
{
  for (const ModeName& entry : table)
    if (Platform::compareStringsNoCase(entry.name, name) == 0)
      return entry.value;
  return invalid;
}

template <U32 N> const char* lookupModeName(const ModeName (&table)[N], S32 value)
{
  for (const ModeName& entry : table)
    if (entry.value == value)
      return entry.name;
  return "";
}

inline vsxVector perp(const vsxVector& v) { return vsxVector(-v.y, v.x); }

/// a is b negated, bit for bit (the sign of a zero included).
inline bool isNegationOf(const vsxVector& a, const vsxVector& b)
{
  U32 ax, ay, bx, by;
  std::memcpy(&ax, &a.x, 4);
  std::memcpy(&ay, &a.y, 4);
  std::memcpy(&bx, &b.x, 4);
  std::memcpy(&by, &b.y, 4);
  return ax == (bx ^ 0x80000000u) && ay == (by ^ 0x80000000u);
}

/// Scratch storage for vectors that is not cleared on construction (vsxVector zeroes itself): the tests fill
/// their arrays before reading them.
template <U32 N> class VectorScratch
{
public:
  vsxVector& operator[](U32 i) { return *reinterpret_cast<vsxVector*>(&mStorage[i * sizeof(vsxVector)]); }
  vsxVector* data() { return reinterpret_cast<vsxVector*>(mStorage); }

private:
  alignas(vsxVector) unsigned char mStorage[N * sizeof(vsxVector)];
};

/// v scaled to length 1 when its length is above 0: vsxVector::normaliseUnit written out here, the same
/// expressions, so that the tests do not pay a call for it.
inline vsxVector unit(const vsxVector& v)
{
  const F32 length = v.len();
  if (length > 0.0f)
    return vsxVector(v.x / length, v.y / length);
  return v;
}

inline vsxVector rescaled(const vsxVector& v, F32 length)
{
  const F32 current = v.len();
  if (current == 0.0f)
    return vsxVector(0.0f, 0.0f);
  return v * (length / current);
}

inline bool isZeroVector(const vsxVector& v) { return mIsZero(v.len()); }

/// The point of the segment p-q closest to x.
vsxVector closestOnSegment(const vsxVector& p, const vsxVector& q, const vsxVector& x)
{
  const vsxVector d = q - p;
  const F32 dd = d.dot(d);
  if (dd == 0.0f)
    return p;
  F32 s = (x - p).dot(d) / dd;
  s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
  return p + d * s;
}

/// The smallest root of a t² + b t + c = 0 within 0..limit. A vanishing leading term means no motion along the
/// feature tested: no root.
bool smallestRoot(F32 a, F32 b, F32 c, F32 limit, F32& root)
{
  if (a == 0.0f)
    return false;
  const F32 disc = b * b - 4.0f * a * c;
  if (disc < 0.0f)
    return false;
  const F32 q = -0.5f * (b + (b < 0.0f ? -1.0f : 1.0f) * mSqrt(disc));
  F32 t1 = q / a;
  F32 t2 = q != 0.0f ? c / q : t1;
  if (t1 > t2) {
    const F32 t = t1;
    t1 = t2;
    t2 = t;
  }
  if (t1 >= 0.0f && t1 <= limit) {
    root = t1;
    return true;
  }
  if (t2 >= 0.0f && t2 <= limit) {
    root = t2;
    return true;
  }
  return false;
}

/// The outward direction at vertex i of a polygon (points relative to its centre) for a circle centred at c.
vsxVector vertexNormal(const vsxVector* q, U32 n, U32 i, const vsxVector& c, const vsxVector& motion)
{
  const vsxVector w = c - q[i];
  if (n >= 3) {
    const vsxVector e1 = q[i] - q[i == 0 ? n - 1 : i - 1];
    const vsxVector e2 = q[i] - q[(i + 1) % n];
    const vsxVector o1(e1.y, -e1.x); // outward normal of the edge that ends at the vertex
    const vsxVector o2(-e2.y, e2.x); // and of the edge that starts there
    const F32 d1 = o1.dot(w);
    const F32 d2 = o2.dot(w);
    if (d1 <= 0.0f)
      return o2;
    if (d2 <= 0.0f)
      return o1;
  }
  // The centre lies beyond both edges (or the polygon is a point or a segment): the normal runs from the vertex to
  // the centre; failing that, against the motion.
  if (w.lenSquared() > 0.0f)
    return w;
  if (motion.lenSquared() > 0.0f)
    return -motion;
  return vsxVector(0.0f, -1.0f);
}

/// The polygon's points rotated into world orientation, relative to its position.
U32 worldPolygon(const vsxPhysics& body, vsxVector* out)
{
  const U32 n = body.getCollisionPolyScaled().size();
  const vsxVector* points = body.getCollisionPolyScaled().address();
  const vsxRotationMatrix& m = body.getRotationMatrix();
  for (U32 i = 0; i < n; i++)
    out[i] = points[i].mulMatrix(m);
  return n;
}

/// The latest collision time a caller still wants (see vsxPhysics::calculateCollision). Only a time known to be
/// later is refused: one that does not compare (NaN) is reported as it always was.
struct TimeLimit
{
  F32 time;
  bool atLimitToo;
  /// Where the polygon test leaves a collision before its contact points, when the caller works those out later
  /// (see vsxPhysics::finishCollision); null to work them out at once.
  vsxPhysics::PendingContacts* later;
  bool allows(F32 t) const { return !(t > time) && (atLimitToo || t != time); }
};

// ---- circle against circle -----------------------------------------------------------------------------------

bool testCircleCircle(F32 elapsed, vsxCollisionStatus& status, const TimeLimit&)
{
  const vsxPhysics& src = *status.sourcePhysics;
  const vsxPhysics& dst = *status.destinationPhysics;
  status.elapsed = elapsed;

  const vsxVector& ps = src.getPosition();
  const vsxVector& pd = dst.getPosition();
  const vsxVector& vs = src.getLinearVelocity();
  const vsxVector& vd = dst.getLinearVelocity();
  const F32 rs = src.getCollisionCircleRadius();
  const F32 rd = dst.getCollisionCircleRadius();

  const vsxVector b = pd - ps;
  const F32 bLen = b.len();
  const F32 radii = rs + rd;
  const F32 gap = bLen - radii;

  if (gap < 0.0f) {
    if (mIsZero(bLen)) {
      // A common centre: separate against the source's motion, else upward.
      const F32 h = radii * 0.5f;
      const vsxVector o = src.getLinearVelocityActive() ? rescaled(-vs, h) : vsxVector(0.0f, -h);
      status.sourceContacts[0] = ps - o;
      status.destinationContacts[0] = pd + o;
      status.normal = unit(o);
    } else {
      status.sourceContacts[0] = ps + rescaled(b, rs);
      status.destinationContacts[0] = pd - rescaled(b, rd);
      status.normal = unit(-b);
    }
    status.contactCount = 1;
    status.timeFraction = 0.0f;
    status.collisionTime = -gap;
    status.overlap = true;
    status.solved = true;
    return true;
  }

  const vsxVector relative = vs - vd;
  const vsxVector g = relative * elapsed;
  const F32 gLen = g.len();
  if (!(gLen >= gap))
    return false;
  if (isZeroVector(vs))
    return false;
  const vsxVector u = unit(g);
  const F32 x = u.dot(b);
  if (!(x > 0.0f))
    return false;
  const F32 d2 = b.dot(b) - x * x;
  const F32 r2 = radii * radii;
  if (!(d2 < r2))
    return false;
  const F32 s = x - mSqrt(r2 - d2);
  if (!(s <= gLen))
    return false;

  const F32 speed = relative.len();
  if (speed == 0.0f)
    return false;
  const F32 t = s / speed;
  const vsxVector sAt = ps + vs * t;
  const vsxVector dAt = pd + vd * t;
  const vsxVector c = dAt - sAt;
  status.sourceContacts[0] = sAt + rescaled(c, rs);
  status.destinationContacts[0] = dAt - rescaled(c, rd);
  status.normal = unit(-c);
  status.contactCount = 1;
  status.overlap = false;
  status.timeFraction = elapsed > 0.0f ? t / elapsed : 0.0f;
  status.collisionTime = t;
  status.solved = true;
  return true;
}

// ---- circle against polygon ----------------------------------------------------------------------------------

/// The circle (centre pc, radius r) against the polygon of `poly`, the circle's centre moving by `motion` within
/// the step relative to the polygon. Writes the circle-side contact as source contact 0 and the polygon-side
/// contact as destination contact 0, the normal from the polygon toward the circle.
bool testCircleAgainstPolygon(const vsxVector& pc, F32 r, const vsxPhysics& poly, const vsxVector& motion,
                              F32 elapsed, vsxCollisionStatus& status)
{
  VectorScratch<vsxPhysics::MAX_POLYGON_POINTS> storage;
  vsxVector* q = storage.data();
  const U32 n = worldPolygon(poly, q);
  if (n == 0)
    return false;
  const vsxVector& pq = poly.getPosition();
  const vsxVector c0 = pc - pq;

  // Overlap at the start of the step. A point or a segment has no inside.
  bool inside = n >= 3;
  for (U32 i = 0; i < n && inside; i++) {
    const vsxVector& a = q[i];
    const vsxVector& prev = q[i == 0 ? n - 1 : i - 1];
    if ((c0.y - a.y) * (prev.x - a.x) - (prev.y - a.y) * (c0.x - a.x) > 0.0f)
      inside = false;
  }
  F32 best = r * r;
  bool haveClosest = false;
  vsxVector closest;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& a = q[i];
    const vsxVector e = q[i == 0 ? n - 1 : i - 1] - a;
    const vsxVector w = c0 - a;
    const F32 k = w.dot(e);
    const F32 ee = e.dot(e);
    vsxVector candidate;
    if (k < 0.0f || ee == 0.0f)
      candidate = a;
    else if (k <= ee)
      candidate = a + e * (k / ee);
    else
      continue;
    const F32 dist2 = (candidate - c0).lenSquared();
    if (dist2 < best) {
      best = dist2;
      closest = candidate;
      haveClosest = true;
    }
  }
  if (haveClosest) {
    const vsxVector v = rescaled(closest - c0, r);
    const vsxVector surface = inside ? c0 - v : c0 + v;
    status.sourceContacts[0] = pq + surface;
    status.destinationContacts[0] = pq + closest;
    status.contactCount = 1;
    status.timeFraction = 0.0f;
    const vsxVector between = status.destinationContacts[0] - status.sourceContacts[0];
    status.normal = unit(between);
    status.collisionTime = -between.len();
    status.overlap = true;
    status.solved = true;
    return true;
  }

  // Swept test of the centre along the motion.
  const F32 ka = -motion.dot(motion);
  best = 1.0f;
  bool found = false;
  vsxVector contact, normal;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& a = q[i];
    const vsxVector toVertex = a - c0;
    const F32 kb = 2.0f * motion.dot(toVertex);
    const F32 kc = r * r - toVertex.dot(toVertex);
    F32 t;
    if (smallestRoot(ka, kb, kc, best, t)) {
      contact = a;
      normal = vertexNormal(q, n, i, c0 + motion * t, motion);
      best = t;
      found = true;
    }
    const vsxVector e = q[i == 0 ? n - 1 : i - 1] - a;
    const F32 ee = e.dot(e);
    if (ee == 0.0f)
      continue;
    const F32 ed = motion.dot(e);
    const F32 we = e.dot(toVertex);
    if (smallestRoot(ee * ka + ed * ed, ee * kb - 2.0f * we * ed, ee * kc + we * we, best, t)) {
      const F32 along = ed * t - we;
      if (along >= 0.0f && along <= ee) {
        contact = a + e * (along / ee);
        normal = vsxVector(-e.y, e.x);
        best = t;
        found = true;
      }
    }
  }
  if (!found)
    return false;
  status.sourceContacts[0] = pq + contact;
  status.destinationContacts[0] = pq + contact;
  status.normal = unit(normal);
  status.contactCount = 1;
  status.overlap = false;
  status.solved = true;
  status.collisionTime = elapsed * best;
  status.timeFraction = best;
  return true;
}

/// The source's circle against the destination's polygon; the polygon is taken as not moving.
bool testCirclePolygon(F32 elapsed, vsxCollisionStatus& status, const TimeLimit&)
{
  const vsxPhysics& src = *status.sourcePhysics;
  status.elapsed = elapsed;
  return testCircleAgainstPolygon(src.getPosition(), src.getCollisionCircleRadius(), *status.destinationPhysics,
                                  src.getLinearVelocity() * elapsed, elapsed, status);
}

/// The source's polygon against the destination's circle, which moves relative to it; the status is then turned
/// round so that it reads from the polygon's side.
bool testPolygonCircle(F32 elapsed, vsxCollisionStatus& status, const TimeLimit&)
{
  const vsxPhysics& src = *status.sourcePhysics;
  const vsxPhysics& dst = *status.destinationPhysics;
  status.elapsed = elapsed;
  if (!testCircleAgainstPolygon(dst.getPosition(), dst.getCollisionCircleRadius(), src,
                                (dst.getLinearVelocity() - src.getLinearVelocity()) * elapsed, elapsed, status))
    return false;
  status.normal = -status.normal;
  const vsxVector swap = status.sourceContacts[0];
  status.sourceContacts[0] = status.destinationContacts[0];
  status.destinationContacts[0] = swap;
  return true;
}

// ---- polygon against polygon ---------------------------------------------------------------------------------

/// Up to two support points of a polygon in direction -dir (the points deepest along -dir), kept as the two
/// extremes along the tangent, in world units at the moment of contact.
U32 supportPoints(const vsxPhysics& body, const vsxVector& worldDir, const vsxVector& tangent, F32 t,
                  vsxVector* out)
{
  const U32 n = body.getCollisionPolyScaled().size();
  const vsxVector* points = body.getCollisionPolyScaled().address();
  const vsxVector localDir = worldDir.mulMatrixTranspose(body.getRotationMatrix());
  F32 projections[vsxPhysics::MAX_POLYGON_POINTS];
  F32 minProjection = points[0].dot(localDir);
  projections[0] = minProjection;
  for (U32 i = 1; i < n; i++) {
    const F32 p = points[i].dot(localDir);
    projections[i] = p;
    if (p < minProjection)
      minProjection = p;
  }
  const vsxVector offset = body.getPosition() + (t > 0.0f ? body.getLinearVelocity() * t : vsxVector(0.0f, 0.0f));
  const F32 limit = minProjection + kSupportTolerance;
  U32 count = 0;
  for (U32 i = 0; i < n; i++) {
    if (!(projections[i] < limit))
      continue;
    const vsxVector world = points[i].mulMatrix(body.getRotationMatrix()) + offset;
    if (count < 2) {
      out[count++] = world;
      continue;
    }
    // Keep the two extremes along the tangent.
    const F32 tw = tangent.dot(world);
    const U32 lo = tangent.dot(out[0]) <= tangent.dot(out[1]) ? 0 : 1;
    const U32 hi = 1 - lo;
    if (tw < tangent.dot(out[lo]))
      out[lo] = world;
    else if (tw > tangent.dot(out[hi]))
      out[hi] = world;
  }
  return count;
}

/// The smallest and largest projection of a polygon's points on an axis, taken from point 0 on. Of a polygon
/// of four points in opposite pairs (see vsxPhysics::getCollisionPolyPointSymmetric), points 2 and 3 project
/// to the projections of points 0 and 1 negated: a product of a negated number is the negated product, and a
/// sum of two negated products the negated sum, save a sum of zero (whose sign negating would flip), which is
/// worked out in full. A NaN negated is never taken, as no NaN after point 0 is.
inline void projectionRange(const vsxVector* points, U32 n, bool symmetric, const vsxVector& axis, F32& minimum,
                            F32& maximum)
{
  if (symmetric && n == 4) {
    const F32 d0 = points[0].dot(axis);
    const F32 d1 = points[1].dot(axis);
    const F32 d2 = d0 != 0.0f ? -d0 : points[2].dot(axis);
    const F32 d3 = d1 != 0.0f ? -d1 : points[3].dot(axis);
    minimum = d0;
    maximum = d0;
    minimum = d1 < minimum ? d1 : minimum;
    maximum = d1 > maximum ? d1 : maximum;
    minimum = d2 < minimum ? d2 : minimum;
    maximum = d2 > maximum ? d2 : maximum;
    minimum = d3 < minimum ? d3 : minimum;
    maximum = d3 > maximum ? d3 : maximum;
    return;
  }
  vsxProjectionRange(points, n, axis, minimum, maximum);
}

/// The points of one side of a polygon pair test, with four points also held packed (see
/// vsxPackedProjectionRange), which is how every box is projected.
struct PairPolygon
{
  const vsxVector* points;
  U32 n;
  bool symmetric;
#if defined(__SSE2__)
  vsxPackedPoints4 packed;
#endif
  PairPolygon(const vsxVector* p, U32 count, bool pointSymmetric) : points(p), n(count), symmetric(pointSymmetric)
  {
#if defined(__SSE2__)
    if (n == 4)
      packed = vsxPackPoints4(points);
#endif
  }
  void range(const vsxVector& axis, F32& minimum, F32& maximum) const
  {
#if defined(__SSE2__)
    if (n == 4 && vsxPackedProjectionRange(packed, axis, minimum, maximum))
      return;
#endif
    projectionRange(points, n, symmetric, axis, minimum, maximum);
  }
};

/// Whether the axis equals or is exactly opposite to one of the first `count` axes.
inline bool repeatsAxis(const vsxVector* axes, U32 count, const vsxVector& x)
{
  for (U32 k = 0; k < count; k++)
    if ((axes[k].x == x.x && axes[k].y == x.y) || (axes[k].x == -x.x && axes[k].y == -x.y))
      return true;
  return false;
}

/// The half extents along world x and y of a body's polygon when it is a parallelogram that is neither flat nor
/// thin (see vsxPhysics::getCollisionPolyParallelogram): its half extents in its own frame turned by its rotation,
/// kept by the body. False for any other polygon.
inline bool parallelogramExtents(const vsxPhysics& body, F32& ex, F32& ey)
{
  if (!body.getCollisionPolyParallelogram())
    return false;
  ex = body.getCollisionPolyWorldHalfExtents().x;
  ey = body.getCollisionPolyWorldHalfExtents().y;
  return true;
}

/// Whether a pair of parallelograms is refused without the full test, for a caller that wants only an overlap
/// deeper than limit (a negative time). Overlapping convex polygons are given the largest separation over
/// their edge normals, the least depth they can be pushed apart by; their separation along any other direction
/// is not larger. Along world x and y the bodies' extents bound it from below, so when that bound is not deeper
/// than the limit, neither is the test's answer; and a pair that does not overlap gets no time below 0. The
/// bound is lowered by far more than the rounding of either side (a part in 65536 of the sizes and places
/// involved), so the refusal never differs from the full test's.
bool refusedByOverlapBound(const vsxPhysics& a, const vsxPhysics& b, F32 limit)
{
  F32 exA, eyA, exB, eyB;
  if (!parallelogramExtents(a, exA, eyA) || !parallelogramExtents(b, exB, eyB))
    return false;
  const vsxVector& ca = a.getPosition();
  const vsxVector& cb = b.getPosition();
  const F32 scale = mFabs(ca.x) + mFabs(ca.y) + mFabs(cb.x) + mFabs(cb.y) + exA + eyA + exB + eyB;
  const F32 separationX = mFabs(ca.x - cb.x) - (exA + exB);
  const F32 separationY = mFabs(ca.y - cb.y) - (eyA + eyB);
  const F32 bound = separationX > separationY ? separationX : separationY;
  // Not finite anywhere: no comparison holds, and the full test decides.
  return bound - scale * (1.0f / 65536.0f) > limit;
}

bool findPolygonContacts(vsxCollisionStatus& status, const vsxVector& axis);

/// The axes of the polygon test, for a pair the checks before them let through (both polygons have points).
/// Kept out of line: its set-up is not begun for the pairs refused before it.
[[gnu::noinline]] bool testPolygonAxes(F32 elapsed, vsxCollisionStatus& status, const TimeLimit& limit);

bool testPolygonPolygon(F32 elapsed, vsxCollisionStatus& status, const TimeLimit& limit)
{
  const vsxPhysics& a = *status.sourcePhysics;
  const vsxPhysics& b = *status.destinationPhysics;
  status.elapsed = elapsed;
  if (a.getCollisionPolyScaled().size() == 0 || b.getCollisionPolyScaled().size() == 0)
    return false;
  // Only an overlap deeper than the limit is wanted: most pairs resting against each other are refused here.
  if (limit.time < 0.0f && refusedByOverlapBound(a, b, limit.time))
    return false;
  return testPolygonAxes(elapsed, status, limit);
}

bool testPolygonAxes(F32 elapsed, vsxCollisionStatus& status, const TimeLimit& limit)
{
  const vsxPhysics& a = *status.sourcePhysics;
  const vsxPhysics& b = *status.destinationPhysics;

  // The points are read straight from the tables: the pair test reads each many times, always within the count.
  const U32 na = a.getCollisionPolyScaled().size();
  const U32 nb = b.getCollisionPolyScaled().size();
  const vsxVector* pa = a.getCollisionPolyScaled().address();
  const vsxVector* pb = b.getCollisionPolyScaled().address();

  // Work in B's frame: A's rotation relative to B, and A's offset and velocity.
  const vsxRotationMatrix& ma = a.getRotationMatrix();
  const vsxRotationMatrix& mb = b.getRotationMatrix();
  const vsxRotationMatrix mbT = mb.transpose();
  const vsxRotationMatrix mRel(ma.m00 * mbT.m00 + ma.m01 * mbT.m10, ma.m00 * mbT.m01 + ma.m01 * mbT.m11,
                               ma.m10 * mbT.m00 + ma.m11 * mbT.m10, ma.m10 * mbT.m01 + ma.m11 * mbT.m11);
  const vsxVector r = (a.getPosition() - b.getPosition()).mulMatrix(mbT);
  const vsxVector v = (a.getLinearVelocity() - b.getLinearVelocity()).mulMatrix(mbT);

  // The candidate axes in B's frame, in this order: across the relative motion, A's edge normals, B's edge
  // normals, and the segments themselves of two-point polygons. Each is made when its turn comes: most pairs that
  // miss are told apart by one of the first.
  const bool motionAxis = v.dot(v) > POINT_EPSILON;
  const U32 firstA = motionAxis ? 1 : 0;
  const U32 firstB = firstA + (na > 1 ? na : 0);
  const U32 segmentB = firstB + (nb > 1 ? nb : 0);
  const U32 segmentA = segmentB + (nb == 2 ? 1 : 0);
  const U32 axisCount = segmentA + (na == 2 ? 1 : 0);
  // The edge normals come from each polygon's table (the same expressions, worked out when the polygon changed),
  // and so do B's lengths and B's projections on its own normals, which are B's frame.
  const vsxPhysics::PolygonEdge* edgesA = a.getCollisionPolyEdges().address();
  const vsxPhysics::PolygonEdge* edgesB = b.getCollisionPolyEdges().address();
  const PairPolygon polygonA(pa, na, a.getCollisionPolyPointSymmetric());
  const PairPolygon polygonB(pb, nb, b.getCollisionPolyPointSymmetric());

  // The axes kept. The choice of the collision time runs along with the axes: the largest time when any axis
  // gives one (a time is positive), else the largest separation divided by its axis's length; ties keep the
  // earlier axis. Each running choice is the one a scan over all kept axes, once they are known, would make
  // with the same expressions in the same order.
  VectorScratch<kMaxAxes> axes;
  bool anyPositive = false;
  U32 used = 0;
  F32 largestValue = 0.0f, largestScaled = 0.0f;
  U32 largestValueAxis = 0, largestScaledAxis = 0;
  // Only a time below the caller's limit (or at it) can be wanted; see the rejection after each axis.
  const bool limited = limit.time < INFINITY;
  const bool skipRepeats = axisCount <= kRepeatSearchAxes;
  // An axis repeats one of the other polygon's (or the motion's) mostly where the two frames differ by a whole
  // number of quarter turns, boxes sitting square on each other; it is looked for only then. Elsewhere such a
  // repeat is rare, and testing it again changes nothing (see kRepeatSearchAxes) while the search would cost
  // every pair.
  const bool searchRepeats = skipRepeats && (mRel.m01 == 0.0f || mRel.m00 == 0.0f);
  for (U32 k = 0; k < axisCount; k++) {
    // An edge whose normal equals or opposes an earlier normal of its own polygon is left out here, as the search
    // for repeats below would leave it out: its twin came first and was kept (this one repeats it), left out as a
    // repeat (this one repeats the same axis) or of no length (so is this one). Turning both by Mrel keeps them
    // equal or opposite: a negated vector gives the negated products and sums, and the search compares with ==,
    // to which zeros of either sign are equal.
    const vsxPhysics::PolygonEdge* edgeB = nullptr;
    vsxVector x;
    if (k < firstA) {
      x = vsxVector(-v.y, v.x);
    } else if (k < firstB) {
      const vsxPhysics::PolygonEdge& edge = edgesA[k - firstA];
      if (skipRepeats && edge.repeatsEarlier)
        continue;
      x = edge.normal.mulMatrix(mRel);
    } else if (k < segmentB) {
      edgeB = &edgesB[k - firstB];
      if (skipRepeats && edgeB->repeatsEarlier)
        continue;
      x = edgeB->normal;
    } else if (k < segmentA) {
      x = pb[1] - pb[0];
    } else {
      x = (pa[1] - pa[0]).mulMatrix(mRel);
    }
    // An axis of no length (two equal points in a row) separates nothing; it is left out.
    if ((edgeB ? edgeB->lengthSquared : x.lenSquared()) == 0.0f)
      continue;
    if (searchRepeats && repeatsAxis(axes.data(), used, x))
      continue;
    const vsxVector xa = x.mulMatrixTranspose(mRel);
    F32 minA, maxA;
    polygonA.range(xa, minA, maxA);
    F32 minB, maxB;
    if (edgeB) {
      minB = edgeB->minProjection;
      maxB = edgeB->maxProjection;
    } else {
      polygonB.range(x, minB, maxB);
    }
    const F32 o = r.dot(x);
    minA += o;
    maxA += o;
    const F32 gA = minA - maxB;
    const F32 gB = minB - maxA;
    F32 value;
    if (gA <= -POINT_EPSILON && gB <= -POINT_EPSILON) {
      value = gA > gB ? gA : gB;
    } else {
      const F32 rate = v.dot(x);
      if (mFabs(rate) < POINT_EPSILON)
        return false;
      F32 t1 = -gA / rate;
      F32 t2 = gB / rate;
      if (t1 > t2) {
        const F32 t = t1;
        t1 = t2;
        t2 = t;
      }
      const F32 t = t1 > 0.0f ? t1 : t2;
      if (t < POINT_EPSILON || t > elapsed)
        return false;
      value = t;
    }
    axes[used] = x;
    if (used == 0 || value > largestValue) {
      largestValue = value;
      largestValueAxis = used;
    }
    if (value > 0.0f)
      anyPositive = true;
    // The scaled choice matters only while no axis has given a time, and from then on it never will again.
    if (!anyPositive) {
      const F32 scaled = value / (edgeB ? edgeB->length : x.len());
      if (used == 0 || scaled > largestScaled) {
        largestScaled = scaled;
        largestScaledAxis = used;
      }
    }
    used++;
    // A collision later than the limit is refused in the end whatever the axes still to come give: each later
    // axis either ends the test with no collision or leaves the final choice at least where it is now. A running
    // largest value that compares greater than the limit is a number, and so is every value the choice kept
    // before it (a NaN first value would have stayed the choice and compares with nothing); a number only ever
    // gives way to a larger one. With a time among the axes the final choice is the largest value; without one
    // so far it is either the largest scaled separation (no time comes) or a time, which is positive and so
    // above a negative limit.
    if (limited) {
      if (anyPositive ? largestValue > limit.time : (limit.time < 0.0f && largestScaled > limit.time))
        return false;
    }
  }
  if (used == 0)
    return false;

  const U32 chosen = anyPositive ? largestValueAxis : largestScaledAxis;
  const F32 collisionTime = anyPositive ? largestValue : largestScaled;

  // A caller that wants only an earlier collision does not need the contact points of this one.
  if (!limit.allows(collisionTime))
    return false;

  status.collisionTime = collisionTime;
  if (limit.later) {
    limit.later->pending = true;
    limit.later->axis = axes[chosen];
    return true;
  }
  return findPolygonContacts(status, axes[chosen]);
}

/// The contact stage of the polygon test for the collision its axes chose (the status's collision time, along
/// the axis given in the destination's frame): the normal, the contact points, and whether it is a collision at
/// all, which it is not when the two sides' deepest points miss each other along the edge.
bool findPolygonContacts(vsxCollisionStatus& status, const vsxVector& axis)
{
  const vsxPhysics& a = *status.sourcePhysics;
  const vsxPhysics& b = *status.destinationPhysics;
  const F32 elapsed = status.elapsed;
  const F32 collisionTime = status.collisionTime;
  const vsxRotationMatrix& ma = a.getRotationMatrix();
  const vsxRotationMatrix& mb = b.getRotationMatrix();
  const bool overlap = collisionTime < 0.0f;
  vsxVector normal = unit(unit(axis).mulMatrix(mb));
  const vsxVector ca = a.getPosition() + a.getCollisionPolyCentroid().mulMatrix(ma);
  const vsxVector cb = b.getPosition() + b.getCollisionPolyCentroid().mulMatrix(mb);
  if (normal.dot(ca - cb) < 0.0f)
    normal = -normal;

  // Contact points.
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_findContactPoints);
  const vsxVector tangent(-normal.y, normal.x);
  vsxVector sa[2], sb[2];
  const U32 ka = supportPoints(a, normal, tangent, collisionTime, sa);
  const U32 kb = supportPoints(b, -normal, tangent, collisionTime, sb);
  if (ka == 0 || kb == 0)
    return false;

  U32 contacts;
  if (ka == 1 && kb == 1) {
    status.sourceContacts[0] = sa[0];
    status.destinationContacts[0] = sb[0];
    contacts = 1;
  } else {
    vsxVector a0 = sa[0], a1 = ka > 1 ? sa[1] : sa[0];
    vsxVector b0 = sb[0], b1 = kb > 1 ? sb[1] : sb[0];
    if (tangent.dot(a0) > tangent.dot(a1)) {
      const vsxVector s = a0;
      a0 = a1;
      a1 = s;
    }
    if (tangent.dot(b0) > tangent.dot(b1)) {
      const vsxVector s = b0;
      b0 = b1;
      b1 = s;
    }
    const F32 ta0 = tangent.dot(a0), ta1 = tangent.dot(a1);
    const F32 tb0 = tangent.dot(b0), tb1 = tangent.dot(b1);
    if ((ta1 < tb0 || tb1 < ta0) && collisionTime >= 0.0f)
      return false;
    if (ta0 <= tb0) {
      status.sourceContacts[0] = closestOnSegment(a0, a1, b0);
      status.destinationContacts[0] = b0;
    } else {
      status.sourceContacts[0] = a0;
      status.destinationContacts[0] = closestOnSegment(b0, b1, a0);
    }
    contacts = 1;
    if (ta0 != ta1 && tb0 != tb1) {
      if (tb1 <= ta1) {
        status.sourceContacts[1] = closestOnSegment(a0, a1, b1);
        status.destinationContacts[1] = b1;
      } else {
        status.sourceContacts[1] = a1;
        status.destinationContacts[1] = closestOnSegment(b0, b1, a1);
      }
      contacts = 2;
    }
  }

  status.contactCount = contacts;
  status.normal = normal;
  status.overlap = overlap;
  status.timeFraction = (!overlap && elapsed > 0.0f) ? collisionTime / elapsed : 0.0f;
  status.solved = true;
  return true;
}

/// Whether the contact stage surely takes an overlap of two parallelograms (a negative collision time) along
/// the axis: it refuses an overlap only when a side has no support point, and each side has one when its
/// smallest projection is finite and adding kSupportTolerance to it gives a larger number (the point of the
/// smallest projection then lies below the limit). The stage's directions are worked out here with its
/// expressions (its turning of the normal changes no magnitude): each part within 2 in size, and points within
/// 2048 of the centre each way, keep every projection within about 8192 in size, where the tolerance is more
/// than half a float's step. A NaN or an infinity anywhere fails a comparison and leaves the answer to the stage.
bool overlapContactsCertain(const vsxCollisionStatus& status, const vsxVector& axis)
{
  const vsxPhysics& a = *status.sourcePhysics;
  const vsxPhysics& b = *status.destinationPhysics;
  if (!(status.collisionTime < 0.0f) || !a.getCollisionPolyParallelogram() || !b.getCollisionPolyParallelogram())
    return false;
  const vsxVector& ea = a.getCollisionPolyHalfExtents();
  const vsxVector& eb = b.getCollisionPolyHalfExtents();
  if (!(ea.x <= 2048.0f && ea.y <= 2048.0f && eb.x <= 2048.0f && eb.y <= 2048.0f))
    return false;
  const vsxVector normal = unit(unit(axis).mulMatrix(b.getRotationMatrix()));
  const vsxVector da = normal.mulMatrixTranspose(a.getRotationMatrix());
  const vsxVector db = normal.mulMatrixTranspose(b.getRotationMatrix());
  return mFabs(da.x) <= 2.0f && mFabs(da.y) <= 2.0f && mFabs(db.x) <= 2.0f && mFabs(db.y) <= 2.0f;
}

typedef bool (*CollisionTest)(F32 elapsed, vsxCollisionStatus& status, const TimeLimit& limit);

} // namespace

// ---- mode names ----------------------------------------------------------------------------------------------

S32 vsxGetCollisionDetectionMode(const char* name)
{
  return lookupMode(kDetectionModes, name ? name : "", VSX_DETECTION_INVALID);
}

const char* vsxGetCollisionDetectionModeName(S32 mode) { return lookupModeName(kDetectionModes, mode); }

S32 vsxGetCollisionResponseMode(const char* name)
{
  return lookupMode(kResponseModes, name ? name : "", VSX_RESPONSE_INVALID);
}

const char* vsxGetCollisionResponseModeName(S32 mode) { return lookupModeName(kResponseModes, mode); }

// ---- shape ---------------------------------------------------------------------------------------------------

void vsxPhysics::setCollisionDetection(S32 mode)
{
  if (mode < VSX_DETECTION_FULL || mode > VSX_DETECTION_CUSTOM) {
    Con::warnf("vsxPhysics::setCollisionDetection() - Invalid collision-detection mode!");
    return;
  }
  mCollisionDetectionMode = mode;
  mSpatialChanged = true;
}

void vsxPhysics::setCollisionResponse(S32 mode)
{
  if (mode < VSX_RESPONSE_RIGID || mode > VSX_RESPONSE_CUSTOM) {
    Con::warnf("vsxPhysics::setCollisionResponse() - Invalid collision-response mode!");
    return;
  }
  mCollisionResponseMode = mode;
}

void vsxPhysics::setCollisionCircleScale(F32 scale)
{
  mCollisionCircleScale = scale;
  generateCollisionCircle();
}

void vsxPhysics::setCollisionCircleSuperscribed(bool superscribed)
{
  mCollisionCircleSuperscribed = superscribed;
  generateCollisionCircle();
  mSpatialChanged = true;
}

void vsxPhysics::setCollisionPolyScale(const vsxVector& scale)
{
  mCollisionPolyScale = scale;
  generateCollisionPoly();
}

void vsxPhysics::generateCollisionCircle()
{
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_generateCollisionCircle);
  const F32 hx = mHalfSize.x;
  const F32 hy = mHalfSize.y;
  const F32 larger = hx > hy ? hx : hy;
  const F32 smaller = hx > hy ? hy : hx;
  F32 scale = mCollisionCircleScale;
  if (mCollisionCircleSuperscribed) {
    const F32 ratio = smaller / larger;
    scale = mCollisionCircleScale * mSqrt(1.0f + ratio * ratio);
  }
  mCollisionCircleRadius = larger * scale;
  mSpatialChanged = true;
}

void vsxPhysics::generateCollisionPoly()
{
  PROFILE_HOT_SCOPE(VSX_vsxPhysics_generateCollisionPoly);
  const U32 n = mLocalPolygon.size();
  if (n == 0) {
    // No polygon at all: the scaled points follow, so that nothing (a stream, a test) can see scaled points
    // that the local polygon no longer has.
    mScaledPolygon.clear();
    updatePolygonEdges();
    return;
  }
  const bool flipX = vsxPhysicsOwnerFlipX(mSceneOwner);
  const bool flipY = vsxPhysicsOwnerFlipY(mSceneOwner);
  F32 sx = mHalfSize.x * mCollisionPolyScale.x;
  F32 sy = mHalfSize.y * mCollisionPolyScale.y;
  if (flipX)
    sx = -sx;
  if (flipY)
    sy = -sy;
  const bool reverse = flipX != flipY;
  mScaledPolygon.setSize(n);
  for (U32 i = 0; i < n; i++) {
    const vsxVector point(mLocalPolygon[i].x * sx, mLocalPolygon[i].y * sy);
    mScaledPolygon[reverse ? n - 1 - i : i] = point;
  }
  updatePolygonEdges();
  updateMassInertia();
}

void vsxPhysics::updatePolygonWorldHalfExtents()
{
  const F32 hx = mPolygonHalfExtents.x;
  const F32 hy = mPolygonHalfExtents.y;
  const vsxRotationMatrix& m = mRotationMatrix;
  mPolygonWorldHalfExtents.set(mFabs(m.m00) * hx + mFabs(m.m01) * hy, mFabs(m.m10) * hx + mFabs(m.m11) * hy);
}

void vsxPhysics::updatePolygonEdges()
{
  const Vector<vsxVector>& points = mScaledPolygon;
  const U32 n = points.size();
  mPolygonEdges.setSize(n);
  vsxVector sum(0.0f, 0.0f);
  for (U32 i = 0; i < n; i++)
    sum += points[i];
  mPolygonCentroid = n ? sum * (1.0f / F32(n)) : vsxVector(0.0f, 0.0f);
  bool symmetric = n >= 2 && n % 2 == 0;
  for (U32 i = 0; symmetric && i < n / 2; i++)
    symmetric = isNegationOf(points[i + n / 2], points[i]);
  mPolygonPointSymmetric = symmetric;
  // A parallelogram (four points in opposite pairs) whose sides are not much shorter than it is large: its half
  // extents in its own frame bound it along any turned axis.
  mPolygonParallelogram = false;
  mPolygonHalfExtents.set(0.0f, 0.0f);
  if (n == 4 && symmetric) {
    const vsxVector* p = points.address();
    const F32 hx = mFabs(p[0].x) > mFabs(p[1].x) ? mFabs(p[0].x) : mFabs(p[1].x);
    const F32 hy = mFabs(p[0].y) > mFabs(p[1].y) ? mFabs(p[0].y) : mFabs(p[1].y);
    const vsxVector side1 = p[1] - p[0];
    const vsxVector side2 = p[0] + p[1];
    const F32 size = hx * hx + hy * hy;
    const F32 cross = p[0].x * p[1].y - p[0].y * p[1].x;
    mPolygonParallelogram = side1.lenSquared() * 64.0f >= size && side2.lenSquared() * 64.0f >= size &&
                            mFabs(cross) * 64.0f >= hx * hy && hx * hy > 0.0f;
    if (mPolygonParallelogram)
      mPolygonHalfExtents.set(hx, hy);
  }
  updatePolygonWorldHalfExtents();
  for (U32 i = 0; i < n; i++) {
    PolygonEdge& edge = mPolygonEdges[i];
    edge.normal = perp(points[i] - points[i == 0 ? n - 1 : i - 1]);
    edge.lengthSquared = edge.normal.lenSquared();
    edge.length = edge.normal.len();
    F32 minimum = points[0].dot(edge.normal), maximum = minimum;
    for (U32 j = 1; j < n; j++) {
      const F32 p = points[j].dot(edge.normal);
      minimum = p < minimum ? p : minimum;
      maximum = p > maximum ? p : maximum;
    }
    edge.minProjection = minimum;
    edge.maxProjection = maximum;
    edge.repeatsEarlier = false;
    for (U32 k = 0; k < i && !edge.repeatsEarlier; k++) {
      const vsxVector& other = mPolygonEdges[k].normal;
      edge.repeatsEarlier = (other.x == edge.normal.x && other.y == edge.normal.y) ||
                            (other.x == -edge.normal.x && other.y == -edge.normal.y);
    }
  }
}

void vsxPhysics::setCollisionPolyPrimitive(U32 pointCount)
{
  if (pointCount > MAX_POLYGON_POINTS) {
    Con::warnf("vsxPhysics::setCollisionPolyPrimitive() - Cannot generate a %u edged collision polygon.  Maximum "
               "is %u!",
               pointCount, MAX_POLYGON_POINTS);
    return;
  }
  mLocalPolygon.setSize(pointCount);
  if (pointCount == 1) {
    mLocalPolygon[0].set(0.0f, 0.0f);
  } else if (pointCount == 4) {
    mLocalPolygon[0].set(-1.0f, -1.0f);
    mLocalPolygon[1].set(1.0f, -1.0f);
    mLocalPolygon[2].set(1.0f, 1.0f);
    mLocalPolygon[3].set(-1.0f, 1.0f);
  } else if (pointCount > 1) {
    const F32 step = 6.2831855f / F32(pointCount);
    F32 angle = 3.1415927f / F32(pointCount);
    for (U32 k = 0; k < pointCount; k++) {
      angle += step;
      mLocalPolygon[k].set(mCos(angle), mSin(angle));
    }
  }
  generateCollisionPoly();
}

bool vsxPhysics::isPolygonConvex(U32 n, const vsxVector* p, bool* counterClockwise)
{
  if (counterClockwise)
    *counterClockwise = true;
  if (n < 3)
    return true;
  bool firstPositive = false;
  for (U32 i = 0; i < n; i++) {
    const vsxVector e0 = p[(i + 1) % n] - p[i];
    const vsxVector e1 = p[(i + 2) % n] - p[(i + 1) % n];
    const bool positive = e0.x * e1.y - e0.y * e1.x > 0.0f;
    if (i == 0)
      firstPositive = positive;
    else if (positive != firstPositive)
      return false;
  }
  if (counterClockwise)
    *counterClockwise = firstPositive;
  return true;
}

void vsxPhysics::setCollisionPolyCustom(U32 pointCount, const vsxVector* points)
{
  if (pointCount > MAX_POLYGON_POINTS) {
    Con::warnf("vsxPhysics::setCollisionPolyCustom() - Cannot generate a %u edged collision polygon.  Maximum is "
               "%u!",
               pointCount, MAX_POLYGON_POINTS);
    return;
  }
  bool counterClockwise;
  if (!isPolygonConvex(pointCount, points, &counterClockwise)) {
    Con::errorf("vsxPhysics::setCollisionPolyCustom() - The collision polygon is not convex; using a quad instead!");
    setCollisionPolyPrimitive(4);
    return;
  }
  mLocalPolygon.setSize(pointCount);
  for (U32 i = 0; i < pointCount; i++)
    mLocalPolygon[counterClockwise ? i : pointCount - 1 - i] = points[i];
  generateCollisionPoly();
}

// ---- pairwise test -------------------------------------------------------------------------------------------

bool vsxPhysics::calculateCollision(F32 elapsed, vsxCollisionStatus& status)
{
  return calculateCollision(elapsed, status, INFINITY, true);
}

bool vsxPhysics::checkCollisionInputs(F32 elapsed, const vsxCollisionStatus& status, bool quiet)
{
  if (elapsed < 0.0f) {
    if (!quiet)
      Con::warnf("vsxPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", elapsed);
    return false;
  }
  const vsxPhysics* src = status.sourcePhysics;
  const vsxPhysics* dst = status.destinationPhysics;
  if (!src || !dst || !src->mInitialised || !dst->mInitialised) {
    if (!quiet)
      Con::warnf("vsxPhysics::calculateCollision() - Cannot proceed without initialisation!");
    return false;
  }
  return true;
}

bool vsxPhysics::calculateCollision(F32 elapsed, vsxCollisionStatus& status, F32 limit, bool atLimitToo)
{
  return calculateCollision(elapsed, status, limit, atLimitToo, nullptr);
}

bool vsxPhysics::finishCollision(vsxCollisionStatus& status, const PendingContacts& pending)
{
  if (!pending.pending)
    return true;
  return findPolygonContacts(status, pending.axis);
}

bool vsxPhysics::hasCollision(F32 elapsed, vsxCollisionStatus& status)
{
  // With no limit every collision is allowed, as calculateCollision(elapsed, status) allows it.
  PendingContacts later;
  if (!calculateCollision(elapsed, status, INFINITY, true, &later))
    return false;
  if (later.pending && overlapContactsCertain(status, later.axis))
    return true;
  return finishCollision(status, later);
}

bool vsxPhysics::calculateCollision(F32 elapsed, vsxCollisionStatus& status, F32 limit, bool atLimitToo,
                                    PendingContacts* later)
{
  status.handled = false;
  status.solved = false;
  if (!checkCollisionInputs(elapsed, status))
    return false;
  const vsxPhysics* src = status.sourcePhysics;
  const vsxPhysics* dst = status.destinationPhysics;

  const S32 srcMode = src->mCollisionDetectionMode;
  const S32 dstMode = dst->mCollisionDetectionMode;
  if (srcMode == VSX_DETECTION_CUSTOM)
    return vsxPhysicsOwnerDetectCustom(status.sourceObject, elapsed, status);
  if (dstMode == VSX_DETECTION_CUSTOM)
    return false;
  if (later)
    later->pending = false;
  const TimeLimit timeLimit{limit, atLimitToo, later};
  // Two polygons, the commonest pair, have their one test called directly.
  if (srcMode == VSX_DETECTION_POLYGON && dstMode == VSX_DETECTION_POLYGON)
    return testPolygonPolygon(elapsed, status, timeLimit) && timeLimit.allows(status.collisionTime);

  // The tests by mode, source down and destination across: each must find the collision for the next to run.
  static const CollisionTest kCC = testCircleCircle, kCP = testCirclePolygon, kPC = testPolygonCircle,
                             kPP = testPolygonPolygon;
  static const CollisionTest kTests[3][3][4] = {
      /* FULL    */ {{kCC, kCP, kPC, kPP}, {kCC, kPC, nullptr, nullptr}, {kCP, kPP, nullptr, nullptr}},
      /* CIRCLE  */ {{kCC, kCP, nullptr, nullptr}, {kCC, nullptr, nullptr, nullptr}, {kCP, nullptr, nullptr, nullptr}},
      /* POLYGON */ {{kPC, kPP, nullptr, nullptr}, {kPC, nullptr, nullptr, nullptr}, {kPP, nullptr, nullptr, nullptr}},
  };
  if (srcMode < 0 || srcMode > 2 || dstMode < 0 || dstMode > 2)
    return false;
  const CollisionTest* tests = kTests[srcMode][dstMode];
  for (U32 i = 0; i < 4 && tests[i]; i++) {
    status.solved = false;
    if (!tests[i](elapsed, status, timeLimit))
      return false;
  }
  return timeLimit.allows(status.collisionTime);
}

// ---- line and point tests ------------------------------------------------------------------------------------

namespace {

bool castCircle(const vsxPhysics& body, const vsxVector& start, const vsxVector& end, vsxVector& normal,
                F32& fraction)
{
  const vsxVector d = end - start;
  const vsxVector c = body.getPosition() - start;
  const F32 r = body.getCollisionCircleRadius();
  normal = unit(vsxVector(-d.y, d.x));
  if (c.len() <= r) {
    fraction = 0.0f;
    return true;
  }
  const F32 dd = d.dot(d);
  if (dd == 0.0f)
    return false;
  const F32 s = c.dot(d) / dd;
  if (s < 0.0f || s > 1.0f)
    return false;
  if ((start + d * s - body.getPosition()).len() > r)
    return false;
  fraction = s;
  return true;
}

bool castPolygon(const vsxPhysics& body, const vsxVector& start, const vsxVector& end, vsxVector& normal,
                 F32& fraction)
{
  const Vector<vsxVector>& q = body.getCollisionPolyScaled();
  const U32 n = q.size();
  // A segment that starts inside has no entry edge: its normal points back along the segment.
  normal = unit(start - end);
  if (n == 0) {
    fraction = 0.0f;
    return true;
  }
  const vsxRotationMatrix& m = body.getRotationMatrix();
  const vsxVector s0 = (start - body.getPosition()).mulMatrixTranspose(m);
  const vsxVector dir = (end - start).mulMatrixTranspose(m);
  F32 tIn = 0.0f, tOut = 1.0f;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& prev = q[i == 0 ? n - 1 : i - 1];
    const vsxVector& cur = q[i];
    const vsxVector edgeNormal(cur.y - prev.y, -(cur.x - prev.x));
    const F32 den = edgeNormal.dot(dir);
    const F32 num = edgeNormal.dot(prev - s0);
    if (mIsZero(den)) {
      if (num < 0.0f)
        return false;
      continue;
    }
    const F32 f = num / den;
    if (den < 0.0f) {
      if (f > tOut)
        return false;
      if (f > tIn) {
        tIn = f;
        normal = unit(edgeNormal.mulMatrix(m));
      }
    } else {
      if (f < tIn)
        return false;
      if (f < tOut)
        tOut = f;
    }
  }
  if (tIn >= 1.0f)
    return false;
  fraction = tIn;
  return true;
}

} // namespace

bool vsxPhysics::castLine(const vsxVector& start, const vsxVector& end, vsxVector& normal, F32& fraction) const
{
  switch (mCollisionDetectionMode) {
  case VSX_DETECTION_FULL:
    return castCircle(*this, start, end, normal, fraction) && castPolygon(*this, start, end, normal, fraction);
  case VSX_DETECTION_CIRCLE:
    return castCircle(*this, start, end, normal, fraction);
  case VSX_DETECTION_POLYGON:
    return castPolygon(*this, start, end, normal, fraction);
  default:
    return false;
  }
}

bool vsxPhysics::getIsPointInObject(const vsxVector& worldPoint) const
{
  const U32 n = mScaledPolygon.size();
  if (n < 3)
    return false;
  const vsxVector p = (worldPoint - mPosition).mulMatrixTranspose(mRotationMatrix);
  for (U32 i = 0; i < n; i++) {
    const vsxVector& a = mScaledPolygon[i == 0 ? n - 1 : i - 1];
    const vsxVector& b = mScaledPolygon[i];
    if ((b - a).cross(p - a) < 0.0f)
      return false;
  }
  return true;
}

// ---- debug drawing -------------------------------------------------------------------------------------------

void vsxPhysics::renderCollisionBounds() const
{
  const bool circle = mCollisionDetectionMode == VSX_DETECTION_FULL || mCollisionDetectionMode == VSX_DETECTION_CIRCLE;
  const bool polygon =
      mCollisionDetectionMode == VSX_DETECTION_FULL || mCollisionDetectionMode == VSX_DETECTION_POLYGON;
  if (circle) {
    const F32 r = mCollisionCircleRadius;
    glBegin(GL_LINES);
    F32 lastX = mPosition.x, lastY = mPosition.y + r;
    for (F32 a = 0.017453292f; a < 6.2831855f; a += 0.017453292f) {
      const F32 x = mPosition.x - r * mSin(a);
      const F32 y = mPosition.y + r * mCos(a);
      glVertex2f(lastX, lastY);
      glVertex2f(x, y);
      lastX = x;
      lastY = y;
    }
    glVertex2f(lastX, lastY);
    glVertex2f(mPosition.x, mPosition.y + r);
    glEnd();
  }
  const U32 n = mScaledPolygon.size();
  if (!polygon || n == 0)
    return;
  VectorScratch<MAX_POLYGON_POINTS> world;
  for (U32 i = 0; i < n; i++)
    world[i] = mPosition + mScaledPolygon[i].mulMatrix(mRotationMatrix);
  glBegin(GL_LINES);
  for (U32 i = 0; i < n; i++) {
    const vsxVector& a = world[i == 0 ? n - 1 : i - 1];
    glVertex2f(a.x, a.y);
    glVertex2f(world[i].x, world[i].y);
  }
  glEnd();
  const F32 h = 0.4f;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& p = world[i];
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(p.x - h, p.y - h);
    glVertex2f(p.x + h, p.y - h);
    glVertex2f(p.x + h, p.y + h);
    glVertex2f(p.x - h, p.y + h);
    glEnd();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(p.x - h, p.y - h);
    glVertex2f(p.x + h, p.y - h);
    glVertex2f(p.x + h, p.y + h);
    glVertex2f(p.x - h, p.y + h);
    glEnd();
  }
}
