// The profiler (see profiler.h).
#include "platform/profiler.h"


#include "console/console.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformMemory.h"
#include "platform/platformProcess.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// Times marked zones on one owner thread and builds a call tree from them, keeping totals both per
// tree node and per zone. Entering a zone moves mCurrent down to a child node; leaving it adds the
// elapsed ticks and moves mCurrent back to the parent. mStackDepth counts entries even while
// nothing is recorded, and its return to 0 is the moment when a pending dump is written and a
// changed enable state is applied. Enabling and dumping from script therefore only leave requests
// behind, while a reset acts at once.
ProfilerZoneList gProfilerZones;
Profiler* gProfiler = nullptr;
std::atomic<bool> gProfilerRecording{false};

namespace {

// Ticks are time stamp counter cycles on x86 and nanoseconds elsewhere. The unit does not matter
// to a dump, which prints times only as percentages.
U64 defaultCounter()
{
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return U64(ts.tv_sec) * 1000000000ull + U64(ts.tv_nsec);
#endif
}

void printLine(void*, const char* line)
{
  // The line is passed as an argument because dump headings contain "%", which must not be read as
  // a format.
  Con::printf("%s", line);
}

// Percentages of the grand total; with nothing recorded every figure is 0.
F64 percent(F64 value, F64 grandTotal)
{
  return grandTotal != 0 ? value * 100.0 / grandTotal : 0.0;
}

} // namespace

//------------------------------------------------------------------------------------------------------------

ProfilerZone::ProfilerZone(const char* zoneName, ProfilerZoneList* list)
    : name(zoneName), nameHash(StringTable::hashString(zoneName))
{
  // Marking sites on several threads may register at once: push with compare-and-swap.
  ProfilerZone* head = list->head.load(std::memory_order_acquire);
  // A failed exchange reloads head, so the name check and nextZone are redone against the zones
  // that got in first.
  do {
    for (ProfilerZone* z = head; z; z = z->nextZone)
      if (std::strcmp(z->name, name) == 0) {
        // Two marking sites with one name would share statistics: a programming error.
        Platform::debugBreak();
        break;
      }
    nextZone = head;
  } while (!list->head.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_acquire));
}

//------------------------------------------------------------------------------------------------------------

Profiler::Profiler(ProfilerZoneList* zones, Counter counter)
    : mZones(zones), mCounter(counter ? counter : defaultCounter), mOwner(std::this_thread::get_id())
{
  // Nodes come from the system allocator: the engine's memory manager marks zones itself.
  mRoot = newNode(nullptr, nullptr);
  mCurrent = mRoot;
  mRoot->startTime = mCounter();
  // Only a profiler on the global list becomes gProfiler, and only the first one; one with its own
  // list stays private.
  if (zones == &gProfilerZones && !gProfiler)
    gProfiler = this;
}

Profiler::~Profiler()
{
  if (gProfiler == this) {
    gProfilerRecording.store(false, std::memory_order_relaxed);
    gProfiler = nullptr;
  }
  while (mNodes) {
    ProfilerNode* next = mNodes->nextNode;
    Platform::rawFree(mNodes);
    mNodes = next;
  }
  // The root was never linked into mNodes, so it is freed on its own.
  Platform::rawFree(mRoot);
  for (ProfilerZone* z = mZones->head.load(); z; z = z->nextZone)
    z->firstNode = nullptr;
}

// Returns a zeroed node with only zone, parent and hash set. Linking it into the tree, the zone's
// chain and mNodes is left to enterZone; the root is linked into none of them.
ProfilerNode* Profiler::newNode(ProfilerZone* zone, ProfilerNode* parent)
{
  ProfilerNode* node = static_cast<ProfilerNode*>(Platform::rawMalloc(sizeof(ProfilerNode)));
  if (!node) {
    // The profiler is a diagnostic: without memory for it the program still cannot go on safely.
    std::fprintf(stderr, "Profiler: out of memory\n");
    Platform::forceShutdown(-1);
  }
  std::memset(node, 0, sizeof(ProfilerNode));
  node->zone = zone;
  node->parent = parent;
  node->nameHash = zone ? zone->nameHash : 0;
  return node;
}

