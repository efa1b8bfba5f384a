// Action maps. Bindings are grouped by device; a shared break table remembers what each handled press was bound
// to, so that the release reaches the same binding after maps or modifiers have changed.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/scriptText.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Turns input events into script calls through bindings grouped by device. The bind methods parse
// a device name and a key description into a node, and processAction matches events against those
// nodes. A press also records its binding in a break table shared by all maps, and the release is
// answered from there. handleEventGlobal asks the first active map, handleEvent the later ones
// from the last backwards. Nodes hold raw command strings, which must go through freeNode before a
// node is overwritten or erased. dumpActionMap writes the bindings back as script.
IMPLEMENT_CONOBJECT(ActionMap);

namespace {

/// A pending release: what the press of one key on one device was bound to.
struct BreakEntry
{
  // Type, instance and action form the key of an entry; enterBreakEvent keeps at most one entry
  // for each key. Modifiers are not part of it, so letting go of shift before the key does not
  // lose the release.
  U32 deviceType = 0;
  U32 deviceInst = 0;
  U32 action = 0;
  // Zero means a global function. An id is kept rather than a pointer, because the object may be
  // deleted while the key is held.
  SimObjectId objectId = 0;
  StringTableEntry consoleFunction = nullptr;
  bool hasBreakCommand = false;
  // A copy of its own, since rebinding the key or deleting the map frees the node's string before
  // the release arrives.
  std::string breakCommand;
  U32 flags = 0;
  F32 deadZoneBegin = 0.0f;
  F32 deadZoneEnd = 0.0f;
  F32 scaleFactor = 1.0f;
};

// Adding or erasing entries can move the others, so references into the table must not be held
// across a script call.
std::vector<BreakEntry>& breakTable()
{
  static std::vector<BreakEntry> table;
  return table;
}

struct ModifierPrefix
{
  U32 modifiers;
  const char* text;
};

// Holds the 15 non-empty combinations of the four modifier groups. SI_ALT is written "alt" without
// opt and "cmd" beside it; createEventDescriptor reads both words as SI_ALT, so each prefix parses
// back to the same set.
const ModifierPrefix sPrefixes[] = {
  {SI_SHIFT, "shift "},
  {SI_CTRL, "ctrl "},
  {SI_SHIFT | SI_CTRL, "shift-ctrl "},
  {SI_ALT, "alt "},
  {SI_SHIFT | SI_ALT, "shift-alt "},
  {SI_CTRL | SI_ALT, "ctrl-alt "},
  {SI_SHIFT | SI_CTRL | SI_ALT, "shift-ctrl-alt "},
  {SI_MAC_OPT, "opt "},
  {SI_SHIFT | SI_MAC_OPT, "shift-opt "},
  {SI_CTRL | SI_MAC_OPT, "ctrl-opt "},
  {SI_SHIFT | SI_CTRL | SI_MAC_OPT, "shift-ctrl-opt "},
  {SI_ALT | SI_MAC_OPT, "cmd-opt "},
  {SI_SHIFT | SI_ALT | SI_MAC_OPT, "cmd-shift-opt "},
  {SI_CTRL | SI_ALT | SI_MAC_OPT, "cmd-ctrl-opt "},
  {SI_SHIFT | SI_CTRL | SI_ALT | SI_MAC_OPT, "cmd-shift-ctrl-opt "},
};

// The comparison is exact, so callers pass whole groups: node modifiers already are, and event
// modifiers go through widenModifiers first. No modifiers give an empty prefix.
const char* modifierPrefix(U32 modifiers)
{
  for (const ModifierPrefix& p : sPrefixes)
    if (p.modifiers == modifiers)
      return p.text;
  return "";
}

/// Widens each modifier bit to its whole group (either shift key means "shift", and so on).
U32 widenModifiers(U32 modifiers)
{
  // One bit of a group is enough to set the whole group, which lets the result be compared with a
  // node's modifiers by plain equality.
  U32 out = 0;
  if (modifiers & SI_SHIFT)
    out |= SI_SHIFT;
  if (modifiers & SI_CTRL)
    out |= SI_CTRL;
  if (modifiers & SI_ALT)
    out |= SI_ALT;
  if (modifiers & SI_MAC_OPT)
    out |= SI_MAC_OPT;
  return out;
}

// Space, 0x20, is left out: in an event description the first blank separates the modifiers from
// the key, so a blank cannot stand for a key itself.
bool isPrintable(U16 c)
{
  return (c >= 0x21 && c <= 0x7E) || c == 0x91 || c == 0x92 || (c >= 0xA0 && c <= 0xFF);
}

// Null becomes an empty string, so the result is not null. The caller owns it and releases it with
// delete[], as freeNode does.
char* copyString(const char* text)
{
  size_t n = std::strlen(text ? text : "");
  char* out = new char[n + 1];
  std::memcpy(out, text ? text : "", n + 1);
  return out;
}

F32 processMakeBreakValue(F32 value, U32 flags, F32 scale, F32 dzBegin, F32 dzEnd)
{
  if (flags & ActionMap::Ranged)
  {
    // Maps 0..1 onto -1..1: a press of 1 stays 1 and a release of 0 becomes -1, or -1 and 1 when
    // inverted. Without Ranged, inversion swaps 1 and 0 instead.
    value = value * 2.0f - 1.0f;
    if (flags & ActionMap::Inverted)
      value = -value;
  }
  else if (flags & ActionMap::Inverted)
    value = 1.0f - value;
  if (flags & ActionMap::HasScale)
    value *= scale;
  // Tested after scaling, so the limits apply to the scaled value: 0.4 with scale 0.5 is 0.2,
  // which a zone of 0 to 0.3 turns into 0. Both limits belong to the zone.
  if ((flags & ActionMap::HasDeadZone) && value >= dzBegin && value <= dzEnd)
    value = 0.0f;
  return value;
}

/// Calls a bound function with the value: as a method when an object id is given (nothing when that object has
/// gone), else as a global function.
void callBinding(SimObjectId objectId, StringTableEntry function, F32 value)
{
  if (!function || !function[0])
    return;
  char text[32];
  // Six significant digits reach the script, so 0.1234567 arrives as 0.123457.
  std::snprintf(text, sizeof(text), "%g", double(value));
  if (objectId != 0)
  {
    if (SimObject* object = Sim::findObjectById(objectId))
      Con::executef(object, 2, function, text);
    return;
  }
  Con::executef(2, function, text);
}

/// Appends text as the body of a double-quoted script string.
void appendQuoted(std::string& out, const char* text)
{
  out += '"';
  // Null text yields an empty pair of quotes, which keeps the argument count of the saved call
  // right.
  for (const char* p = text ? text : ""; *p; ++p)
  {
    switch (*p)
    {
      case '"': out += "\\\""; break;
      // Without this, a backslash followed by the letter n in a command would be read back as a
      // line break.
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += *p; break;
    }
  }
  out += '"';
}

} // namespace

