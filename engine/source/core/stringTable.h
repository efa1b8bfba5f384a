// The global table of interned strings.
//
// Every identifier (names of functions, variables, fields, classes, objects, resources) is interned here once, so
// that names compare by pointer. Interned strings live until StringTable::destroy. Case-insensitive interning
// returns the spelling that was interned first. The table takes no lock: use it from one thread at a time.
#pragma once

#include "platform/types.h"

/// An interned string: compare two of them by pointer.
typedef const char* StringTableEntry;

class DataChunker;

class StringTable
{
public:
  struct Node
  {
    char* val;
    Node* next;
  };

  enum { InitialBuckets = 29, ChunkSize = 16376 };

  /// Makes the table (a later insert makes it too when it does not exist yet).
  static void create();
  /// Drops the table and every interned string.
  static void destroy();
  static bool exists();

  /// The interned copy of text, added when absent. Null text counts as the empty string.
  static StringTableEntry insert(const char* text, bool caseSensitive = false);
  /// Interns the first `length` characters of text (fewer when text ends before that).
  static StringTableEntry insertN(const char* text, U32 length, bool caseSensitive = false);
  /// The interned copy of text, or null.
  static StringTableEntry lookup(const char* text, bool caseSensitive = false);
  /// The interned string equal to the first `length` characters of text (and ending there), or null.
  static StringTableEntry lookupN(const char* text, U32 length, bool caseSensitive = false);

  /// Case-folding hash: strings that differ only in the case of ASCII letters hash alike. Each step shifts the
  /// earlier bytes one place up, so only the last 32 bytes of a text count: it orders things that runs must list
  /// alike (the walk of an object's dynamic fields), never a table that outside texts fill.
  static U32 hashString(const char* text);
  /// The same over at most n bytes, stopping at the terminator.
  static U32 hashStringN(const char* text, U32 n);

  /// The hash that tables of texts from outside choose their buckets by (this table's own, the tagged strings'):
  /// every byte counts, folded to lower case as hashString folds it, mixed through 64 bits from a key drawn once
  /// a process. Nothing a program sees depends on which bucket a text lands in, so the key may differ from run to
  /// run, and since it does, no family of texts (sharing a head, sharing a tail, or made up for the purpose) falls
  /// into one chain. Strings that differ only in the case of ASCII letters hash alike.
  static U32 bucketHash(const char* text);
  /// The same over at most n bytes, stopping at the terminator.
  static U32 bucketHashN(const char* text, U32 n);

  static U32 getNodeCount();
  static U32 getBucketCount();

  /// Builds the case-folding table behind hashString (done on first use anyway).
  static void initHashTable();

private:
  static void resize(U32 newCount);
};
