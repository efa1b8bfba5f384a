// Instrumenting profiler for the main thread. Code marks named zones; while profiling is enabled each entry
// and exit of a zone is timed into a call tree, and each zone keeps totals over all its call paths. A dump
// prints both, ordered by time, and clears them.
//
//   PROFILE_START(Name); ...; PROFILE_END();   or   PROFILE_SCOPE(Name);   (Name is an identifier)
//
// Zones on paths that run once per object and tick (integration, container filing, collision) use
// PROFILE_HOT_SCOPE(Name): while the profiler does not record, such a zone is one test of a flag, with no call
// and no look at the current thread. It is recorded only when it was entered while recording, so that its
// entry and exit always match; skipped, its time counts for the enclosing zone.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <thread>

class ProfilerZone;
struct ProfilerNode;

/// A list of zones; all marking sites register in one global list (tests keep their own).
struct ProfilerZoneList {
  std::atomic<ProfilerZone*> head{nullptr};
};
extern ProfilerZoneList gProfilerZones;

/// One named zone, a static record built at its marking site on first use.
class ProfilerZone
{
public:
  explicit ProfilerZone(const char* name, ProfilerZoneList* list = &gProfilerZones);
  ProfilerZone(const ProfilerZone&) = delete;
  ProfilerZone& operator=(const ProfilerZone&) = delete;

  const char* name;
  U32 nameHash;
  F64 totalTime = 0;  ///< counter ticks inside the zone
  F64 subTime = 0;    ///< the part of it spent in child zones
  U32 invokeCount = 0;
  bool enabled = true;  ///< a disabled zone is not recorded; its time counts for the enclosing zone
  ProfilerNode* firstNode = nullptr;  ///< call-tree nodes of this zone, chained
  ProfilerZone* nextZone = nullptr;
};

/// One distinct call path of a zone.
struct ProfilerNode {
  static constexpr U32 BucketCount = 32;
  ProfilerZone* zone;  ///< null for the root
  ProfilerNode* nextForZone;
  ProfilerNode* nextNode;  ///< the profiler's list of all nodes
  ProfilerNode* parent;
  ProfilerNode* firstChild;
  ProfilerNode* nextSibling;
  ProfilerNode* buckets[BucketCount];  ///< children by zone-name hash
  ProfilerNode* nextInBucket;
  ProfilerNode* lastEntered;  ///< one-entry cache of the child entered last
  U32 nameHash;
  U32 reentry;  ///< how often the node's own zone (or a disabled zone) was entered while it was current
  U32 invokeCount;
  U64 startTime;
  F64 totalTime;
  F64 subTime;
};

class Profiler
{
public:
  /// Source of time in ticks.
  typedef U64 (*Counter)();
  /// Receives each console line of a dump.
  typedef void (*LineSink)(void* context, const char* line);

  /// The constructing thread becomes the owner; zones entered on other threads are ignored.
  explicit Profiler(ProfilerZoneList* zones = &gProfilerZones, Counter counter = nullptr);
  ~Profiler();
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;

  void enterZone(ProfilerZone* zone);
  void leaveZone();

  /// Takes effect when the outermost zone is next left.
  void enable(bool enabled);
  bool isEnabled() const { return mEnabled; }
  /// Requests a dump to the console (served when the outermost zone is next left).
  void dumpToConsole();
  /// Requests a dump to a file; false (and no request) when the name is too long.
  bool dumpToFile(const char* fileName);
  /// Drops the call tree and every statistic, and stops recording until the outermost zone is next left.
  void reset();
  /// Resets, then enables or disables the zone of that name, or every zone whose name begins with the
  /// pattern's text before a final "*". Names compare with case.
  void enableZones(const char* pattern, bool enable);

  /// Where console lines of a dump go (the console by default).
  void setConsoleOutput(LineSink sink, void* context);

  U32 getStackDepth() const { return mStackDepth; }

  static constexpr U32 MaxFileNameLength = 255;

private:
  ProfilerNode* newNode(ProfilerZone* zone, ProfilerNode* parent);
  void dump();
  void dumpNode(ProfilerNode* node, F64 grandTotal, const char* indent, void (*emit)(void*, const char*),
                void* context);
  static void clearNode(ProfilerNode* node);
  /// Sets whether the profiler records (and, for the program's profiler, gProfilerRecording).
  void setRecording(bool recording);

  ProfilerZoneList* mZones;
  Counter mCounter;
  std::thread::id mOwner;
  ProfilerNode* mRoot;
  ProfilerNode* mCurrent;
  ProfilerNode* mNodes = nullptr;
  bool mEnabled = false;
  bool mNextEnabled = false;
  U32 mStackDepth = 0;
  bool mDumpToConsole = false;
  bool mDumpToFile = false;
  char mDumpFileName[MaxFileNameLength + 1] = {};
  LineSink mSink = nullptr;
  void* mSinkContext = nullptr;
};

/// The one profiler of the program, or null before it is built and after it is gone.
extern Profiler* gProfiler;

/// True while gProfiler records. Written by the profiler's owner thread; read by hot zones on any thread
/// (relaxed: a zone that sees a stale value is either skipped or rejected by the profiler's own thread check).
extern std::atomic<bool> gProfilerRecording;

/// Enters a zone for the lifetime of the scope.
class ProfilerScope
{
public:
  explicit ProfilerScope(ProfilerZone* zone)
  {
    if (gProfiler)
      gProfiler->enterZone(zone);
  }
  ~ProfilerScope()
  {
    if (gProfiler)
      gProfiler->leaveZone();
  }
  ProfilerScope(const ProfilerScope&) = delete;
  ProfilerScope& operator=(const ProfilerScope&) = delete;
};

/// Enters a zone for the lifetime of the scope only while the profiler records (see PROFILE_HOT_SCOPE).
class ProfilerHotScope
{
public:
  explicit ProfilerHotScope(ProfilerZone* zone) : mEntered(gProfilerRecording.load(std::memory_order_relaxed))
  {
    if (__builtin_expect(mEntered, 0))
      enter(zone);
  }
  ~ProfilerHotScope()
  {
    if (__builtin_expect(mEntered, 0))
      leave();
  }
  ProfilerHotScope(const ProfilerHotScope&) = delete;
  ProfilerHotScope& operator=(const ProfilerHotScope&) = delete;

private:
  static void enter(ProfilerZone* zone);
  static void leave();
  bool mEntered;
};

#define PROFILE_START(name)                                                                              \
  static ProfilerZone pz##name(#name);                                                                   \
  if (gProfiler)                                                                                         \
    gProfiler->enterZone(&pz##name);

#define PROFILE_END()                                                                                    \
  do {                                                                                                   \
    if (gProfiler)                                                                                       \
      gProfiler->leaveZone();                                                                            \
  } while (0)

#define PROFILE_HOT_SCOPE(name)                                                                          \
  static ProfilerZone pz##name(#name);                                                                   \
  ProfilerHotScope pzScope##name(&pz##name)

#define PROFILE_SCOPE(name)                                                                              \
  static ProfilerZone pz##name(#name);                                                                   \
  ProfilerScope pzScope##name(&pz##name)