// The nodes' strings are released by hand before their device map goes. Releases still pending in
// the break table survive this map, as they hold their own copies.
ActionMap::~ActionMap()
{
  for (DeviceMap* map : mDeviceMaps)
  {
    for (Node& node : map->nodeMap)
      freeNode(node);
    delete map;
  }
  mDeviceMaps.clear();
}

void ActionMap::freeNode(Node& node)
{
  delete[] node.makeConsoleCommand;
  delete[] node.breakConsoleCommand;
  // Nulling makes a second call harmless and leaves a rebound node without commands, which
  // enterBreakEvent reads as having no break command.
  node.makeConsoleCommand = node.breakConsoleCommand = nullptr;
}

bool ActionMap::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // The map joins the group when there is one; a missing group does not make registration fail.
  if (SimGroup* group = Sim::getActionMapGroup())
    group->addObject(this);
  return true;
}

// ---- names and parsing ----

bool ActionMap::getDeviceTypeAndInstance(const char* device, U32& deviceType, U32& deviceInstance)
{
  // Names match by prefix in either case, and the rest is read as a decimal instance: "mouse1" is
  // instance 1, plain "joystick" is 0.
  static const struct
  {
    const char* prefix;
    U32 type;
  } sDevices[] = {{"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
  if (!device)
    return false;
  for (const auto& d : sDevices)
  {
    size_t n = std::strlen(d.prefix);
    if (strncasecmp(device, d.prefix, n) != 0)
      continue;
    deviceType = d.type;
    deviceInstance = 0;
    const char* rest = device + n;
    if (*rest)
    {
      long inst = std::strtol(rest, nullptr, 10);
      // Text that is not a number, negative values and values above S32_MAX leave the instance at
      // 0.
      if (inst > 0 && inst <= S32_MAX)
        deviceInstance = U32(inst);
    }
    return true;
  }
  return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInstance, char* out)
{
  switch (deviceType)
  {
    // The buffer is written without a size check. The longest result is "joystick" with a
    // ten-digit instance, 19 bytes with the terminator; the callers here pass 32.
    case MouseDeviceType: std::sprintf(out, "mouse%u", deviceInstance); return true;
    case KeyboardDeviceType: std::strcpy(out, "keyboard"); return true;
    case JoystickDeviceType: std::sprintf(out, "joystick%u", deviceInstance); return true;
    default:
      Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType),
                  S32(deviceInstance));
      return false;
  }
}

