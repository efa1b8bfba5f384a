// This folder: Particle effects and emitters, their images, the graph fields that drive them, and their effect files.
#include "VSX/particles/vsxGraphField.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/console.h"
#include "core/stream.h"
#include "math/mMathFn.h"

#include <cmath>
#include <vector>

namespace {

// Keeps a value that changes over time as a list of keys sorted by time, and reads it back by
// linear interpolation with repeat and scale. Setting the bounds comes first, because it discards
// the keys and leaves one at time 0, and adding keys checks against the maximum time it stored.
// Loading follows the same path: the stream is read into a record, then bounds, repeat and scale,
// and keys are applied. The owner class holds a table of named graphs, and saves, loads and
// selects them by name.
const U32 kGraphSignature = vsxStreamSignature('2', 'D', 'G', 'F');
const S32 kGraphVersion = 2;

/// Everything a graph stream holds, read before the graph changes.
struct GraphRecord
{
  F32 timeRepeat = 1.0f;
  F32 valueScale = 1.0f;
  F32 maxTime = 1.0f;
  F32 minValue = 0.0f;
  F32 maxValue = 1.0f;
  F32 defaultValue = 0.0f;
  std::vector<vsxGraphDataKey> keys;
};

// Carries the record from the version's load function to vsxGraphField::loadStream. The load
// functions leave their graph argument unused and write only here, so a stream that breaks off
// does not leave a half-changed graph.
struct GraphContext
{
  GraphRecord record;
};

bool readGraphKeys(Stream& stream, GraphRecord& record)
{
  U32 count = 0;
  // A key takes 8 bytes, two F32 values. The count is widened before multiplying because
  // 0x20000000 keys would wrap to 0 bytes in 32 bits, and it is checked before the loop so that a
  // damaged count cannot make the vector grow without data behind it.
  if (!stream.read(count) || !vsxStreamHasBytes(stream, U64(count) * 8))
    return false;
  for (U32 i = 0; i < count; i++) {
    vsxGraphDataKey key;
    if (!stream.read(key.time) || !stream.read(key.value))
      return false;
    record.keys.push_back(key);
  }
  return true;
}

bool loadGraphVersion1(vsxGraphField&, Stream& stream, GraphContext& context)
{
  GraphRecord& r = context.record;
  // Version 1 streams hold no value scale, so the neutral factor stands in for it.
  r.valueScale = 1.0f;
  return stream.read(r.timeRepeat) && stream.read(r.maxTime) && stream.read(r.minValue) &&
         stream.read(r.maxValue) && stream.read(r.defaultValue) && readGraphKeys(stream, r);
}

bool loadGraphVersion2(vsxGraphField&, Stream& stream, GraphContext& context)
{
  GraphRecord& r = context.record;
  return stream.read(r.timeRepeat) && stream.read(r.valueScale) && stream.read(r.maxTime) &&
         stream.read(r.minValue) && stream.read(r.maxValue) && stream.read(r.defaultValue) &&
         readGraphKeys(stream, r);
}

// The order of the writes must match the reads of loadGraphVersion2, key count and time/value
// pairs included. Changing either one means adding a new version.
bool saveGraphVersion2(vsxGraphField& graph, Stream& stream, GraphContext&)
{
  if (!stream.write(graph.getTimeRepeat()) || !stream.write(graph.getValueScale()) ||
      !stream.write(graph.getMaxTime()) || !stream.write(graph.getMinValue()) || !stream.write(graph.getMaxValue()) ||
      !stream.write(graph.getDefaultValue()) || !stream.write(graph.getDataKeyCount()))
    return false;
  for (U32 i = 0; i < graph.getDataKeyCount(); i++)
    if (!stream.write(graph.getDataKeyTime(S32(i))) || !stream.write(graph.getDataKeyValue(S32(i))))
      return false;
  return true;
}

// Version 1 has no save function: old streams can still be read, but saveStream asks for
// kGraphVersion, which is 2.
const vsxStreamVersion<vsxGraphField, GraphContext> kGraphVersions[] = {
    {1, false, &loadGraphVersion1, nullptr},
    {2, false, &loadGraphVersion2, &saveGraphVersion2},
};

// A value that is not a number fails both comparisons and comes back unchanged.
F32 clampTo(F32 value, F32 low, F32 high)
{
  return value < low ? low : (value > high ? high : value);
}

} // namespace

// ---- vsxGraphField ------------------------------------------------------------------------------------------------

