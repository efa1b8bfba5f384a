// The scene container's operations, included where a container type is instantiated (the scene's in
// vsxSceneContainer.cpp). The object type provides:
//   vsxContainerLinkT<Object>& getContainerLink();  bool getEnabled();  bool getVisible();  bool getIsPickable();
//   bool getIsSafeDeletePending();  bool getIsAlwaysInScope();  U32 getLayerMask();  U32 getGraphGroupMask();
//   U32 getCollisionLayers();  U32 getCollisionGroups();  bool getCollisionActiveSend();
//   bool getCollisionSuppress();  const RectF& getCollisionAreaRect();  const RectF& getWorldClipRectangle();
//   vsxPhysics& getParentPhysics();  void setLinePick(F32 fraction, const vsxVector& normal);  U32 getId().
#pragma once

#include "console/console.h"
#include "platform/profiler.h"
#include "VSX/common/vsxDebugStats.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/physics/vsxPhysics.h"
#include "VSX/scene/vsxSceneContainer.h"

#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vsxContainerDetail {

/// The boxes' intersection has a positive area (as RectF::intersect finds it); never true for a box with a NaN.
inline bool boxesMeet(const RectF& a, const RectF& b)
{
  const F32 aRight = a.point.x + a.extent.x, bRight = b.point.x + b.extent.x;
  const F32 aBottom = a.point.y + a.extent.y, bBottom = b.point.y + b.extent.y;
  return a.point.x < aRight && a.point.x < bRight && b.point.x < aRight && b.point.x < bRight &&
         a.point.y < aBottom && a.point.y < bBottom && b.point.y < aBottom && b.point.y < bBottom;
}

inline vsxContainerBounds boundsOf(const RectF& box)
{
  return {box.point.x, box.point.y, box.point.x + box.extent.x, box.point.y + box.extent.y};
}

/// A valid query box made ready for entryMeets: as lanes (minX, minY, maxX, maxY), a reference's box meets it
/// when box < high and low < box in every lane (high = (maxX, maxY, +inf, +inf), low = (-inf, -inf, minX, minY);
/// boxes in bins are finite). That leaves out the test that the reference's own box is not empty: one whose box
/// is empty may then pass, and its object's own box, empty too, is rejected by the object's test, as with the
/// full test.
struct QueryTest
{
  alignas(16) F32 high[4];
  alignas(16) F32 low[4];
};

inline QueryTest makeQueryTest(const vsxContainerBounds& query)
{
  const F32 inf = std::numeric_limits<F32>::infinity();
  return {{query.maxX, query.maxY, inf, inf}, {-inf, -inf, query.minX, query.minY}};
}

inline bool entryMeets(const vsxContainerBounds& bounds, const QueryTest& test)
{
#if defined(__SSE2__)
  const __m128 box = _mm_loadu_ps(&bounds.minX);
  const __m128 inside = _mm_and_ps(_mm_cmplt_ps(box, _mm_load_ps(test.high)), _mm_cmplt_ps(_mm_load_ps(test.low), box));
  return _mm_movemask_ps(inside) == 0xF;
#else
  return bool(int(bounds.minX < test.high[0]) & int(bounds.minY < test.high[1]) & int(bounds.maxX < test.high[2]) &
              int(bounds.maxY < test.high[3]) & int(test.low[0] < bounds.minX) & int(test.low[1] < bounds.minY) &
              int(test.low[2] < bounds.maxX) & int(test.low[3] < bounds.maxY));
#endif
}

/// entryMeets as a count, 1 or 0, worked out without a branch or a flag: the lanes' mask is 15 exactly when all
/// four tests hold, and 15 is the one mask below 16 that 1 carries past bit 3.
inline size_t entryMeetCount(const vsxContainerBounds& bounds, const QueryTest& test)
{
#if defined(__SSE2__)
  const __m128 box = _mm_loadu_ps(&bounds.minX);
  const __m128 inside = _mm_and_ps(_mm_cmplt_ps(box, _mm_load_ps(test.high)), _mm_cmplt_ps(_mm_load_ps(test.low), box));
  return (size_t(unsigned(_mm_movemask_ps(inside))) + 1) >> 4;
#else
  return size_t(entryMeets(bounds, test));
#endif
}

inline bool isFiniteBox(const RectF& box)
{
  return std::isfinite(box.point.x) && std::isfinite(box.point.y) && std::isfinite(box.extent.x) &&
         std::isfinite(box.extent.y) && std::isfinite(box.point.x + box.extent.x) &&
         std::isfinite(box.point.y + box.extent.y);
}

} // namespace vsxContainerDetail

template <class Object>
vsxSceneContainerT<Object>::vsxSceneContainerT()
    : mStats(nullptr), mBinSize(20.0f), mBinCount(256), mGridExtent(20.0f * 256.0f), mBins(nullptr),
      mBinTables(nullptr), mBinLengths(nullptr), mOverflowBin(nullptr), mFreeRuns(), mBlockRest(nullptr), mBlockRestCount(0), mQueryStamp(1)
{
  mBins = new Reference*[mBinCount * mBinCount]();
  mBinTables = new BinTable*[mBinCount * mBinCount]();
  mBinLengths = new U32[mBinCount * mBinCount]();
}

template <class Object> vsxSceneContainerT<Object>::~vsxSceneContainerT()
{
  forgetFiledObjects();
  freeStorage();
}

template <class Object> void vsxSceneContainerT<Object>::freeStorage()
{
  if (mBinTables)
    for (U32 i = 0, count = mBinCount * mBinCount; i < count; i++)
      delete mBinTables[i];
  delete[] mBinTables;
  mBinTables = nullptr;
  delete[] mBinLengths;
  mBinLengths = nullptr;
  delete[] mBins;
  mBins = nullptr;
  for (Reference* block : mReferenceBlocks)
    delete[] block;
  mReferenceBlocks.clear();
  for (Reference*& run : mFreeRuns)
    run = nullptr;
  mBlockRest = nullptr;
  mBlockRestCount = 0;
  mOverflowBin = nullptr;
  mAlwaysInScope.clear();
  mRecordStamps.clear();
  mRecordObjects.clear();
  mFreeRecords.clear();
}

template <class Object> template <class Fn> void vsxSceneContainerT<Object>::forEachFiledObject(Fn fn)
{
  if (mBins)
    for (U32 i = 0, count = mBinCount * mBinCount; i < count; i++)
      for (Reference* ref = mBins[i]; ref; ref = ref->next)
        fn(ref->object);
  for (Reference* ref = mOverflowBin; ref; ref = ref->next)
    fn(ref->object);
  for (Object* object : mAlwaysInScope)
    fn(object);
}

