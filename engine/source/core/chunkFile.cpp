/*
 * Saves trees of chunk objects to a stream and rebuilds them. Both directions go depth first,
 * parent before children: saving checks the tree's limits, then turns each chunk into a record
 * through its writeChunk; loading reads a record, picks a class by its code, lets readChunk fill
 * the object, registers it and then reads its children. The code-to-class table must be built by
 * initChunkMappings beforehand, or chunks come back as UnknownChunk. Script reaches saving
 * directly through a temporary ChunkFile, while loading goes through the resource manager, which
 * calls createChunkFile.
 */
#include "core/chunkFile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/fileObject.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(TextChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);

namespace {

struct ChunkMapping
{
  U32 code;
  AbstractClassRep* rep;
};

// A static inside the function is built on first use, so the table exists no matter which
// translation unit asks for it first.
Vector<ChunkMapping>& chunkMappings()
{
  static Vector<ChunkMapping> mappings;
  return mappings;
}

/// A code's byte for a console line: the character itself when it prints, else '?'.
char printable(U32 code, U32 byte)
{
  const U8 c = U8(code >> (8 * byte));
  return c >= 0x20 && c < 0x7F ? char(c) : '?';
}

// Called by the resource manager for ".chunk" files. The caller receives the new object; on a
// failed load it is deleted here and null tells the caller so.
ResourceInstance* createChunkFile(Stream& stream)
{
  ChunkFile* file = new ChunkFile;
  if (!file->load(stream)) {
    delete file;
    return nullptr;
  }
  return file;
}

} // namespace

U32 ChunkCodes::fromString(const char* text)
{
  // Null or empty text gives 0, and characters after the fourth are ignored. "AB" gives 0x4241.
  // The U8 cast keeps a character above 0x7F from being sign-extended over the higher bytes.
  U32 code = 0;
  for (U32 i = 0; text && i < 4 && text[i]; i++)
    code |= U32(U8(text[i])) << (8 * i);
  return code;
}

//---------------------------------------------------------------------------------------------------------------
// Chunks

void SimChunk::readChunk(BitStream&, U32, U32, U32, U32) {}

// A plain SimChunk has no data of its own, so its record has data length 0 and serves only to hold
// children.
void SimChunk::writeChunk(BitStream&) {}

StringTableEntry SimChunk::getFourCCString() const
{
  const U32 code = getChunkFourCC();
  // The fifth byte stays zero and ends the string even when all four code bytes are used.
  char text[5] = {};
  for (U32 i = 0; i < 4; i++)
    text[i] = char(U8(code >> (8 * i)));
  return StringTable::insert(text, true);
}

SimChunk* SimChunk::createChunkFromFourCC(U32 code)
{
  if (AbstractClassRep* rep = ChunkFile::findMapping(code)) {
    // The new object is still unregistered, so a plain delete is enough if it turns out not to be
    // a SimChunk.
    ConsoleObject* object = rep->create();
    if (SimChunk* chunk = dynamic_cast<SimChunk*>(object))
      return chunk;
    delete object;
  }
  Con::errorf("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'", printable(code, 3),
              printable(code, 2), printable(code, 1), printable(code, 0));
  UnknownChunk* unknown = new UnknownChunk;
  // The version is not known here; loadInner calls setHeader again with the one from the record.
  unknown->setHeader(code, 0);
  return unknown;
}

// The text starts as the interned empty string rather than null because writeChunk takes its
// strlen.
TextChunk::TextChunk() : mText(StringTable::insert("")) {}

void TextChunk::initPersistFields()
{
  Parent::initPersistFields();
  // The text keeps its case: it is data, not a name.
  addField("textData", TypeCaseString, Offset(mText, TextChunk));
}

void TextChunk::setText(const char* text)
{
  mText = StringTable::insert(text ? text : "", true);
}

// Version 1 data is a single string-table string; version 2 is a U32 length followed by the
// characters. Any other version leaves the text as it was, and so does a failed length read or
// allocation. Versions above 2 do not get here from loadInner, which turns them into UnknownChunk
// first.
void TextChunk::readChunk(BitStream& data, U32 length, U32 version, U32, U32)
{
  if (version == 1) {
    setText(data.readSTString(true));
    return;
  }
  if (version != 2)
    return;
  U32 textLength = 0;
  // The stored length is checked against the record's size before it is used for the allocation,
  // so a damaged value cannot ask for more memory than the record justifies.
  if (!data.read(textLength) || textLength > length)
    return;
  // One byte more than the text, for the terminating zero.
  char* text = new (std::nothrow) char[std::size_t(textLength) + 1];
  if (!text)
    return;
  data.readLongString(textLength, text);
  setText(text);
  delete[] text;
}

