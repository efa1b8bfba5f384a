#include "platform/tickable.h"

#include <algorithm>
#include <vector>

namespace {

// Every tickable in order of construction. During a walk a destroyed object's slot is cleared instead of
// erased, so indices stay valid; the list is compacted when the outermost walk ends.
std::vector<ITickable*>& tickList()
{
  static std::vector<ITickable*> list;
  return list;
}

U32 sWalkDepth = 0;
bool sNeedsCompact = false;
U32 sCurrentTime = 0;
U32 sLastTickTime = 0;

// Calls fn on each object present when the walk began and still alive.
template <class Fn>
void walk(Fn fn)
{
  std::vector<ITickable*>& list = tickList();
  const size_t count = list.size();
  ++sWalkDepth;
  for (size_t i = 0; i < count && i < list.size(); ++i)
    if (ITickable* t = list[i])
      fn(t);
  if (--sWalkDepth == 0 && sNeedsCompact)
  {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    sNeedsCompact = false;
  }
}

} // namespace

ITickable::ITickable()
{
  tickList().push_back(this);
}

ITickable::~ITickable()
{
  std::vector<ITickable*>& list = tickList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end())
    return;
  if (sWalkDepth > 0)
  {
    *it = nullptr;
    sNeedsCompact = true;
  }
  else
    list.erase(it);
}

bool ITickable::advanceTime(U32 ms)
{
  const U32 newTime = sCurrentTime + ms;
  const U32 target = (newTime + (TickMs - 1)) & ~U32(TickMs - 1);
  bool ticked = false;

  while (sLastTickTime != target)
  {
    walk([](ITickable* t) {
      if (t->isProcessingTicks())
        t->processTick();
    });
    sLastTickTime += TickMs;
    ticked = true;
  }

  const F32 delta = F32(target - newTime) / F32(TickMs);
  walk([delta](ITickable* t) {
    if (t->isProcessingTicks())
      t->interpolateTick(delta);
  });

  const F32 seconds = F32(ms) / 1000.0f;
  walk([seconds](ITickable* t) { t->advanceTime(seconds); });

  sCurrentTime = newTime;
  return ticked;
}

U32 ITickable::getCurrentTime()
{
  return sCurrentTime;
}

U32 ITickable::getLastTickTime()
{
  return sLastTickTime;
}

void ITickable::resetTime()
{
  sCurrentTime = 0;
  sLastTickTime = 0;
}