vsxGraphField::vsxGraphField()
    : mValueScale(1.0f), mTimeRepeat(1.0f), mMaxTime(1.0f), mMinValue(0.0f), mMaxValue(1.0f), mDefaultValue(0.0f),
      mLastSaveKey(1), mStreamSignature(kGraphSignature)
{
}

vsxGraphField::~vsxGraphField() = default;

// Repairs bad arguments with a warning instead of refusing them, and each repair feeds the next
// check. For example (10, 5, 2, 0) swaps the range to 2..5, finds the default 0 outside it and
// uses 2, and ends with the single key (0, 2). Existing keys are lost.
void vsxGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
  // Written so that a value that is not a number counts as invalid too.
  if (!(maxTime > 0.0f)) {
    Con::warnf("vsxGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
    maxTime = 1.0f;
  }
  mMaxTime = maxTime;

  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) {
    Con::warnf("vsxGraphField::setBounds() - Value Range is not valid! (minValue:%f / maxValue:%f)", minValue,
               maxValue);
    minValue = 0.0f;
    maxValue = 1.0f;
  }
  if (maxValue < minValue) {
    Con::warnf("vsxGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)", minValue,
               maxValue);
    const F32 swap = minValue;
    minValue = maxValue;
    maxValue = swap;
  } else if (maxValue == minValue) {
    Con::warnf("vsxGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)", minValue,
               maxValue);
    // Widened so that the maximum lies above the minimum; a range of 1..1 becomes 1..1.001.
    maxValue = minValue + 0.001f;
  }
  mMinValue = minValue;
  mMaxValue = maxValue;

  // Tested against the corrected range, so this has to follow the swap above. Negating the whole
  // condition also catches a default that is not a number.
  if (!(defaultValue >= mMinValue && defaultValue <= mMaxValue)) {
    Con::warnf("vsxGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / "
               "defaultValue:%f)",
               mMinValue, mMaxValue, defaultValue);
    defaultValue = mMinValue;
  }
  mDefaultValue = defaultValue;

  resetDataKeys();
}

void vsxGraphField::resetDataKeys()
{
  mDataKeys.clear();
  addDataKey(0.0f, mDefaultValue);
}

