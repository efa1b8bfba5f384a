// Importing the sequences of a sequence file into a loaded shape: the file's nodes are mapped onto the shape's by
// name, its key frames, ground frames and triggers are appended, and every index of the new sequences is moved past
// what the shape held before. The import is all or nothing: a refused file leaves the shape as it was.
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/stream.h"

#include <algorithm>
#include <cstring>

namespace {

/// Bytes the stream still holds, or the largest value when it cannot tell.
U64 sequenceFileBytesLeft(Stream& stream)
{
  // With the largest value as the answer, the size test in readSequenceFileCount cannot fail and
  // only the read and the sign of the count are checked.
  if (!stream.hasCapability(Stream::StreamPosition))
    return ~U64(0);
  const U64 size = stream.getStreamSize(), at = stream.getPosition();
  return size > at ? size - at : 0;
}

/// Reads a count of records of at least recordBytes bytes each; false when the stream fails, the count is negative,
/// or that many records cannot fit in what the stream still holds.
bool readSequenceFileCount(Stream& stream, U64 recordBytes, S32& count)
{
  count = 0;
  // The product is formed in 64 bits, so a large count cannot wrap round to a small one. Testing
  // before any allocation keeps a damaged count from reserving memory for records the file does
  // not hold: 1000 records of 12 bytes need 12000 bytes left.
  if (!stream.read(count) || count < 0 || U64(count) * recordBytes > sequenceFileBytesLeft(stream))
  {
    count = 0;
    return false;
  }
  return true;
}

bool readPackedQuat(Stream& stream, TSPackedQuat& q)
{
  return stream.read(q.x) && stream.read(q.y) && stream.read(q.z) && stream.read(q.w);
}

bool readPoint3(Stream& stream, Point3F& p)
{
  return stream.read(p.x) && stream.read(p.y) && stream.read(p.z);
}

bool readScalar(Stream& stream, F32& f)
{
  return stream.read(f);
}

/// Appends a counted run of records to a table.
template <class T>
bool appendCounted(Stream& stream, U64 recordBytes, std::vector<T>& table, bool (*readOne)(Stream&, T&))
{
  // When a record fails, those read before it stay in the table; importSequences puts the old
  // tables back.
  S32 count = 0;
  if (!readSequenceFileCount(stream, recordBytes, count))
    return false;
  table.reserve(table.size() + size_t(count));
  for (S32 i = 0; i < count; i++)
  {
    T value{};
    if (!readOne(stream, value))
      return false;
    table.push_back(value);
  }
  return true;
}

/// value += offset; false when the sum leaves the S32 range.
bool addOffset(S32& value, S64 offset)
{
  // The sum is formed in 64 bits and stored only when it fits, so a refused value keeps what it
  // had. For example 0x7FFFFFFF + 1 is refused and left as it was.
  const S64 sum = S64(value) + offset;
  if (sum < S64(-0x7FFFFFFF) - 1 || sum > S64(0x7FFFFFFF))
    return false;
  value = S32(sum);
  return true;
}

/// The set with bit i of the file moved to bit map[i] of the shape (every member is below map's size).
TSBitSet remapNodeSet(const TSBitSet& fileSet, const std::vector<S32>& map)
{
  // With map {4, 7, 2}, the file set {0, 2} becomes the shape set {2, 4}. The caller must have
  // checked the highest bit against the map, as the index is not tested here.
  TSBitSet shapeSet;
  for (S32 i = fileSet.start(); i < TSBitSet::MaxBits; fileSet.next(i))
    shapeSet.set(map[size_t(i)]);
  return shapeSet;
}

/// Moves a block of frames × elements values of elementSize bytes at first from frame-major into element-major
/// order. False when the block does not lie inside the table.
bool transposeOldBlock(const TSShape::ElementTable& table, S64 first, S64 elements, S64 frames)
{
  const S64 total = elements * frames;
  if (total == 0)
    return true;
  if (first < 0 || elements < 0 || frames < 0 || U64(first) + U64(total) > table.count || !table.data)
    return false;
  const size_t size = table.elementSize;
  U8* block = table.data + size_t(first) * size;
  // The values are read from a copy, because writing in place would overwrite values still to be
  // moved. With 2 elements and 3 frames, element 0 of frame 1 moves from slot 1 * 2 + 0 = 2 to
  // slot 0 * 3 + 1 = 1, so the three frames of element 0 end up side by side.
  std::vector<U8> copy(block, block + size_t(total) * size);
  for (S64 f = 0; f < frames; f++)
    for (S64 e = 0; e < elements; e++)
      std::memcpy(block + size_t(e * frames + f) * size, copy.data() + size_t(f * elements + e) * size, size);
  return true;
}

} // namespace

