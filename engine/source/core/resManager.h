// The resource manager: one catalogue of every file under the resource and mod paths, with the entries of zip
// archives listed as if they were files in a directory named after the archive; loading files into instances
// through create functions registered by extension, with locks and a purge list; streams; and the rules for
// where files may be written.
//
// Threads: the catalogue, lock counts and purge list take no lock. Call the manager from the main thread only;
// worker threads (streaming, loaders) must hand their requests to the main thread instead of calling it.
#pragma once

#include "core/fileStream.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platformFiles.h"

#include <string>
#include <vector>

class FindMatch;
class ResDictionary;
class ResourceObject;
class Stream;

namespace Zip {
class ZipArchive;
class CentralDir;
} // namespace Zip

/// The loaded form of a resource; subclasses hold the data.
class ResourceInstance
{
public:
  ResourceObject* mSourceResource = nullptr;
  ResourceInstance() = default;
  virtual ~ResourceInstance() = default;
};

typedef ResourceInstance* (*RESOURCE_CREATE_FN)(Stream& stream);

/// One catalogued file.
class ResourceObject
{
  friend class ResDictionary;
  friend class ResManager;

public:
  enum Flags
  {
    VolumeBlock = 1 << 0, ///< an entry of a zip archive
    File = 1 << 1,        ///< a plain file in a directory
    Added = 1 << 2,       ///< not (yet) backed by a scan
  };

  ResourceObject* prev = nullptr; ///< purge list
  ResourceObject* next = nullptr;
  ResourceObject* nextEntry = nullptr; ///< dictionary chain
  ResourceObject* nextResource = nullptr;
  ResourceObject* prevResource = nullptr;

  S32 flags = Added;
  StringTableEntry path = nullptr;
  StringTableEntry name = nullptr;
  StringTableEntry zipPath = nullptr;
  StringTableEntry zipName = nullptr;
  U32 fileOffset = 0;
  U32 fileSize = 0;
  U32 compressedFileSize = 0;
  ResourceInstance* mInstance = nullptr;
  S32 lockCount = 0;
  U32 crc = 0xFFFFFFFF;
  /// For an entry: the archive holding it (shared with the ".zip" file's object, which owns it).
  Zip::ZipArchive* mZipArchive = nullptr;
  Zip::CentralDir* mCentralDir = nullptr;
  /// True on the ".zip" file's own object when it owns mZipArchive.
  bool mOwnsArchive = false;

  void destruct();
  ResourceInstance* construct(bool computeCRC);
  void getFileTimes(Platform::FileTime* createTime, Platform::FileTime* modifyTime);
  bool isInPurgeList() const { return prev != nullptr; }
  /// Takes the object off the purge list (no effect when it is not on it).
  void unlink();
  void linkAfter(ResourceObject* object);
};

class ResManager
{
public:
  static void create();
  static void destroy();
  static ResManager* get() { return smInstance; }

  // ---- catalogue ----
  /// Catalogues every file below path. With the game's folder named (setWriteablePath), a path that really lies
  /// outside the game's folders and the player's folder is refused (false, nothing catalogued), and the scan does
  /// not follow a symbolic link that leads out of them. stopOnQuit cuts the scan short on a quit request.
  bool addPath(const char* path, bool ignoreZips = false, bool stopOnQuit = false);
  void removePath(const char* expression);
  void setModPaths(U32 count, const char** paths);
  const char* getModPaths() const { return mModPaths; }
  ResourceObject* createResource(StringTableEntry path, StringTableEntry name);
  ResourceObject* createZipResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                    StringTableEntry zipName);

  /// The catalogued file that loaders read for a name: for a name inside the game's folder, the file of that name
  /// in the player's folder when there is one (what the game saved goes before what it shipped), else the file of
  /// the name itself.
  ResourceObject* find(const char* fileName);
  /// The catalogued file of exactly this name, never one of the player's folder in its place.
  ResourceObject* findExact(const char* fileName);
  bool findFile(const char* name) { return find(name) != nullptr; }
  U32 getSize(const char* fileName);
  const char* getPathOf(const char* fileName);
  ResourceObject* findMatch(const char* expression, const char** fileName, ResourceObject* after = nullptr);
  ResourceObject* findMatchMultiExprs(const char* expressions, const char** fileName,
                                      ResourceObject* after = nullptr);
  S32 findMatches(FindMatch* pFM);
  const char* buildPath(StringTableEntry path, StringTableEntry file);

  void setMissingFileLogging(bool log);
  bool getMissingFileList(Vector<char*>& list);
  void clearMissingFileList();

  // ---- loading ----
  void registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction);
  RESOURCE_CREATE_FN getCreateFunction(const char* name);
  ResourceObject* load(const char* fileName, bool computeCRC = false);
  ResourceInstance* loadInstance(const char* fileName, bool computeCRC = false);
  ResourceInstance* loadInstance(ResourceObject* object, bool computeCRC = false);
  void unlock(ResourceObject* object);
  bool add(const char* name, ResourceInstance* instance, bool extraLock = false);
  void purge();
  void purge(ResourceObject* object);
  void freeResource(ResourceObject* object);
  bool getCrc(const char* fileName, U32& crcVal, U32 crcInitialVal = 0xFFFFFFFF);

  Stream* openStream(const char* fileName);
  Stream* openStream(ResourceObject* object);
  void closeStream(Stream* stream);
  void setFileLoadEcho(bool on) { mEchoFileLoads = on; }

  // ---- reading ----
  /// The rule for every file the engine reads: with the game's folder named, a name is valid only when its real
  /// path (every symbolic link on its way followed) lies inside the game's folders (the writable paths, the entry
  /// script's folder) or the player's folder; with gameFolderOnly, inside the game's folders and not in the
  /// player's folder. Without writable paths every name passes. Catalogued files obey it by construction.
  bool isValidReadFileName(const char* fileName, bool gameFolderOnly = false);
  /// The one console error for a name the read rule refuses.
  static void refuseRead(const char* fileName);
  /// The real paths of the folders files are read from: the game's folders, then the player's folder.
  const Vector<const char*>& getReadFolders();
  /// The player's folder (the preferences path) as a full path, or null when it cannot be named.
  StringTableEntry getPlayerFolder();

  // ---- writing ----
  void setWriteablePath(const char* path);
  /// The rule for every file the engine writes: with writable paths set (the game's folder), a name is valid only
  /// inside one of them or the preferences folder, after ".." is collapsed, and only when it really leads there:
  /// symbolic links on its way are followed, so a link inside those folders cannot carry a write out of them.
  bool isValidWriteFileName(const char* fileName);
  /// Whether the game has named writable paths (without any, every name passes isValidWriteFileName).
  bool hasWriteablePaths() const { return mWriteablePath[0] != 0; }
  /// For files the engine writes where a script names them (journals, profiler dumps, exported variables): the
  /// name made a full path (into full), and whether the writable-path rules allow writing it. Without a resource
  /// manager there are no rules.
  static bool mayWriteFile(const char* fileName, char* full, U32 fullSize);
  /// The one console error for a name the writable-path rules refuse, with the reason they refuse it.
  static void refuseWrite(const char* fileName);
  /// Why the rules refuse a name: it is too long, climbs out with "..", has no extension, or lies outside the
  /// game's and the player's folders.
  static const char* writeRefusalReason(const char* fileName);
  /// Opens a file for writing where the writable-path rules allow it (a refused name gets refuseWrite's error),
  /// creating its missing folders, and registers it.
  bool openFileForWrite(FileStream& stream, const char* fileName, FileStream::AccessMode mode = FileStream::Write);
  /// Whether the last openFileForWrite failed because the rules refused its name (its error is printed already).
  bool lastWriteRefused() const { return mLastWriteRefused; }
  /// Registers a file just written (a full name the rules allowed), so that it is found by its name from now on.
  void noteWrittenFile(const char* fileName);

  ResourceObject* getResourceList() { return mResourceList; }