// Keeps the keys in ascending order with no time twice, which getGraphValue relies on for its
// search and its division. With keys at 0, 2 and 5, time 3 is inserted at index 2, while time 2
// only replaces the value at index 1. The value is stored as given, without a check against the
// value range.
S32 vsxGraphField::addDataKey(F32 time, F32 value)
{
  // A time that is not a number would break the order of the keys: refused like one out of bounds.
  if (time > mMaxTime || std::isnan(time)) {
    Con::warnf("vsxGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
    return -1;
  }
  U32 index = 0;
  for (; index < mDataKeys.size(); index++) {
    if (mDataKeys[index].time == time) {
      mDataKeys[index].value = value;
      return S32(index);
    }
    if (mDataKeys[index].time > time)
      break;
  }
  mDataKeys.insert(mDataKeys.begin() + index, vsxGraphDataKey{time, value});
  return S32(index);
}

bool vsxGraphField::removeDataKey(S32 index)
{
  // The first key is what getGraphValue returns for times near 0 and for a graph with a single
  // key.
  if (index == 0) {
    Con::warnf("removeDataKey() - Cannot remove first Data-Key!");
    return false;
  }
  // The cast covers negative indices too: -1 becomes 4294967295 and fails the same test.
  if (U32(index) >= mDataKeys.size()) {
    Con::warnf("removeDataKey() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
    return false;
  }
  mDataKeys.erase(U32(index));
  return true;
}

bool vsxGraphField::setDataKeyValue(S32 index, F32 value)
{
  if (U32(index) >= mDataKeys.size()) {
    Con::warnf("setDataKeyValue() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
    return false;
  }
  // Only the value changes, never the time, so the order of the keys holds.
  mDataKeys[U32(index)].value = value;
  return true;
}

F32 vsxGraphField::getDataKeyValue(S32 index) const
{
  if (U32(index) >= mDataKeys.size()) {
    Con::warnf("getDataKeyValue() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
    // A key may hold 0 as well, so the result does not tell a bad index from a real value;
    // getDataKeyCount gives the limit.
    return 0.0f;
  }
  return mDataKeys[U32(index)].value;
}

F32 vsxGraphField::getDataKeyTime(S32 index) const
{
  if (U32(index) >= mDataKeys.size()) {
    Con::warnf("getDataKeyTime() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
    return 0.0f;
  }
  return mDataKeys[U32(index)].time;
}

bool vsxGraphField::setTimeRepeat(F32 repeat)
{
  if (!(repeat >= 0.0f)) {
    Con::warnf("vsxGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", repeat);
    return false;
  }
  // Stored as the number of passes, not of extra repeats: 0 gives one pass over the maximum time
  // and 1 gives two. getGraphValue multiplies the time by it.
  mTimeRepeat = repeat + 1.0f;
  return true;
}

bool vsxGraphField::setValueScale(F32 scale)
{
  if (!(scale >= 0.0f)) {
    Con::warnf("vsxGraphField::setValueScale() - Invalid Value Scale! (%f)", scale);
    return false;
  }
  // Applied when a value is read, so the keys stay as entered and a scale of 0 makes the graph
  // read as 0.
  mValueScale = scale;
  return true;
}

F32 vsxGraphField::getGraphValue(F32 t) const
{
  if (mDataKeys.empty())
    return 0.0f;
  // A time that is not a number reads as time 0.
  if (mFabs(t) < 0.0001f || mDataKeys.size() < 2 || std::isnan(t))
    return mDataKeys[0].value * mValueScale;

  t = t < 0.0f ? 0.0f : t;
  t = t > mMaxTime ? mMaxTime : t;
  // The small addition keeps the end of a single pass at the end: with a maximum of 10 and one
  // pass, time 10 stays 10 instead of wrapping to 0. With two passes, time 7 becomes 14 and wraps
  // to about 4.
  t = std::fmod(F32(mTimeRepeat * t), F32(mMaxTime + 0.0001f));

  const U32 last = mDataKeys.size() - 1;
  // Past the last key its value is held. Returning here also guarantees that the search below
  // finds a key later than t.
  if (mDataKeys[last].time <= t)
    return mDataKeys[last].value * mValueScale;

  U32 i = 0;
  while (i < last && !(t <= mDataKeys[i].time))
    i++;
  // A time close to a key takes that key's value directly, and index 0 has to leave here because
  // the code below reads the key before it.
  if (mFabs(mDataKeys[i].time - t) < 0.0001f || i == 0)
    return mDataKeys[i].value * mValueScale;

  const vsxGraphDataKey& a = mDataKeys[i - 1];
  const vsxGraphDataKey& b = mDataKeys[i];
  // The times differ, as keys are unique, so the divisor is not zero. Between (0, 0) and (4, 8),
  // time 1 gives f = 0.25 and a value of 2, which a scale of 0.5 turns into 1.
  const F32 f = (t - a.time) / (b.time - a.time);
  return ((1.0f - f) * a.value + f * b.value) * mValueScale;
}

F32 vsxGraphField::getBaseVariationValue(const vsxGraphField& base, const vsxGraphField& variation, F32 t)
{
  const F32 baseValue = base.getGraphValue(t);
  // The variation is the full width of the spread: base 10 with variation 4 draws from 8 to 12,
  // then the result is held inside the base graph's own range.
  const F32 half = variation.getGraphValue(t) * 0.5f;
  const F32 value = vsxGetRandomF(-half, half) + baseValue;
  return clampTo(value, base.mMinValue, base.mMaxValue);
}

F32 vsxGraphField::getScaledBaseVariationValue(const vsxGraphField& base, const vsxGraphField& variation,
                                               const vsxGraphField& scale, F32 t)
{
  const F32 baseValue = base.getGraphValue(t);
  const F32 half = variation.getGraphValue(t) * 0.5f;
  const F32 scaleValue = scale.getGraphValue(t);
  // Scaling comes after the random offset, so the spread grows with it: base 10, variation 4 and
  // scale 2 give 16 to 24 before clamping to the base graph's range.
  const F32 value = (vsxGetRandomF(-half, half) + baseValue) * scaleValue;
  return clampTo(value, base.mMinValue, base.mMaxValue);
}

void vsxGraphField::copyTo(vsxGraphField& target) const
{
  target.mTimeRepeat = mTimeRepeat;
  target.mValueScale = mValueScale;
  // Must be set before the keys are added, since addDataKey refuses times beyond the target's
  // maximum.
  target.mMaxTime = mMaxTime;
  target.mMinValue = mMinValue;
  target.mMaxValue = mMaxValue;
  target.mDefaultValue = mDefaultValue;
  for (const vsxGraphDataKey& key : mDataKeys)
    target.addDataKey(key.time, key.value);
}

bool vsxGraphField::loadStream(Stream& stream)
{
  GraphContext context;
  if (!vsxLoadVersionedStream(*this, stream, kClassName, mStreamSignature, kGraphVersions, context))
    return false;
  const GraphRecord& r = context.record;
  // Leaves one key at time 0 with the default value; a stored key at time 0 then overwrites it
  // rather than standing beside it.
  setBounds(r.maxTime, r.minValue, r.maxValue, r.defaultValue);
  // Assigned directly, because setTimeRepeat would add 1 to the stored number.
  mTimeRepeat = r.timeRepeat;
  mValueScale = r.valueScale;
  for (const vsxGraphDataKey& key : r.keys)
    addDataKey(key.time, key.value);
  return true;
}

bool vsxGraphField::saveStream(Stream& stream, U32 key)
{
  // The key identifies one save: a repeated call with the same key writes nothing and reports
  // success, so a new save needs a different key.
  if (key == mLastSaveKey)
    return true;
  mLastSaveKey = key;
  GraphContext context;
  return vsxSaveVersionedStream(*this, stream, kClassName, mStreamSignature, kGraphVersion, kGraphVersions, context);
}

// ---- vsxGraphOwner ------------------------------------------------------------------------------------------------

vsxGraphOwner::vsxGraphOwner(const char* className)
    : mSelectedGraph(nullptr), mSelectedGraphName(StringTable::insert("")), mClassName(className)
{
}

vsxGraphOwner::~vsxGraphOwner() = default;

void vsxGraphOwner::registerGraph(const char* name, vsxGraphField* graph)
{
  // The pointer is kept for later lookups, saves and loads, so the graph must live as long as the
  // table is used. If a name is registered twice, findGraph returns the first.
  mGraphTable.push_back(Entry{StringTable::insert(name), graph});
}

vsxGraphField* vsxGraphOwner::findGraph(const char* name) const
{
  const StringTableEntry interned = StringTable::insert(name ? name : "");
  // Interned strings with the same text share one pointer, so comparing pointers is enough.
  for (const Entry& entry : mGraphTable)
    if (entry.name == interned)
      return entry.graph;
  return nullptr;
}

void vsxGraphOwner::selectGraph(const char* name)
{
  // An unknown name clears the selection but leaves the old name in place; saveGraphs therefore
  // goes by the pointer, not the name.
  mSelectedGraph = findGraph(name);
  if (mSelectedGraph)
    mSelectedGraphName = StringTable::insert(name);
  else
    Con::warnf("%s::selectGraph() - Invalid Graph Selected! (%s)", mClassName, name ? name : "");
}

bool vsxGraphOwner::saveGraphs(Stream& stream, U32 key)
{
  if (!stream.write(U32(mGraphTable.size())))
    return false;
  for (Entry& entry : mGraphTable) {
    if (!vsxWriteStreamString(stream, entry.name) || !entry.graph->saveStream(stream, key))
      return false;
  }
  const bool selected = mSelectedGraph != nullptr;
  if (!stream.write(selected))
    return false;
  return !selected || vsxWriteStreamString(stream, mSelectedGraphName);
}

// Reads what saveGraphs writes: count, then name and graph in turn, then the selection. Graphs are
// found by name, so their order may differ from the table's, and those the stream does not name
// keep their state. A failure midway leaves the graphs read before it loaded.
bool vsxGraphOwner::loadGraphs(Stream& stream)
{
  U32 count = 0;
  if (!stream.read(count))
    return false;
  // Every graph is stored once: a longer list is not a file this engine wrote.
  if (count > mGraphTable.size()) {
    Con::warnf("%s::loadStream() - Invalid Graph Count! (%u)", mClassName, count);
    return false;
  }
  char name[256];
  for (U32 i = 0; i < count; i++) {
    if (!vsxReadStreamString(stream, name))
      return false;
    vsxGraphField* graph = findGraph(name);
    if (!graph) {
      Con::warnf("%s::loadStream() - Invalid Graph Name! (%s)", mClassName, name);
      return false;
    }
    if (!graph->loadStream(stream))
      return false;
  }
  bool selected = false;
  if (!stream.read(selected))
    return false;
  if (selected) {
    if (!vsxReadStreamString(stream, name))
      return false;
    // An unknown name here only warns and clears the selection; the load still succeeds.
    selectGraph(name);
  }
  return true;
}