template <class Object> void vsxSceneContainerT<Object>::forgetFiledObjects()
{
  forEachFiledObject([](Object* object) { object->getContainerLink() = vsxContainerLinkT<Object>(); });
}

template <class Object> bool vsxSceneContainerT<Object>::initialise(vsxDebugStats* stats, F32 binSize, U32 binCount)
{
  forgetFiledObjects();
  freeStorage();
  mStats = stats;

  const F64 extent = F64(binSize) * F64(binCount);
  const bool usable = std::isfinite(binSize) && binSize >= 0.001f && binCount >= 1 && binCount <= MAX_BIN_COUNT &&
                      extent <= 1.0e9;
  if (usable) {
    mBinSize = binSize;
    mBinCount = binCount;
  } else {
    Con::warnf("vsxSceneContainer::initialise() - Invalid bin size '%g' or bin count '%u'; using %g and %u.",
               F64(binSize), binCount, F64(mBinSize), mBinCount);
  }
  mGridExtent = mBinSize * F32(mBinCount);
  mBins = new Reference*[mBinCount * mBinCount]();
  mBinTables = new BinTable*[mBinCount * mBinCount]();
  mBinLengths = new U32[mBinCount * mBinCount]();
  mQueryStamp = 1;
  return usable;
}

template <class Object> F32 vsxSceneContainerT<Object>::wrap(F32 x) const
{
  // Within one grid extent of the origin the remainder is x itself (exactly): no division needed.
  F32 w = (x > -mGridExtent && x < mGridExtent) ? x : mFmod(x, mGridExtent);
  if (w < 0.0f)
    w += mGridExtent;
  if (w >= mGridExtent)
    w = mGridExtent - 0.01f;
  return w;
}

template <class Object> S32 vsxSceneContainerT<Object>::binIndex(F32 wrapped) const
{
  // floor(q) for q above 0 and below the last index is the truncation of q; at or above the last index (an
  // integer) floor(q) is too, and below 1 (or NaN) both give 0.
  const F32 q = wrapped / mBinSize;
  if (!(q > 0.0f))
    return 0;
  const S32 last = S32(mBinCount) - 1;
  return q >= F32(last) ? last : S32(q);
}

template <class Object> void vsxSceneContainerT<Object>::getEdgeWindow(F32 v, F32* window) const
{
  // Inside one copy of the grid, [0, E) or (-E, 0), the bin of a value never decreases as the value grows: the
  // wrap is the value itself or the rounded sum value + E, and division and truncation keep order. So when both
  // ends of a window inside v's copy fall in v's bin, everything between them does too. The window is the bin's
  // extent pulled in a little, and it is checked through the very maths that files the object.
  window[0] = 1.0f;
  window[1] = 0.0f;
  const F32 extent = mGridExtent;
  if (!(v > -extent && v < extent))
    return;
  const S32 bin = binIndex(wrap(v));
  const F32 base = v >= 0.0f ? 0.0f : -extent;
  const F32 margin = mBinSize * (1.0f / 1024.0f);
  F32 low = base + F32(bin) * mBinSize + margin;
  F32 high = base + F32(bin + 1) * mBinSize - margin;
  if (v >= 0.0f) {
    low = low < 0.0f ? 0.0f : low;
    if (!(high < extent))
      return;
  } else {
    // No value of the window may wrap to the grid's edge, where the wrap takes a fixed value instead.
    if (!(low > -extent) || !(high < 0.0f) || !(high + extent < extent))
      return;
  }
  low = v < low ? v : low;
  high = v > high ? v : high;
  if (binIndex(wrap(low)) != bin || binIndex(wrap(high)) != bin)
    return;
  window[0] = low;
  window[1] = high;
}

template <class Object>
void vsxSceneContainerT<Object>::getEdgeWindows(F32 a, F32 b, S32 first, S32 last, F32* windows) const
{
  // Every value of a window falls in one bin, wherever the end stood when the window was drawn, so an end still
  // inside its window keeps it: a moving object that crosses into another bin usually does so with one end
  // only.
  const bool keepA = a >= windows[0] && a <= windows[1];
  const bool keepB = b >= windows[2] && b <= windows[3];
  // A range from the rule for intervals as long as the grid depends on the length alone.
  if (!(a <= b) || mGridExtent <= b - a) {
    windows[0] = windows[2] = 1.0f;
    windows[1] = windows[3] = 0.0f;
    return;
  }
  if (!keepA)
    getEdgeWindow(a, windows);
  if (!keepB)
    getEdgeWindow(b, windows + 2);
  // With both ends in one bin, whether the interval crosses the grid's edge depends on more than the bins:
  // such a range keeps its windows only when it does not cross and both ends lie in one copy of the grid,
  // where an interval that does not shrink below nothing cannot cross.
  const S32 n = S32(mBinCount);
  if (S32(U32(first) % U32(n)) == S32(U32(last) % U32(n)) && (last != first || (a >= 0.0f) != (b >= 0.0f))) {
    windows[0] = windows[2] = 1.0f;
    windows[1] = windows[3] = 0.0f;
  }
}

template <class Object>
bool vsxSceneContainerT<Object>::staysInBins(const vsxContainerLinkT<Object>& link, const RectF& box, F32 gridExtent)
{
  // The range of an interval follows from the bins of its two ends, except for the two rules that look at more:
  // an interval as long as the grid, and one whose ends share a bin (where the windows already demand that the
  // ends keep to one copy of the grid, in order).
  const F32* w = link.edgeWindows;
  const F32 left = box.point.x, right = box.point.x + box.extent.x;
  const F32 top = box.point.y, bottom = box.point.y + box.extent.y;
  return bool(int(left >= w[0]) & int(left <= w[1]) & int(right >= w[2]) & int(right <= w[3]) &
              int(top >= w[4]) & int(top <= w[5]) & int(bottom >= w[6]) & int(bottom <= w[7]) &
              int(left <= right) & int(top <= bottom) & int(right - left < gridExtent) &
              int(bottom - top < gridExtent));
}

template <class Object> void vsxSceneContainerT<Object>::getBinRange(F32 a, F32 b, S32& first, S32& last) const
{
  const F32 wa = wrap(a);
  first = binIndex(wa);
  // An interval as long as the grid covers every bin of the axis.
  if (mGridExtent <= b - a) {
    last = first + S32(mBinCount) - 1;
    return;
  }
  const F32 wb = wrap(b);
  last = binIndex(wb);
  if ((b != a && wa > wb) || last < first)
    last += S32(mBinCount);
}

template <class Object> bool vsxSceneContainerT<Object>::getRange(const RectF& box, Range& range) const
{
  if (!vsxContainerDetail::isFiniteBox(box))
    return false;
  getBinRange(box.point.x, box.point.x + box.extent.x, range.minColumn, range.maxColumn);
  getBinRange(box.point.y, box.point.y + box.extent.y, range.minRow, range.maxRow);
  return true;
}

