// The square cut of a collision polygon. The cut is built in this order: the crossings of each square edge with the
// polygon's edges (edges K1-K2, K2-K3, K3-K4, K4-K1 with the square's corners K1 (-1, -1), K2 (1, -1), K3 (1, 1),
// K4 (-1, 1)), each following corner that lies inside the polygon, and then the polygon's own points inside the
// square, each put at the first place that keeps the list convex.
//
// Where the polygon runs along the square's edges or corners (tile-aligned shapes, the usual case) that order
// yields the same point more than once or a list that is not convex, which a body would replace by a full square.
// The same points are then put in convex order around their centre instead, so a cell always gets the shape of
// the polygon inside it (for a convex polygon the cut is convex and these points are its corners). A cut without area (the polygon only touches the cell) gives nothing.
#include "VSX/tiles/vsxTilePolygonCut.h"
#include "VSX/physics/vsxPhysics.h"

#include <algorithm>
#include <cmath>

namespace {

/// Below this the edges of a crossing test count as parallel.
const F32 kParallel = 0.0001f;
/// Points closer than this are one point; a cut with less area than this is none.
const F32 kSame = 0.0001f;

F32 cross(const vsxVector& a, const vsxVector& b) { return a.x * b.y - a.y * b.x; }

/// The convexity rule bodies apply to a custom polygon.
bool isConvex(const Vector<vsxVector>& p) { return vsxPhysics::isPolygonConvex(p.size(), p.address()); }

/// Even-odd rule: a ray towards +x, counting the edges (previous point to current) whose y range holds the
/// point's y (lower bound included, upper excluded) and that cross at or to the right of the point.
bool insidePolygon(const vsxVector& point, const vsxVector* poly, U32 n)
{
  bool inside = false;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& a = poly[(i + n - 1) % n];
    const vsxVector& b = poly[i];
    const F32 low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    if (!(point.y >= low && point.y < high))
      continue;
    const F32 crossX = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (crossX >= point.x)
      inside = !inside;
  }
  return inside;
}

bool insideSquare(const vsxVector& p) { return p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f; }

/// Appends the crossings of the square edge s-t with every polygon edge in polygon order; returns the step's
/// count (each crossing 1, a parallel pair -1 when it lies on the edge's line, else 0).
S32 appendCrossings(const vsxVector& s, const vsxVector& t, const vsxVector* poly, U32 n, Vector<vsxVector>& out,
                    Vector<vsxVector>& all)
{
  S32 count = 0;
  const vsxVector st = t - s;
  for (U32 i = 0; i < n; i++) {
    const vsxVector& u = poly[i];
    const vsxVector uv = poly[(i + 1) % n] - u;
    const F32 denominator = cross(st, uv);
    const F32 tNumerator = cross(u - s, uv), sNumerator = cross(u - s, st);
    if (std::fabs(denominator) <= kParallel) {
      if (tNumerator == 0.0f || sNumerator == 0.0f)
        count--;
      continue;
    }
    const F32 along = tNumerator / denominator, across = sNumerator / denominator;
    if (along >= 0.0f && along <= 1.0f && across >= 0.0f && across <= 1.0f) {
      const vsxVector point = s + st * along;
      out.push_back(point);
      all.push_back(point);
      count++;
    }
  }
  return count;
}

bool samePoint(const vsxVector& a, const vsxVector& b)
{
  return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame;
}

F32 twiceArea(const Vector<vsxVector>& p)
{
  F32 sum = 0.0f;
  for (U32 i = 0; i < p.size(); i++)
    sum += cross(p[i], p[(i + 1) % p.size()]);
  return sum;
}

/// Whether a list is a polygon a body takes as it is: 3 to 64 points, convex, with area.
bool usable(const Vector<vsxVector>& p)
{
  return p.size() >= 3 && p.size() <= vsxPhysics::MAX_POLYGON_POINTS && std::fabs(twiceArea(p)) > 2.0f * kSame &&
         isConvex(p);
}

/// The points (each once) in convex order around their centre, straight corners left out.
void convexOrder(const Vector<vsxVector>& points, Vector<vsxVector>& result)
{
  result.clear();
  for (const vsxVector& p : points) {
    bool seen = false;
    for (const vsxVector& q : result)
      seen = seen || samePoint(p, q);
    if (!seen)
      result.push_back(p);
  }
  if (result.size() < 3)
    return;
  vsxVector centre(0.0f, 0.0f);
  for (const vsxVector& p : result)
    centre += p;
  centre *= 1.0f / F32(result.size());
  std::sort(result.begin(), result.end(), [&](const vsxVector& a, const vsxVector& b) {
    return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
  });
  // Points on a straight line between their neighbours add nothing and would fail the convexity rule.
  for (U32 i = 0; result.size() >= 3 && i < result.size();) {
    const U32 n = result.size();
    const vsxVector& prev = result[(i + n - 1) % n];
    const vsxVector& next = result[(i + 1) % n];
    if (std::fabs(cross(result[i] - prev, next - result[i])) <= kSame * kSame)
      result.erase(i);
    else
      i++;
  }
}

} // namespace

bool vsxCutPolygonToSquare(const vsxVector* points, U32 pointCount, Vector<vsxVector>& result)
{
  result.clear();
  if (!points || pointCount == 0)
    return false;
  const vsxVector corners[4] = {vsxVector(-1, -1), vsxVector(1, -1), vsxVector(1, 1), vsxVector(-1, 1)};
  Vector<vsxVector> cut, all;
  for (U32 edge = 0; edge < 4; edge++) {
    const vsxVector& from = corners[edge];
    const vsxVector& to = corners[(edge + 1) % 4];
    const S32 crossings = appendCrossings(from, to, points, pointCount, cut, all);
    // The two edges running back (K3-K4, K4-K1) may give their two crossings the wrong way round.
    if (edge >= 2 && crossings == 2 && !isConvex(cut))
      std::swap(cut[cut.size() - 1], cut[cut.size() - 2]);
    if (insidePolygon(to, points, pointCount)) {
      cut.push_back(to);
      all.push_back(to);
    }
  }
  for (U32 i = 0; i < pointCount; i++) {
    const vsxVector& p = points[i];
    if (!insideSquare(p))
      continue;
    all.push_back(p);
    if (cut.empty()) {
      cut.push_back(p);
      continue;
    }
    for (U32 at = 0; at < cut.size(); at++) {
      cut.insert(cut.begin() + at, p);
      if (isConvex(cut))
        break;
      cut.erase(at);
    }
  }

  // The same point twice in a row (a polygon corner on the square's edge is also a crossing) is one point.
  for (U32 i = 0; cut.size() > 1 && i < cut.size();) {
    if (samePoint(cut[i], cut[(i + 1) % cut.size()]))
      cut.erase(i);
    else
      i++;
  }
  // The cut's points in convex order are the answer; the list built above gives their order when it is that
  // same simple convex polygon (not one that winds round twice or leaves a point out).
  convexOrder(all, result);
  if (!usable(result)) {
    result.clear();
    return false;
  }
  if (cut.size() == result.size() && usable(cut) &&
      std::fabs(std::fabs(twiceArea(cut)) - std::fabs(twiceArea(result))) <= 2.0f * kSame)
    result = cut;
  return true;
}