bool ActionMap::getKeyString(U32 action, char* out)
{
  // The character that the key produces without modifiers is tried first, so that the name follows
  // the keyboard layout. The fixed letter and digit names and the key name table serve keys that
  // give no printable character.
  U16 c = Input::getAscii(action, 0);
  if (isPrintable(c))
  {
    // The row with character 0xFFFF ends the table. A character listed here is written by its
    // name, which createEventDescriptor looks up in the same table.
    for (const CharNameEntry* row = Input::charNameTable(); row->character != 0xFFFF; ++row)
      if (row->character == c)
      {
        std::strcpy(out, row->name);
        return true;
      }
    out[0] = char(c);
    out[1] = 0;
    return true;
  }
  if (action >= KEY_A && action <= KEY_Z)
  {
    // Counts from the first letter key, so KEY_A + 2 gives "c".
    out[0] = char('a' + (action - KEY_A));
    out[1] = 0;
    return true;
  }
  if (action >= KEY_0 && action <= KEY_0 + 9)
  {
    out[0] = char('0' + (action - KEY_0));
    out[1] = 0;
    return true;
  }
  // The name is copied without a size check, so out must have room for the longest table name; the
  // callers here pass 64 bytes.
  if (const KeyNameEntry* row = Input::findKeyName(action))
  {
    std::strcpy(out, row->name);
    return true;
  }
  Con::errorf("ActionMap::getKeyString: no string for action %d", S32(action));
  return false;
}

bool ActionMap::createEventDescriptor(const char* eventString, EventDescriptor* out)
{
  if (!eventString || !out)
    return false;
  *out = EventDescriptor();
  const char* keyPart = eventString;
  // The first blank ends the modifiers: "ctrl-shift a" splits into "ctrl-shift" and "a". Without a
  // blank the whole text is the key.
  if (const char* blank = std::strchr(eventString, ' '))
  {
    std::string mods(eventString, blank);
    size_t start = 0;
    // For "ctrl-shift", length 10, the words end at 4 and 10; start then becomes 11 and the loop
    // ends. Words that match no modifier set no flag.
    while (start <= mods.size())
    {
      size_t end = mods.find('-', start);
      if (end == std::string::npos)
        end = mods.size();
      std::string word = mods.substr(start, end - start);
      if (strcasecmp(word.c_str(), "shift") == 0)
        out->flags |= SI_SHIFT;
      else if (strcasecmp(word.c_str(), "ctrl") == 0)
        out->flags |= SI_CTRL;
      else if (strcasecmp(word.c_str(), "alt") == 0 || strcasecmp(word.c_str(), "cmd") == 0)
        out->flags |= SI_ALT;
      else if (strcasecmp(word.c_str(), "opt") == 0)
        out->flags |= SI_MAC_OPT;
      start = end + 1;
    }
    keyPart = blank + 1;
  }

  size_t length = std::strlen(keyPart);
  if (length == 1)
  {
    // The cast keeps characters from 0x80 upwards positive. A signed char would be extended to
    // 0xFFxx and fail isPrintable.
    U16 c = U8(keyPart[0]);
    if (!isPrintable(c))
      return false;
    KeyCode code = Input::getKeyCode(c);
    // A code below KEY_0 is not accepted as a key from the layout, so letters and digits fall back
    // to their fixed codes. Both "a" and "A" give KEY_A here, and the capital adds no shift.
    if (code < KEY_0)
    {
      if (c >= 'a' && c <= 'z')
        code = KeyCode(KEY_A + (c - 'a'));
      else if (c >= 'A' && c <= 'Z')
        code = KeyCode(KEY_A + (c - 'A'));
      else if (c >= '0' && c <= '9')
        code = KeyCode(KEY_0 + (c - '0'));
      else
        return false;
    }
    out->eventType = U8(SI_KEY);
    out->eventCode = code;
    return true;
  }
  if (length == 0)
    return false;

  // Names of more than one character are looked up as characters first. When the layout has no
  // usable key for one, the break lets the key name table have its turn.
  for (const CharNameEntry* row = Input::charNameTable(); row->character != 0xFFFF; ++row)
    if (strcasecmp(row->name, keyPart) == 0)
    {
      KeyCode code = Input::getKeyCode(row->character);
      if (code >= KEY_0)
      {
        out->eventType = U8(SI_KEY);
        out->eventCode = code;
        return true;
      }
      break;
    }
  if (const KeyNameEntry* row = Input::findKeyByName(keyPart))
  {
    // The type comes from the row, because this table can name inputs other than keys, such as the
    // axes that processBindCmd refuses.
    out->eventType = U8(row->objectType);
    out->eventCode = U16(row->keyCode);
    return true;
  }
  return false;
}

const char* ActionMap::getEventString(const InputEvent* event)
{
  char key[64];
  // A null event or a key without a name gives an empty string. objInst holds the key here, as it
  // does in the press and release branches of processAction.
  if (!event || !getKeyString(event->objInst, key))
    return "";
  const char* prefix = modifierPrefix(widenModifiers(event->modifier));
  // The extra byte is the terminator: "shift " and "a" need 6 + 1 + 1 = 8.
  size_t n = std::strlen(prefix) + std::strlen(key) + 1;
  char* out = Con::getReturnBuffer(U32(n));
  std::snprintf(out, n, "%s%s", prefix, key);
  return out;
}

// ---- binding ----

ActionMap::DeviceMap* ActionMap::getDeviceMap(U32 deviceType, U32 deviceInstance, bool create)
{
  for (DeviceMap* map : mDeviceMaps)
    if (map->deviceType == deviceType && map->deviceInst == deviceInstance)
      return map;
  if (!create)
    return nullptr;
  // Allocated singly, so a pointer to a device map stays valid while mDeviceMaps grows. The
  // destructor deletes it.
  DeviceMap* map = new DeviceMap;
  map->deviceType = deviceType;
  map->deviceInst = deviceInstance;
  mDeviceMaps.push_back(map);
  return map;
}

