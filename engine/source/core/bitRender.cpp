#include "core/bitRender.h"

#include <cstring>
#include <initializer_list>

namespace {

/// left[k]: bits k to 31 of a word.
constexpr U32 leftMask(int k) { return 0xFFFFFFFFu << k; }
/// right[k]: bits 0 to k of a word, all of them for k = 31.
constexpr U32 rightMask(int k) { return k == 31 ? 0xFFFFFFFFu : (2u << k) - 1u; }

struct SpanMasks
{
  U32 left[32];
  U32 right[32];
  constexpr SpanMasks() : left(), right()
  {
    for (int k = 0; k < 32; k++)
    {
      left[k] = leftMask(k);
      right[k] = rightMask(k);
    }
  }
};
constexpr SpanMasks sSpanMasks;
static_assert(sSpanMasks.right[31] == 0xFFFFFFFFu && sSpanMasks.right[0] == 1u && sSpanMasks.left[31] == 0x80000000u);

/// The mask being drawn into.
struct MaskTarget
{
  U32* bits;
  S32 dim;
  S32 wordsPerRow;

  /// Sets the pixels from x0 to x1 inclusive of row y, clipped to the mask; nothing when x1 < x0.
  void span(S64 y, S64 x0, S64 x1) const
  {
    if (y < 0 || y >= dim || x1 < x0 || x1 < 0 || x0 >= dim)
      return;
    if (x0 < 0)
      x0 = 0;
    if (x1 >= dim)
      x1 = dim - 1;
    U32* row = bits + size_t(y) * size_t(wordsPerRow);
    const S64 first = x0 >> 5, last = x1 >> 5;
    if (first == last)
    {
      row[first] |= sSpanMasks.left[x0 & 31] & sSpanMasks.right[x1 & 31];
      return;
    }
    row[first] |= sSpanMasks.left[x0 & 31];
    for (S64 w = first + 1; w < last; w++)
      row[w] = 0xFFFFFFFFu;
    row[last] |= sSpanMasks.right[x1 & 31];
  }
};

/// One boundary of a triangle: x on each row from (x0, y0) down to (x1, y1), stepped with integers only.
struct EdgeStepper
{
  S64 x = 0;
  S64 q = 0;  ///< whole steps per row, truncated toward zero
  S64 r = 0;  ///< the remainder's size
  S64 s = 1;  ///< the direction of the remainder's steps
  S64 dy = 1; ///< rows of the edge
  S64 e = 0;  ///< the error sum