// Returns -1 in three cases: an empty name, a name not found while addName is false, and a bad
// read. Only the last sets refused, so a caller that must tell them apart has to pass it.
S32 TSShape::readName(Stream& stream, bool addName, bool* refused)
{
  if (refused)
    *refused = false;
  S32 length = 0;
  char buffer[MaxNameLength + 1];
  // The length is checked before the text is read, because the buffer has room for MaxNameLength
  // characters and the terminating zero.
  if (!stream.read(length) || length < 0 || length > MaxNameLength ||
      (length > 0 && !stream.read(U32(length), buffer)))
  {
    if (refused)
      *refused = true;
    return -1;
  }
  if (length == 0)
    return -1;
  buffer[length] = 0;
  S32 index = findName(buffer);
  if (index < 0 && addName)
  {
    names.push_back(StringTable::insert(buffer, false));
    index = S32(names.size()) - 1;
  }
  return index;
}

// Gives an old sequence the layout of the newer ones: its key frame entry supplies the bases, and
// each block is reordered so that the key frames of one element lie together. The sequence is
// changed only after all blocks have passed the range check.
bool TSShape::convertOldSequence(TSSequence& sequence, const OldKeyframe& entry, const ElementTable& rotations,
                                 const ElementTable& translations, const ElementTable& objectStateTable,
                                 const ElementTable& decalStateTable)
{
  const S64 keys = sequence.numKeyframes;
  const S64 nodeCount = sequence.rotationMatters.count();
  // The three sets are joined before counting, so an object animated in more than one way counts
  // once: visibility {1, 2} and frame {2, 5} make 3 objects, and with 4 key frames 12 states.
  TSBitSet objectMembers = sequence.visMatters;
  objectMembers.overlap(sequence.frameMatters);
  objectMembers.overlap(sequence.matFrameMatters);
  const S64 objectCount = objectMembers.count();
  const S64 decalCount = sequence.decalMatters.count();

  // A base is taken only when the sequence has members of that kind; otherwise it is 0 and its
  // empty block passes the range check whatever the entry says.
  const S32 rotationBase = nodeCount ? entry.rotationBase : 0;
  const S32 objectStateBase = objectCount ? entry.objectStateBase : 0;
  const S32 decalStateBase = decalCount ? entry.decalStateBase : 0;
  // Every block is checked before any is moved, so that a refused sequence leaves the tables as they were.
  const auto inside = [](const ElementTable& table, S64 first, S64 n) {
    return n == 0 || (n > 0 && first >= 0 && U64(first) + U64(n) <= table.count);
  };
  if (keys < 0 || !inside(rotations, rotationBase, nodeCount * keys) ||
      !inside(translations, rotationBase, nodeCount * keys) ||
      !inside(objectStateTable, objectStateBase, objectCount * keys) ||
      !inside(decalStateTable, decalStateBase, decalCount * keys))
    return false;
  // The results can be ignored because the check above has already placed each block inside its
  // table. Rotations and translations share one base, since files of this age store them in pairs.
  transposeOldBlock(rotations, rotationBase, nodeCount, keys);
  transposeOldBlock(translations, rotationBase, nodeCount, keys);
  transposeOldBlock(objectStateTable, objectStateBase, objectCount, keys);
  transposeOldBlock(decalStateTable, decalStateBase, decalCount, keys);
  sequence.baseRotation = rotationBase;
  sequence.baseTranslation = rotationBase;
  sequence.baseObjectState = objectStateBase;
  sequence.baseDecalState = decalStateBase;
  return true;
}