// Lookup for the const queries and for dispatch; unlike getDeviceMap it cannot add a device map,
// so asking about an unbound device leaves nothing behind.
const ActionMap::DeviceMap* ActionMap::findDeviceMap(U32 deviceType, U32 deviceInstance) const
{
  for (const DeviceMap* map : mDeviceMaps)
    if (map->deviceType == deviceType && map->deviceInst == deviceInstance)
      return map;
  return nullptr;
}

// argv starts at the device name, without the method and object names. All arguments are checked
// before a node is touched, so a refused bind leaves the earlier binding in place.
bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
  if (argc < 3)
    return false;
  U32 deviceType = 0, deviceInst = 0;
  if (!getDeviceTypeAndInstance(argv[0], deviceType, deviceInst))
  {
    Con::printf("processBind: unknown device: %s", argv[0]);
    return false;
  }
  EventDescriptor desc;
  if (!createEventDescriptor(argv[1], &desc))
  {
    Con::printf("Could not create a description for binding: %s", argv[1]);
    return false;
  }

  U32 flags = 0;
  F32 dzBegin = 0.0f, dzEnd = 0.0f, scale = 1.0f;
  S32 functionIndex = 2;
  // With exactly three arguments the third is the function; with more, the third is the flag text.
  if (argc > 3)
  {
    const char* flagText = argv[2];
    for (const char* p = flagText; *p; ++p)
    {
      switch (*p)
      {
        case 'd': case 'D': flags |= HasDeadZone; break;
        case 'i': case 'I': flags |= Inverted; break;
        case 'r': case 'R': flags |= Ranged; break;
        case 's': case 'S': flags |= HasScale; break;
        default: break;
      }
    }
    // The optional values are taken in a fixed order, dead zone then scale, whatever the order of
    // the letters. Flags "SD" with "0 0.2", 2 and a function make argc 6 and move next from 3 to
    // 5, the last index.
    S32 next = 3;
    if ((flags & HasDeadZone) && next < argc)
    {
      float begin = 0.0f, end = 0.0f;
      // Both numbers are needed; otherwise the limits stay 0 and 0, though the argument still
      // counts as used.
      if (std::sscanf(argv[next], "%g %g", &begin, &end) == 2)
      {
        dzBegin = begin;
        dzEnd = end;
      }
      ++next;
    }
    if ((flags & HasScale) && next < argc)
      scale = F32(std::atof(argv[next++]));
    // Just the function may be left. With flag "S" and no scale, the function name is consumed as
    // the scale, next becomes 4 while argc - 1 is 3, and the bind is refused.
    if (next != argc - 1)
    {
      Con::printf("Improperly specified bind for key: %s", flagText);
      return false;
    }
    functionIndex = next;
  }

  DeviceMap* map = getDeviceMap(deviceType, deviceInst, true);
  SimObjectId objectId = object ? object->getId() : 0;
  Node* node = nullptr;
  // With an object, a node counts as the same binding when its object matches too, so one key can
  // hold a node for each of several objects. Without one, the first node for the key is taken
  // over, whichever object it had.
  for (Node& n : map->nodeMap)
    if (n.modifiers == desc.flags && n.action == desc.eventCode && (!object || n.objectId == objectId))
    {
      node = &n;
      break;
    }
  if (!node)
  {
    map->nodeMap.push_back(Node());
    // Fetched after push_back, because growing the array may move the nodes.
    node = &map->nodeMap.last();
    node->modifiers = desc.flags;
    node->action = desc.eventCode;
  }
  // A reused node may come from bindCmd; its commands must go, or the new binding would still
  // carry them.
  freeNode(*node);
  node->flags = flags;
  node->deadZoneBegin = dzBegin;
  node->deadZoneEnd = dzEnd;
  node->scaleFactor = scale;
  node->objectId = objectId;
  // The node keeps the string table's pointer, since argv does not outlast the call.
  node->consoleFunction = StringTable::insert(argv[functionIndex]);
  return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd)
{
  U32 deviceType = 0, deviceInst = 0;
  if (!getDeviceTypeAndInstance(device, deviceType, deviceInst))
  {
    Con::printf("processBindCmd: unknown device: %s", device);
    return false;
  }
  EventDescriptor desc;
  if (!createEventDescriptor(action, &desc))
  {
    Con::printf("Could not create a description for binding: %s", action);
    return false;
  }
  U32 code = desc.eventCode;
  // Axis and POV input arrives as SI_MOVE, where processAction calls a function with the value and
  // does not look at commands, so a command bound here would not run.
  if (code == SI_XPOV || code == SI_YPOV || (code >= SI_XAXIS && code <= SI_YPOV2))
  {
    Con::errorf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
    return false;
  }

  DeviceMap* map = getDeviceMap(deviceType, deviceInst, true);
  Node* node = nullptr;
  // Objects are not compared: the first node for the key is taken over, and its object id is
  // cleared below.
  for (Node& n : map->nodeMap)
    if (n.modifiers == desc.flags && n.action == code)
    {
      node = &n;
      break;
    }
  if (!node)
  {
    map->nodeMap.push_back(Node());
    node = &map->nodeMap.last();
    node->modifiers = desc.flags;
    node->action = code;
  }
  freeNode(*node);
  node->flags = BindCmd;
  node->deadZoneBegin = node->deadZoneEnd = 0.0f;
  node->scaleFactor = 1.0f;
  node->objectId = 0;
  // A null function is how the release branch of processAction knows to run the break command
  // instead.
  node->consoleFunction = nullptr;
  node->makeConsoleCommand = copyString(makeCmd);
  node->breakConsoleCommand = copyString(breakCmd);
  return true;
}