// Writes the version 2 layout, which must stay in step with getChunkVersion and with the version 2
// branch of readChunk. The length leaves out the terminating zero.
void TextChunk::writeChunk(BitStream& data)
{
  const U32 length = U32(std::strlen(mText));
  data.write(length);
  data.writeLongString(length, mText);
}

UnknownChunk::~UnknownChunk()
{
  // Pairs with the malloc in readChunk; the buffer must not be released with delete.
  std::free(mData);
}

void UnknownChunk::readChunk(BitStream& data, U32 length, U32 version, U32 checksum, U32 code)
{
  // Earlier data is dropped first, so the chunk can be read again without leaking. From here on
  // mDataLength is nonzero only while mData holds that many bytes; after empty or failed input it
  // is 0 and mData is null, which writeChunk relies on.
  std::free(mData);
  mData = nullptr;
  mDataLength = 0;
  mCode = code;
  mVersion = version;
  mChecksum = checksum;
  if (!length)
    return;
  mData = static_cast<U8*>(std::malloc(length));
  if (mData && data.read(length, mData))
    mDataLength = length;
  else {
    std::free(mData);
    mData = nullptr;
  }
}

void UnknownChunk::writeChunk(BitStream& data)
{
  if (mDataLength)
    data.write(mDataLength, mData);
}

//---------------------------------------------------------------------------------------------------------------
// Compressed numbers

void ChunkFile::writeCompressedU32(BitStream& stream, U32 value)
{
  // Flags come first, then the value in the narrowest class that holds it. For 300 the flags are 0
  // (not zero), 0 (above 15), 0 (above 255) and 1 (within 65535), followed by 16 bits: 20 bits in
  // all. For 7 they are 0 and 1, followed by 4 bits.
  if (stream.writeFlag(value == 0))
    return;
  // Must stay in ascending order and equal to the table in readCompressedU32: the stream stores
  // only which step matched, not the width itself.
  static const U32 limits[] = {15, 255, 65535, 16777215};
  for (U32 limit : limits)
    if (stream.writeFlag(value <= limit)) {
      stream.writeRangedU32(value, 0, limit);
      return;
    }
  // 31 bits: larger values do not fit and are held to the largest that does.
  stream.writeRangedU32(value > 0x7FFFFFFFu ? 0x7FFFFFFFu : value, 0, 0x7FFFFFFFu);
}

U32 ChunkFile::readCompressedU32(BitStream& stream)
{
  // Takes the flags in the order they were written. The first set one selects the range; five
  // clear flags mean the 31-bit form.
  if (stream.readFlag())
    return 0;
  static const U32 limits[] = {15, 255, 65535, 16777215};
  for (U32 limit : limits)
    if (stream.readFlag())
      return stream.readRangedU32(0, limit);
  return stream.readRangedU32(0, 0x7FFFFFFFu);
}

//---------------------------------------------------------------------------------------------------------------
// Mappings

void ChunkFile::initChunkMappings()
{
  Con::printf("Initializing chunk mappings...");
  Vector<ChunkMapping>& mappings = chunkMappings();
  // Emptied first so that a repeated call does not enter each class twice.
  mappings.clear();
  // Only the chunk classes are asked for their code (which means making one object of each); an UnknownChunk
  // has no code of its own.
  AbstractClassRep* chunkRep = SimChunk::getStaticClassRep();
  for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass()) {
    if (!AbstractClassRep::isSubclassOf(rep, chunkRep) || rep == UnknownChunk::getStaticClassRep())
      continue;
    // The code comes from a virtual method, so an object is needed to ask for it. It is never
    // registered and is deleted at the end of the pass.
    ConsoleObject* object = rep->create();
    if (SimChunk* chunk = dynamic_cast<SimChunk*>(object)) {
      Con::printf("   o '%s' maps to %s", chunk->getFourCCString(), rep->getClassName());
      mappings.push_back({chunk->getChunkFourCC(), rep});
    }
    delete object;
  }
  if (ResManager* resources = ResManager::get())
    if (resources->getCreateFunction("file.chunk") != &createChunkFile)
      resources->registerExtension(".chunk", &createChunkFile);
}

AbstractClassRep* ChunkFile::findMapping(U32 code)
{
  // Searched in the order of entry, so the first class with a code wins. Before initChunkMappings
  // has run the table is empty and the result is null.
  for (const ChunkMapping& mapping : chunkMappings())
    if (mapping.code == code)
      return mapping.rep;
  return nullptr;
}