// Copies the tables an import can append to or reorder. The object and decal states live in fixed
// tables, so their contents are copied into vectors of the snapshot.
TSShape::AnimationTables TSShape::saveAnimationTables() const
{
  AnimationTables saved;
  saved.sequences = sequences;
  saved.nodeRotations = nodeRotations;
  saved.nodeTranslations = nodeTranslations;
  saved.nodeUniformScales = nodeUniformScales;
  saved.nodeAlignedScales = nodeAlignedScales;
  saved.nodeArbitraryScaleRots = nodeArbitraryScaleRots;
  saved.nodeArbitraryScaleFactors = nodeArbitraryScaleFactors;
  saved.groundRotations = groundRotations;
  saved.groundTranslations = groundTranslations;
  saved.triggers = triggers;
  saved.names = names;
  saved.objectStates.assign(objectStates.begin(), objectStates.end());
  saved.decalStates.assign(decalStates.begin(), decalStates.end());
  return saved;
}

void TSShape::restoreAnimationTables(const AnimationTables& saved)
{
  sequences = saved.sequences;
  nodeRotations = saved.nodeRotations;
  nodeTranslations = saved.nodeTranslations;
  nodeUniformScales = saved.nodeUniformScales;
  nodeAlignedScales = saved.nodeAlignedScales;
  nodeArbitraryScaleRots = saved.nodeArbitraryScaleRots;
  nodeArbitraryScaleFactors = saved.nodeArbitraryScaleFactors;
  groundRotations = saved.groundRotations;
  groundTranslations = saved.groundTranslations;
  triggers = saved.triggers;
  names = saved.names;
  // The fixed tables keep their size; only old sequences reorder their contents.
  if (S32(saved.objectStates.size()) == objectStates.count)
    std::copy(saved.objectStates.begin(), saved.objectStates.end(), objectStates.begin());
  if (S32(saved.decalStates.size()) == decalStates.count)
    std::copy(saved.decalStates.begin(), saved.decalStates.end(), decalStates.begin());
  // Runs after the tables have changed back, just as importSequences runs it after they have
  // changed forward.
  init();
}

bool TSShape::importSequences(Stream& stream)
{
  // Taken before the first read, because appendSequenceFile writes straight into the shape's
  // tables, names included, and does not undo its work when it fails.
  const AnimationTables saved = saveAnimationTables();
  if (!appendSequenceFile(stream))
  {
    restoreAnimationTables(saved);
    return false;
  }
  // The status is tested again although the reads reported success, so a stream left in another
  // state also undoes the import. It comes before validate so that the message names the file and
  // not its contents.
  if (stream.getStatus() != Stream::Ok)
  {
    Con::errorf("Sequence import failed: the sequence file is cut short.");
    restoreAnimationTables(saved);
    return false;
  }
  // The new sequences name objects, decals and states of the shape as the file gives them: they must fit.
  if (const char* fault = validate())
  {
    Con::errorf("Sequence import failed: %s.", fault);
    restoreAnimationTables(saved);
    return false;
  }
  init();
  return true;
}