bool ActionMap::processUnbind(const char* device, const char* action, SimObject* object)
{
  U32 deviceType = 0, deviceInst = 0;
  EventDescriptor desc;
  if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &desc))
    return false;
  DeviceMap* map = getDeviceMap(deviceType, deviceInst);
  if (!map)
    return false;
  bool removed = false;
  // The index stays put after an erase, because the next node has moved into the freed position.
  // Going on to the end removes all matches, such as the nodes of several objects when none is
  // given.
  for (U32 i = 0; i < map->nodeMap.size();)
  {
    Node& n = map->nodeMap[i];
    if (n.modifiers == desc.flags && n.action == desc.eventCode && (!object || n.objectId == object->getId()))
    {
      // Freed before the erase, after which the pointers to its strings would be lost. A release
      // already pending for this key still runs from the break table.
      freeNode(n);
      map->nodeMap.erase(i);
      removed = true;
    }
    else
      ++i;
  }
  return removed;
}

// ---- queries ----

const ActionMap::Node* ActionMap::findNodeForCommand(const char* device, const char* action) const
{
  // Modifiers and key must match exactly. The fallbacks of dispatch, to the key without modifiers
  // and to KEY_ANYKEY, do not apply to queries. The result points into the map and must not be
  // kept across a change to its bindings.
  U32 deviceType = 0, deviceInst = 0;
  EventDescriptor desc;
  if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &desc))
    return nullptr;
  const DeviceMap* map = findDeviceMap(deviceType, deviceInst);
  if (!map)
    return nullptr;
  for (const Node& n : map->nodeMap)
    if (n.modifiers == desc.flags && n.action == desc.eventCode)
      return &n;
  return nullptr;
}

const char* ActionMap::getBinding(const char* command) const
{
  // The whole list is returned however long it grows: a fixed buffer would cut a field in two.
  std::string result;
  // The result is a tab-separated list of device and key pairs: a function on ctrl-a and on b
  // gives the four fields keyboard, ctrl a, keyboard, b. No match gives an empty string.
  for (const DeviceMap* map : mDeviceMaps)
  {
    char deviceName[32];
    if (!getDeviceName(map->deviceType, map->deviceInst, deviceName))
      continue;
    for (const Node& n : map->nodeMap)
    {
      // Bindings made by bindCmd have no function and so do not appear.
      if (!n.consoleFunction || strcasecmp(n.consoleFunction, command) != 0)
        continue;
      char key[64];
      if (!getKeyString(n.action, key))
        continue;
      if (!result.empty())
        result += '\t';
      result += deviceName;
      result += '\t';
      result += modifierPrefix(n.modifiers);
      result += key;
    }
  }
  char* out = Con::getReturnBuffer(U32(result.size() + 1));
  std::memcpy(out, result.c_str(), result.size() + 1);
  return out;
}

const char* ActionMap::getCommand(const char* device, const char* action) const
{
  const Node* n = findNodeForCommand(device, action);
  if (!n)
    return "";
  if (n->flags & BindCmd)
  {
    const char* make = n->makeConsoleCommand ? n->makeConsoleCommand : "";
    const char* brk = n->breakConsoleCommand ? n->breakConsoleCommand : "";
    // The two extra bytes are the tab and the terminator. The tab is written even when a command
    // is empty, so there are two fields for a script to split.
    size_t size = std::strlen(make) + std::strlen(brk) + 2;
    char* out = Con::getReturnBuffer(U32(size));
    std::snprintf(out, size, "%s\t%s", make, brk);
    return out;
  }
  return n->consoleFunction ? n->consoleFunction : "";
}

bool ActionMap::isInverted(const char* device, const char* action) const
{
  if (const Node* n = findNodeForCommand(device, action))
    return (n->flags & Inverted) != 0;
  Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
  return false;
}

F32 ActionMap::getScale(const char* device, const char* action) const
{
  // Without the HasScale flag the answer is 1, the factor that changes nothing; a missing binding
  // gives the same number but logs an error.
  if (const Node* n = findNodeForCommand(device, action))
    return (n->flags & HasScale) ? n->scaleFactor : 1.0f;
  Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
  return 1.0f;
}

