#include "sim/netEvent.h"

#include <vector>

namespace {

// Notes come in blocks; a freed note goes on a free list, and when the last note in use is freed every block
// goes back to the heap.
constexpr U32 NotesPerBlock = 16376 / sizeof(NetEventNote);

struct NotePool
{
  std::vector<NetEventNote*> blocks;
  NetEventNote* freeList = nullptr;
  U32 nextInBlock = NotesPerBlock;
  U32 inUse = 0;
};

NotePool& pool()
{
  static NotePool thePool;
  return thePool;
}

} // namespace

NetEventNote* NetEventNote::alloc()
{
  NotePool& p = pool();
  NetEventNote* note;
  if (p.freeList) {
    note = p.freeList;
    p.freeList = note->mNextEvent;
  } else {
    if (p.nextInBlock == NotesPerBlock) {
      p.blocks.push_back(new NetEventNote[NotesPerBlock]);
      p.nextInBlock = 0;
    }
    note = &p.blocks.back()[p.nextInBlock++];
  }
  p.inUse++;
  *note = NetEventNote();
  return note;
}

void NetEventNote::free(NetEventNote* note)
{
  NotePool& p = pool();
  note->mEvent = nullptr;
  note->mNextEvent = p.freeList;
  p.freeList = note;
  if (--p.inUse == 0) {
    for (NetEventNote* block : p.blocks)
      delete[] block;
    p.blocks.clear();
    p.freeList = nullptr;
    p.nextInBlock = NotesPerBlock;
  }
}

U32 NetEventNote::getInUseCount()
{
  return pool().inUse;
}
