// Action maps: bindings from device input (keys, buttons, axes, POV directions, with modifier keys) to script
// functions or to pairs of script commands, and their dispatch of input events.
#pragma once

#include "console/simBase.h"
#include "core/tVector.h"
#include "platform/event.h"
#include "platform/platformInput.h"

/// The parsed form of an action string such as "shift-ctrl a".
struct EventDescriptor
{
  U8 flags = 0;       ///< modifier groups
  U8 eventType = 0;   ///< object type
  U16 eventCode = 0;  ///< key code
};

class ActionMap : public SimObject
{
  typedef SimObject Parent;

public:
  enum NodeFlags : U32
  {
    Ranged = 1 << 0,
    HasScale = 1 << 1,
    HasDeadZone = 1 << 2,
    Inverted = 1 << 3,
    BindCmd = 1 << 4,
  };

  struct Node
  {
    U32 modifiers = 0;
    U32 action = 0;
    U32 flags = 0;
    F32 deadZoneBegin = 0.0f;
    F32 deadZoneEnd = 0.0f;
    F32 scaleFactor = 1.0f;
    SimObjectId objectId = 0;         ///< 0: no object; the object is looked up by id when called
    StringTableEntry consoleFunction = nullptr;
    char* makeConsoleCommand = nullptr;
    char* breakConsoleCommand = nullptr;
  };

  struct DeviceMap
  {
    U32 deviceType = 0;
    U32 deviceInst = 0;
    Vector<Node> nodeMap;
  };

  ActionMap() = default;
  ~ActionMap() override;
  DECLARE_CONOBJECT(ActionMap);

  bool onAdd() override;

  bool processBind(S32 argc, const char** argv, SimObject* object);
  bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
  bool processUnbind(const char* device, const char* action, SimObject* object);
  /// Writes the map as a script that recreates it; without a file name prints the binding lines.
  void dumpActionMap(const char* fileName, bool append) const;

  const char* getBinding(const char* command) const;
  const char* getCommand(const char* device, const char* action) const;
  bool isInverted(const char* device, const char* action) const;
  F32 getScale(const char* device, const char* action) const;
  const char* getDeadZone(const char* device, const char* action) const;

  static bool getDeviceTypeAndInstance(const char* device, U32& deviceType, U32& deviceInstance);
  static bool getDeviceName(U32 deviceType, U32 deviceInstance, char* out);
  static bool getKeyString(U32 action, char* out);
  static bool createEventDescriptor(const char* eventString, EventDescriptor* out);
  static const char* getEventString(const InputEvent* event);

  /// Offers the event to the global map (the first member of the active set).
  static bool handleEventGlobal(const InputEvent* event);
  /// True when the global map binds exactly this key with these modifiers (a binding to "anykey" does not count).
  static bool isBoundGlobally(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action);
  /// Offers the event to the other active maps, top of the stack first.
  static bool handleEvent(const InputEvent* event);
  /// Forgets every pending release (for tests and shutdown).
  static void clearBreakTable();

  bool processAction(const InputEvent* event);

private:
  DeviceMap* getDeviceMap(U32 deviceType, U32 deviceInstance, bool create = false);
  const DeviceMap* findDeviceMap(U32 deviceType, U32 deviceInstance) const;
  const Node* findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const;
  const Node* findNodeForCommand(const char* device, const char* action) const;
  void enterBreakEvent(const InputEvent* event, const Node* node);
  static void freeNode(Node& node);

  Vector<DeviceMap*> mDeviceMaps;
};
