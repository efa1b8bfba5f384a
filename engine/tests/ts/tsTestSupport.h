// Shared helpers of the shape tests: loading a shape from bytes made by the test writer, with the console lines
// the load printed.
#pragma once

#include "../console/simTestSupport.h"
#include "core/memStream.h"
#include "dtsWriter.h"
#include "ts/tsShape.h"

#include <memory>

namespace DtsTest {

/// The shape read from the bytes, or null when the reader refused them.
inline std::unique_ptr<TSShape> load(const Bytes& bytes)
{
  Bytes copy = bytes;
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  return std::unique_ptr<TSShape>(static_cast<TSShape*>(constructTSShape(stream)));
}

inline std::unique_ptr<TSShape> load(const Shape& shape) { return load(writeShape(shape)); }

/// A console for the loader's messages.
class ShapeTest : public SimTest
{
};

} // namespace DtsTest