template <class Object>
typename vsxSceneContainerT<Object>::Reference* vsxSceneContainerT<Object>::allocateRun(U32 sizeClass)
{
  PROFILE_HOT_SCOPE(vsxSceneContainer_allocateSceneBinReference);
  if (Reference* run = mFreeRuns[sizeClass]) {
    mFreeRuns[sizeClass] = run->next;
    return run;
  }
  const U32 size = 1u << sizeClass;
  if (mBlockRestCount < size) {
    PROFILE_HOT_SCOPE(vsxSceneContainer_addSceneReferenceBlock);
    // What is left of the block goes to the free runs, cut in powers of two from its start (each piece stays
    // aligned to its size within the block), and a new block is cut from.
    while (mBlockRestCount > 0) {
      U32 pieceClass = 0;
      while ((2u << pieceClass) <= mBlockRestCount)
        pieceClass++;
      freeRun(mBlockRest, 1u << pieceClass);
      mBlockRest += 1u << pieceClass;
      mBlockRestCount -= 1u << pieceClass;
    }
    const U32 blockSize = size > REFERENCE_BLOCK_SIZE ? size : REFERENCE_BLOCK_SIZE;
    Reference* block = new Reference[blockSize];
    mReferenceBlocks.push_back(block);
    mBlockRest = block;
    mBlockRestCount = blockSize;
  }
  Reference* run = mBlockRest;
  mBlockRest += size;
  mBlockRestCount -= size;
  return run;
}

template <class Object> void vsxSceneContainerT<Object>::freeRun(Reference* run, U32 capacity)
{
  PROFILE_HOT_SCOPE(vsxSceneContainer_freeSceneBinReference);
  U32 sizeClass = 0;
  while ((1u << sizeClass) < capacity)
    sizeClass++;
  run->next = mFreeRuns[sizeClass];
  mFreeRuns[sizeClass] = run;
}

template <class Object>
typename vsxSceneContainerT<Object>::Reference* vsxSceneContainerT<Object>::reserveReferences(vsxContainerLinkT<Object>& link,
                                                                                           U32 count)
{
  // A run larger than needed is kept: an object that moves over fewer bins for a while needs it again later.
  if (count <= link.refCapacity)
    return link.refs;
  if (link.refs)
    freeRun(link.refs, link.refCapacity);
  U32 sizeClass = 0;
  while ((1u << sizeClass) < count)
    sizeClass++;
  link.refs = allocateRun(sizeClass);
  link.refCapacity = 1u << sizeClass;
  return link.refs;
}

template <class Object> void vsxSceneContainerT<Object>::insertReference(Reference* ref, Reference*& head)
{
  ref->previousLink = &head;
  ref->next = head;
  if (head)
    head->previousLink = &ref->next;
  head = ref;
}

template <class Object> void vsxSceneContainerT<Object>::insertInBin(Reference* ref, U32 binIndex)
{
  insertReference(ref, mBins[binIndex]);
  ref->bin = binIndex;
  ++mBinLengths[binIndex];
  // A bin without a table gets one when a collision query first walks it long (see findPotentialCollisions).
  BinTable* table = mBinTables[binIndex];
  if (!table)
    return;
  if (table->count == table->capacity) {
    // Closed up when a quarter or more are gaps, else twice the size.
    const U32 live = table->count - table->gaps;
    repackTable(*table, live * 4 / 3 < table->capacity ? table->capacity : table->capacity * 2);
  }
  table->put(table->count++, ref);
}

template <class Object> void vsxSceneContainerT<Object>::buildTable(U32 binIndex)
{
  const U32 length = mBinLengths[binIndex];
  BinTable* table = new BinTable;
  table->capacity = length * 2;
  table->minX = new F32[table->capacity * 4];
  table->minY = table->minX + table->capacity;
  table->maxX = table->minY + table->capacity;
  table->maxY = table->maxX + table->capacity;
  table->refs = new Reference*[table->capacity];
  table->count = length;
  // The list runs from the newest reference, the table from the oldest.
  U32 slot = length;
  for (Reference* ref = mBins[binIndex]; ref; ref = ref->next) {
    table->put(--slot, ref);
  }
  mBinTables[binIndex] = table;
}

template <class Object>
void vsxSceneContainerT<Object>::removeFromTable(Reference* ref, U32 binIndex, U32 length)
{
  BinTable* table = mBinTables[binIndex];
  if (length < kTableDropLength) {
    delete table;
    mBinTables[binIndex] = nullptr;
    return;
  }
  const U32 slot = ref->slot;
  table->refs[slot] = nullptr;
  // A gap's box meets no query: its low corner is above every finite box's high one.
  const F32 inf = std::numeric_limits<F32>::infinity();
  table->minX[slot] = table->minY[slot] = inf;
  table->maxX[slot] = table->maxY[slot] = -inf;
  table->gaps++;
  // Gaps at the end are dropped at once; elsewhere the table closes up once a quarter of it is gaps.
  while (table->count > 0 && !table->refs[table->count - 1]) {
    table->count--;
    table->gaps--;
  }
  if (table->gaps >= 8 && table->gaps * 4 > table->count)
    repackTable(*table, table->capacity);
}

template <class Object> void vsxSceneContainerT<Object>::repackTable(BinTable& table, U32 capacity)
{
  F32* block = capacity == table.capacity ? nullptr : new F32[capacity * 4];
  Reference** refs = capacity == table.capacity ? table.refs : new Reference*[capacity];
  F32* minX = block ? block : table.minX;
  F32* minY = minX + capacity;
  F32* maxX = minY + capacity;
  F32* maxY = maxX + capacity;
  U32 live = 0;
  for (U32 i = 0; i < table.count; i++) {
    Reference* ref = table.refs[i];
    if (!ref)
      continue;
    minX[live] = table.minX[i];
    minY[live] = table.minY[i];
    maxX[live] = table.maxX[i];
    maxY[live] = table.maxY[i];
    refs[live] = ref;
    ref->slot = live++;
  }
  if (block) {
    delete[] table.minX;
    delete[] table.refs;
  }
  table.minX = minX;
  table.minY = minY;
  table.maxX = maxX;
  table.maxY = maxY;
  table.refs = refs;
  table.capacity = capacity;
  table.count = live;
  table.gaps = 0;
}

template <class Object> void vsxSceneContainerT<Object>::addSceneObject(Object* object)
{
  vsxContainerLinkT<Object>& link = object->getContainerLink();
  if (link.filed)
    removeSceneObject(object);

  link.filed = true;
  link.record = allocateRecord(object);
  if (object->getIsAlwaysInScope()) {
    link.inScopeList = true;
    mAlwaysInScope.push_back(object);
    return;
  }
  link.inScopeList = false;

  Range range;
  const bool finite = getRange(object->getCollisionAreaRect(), range);
  fileInBins(object, finite, range);
}