void Profiler::enterZone(ProfilerZone* zone)
{
  if (std::this_thread::get_id() != mOwner)
    return;
  // Counted before the mEnabled test, so that leaveZone can recognise the outermost exit while
  // recording is off too.
  mStackDepth++;
  if (!mEnabled)
    return;
  // Direct recursion and disabled zones get no node, only a count on the current one. A zone that
  // recurses through another zone does get a new node, since mCurrent then belongs to that other
  // zone.
  if (!zone->enabled || mCurrent->zone == zone) {
    mCurrent->reentry++;
    return;
  }

  // Repeated entry of the same child, as in a loop, skips the bucket search.
  ProfilerNode* child = mCurrent->lastEntered;
  if (!child || child->zone != zone) {
    // A reference, so that a new node can be put at the front of the chain below. A hash of 70
    // falls in bucket 70 % 32 = 6; names sharing a bucket are told apart by their zone pointer.
    ProfilerNode*& bucket = mCurrent->buckets[zone->nameHash % ProfilerNode::BucketCount];
    for (child = bucket; child && child->zone != zone; child = child->nextInBucket)
      ;
    if (!child) {
      child = newNode(zone, mCurrent);
      child->nextForZone = zone->firstNode;
      zone->firstNode = child;
      child->nextNode = mNodes;
      mNodes = child;
      child->nextInBucket = bucket;
      bucket = child;
      child->nextSibling = mCurrent->firstChild;
      mCurrent->firstChild = child;
    }
  }
  zone->invokeCount++;
  child->invokeCount++;
  // Read after the lookup, so the cost of finding or creating the node counts for the parent.
  child->startTime = mCounter();
  mCurrent->lastEntered = child;
  mCurrent = child;
}

void Profiler::leaveZone()
{
  if (std::this_thread::get_id() != mOwner)
    return;
  if (mStackDepth == 0)
    return;  // unmatched leave
  mStackDepth--;

  if (mEnabled) {
    // Uncounted entries made in this node are left before the node itself, so they are used up
    // first and its clock runs on.
    if (mCurrent->reentry > 0) {
      mCurrent->reentry--;
    } else if (mCurrent != mRoot) {
      // Differences of the full 64-bit counter: a 32-bit one wraps within seconds.
      const F64 elapsed = F64(mCounter() - mCurrent->startTime);
      ProfilerNode* parent = mCurrent->parent;
      mCurrent->totalTime += elapsed;
      parent->subTime += elapsed;
      mCurrent->zone->totalTime += elapsed;
      if (parent->zone)
        parent->zone->subTime += elapsed;
      mCurrent = parent;
    }
  }

  if (mStackDepth == 0) {
    if (mDumpToConsole || mDumpToFile) {
      dump();
      // The next dump's root time starts here and leaves out the time spent on this dump.
      mRoot->startTime = mCounter();
    }
    if (!mEnabled && mNextEnabled)
      mRoot->startTime = mCounter();
    // No zone is open at this point, so recording never starts halfway through one, which would
    // leave an exit without its recorded entry.
    setRecording(mNextEnabled);
  }
}

void Profiler::setRecording(bool recording)
{
  mEnabled = recording;
  if (gProfiler == this)
    gProfilerRecording.store(recording, std::memory_order_relaxed);
}

void ProfilerHotScope::enter(ProfilerZone* zone)
{
  if (Profiler* profiler = gProfiler)
    profiler->enterZone(zone);
}

void ProfilerHotScope::leave()
{
  if (Profiler* profiler = gProfiler)
    profiler->leaveZone();
}

void Profiler::enable(bool enabled)
{
  mNextEnabled = enabled;
}

// Console and file requests replace each other; the last one made before the dump wins.
void Profiler::dumpToConsole()
{
  mDumpToConsole = true;
  mDumpToFile = false;
  mDumpFileName[0] = '\0';
}

bool Profiler::dumpToFile(const char* fileName)
{
  // A name of 255 characters plus its terminator just fills mDumpFileName.
  if (!fileName || std::strlen(fileName) > MaxFileNameLength)
    return false;
  mDumpToFile = true;
  mDumpToConsole = false;
  std::strcpy(mDumpFileName, fileName);
  return true;
}

void Profiler::setConsoleOutput(LineSink sink, void* context)
{
  mSink = sink;
  mSinkContext = context;
}

