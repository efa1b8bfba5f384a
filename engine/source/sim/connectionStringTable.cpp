/*
 * Gives tagged strings small slot numbers on one connection and packs script arguments.
 * acquireSlot picks a slot and posts a NetStringEvent; the receiver's process stores the text
 * through setRemoteString, and notifyDelivered on the sender marks the slot confirmed. An entry
 * sits in a ring ordered by use and, once it holds a string, also in a hash chain. NetConnection
 * creates and deletes the table, so the events check that it exists before using it.
 */
#include "sim/connectionStringTable.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

ConnectionStringTable::ConnectionStringTable(NetConnection* owner) : mOwner(owner)
{
  // The sentinel starts linked to itself, so unlink and linkAtEnd need no null checks. Entries are
  // appended in index order, which makes slot 0 the first one handed out.
  mLruSentinel.nextLink = mLruSentinel.prevLink = &mLruSentinel;
  for (U32 i = 0; i < EntryCount; i++) {
    mEntries[i].index = i;
    linkAtEnd(&mEntries[i]);
  }
}

void ConnectionStringTable::unlink(Entry* entry)
{
  entry->prevLink->nextLink = entry->nextLink;
  entry->nextLink->prevLink = entry->prevLink;
}

void ConnectionStringTable::linkAtEnd(Entry* entry)
{
  entry->prevLink = mLruSentinel.prevLink;
  entry->nextLink = &mLruSentinel;
  mLruSentinel.prevLink->nextLink = entry;
  mLruSentinel.prevLink = entry;
}

ConnectionStringTable::Entry* ConnectionStringTable::findEntry(const NetStringHandle& string) const
{
  // The bucket is the low five bits of the string's index: 37 and 69 both land in bucket 5, so the
  // chain must be walked to tell them apart.
  for (Entry* walk = mHashTable[string.getIndex() & (EntryCount - 1)]; walk; walk = walk->nextHash)
    if (walk->string == string)
      return walk;
  return nullptr;
}

U32 ConnectionStringTable::acquireSlot(const NetStringHandle& string, bool& confirmed)
{
  if (Entry* entry = findEntry(string)) {
    unlink(entry);
    linkAtEnd(entry);
    confirmed = entry->receiveConfirmed;
    return entry->index;
  }
  Entry* entry = mLruSentinel.nextLink;
  unlink(entry);
  linkAtEnd(entry);
  // The old string picks the hash bucket, so the entry must leave its chain before the string is
  // overwritten below; otherwise the old bucket would still lead to it. An entry that never held a
  // string is in no chain.
  if (!entry->string.isNull()) {
    Entry** walk = &mHashTable[entry->string.getIndex() & (EntryCount - 1)];
    while (*walk && *walk != entry)
      walk = &(*walk)->nextHash;
    if (*walk)
      *walk = entry->nextHash;
  }
  entry->string = string;
  entry->receiveConfirmed = false;
  Entry** head = &mHashTable[string.getIndex() & (EntryCount - 1)];
  entry->nextHash = *head;
  *head = entry;
  mOwner->postNetEvent(new NetStringEvent(entry->index, string));
  confirmed = false;
  return entry->index;
}

U32 ConnectionStringTable::findSlot(const NetStringHandle& string) const
{
  const Entry* entry = findEntry(string);
  return entry ? entry->index : 0;
}

void ConnectionStringTable::confirmSlot(const NetStringHandle& string, U32 slot)
{
  // The slot may have gone to another string while the event was in flight; the comparison keeps a
  // late acknowledgement from confirming the new occupant.
  if (slot < EntryCount && mEntries[slot].string == string)
    mEntries[slot].receiveConfirmed = true;
}

void ConnectionStringTable::setRemoteString(U32 slot, const NetStringHandle& string)
{
  if (slot < EntryCount)
    mRemoteStrings[slot] = string;
}

NetStringHandle ConnectionStringTable::getRemoteString(U32 slot) const
{
  return slot < EntryCount ? mRemoteStrings[slot] : NetStringHandle();
}

void ConnectionStringTable::writeDemoStartBlock(Stream* stream) const
{
  for (const NetStringHandle& string : mRemoteStrings) {
    const char* text = string.getString();
    stream->writeString(text ? text : "");
  }
}

void ConnectionStringTable::readDemoStartBlock(Stream* stream)
{
  char text[256];
  for (NetStringHandle& string : mRemoteStrings) {
    stream->readString(text);
    // Empty text becomes a null handle again, matching what writeDemoStartBlock writes for an
    // unused slot.
    string = text[0] ? NetStringHandle(text) : NetStringHandle();
  }
}

// ---------------------------------------------------------------------------------------------------------------

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
  stream->writeInt(S32(mIndex), ConnectionStringTable::EntryBitSize);
  const char* text = mString.getString();
  stream->writeString(text ? text : "", 255);
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
  mIndex = U32(stream->readInt(ConnectionStringTable::EntryBitSize));
  char text[256];
  stream->readString(text);
  if (!stream->isValid()) {
    NetConnection::setLastError("Invalid packet.");
    return;
  }
  mString = NetStringHandle(text);
}