private:
  ResManager();
  ~ResManager();

  bool scanDirectory(const char* path, bool skipKnown, bool ignoreZips, bool stopOnQuit = false);
  StringTableEntry playerFolderDirectory(StringTableEntry directory);
  ResourceObject* findIn(StringTableEntry directory, StringTableEntry name);
  bool scanZip(ResourceObject* zipObject);
  void getPaths(const char* fullPath, StringTableEntry& path, StringTableEntry& fileName);
  void loadExcludedDirectories();
  void freeObject(ResourceObject* object);
  void linkResource(ResourceObject* object);
  bool catalogPlayerFolder(StringTableEntry missedDirectory);

  static ResManager* smInstance;

  ResourceObject* mResourceList = nullptr;
  ResourceObject mPurgeList; ///< head of the purge list (its next is the newest)
  ResDictionary* mDictionary;
  char* mModPaths = nullptr;
  bool mLoggingMissingFiles = false;
  Vector<char*> mMissingFiles;
  bool mEchoFileLoads = false;
  char mWriteablePath[1024];
  bool mLastWriteRefused = false;
  struct Registered
  {
    StringTableEntry extension;
    RESOURCE_CREATE_FN function;
  };
  Vector<Registered> mExtensions;
  char* mMatchBuffer = nullptr;
  /// The player's folder (the preferences path) as last catalogued; null when it has to be scanned again.
  StringTableEntry mPlayerFolder = nullptr;
  /// The player's folder as getPlayerFolder last named it, and what it was named from (company, product and the
  /// user's data folder settings): it is named again only when one of those changes.
  StringTableEntry mPlayerFolderName = nullptr;
  std::string mPlayerFolderKey;
  /// The read folders' real paths (mReadFolders points into mReadFolderText), and the names they came from.
  std::string mReadFoldersKey;
  std::vector<std::string> mReadFolderText;
  Vector<const char*> mReadFolders;
  Vector<const char*> mGameReadFolders;
  Vector<const char*> mPlayerReadFolders;
};

/// A handle holding one lock on a loaded resource.
class ResourceHandle
{
public:
  ResourceHandle() = default;
  explicit ResourceHandle(ResourceObject* object) : mObject(object) {}
  ResourceHandle(const ResourceHandle& other);
  ResourceHandle& operator=(const ResourceHandle& other);
  ~ResourceHandle() { unlock(); }

  bool isNull() const { return !mObject || !mObject->mInstance; }
  void unlock();
  void purge();
  ResourceObject* getObject() const { return mObject; }
  ResourceInstance* getInstance() const { return mObject ? mObject->mInstance : nullptr; }

protected:
  ResourceObject* mObject = nullptr;
};

/// A handle of a concrete resource type.
template <class T>
class Resource : public ResourceHandle
{
public:
  Resource() = default;
  explicit Resource(ResourceObject* object) : ResourceHandle(object) {}
  bool isValid() const { return !isNull(); }
  T* operator->() const { return static_cast<T*>(getInstance()); }
  T& operator*() const { return *static_cast<T*>(getInstance()); }
  operator T*() const { return static_cast<T*>(getInstance()); }
};

#define ResourceManager (ResManager::get())