// Reads in file order: version, node names, two counts, old key frame entries, transforms,
// sequences and triggers. The offsets are taken from the table sizes before anything is appended,
// which is what makes them point at the new data. A false return leaves the tables partly
// extended, so calls must go through importSequences, which restores them.
bool TSShape::appendSequenceFile(Stream& stream)
{
  const char* const cutShort = "Sequence import failed: the sequence file is cut short or its counts are too large.";
  const char* const outOfRange = "Sequence import failed: the sequence file's indices are out of range.";

  S32 version = 0;
  if (!stream.read(version))
  {
    Con::errorf("%s", cutShort);
    return false;
  }
  if (version > Version)
  {
    Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
    return false;
  }

  // Node map: the k-th node of a name in the file is the (k+1)-th node of that name in the shape.
  S32 fileNodeCount = 0;
  // A node name takes at least the 4 bytes of its length.
  if (!readSequenceFileCount(stream, 4, fileNodeCount))
  {
    Con::errorf("%s", cutShort);
    return false;
  }
  std::vector<S32> nodeMap(size_t(fileNodeCount), -1);
  std::vector<S32> fileNodeNames(size_t(fileNodeCount), -1);
  for (S32 i = 0; i < fileNodeCount; i++)
  {
    const size_t namesBefore = names.size();
    bool refused = false;
    const S32 nameIndex = readName(stream, true, &refused);
    if (refused)
    {
      Con::errorf("Sequence import failed: a node name is cut short or longer than %d characters.",
                  S32(MaxNameLength));
      return false;
    }
    // Counts the earlier file nodes of the same name, which is how many matches in the shape to
    // pass over. For file nodes "arm", "hand", "arm" the third has seen = 1 and takes the second
    // "arm" of the shape.
    S32 seen = 0;
    for (S32 j = 0; j < i; j++)
      seen += nameIndex >= 0 && fileNodeNames[size_t(j)] == nameIndex;
    fileNodeNames[size_t(i)] = nameIndex;
    S32 node = -1;
    for (S32 n = 0, found = 0; nameIndex >= 0 && n < nodes.count && node < 0; n++)
      if (nodes[n].nameIndex == nameIndex && found++ == seen)
        node = n;
    if (node < 0)
    {
      // An earlier file node of this name did find its match, so the shape knows the name but has
      // too few nodes of it.
      if (seen > 0)
      {
        Con::errorf("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                    getName(nameIndex));
        return false;
      }
      // The text is fetched before the pop, which may remove the very entry nameIndex refers to.
      // The size comparison makes sure that only a name added for this node is dropped.
      const char* name = getName(nameIndex);
      if (names.size() > namesBefore)
        names.pop_back();
      Con::errorf("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
      return false;
    }
    nodeMap[size_t(i)] = node;
  }

  // The first of the two numbers is read only to move the stream on; the second places the object
  // states of old key frame entries.
  S32 ignored = 0, fileObjectStateCount = 0;
  if (!stream.read(ignored) || !stream.read(fileObjectStateCount))
  {
    Con::errorf("%s", cutShort);
    return false;
  }
  std::vector<OldKeyframe> oldKeyframes;
  if (version < 17)
  {
    S32 count = 0;
    if (!readSequenceFileCount(stream, 12, count))
    {
      Con::errorf("%s", cutShort);
      return false;
    }
    oldKeyframes.resize(size_t(count));
    for (OldKeyframe& entry : oldKeyframes)
      if (!stream.read(entry.rotationBase) || !stream.read(entry.objectStateBase) ||
          !stream.read(entry.decalStateBase))
      {
        Con::errorf("%s", cutShort);
        return false;
      }
  }

  // Where the new data starts in the shape's tables. Files before 22 count the default transforms in theirs.
  const S64 rotationOffset = S64(nodeRotations.size()) - (version < 22 ? fileNodeCount : 0);
  // In a shape with 100 translations and a file of 20 nodes the offset is 100 - 20 = 80, so file
  // index 20, the first after the defaults, lands on 100, the first appended value. From version
  // 22 on file index 0 lands there.
  const S64 translationOffset = S64(nodeTranslations.size()) - (version < 22 ? fileNodeCount : 0);
  const S64 uniformOffset = S64(nodeUniformScales.size());
  const S64 alignedOffset = S64(nodeAlignedScales.size());
  const S64 arbitraryOffset = S64(nodeArbitraryScaleFactors.size());
  // No object states are appended, so the file's run is laid over the end of the shape's table:
  // with 40 states in the shape and 10 in the file, index 4 becomes 34. Only the old key frame
  // entries are moved by this offset.
  const S64 objectStateOffset = S64(objectStates.count) - fileObjectStateCount;
  // Before version 22 firstGroundFrame still points among the node transforms, so it stays unmoved
  // until the ground frames are copied further down.
  const S64 groundOffset = version >= 22 ? S64(groundTranslations.size()) : 0;
  // These files get their offset on the entries, because convertOldSequence takes the bases from
  // there; the sequences themselves are moved only from version 17 on.
  for (OldKeyframe& entry : oldKeyframes)
    if (!addOffset(entry.rotationBase, rotationOffset) || !addOffset(entry.objectStateBase, objectStateOffset))
    {
      Con::errorf("%s", outOfRange);
      return false;
    }

  // One flag carries a failure through the reads that follow: each loop and each further count is
  // skipped once it is false. The record that failed has already been pushed, which the restore in
  // importSequences undoes.
  bool keysRead = true;
  if (version < 22)
  {
    // Rotation and translation alternate here, 8 and 12 bytes to a pair, so both tables grow by
    // the same number.
    S32 count = 0;
    keysRead = readSequenceFileCount(stream, 8 + 12, count);
    for (S32 i = 0; i < count && keysRead; i++)
    {
      TSPackedQuat q;
      Point3F t;
      keysRead = readPackedQuat(stream, q) && readPoint3(stream, t);
      nodeRotations.push_back(q);
      nodeTranslations.push_back(t);
    }
  }
  else
  {
    keysRead = appendCounted<TSPackedQuat>(stream, 8, nodeRotations, readPackedQuat) &&
               appendCounted<Point3F>(stream, 12, nodeTranslations, readPoint3) &&
               appendCounted<F32>(stream, 4, nodeUniformScales, readScalar) &&
               appendCounted<Point3F>(stream, 12, nodeAlignedScales, readPoint3);
    // One count governs two runs, all rotations first and then all factors. It is checked against
    // the size of both together, and the two tables stay parallel so that one base can index them.
    S32 count = 0;
    keysRead = keysRead && readSequenceFileCount(stream, 8 + 12, count);
    for (S32 i = 0; i < count && keysRead; i++)
    {
      TSPackedQuat q;
      keysRead = readPackedQuat(stream, q);
      nodeArbitraryScaleRots.push_back(q);
    }
    for (S32 i = 0; i < count && keysRead; i++)
    {
      Point3F f;
      keysRead = readPoint3(stream, f);
      nodeArbitraryScaleFactors.push_back(f);
    }
    // The ground frames also share one count, but here the translations come before the rotations.
    keysRead = keysRead && readSequenceFileCount(stream, 12 + 8, count);
    for (S32 i = 0; i < count && keysRead; i++)
    {
      Point3F t;
      keysRead = readPoint3(stream, t);
      groundTranslations.push_back(t);
    }
    for (S32 i = 0; i < count && keysRead; i++)
    {
      TSPackedQuat q;
      keysRead = readPackedQuat(stream, q);
      groundRotations.push_back(q);
    }
  }
  if (!keysRead)
  {
    Con::errorf("%s", cutShort);
    return false;
  }

  // Sequences: each at least a name length, key frames, duration, priority, ground frames and bases.
  S32 sequenceCount = 0;
  if (!stream.read(ignored) || !readSequenceFileCount(stream, 36, sequenceCount))
  {
    Con::errorf("%s", cutShort);
    return false;
  }
  // Marks where the new sequences start; the conversion passes below must not touch those the
  // shape already had.
  const size_t firstNew = sequences.size();
  const S64 triggerOffset = S64(triggers.size());
  for (S32 i = 0; i < sequenceCount; i++)
  {
    TSSequence sequence;
    bool refused = false;
    sequence.nameIndex = readName(stream, true, &refused);
    if (refused || !sequence.read(stream, version, false))
    {
      Con::errorf("%s", cutShort);
      return false;
    }
    // Node sets name the file's nodes: a bit beyond them has no node to map to.
    const S32 highest = std::max(sequence.rotationMatters.end(),
                                 std::max(sequence.translationMatters.end(), sequence.scaleMatters.end()));
    // The end of a set is one past its highest bit, so 20 is allowed for a file of 20 nodes.
    // remapNodeSet relies on this test for its index into nodeMap.
    if (highest > fileNodeCount)
    {
      Con::errorf("Sequence import failed: sequence \"%s\" animates node %d of a file with %d nodes.",
                  getName(sequence.nameIndex), highest - 1, fileNodeCount);
      return false;
    }
    bool indicesFit = true;
    if (version >= 17)
      indicesFit = addOffset(sequence.baseRotation, rotationOffset) &&
                   addOffset(sequence.baseTranslation, translationOffset);
    // baseScale points into one of three tables, picked by the sequence's flags; the first flag
    // that matches wins. With 8 uniform scales already in the shape, a base of 3 becomes 11. A
    // sequence with none of these flags keeps its base.
    if (version >= 22)
    {
      if (sequence.flags & TSSequence::UniformScale)
        indicesFit = indicesFit && addOffset(sequence.baseScale, uniformOffset);
      else if (sequence.flags & TSSequence::AlignedScale)
        indicesFit = indicesFit && addOffset(sequence.baseScale, alignedOffset);
      else if (sequence.flags & TSSequence::ArbitraryScale)
        indicesFit = indicesFit && addOffset(sequence.baseScale, arbitraryOffset);
    }
    // Triggers are read after the sequences, so their offset has to come from the size noted
    // before the loop. Both values are moved whether or not the sequence has triggers or ground
    // frames.
    indicesFit = indicesFit && addOffset(sequence.firstTrigger, triggerOffset) &&
                 addOffset(sequence.firstGroundFrame, groundOffset);
    if (!indicesFit)
    {
      Con::errorf("%s", outOfRange);
      return false;
    }
    sequence.rotationMatters = remapNodeSet(sequence.rotationMatters, nodeMap);
    sequence.translationMatters = remapNodeSet(sequence.translationMatters, nodeMap);
    sequence.scaleMatters = remapNodeSet(sequence.scaleMatters, nodeMap);
    sequences.push_back(sequence);
  }

  if (version < 17)
  {
    // These views hold raw pointers into the vectors, so they are made after the last append to
    // the node tables. An append while they are in use could move the data away from under them.
    const ElementTable rotations{reinterpret_cast<U8*>(nodeRotations.data()), nodeRotations.size(),
                                 U32(sizeof(TSPackedQuat))};
    const ElementTable translations{reinterpret_cast<U8*>(nodeTranslations.data()), nodeTranslations.size(),
                                    U32(sizeof(Point3F))};
    const ElementTable states{reinterpret_cast<U8*>(objectStates.address), U64(objectStates.count),
                              U32(sizeof(ObjectState))};
    const ElementTable decalTable{reinterpret_cast<U8*>(decalStates.address), U64(decalStates.count),
                                  U32(sizeof(S32))};
    for (size_t s = firstNew; s < sequences.size(); s++)
    {
      TSSequence& sequence = sequences[s];
      const S32 index = sequence.oldFirstKeyframe;
      // An index outside the entries is accepted only when the tested sets are empty; such a
      // sequence gets an entry of zeros. One that animates something must have its entry, or the
      // bases would be made up.
      const bool hasEntry = index >= 0 && size_t(index) < oldKeyframes.size();
      const OldKeyframe entry = hasEntry ? oldKeyframes[size_t(index)] : OldKeyframe{0, 0, 0};
      const bool needsEntry = sequence.rotationMatters.testAll() || sequence.visMatters.testAll() ||
                              sequence.frameMatters.testAll() || sequence.matFrameMatters.testAll() ||
                              sequence.decalMatters.testAll();
      if ((needsEntry && !hasEntry) ||
          !convertOldSequence(sequence, entry, rotations, translations, states, decalTable))
      {
        Con::errorf("%s", outOfRange);
        return false;
      }
    }
  }

  if (version < 22)
  {
    // Ground frames sit among the node transforms: they move to the ground tables.
    for (size_t s = firstNew; s < sequences.size(); s++)
    {
      TSSequence& sequence = sequences[s];
      const S64 count = sequence.numGroundFrames;
      // Two offsets are needed because the two node tables may have had different sizes before the
      // import. With an offset of 80, first ground frame 50 is read from 130.
      const S64 firstTranslation = S64(sequence.firstGroundFrame) + translationOffset;
      const S64 firstRotation = S64(sequence.firstGroundFrame) + rotationOffset;
      if (count < 0 || (count > 0 && (firstTranslation < 0 || firstRotation < 0 ||
                                      firstTranslation + count > S64(nodeTranslations.size()) ||
                                      firstRotation + count > S64(nodeRotations.size()))))
      {
        Con::errorf("%s", outOfRange);
        return false;
      }
      // One start index serves both ground tables, so they must be the same length and grow in
      // step.
      const S32 start = S32(groundTranslations.size());
      for (S64 g = 0; g < count; g++)
      {
        // The values are copied and the originals stay in the node tables, since removing them
        // would shift the bases of the sequences.
        groundTranslations.push_back(nodeTranslations[size_t(firstTranslation + g)]);
        groundRotations.push_back(nodeRotations[size_t(firstRotation + g)]);
      }
      sequence.firstGroundFrame = start;
    }
  }

  // Older files end after their sequences. The triggers go behind those the shape had, where
  // triggerOffset already points.
  if (version >= 9)
  {
    S32 count = 0;
    if (!readSequenceFileCount(stream, 8, count))
    {
      Con::errorf("%s", cutShort);
      return false;
    }
    for (S32 i = 0; i < count; i++)
    {
      Trigger trigger{};
      if (!stream.read(trigger.state) || !stream.read(trigger.pos))
      {
        Con::errorf("%s", cutShort);
        return false;
      }
      triggers.push_back(trigger);
    }
  }
  return true;
}
