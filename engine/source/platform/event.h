// Event records: the plain records through which everything from outside (input, time, datagrams, stream
// sockets, console lines, the request to quit) reaches the game object.
//
// Every record starts with a 16-bit type and a 16-bit size that counts the whole record. The layouts are fixed
// byte by byte because the records are written whole into journal files: every field has a fixed width, padding
// is an explicit member, and the constructors zero the whole record so two journals of the same run are
// byte-identical.
#pragma once

#include "platform/types.h"

#include <bit>
#include <cstddef>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "event records are stored in journals as their little-endian in-memory image");

/// Event types, the first field of every record.
enum EventType : U16
{
  InputEventType = 0,
  MouseMoveEventType = 1,
  PacketReceiveEventType = 2,
  TimeEventType = 3,
  QuitEventType = 4,
  ConsoleEventType = 5,
  SocketReceiveEventType = 6,
  SocketAcceptEventType = 7,
  SocketNotifyEventType = 8,
  NumEventTypes = 9,
};

/// Largest record the journal reader accepts (and so the largest record that may be posted).
constexpr U32 MaxEventSize = 3080;
/// Largest payload of a datagram or stream-socket receive record.
constexpr U32 MaxPacketDataSize = 1500;
constexpr U32 EventHeaderSize = 4;

/// A network address as it travels inside event records and journals (16 bytes).
struct NetAddress
{
  enum Type : U32 { IPAddress = 0, IPXAddress = 1 };

  U32 type = IPAddress;
  U8 netNum[4] = {};  ///< the four IPv4 bytes in order
  U8 nodeNum[6] = {}; ///< IPX only; zero for IP
  U16 port = 0;       ///< host byte order
};
static_assert(sizeof(NetAddress) == 16);
static_assert(offsetof(NetAddress, netNum) == 4 && offsetof(NetAddress, nodeNum) == 8 &&
              offsetof(NetAddress, port) == 14);

/// The header shared by every record. Each record repeats these two fields as its first members (so every
/// record is standard-layout and its offsets can be checked) and is viewed through this header by the queue.
struct Event
{
  U16 type;
  U16 size;
};
static_assert(sizeof(Event) == 4);

/// The header view of any record.
template <class Record>
inline const Event& asEvent(const Record& r)
{
  static_assert(offsetof(Record, type) == 0 && offsetof(Record, size) == 2);
  return *reinterpret_cast<const Event*>(&r);
}

/// Keyboard, mouse button, joystick and other device input (type 0).
struct InputEvent
{
  U16 type;
  U16 size;
  U32 deviceInst = 0;
  F32 fValue = 0.0f;
  U16 deviceType = 0;
  U16 objType = 0;
  U16 ascii = 0;
  U16 objInst = 0;
  U8 action = 0;
  U8 modifier = 0;
  U8 padding[2] = {};

  InputEvent() : type(InputEventType), size(sizeof(InputEvent)) {}
};
static_assert(sizeof(InputEvent) == 24);
static_assert(offsetof(InputEvent, deviceInst) == 4 && offsetof(InputEvent, fValue) == 8 &&
              offsetof(InputEvent, deviceType) == 12 && offsetof(InputEvent, objType) == 14 &&
              offsetof(InputEvent, ascii) == 16 && offsetof(InputEvent, objInst) == 18 &&
              offsetof(InputEvent, action) == 20 && offsetof(InputEvent, modifier) == 21);

/// The mouse moved in the window's client area (type 1).
struct MouseMoveEvent
{
  U16 type;
  U16 size;
  S32 xPos = 0;
  S32 yPos = 0;
  U8 modifier = 0;
  U8 padding[3] = {};

  MouseMoveEvent() : type(MouseMoveEventType), size(sizeof(MouseMoveEvent)) {}
};
static_assert(sizeof(MouseMoveEvent) == 16);
static_assert(offsetof(MouseMoveEvent, xPos) == 4 && offsetof(MouseMoveEvent, yPos) == 8 &&
              offsetof(MouseMoveEvent, modifier) == 12);

/// A datagram arrived (type 2). The record is 20 + n bytes for n bytes of data.
struct PacketReceiveEvent
{
  U16 type;
  U16 size;
  static constexpr U32 HeaderSize = 20;
  NetAddress sourceAddress;
  U8 data[MaxPacketDataSize] = {};

  PacketReceiveEvent() : type(PacketReceiveEventType), size(HeaderSize) {}
  /// Sets the payload and the record size; false (and nothing copied) when n exceeds the record.
  bool setData(const void* bytes, U32 n)
  {
    if (n > MaxPacketDataSize)
      return false;
    if (n)
      std::memcpy(data, bytes, n);
    size = U16(HeaderSize + n);
    return true;
  }
  U32 dataSize() const { return size >= HeaderSize ? U32(size) - HeaderSize : 0; }
};
static_assert(offsetof(PacketReceiveEvent, sourceAddress) == 4 && offsetof(PacketReceiveEvent, data) == 20);

/// Real milliseconds passed since the previous time event (type 3).
struct TimeEvent
{
  U16 type;
  U16 size;
  U32 elapsedTime = 0;

