// Sequence files imported into a shape made by the tests' shape writer: whatever the bytes, the import either
// refuses them and leaves the shape's tables as they were, or appends sequences that an instance can play on every
// detail level.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "dtsTestShapes.h"
#include "quietConsole.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Fuzz::startQuietConsole();
  if (size > 0x7FFFFFFF)
    return 0;
  static DtsTest::Bytes base = DtsTest::writeShape(DtsTest::importBaseShape(24));
  std::vector<uint8_t> shapeBytes(base.begin(), base.end());
  MemStream shapeStream(U32(shapeBytes.size()), shapeBytes.data(), true, false);
  TSShape* shape = static_cast<TSShape*>(constructTSShape(shapeStream));
  if (!shape)
    __builtin_trap(); // the writer's shape always loads

  const size_t sequencesBefore = shape->sequences.size();
  const size_t rotationsBefore = shape->nodeRotations.size();
  const size_t namesBefore = shape->names.size();
  std::vector<uint8_t> copy(data, data + size);
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  if (!shape->importSequences(stream))
  {
    if (shape->sequences.size() != sequencesBefore || shape->nodeRotations.size() != rotationsBefore ||
        shape->names.size() != namesBefore)
      __builtin_trap(); // a refused file changed the shape
    delete shape;
    return 0;
  }

  S64 total = 0;
  {
    TSShapeInstance instance(shape, false);
    std::vector<TSThread*> threads;
    for (size_t i = 0; i < shape->sequences.size() && i < 8; i++)
    {
      TSThread* thread = instance.addThread();
      if (!thread)
        break;
      threads.push_back(thread);
      instance.setSequence(thread, S32(i), 0.37f);
    }
    for (int step = 0; step < 3; step++)
    {
      for (TSThread* thread : threads)
        instance.advanceTime(0.15f * F32(step + 1), thread);
      for (S32 d = 0; d < shape->details.count; d++)
        instance.animate(d);
    }
    total += instance.getTriggerStateWord() & 1;
  }
  delete shape;
  return total < 0 ? 1 : 0;
}