//---------------------------------------------------------------------------------------------------------------
// Saving

struct ChunkFile::SaveState
{
  // One pair of streams serves the whole recursion, so a chunk's record must be written out
  // completely before its first child is started, which overwrites both.
  Stream* out = nullptr;
  InfiniteBitStream data;
  InfiniteBitStream header;
};

namespace {

/// Whether the tree below `chunk` stays within the limits the reader accepts.
bool checkTree(SimChunk* chunk, U32 depth, U32& count)
{
  // The root has depth 0, so chunks at depths 0 to 127 pass and one at 128 is refused.
  if (depth >= ChunkFile::MaxDepth) {
    Con::errorf("ChunkFile::save - chunk %d is nested more than %d levels deep.", S32(chunk->getId()),
                S32(ChunkFile::MaxDepth));
    return false;
  }
  // The count runs over the whole tree. Members that are not chunks are counted below as well,
  // because each of them takes up a record in the file.
  if (++count > ChunkFile::MaxChunks) {
    Con::errorf("ChunkFile::save - the tree holds more than %d chunks.", S32(ChunkFile::MaxChunks));
    return false;
  }
  for (U32 i = 0; i < chunk->size(); i++) {
    if (SimChunk* child = dynamic_cast<SimChunk*>((*chunk)[i])) {
      if (!checkTree(child, depth + 1, count))
        return false;
    } else if (++count > ChunkFile::MaxChunks)
      return false;
  }
  return true;
}

/// The bytes written to a reused stream: the bits after the last one written are cleared, since a longer record
/// before may have left some in the last byte.
U32 finishBytes(BitStream& stream)
{
  // With 13 bits written, 13 % 8 is 5 and the mask 0x1F keeps the low five bits of byte 1. Without
  // this, stale bits would reach both the file and the checksum.
  const U32 bits = stream.getCurPos();
  if (bits % 8)
    stream.getBuffer()[bits / 8] &= U8((1u << (bits % 8)) - 1);
  return stream.getPosition();
}

/// One record: the header length byte, the header and the data waiting in the data stream.
bool writeRecord(Stream& out, InfiniteBitStream& header, InfiniteBitStream& data, U32 version, const char* code,
                 U32 childCount, const U32* keptChecksum = nullptr)
{
  // The data is finished before the header is built, since the header carries its length and
  // checksum.
  const U32 dataLength = finishBytes(data);
  header.setPosition(0);
  ChunkFile::writeCompressedU32(header, version);
  ChunkFile::writeCompressedU32(header, dataLength);
  header.writeString(code, 4);
  ChunkFile::writeCompressedU32(header, childCount);
  // The kept checksum is passed by pointer so that 0 can be a real value; null asks for a fresh
  // calculation.
  header.writeInt(S32(keptChecksum ? *keptChecksum : calculateCRC(data.getBuffer(), dataLength)), 32);
  const U32 headerLength = finishBytes(header);
  // The header's length is stored in a single byte, so it cannot exceed 255. An overrun of either
  // stream is caught here too, before anything of this record is written.
  if (!data.isValid() || !header.isValid() || headerLength > 255)
    return false;
  // Length byte, header and data go out in this order, and the first failure stops the rest. Empty
  // parts are skipped.
  const bool ok = out.write(U8(headerLength)) && (!headerLength || out.write(headerLength, header.getBuffer())) &&
                  (!dataLength || out.write(dataLength, data.getBuffer()));
  data.setPosition(0);
  header.setPosition(0);
  return ok;
}

} // namespace

bool ChunkFile::saveInner(SaveState& state, SimChunk* chunk)
{
  state.data.setPosition(0);
  chunk->writeChunk(state.data);
  // An unknown chunk goes back exactly as it came, checksum included.
  const UnknownChunk* unknown = dynamic_cast<UnknownChunk*>(chunk);
  // Copied to a local because writeRecord takes an address.
  const U32 keptChecksum = unknown ? unknown->getChecksum() : 0;
  if (!writeRecord(*state.out, state.header, state.data, chunk->getChunkVersion(), chunk->getFourCCString(),
                   chunk->size(), unknown ? &keptChecksum : nullptr))
    return false;
  // The record just written promised chunk->size() children, so this loop has to write one record
  // for every member or the reader would take the wrong records as children.
  for (U32 i = 0; i < chunk->size(); i++) {
    SimObject* member = (*chunk)[i];
    if (SimChunk* child = dynamic_cast<SimChunk*>(member)) {
      if (!saveInner(state, child))
        return false;
      continue;
    }
    // Anything else in the tree is kept in its place by an empty record.
    Con::errorf("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!", member->getClassName(),
                S32(chunk->getId()));
    // The placeholder has version 0, no data, an empty code and no children; if the member is
    // itself a group, its contents are not written.
    state.data.setPosition(0);
    const U32 noChecksum = 0;
    if (!writeRecord(*state.out, state.header, state.data, 0, "", 0, &noChecksum))
      return false;
  }
  return true;
}

