// Keyed time/value graphs: the curves that drive particle effects and emitters.
//
// A graph is a list of keys (time, value) sorted by time, never two at one time, within a time range 0..maxTime
// and a value range minValue..maxValue. It is read by linear interpolation between keys, repeated over its time
// range (timeRepeat) and multiplied by a value scale. The value range does not clamp the keys; the particle code
// clamps what it derives from a graph.
//
// Effects and emitters own a fixed set of named graphs (vsxGraphOwner) and let scripts pick one by name and edit
// its keys (the methods of vsxGraphMethods.h).
#pragma once

#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/types.h"

class Stream;

struct vsxGraphDataKey
{
  F32 time;
  F32 value;
};

class vsxGraphField
{
public:
  vsxGraphField();
  virtual ~vsxGraphField();

  /// Gives the target this graph's repeat, scale and bounds as they are, then adds every key of this graph to it
  /// (a key at a time the target has replaces the target's value there; the target's other keys stay).
  virtual void copyTo(vsxGraphField& target) const;
  /// Reads a graph stream ("2DGF", versions 1 and 2). The stream is read whole before the graph changes, so a
  /// broken stream leaves the graph as it was.
  virtual bool loadStream(Stream& stream);
  /// Writes the graph stream; nothing (and true) when key is the key the graph was last saved under.
  virtual bool saveStream(Stream& stream, U32 key);

  /// Sets the time and value ranges (correcting invalid ones with a warning) and resets the keys to the one key
  /// (0, defaultValue).
  void setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
  /// Leaves the one key (0, defaultValue).
  void resetDataKeys();

  /// The index of the new or replaced key, or -1 when the time lies after maxTime (or is not a number).
  S32 addDataKey(F32 time, F32 value);
  /// Refused for key 0 and for an index out of range.
  bool removeDataKey(S32 index);
  bool setDataKeyValue(S32 index, F32 value);
  /// The key's value or time; 0 with a warning for an index out of range.
  F32 getDataKeyValue(S32 index) const;
  F32 getDataKeyTime(S32 index) const;
  U32 getDataKeyCount() const { return mDataKeys.size(); }

  /// Script form: repeat r plays the curve r + 1 times over its time range. Negative values are refused.
  bool setTimeRepeat(F32 repeat);
  bool setValueScale(F32 scale);

  F32 getValueScale() const { return mValueScale; }
  /// The stored repeat (the script's repeat plus one).
  F32 getTimeRepeat() const { return mTimeRepeat; }
  F32 getMaxTime() const { return mMaxTime; }
  F32 getMinValue() const { return mMinValue; }
  F32 getMaxValue() const { return mMaxValue; }
  F32 getDefaultValue() const { return mDefaultValue; }

  /// The curve's value at time t, times the value scale (not clamped to the value range).
  F32 getGraphValue(F32 t) const;

  /// clamp(random(-v/2, +v/2) + base(t), base range) with v = variation(t): the starting value of a particle
  /// property from a base/variation pair.
  static F32 getBaseVariationValue(const vsxGraphField& base, const vsxGraphField& variation, F32 t);
  /// The same, multiplied by scale(t) before the clamp.
  static F32 getScaledBaseVariationValue(const vsxGraphField& base, const vsxGraphField& variation,
                                         const vsxGraphField& scale, F32 t);

  static constexpr const char* kClassName = "vsxGraphField";

private:
  Vector<vsxGraphDataKey> mDataKeys;
  F32 mValueScale;
  F32 mTimeRepeat;
  F32 mMaxTime;
  F32 mMinValue;
  F32 mMaxValue;
  F32 mDefaultValue;
  U32 mLastSaveKey;
  U32 mStreamSignature;
};

/// The named graphs of one owner (a particle effect or emitter) and the one a script selected for editing.
class vsxGraphOwner
{
public:
  struct Entry
  {
    StringTableEntry name;
    vsxGraphField* graph;
  };

  /// className names the owner's class in the selection message.
  explicit vsxGraphOwner(const char* className);
  virtual ~vsxGraphOwner();

  void registerGraph(const char* name, vsxGraphField* graph);
  /// The graph of that name (any case), or null.
  vsxGraphField* findGraph(const char* name) const;
  /// Selects the graph of that name; a name without a graph clears the selection with a warning.
  void selectGraph(const char* name);
  vsxGraphField* getSelectedGraph() const { return mSelectedGraph; }
  StringTableEntry getSelectedGraphName() const { return mSelectedGraphName; }
  const Vector<Entry>& getGraphTable() const { return mGraphTable; }
  const char* getGraphOwnerClassName() const { return mClassName; }

  /// Writes the graph table (count, then name and stream of each graph) and the selection.
  bool saveGraphs(Stream& stream, U32 key);
  /// Reads what saveGraphs wrote. A graph name the owner does not have, or a graph stream that fails, fails the
  /// read. A selected name without a graph is reported and leaves no selection.
  bool loadGraphs(Stream& stream);

protected:
  Vector<Entry> mGraphTable;
  vsxGraphField* mSelectedGraph;
  StringTableEntry mSelectedGraphName;

private:
  const char* mClassName;
};

/// Bounds of one graph of an owner's table: its name and (maxTime, minValue, maxValue, defaultValue).
struct vsxGraphBounds
{
  const char* name;
  F32 maxTime;
  F32 minValue;
  F32 maxValue;
  F32 defaultValue;
};