template <class Object> void vsxSceneContainerT<Object>::fileInBins(Object* object, bool finite, const Range& range)
{
  vsxContainerLinkT<Object>& link = object->getContainerLink();
  link.refBounds = widenedBounds(object, object->getCollisionAreaRect());
  const S32 n = S32(mBinCount);
  const bool inBins =
      finite && (range.maxColumn - range.minColumn + 1 < n || range.maxRow - range.minRow + 1 < n);
  const U32 count = inBins ? U32(range.maxColumn - range.minColumn + 1) * U32(range.maxRow - range.minRow + 1) : 1;
  Reference* refs = reserveReferences(link, count);
  link.refCount = count;
  for (U32 i = 0; i < count; i++) {
    refs[i].object = object;
    refs[i].record = link.record;
    refs[i].bounds = link.refBounds;
  }
  if (!finite) {
    // A box that is not finite is kept where every query looks, and no query's box test admits it. Its range
    // is one no finite box has.
    link.minColumn = link.minRow = link.maxColumn = link.maxRow = -1;
    link.edgeWindows[0] = link.edgeWindows[2] = link.edgeWindows[4] = link.edgeWindows[6] = 1.0f;
    link.edgeWindows[1] = link.edgeWindows[3] = link.edgeWindows[5] = link.edgeWindows[7] = 0.0f;
    refs[0].bin = ~0u;
    insertReference(refs, mOverflowBin);
    return;
  }
  link.minColumn = range.minColumn;
  link.minRow = range.minRow;
  link.maxColumn = range.maxColumn;
  link.maxRow = range.maxRow;
  const RectF& box = object->getCollisionAreaRect();
  getEdgeWindows(box.point.x, box.point.x + box.extent.x, range.minColumn, range.maxColumn, link.edgeWindows);
  getEdgeWindows(box.point.y, box.point.y + box.extent.y, range.minRow, range.maxRow, link.edgeWindows + 4);
  if (!inBins) {
    refs[0].bin = ~0u;
    insertReference(refs, mOverflowBin);
    return;
  }
  // At the head of each bin of the range, as a new object is: the bins' orders are those of removing the
  // object and adding it again. A range starts in the grid and spans less than twice round it, so the bins
  // follow by counting round rather than by a remainder each.
  const U32 firstColumn = U32(range.minColumn) % mBinCount;
  U32 gridRow = U32(range.minRow) % mBinCount;
  U32 i = 0;
  for (S32 row = range.minRow; row <= range.maxRow; row++) {
    const U32 rowStart = mBinCount * gridRow;
    U32 gridColumn = firstColumn;
    for (S32 column = range.minColumn; column <= range.maxColumn; column++) {
      insertInBin(&refs[i++], rowStart + gridColumn);
      if (++gridColumn == mBinCount)
        gridColumn = 0;
    }
    if (++gridRow == mBinCount)
      gridRow = 0;
  }
}

template <class Object> void vsxSceneContainerT<Object>::unlinkReferences(vsxContainerLinkT<Object>& link)
{
  // The references lie side by side, so the reads of their neighbours in the bins' lists do not wait on one
  // another.
  Reference* refs = link.refs;
  for (U32 i = 0, count = link.refCount; i < count; i++) {
    Reference* ref = &refs[i];
    *ref->previousLink = ref->next;
    if (ref->next)
      ref->next->previousLink = ref->previousLink;
    // A grid reference is counted out of its bin, and out of the bin's table when there is one.
    const U32 binIndex = ref->bin;
    if (binIndex != ~0u) {
      ref->bin = ~0u;
      const U32 length = --mBinLengths[binIndex];
      if (mBinTables[binIndex])
        removeFromTable(ref, binIndex, length);
    }
  }
  link.refCount = 0;
}

template <class Object> void vsxSceneContainerT<Object>::removeSceneObject(Object* object)
{
  vsxContainerLinkT<Object>& link = object->getContainerLink();
  if (!link.filed)
    return;
  if (link.inScopeList) {
    bool found = false;
    for (U32 i = 0; i < mAlwaysInScope.size(); i++)
      if (mAlwaysInScope[i] == object) {
        mAlwaysInScope[i] = mAlwaysInScope.last();
        mAlwaysInScope.pop_back();
        found = true;
        break;
      }
    if (!found)
      Con::warnf("vsxSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%u)",
                 U32(object->getId()));
  } else {
    unlinkReferences(link);
  }
  if (link.refs)
    freeRun(link.refs, link.refCapacity);
  if (link.record < mRecordStamps.size()) {
    // Grown by doubling, as the table: a scene may let thousands of objects go at once.
    if (mFreeRecords.size() == mFreeRecords.capacity())
      mFreeRecords.reserve(mFreeRecords.size() < 64 ? 64 : mFreeRecords.size() * 2);
    mFreeRecords.push_back(link.record);
    mRecordObjects[link.record] = nullptr;
  }
  link = vsxContainerLinkT<Object>();
}

template <class Object> void vsxSceneContainerT<Object>::checkSceneObjectBins(Object* object)
{
  PROFILE_HOT_SCOPE(vsxSceneContainer_BinRelocation);
  if (!object->getEnabled())
    return;
  vsxContainerLinkT<Object>& link = object->getContainerLink();
  if (!link.filed) {
    addSceneObject(object);
    return;
  }
  // An object whose always-in-scope flag changed since it was filed moves between the list and the bins.
  if (link.inScopeList != object->getIsAlwaysInScope()) {
    addSceneObject(object);
    return;
  }
  if (link.inScopeList)
    return;

  const RectF& box = object->getCollisionAreaRect();
  if (!staysInBins(link, box, mGridExtent)) {
    Range range;
    const bool finite = getRange(box, range);
    if (!finite)
      range.minColumn = range.minRow = range.maxColumn = range.maxRow = -1;
    if (range.minColumn != link.minColumn || range.minRow != link.minRow || range.maxColumn != link.maxColumn ||
        range.maxRow != link.maxRow) {
      // Filed anew at the head of each bin of the new range, as removing and adding it would, in the run of
      // references it has when that is large enough.
      unlinkReferences(link);
      fileInBins(object, finite, range);
      if (mStats)
        mStats->binRelocations++;
      return;
    }
    // The same bins after all: the windows are drawn again around where the box is now.
    if (finite) {
      getEdgeWindows(box.point.x, box.point.x + box.extent.x, range.minColumn, range.maxColumn, link.edgeWindows);
      getEdgeWindows(box.point.y, box.point.y + box.extent.y, range.minRow, range.maxRow, link.edgeWindows + 4);
    }
  }
  // Same bins. The box the references keep follows the object once it is no longer inside it.
  const vsxContainerBounds bounds = vsxContainerDetail::boundsOf(box);
  const vsxContainerBounds& kept = link.refBounds;
  if (bounds.minX >= kept.minX && bounds.minY >= kept.minY && bounds.maxX <= kept.maxX && bounds.maxY <= kept.maxY)
    return;
  link.refBounds = widenedBounds(object, box);
  Reference* refs = link.refs;
  for (U32 i = 0, count = link.refCount; i < count; i++) {
    refs[i].bounds = link.refBounds;
    updateTableBox(&refs[i]);
  }
}

