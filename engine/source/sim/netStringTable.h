// Tagged strings. The process-wide NetStringTable gives each tagged text a small id (1 or more); in script a tag is
// the byte 1 followed by the decimal id. Connections send a text once per connection and then only a 5-bit slot
// (ConnectionStringTable). Entries are counted twice: references of the network (handles, connection tables,
// events) and references of scripts (addTaggedString / removeTaggedString); an entry whose counts both reach 0 is
// freed, text and all, and its id is reused.
#pragma once

#include "platform/types.h"

class NetStringTable
{
public:
  enum : U32
  {
    HashTableSize = 2128,
    InitialSize = 16,
  };

  /// Creates the global table (a second call keeps the existing one).
  static void create();
  /// Deletes the global table and every text in it.
  static void destroy();

  /// The id of text: an existing equal text (case matters) gets one more network reference, a new one is copied
  /// with one reference. Creates the table on first use.
  static U32 addText(const char* text);
  static void addReference(U32 id);
  static void addScriptReference(U32 id);
  /// The text of a live id, or null.
  static const char* getText(U32 id);
  /// Drops a network reference, or a script reference when script is true. Never drops below 0: a script drop
  /// with no script reference left prints an error when the network still holds the text.
  static void dropReference(U32 id, bool script = false);
  /// Writes the tag (byte 1, id, blank) and the text of id into buffer with "%1".."%9" replaced by argv[1..9]
  /// (argv[0] is the tag itself). An argument that is an expanded tag gives only the text after its first blank.
  /// The result always ends in a terminator within size bytes.
  static void expandTag(U32 id, char* buffer, U32 size, U32 argc, const char* const* argv);
  /// addText for the tagged literals of scripts.
  static U32 addGlobalString(const char* text);

  /// Same as getText (tests and diagnostics).
  static const char* lookupString(U32 id) { return getText(id); }
  /// The network reference count of an id (0 when unknown).
  static U32 getRefCount(U32 id);
  /// The script reference count of an id (0 when unknown).
  static U32 getScriptRefCount(U32 id);
  /// Live entries (tests).
  static U32 getLiveCount();
};

/// One network reference to a tagged string: making one from a text adds the text, copying adds a reference,
/// destroying drops one.
class NetStringHandle
{
public:
  NetStringHandle() = default;
  explicit NetStringHandle(const char* text) : mIndex(NetStringTable::addText(text)) {}
  /// A handle of a live id (a null handle when id names no text).
  static NetStringHandle fromId(U32 id);
  NetStringHandle(const NetStringHandle& other) : mIndex(other.mIndex)
  {
    if (mIndex)
      NetStringTable::addReference(mIndex);
  }
  NetStringHandle& operator=(const NetStringHandle& other)
  {
    if (other.mIndex)
      NetStringTable::addReference(other.mIndex);
    if (mIndex)
      NetStringTable::dropReference(mIndex);
    mIndex = other.mIndex;
    return *this;
  }
  ~NetStringHandle()
  {
    if (mIndex)
      NetStringTable::dropReference(mIndex);
  }

  U32 getIndex() const { return mIndex; }
  bool isNull() const { return mIndex == 0; }
  /// The text, or null for a null handle.
  const char* getString() const { return mIndex ? NetStringTable::getText(mIndex) : nullptr; }
  bool operator==(const NetStringHandle& other) const { return mIndex == other.mIndex; }
  bool operator!=(const NetStringHandle& other) const { return mIndex != other.mIndex; }

private:
  U32 mIndex = 0;
};
