// TSShapeConstructor: a datablock naming a base shape and the sequence files whose animations every instance of that
// shape can play. Its preload loads the shape and imports the files into it once; the datablock holds the shape
// while it lives, so that the imported sequences stay with it.
#pragma once

#include "console/simBase.h"
#include "ts/tsShape.h"

class BitStream;

class TSShapeConstructor : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  enum
  {
    MaxSequences = 127,
    /// Room for one entry's text and its terminating zero.
    EntryBufferSize = 256,
  };

  TSShapeConstructor();
  ~TSShapeConstructor() override;
  DECLARE_CONOBJECT(TSShapeConstructor);
  static void initPersistFields();

  bool onAdd() override;
  bool preload(bool server, char* errorBuffer) override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  /// The loaded base shape, or null before a successful load.
  TSShape* getShape() const
  {
    return mShapeResource.isValid() ? dynamic_cast<TSShape*>(mShapeResource.getInstance()) : nullptr;
  }

  StringTableEntry mShape = nullptr;
  /// Entries: a file path, optionally followed by blanks or tabs and a new name for the imported sequence.
  StringTableEntry mSequence[MaxSequences];
  Resource<TSShape> mShapeResource;

private:
  /// Imports the entries into the shape; false at the first file that fails to import, with the reason.
  bool importEntries(TSShape& shape, char* errorBuffer, bool& missing);
};
