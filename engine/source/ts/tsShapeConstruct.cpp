/*
 * Turns a base shape name and a list of sequence entries into one shape that also holds the listed
 * animations. The console fields or unpackData fill mShape and mSequence; preload then loads the
 * shape, and importEntries opens the file of each entry, has the shape append it and may rename
 * the result. The mark that the work is done sits on the shape and not on the datablock, so a
 * shape that has been through preload is not given the same sequences twice.
 */
#include "ts/tsShapeConstruct.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "core/stream.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CO_DATABLOCK_V1(TSShapeConstructor);

namespace {

/// The field names "sequence0" to "sequence126", made once.
const char* sequenceFieldName(S32 index)
{
  // Static, so the returned names outlive the call. The index must lie in 0 to MaxSequences - 1;
  // the longest name, sequence126, takes 12 of the 16 bytes with its zero.
  static char names[TSShapeConstructor::MaxSequences][16];
  std::snprintf(names[index], sizeof names[index], "sequence%d", index);
  return names[index];
}

/// The error buffer of a preload holds 256 bytes.
const size_t PreloadErrorBufferSize = 256;

} // namespace

TSShapeConstructor::TSShapeConstructor()
{
  for (StringTableEntry& entry : mSequence)
    entry = nullptr;
}

TSShapeConstructor::~TSShapeConstructor()
{
  mShapeResource.unlock();
}

void TSShapeConstructor::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("Media");
  addField("baseShape", TypeFilename, Offset(mShape, TSShapeConstructor));
  endGroup("Media");
  addGroup("Sequences");
  for (S32 i = 0; i < MaxSequences; i++)
    addField(sequenceFieldName(i), TypeFilename,
             U32(Offset(mSequence, TSShapeConstructor) + sizeof(StringTableEntry) * size_t(i)));
  endGroup("Sequences");
}

bool TSShapeConstructor::onAdd()
{
  return Parent::onAdd();
}

bool TSShapeConstructor::preload(bool server, char* errorBuffer)
{
  if (!Parent::preload(server, errorBuffer))
    return false;
  ResManager* resources = ResManager::get();
  if (!resources || !mShape || !*mShape)
    return false;
  // Only files the resource manager has catalogued under the game's paths load; a name from a server that points
  // elsewhere finds nothing.
  mShapeResource = Resource<TSShape>(resources->load(mShape));
  TSShape* shape = getShape();
  if (!shape)
  {
    mShapeResource.unlock();
    return false;
  }
  if (shape->sequencesConstructed)
    return true;

  // All or nothing: when any entry fails the shape goes back to what it held before, so that a later preload
  // starts from the same shape.
  const TSShape::AnimationTables saved = shape->saveAnimationTables();
  bool missing = false;
  // A missing or overlong entry only sets missing and lets the loop go on, while a failed import
  // returns false at once. Either way the entries already imported are taken out again.
  if (!importEntries(*shape, errorBuffer, missing) || missing)
  {
    shape->restoreAnimationTables(saved);
    return false;
  }
  shape->sequencesConstructed = true;
  return true;
}

bool TSShapeConstructor::importEntries(TSShape& shape, char* errorBuffer, bool& missing)
{
  ResManager* resources = ResManager::get();
  char* const error = errorBuffer;
  const size_t errorSize = PreloadErrorBufferSize;
  for (S32 i = 0; i < MaxSequences && mSequence[i] && *mSequence[i]; i++)
  {
    const char* entry = mSequence[i];
    // An entry must fit path with its terminating zero, so 255 characters pass and 256 do not.
    if (std::strlen(entry) >= EntryBufferSize)
    {
      if (error)
        std::snprintf(error, errorSize, "Sequence entry %d is longer than %d characters for %.160s", i,
                      S32(EntryBufferSize) - 1, mShape);
      missing = true;
      continue;
    }
    char path[EntryBufferSize];
    std::snprintf(path, sizeof path, "%s", entry);
    // Splits at the first blank or tab: "a/run.dsq  sprint" gives the path "a/run.dsq" and the new
    // name "sprint". The zero is written into the local copy, because newName points into the
    // entry itself.
    const size_t pathLength = std::strcspn(path, " \t");
    const char* newName = nullptr;
    if (path[pathLength])
    {
      path[pathLength] = 0;
      newName = entry + pathLength + std::strspn(entry + pathLength, " \t");
    }

    Stream* stream = resources->openStream(path);
    if (!stream || stream->getStatus() != Stream::Ok)
    {
      if (stream)
        resources->closeStream(stream);
      if (error)
        std::snprintf(error, errorSize, "Missing sequence %.100s for %.100s", entry, mShape);
      missing = true;
      continue;
    }
    const bool imported = shape.importSequences(*stream) && stream->getStatus() == Stream::Ok;
    resources->closeStream(stream);
    if (!imported)
    {
      if (error)
        std::snprintf(error, errorSize, "Load sequence %.100s failed for %.100s", entry, mShape);
      return false;
    }

    // The new name goes to the last sequence alone: after a file with three sequences the first
    // two keep the names they came with.
    if (newName && *newName && !shape.sequences.empty())
    {
      // A name the shape already holds is reused, so the name table gains no duplicate.
      S32 nameIndex = shape.findName(newName);
      if (nameIndex < 0)
      {
        shape.names.push_back(StringTable::insert(newName, false));
        nameIndex = S32(shape.names.size()) - 1;
      }
      shape.sequences.back().nameIndex = nameIndex;
    }
  }
  return true;
}

void TSShapeConstructor::packData(BitStream* stream)
{
  Parent::packData(stream);
  stream->writeString(mShape ? mShape : "");
  S32 count = 0;
  for (StringTableEntry entry : mSequence)
    count += entry && *entry;
  // Seven bits hold 0 to 127, which just covers MaxSequences. unpackData must read the same width.
  stream->writeInt(count, 7);
  for (StringTableEntry entry : mSequence)
    if (entry && *entry)
      stream->writeString(entry);
}

void TSShapeConstructor::unpackData(BitStream* stream)
{
  Parent::unpackData(stream);
  char buffer[256];
  stream->readString(buffer);
  mShape = StringTable::insert(buffer);
  const S32 count = stream->readInt(7);
  S32 i = 0;
  for (; i < count && i < MaxSequences; i++)
  {
    stream->readString(buffer);
    mSequence[i] = StringTable::insert(buffer);
  }
  // Clears slots filled earlier, so that importEntries stops after the entries just received.
  for (; i < MaxSequences; i++)
    mSequence[i] = nullptr;
}
