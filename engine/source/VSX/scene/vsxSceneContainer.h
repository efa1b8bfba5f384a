// This folder: The scene graph, its container, picking, scene files and their stream scheme, and the scene window that shows it.
// The spatial index of a scene graph: a square grid of bins that wraps around in both directions, so that the
// unbounded world maps onto it like a torus. Every object is filed in the bins its collision area box covers;
// objects too large for the grid go to one overflow bin, objects that are always in scope to a list of their own.
// It answers box, point, segment and potential-collision queries; a query stamp reports an object filed in
// several bins once.
//
// The container is written against a small set of object operations (getContainerLink, getEnabled, getVisible,
// masks, boxes, the body) so that it can be tested on its own; vsxSceneContainer is the one the scene uses.
#pragma once

#include "core/tVector.h"
#include "math/mRect.h"
#include "VSX/common/vsxVector.h"

struct vsxDebugStats;
class vsxSceneObject;

/// A box by its corners, as the queries compare boxes.
struct vsxContainerBounds
{
  F32 minX, minY, maxX, maxY;
};

/// One filing of an object in a bin. A bin is the pointer to its first reference. The link and the box that a
/// query walks come first, together. An object's references lie side by side in one run (see vsxContainerLinkT),
/// so that refiling it or rewriting their boxes walks adjacent memory rather than a chain of pointers.
template <class Object> struct vsxSceneBinReferenceT
{
  vsxSceneBinReferenceT* next; ///< next reference in the same bin
  /// A box around the object's collision area box (the same in all its references): queries reject most
  /// candidates by it without reading the object itself, and test the object's own box for the rest.
  vsxContainerBounds bounds;
  Object* object;
  U32 record; ///< the object's slot in the container's table of query stamps
  /// Its place in its bin's table of boxes while the bin has one (see vsxSceneContainerT::BinTable), and the bin's
  /// index; ~0u for a reference in the overflow bin.
  U32 slot;
  vsxSceneBinReferenceT** previousLink; ///< the link that points at this reference (the bin, or the previous next)
  U32 bin;
};

/// What the container keeps on each object.
template <class Object> struct vsxContainerLinkT
{
  /// The object's references, refCount of them side by side in a run of refCapacity (a power of two) that the
  /// container keeps for the object while it is filed, so that a refiling over no more bins allocates nothing.
  vsxSceneBinReferenceT<Object>* refs = nullptr;
  U32 refCount = 0;
  U32 refCapacity = 0;
  bool filed = false;       ///< the object is in the container
  bool inScopeList = false; ///< filed in the always-in-scope list rather than in bins
  /// The bin range it is filed under (before wrapping).
  S32 minColumn = 0, minRow = 0, maxColumn = 0, maxRow = 0;
  /// Its slot in the container's table of query stamps while it is filed.
  U32 record = ~0u;
  /// Where the box's edges may go without changing that range: left edge, right edge, top edge, bottom edge,
  /// each as [low, high]. An edge whose window is empty (low > high) always makes the range be worked out anew.
  F32 edgeWindows[8] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  /// The box its references hold.
  vsxContainerBounds refBounds = {0.0f, 0.0f, 0.0f, 0.0f};
};