const char* ActionMap::getDeadZone(const char* device, const char* action) const
{
  if (const Node* n = findNodeForCommand(device, action))
  {
    // "0 0" means bound without a dead zone, while an empty string means not bound at all.
    if (!(n->flags & HasDeadZone))
      return "0 0";
    char* out = Con::getReturnBuffer(64);
    std::snprintf(out, 64, "%g %g", double(n->deadZoneBegin), double(n->deadZoneEnd));
    return out;
  }
  Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
  return "";
}

// ---- saving ----

void ActionMap::dumpActionMap(const char* fileName, bool append) const
{
  const char* name = getName() ? getName() : "";
  // A map whose name is no plain name (or that has none) is held in a local variable of the saved script, so
  // that no name can change what the script does.
  const bool plainName = ScriptText::isPlainName(name);
  const char* target = plainName ? name : "%map";
  // The file goes through the resource manager so that it lands only inside the writable paths; without a
  // resource manager (tools, tests) there are no such paths to respect.
  // The file gets the whole map or stays as it was: a cut map would be a script that no longer runs.
  ReplacingFileStream stream;
  // Without a file name the bind lines go to the console, and the header and the lines that
  // recreate the map are left out.
  const bool toFile = fileName != nullptr;
  if (toFile)
  {
    if (!stream.open(fileName, append ? ReplacingFileStream::Append : ReplacingFileStream::Replace))
    {
      // after the writer's own line, which says why
      Con::errorf("Unable to open file '%s' for writing.", fileName);
      return;
    }
    auto put = [&stream](const std::string& text) { stream.write(U32(text.size()), text.data()); };
    if (!append)
      put("// Vorant Input Map File\n");
    // The saved script deletes a map of the same name before creating it, so running it replaces
    // the bindings instead of adding to them.
    if (plainName)
      put(std::string("if (isObject(") + name + ")) " + name + ".delete();\nnew ActionMap(" + name + ");\n");
    else if (*name)
    {
      // Found by name only (a name such as "12" would find the object with that id), then recreated.
      const std::string quotedName = ScriptText::quoted(name);
      put("%map = nameToID(" + quotedName + ");\nif (isObject(%map) && %map.getName() $= " + quotedName +
          ") %map.delete();\n%map = new ActionMap(" + quotedName + ");\n");
    }
    else
      put("%map = new ActionMap();\n");
  }

  for (const DeviceMap* map : mDeviceMaps)
  {
    char deviceName[32];
    if (!getDeviceName(map->deviceType, map->deviceInst, deviceName))
      continue;
    for (const Node& n : map->nodeMap)
    {
      char key[64];
      if (!getKeyString(n.action, key))
        continue;
      std::string line = target;
      line += (n.flags & BindCmd) ? ".bindCmd(" : ".bind(";
      line += deviceName;
      line += ", ";
      ScriptText::appendQuoted(line, (std::string(modifierPrefix(n.modifiers)) + key).c_str());
      // processBindCmd stores BindCmd as the sole flag, so its lines get no flag text here and
      // keep the four arguments that bindCmd takes.
      if (n.flags & (Ranged | HasScale | HasDeadZone | Inverted))
      {
        line += ", ";
        if (n.flags & HasScale)
          line += 'S';
        if (n.flags & Ranged)
          line += 'R';
        if (n.flags & HasDeadZone)
          line += 'D';
        if (n.flags & Inverted)
          line += 'I';
      }
      char number[64];
      // The values must follow in the order dead zone, scale, because processBind reads them that
      // way. The order of the flag letters above is free.
      if (n.flags & HasDeadZone)
      {
        std::snprintf(number, sizeof(number), ", \"%g %g\"", double(n.deadZoneBegin), double(n.deadZoneEnd));
        line += number;
      }
      if (n.flags & HasScale)
      {
        std::snprintf(number, sizeof(number), ", %g", double(n.scaleFactor));
        line += number;
      }
      if (n.flags & BindCmd)
      {
        // The commands are escaped so that the saved script reads them back unchanged.
        line += ", ";
        appendQuoted(line, n.makeConsoleCommand);
        line += ", ";
        appendQuoted(line, n.breakConsoleCommand);
      }
      else
      {
        // A plain function name is written bare; any other text as a string literal, which bind takes the same.
        line += ", ";
        if (n.consoleFunction && ScriptText::isPlainName(n.consoleFunction))
          line += n.consoleFunction;
        else
          ScriptText::appendQuoted(line, n.consoleFunction);
      }
      line += ");";
      if (toFile)
      {
        line += '\n';
        stream.write(U32(line.size()), line.data());
      }
      else
        Con::printf("%s", line.c_str());
    }
  }
  if (toFile)
    stream.commit();
}

// ---- dispatch ----

const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const
{
  const DeviceMap* map = findDeviceMap(deviceType, deviceInstance);
  if (!map)
    return nullptr;
  U32 wanted = widenModifiers(modifiers);
  // The first fitting node in binding order wins, so a KEY_ANYKEY node bound ahead of a specific
  // key takes its presses too, for actions 33 to 126.
  for (const Node& n : map->nodeMap)
  {
    if (n.modifiers != wanted)
      continue;
    if (n.action == action || (n.action == KEY_ANYKEY && action >= 33 && action <= 126))
      return &n;
  }
  return nullptr;
}

