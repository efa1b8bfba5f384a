/*
 * Keeps the bans in one vector that is searched by id, and converts every ban length to an
 * absolute end time before it is stored. Scripts enter through the small wrappers at the end,
 * which turn their text arguments into numbers and forward to the shared list. Expired entries are
 * dropped when isBanned is asked, so an export can still hold some that have run out. Restoring
 * runs each exported line back through addBanAbsolute, which filters those.
 */
#include "game/banList.h"

#include "console/console.h"
#include "console/scriptText.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT(BanList);

namespace {
// Zero selects the system clock, so a test cannot fix the time at 0 itself.
S32 gTestClock = 0;
}

BanList::BanList() = default;

BanList* BanList::get()
{
  static BanList* list = new BanList; // lives as long as the program
  return list;
}

S32 BanList::now()
{
  if (gTestClock)
    return gTestClock;
  const U32 seconds = Platform::getTime();
  // Clamped before the cast, because a larger unsigned value would turn negative and make every
  // timed ban look unexpired.
  return seconds > 0x7FFFFFFFu ? 0x7FFFFFFF : S32(seconds);
}

void BanList::setClockForTests(S32 seconds)
{
  gTestClock = seconds;
}

void BanList::addBanAbsolute(S32 id, const char* address, S32 banTime)
{
  // This comes before the search, so a past time leaves an existing entry of the id as it was. An
  // end equal to the current second is accepted, which agrees with the strict comparison in
  // removeExpired.
  if (banTime != 0 && banTime < now())
    return;
  // Updating in place keeps at most one entry per id, and removeBan relies on that when it stops
  // at the first match.
  for (Entry& entry : mEntries)
    if (entry.id == id) {
      entry.bannedUntil = banTime;
      return;
    }

  Entry entry;
  entry.id = id;
  std::string stored = address ? address : "";
  // "IP:a.b.c.d:port" bans the address, whatever port the player comes from next.
  if (!strncasecmp(stored.c_str(), "ip:", 3)) {
    const size_t port = stored.find(':', 3);
    if (port != std::string::npos)
      stored.replace(port + 1, std::string::npos, "*");
  }
  std::snprintf(entry.address, sizeof(entry.address), "%s", stored.c_str());
  entry.bannedUntil = banTime;
  mEntries.push_back(entry);
}

void BanList::addBan(S32 id, const char* address, S32 banLength)
{
  S32 until = 0;
  if (banLength != -1) {
    // Saturating: a huge length bans until the end of the clock's range, and a result at or before the start
    // of the clock is a time in the past (never the 0 that means a ban without end).
    const S64 end = S64(now()) + banLength;
    // With the clock at 1000, a length of 60 gives 1060, while -2000 gives -1000, which is raised
    // to 1 and then dropped by addBanAbsolute as past. The sum is 64 bits wide so that it cannot
    // overflow before the clamp.
    until = end > 0x7FFFFFFF ? 0x7FFFFFFF : end < 1 ? 1 : S32(end);
  }
  addBanAbsolute(id, address, until);
}

void BanList::removeBan(S32 id)
{
  for (U32 i = 0; i < mEntries.size(); ++i)
    if (mEntries[i].id == id) {
      mEntries.erase(i);
      return;
    }
}

void BanList::removeExpired()
{
  const S32 current = now();
  // Walking from the end means an erase never disturbs an index still to be visited. The test
  // happens before the decrement, so an empty list ends at once instead of wrapping the unsigned
  // index.
  for (U32 i = mEntries.size(); i-- > 0;)
    if (mEntries[i].bannedUntil != 0 && mEntries[i].bannedUntil < current)
      mEntries.erase(i);
}

bool BanList::isBanned(S32 id)
{
  // After this call a matching id is enough, and the loop needs no look at the times.
  removeExpired();
  for (const Entry& entry : mEntries)
    if (entry.id == id)
      return true;
  return false;
}

void BanList::writeScript(Stream& stream) const
{
  for (const Entry& entry : mEntries) {
    // The file is run as script: the address is written as an escaped string literal.
    std::string line = "BanList::addAbsolute(" + std::to_string(entry.id) + ", ";
    ScriptText::appendQuoted(line, entry.address);
    line += ", " + std::to_string(entry.bannedUntil) + ");\r\n";
    stream.write(U32(line.size()), line.data());
  }
}

bool BanList::exportToFile(const char* fileName)
{
  char path[1024];
  if (!Con::expandFilename(path, sizeof(path), fileName))
    return false;
  if (!path[0]) {
    ResManager::refuseWrite(fileName);
    return false;
  }
  ReplacingFileStream stream;
  if (!ResManager::get() || !stream.open(path))
    return false;
  writeScript(stream);
  return stream.commit();
}

// ---------------------------------------------------------------------------------------------------------------
// Script functions: members of the BanList namespace, called without an object.

namespace {

S32 intArg(const char* text)
{
  // Reads decimal only: "010" gives 10, and text that does not start with a number gives 0.
  return S32(std::strtol(text, nullptr, 10));
}

void cAddAbsolute(SimObject*, S32, const char** argv)
{
  BanList::get()->addBanAbsolute(intArg(argv[1]), argv[2], intArg(argv[3]));
}

void cAdd(SimObject*, S32, const char** argv)
{
  BanList::get()->addBan(intArg(argv[1]), argv[2], intArg(argv[3]));
}

void cRemoveBan(SimObject*, S32, const char** argv)
{
  BanList::get()->removeBan(intArg(argv[1]));
}

bool cIsBanned(SimObject*, S32, const char** argv)
{
  return BanList::get()->isBanned(intArg(argv[1]));
}

void cExport(SimObject*, S32, const char** argv)
{
  BanList::get()->exportToFile(argv[1]);
}

// The counts of 4 include the function name in argv[0], so argv[1] to argv[3] are present when the
// wrapper runs.
ConsoleRegistration gBanListAddAbsolute(
  "BanList", "addAbsolute", cAddAbsolute,
  "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.\n"
  "@param ID Unique ID of the player.\n@param TA Address from which the player connected.\n"
  "@param banTime Time at which they will be allowed back in.",
  4, 4);
ConsoleRegistration gBanListAdd(
  "BanList", "add", cAdd,
  "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.\n"
  "@param ID Unique ID of the player.\n@param TA Address from which the player connected.\n"
  "@param banLength Time period over which to ban the player.",
  4, 4);
ConsoleRegistration gBanListRemoveBan("BanList", "removeBan", cRemoveBan,
                                      "( int ID, TransportAddress TA )Unban someone.\n"
                                      "@param ID Unique ID of the player.\n"
                                      "@param TA Address from which the player connected.",
                                      3, 3);
ConsoleRegistration gBanListIsBanned("BanList", "isBanned", cIsBanned,
                                     "( int ID, TransportAddress TA )Is someone banned?\n"
                                     "@param ID Unique ID of the player.\n"
                                     "@param TA Address from which the player connected.",
                                     3, 3);
ConsoleRegistration gBanListExport("BanList", "export", cExport, "(string filename)Dump the banlist to a file.", 2,
                                   2);

} // namespace