template <class Object> class vsxSceneContainerT
{
public:
  typedef vsxSceneBinReferenceT<Object> Reference;
  typedef void (*Callback)(Object* object, void* userData);

  /// References come in blocks of this many (a run larger than that gets a block of its own).
  static constexpr U32 REFERENCE_BLOCK_SIZE = 4096;
  /// The largest bin count per side.
  static constexpr U32 MAX_BIN_COUNT = 1024;

  vsxSceneContainerT();
  ~vsxSceneContainerT();
  vsxSceneContainerT(const vsxSceneContainerT&) = delete;
  vsxSceneContainerT& operator=(const vsxSceneContainerT&) = delete;

  /// Empties the container and sets up a grid of binCount × binCount bins of binSize. A size or count that is
  /// not usable (zero, negative, not finite, or a grid too large) is refused with a warning: the container keeps
  /// its previous grid (a new container has 256 bins of 20) and is emptied all the same. Objects that were filed
  /// are forgotten, so the caller files them again.
  bool initialise(vsxDebugStats* stats, F32 binSize, U32 binCount);
  F32 getBinSize() const { return mBinSize; }
  U32 getBinCount() const { return mBinCount; }

  void addSceneObject(Object* object);
  void removeSceneObject(Object* object);
  /// Files the object again after a spatial change when its bin range differs.
  void checkSceneObjectBins(Object* object);

  /// Objects whose box meets the query box; returns the number of callbacks.
  U32 findObjects(const RectF& box, U32 layerMask, U32 groupMask, bool showInvisible, bool pickableOnly,
                  Callback callback, void* userData, Object* excluded = nullptr, bool useWorldClip = false);
  /// The objects findObjects (world clip boxes not used) would report, each once, in no particular order: for a
  /// caller that orders them itself. A box that covers much of the grid takes the filed objects one by one
  /// instead of walking its bins' references, each object about seven references at the usual sizes.
  U32 findObjectsAnyOrder(const RectF& box, U32 layerMask, U32 groupMask, bool showInvisible, bool pickableOnly,
                          Callback callback, void* userData, Object* excluded = nullptr);
  /// The box query at (x, y, 1, 1), pickable objects only.
  U32 findObjects(const vsxVector& point, U32 layerMask, U32 groupMask, bool showInvisible, Callback callback,
                  void* userData, Object* excluded = nullptr, bool useWorldClip = false);
  /// Objects whose body the segment hits; their line-pick fraction and normal are set. True when any was found.
  bool findObjectsAlongLine(const vsxVector& start, const vsxVector& end, U32 layerMask, U32 groupMask,
                            bool showInvisible, Callback callback, void* userData, Object* excluded = nullptr);
  /// Candidates for the object's collisions over elapsed; sweptBox receives the box swept by its motion.
  U32 findPotentialCollisions(Object* object, F32 elapsed, Callback callback, void* userData, RectF& sweptBox);
  /// The same answer as findPotentialCollisions, taken from the candidates an earlier query for the same object
  /// found (`earlier`, over the box `earlierBox`) when its box lies within that one and covers the same bins:
  /// the candidates are then those of the earlier list whose boxes meet the new box, in the same order. The
  /// caller vouches that nothing but the object itself changed since. Otherwise it is findPotentialCollisions.
  U32 refinePotentialCollisions(Object* object, F32 elapsed, const RectF& earlierBox, const Vector<Object*>& earlier,
                                Callback callback, void* userData, RectF& sweptBox);

  /// The bin range of an interval along one axis (exposed for tests).
  void getBinRange(F32 a, F32 b, S32& first, S32& last) const;

private:
  struct Range
  {
    S32 minColumn, minRow, maxColumn, maxRow;
  };

  /// A long grid bin's reference boxes packed by coordinate, with their references, for the potential-collision
  /// query: it tests four boxes a step instead of following the list one reference at a time. A new reference goes at the
  /// end, so read from the end back the table holds the bin's list in its order. A reference taken out leaves a
  /// gap (a box that meets nothing) until the gaps are many, when the table closes up, keeping its order.
  struct BinTable
  {
    U32 count = 0;   ///< slots in use, gaps included
    U32 gaps = 0;    ///< slots of references taken out
    U32 capacity = 0;
    F32* minX = nullptr; ///< capacity of each coordinate, one block: minX, minY, maxX, maxY
    F32* minY = nullptr;
    F32* maxX = nullptr;
    F32* maxY = nullptr;
    vsxSceneBinReferenceT<Object>** refs = nullptr; ///< null in a gap
    /// Writes a reference's box into a slot.
    void setBox(U32 slot, const vsxSceneBinReferenceT<Object>& ref)
    {
      minX[slot] = ref.bounds.minX;
      minY[slot] = ref.bounds.minY;
      maxX[slot] = ref.bounds.maxX;
      maxY[slot] = ref.bounds.maxY;
    }
    /// Puts a reference and its box into a slot.
    void put(U32 slot, vsxSceneBinReferenceT<Object>* ref)
    {
      setBox(slot, *ref);
      refs[slot] = ref;
      ref->slot = slot;
    }
    ~BinTable()
    {
      delete[] minX;
      delete[] refs;
    }
  };

  void freeStorage();
  void forgetFiledObjects();
  F32 wrap(F32 x) const;
  S32 binIndex(F32 wrapped) const;
  /// False for a box that bin maths cannot take (not finite): it is then filed in the overflow bin.
  bool getRange(const RectF& box, Range& range) const;
  Reference*& bin(S32 column, S32 row) { return mBins[U32(column) % mBinCount + mBinCount * (U32(row) % mBinCount)]; }
  /// The windows of an interval's two ends (see vsxContainerLinkT::edgeWindows) for the bin range
  /// getBinRange gave it. windows holds the ones drawn before for this grid (empty ones for none): an end that
  /// is still inside its window keeps it.
  void getEdgeWindows(F32 a, F32 b, S32 first, S32 last, F32* windows) const;
  /// The window around v in which every value falls in v's bin, or the empty window when it cannot be proven.
  void getEdgeWindow(F32 v, F32* window) const;
  /// The box references hold for an object's box: a little larger when it moves, so that small moves leave it
  /// valid.
  vsxContainerBounds widenedBounds(Object* object, const RectF& box) const;
  /// True when the box lies within the link's edge windows, so that its bin range is the one stored.
  static bool staysInBins(const vsxContainerLinkT<Object>& link, const RectF& box, F32 gridExtent);
  /// Files a binned object by its range, in the run of references it has when that is large enough.
  void fileInBins(Object* object, bool finite, const Range& range);
  /// Takes the object's references out of their bins; the object keeps its run.
  void unlinkReferences(vsxContainerLinkT<Object>& link);
  /// Gives the link a run of at least count references (its own when large enough); returns the run.
  Reference* reserveReferences(vsxContainerLinkT<Object>& link, U32 count);
  /// The run of references for a size class (1 << sizeClass references), and its return.
  Reference* allocateRun(U32 sizeClass);
  void freeRun(Reference* run, U32 capacity);
  /// Puts ref at the head of a bin's list.
  static void insertReference(Reference* ref, Reference*& head);
  /// Puts ref, whose box is set, at the head of the grid bin with that index: its list and its table.
  void insertInBin(Reference* ref, U32 binIndex);
  /// Takes a reference out of its bin's table, the bin's list being `length` long without it: the table goes when
  /// the list is short.
  void removeFromTable(Reference* ref, U32 binIndex, U32 length);
  /// Makes the table of a bin from its list.
  void buildTable(U32 binIndex);
  /// Writes a reference's box into its bin's table, when there is one.
  void updateTableBox(const Reference* ref)
  {
    if (ref->bin == ~0u || !mBinTables[ref->bin])
      return;
    mBinTables[ref->bin]->setBox(ref->slot, *ref);
  }
  /// Moves a table's references into a block of the given capacity (at least its live count), in order, gaps
  /// left out.
  static void repackTable(BinTable& table, U32 capacity);
  U32 nextQueryStamp();
  U32 allocateRecord(Object* object);
  /// True when some bin of the link's range is one a query over the range walks (both taken round the grid).
  bool sharesBin(const vsxContainerLinkT<Object>& link, const Range& range) const;
  /// True (and the record stamped) when the record has not been seen by this query yet.
  bool takeStamp(U32 record, U32 stamp)
  {
    U32& kept = mRecordStamps[record];
    if (kept == stamp)
      return false;
    kept = stamp;
    return true;
  }
  /// Calls visit(object, record) for each reference of the bin whose box meets the query's (a valid box), in
  /// the bin's order.
  template <class Visit> void walkBinMeeting(Reference* head, const vsxContainerBounds& query, Visit visit);
  /// The same for the bins of one row from firstColumn to lastColumn (at most the grid's width), bin after bin:
  /// several bins' lists are walked side by side, so that the reads of their references overlap instead of each
  /// waiting for the one before.
  template <class Visit>
  void walkRowMeeting(S32 row, S32 firstColumn, S32 lastColumn, const vsxContainerBounds& query, Visit visit);
  /// walkBinMeeting read from a grid bin's table: the same references in the same order.
  template <class Visit> void walkTableMeeting(U32 binIndex, const vsxContainerBounds& query, Visit visit);
  /// A bin gets its table when a potential-collision query walks it with kTableBuildLength references or more,
  /// and loses it when the list falls below kTableDropLength: for a few references the list's walk costs less
  /// than keeping the table, and a bin no collision query walks needs none.
  static constexpr U32 kTableBuildLength = 16;
  static constexpr U32 kTableDropLength = 8;
  /// The box the object's collision area sweeps over elapsed.
  static RectF sweptBoxOf(Object* object, F32 elapsed);
  /// The grid bins a query over the range walks (the range clamped to one copy of the grid); counts them.
  U32 clampQueryRange(Range& range) const;
  /// Applies fn to every filed object (bins, overflow bin, always-in-scope list; some more than once).
  template <class Fn> void forEachFiledObject(Fn fn);

  vsxDebugStats* mStats;
  F32 mBinSize;
  U32 mBinCount;
  F32 mGridExtent;
  Reference** mBins;
  /// Each grid bin's table of boxes (null while it has none), and the length of its list.
  BinTable** mBinTables;
  U32* mBinLengths;
  Reference* mOverflowBin;
  Vector<Object*> mAlwaysInScope;
  Vector<Reference*> mReferenceBlocks;
  /// Runs given back, by size class, chained through their first reference's next; and the rest of the newest
  /// block, not yet cut into runs.
  static constexpr U32 RUN_SIZE_CLASSES = 32;
  Reference* mFreeRuns[RUN_SIZE_CLASSES];
  Reference* mBlockRest;
  U32 mBlockRestCount;
  /// The query stamp of each filed object, by its record (so that a repeat is rejected without reading the
  /// object), and the records not in use.
  Vector<U32> mRecordStamps;
  /// The object filed under each record, null for a record not in use.
  Vector<Object*> mRecordObjects;
  Vector<U32> mFreeRecords;
  /// The bins walked side by side in a row query, and the references of each that met the query (kept from
  /// query to query, so that a steady scene's queries allocate nothing).
  static constexpr U32 ROW_WALK_LANES = 8;
  Vector<Reference*> mLaneHits[ROW_WALK_LANES];
  /// A row walk is visiting its hits: a query made from a callback then walks its bins one at a time.
  bool mRowWalkVisiting = false;

protected:
  /// findObjectsAnyOrder's pass over the filed objects, whatever the box's size.
  U32 findObjectsByRecords(const RectF& box, U32 layerMask, U32 groupMask, bool showInvisible, bool pickableOnly,
                           Callback callback, void* userData, Object* excluded = nullptr);
  /// Incremented by every query; objects examined take it, so that one filed in several bins is seen once.
  U32 mQueryStamp;
  /// The blocks of references allocated so far (they are kept until the grid is set up anew).
  U32 getReferenceBlockCount() const { return mReferenceBlocks.size(); }
};

typedef vsxContainerLinkT<vsxSceneObject> vsxContainerLink;
typedef vsxSceneContainerT<vsxSceneObject> vsxSceneContainer;
typedef vsxSceneContainer::Callback vsxContainerCallback;
/// Built once, in vsxSceneContainer.cpp.
extern template class vsxSceneContainerT<vsxSceneObject>;