void ActionMap::enterBreakEvent(const InputEvent* event, const Node* node)
{
  std::vector<BreakEntry>& table = breakTable();
  BreakEntry* entry = nullptr;
  // A held key that repeats its press overwrites its entry instead of adding one, so a single
  // release settles it.
  for (BreakEntry& e : table)
    if (e.deviceType == event->deviceType && e.deviceInst == event->deviceInst && e.action == event->objInst)
    {
      entry = &e;
      break;
    }
  if (!entry)
  {
    table.emplace_back();
    entry = &table.back();
  }
  entry->deviceType = event->deviceType;
  entry->deviceInst = event->deviceInst;
  entry->action = event->objInst;
  entry->objectId = node->objectId;
  entry->consoleFunction = node->consoleFunction;
  entry->hasBreakCommand = node->breakConsoleCommand != nullptr;
  entry->breakCommand = node->breakConsoleCommand ? node->breakConsoleCommand : "";
  entry->flags = node->flags;
  entry->deadZoneBegin = node->deadZoneBegin;
  entry->deadZoneEnd = node->deadZoneEnd;
  entry->scaleFactor = node->scaleFactor;
}

bool ActionMap::processAction(const InputEvent* event)
{
  if (event->action == SI_MAKE)
  {
    const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objInst);
    // A press with modifiers falls back to the plain key: with w bound alone, ctrl and w together
    // still reach it, unless ctrl w has a binding of its own.
    if (!node && event->modifier != 0)
      node = findNode(event->deviceType, event->deviceInst, 0, event->objInst);
    if (!node)
      return false;
    F32 value = processMakeBreakValue(event->fValue, node->flags, node->scaleFactor, node->deadZoneBegin,
                                      node->deadZoneEnd);
    // Copy what the call needs first: the script may rebind and so move the node.
    Node copy = *node;
    // The node copy shares its string pointers with the original, and a rebind in the script would
    // free them, so the command text is copied as well.
    std::string makeCommand = copy.makeConsoleCommand ? copy.makeConsoleCommand : "";
    // Must come before the script runs, since node may no longer be valid afterwards.
    enterBreakEvent(event, node);
    if (copy.flags & BindCmd)
    {
      if (!makeCommand.empty())
        Con::evaluate(makeCommand.c_str());
    }
    else
      callBinding(copy.objectId, copy.consoleFunction, value);
    return true;
  }

  if (event->action == SI_BREAK)
  {
    std::vector<BreakEntry>& table = breakTable();
    // The release is matched against the shared table, not this map's nodes, so whichever map is
    // asked first answers it, even if the press went to another map.
    for (size_t i = 0; i < table.size(); ++i)
    {
      if (table[i].deviceType != event->deviceType || table[i].deviceInst != event->deviceInst ||
          table[i].action != event->objInst)
        continue;
      // Removed before the call, so that a script run by the release may press keys of its own.
      BreakEntry entry = std::move(table[i]);
      table.erase(table.begin() + std::ptrdiff_t(i));
      F32 value = processMakeBreakValue(event->fValue, entry.flags, entry.scaleFactor, entry.deadZoneBegin,
                                        entry.deadZoneEnd);
      // A bound function is called again for the release, with a value worked out from the flags
      // saved at the press: a plain binding receives 0 when the event carries 0.
      if (entry.consoleFunction)
        callBinding(entry.objectId, entry.consoleFunction, value);
      else if (entry.hasBreakCommand && !entry.breakCommand.empty())
        Con::evaluate(entry.breakCommand.c_str());
      // Handled even when there was nothing to run, as the press was taken by a binding.
      return true;
    }
    return false;
  }

  if (event->action == SI_MOVE)
  {
    // Moves are matched by objType, the code of the axis, where presses use objInst.
    const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objType);
    if (!node && event->modifier != 0)
      node = findNode(event->deviceType, event->deviceInst, 0, event->objType);
    if (!node)
      return false;
    // A binding with no function still consumes the move, so maps asked later do not see it.
    if (!node->consoleFunction || !node->consoleFunction[0])
      return true;
    F32 value = event->fValue;
    // Here inversion negates, while a press without Ranged is turned into 1 - value.
    if (node->flags & Inverted)
      value = -value;
    if (node->flags & HasScale)
      value *= node->scaleFactor;
    // Mouse moves skip the dead zone. For other devices it is tested after inversion and scaling:
    // -0.4 inverted with scale 0.5 is 0.2, which a zone of 0 to 0.3 makes 0.
    if (event->deviceType != MouseDeviceType && (node->flags & HasDeadZone) && value >= node->deadZoneBegin &&
        value <= node->deadZoneEnd)
      value = 0.0f;
    callBinding(node->objectId, node->consoleFunction, value);
    return true;
  }

  return false;
}