// Clears figures only. Links stay, so the tree is reused after a dump.
void Profiler::clearNode(ProfilerNode* node)
{
  node->invokeCount = 0;
  node->totalTime = 0;
  node->subTime = 0;
}

namespace {

// Where a dump's lines go: the file if set, else the sink. With both null the lines are dropped,
// as when the dump file did not open.
struct DumpTarget {
  Profiler::LineSink sink;
  void* context;
  ReplacingFileStream* file;
};

void emitLine(void* ctx, const char* line)
{
  DumpTarget* target = static_cast<DumpTarget*>(ctx);
  if (target->file) {
    target->file->write(U32(std::strlen(line)), line);
    target->file->write(U32(1), "\n");
  } else if (target->sink) {
    target->sink(target->context, line);
  }
}

} // namespace

// Prints a node, clears it, then does the same for its children, longest total first. Children
// with no calls since the last dump are skipped with their whole subtree, which cannot have been
// entered without them.
void Profiler::dumpNode(ProfilerNode* node, F64 grandTotal, const char* indent, void (*emit)(void*, const char*),
                        void* context)
{
  char line[1024];
  std::snprintf(line, sizeof(line), "%7.3f %7.3f %8d %s%s", percent(node->totalTime, grandTotal),
                percent(node->totalTime - node->subTime, grandTotal), int(node->invokeCount), indent,
                node->zone ? node->zone->name : "ROOT");
  emit(context, line);
  clearNode(node);

  std::vector<ProfilerNode*> children;
  for (ProfilerNode* c = node->firstChild; c; c = c->nextSibling)
    children.push_back(c);
  std::stable_sort(children.begin(), children.end(),
                   [](const ProfilerNode* a, const ProfilerNode* b) { return a->totalTime > b->totalTime; });
  // Keep the new order in the tree as well.
  node->firstChild = nullptr;
  // Putting the sorted children at the front in reverse order restores the sort: for totals 9, 5,
  // 1 the 1 goes in first and the 9 ends up as firstChild.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    (*it)->nextSibling = node->firstChild;
    node->firstChild = *it;
  }
  const std::string deeper = std::string(indent) + "  ";
  for (ProfilerNode* c : children)
    if (c->invokeCount != 0)
      dumpNode(c, grandTotal, deeper.c_str(), emit, context);
}

void Profiler::dump()
{
  const bool wasEnabled = mEnabled;
  mEnabled = false;
  // Keeps the depth above 0 while output code runs. Otherwise a zone marked in that code would
  // bring it back to 0 on leaving and serve the still pending request again from inside this dump.
  mStackDepth++;

  std::vector<ProfilerZone*> zones;
  F64 grandTotal = 0;
  for (ProfilerZone* z = mZones->head.load(std::memory_order_acquire); z; z = z->nextZone) {
    zones.push_back(z);
    // Own time is summed because totals overlap. If A takes 10 ticks, 8 of them in B, which spends
    // 5 in a nested A, then A totals 15 with 8 in children and B totals 8 with 5, giving 7 + 3 =
    // 10.
    grandTotal += z->totalTime - z->subTime;
  }
  std::stable_sort(zones.begin(), zones.end(), [](const ProfilerZone* a, const ProfilerZone* b) {
    return a->totalTime - a->subTime > b->totalTime - b->subTime;
  });

  DumpTarget target = {mSink ? mSink : printLine, mSinkContext, nullptr};
  ReplacingFileStream stream;
  if (mDumpToFile) {
    target.sink = nullptr;
    // A file that does not open receives nothing; the statistics are cleared all the same.
    if (mDumpFileName[0] && stream.open(mDumpFileName, ReplacingFileStream::Replace,
                                                 ReplacingFileStream::NoSync | ReplacingFileStream::ExistingFolder |
                                                     ReplacingFileStream::Unlisted))
      target.file = &stream;
  } else {
    emitLine(&target, "Profiler Data Dump:");
  }

  char line[1024];
  emitLine(&target, "Ordered by non-sub total time -");
  emitLine(&target, "%NSTime  % Time  Invoke #  Name");
  for (ProfilerZone* z : zones) {
    std::snprintf(line, sizeof(line), "%7.3f %7.3f %8d %s", percent(z->totalTime - z->subTime, grandTotal),
                  percent(z->totalTime, grandTotal), int(z->invokeCount), z->name);
    emitLine(&target, line);
    z->invokeCount = 0;
    z->totalTime = 0;
    z->subTime = 0;
  }
  emitLine(&target, "");
  emitLine(&target, "Ordered by stack trace total time -");
  emitLine(&target, "% Time  % NSTime  Invoke #  Name");
  // The root is never left, so its total is taken here. It includes time outside all zones and can
  // exceed 100%: 1000 ticks with 800 inside zones print as 125%.
  mRoot->totalTime = F64(mCounter() - mRoot->startTime);
  dumpNode(mRoot, grandTotal, "", emitLine, &target);

  if (target.file)
    stream.commit();
  mDumpToConsole = false;
  mDumpToFile = false;
  mDumpFileName[0] = '\0';

  mStackDepth--;
  mEnabled = wasEnabled;
}

