// The script methods that edit an owner's selected graph. Particle effects and emitters both have them, with the
// same arguments and results; VSX_GRAPH_METHODS defines the set for one owner class.
#pragma once

#include "VSX/particles/vsxGraphField.h"
#include "console/console.h"

namespace vsxGraphScript {

/// The selected graph, or null after the owner's "No Graph Selected!" message for that method.
vsxGraphField* selected(vsxGraphOwner* owner, const char* messageName);

// argv[2] is the graph name; in these functions the script's own arguments begin at that index. An
// unknown name clears the selection, so later edits warn instead of changing the graph chosen
// before.
void selectGraph(vsxGraphOwner* owner, const char** argv);
// Takes the time in argv[2] and the value in argv[3]. A time that already has a key replaces that
// key's value and returns its index. On a graph that ends at 1000, time 1001 returns -1, as does a
// missing selection.
S32 addDataKey(vsxGraphOwner* owner, const char** argv);
// Key 0 stays, so a graph keeps at least one key. Later keys move down one index after a removal;
// a script that removes several should go from the highest index to the lowest.
bool removeDataKey(vsxGraphOwner* owner, const char** argv);
// False means that no graph was selected.
bool clearDataKeys(vsxGraphOwner* owner);
// messageName appears only in the warning about a missing selection; it is a parameter so that
// each owner class can choose its wording through VSX_GRAPH_METHODS.
bool setDataKeyValue(vsxGraphOwner* owner, const char* messageName, const char** argv);
// Returns "time value" as text. A missing selection and an index out of range both give two zeros,
// the same text as a real key (0, 0), so only the warning tells them apart.
const char* getDataKey(vsxGraphOwner* owner, const char** argv);
// Zero means no selection, since a selected graph has at least key 0.
S32 getDataKeyCount(vsxGraphOwner* owner);
// This is the lower bound given to setBounds, not the smallest key; keys are not clamped to it and
// may lie below.
F32 getMinValue(vsxGraphOwner* owner);
// The upper bound from setBounds, which keys may likewise exceed.
F32 getMaxValue(vsxGraphOwner* owner);
F32 getMinTime(vsxGraphOwner* owner);
// Also the latest time addDataKey accepts. Zero without a selection.
F32 getMaxTime(vsxGraphOwner* owner);
// The result includes the value scale: a graph whose only key has value 2, with scale 3, gives 6.
F32 getGraphValue(vsxGraphOwner* owner, const char** argv);
// The argument counts extra plays: 0 plays the curve once, 1 twice. False for a negative number or
// no selection.
bool setTimeRepeat(vsxGraphOwner* owner, const char** argv);
// Zero stands both for a curve played once and for no selection.
F32 getTimeRepeat(vsxGraphOwner* owner);
// The scale applies when the curve is read through getGraphValue; the bounds stay as they were.
bool setValueScale(vsxGraphOwner* owner, const char** argv);
F32 getValueScale(vsxGraphOwner* owner);

} // namespace vsxGraphScript

// clang-format off
#define VSX_GRAPH_METHODS(ownerClass, setDataKeyMessage)                                                          \
  ConsoleMethod(ownerClass, selectGraph, void, 3, 3, "(graphName) - Selects the graph the key methods edit.")    \
  { vsxGraphScript::selectGraph(object, argv); }                                                                 \
  ConsoleMethod(ownerClass, addDataKey, S32, 4, 4, "(time, value) - Adds a key; its index, or -1.")              \
  { return vsxGraphScript::addDataKey(object, argv); }                                                           \
  ConsoleMethod(ownerClass, removeDataKey, bool, 3, 3, "(keyIndex) - Removes a key (not the first).")           \
  { return vsxGraphScript::removeDataKey(object, argv); }                                                        \
  ConsoleMethod(ownerClass, clearDataKeys, bool, 2, 2, "() - Leaves only the default key.")                      \
  { return vsxGraphScript::clearDataKeys(object); }                                                              \
  ConsoleMethod(ownerClass, setDataKeyValue, bool, 4, 4, "(keyIndex, value) - Sets a key's value.")              \
  { return vsxGraphScript::setDataKeyValue(object, setDataKeyMessage, argv); }                                  \
  ConsoleMethod(ownerClass, getDataKey, const char*, 3, 3, "(keyIndex) - Returns the key's time and value.")     \
  { return vsxGraphScript::getDataKey(object, argv); }                                                           \
  ConsoleMethod(ownerClass, getDataKeyCount, S32, 2, 2, "() - Returns the number of keys.")                      \
  { return vsxGraphScript::getDataKeyCount(object); }                                                            \
  ConsoleMethod(ownerClass, getMinValue, F32, 2, 2, "() - Returns the graph's lowest value.")                    \
  { return vsxGraphScript::getMinValue(object); }                                                                \
  ConsoleMethod(ownerClass, getMaxValue, F32, 2, 2, "() - Returns the graph's highest value.")                   \
  { return vsxGraphScript::getMaxValue(object); }                                                                \
  ConsoleMethod(ownerClass, getMinTime, F32, 2, 2, "() - Returns the start of the graph's time axis (0).")       \
  { return vsxGraphScript::getMinTime(object); }                                                                 \
  ConsoleMethod(ownerClass, getMaxTime, F32, 2, 2, "() - Returns the end of the graph's time axis.")             \
  { return vsxGraphScript::getMaxTime(object); }                                                                 \
  ConsoleMethod(ownerClass, getGraphValue, F32, 3, 3, "(time) - Returns the graph's value at that time.")        \
  { return vsxGraphScript::getGraphValue(object, argv); }                                                        \
  ConsoleMethod(ownerClass, setTimeRepeat, bool, 3, 3, "(timeRepeat) - Repeats the curve that often more.")      \
  { return vsxGraphScript::setTimeRepeat(object, argv); }                                                        \
  ConsoleMethod(ownerClass, getTimeRepeat, F32, 2, 2, "() - Returns the time repeat.")                           \
  { return vsxGraphScript::getTimeRepeat(object); }                                                              \
  ConsoleMethod(ownerClass, setValueScale, bool, 3, 3, "(valueScale) - Scales every value of the graph.")        \
  { return vsxGraphScript::setValueScale(object, argv); }                                                        \
  ConsoleMethod(ownerClass, getValueScale, F32, 2, 2, "() - Returns the value scale.")                           \
  { return vsxGraphScript::getValueScale(object); }
// clang-format on