template <class Object>
vsxContainerBounds vsxSceneContainerT<Object>::widenedBounds(Object* object, const RectF& box) const
{
  // As far as the object's body goes in four ticks, at most an eighth of a bin, each way: a moving object
  // rewrites its references every few ticks rather than every tick, while one at rest keeps its own box, so
  // that queries among close neighbours (a pile) stay selective. Subtracting from the low corner and adding to
  // the high one never yields a smaller box.
  const vsxVector& velocity = object->getParentPhysics().getLinearVelocity();
  const F32 reach = (std::fabs(velocity.x) + std::fabs(velocity.y)) * 0.128f;
  const F32 limit = mBinSize * 0.125f;
  const F32 slack = reach < limit ? reach : limit;
  const vsxContainerBounds exact = vsxContainerDetail::boundsOf(box);
  return {exact.minX - slack, exact.minY - slack, exact.maxX + slack, exact.maxY + slack};
}

template <class Object> U32 vsxSceneContainerT<Object>::nextQueryStamp()
{
  if (++mQueryStamp == 0) {
    // The stamp has gone all the way round: old stamps could now match, so every object starts afresh.
    for (U32& kept : mRecordStamps)
      kept = 0;
    mQueryStamp = 1;
  }
  return mQueryStamp;
}

template <class Object> U32 vsxSceneContainerT<Object>::allocateRecord(Object* object)
{
  if (!mFreeRecords.empty()) {
    const U32 record = mFreeRecords.last();
    mFreeRecords.pop_back();
    mRecordStamps[record] = 0;
    mRecordObjects[record] = object;
    return record;
  }
  // Grown by doubling: scenes add objects by the thousand.
  if (mRecordStamps.size() == mRecordStamps.capacity()) {
    mRecordStamps.reserve(mRecordStamps.size() < 64 ? 64 : mRecordStamps.size() * 2);
    mRecordObjects.reserve(mRecordStamps.capacity());
  }
  mRecordStamps.push_back(0);
  mRecordObjects.push_back(object);
  return mRecordStamps.size() - 1;
}

template <class Object>
template <class Visit>
void vsxSceneContainerT<Object>::walkBinMeeting(Reference* head, const vsxContainerBounds& query, Visit visit)
{
  if (!head || !(query.minX < query.maxX) || !(query.minY < query.maxY))
    return;
  // The boxes are tested a stretch at a time without a branch, the references that meet collected in order;
  // then their objects are visited.
  const vsxContainerDetail::QueryTest test = vsxContainerDetail::makeQueryTest(query);
  constexpr size_t kStretch = 64;
  Reference* hits[kStretch];
  Reference* ref = head;
  while (ref) {
    // A stretch ends with the list or when the hits leave no room for two more: the hit count is the only
    // counter the walk keeps. The references go two a step, the room for both checked once: nearly every one is
    // rejected, and the loop's checks were a fair part of its cost.
    size_t found = 0;
    do {
      Reference* second = ref->next;
      hits[found] = ref;
      found += vsxContainerDetail::entryMeetCount(ref->bounds, test);
      if (!second) {
        ref = nullptr;
        break;
      }
      hits[found] = second;
      found += vsxContainerDetail::entryMeetCount(second->bounds, test);
      ref = second->next;
    } while (ref && found < kStretch - 1);
    for (size_t i = 0; i < found; i++)
      visit(hits[i]->object, hits[i]->record);
  }
}

template <class Object>
template <class Visit>
void vsxSceneContainerT<Object>::walkTableMeeting(U32 binIndex, const vsxContainerBounds& query, Visit visit)
{
  const BinTable* table = mBinTables[binIndex];
  if (!table || !(query.minX < query.maxX) || !(query.minY < query.maxY))
    return;
  // The tests of entryMeets: the boxes in a table are finite, so its tests against the infinities always hold and
  // are left out. Four boxes a step from the end back, the hits of each step collected from the highest slot
  // down: the list's order. Then their objects are visited.
  constexpr U32 kStretch = 64;
  Reference* hits[kStretch];
  U32 found = 0;
  U32 slot = table->count;
  const F32* minX = table->minX;
  const F32* minY = table->minY;
  const F32* maxX = table->maxX;
  const F32* maxY = table->maxY;
  Reference* const* refs = table->refs;
#if defined(__SSE2__)
  const __m128 queryMaxX = _mm_set1_ps(query.maxX), queryMaxY = _mm_set1_ps(query.maxY);
  const __m128 queryMinX = _mm_set1_ps(query.minX), queryMinY = _mm_set1_ps(query.minY);
#endif
  while (slot > 0) {
#if defined(__SSE2__)
    if (slot >= 4) {
      slot -= 4;
      const __m128 meets =
          _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(minX + slot), queryMaxX),
                                _mm_cmplt_ps(_mm_loadu_ps(minY + slot), queryMaxY)),
                     _mm_and_ps(_mm_cmplt_ps(queryMinX, _mm_loadu_ps(maxX + slot)),
                                _mm_cmplt_ps(queryMinY, _mm_loadu_ps(maxY + slot))));
      U32 mask = U32(_mm_movemask_ps(meets));
      while (mask) {
        const U32 lane = 31u - U32(__builtin_clz(mask));
        hits[found++] = refs[slot + lane];
        mask ^= 1u << lane;
      }
    } else
#endif
    {
      slot--;
      if (minX[slot] < query.maxX && minY[slot] < query.maxY && query.minX < maxX[slot] && query.minY < maxY[slot])
        hits[found++] = refs[slot];
    }
    if (found > kStretch - 4 || slot == 0) {
      for (U32 i = 0; i < found; i++)
        visit(hits[i]->object, hits[i]->record);
      found = 0;
    }
  }
}