bool ActionMap::handleEventGlobal(const InputEvent* event)
{
  SimSet* active = Sim::getActiveActionMapSet();
  if (!active || active->size() == 0)
    return false;
  // The first member acts as the global map. A member that is not an ActionMap gives null from the
  // cast, and the event counts as unhandled.
  ActionMap* map = dynamic_cast<ActionMap*>(active->first());
  return map && map->processAction(event);
}

// Answers from the bindings alone: no script runs and the break table is not touched.
bool ActionMap::isBoundGlobally(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action)
{
  SimSet* active = Sim::getActiveActionMapSet();
  if (!active || active->size() == 0)
    return false;
  const ActionMap* map = dynamic_cast<ActionMap*>(active->first());
  const DeviceMap* deviceMap = map ? map->findDeviceMap(deviceType, deviceInstance) : nullptr;
  if (!deviceMap)
    return false;
  // As processAction matches: the modifiers as pressed, else the key alone.
  const U32 wanted = widenModifiers(modifiers);
  for (const Node& n : deviceMap->nodeMap)
    if (n.action == action && (n.modifiers == wanted || n.modifiers == 0))
      return true;
  return false;
}

bool ActionMap::handleEvent(const InputEvent* event)
{
  SimSet* active = Sim::getActiveActionMapSet();
  if (!active)
    return false;
  // Runs from the most recently added map down and stops before index 0, which handleEventGlobal
  // serves. The signed index lets an empty set start at -1 and skip the loop.
  for (S32 i = S32(active->size()) - 1; i >= 1; --i)
  {
    // The set may have become smaller since the loop began, so the index is checked against its
    // present size.
    if (i >= S32(active->size()))
      continue;
    ActionMap* map = dynamic_cast<ActionMap*>((*active)[U32(i)]);
    if (map && map->processAction(event))
      return true;
  }
  return false;
}

// Keys still held lose their pending release: letting go of them later runs nothing and is
// reported as unhandled.
void ActionMap::clearBreakTable() { breakTable().clear(); }

// ---- script interface ----

ConsoleMethod(ActionMap, bind, bool, 5, 10, "(device, action, [flags, [deadZone,] [scale,]] function)")
{
  // argv[0] and argv[1] are the method and the map, so a call with argc 5 passes on device, action
  // and function.
  return object->processBind(argc - 2, argv + 2, nullptr);
}

ConsoleMethod(ActionMap, bindObj, bool, 6, 11, "(device, action, [flags, [deadZone,] [scale,]] function, object)")
{
  SimObject* target = Sim::findObject(argv[argc - 1]);
  // The trailing object is taken off the count as well, which leaves the function as the last
  // argument, where processBind expects it.
  return object->processBind(argc - 3, argv + 2, target);
}

ConsoleMethod(ActionMap, bindCmd, bool, 6, 6, "(device, action, makeCmd, breakCmd)")
{
  return object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, bool, 4, 4, "(device, action)")
{
  return object->processUnbind(argv[2], argv[3], nullptr);
}

ConsoleMethod(ActionMap, unbindObj, bool, 5, 5, "(device, action, object)")
{
  SimObject* target = Sim::findObject(argv[4]);
  // A null object means any object to processUnbind, so passing an unknown one on would remove all
  // bindings of the key.
  if (!target)
    return false;
  return object->processUnbind(argv[2], argv[3], target);
}

ConsoleMethod(ActionMap, save, void, 2, 4, "([fileName [, append]])")
{
  if (argc < 3)
  {
    object->dumpActionMap(nullptr, false);
    return;
  }
  // The name is expanded like a script file name ("~/" and "./" are relative to the running script).
  char fileName[1024];
  if (std::strlen(argv[2]) >= sizeof(fileName) || !Con::expandFilename(fileName, sizeof(fileName), argv[2]))
  {
    Con::errorf("Unable to open file '%s' for writing.", argv[2]);
    return;
  }
  // Append is on for text that starts with a nonzero integer, or for "true" in either case.
  bool append = argc > 3 && (std::atoi(argv[3]) != 0 || strcasecmp(argv[3], "true") == 0);
  object->dumpActionMap(fileName, append);
}

ConsoleMethod(ActionMap, push, void, 2, 2, "()")
{
  SimSet* active = Sim::getActiveActionMapSet();
  if (!active)
    return;
  // A map that is already active is taken out first, so that it ends up last, where handleEvent
  // asks first. A map pushed onto an empty set takes index 0 and becomes the global one.
  if (active->isMember(object))
    active->removeObject(object);
  active->addObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "()")
{
  // Removes this map wherever it stands in the set, not whichever was pushed last.
  if (SimSet* active = Sim::getActiveActionMapSet())
    active->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "(command)") { return object->getBinding(argv[2]); }

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "(device, action)")
{
  return object->getCommand(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "(device, action)")
{
  return object->isInverted(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getScale, F32, 4, 4, "(device, action)") { return object->getScale(argv[2], argv[3]); }

ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "(device, action)")
{
  return object->getDeadZone(argv[2], argv[3]);
}
