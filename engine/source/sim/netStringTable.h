// The global table of tagged strings: texts that scripts mark with single quotes get a small numeric id, so the
// network can send the id instead of the text.
#pragma once

#include "platform/types.h"

class NetStringTable
{
public:
  /// Creates the global table (a second call keeps the existing one).
  static void create();
  /// Deletes the global table and every text in it.
  static void destroy();
  /// The id (1 or more) of text in the global table. A text already present (compared exactly) gets its
  /// existing id and one more reference; a new text is copied and gets a fresh id. Creates the table on first use.
  static U32 addGlobalString(const char* text);
  /// The text of an id, or null (for tests and diagnostics).
  static const char* lookupString(U32 id);
  /// The reference count of an id (0 when unknown).
  static U32 getRefCount(U32 id);
};
