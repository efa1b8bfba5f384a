// BanList: the players a server has banned, each by unique id with the address it used and the time its ban
// ends. One list serves the whole program; scripts reach it through the functions of the BanList namespace
// (BanList::add, BanList::isBanned, ...), called without an object, and it writes itself out as a script of
// BanList::addAbsolute calls that restores it when executed.
#pragma once

#include "console/simBase.h"
#include "core/tVector.h"

class Stream;

class BanList : public SimObject
{
  typedef SimObject Parent;

public:
  struct Entry
  {
    S32 id = 0;
    char address[128] = {};
    S32 bannedUntil = 0; ///< seconds since 1970; 0 never ends
  };

  BanList();
  DECLARE_CONOBJECT(BanList);

  /// The one list.
  static BanList* get();

  /// Nothing when banTime is in the past (0 is a ban without end); an entry of the id only takes the new time;
  /// a new entry stores the address with its port replaced by '*'.
  void addBanAbsolute(S32 id, const char* address, S32 banTime);
  /// A ban of banLength seconds from now (-1 for ever); a length past the end of the clock's range ends there.
  void addBan(S32 id, const char* address, S32 banLength);
  void removeBan(S32 id);
  /// Drops the expired entries, then whether the id is banned.
  bool isBanned(S32 id);
  /// Writes the restoring script; false when the file cannot be written.
  bool exportToFile(const char* fileName);
  void writeScript(Stream& stream) const;

  const Vector<Entry>& getEntries() const { return mEntries; }
  void clear() { mEntries.clear(); }

  /// The calendar clock, seconds since 1970 (tests set a fixed one; 0 goes back to the system's).
  static S32 now();
  static void setClockForTests(S32 seconds);

private:
  void removeExpired();
  Vector<Entry> mEntries;
};