template <class Object>
template <class Visit>
void vsxSceneContainerT<Object>::walkRowMeeting(S32 row, S32 firstColumn, S32 lastColumn,
                                                const vsxContainerBounds& query, Visit visit)
{
  if (!(query.minX < query.maxX) || !(query.minY < query.maxY))
    return;
  if (mRowWalkVisiting) {
    for (S32 column = firstColumn; column <= lastColumn; column++)
      walkBinMeeting(bin(column, row), query, visit);
    return;
  }
  const vsxContainerDetail::QueryTest test = vsxContainerDetail::makeQueryTest(query);
  for (S32 column = firstColumn; column <= lastColumn; column += S32(ROW_WALK_LANES)) {
    const U32 lanes = U32(lastColumn - column + 1) < ROW_WALK_LANES ? U32(lastColumn - column + 1) : ROW_WALK_LANES;
    Reference* cursors[ROW_WALK_LANES];
    for (U32 lane = 0; lane < lanes; lane++) {
      cursors[lane] = bin(column + S32(lane), row);
      mLaneHits[lane].clear();
    }
    // One reference of each unfinished list a step: the lists' next reads do not wait for one another.
    for (bool walking = true; walking;) {
      walking = false;
      for (U32 lane = 0; lane < lanes; lane++) {
        Reference* ref = cursors[lane];
        if (!ref)
          continue;
        walking = true;
        if (vsxContainerDetail::entryMeets(ref->bounds, test))
          mLaneHits[lane].push_back(ref);
        cursors[lane] = ref->next;
      }
    }
    // Visited bin after bin, each in its own order: the order of walking the bins one at a time.
    mRowWalkVisiting = true;
    for (U32 lane = 0; lane < lanes; lane++)
      for (Reference* ref : mLaneHits[lane])
        visit(ref->object, ref->record);
    mRowWalkVisiting = false;
  }
}

template <class Object>
U32 vsxSceneContainerT<Object>::findObjects(const RectF& box, U32 layerMask, U32 groupMask, bool showInvisible,
                                            bool pickableOnly, Callback callback, void* userData, Object* excluded,
                                            bool useWorldClip)
{
  PROFILE_SCOPE(vsxSceneContainer_findObjects);
  const U32 stamp = nextQueryStamp();
  U32 found = 0;

  // An object filed in several bins is looked at once: its stamp, kept by the container, is checked first, so
  // that a repeat costs no read of the object. Nothing an object is tested for changes during a query, so
  // stamping it before the tests rejects the same objects as stamping after.
  auto examine = [&](Object* object, U32 record, bool testBox) {
    if (!takeStamp(record, stamp))
      return;
    if (object == excluded || !object->getEnabled() || object->getIsSafeDeletePending())
      return;
    if (pickableOnly && !object->getIsPickable())
      return;
    if (!object->getVisible() && !showInvisible)
      return;
    if (!(object->getGraphGroupMask() & groupMask) || !(object->getLayerMask() & layerMask))
      return;
    if (testBox && !vsxContainerDetail::boxesMeet(
                       useWorldClip ? object->getWorldClipRectangle() : object->getCollisionAreaRect(), box))
      return;
    callback(object, userData);
    found++;
  };

  const vsxContainerBounds queryBounds = vsxContainerDetail::boundsOf(box);
  Range range;
  if (getRange(box, range)) {
    // A query as large as the grid visits each bin once.
    const S32 n = S32(mBinCount);
    if (range.maxColumn - range.minColumn >= n)
      range.maxColumn = range.minColumn + n - 1;
    if (range.maxRow - range.minRow >= n)
      range.maxRow = range.minRow + n - 1;
    for (S32 row = range.minRow; row <= range.maxRow; row++) {
      if (mStats)
        mStats->binSearches += U32(range.maxColumn - range.minColumn + 1);
      // The world clip box is not what the references hold: every reference is examined then.
      if (useWorldClip) {
        for (S32 column = range.minColumn; column <= range.maxColumn; column++)
          for (Reference* ref = bin(column, row); ref; ref = ref->next)
            examine(ref->object, ref->record, true);
      } else {
        walkRowMeeting(row, range.minColumn, range.maxColumn, queryBounds,
                       [&](Object* object, U32 record) { examine(object, record, true); });
      }
    }
  }
  if (mStats)
    mStats->binSearches++;
  for (Reference* ref = mOverflowBin; ref; ref = ref->next)
    examine(ref->object, ref->record, true);
  for (Object* object : mAlwaysInScope) {
    if (mStats)
      mStats->binSearches++;
    examine(object, object->getContainerLink().record, false);
  }
  return found;
}

template <class Object>
bool vsxSceneContainerT<Object>::sharesBin(const vsxContainerLinkT<Object>& link, const Range& range) const
{
  // Two runs of bins round an axis of n meet when either one's first bin lies in the other.
  const U32 n = mBinCount;
  auto runsMeet = [n](S32 firstA, S32 lastA, S32 firstB, S32 lastB) {
    const U32 lengthA = U32(lastA - firstA) + 1, lengthB = U32(lastB - firstB) + 1;
    if (lengthA >= n || lengthB >= n)
      return true;
    const U32 a = U32(firstA) % n, b = U32(firstB) % n;
    return (b + n - a) % n < lengthA || (a + n - b) % n < lengthB;
  };
  return runsMeet(link.minColumn, link.maxColumn, range.minColumn, range.maxColumn) &&
         runsMeet(link.minRow, link.maxRow, range.minRow, range.maxRow);
}

template <class Object>
U32 vsxSceneContainerT<Object>::findObjectsAnyOrder(const RectF& box, U32 layerMask, U32 groupMask,
                                                    bool showInvisible, bool pickableOnly, Callback callback,
                                                    void* userData, Object* excluded)
{
  Range range;
  const bool finite = getRange(box, range);
  U32 bins = 0;
  if (finite)
    bins = clampQueryRange(range);
  // Taking every filed object is the cheaper way once the box covers a quarter as many bins as there are
  // objects: the bins alone then cost about as much, and an object has about seven references at the usual
  // sizes, most of them inside a box that large.
  if (!finite || U64(bins) * 4 < U64(mRecordObjects.size()))
    return findObjects(box, layerMask, groupMask, showInvisible, pickableOnly, callback, userData, excluded, false);
  return findObjectsByRecords(box, layerMask, groupMask, showInvisible, pickableOnly, callback, userData, excluded);
}