bool ChunkFile::save(const char* path)
{
  // An empty root fails quietly. The limits are checked before the file is opened, so an oversized
  // tree never touches the disk.
  SimChunk* root = mRoot;
  U32 count = 0;
  if (!root || !checkTree(root, 0, count))
    return false;

  // The new file takes the old one's place only once all of it is written.
  ReplacingFileStream stream;
  ResManager* resources = ResManager::get();
  if (!resources || !stream.open(path)) {
    // A refused path gets no message here; other failures to open do.
    if (!stream.wasRefused())
      Con::errorf("ChunkFile::save - cannot open '%s' for write.", path);
    return false;
  }
  SaveState state;
  state.out = &stream;
  // The two words load checks come first, then the root's record with everything below it.
  const bool written = stream.write(U32(Magic)) && stream.write(U32(FileVersion)) && saveInner(state, root);
  if (!written)
    stream.discard();
  // Commit is tried only after a complete write, and its own failure counts as a failed save.
  const bool ok = written && stream.commit();
  if (!ok)
    Con::errorf("ChunkFile::save - could not write '%s'.", path);

  // A copy of the old file held by the resource manager is out of date now: the next load reads the new one.
  if (ResourceObject* object = resources->findExact(path))
    if (object->lockCount == 0 && object->mInstance)
      resources->purge(object);
  return ok;
}

//---------------------------------------------------------------------------------------------------------------
// Loading

struct ChunkFile::LoadState
{
  // Shared by all levels of the recursion, so the chunk limit applies to the file as a whole and
  // not to each branch.
  Stream* in = nullptr;
  U32 chunks = 0;
};

namespace {
U32 bytesLeft(Stream& stream)
{
  const U32 size = stream.getStreamSize();
  const U32 position = stream.getPosition();
  // A position at or past the end gives 0 instead of wrapping to a huge unsigned number.
  return position < size ? size - position : 0;
}
} // namespace

// Returns a registered chunk with its whole subtree, or null after removing what this level had
// created. The stream must stand at the start of a record and is left just after the last
// descendant's.
SimChunk* ChunkFile::loadInner(LoadState& state, U32 depth)
{
  Stream& in = *state.in;
  if (depth >= MaxDepth) {
    Con::errorf("ChunkFile::load - chunks are nested more than %d levels deep.", S32(MaxDepth));
    return nullptr;
  }
  if (++state.chunks > MaxChunks) {
    Con::errorf("ChunkFile::load - the file holds more than %d chunks.", S32(MaxChunks));
    return nullptr;
  }

  U8 headerLength = 0;
  // The length is one byte, at most 255, so the header always fits.
  U8 header[256];
  if (!in.read(headerLength) || (headerLength && !in.read(headerLength, header))) {
    Con::errorf("ChunkFile::load - the file ends inside a chunk header.");
    return nullptr;
  }
  BitStream headerStream(header, headerLength);
  const U32 version = readCompressedU32(headerStream);
  const U32 dataLength = readCompressedU32(headerStream);
  char codeText[256];
  headerStream.readString(codeText);
  const U32 childCount = readCompressedU32(headerStream);
  const U32 checksum = U32(headerStream.readInt(32));
  // One check covers all five fields, because none of them is used before this point.
  if (!headerStream.isValid()) {
    Con::errorf("ChunkFile::load - a chunk header is damaged.");
    return nullptr;
  }
  // Every length and count is held to what the file can still hold: each child takes at least one byte.
  if (dataLength > bytesLeft(in)) {
    Con::errorf("ChunkFile::load - a chunk's data (%u bytes) runs past the end of the file.", dataLength);
    return nullptr;
  }
  // The vector releases the bytes on every way out of the function.
  std::vector<U8> data(dataLength);
  if (dataLength && !in.read(dataLength, data.data())) {
    Con::errorf("ChunkFile::load - a chunk's data could not be read.");
    return nullptr;
  }
  // Tested after the data was read, so that only the room left for the children's records counts.
  if (childCount > bytesLeft(in)) {
    Con::errorf("ChunkFile::load - a chunk claims %u children, more than the file holds.", childCount);
    return nullptr;
  }

  const U32 code = ChunkCodes::fromString(codeText);
  SimChunk* chunk = SimChunk::createChunkFromFourCC(code);
  if (UnknownChunk* unknown = dynamic_cast<UnknownChunk*>(chunk))
    unknown->setHeader(code, version);
  else if (chunk->getChunkVersion() < version) {
    Con::errorf("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                "Treating as unknown chunk...",
                chunk->getFourCCString(), S32(version), S32(chunk->getChunkVersion()));
    // Not registered yet, so delete is used; after registerObject the chunk has to go through
    // deleteObject. A 'TEXT' record of version 3 ends up here, since TextChunk reads at most
    // version 2.
    delete chunk;
    UnknownChunk* unknown = new UnknownChunk;
    unknown->setHeader(code, version);
    chunk = unknown;
  }
  // The stream covers only this record's bytes, so a readChunk that takes too few or too many does
  // not shift the position of the next record in the file.
  BitStream dataStream(data.data(), S32(dataLength));
  chunk->readChunk(dataStream, dataLength, version, checksum, code);
  if (!chunk->registerObject()) {
    delete chunk;
    return nullptr;
  }

  for (U32 i = 0; i < childCount; i++) {
    // A failed child has already cleaned up after itself, so only this chunk and the children
    // added earlier remain to be deleted.
    SimChunk* child = loadInner(state, depth + 1);
    if (!child) {
      chunk->deleteObject(); // with the children read so far
      return nullptr;
    }
    chunk->addObject(child);
  }
  return chunk;
}