void NetStringEvent::process(NetConnection* connection)
{
  const char* text = mString.getString();
  Con::printf("Mapping string: %s to index: %u", text ? text : "", mIndex);
  if (ConnectionStringTable* table = connection->getStringTable())
    table->setRemoteString(mIndex, mString);
}

void NetStringEvent::notifyDelivered(NetConnection* connection, bool delivered)
{
  // A connection being removed has already let its table go.
  if (!delivered)
    return;
  if (ConnectionStringTable* table = connection->getStringTable())
    table->confirmSlot(mString, mIndex);
}

// ---------------------------------------------------------------------------------------------------------------
// Tagged strings and script arguments on a connection

void NetConnection::setTranslatesStrings(bool translate)
{
  // Asking again while a table exists keeps it and its mappings. Turning translation off drops the
  // local slots and the peer's mappings together.
  if (translate && !mStringTable)
    mStringTable = new ConnectionStringTable(this);
  else if (!translate) {
    delete mStringTable;
    mStringTable = nullptr;
  }
}

// Acts on text made of the byte 1 and a decimal string id. The confirmed result is ignored: the
// call is made to refresh the string's slot or post the event that maps it.
void NetConnection::prepareTagForSend(const char* text)
{
  if (!text || text[0] != 1 || !mStringTable)
    return;
  const NetStringHandle string = NetStringHandle::fromId(U32(std::strtoul(text + 1, nullptr, 10)));
  if (string.isNull())
    return;
  bool confirmed;
  mStringTable->acquireSlot(string, confirmed);
}

void NetConnection::writeStringStartBlock(Stream* stream)
{
  if (mStringTable) {
    mStringTable->writeDemoStartBlock(stream);
    return;
  }
  // The block always holds 32 strings, so a connection without a table writes empty ones to keep
  // the data after it where the reader expects it.
  for (U32 i = 0; i < ConnectionStringTable::EntryCount; i++)
    stream->writeString("");
}

void NetConnection::readStringStartBlock(Stream* stream)
{
  if (!mStringTable)
    setTranslatesStrings(true);
  mStringTable->readDemoStartBlock(stream);
}

namespace {

/// The value of text when it is exactly what "%d" prints for it (optional minus, digits, no leading zeros or
/// plus) and its magnitude fits 31 bits.
bool asPackedNumber(const char* text, S32& value)
{
  const char* digits = text[0] == '-' ? text + 1 : text;
  const size_t length = std::strlen(digits);
  // Refuses text that would not print back identically, such as "007" or "-0". Ten digits is the
  // length of 2147483647, and the cap keeps strtoll within range.
  if (length == 0 || length > 10 || (digits[0] == '0' && (length > 1 || text != digits)))
    return false;
  for (size_t i = 0; i < length; i++)
    if (digits[i] < '0' || digits[i] > '9')
      return false;
  const long long magnitude = std::strtoll(digits, nullptr, 10);
  if (magnitude > 0x7FFFFFFFLL)
    return false;
  value = S32(text != digits ? -magnitude : magnitude);
  return true;
}

} // namespace

void NetConnection::writeArgument(BitStream* stream, const char* text)
{
  if (!text || !text[0]) {
    stream->writeInt(ArgEmpty, 2);
    return;
  }
  if (text[0] == 1) {
    stream->writeInt(ArgTag, 2);
    stream->writeInt(S32(std::strtoul(text + 1, nullptr, 10)), ConnectionStringTable::EntryBitSize);
    return;
  }
  S32 value;
  if (!asPackedNumber(text, value)) {
    stream->writeInt(ArgText, 2);
    stream->writeString(text, 255);
    return;
  }
  stream->writeInt(ArgNumber, 2);
  // asPackedNumber refuses -2147483648, so the negation cannot overflow. A magnitude of 200 fails
  // the 7-bit test and passes the 15-bit one, costing 20 bits with the kind, the sign and two size
  // flags.
  const U32 magnitude = value < 0 ? U32(-value) : U32(value);
  stream->writeFlag(value < 0);
  if (stream->writeFlag(magnitude < 128))
    stream->writeInt(S32(magnitude), 7);
  else if (stream->writeFlag(magnitude < 32768))
    stream->writeInt(S32(magnitude), 15);
  else
    stream->writeInt(S32(magnitude), 31);
}

// Mirrors writeArgument, so the flags must be read in the order they were written. On a stream
// error the buffer comes back empty, but the kind read is still returned.
U32 NetConnection::readArgument(BitStream* stream, char* buffer)
{
  const U32 kind = U32(stream->readInt(2));
  buffer[0] = 0;
  switch (kind) {
  case ArgEmpty:
    break;
  case ArgText:
    stream->readString(buffer);
    break;
  case ArgTag:
    std::snprintf(buffer, ArgumentBufferSize, "%c%d", 1, stream->readInt(ConnectionStringTable::EntryBitSize));
    break;
  default: {
    const bool negative = stream->readFlag();
    S32 magnitude;
    if (stream->readFlag())
      magnitude = stream->readInt(7);
    else if (stream->readFlag())
      magnitude = stream->readInt(15);
    else
      magnitude = stream->readInt(31);
    std::snprintf(buffer, ArgumentBufferSize, "%d", negative ? -magnitude : magnitude);
    break;
  }
  }
  if (!stream->isValid())
    buffer[0] = 0;
  return kind;
}