template <class Object>
U32 vsxSceneContainerT<Object>::findObjectsByRecords(const RectF& box, U32 layerMask, U32 groupMask,
                                                     bool showInvisible, bool pickableOnly, Callback callback,
                                                     void* userData, Object* excluded)
{
  Range range;
  if (!getRange(box, range))
    return findObjects(box, layerMask, groupMask, showInvisible, pickableOnly, callback, userData, excluded, false);
  const U32 bins = clampQueryRange(range);

  PROFILE_SCOPE(vsxSceneContainer_findObjects);
  // The query counts as findObjects counts it, its bins and the objects it looks at.
  nextQueryStamp();
  if (mStats)
    mStats->binSearches += bins + 1 + mAlwaysInScope.size();
  const vsxContainerBounds query = vsxContainerDetail::boundsOf(box);
  const vsxContainerDetail::QueryTest test = vsxContainerDetail::makeQueryTest(query);
  // The bins' walk reaches nothing for an empty box.
  const bool walksBins = query.minX < query.maxX && query.minY < query.maxY;
  const S32 n = S32(mBinCount);
  U32 found = 0;
  // Most ranges lie within the first copy of the grid, as a view's usually does: two such ranges share a bin
  // when they overlap, which needs no remainders.
  const bool queryInGrid = range.minColumn >= 0 && range.maxColumn < n && range.minRow >= 0 && range.maxRow < n &&
                           range.minColumn <= range.maxColumn && range.minRow <= range.maxRow;
  auto sharesQueryBin = [&](const vsxContainerLinkT<Object>& link) {
    if (queryInGrid && link.minColumn >= 0 && link.maxColumn < n && link.minRow >= 0 && link.maxRow < n &&
        link.minColumn <= link.maxColumn && link.minRow <= link.maxRow)
      return link.minColumn <= range.maxColumn && range.minColumn <= link.maxColumn && link.minRow <= range.maxRow &&
             range.minRow <= link.maxRow;
    return sharesBin(link, range);
  };
  // An object is reached by findObjects' walk when it is always in scope, in the overflow bin, or filed in a bin
  // of the box's range with references whose box meets the query box; then it passes the same tests. Read by
  // index: the table is not to change during the query, and this way a callback that files an object anyway
  // does no harm.
  for (U32 i = 0; i < mRecordObjects.size(); i++) {
    Object* object = mRecordObjects[i];
    if (!object)
      continue;
    const vsxContainerLinkT<Object>& link = object->getContainerLink();
    const bool inOverflow = !link.inScopeList && (link.minColumn < 0 || !(link.maxColumn - link.minColumn + 1 < n ||
                                                                         link.maxRow - link.minRow + 1 < n));
    if (!link.inScopeList && !inOverflow &&
        (!walksBins || !vsxContainerDetail::entryMeets(link.refBounds, test) || !sharesQueryBin(link)))
      continue;
    if (object == excluded || !object->getEnabled() || object->getIsSafeDeletePending())
      continue;
    if (pickableOnly && !object->getIsPickable())
      continue;
    if (!object->getVisible() && !showInvisible)
      continue;
    if (!(object->getGraphGroupMask() & groupMask) || !(object->getLayerMask() & layerMask))
      continue;
    if (!link.inScopeList && !vsxContainerDetail::boxesMeet(object->getCollisionAreaRect(), box))
      continue;
    callback(object, userData);
    found++;
  }
  return found;
}

template <class Object>
U32 vsxSceneContainerT<Object>::findObjects(const vsxVector& point, U32 layerMask, U32 groupMask, bool showInvisible,
                                            Callback callback, void* userData, Object* excluded, bool useWorldClip)
{
  return findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, showInvisible, true, callback,
                     userData, excluded, useWorldClip);
}

template <class Object>
bool vsxSceneContainerT<Object>::findObjectsAlongLine(const vsxVector& start, const vsxVector& end, U32 layerMask,
                                                      U32 groupMask, bool showInvisible, Callback callback,
                                                      void* userData, Object* excluded)
{
  const U32 stamp = nextQueryStamp();
  bool anyFound = false;
  const bool finite = std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(end.x) && std::isfinite(end.y);

  auto examine = [&](Object* object, U32 record, bool testBox) {
    if (object == excluded || !object->getEnabled() || object->getIsSafeDeletePending() || !object->getIsPickable())
      return;
    if (!object->getVisible() && !showInvisible)
      return;
    if (!takeStamp(record, stamp))
      return;
    if (!(object->getGraphGroupMask() & groupMask) || !(object->getLayerMask() & layerMask))
      return;
    if (testBox) {
      const RectF& box = object->getCollisionAreaRect();
      if (!vsxLineRectIntersect(start, end, box.point, box.point + box.extent))
        return;
    }
    vsxVector normal;
    F32 fraction;
    if (!object->getParentPhysics().castLine(start, end, normal, fraction))
      return;
    object->setLinePick(fraction, normal);
    callback(object, userData);
    anyFound = true;
  };

  for (Reference* ref = mOverflowBin; ref; ref = ref->next)
    examine(ref->object, ref->record, false);
  if (!finite)
    return anyFound;

  auto visit = [&](S32 column, S32 row) {
    if (mStats)
      mStats->binSearches++;
    for (Reference* ref = bin(column, row); ref; ref = ref->next)
      if (vsxLineRectIntersect(start, end, Point2F(ref->bounds.minX, ref->bounds.minY),
                               Point2F(ref->bounds.maxX, ref->bounds.maxY)))
        examine(ref->object, ref->record, true);
  };

  // Order the end points so that x grows.
  F32 x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;
  if (x1 < x0) {
    F32 t = x0;
    x0 = x1;
    x1 = t;
    t = y0;
    y0 = y1;
    y1 = t;
  }
  const F32 yMin = y0 < y1 ? y0 : y1;
  const F32 yMax = y0 < y1 ? y1 : y0;
  S32 c0, c1, r0, r1;
  getBinRange(x0, x1, c0, c1);
  getBinRange(yMin, yMax, r0, r1);
  const F32 dx = x1 - x0;
  const F32 dy = yMax - yMin;

  if (dx < mGridExtent && c0 == c1) {
    for (S32 row = r0; row <= r1; row++)
      visit(c0, row);
  } else if (dy < mGridExtent && r0 == r1) {
    for (S32 column = c0; column <= c1; column++)
      visit(column, r0);
  } else if (dx >= mGridExtent) {
    // The segment crosses the whole grid along x: every column, over the rows it spans. This bounds the walk
    // whatever the segment's length; the exact test of each object decides.
    for (S32 row = r0; row <= r1; row++)
      for (S32 column = 0; column < S32(mBinCount); column++)
        visit(column, row);
  } else {
    // Column by column, the rows the segment spans over each column's x-span.
    const F32 slope = (y1 - y0) / dx;
    const F32 base = x0 - wrap(x0); // the x where the grid copy holding x0 starts
    for (S32 column = c0; column <= c1; column++) {
      F32 xa = base + F32(column) * mBinSize;
      F32 xb = xa + mBinSize;
      xa = xa > x0 ? xa : x0;
      xb = xb < x1 ? xb : x1;
      if (xb < xa)
        xb = xa;
      const F32 ya = y0 + (xa - x0) * slope;
      const F32 yb = y0 + (xb - x0) * slope;
      S32 rowFirst, rowLast;
      getBinRange(ya < yb ? ya : yb, ya < yb ? yb : ya, rowFirst, rowLast);
      for (S32 row = rowFirst; row <= rowLast; row++)
        visit(column, row);
    }
  }
  return anyFound;
}

