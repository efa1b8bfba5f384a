// Chunk files: trees of typed, versioned chunks saved to and loaded from a file.
//
// A chunk is a SimGroup whose members are its child chunks. Each chunk class names itself with a four-character
// code and the highest version it reads; the file maps codes back to classes when it is read, and a chunk whose
// code has no class (or whose version is too new for its class) is kept as an UnknownChunk holding its bytes, so
// that saving the tree again writes it back unchanged.
//
// File: the magic "VCHK" and the version 2 as two U32, then the root's record. A record is one byte giving the
// header's length, the header (a bit stream: compressed version, compressed data length, the code as a bit-stream
// string, compressed child count, 32-bit CRC of the data), the data (the chunk's own bit stream), then the
// children's records.
#pragma once

#include "console/simBase.h"
#include "core/resManager.h"

class BitStream;
class Stream;

namespace ChunkCodes {
/// The code of four characters as a U32: the first character is the least significant byte.
constexpr U32 make(char a, char b, char c, char d)
{
  return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}
/// The code of a string of at most four characters, completed with zero bytes.
U32 fromString(const char* text);
} // namespace ChunkCodes

class SimChunk : public SimGroup
{
  typedef SimGroup Parent;

public:
  DECLARE_CONOBJECT(SimChunk);

  virtual U32 getChunkFourCC() const { return ChunkCodes::make('S', 'C', 'H', 'K'); }
  /// The highest version this class reads.
  virtual U32 getChunkVersion() const { return 1; }
  virtual void readChunk(BitStream& data, U32 length, U32 version, U32 checksum, U32 code);
  virtual void writeChunk(BitStream& data);
  /// The code's characters, lowest byte first, up to the first zero byte (interned with case).
  StringTableEntry getFourCCString() const;

  /// A new, unregistered chunk of the class mapped to the code; an UnknownChunk (reported) when none is.
  static SimChunk* createChunkFromFourCC(U32 code);
};

/// A chunk holding one text.
class TextChunk : public SimChunk
{
  typedef SimChunk Parent;

public:
  TextChunk();
  DECLARE_CONOBJECT(TextChunk);
  static void initPersistFields();

  U32 getChunkFourCC() const override { return ChunkCodes::make('T', 'E', 'X', 'T'); }
  U32 getChunkVersion() const override { return 2; }
  void readChunk(BitStream& data, U32 length, U32 version, U32 checksum, U32 code) override;
  void writeChunk(BitStream& data) override;

  StringTableEntry getText() const { return mText; }
  void setText(const char* text);

private:
  StringTableEntry mText;
};

/// A chunk the program cannot interpret. It keeps the code, version and data it was read with and writes them
/// back as they were.
class UnknownChunk : public SimChunk
{
  typedef SimChunk Parent;

public:
  UnknownChunk() = default;
  ~UnknownChunk() override;
  DECLARE_CONOBJECT(UnknownChunk);

  U32 getChunkFourCC() const override { return mCode; }
  U32 getChunkVersion() const override { return mVersion; }
  void readChunk(BitStream& data, U32 length, U32 version, U32 checksum, U32 code) override;
  void writeChunk(BitStream& data) override;

  /// The code and version of the record it stands for, known before its data is read.
  void setHeader(U32 code, U32 version)
  {
    mCode = code;
    mVersion = version;
  }
  U32 getDataLength() const { return mDataLength; }
  const U8* getData() const { return mData; }
  /// The checksum the record carried (written back unchanged, even when it does not match the data).
  U32 getChecksum() const { return mChecksum; }

private:
  U32 mCode = 0;
  U32 mVersion = 0;
  U32 mChecksum = 0;
  U32 mDataLength = 0;
  U8* mData = nullptr;
};

/// A loaded chunk file: a resource whose root chunk lives in the group "ChunkFileGroup".
class ChunkFile : public ResourceInstance
{
public:
  enum : U32
  {
    Magic = ChunkCodes::make('V', 'C', 'H', 'K'),
    FileVersion = 2,
    /// Limits on what a file may ask of the reader: the nesting of chunks (each level is one call deep) and
    /// the number of chunks (each is a registered object). Trees beyond them are neither saved nor loaded.
    MaxDepth = 128,
    MaxChunks = 16384,
  };

  ChunkFile() = default;
  ~ChunkFile() override = default;

  /// Writes the tree below the root to a file (a full path; the writable-path rules apply).
  bool save(const char* path);
  /// Reads a whole file. A damaged file leaves nothing behind: false, and no chunk stays registered.
  bool load(Stream& stream);

  SimChunk* getRoot() const { return mRoot; }
  void setRoot(SimChunk* root) { mRoot = root; }

  /// Maps every chunk class to its code and registers the ".chunk" resource type. Called once while the game
  /// starts; calling it again builds the mappings anew.
  static void initChunkMappings();
  /// The class mapped to a code (the first one when several share it), or null.
  static AbstractClassRep* findMapping(U32 code);

  /// 0 in one bit; else a width class of 4, 8, 16, 24 or 31 bits, chosen by the value.
  static void writeCompressedU32(BitStream& stream, U32 value);
  static U32 readCompressedU32(BitStream& stream);

private:
  struct SaveState;
  struct LoadState;
  bool saveInner(SaveState& state, SimChunk* chunk);
  static SimChunk* loadInner(LoadState& state, U32 depth);

  SimObjectPtr<SimChunk> mRoot;
};