  TimeEvent() : type(TimeEventType), size(sizeof(TimeEvent)) {}
};
static_assert(sizeof(TimeEvent) == 8 && offsetof(TimeEvent, elapsedTime) == 4);

/// The request to quit (type 4).
struct QuitEvent
{
  U16 type;
  U16 size;
  QuitEvent() : type(QuitEventType), size(sizeof(QuitEvent)) {}
};
static_assert(sizeof(QuitEvent) == 4);

/// One console line to evaluate as script (type 5). The record is 5 + length bytes: the text and its zero.
struct ConsoleEvent
{
  U16 type;
  U16 size;
  static constexpr U32 HeaderSize = 4;
  static constexpr U32 MaxTextLength = MaxEventSize - HeaderSize - 1;
  char data[MaxEventSize - HeaderSize] = {};

  ConsoleEvent() : type(ConsoleEventType), size(HeaderSize + 1) {}
  /// Sets the text (cut at MaxTextLength characters) and the record size.
  void setText(const char* text)
  {
    U32 n = 0;
    while (text && text[n] && n < MaxTextLength)
      ++n;
    if (n)
      std::memcpy(data, text, n);
    data[n] = 0;
    size = U16(HeaderSize + n + 1);
  }
};
static_assert(offsetof(ConsoleEvent, data) == 4 && sizeof(ConsoleEvent) == MaxEventSize);

/// Bytes arrived on a stream socket (type 6). The record is 8 + n bytes.
struct SocketReceiveEvent
{
  U16 type;
  U16 size;
  static constexpr U32 HeaderSize = 8;
  U32 tag = 0;
  U8 data[MaxPacketDataSize] = {};

  SocketReceiveEvent() : type(SocketReceiveEventType), size(HeaderSize) {}
  bool setData(const void* bytes, U32 n)
  {
    if (n > MaxPacketDataSize)
      return false;
    if (n)
      std::memcpy(data, bytes, n);
    size = U16(HeaderSize + n);
    return true;
  }
  U32 dataSize() const { return size >= HeaderSize ? U32(size) - HeaderSize : 0; }
};
static_assert(offsetof(SocketReceiveEvent, tag) == 4 && offsetof(SocketReceiveEvent, data) == 8);

/// A listening stream socket accepted a connection (type 7).
struct SocketAcceptEvent
{
  U16 type;
  U16 size;
  U32 portTag = 0;
  U32 connectionTag = 0;
  NetAddress address;

  SocketAcceptEvent() : type(SocketAcceptEventType), size(sizeof(SocketAcceptEvent)) {}
};
static_assert(sizeof(SocketAcceptEvent) == 28);
static_assert(offsetof(SocketAcceptEvent, portTag) == 4 && offsetof(SocketAcceptEvent, connectionTag) == 8 &&
              offsetof(SocketAcceptEvent, address) == 12);

/// A stream socket changed state (type 8).
struct SocketNotifyEvent
{
  U16 type;
  U16 size;
  enum State : U32 { DNSResolved = 0, DNSFailed = 1, Connected = 2, ConnectFailed = 3, Disconnected = 4 };
  U32 state = 0;
  U32 tag = 0;

  SocketNotifyEvent() : type(SocketNotifyEventType), size(sizeof(SocketNotifyEvent)) {}
};
static_assert(sizeof(SocketNotifyEvent) == 12);
static_assert(offsetof(SocketNotifyEvent, state) == 4 && offsetof(SocketNotifyEvent, tag) == 8);

/// True when a record of this header can be handed to its handler: the size covers the fixed fields of its
/// type, stays within the largest record, a variable payload fits, and a console line ends inside the record.
/// Records that arrive from a journal or another thread are checked with this before dispatch.
inline bool isEventWellFormed(const Event* e)
{
  if (!e || e->size < EventHeaderSize || e->size > MaxEventSize)
    return false;
  switch (e->type)
  {
  case InputEventType: return e->size == sizeof(InputEvent);
  case MouseMoveEventType: return e->size == sizeof(MouseMoveEvent);
  case PacketReceiveEventType:
    return e->size >= PacketReceiveEvent::HeaderSize &&
           e->size <= PacketReceiveEvent::HeaderSize + MaxPacketDataSize;
  case TimeEventType: return e->size == sizeof(TimeEvent);
  case QuitEventType: return e->size == sizeof(QuitEvent);
  case ConsoleEventType:
    return e->size >= ConsoleEvent::HeaderSize + 1 &&
           reinterpret_cast<const char*>(e)[e->size - 1] == 0;
  case SocketReceiveEventType:
    return e->size >= SocketReceiveEvent::HeaderSize &&
           e->size <= SocketReceiveEvent::HeaderSize + MaxPacketDataSize;
  case SocketAcceptEventType: return e->size == sizeof(SocketAcceptEvent);
  case SocketNotifyEventType: return e->size == sizeof(SocketNotifyEvent);
  default: return true; // unknown types are carried and then ignored by dispatch
  }
}