template <class Object> RectF vsxSceneContainerT<Object>::sweptBoxOf(Object* object, F32 elapsed)
{
  RectF sweptBox = object->getCollisionAreaRect();
  const vsxPhysics& body = object->getParentPhysics();
  vsxVector d;
  if (body.getForwardMovementOnly())
    d = vsxVector(0.0f, -body.getLinearVelocity().len() * elapsed).mulMatrix(body.getRotationMatrix());
  else
    d = body.getLinearVelocity() * elapsed;
  if (d.x < 0.0f) {
    sweptBox.point.x += d.x;
    sweptBox.extent.x -= d.x;
  } else {
    sweptBox.extent.x += d.x;
  }
  if (d.y < 0.0f) {
    sweptBox.point.y += d.y;
    sweptBox.extent.y -= d.y;
  } else {
    sweptBox.extent.y += d.y;
  }
  return sweptBox;
}

template <class Object> U32 vsxSceneContainerT<Object>::clampQueryRange(Range& range) const
{
  const S32 n = S32(mBinCount);
  if (range.maxColumn - range.minColumn >= n)
    range.maxColumn = range.minColumn + n - 1;
  if (range.maxRow - range.minRow >= n)
    range.maxRow = range.minRow + n - 1;
  return U32(range.maxColumn - range.minColumn + 1) * U32(range.maxRow - range.minRow + 1);
}

template <class Object>
U32 vsxSceneContainerT<Object>::findPotentialCollisions(Object* object, F32 elapsed, Callback callback,
                                                        void* userData, RectF& sweptBox)
{
  PROFILE_HOT_SCOPE(vsxSceneContainer_findPotentialCollisions);
  if (!object->getCollisionActiveSend() || object->getCollisionSuppress() || !object->getEnabled())
    return 0;

  sweptBox = sweptBoxOf(object, elapsed);
  const U32 stamp = nextQueryStamp();
  const U32 groups = object->getCollisionGroups();
  const U32 layers = object->getCollisionLayers();
  U32 found = 0;

  auto examine = [&](Object* candidate, U32 record) {
    if (!takeStamp(record, stamp))
      return;
    if (candidate == object || !candidate->getEnabled() || candidate->getIsSafeDeletePending())
      return;
    if (!(candidate->getGraphGroupMask() & groups) || !(candidate->getLayerMask() & layers))
      return;
    if (!vsxContainerDetail::boxesMeet(candidate->getCollisionAreaRect(), sweptBox))
      return;
    callback(candidate, userData);
    found++;
  };

  const vsxContainerBounds sweptBounds = vsxContainerDetail::boundsOf(sweptBox);
  Range range;
  if (getRange(sweptBox, range)) {
    clampQueryRange(range);
    for (S32 row = range.minRow; row <= range.maxRow; row++)
      for (S32 column = range.minColumn; column <= range.maxColumn; column++) {
        if (mStats)
          mStats->binCollisions++;
        // A bin of a few references has no table: its list is walked. A long one is given its table here, by
        // the first query that walks it: scenes whose objects never query collisions (sprites that only move)
        // keep none up to date.
        const U32 binIndex = U32(column) % mBinCount + mBinCount * (U32(row) % mBinCount);
        if (!mBinTables[binIndex] && mBinLengths[binIndex] >= kTableBuildLength)
          buildTable(binIndex);
        if (mBinTables[binIndex])
          walkTableMeeting(binIndex, sweptBounds, examine);
        else
          walkBinMeeting(mBins[binIndex], sweptBounds, examine);
      }
  }
  if (mStats)
    mStats->binCollisions++;
  for (Reference* ref = mOverflowBin; ref; ref = ref->next)
    examine(ref->object, ref->record);
  return found;
}

template <class Object>
U32 vsxSceneContainerT<Object>::refinePotentialCollisions(Object* object, F32 elapsed, const RectF& earlierBox,
                                                          const Vector<Object*>& earlier, Callback callback,
                                                          void* userData, RectF& sweptBox)
{
  PROFILE_HOT_SCOPE(vsxSceneContainer_refinePotentialCollisions);
  if (!object->getCollisionActiveSend() || object->getCollisionSuppress() || !object->getEnabled())
    return 0;

  // The full query walks the bins of the box's range in order and takes each object at its first reference
  // whose box meets the query's. An object's references all hold the same box, so over the same bins that is
  // its first reference whatever the query box: the candidates come in the order of the earlier query. A box
  // within the earlier one (as the queries compare boxes) meets a subset of what that one met; every other
  // test of a candidate is the same for both.
  sweptBox = sweptBoxOf(object, elapsed);
  const vsxContainerBounds bounds = vsxContainerDetail::boundsOf(sweptBox);
  const vsxContainerBounds earlierBounds = vsxContainerDetail::boundsOf(earlierBox);
  Range range, earlierRange;
  if (!getRange(sweptBox, range) || !getRange(earlierBox, earlierRange) ||
      !(bounds.minX >= earlierBounds.minX && bounds.minY >= earlierBounds.minY && bounds.maxX <= earlierBounds.maxX &&
        bounds.maxY <= earlierBounds.maxY))
    return findPotentialCollisions(object, elapsed, callback, userData, sweptBox);
  const U32 bins = clampQueryRange(range);
  clampQueryRange(earlierRange);
  if (range.minColumn != earlierRange.minColumn || range.maxColumn != earlierRange.maxColumn ||
      range.minRow != earlierRange.minRow || range.maxRow != earlierRange.maxRow)
    return findPotentialCollisions(object, elapsed, callback, userData, sweptBox);

  // The query counts as one, as the full one does.
  nextQueryStamp();
  if (mStats)
    mStats->binCollisions += bins + 1;
  const vsxContainerDetail::QueryTest test = vsxContainerDetail::makeQueryTest(bounds);
  const S32 n = S32(mBinCount);
  U32 found = 0;
  for (Object* candidate : earlier) {
    // References in the grid are tested by their box first; the overflow bin's are not.
    const vsxContainerLinkT<Object>& link = candidate->getContainerLink();
    const bool inOverflow =
        link.minColumn < 0 || !(link.maxColumn - link.minColumn + 1 < n || link.maxRow - link.minRow + 1 < n);
    if (!inOverflow && !vsxContainerDetail::entryMeets(link.refBounds, test))
      continue;
    if (!vsxContainerDetail::boxesMeet(candidate->getCollisionAreaRect(), sweptBox))
      continue;
    callback(candidate, userData);
    found++;
  }
  return found;
}