bool ChunkFile::load(Stream& stream)
{
  U32 magic = 0, version = 0;
  // Magic and version are checked before any chunk is created, and only exactly FileVersion is
  // accepted.
  if (!stream.read(magic) || magic != Magic) {
    Con::errorf("ChunkFile::load - unexpected header value!");
    return false;
  }
  if (!stream.read(version))
    return false;
  if (version < FileVersion) {
    Con::errorf("ChunkFile::load - encountered file header version from the past!");
    return false;
  }
  if (version > FileVersion) {
    Con::errorf("ChunkFile::load - encountered file header version from the future!");
    return false;
  }
  LoadState state;
  state.in = &stream;
  SimChunk* root = loadInner(state, 0);
  if (!root)
    return false;
  if (SimGroup* group = Sim::getChunkFileGroup())
    group->addObject(root);
  // Set only on success, so a failed load leaves the previous root in place. ChunkFile does not
  // delete the root; the chunks outlive it.
  mRoot = root;
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Console functions

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file.")
{
  SimChunk* root = nullptr;
  if (!Sim::findObject(argv[1], root)) {
    Con::errorf("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
    return false;
  }
  char path[1024];
  FileObjectPaths::namedWritePath(argv[2], path, sizeof(path));
  ChunkFile file;
  // The ChunkFile is only a temporary handle for save; its destruction leaves the caller's tree
  // alone.
  file.setRoot(root);
  char full[1024];
  if (!path[0])
    return false; // refused, and said so
  if (!ResManager::mayWriteFile(path, full, sizeof(full))) {
    ResManager::refuseWrite(path);
    return false;
  }
  if (!file.save(path)) {
    Con::errorf("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
    return false;
  }
  return true;
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file)Read a chunk hierarchy from a file.")
{
  char path[1024];
  FileObjectPaths::readPath(argv[1], path, sizeof(path));
  ResManager* resources = ResManager::get();
  if (!path[0] || !resources) {
    Con::errorf("loadChunkFile - failed to open '%s'", argv[1]);
    // 0 stands for failure; success returns the root's object id.
    return 0;
  }
  // A file read before is not read again while its chunks live; once its root was deleted, it is.
  for (S32 attempt = 0; attempt < 2; attempt++) {
    ResourceObject* object = resources->load(path);
    // The cast also handles a resource that is not a chunk file; it is unlocked and reported as a
    // failure.
    ChunkFile* file = object ? dynamic_cast<ChunkFile*>(object->mInstance) : nullptr;
    if (!file) {
      if (object)
        resources->unlock(object);
      break;
    }
    SimChunk* root = file->getRoot();
    // The lock is given back before either outcome, so that the purge below finds the resource
    // without this function's lock.
    resources->unlock(object);
    if (root)
      return S32(root->getId());
    // The cached file has lost its root, so it is dropped and the second attempt reads from disk.
    resources->purge(object);
  }
  Con::errorf("loadChunkFile - failed to open '%s'", argv[1]);
  return 0;
}