void Profiler::reset()
{
  // Must come first: open zones lose their nodes below, and with recording off their exits only
  // lower mStackDepth, which is kept for that reason.
  setRecording(false);
  while (mNodes) {
    ProfilerNode* next = mNodes->nextNode;
    Platform::rawFree(mNodes);
    mNodes = next;
  }
  for (ProfilerZone* z = mZones->head.load(std::memory_order_acquire); z; z = z->nextZone) {
    z->totalTime = 0;
    z->subTime = 0;
    z->invokeCount = 0;
    z->firstNode = nullptr;
  }
  // The root outlives the freed nodes, so each of its links to them has to go.
  std::memset(mRoot->buckets, 0, sizeof(mRoot->buckets));
  mRoot->firstChild = nullptr;
  mRoot->lastEntered = nullptr;
  mRoot->reentry = 0;
  clearNode(mRoot);
  mCurrent = mRoot;
}

void Profiler::enableZones(const char* pattern, bool enable)
{
  // Runs before the pattern is checked, so even a null or empty pattern drops the statistics.
  reset();
  if (!pattern || !*pattern)
    return;
  const std::size_t length = std::strlen(pattern);
  // "Phys*" compares the first 4 characters; "*" alone compares none and matches each registered
  // zone. A zone whose marking site first runs later is not in the list yet and starts enabled.
  const bool prefix = pattern[length - 1] == '*';
  for (ProfilerZone* z = mZones->head.load(std::memory_order_acquire); z; z = z->nextZone) {
    const bool match = prefix ? std::strncmp(z->name, pattern, length - 1) == 0 : std::strcmp(z->name, pattern) == 0;
    if (match)
      z->enabled = enable;
  }
}

// The program's profiler, built during static initialisation on the main thread.
static Profiler gMainProfiler;

//------------------------------------------------------------------------------------------------------------
// Script interface

ConsoleFunctionGroupBegin(Profiler, "Profiler functionality.");

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(string markerName, bool enable)")
{
  if (gProfiler)
    gProfiler->enableZones(argv[1], Platform::parseBool(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2, "(bool enable)")
{
  if (gProfiler)
    gProfiler->enable(Platform::parseBool(argv[1]));
}

ConsoleFunction(profilerDump, void, 1, 1, "()")
{
  if (gProfiler)
    gProfiler->dumpToConsole();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename)")
{
  char full[1024];
  // A name over the limit skips this check and leaves full unset, so argv[1] is passed on below
  // and dumpToFile refuses it. The full name has to keep within the same limit.
  if (std::strlen(argv[1]) <= Profiler::MaxFileNameLength && !ResManager::mayWriteFile(argv[1], full, sizeof(full))) {
    Con::errorf("profilerDumpToFile - %s is not a file the game may write.", argv[1]);
    return;
  }
  // the full name: the file is opened at the next dump, when the current directory may have changed
  if (gProfiler && !gProfiler->dumpToFile(std::strlen(argv[1]) <= Profiler::MaxFileNameLength ? full : argv[1]))
    Con::errorf("profilerDumpToFile - file name longer than %u characters.", Profiler::MaxFileNameLength);
}

ConsoleFunction(profilerReset, void, 1, 1, "()")
{
  if (gProfiler)
    gProfiler->reset();
}

ConsoleFunctionGroupEnd(Profiler);
