// The engine heap against the system allocator on the same workloads. Compare the pairs:
//   build/release/vorant_bench --benchmark_filter=Heap
#include "platform/platformMemory.h"
#include "platform/profiler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct EngineHeap {
  MemoryHeap heap;
  ~EngineHeap() { heap.releaseAll(); }
  void* alloc(std::size_t n) { return heap.alloc(n); }
  void free(void* p) { heap.free(p); }
  void* realloc(void* p, std::size_t n) { return heap.realloc(p, n); }
};

struct SystemHeap {
  void* alloc(std::size_t n) { return std::malloc(n); }
  void free(void* p) { std::free(p); }
  void* realloc(void* p, std::size_t n) { return std::realloc(p, n); }
};

// A mix of object and string sizes with a working set of a few thousand live blocks.
template <class Heap>
void HeapMixedWorkload(benchmark::State& state)
{
  Heap heap;
  std::mt19937 rng(7);
  std::vector<void*> live(4096, nullptr);
  for (auto _ : state) {
    void*& slot = live[rng() % live.size()];
    if (slot) {
      if (rng() % 8 == 0) {
        slot = heap.realloc(slot, 1 + rng() % 1024);
      } else {
        heap.free(slot);
        slot = nullptr;
      }
    } else {
      slot = heap.alloc(rng() % 16 == 0 ? 1 + rng() % 8192 : 1 + rng() % 160);
    }
    benchmark::DoNotOptimize(slot);
  }
  for (void* p : live)
    if (p)
      heap.free(p);
}
BENCHMARK_TEMPLATE(HeapMixedWorkload, EngineHeap);
BENCHMARK_TEMPLATE(HeapMixedWorkload, SystemHeap);

// Repeated allocation and release of one size: the exact-size list path.
template <class Heap>
void HeapSameSize(benchmark::State& state)
{
  Heap heap;
  for (auto _ : state) {
    void* p = heap.alloc(64);
    benchmark::DoNotOptimize(p);
    heap.free(p);
  }
}
BENCHMARK_TEMPLATE(HeapSameSize, EngineHeap);
BENCHMARK_TEMPLATE(HeapSameSize, SystemHeap);

// Cost of a marked zone while the profiler is disabled and while it records.
void ProfilerZoneEntry(benchmark::State& state)
{
  static ProfilerZoneList zones;
  static ProfilerZone outer("BenchOuter", &zones), inner("BenchInner", &zones);
  Profiler profiler(&zones);
  if (state.range(0)) {
    profiler.enable(true);
    profiler.enterZone(&outer);
    profiler.leaveZone();
  }
  profiler.enterZone(&outer);
  for (auto _ : state) {
    profiler.enterZone(&inner);
    profiler.leaveZone();
  }
  profiler.leaveZone();
}
BENCHMARK(ProfilerZoneEntry)->Arg(0)->Arg(1);

} // namespace
