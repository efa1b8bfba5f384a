// Reading helpers the mesh readers share: arrays taken from the shape block into the shape's memory, or shared with
// the parent mesh that the record names.
#pragma once

#include "ts/tsMesh.h"
#include "ts/tsShapeAlloc.h"
#include "ts/tsShapeArena.h"

namespace TSMeshRead {

/// Reads n elements of Words 32-bit values each from the 32-bit part into the shape's memory. A negative n, or
/// fewer values left than n needs, fails the read.
template <class T, int Words> bool take32(TSMeshReadContext& context, S32 n, TSTable<T>& out)
{
  static_assert(sizeof(T) == Words * 4, "element is a run of 32-bit values");
  out.set(nullptr, 0);
  if (n < 0 || !context.alloc->has32(U64(n) * Words))
  {
    context.alloc->fail("an array runs past the 32-bit part");
    return false;
  }
  if (n == 0)
    return true;
  T* elements = context.arena->allocArray<T>(size_t(n));
  context.alloc->copyOut32(elements, U64(n) * Words);
  out.set(elements, n);
  return true;
}

/// The same from the 16-bit part.
template <class T, int Halves> bool take16(TSMeshReadContext& context, S32 n, TSTable<T>& out)
{
  static_assert(sizeof(T) == Halves * 2, "element is a run of 16-bit values");
  out.set(nullptr, 0);
  if (n < 0 || !context.alloc->has16(U64(n) * Halves))
  {
    context.alloc->fail("an array runs past the 16-bit part");
    return false;
  }
  if (n == 0)
    return true;
  T* elements = context.arena->allocArray<T>(size_t(n));
  context.alloc->copyOut16(elements, U64(n) * Halves);
  out.set(elements, n);
  return true;
}

/// An array that a parent mesh provides: read from the block when the mesh has no parent, else the parent's own
/// array, which must hold at least n elements.
template <class T, int Words>
bool takeShared32(TSMeshReadContext& context, S32 parentMesh, S32 n, TSTable<T> TSMeshReadContext::Shared::*field,
                  TSTable<T>& out)
{
  if (parentMesh < 0)
    return take32<T, Words>(context, n, out);
  out.set(nullptr, 0);
  const TSMeshReadContext::Shared* parent = context.parent(parentMesh);
  if (!parent)
    return false;
  const TSTable<T>& source = parent->*field;
  if (n < 0 || n > source.count)
  {
    context.alloc->fail("a mesh uses more of its parent's data than the parent has");
    return false;
  }
  out.set(n ? source.address : nullptr, n);
  return true;
}

} // namespace TSMeshRead