  /// Starts on the edge's top row with x and the error sum carried over from an edge above.
  void start(S64 x0, S64 y0, S64 x1, S64 y1)
  {
    dy = y1 - y0;
    const S64 dx = x1 - x0;
    q = dy > 0 ? dx / dy : 0;
    r = dy > 0 ? (dx - q * dy < 0 ? -(dx - q * dy) : dx - q * dy) : 0;
    s = dx > 0 ? 1 : -1;
    if (dy <= 0)
      dy = 1;
    x = x0;
  }
  void step()
  {
    x += q;
    e += r;
    if (e >= dy)
    {
      e -= dy;
      x += s;
    }
  }
  /// Moves n rows down at once, as n steps would.
  void skip(S64 n)
  {
    if (n <= 0)
      return;
    // e < dy and r < dy, so (e + n r) fits in 64 bits for every row count of 32-bit points.
    const U64 sum = U64(e) + U64(n) * U64(r);
    const U64 wraps = sum / U64(dy);
    x += n * q + S64(wraps) * s;
    e = S64(sum - wraps * U64(dy));
  }
};

/// Whether the triangle (U, V, W) faces away from the viewer.
bool facesAway(const Point2I& u, const Point2I& v, const Point2I& w)
{
  return (S64(u.x) - v.x) * (S64(w.y) - v.y) > (S64(w.x) - v.x) * (S64(u.y) - v.y);
}

void fillTriangle(const MaskTarget& target, const Point2I& a, const Point2I& b, const Point2I& c)
{
  // Rotate so that a topmost vertex comes first, keeping the cyclic order; of two on the top row the first is the
  // one followed by the other, so that a flat top is always vertices 0 and 1.
  const Point2I* v[3] = {&a, &b, &c};
  int top = 0;
  for (int i = 1; i < 3; i++)
    if (v[i]->y < v[top]->y)
      top = i;
  if (v[(top + 2) % 3]->y == v[top]->y)
    top = (top + 2) % 3;
  const Point2I& p0 = *v[top];
  const Point2I& p1 = *v[(top + 1) % 3];
  const Point2I& p2 = *v[(top + 2) % 3];

  if (p1.y == p0.y && p2.y == p0.y)
  {
    S64 low = p0.x, high = p0.x;
    for (const Point2I* p : {&p1, &p2})
    {
      low = p->x < low ? p->x : low;
      high = p->x > high ? p->x : high;
    }
    target.span(p0.y, low, high);
    return;
  }

  // Facing the viewer, the vertex after the top one lies on the right side and the one before it on the left.
  EdgeStepper left, right;
  bool rightTurns = false, leftTurns = false; // which side has a second edge
  S64 middleY = 0;
  const S64 bottomY = p1.y > p2.y ? p1.y : p2.y;
  if (p1.y == p0.y)
  {
    // Flat top: each boundary starts at its own top vertex.
    right.start(p1.x, p1.y, p2.x, p2.y);
    left.start(p0.x, p0.y, p2.x, p2.y);
  }
  else
  {
    right.start(p0.x, p0.y, p1.x, p1.y);
    left.start(p0.x, p0.y, p2.x, p2.y);
    if (p1.y < p2.y)
    {
      rightTurns = true;
      middleY = p1.y;
    }
    else if (p2.y < p1.y)
    {
      leftTurns = true;
      middleY = p2.y;
    }
  }

  // Rows above the mask are stepped over at once; rows below it are not visited.
  const S64 firstRow = p0.y < 0 ? 0 : p0.y;
  const S64 lastRow = bottomY < target.dim - 1 ? bottomY : target.dim - 1;
  S64 y = p0.y;
  if (firstRow > y)
  {
    const S64 before = (rightTurns || leftTurns) && middleY < firstRow ? middleY - y : firstRow - y;
    left.skip(before);
    right.skip(before);
    y += before;
    if (y < firstRow)
    {
      // Past the middle vertex: the side with two edges turns there and goes on.
      EdgeStepper& turning = rightTurns ? right : left;
      const S64 carried = turning.e;
      const S64 x = turning.x;
      if (rightTurns)
        turning.start(p1.x, p1.y, p2.x, p2.y);
      else
        turning.start(p2.x, p2.y, p1.x, p1.y);
      turning.x = x;
      turning.e = carried;
      rightTurns = leftTurns = false;
      left.skip(firstRow - y);
      right.skip(firstRow - y);
      y = firstRow;
    }
  }
  for (; y <= lastRow; y++)
  {
    target.span(y, left.x, right.x);
    if ((rightTurns || leftTurns) && y == middleY)
    {
      EdgeStepper& turning = rightTurns ? right : left;
      const S64 carried = turning.e;
      const S64 x = turning.x;
      if (rightTurns)
        turning.start(p1.x, p1.y, p2.x, p2.y);
      else
        turning.start(p2.x, p2.y, p1.x, p1.y);
      turning.x = x;
      turning.e = carried;
      rightTurns = leftTurns = false;
    }
    left.step();
    right.step();
  }
}

/// The first index and index count of a primitive record.
void primitiveRange(const void* primitives, S32 index, S32 stride, S32& first, S32& count)
{
  S16 values[2];
  std::memcpy(values, static_cast<const U8*>(primitives) + size_t(index) * size_t(stride), sizeof values);
  first = values[0];
  count = values[1];
}

MaskTarget maskTarget(S32 dim, U32* bits)
{
  return MaskTarget{bits, dim, dim / 32};
}

bool drawable(const void* primitives, const U16* indices, const Point2I* points, S32 dim, U32* bits)
{
  return primitives && indices && points && bits && dim > 0 && dim % 32 == 0;
}

} // namespace

void bitRenderStrips(const void* primitives, S32 primitiveCount, S32 primitiveStride, const U16* indices,
                     const Point2I* points, S32 dim, U32* bits)
{
  if (!drawable(primitives, indices, points, dim, bits))
    return;
  const MaskTarget target = maskTarget(dim, bits);
  for (S32 p = 0; p < primitiveCount; p++)
  {
    S32 first = 0, count = 0;
    primitiveRange(primitives, p, primitiveStride, first, count);
    if (first < 0)
      continue;
    const U16* strip = indices + first;
    for (S32 i = 2; i < count; i++)
    {
      // Every other triangle swaps its two older vertices, so that all keep the strip's winding.
      const U16 i0 = (i & 1) ? strip[i - 1] : strip[i - 2];
      const U16 i1 = (i & 1) ? strip[i - 2] : strip[i - 1];
      const U16 i2 = strip[i];
      if (i0 == i1 || i1 == i2 || i0 == i2)
        continue;
      if (facesAway(points[i0], points[i1], points[i2]))
        continue;
      fillTriangle(target, points[i0], points[i1], points[i2]);
    }
  }
}

void bitRenderTriangles(const void* primitives, S32 primitiveCount, S32 primitiveStride, const U16* indices,
                        const Point2I* points, S32 dim, U32* bits)
{
  if (!drawable(primitives, indices, points, dim, bits))
    return;
  const MaskTarget target = maskTarget(dim, bits);
  for (S32 p = 0; p < primitiveCount; p++)
  {
    S32 first = 0, count = 0;
    primitiveRange(primitives, p, primitiveStride, first, count);
    if (first < 0)
      continue;
    const U16* list = indices + first;
    for (S32 i = 0; i + 2 < count; i += 3)
    {
      const Point2I& u = points[list[i]];
      const Point2I& v = points[list[i + 1]];
      const Point2I& w = points[list[i + 2]];
      if (facesAway(u, v, w))
        continue;
      fillTriangle(target, u, v, w);
    }
  }
}
