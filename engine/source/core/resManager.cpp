#include "core/resManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/crc.h"
#include "core/filterStream.h"
#include "core/findMatch.h"
#include "core/frameAllocator.h"
#include "core/resDictionary.h"
#include "core/zip/zipArchive.h"
#include "platform/platformStrings.h"

#include <cstdio>
#include <cstdlib>
#include "platform/platformFiles.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

ResManager* ResManager::smInstance = nullptr;

namespace {
const char* gExcludedDirectories = ".svn;CVS";

bool endsWithNoCase(const char* text, const char* suffix)
{
  const size_t t = std::strlen(text), s = std::strlen(suffix);
  return t >= s && strcasecmp(text + t - s, suffix) == 0;
}

/// True when an archive entry's name would leave the archive's directory: absolute, a drive, or a ".." part.
bool climbsOut(const char* name)
{
  if (name[0] == '/' || (name[0] && name[1] == ':'))
    return true;
  for (const char* p = name; *p;)
  {
    const char* end = std::strchr(p, '/');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    if (length == 2 && p[0] == '.' && p[1] == '.')
      return true;
    if (!end)
      break;
    p = end + 1;
  }
  return false;
}
} // namespace

// ---- ResourceObject ----------------------------------------------------------------------------------------------

void ResourceObject::unlink()
{
  if (next)
    next->prev = prev;
  if (prev)
    prev->next = next;
  next = prev = nullptr;
}

void ResourceObject::linkAfter(ResourceObject* object)
{
  unlink();
  prev = object;
  next = object->next;
  if (next)
    next->prev = this;
  object->next = this;
}

void ResourceObject::destruct()
{
  delete mInstance;
  mInstance = nullptr;
}

void ResourceObject::getFileTimes(Platform::FileTime* createTime, Platform::FileTime* modifyTime)
{
  char buffer[1024];
  std::snprintf(buffer, sizeof(buffer), "%s/%s", path, name);
  Platform::getFileTimes(buffer, createTime, modifyTime);
}

ResourceInstance* ResourceObject::construct(bool computeCRC)
{
  ResManager* manager = ResManager::get();
  Stream* stream = manager->openStream(this);
  if (!stream)
    return nullptr;
  const char* extension = std::strrchr(name, '.');
  if (computeCRC || (extension && std::strstr(".ter.dif.dts", extension)))
    crc = calculateCRCStream(stream, 0xFFFFFFFF);
  else
    crc = 0xFFFFFFFF;
  RESOURCE_CREATE_FN create = manager->getCreateFunction(name);
  ResourceInstance* instance = nullptr;
  if (!create)
    Con::errorf("ResourceObject::construct: NULL resource create function for '%s'.", name);
  else if ((instance = create(*stream)) != nullptr)
    instance->mSourceResource = this;
  manager->closeStream(stream);
  return instance;
}

// ---- life cycle --------------------------------------------------------------------------------------------------

ResManager::ResManager() : mDictionary(new ResDictionary)
{
  mWriteablePath[0] = 0;
}

ResManager::~ResManager()
{
  purge();
  // Entries refer to their archive; free them before the ".zip" objects that own the archives.
  for (int pass = 0; pass < 2; ++pass)
    for (ResourceObject* o = mResourceList; o;)
    {
      ResourceObject* next = o->nextResource;
      if (pass == 1 || !o->mOwnsArchive)
      {
        o->destruct();
        freeObject(o);
      }
      o = next;
    }
  clearMissingFileList();
  delete mDictionary;
  std::free(mModPaths);
  delete[] mMatchBuffer;
}

void ResManager::create()
{
  if (smInstance)
    return;
  smInstance = new ResManager;
  Con::addVariable("Pref::ResourceManager::excludedDirectories", TypeString, &gExcludedDirectories);
}

void ResManager::destroy()
{
  delete smInstance;
  smInstance = nullptr;
}

void ResManager::linkResource(ResourceObject* object)
{
  object->nextResource = mResourceList;
  object->prevResource = nullptr;
  if (mResourceList)
    mResourceList->prevResource = object;
  mResourceList = object;
}

void ResManager::freeObject(ResourceObject* object)
{
  object->unlink();
  mDictionary->remove(object);
  if (object->prevResource)
    object->prevResource->nextResource = object->nextResource;
  else if (mResourceList == object)
    mResourceList = object->nextResource;
  if (object->nextResource)
    object->nextResource->prevResource = object->prevResource;
  if (object->mOwnsArchive)
  {
    // Unloaded entries of this archive go with it. A loaded entry keeps the archive open: it inherits it and
    // deletes it when it is freed itself.
    ResourceObject* heir = nullptr;
    for (ResourceObject* o = mResourceList; o;)
    {
      ResourceObject* next = o->nextResource;
      if (o != object && o->mZipArchive == object->mZipArchive && !o->mOwnsArchive)
      {
        if (o->mInstance && !heir)
          heir = o;
        else if (!o->mInstance)
        {
          o->mZipArchive = nullptr;
          o->mCentralDir = nullptr;
          freeObject(o);
        }
      }
      o = next;
    }
    if (heir)
      heir->mOwnsArchive = true;
    else
      delete object->mZipArchive;
  }
  delete object;
}

// ---- catalogue ---------------------------------------------------------------------------------------------------

void ResManager::getPaths(const char* fullPath, StringTableEntry& path, StringTableEntry& fileName)
{
  const char* slash = std::strrchr(fullPath, '/');
  if (!slash)
  {
    path = nullptr;
    fileName = StringTable::insert(fullPath);
    return;
  }
  fileName = StringTable::insert(slash + 1);
  path = StringTable::insertN(fullPath, U32(slash - fullPath));
}

const char* ResManager::buildPath(StringTableEntry path, StringTableEntry file)
{
  static char buffer[1024];
  std::snprintf(buffer, sizeof(buffer), "%s/%s", path ? path : "", file ? file : "");
  return buffer;
}

/// The full path of name with "." and ".." collapsed. The platform leaves full paths as they are, so a rooted
/// name is made full against "/" to collapse it too.
static void canonicalPath(const char* name, char* buffer, U32 size)
{
  while (name[0] == '/' && name[1] == '/')
    ++name;
  if (name[0] == '/' || name[0] == '\\')
    Platform::makeFullPathName(name + 1, buffer, size, "/");
  else
    Platform::makeFullPathName(name, buffer, size);
}

/// True when path lies inside directory: it starts with it (ignoring case) and continues with "/" or ends.
static bool isInside(const char* path, const char* directory, size_t length)
{
  while (length && directory[length - 1] == '/')
    --length;
  if (length == 0)
    return false;
  return strncasecmp(path, directory, length) == 0 && (path[length] == '/' || path[length] == 0);
}

/// The dictionary's key for a directory: the full path with "." and ".." collapsed, interned without case, so
/// that "<dir>//name" and "<dir>/./name" find what "<dir>/name" registered.
static StringTableEntry fullDirectory(StringTableEntry path)
{
  char buffer[1024];
  if (path && *path)
    canonicalPath(path, buffer, sizeof(buffer));
  else
    Platform::makeFullPathName("", buffer, sizeof(buffer));
  return StringTable::insert(buffer);
}

ResourceObject* ResManager::createResource(StringTableEntry path, StringTableEntry name)
{
  path = fullDirectory(path);
  name = StringTable::insert(name);
  if (ResourceObject* found = mDictionary->find(path, name))
    return found;
  auto* object = new ResourceObject;
  linkResource(object);
  mDictionary->insert(object, path, name);
  return object;
}

ResourceObject* ResManager::createZipResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                              StringTableEntry zipName)
{
  path = fullDirectory(path);
  name = StringTable::insert(name);
  if (ResourceObject* found = mDictionary->find(path, name, zipPath, zipName))
    return found;
  auto* object = new ResourceObject;
  object->zipPath = zipPath;
  object->zipName = zipName;
  linkResource(object);
  mDictionary->insert(object, path, name);
  return object;
}

void ResManager::loadExcludedDirectories()
{
  Platform::clearExcludedDirectories();
  const char* list = gExcludedDirectories ? gExcludedDirectories : "";
  while (*list)
  {
    const char* end = std::strchr(list, ';');
    const size_t length = end ? size_t(end - list) : std::strlen(list);
    if (length)
    {
      char name[256];
      std::snprintf(name, sizeof(name), "%.*s", int(length), list);
      Platform::addExcludedDirectory(name);
    }
    list += length + (end ? 1 : 0);
  }
}

bool ResManager::scanDirectory(const char* path, bool skipKnown, bool ignoreZips, bool stopOnQuit)
{
  // Nothing outside the game's folders and the player's folder is catalogued: neither a folder named that lies
  // there, nor what a link inside leads to there (a link to "/" is passed over, not walked).
  Platform::ScanLimits limits;
  limits.stopOnQuit = stopOnQuit;
  if (hasWriteablePaths())
  {
    if (!isValidReadFileName(path))
      return false;
    limits.realFolders = &getReadFolders();
  }
  loadExcludedDirectories();
  Vector<Platform::FileInfo> files;
  Platform::dumpPath(path, files, -1, &limits);
  for (const Platform::FileInfo& info : files)
  {
    const StringTableEntry dir = fullDirectory(info.pFullPath);
    const StringTableEntry name = StringTable::insert(info.pFileName);
    if (skipKnown && mDictionary->find(dir, name))
      continue;
    ResourceObject* object = createResource(dir, name);
    mDictionary->pushBehind(object, ResourceObject::File);
    object->flags = ResourceObject::File;
    object->fileOffset = 0;
    object->fileSize = info.fileSize;
    object->compressedFileSize = info.fileSize;
    if (!ignoreZips && endsWithNoCase(name, ".zip"))
    {
      object->zipPath = dir;
      object->zipName = name;
      scanZip(object);
    }
  }
  Platform::clearExcludedDirectories();
  return true;
}

bool ResManager::scanZip(ResourceObject* zipObject)
{
  if (!zipObject->mZipArchive)
  {
    auto* archive = new Zip::ZipArchive;
    char fullName[1024];
    std::snprintf(fullName, sizeof(fullName), "%s/%s", zipObject->zipPath, zipObject->zipName);
    if (!archive->openArchive(fullName, Zip::ZipArchive::Read))
    {
      delete archive;
      return false;
    }
    zipObject->mZipArchive = archive;
    zipObject->mOwnsArchive = true;
  }
  Zip::ZipArchive* archive = zipObject->mZipArchive;

  // Entries live in a directory named after the archive without its extension.
  char base[1024];
  std::snprintf(base, sizeof(base), "%s", archive->getFilename());
  if (char* dot = std::strrchr(base, '.'))
  {
    dot[0] = '/';
    dot[1] = 0;
  }

  for (U32 i = 0; i < archive->numEntries(); ++i)
  {
    Zip::CentralDir& record = (*archive)[i];
    char entryName[1024];
    std::snprintf(entryName, sizeof(entryName), "%s", record.mFilename ? record.mFilename : "");
    Platform::forwardslash(entryName);
    if (climbsOut(entryName))
      continue; // a name like "../x" or "/x" must not appear outside the archive's directory
    char full[2048];
    const int n = std::snprintf(full, sizeof(full), "%s%s", base, entryName);
    if (n < 0 || n >= 1024)
      continue;
    StringTableEntry dir, name;
    getPaths(full, dir, name);
    ResourceObject* object = createZipResource(dir, name, zipObject->zipPath, zipObject->zipName);
    object->flags = ResourceObject::VolumeBlock;
    object->fileSize = record.mUncompressedSize;
    object->compressedFileSize = record.mCompressedSize;
    object->fileOffset = record.mLocalHeadOffset;
    object->mZipArchive = archive;
    object->mCentralDir = &record;
    mDictionary->pushBehind(object, ResourceObject::File);
  }
  return true;
}

bool ResManager::addPath(const char* path, bool ignoreZips, bool stopOnQuit)
{
  return scanDirectory(path, true, ignoreZips, stopOnQuit);
}

/// A relative path made of plain names: not empty, no leading "/", no empty, "." or ".." part.
static bool isPlainRelativePath(const char* path)
{
  if (!path || !*path)
    return false;
  for (const char* part = path;;)
  {
    const char* end = part;
    while (*end && *end != '/' && *end != '\\')
      ++end;
    const size_t length = size_t(end - part);
    if (length == 0 || (length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.'))
      return false;
    if (!*end)
      return true;
    part = end + 1;
  }
}

void ResManager::setModPaths(U32 count, const char** paths)
{
  // Every path is judged before the catalogue changes: when none is valid, the catalogue stays as it was.
  struct ModPath
  {
    const char* path;
    bool isDir;
    bool isZip;
  };
  std::vector<ModPath> mods;
  loadExcludedDirectories();
  const char* current = Platform::getCurrentDirectory();
  for (U32 i = 0; i < count; ++i)
  {
    const char* p = paths[i];
    char zipFull[2100];
    std::snprintf(zipFull, sizeof(zipFull), "%s/%s.zip", current, p);
    // A mod path is a folder of the game's folder: a relative path of plain names, never "/", ".." or "."
    // (those would catalogue the disk outside the game).
    const bool inside = isPlainRelativePath(p);
    bool isDir = inside && Platform::isSubDirectory(current, p) && !Platform::isExcludedDirectory(p);
    bool isZip = inside && Platform::isFile(zipFull);
    if (!isDir && !isZip)
    {
      Con::errorf("setModPaths: invalid mod path directory name: '%s'", p);
      continue;
    }
    // A folder or archive of that name that is a link leading out of the game's folder is no mod path.
    isDir = isDir && isValidReadFileName(p);
    isZip = isZip && isValidReadFileName(zipFull);
    if (!isDir && !isZip)
    {
      Con::errorf("setModPaths: '%s' leads outside the game's folder: nothing is read from there.", p);
      continue;
    }
    mods.push_back({p, isDir, isZip});
  }
  Platform::clearExcludedDirectories();
  if (mods.empty())
    return;

  for (ResourceObject* o = mResourceList; o; o = o->nextResource)
    o->flags |= ResourceObject::Added;
  std::string valid;
  for (const ModPath& mod : mods)
  {
    if (mod.isZip)
    {
      char zipName[1024];
      std::snprintf(zipName, sizeof(zipName), "%s.zip", mod.path);
      char zipFull[2100];
      std::snprintf(zipFull, sizeof(zipFull), "%s/%s", current, zipName);
      StringTableEntry dir = fullDirectory(current);
      StringTableEntry name = StringTable::insert(zipName);
      ResourceObject* object = createResource(dir, name);
      mDictionary->pushBehind(object, ResourceObject::File);
      object->flags = ResourceObject::File;
      object->zipPath = dir;
      object->zipName = name;
      object->fileSize = object->compressedFileSize = U32(Platform::getFileSize(zipFull));
      scanZip(object);
    }
    if (mod.isDir)
      scanDirectory(mod.path, false, false);
    if (!valid.empty())
      valid += ';';
    valid += mod.path;
  }

  std::free(mModPaths);
  mModPaths = strdup(valid.c_str());
  // Zip entries first, then the ".zip" objects that own their archives.
  for (int pass = 0; pass < 2; ++pass)
    for (ResourceObject* o = mResourceList; o;)
    {
      ResourceObject* next = o->nextResource;
      if ((o->flags & ResourceObject::Added) && !o->mInstance && (pass == 1 || !o->mOwnsArchive))
      {
        const bool owner = o->mOwnsArchive;
        freeObject(o);
        if (owner)
          next = mResourceList; // freeing an archive takes its entries with it
      }
      o = next;
    }
  mPlayerFolder = nullptr; // its files went with the rest: catalogue them again when next asked
}

void ResManager::removePath(const char* expression)
{
  for (int pass = 0; pass < 2; ++pass)
    for (ResourceObject* o = mResourceList; o;)
    {
      ResourceObject* next = o->nextResource;
      if (!o->mInstance && (pass == 1 || !o->mOwnsArchive) &&
          FindMatch::isMatch(expression, buildPath(o->path, o->name), false))
      {
        const bool owner = o->mOwnsArchive;
        freeObject(o);
        if (owner)
          next = mResourceList;
      }
      o = next;
    }
  mPlayerFolder = nullptr;
}

/// Files a game wrote in an earlier run lie in the player's folder, which no start-up scan covers (it sits outside
/// the game's folder, and its name comes from the game's company and product, which the game may set at any time).
/// The folder is catalogued the first time a lookup misses inside it, and again whenever the names change or the
/// catalogue was cut back (setModPaths, removeResPath). With a missed directory, only a miss inside the folder
/// counts; null asks for the folder regardless (a wildcard search). True when the folder was scanned now.
bool ResManager::catalogPlayerFolder(StringTableEntry missedDirectory)
{
  const StringTableEntry folder = getPlayerFolder();
  if (!folder || folder == mPlayerFolder)
    return false;
  if (missedDirectory && !isInside(missedDirectory, folder, std::strlen(folder)))
    return false;
  mPlayerFolder = folder;
  if (!Platform::isDirectory(folder))
    return false; // nothing written yet: whatever is written from now on registers itself
  addPath(folder);
  return true;
}

StringTableEntry ResManager::getPlayerFolder()
{
  // Named from the game's company and product and the user's data folder; asked for at every lookup, so the
  // name is made again only when one of those changed.
  const char* parts[] = {Con::getVariable("$Game::CompanyName"), Con::getVariable("$Game::ProductName"),
                         std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  std::string key;
  for (const char* part : parts)
  {
    key += part ? part : "";
    key += '\n';
  }
  if (mPlayerFolderName && key == mPlayerFolderKey)
    return mPlayerFolderName;
  const char* prefs = getPrefsPath(nullptr);
  if (!prefs || !*prefs)
    return nullptr;
  char full[1024];
  canonicalPath(prefs, full, sizeof(full));
  if (!full[0])
    return nullptr;
  mPlayerFolderName = StringTable::insert(full);
  mPlayerFolderKey = key;
  return mPlayerFolderName;
}

/// Where a directory of the game's folder lies in the player's folder (the same name below it), or null for a
/// directory elsewhere, or in the player's folder already.
StringTableEntry ResManager::playerFolderDirectory(StringTableEntry directory)
{
  const StringTableEntry player = getPlayerFolder();
  const char* game = Platform::getMainScriptDirectory();
  if (!player || !directory || !game || !*game || isInside(directory, player, std::strlen(player)))
    return nullptr;
  size_t length = std::strlen(game);
  while (length && game[length - 1] == '/')
    --length;
  if (!isInside(directory, game, length))
    return nullptr;
  char buffer[1024];
  const int n = std::snprintf(buffer, sizeof(buffer), "%s%s", player, directory + length);
  if (n < 0 || size_t(n) >= sizeof(buffer))
    return nullptr;
  return StringTable::insert(buffer);
}

/// The catalogued file name in directory; a miss inside the player's folder catalogues that folder first.
ResourceObject* ResManager::findIn(StringTableEntry directory, StringTableEntry name)
{
  ResourceObject* object = mDictionary->find(directory, name);
  if (!object && catalogPlayerFolder(directory))
    object = mDictionary->find(directory, name);
  return object;
}

ResourceObject* ResManager::find(const char* fileName)
{
  if (!fileName)
    return nullptr;
  StringTableEntry path, name;
  getPaths(fileName, path, name);
  const StringTableEntry directory = fullDirectory(path);
  ResourceObject* object = nullptr;
  if (const StringTableEntry saved = playerFolderDirectory(directory))
    object = findIn(saved, name);
  if (!object)
    object = findIn(directory, name);
  if (!object && mLoggingMissingFiles)
    mMissingFiles.push_back(strdup(fileName));
  return object;
}

ResourceObject* ResManager::findExact(const char* fileName)
{
  if (!fileName)
    return nullptr;
  StringTableEntry path, name;
  getPaths(fileName, path, name);
  return findIn(fullDirectory(path), name);
}

U32 ResManager::getSize(const char* fileName)
{
  ResourceObject* object = find(fileName);
  return object ? object->fileSize : 0;
}

const char* ResManager::getPathOf(const char* fileName)
{
  ResourceObject* object = find(fileName);
  return object ? object->path : nullptr;
}

ResourceObject* ResManager::findMatch(const char* expression, const char** fileName, ResourceObject* after)
{
  if (!after)
    catalogPlayerFolder(nullptr);
  for (ResourceObject* o = after ? after->nextResource : mResourceList; o; o = o->nextResource)
  {
    const char* stripped = Platform::stripBasePath(buildPath(o->path, o->name));
    if (FindMatch::isMatch(expression, stripped, false))
    {
      *fileName = StringTable::insert(stripped, true);
      return o;
    }
  }
  return nullptr;
}

ResourceObject* ResManager::findMatchMultiExprs(const char* expressions, const char** fileName,
                                                ResourceObject* after)
{
  if (!after)
    catalogPlayerFolder(nullptr);
  for (ResourceObject* o = after ? after->nextResource : mResourceList; o; o = o->nextResource)
  {
    const char* stripped = Platform::stripBasePath(buildPath(o->path, o->name));
    if (FindMatch::isMatchMultipleExprs(expressions, stripped, false))
    {
      *fileName = StringTable::insert(stripped, true);
      return o;
    }
  }
  return nullptr;
}

S32 ResManager::findMatches(FindMatch* pFM)
{
  enum { BufferSize = 16 * 1024, Limit = 16379 };
  catalogPlayerFolder(nullptr);
  if (!mMatchBuffer)
    mMatchBuffer = new char[BufferSize];
  U32 used = 0;
  S32 count = 0;
  for (ResourceObject* o = mResourceList; o && !pFM->isFull(); o = o->nextResource)
  {
    const char* full = buildPath(o->path, o->name);
    const U32 length = U32(std::strlen(full));
    if (used + length > Limit)
      break;
    std::memcpy(mMatchBuffer + used, full, length + 1);
    if (pFM->findMatch(mMatchBuffer + used))
    {
      used += length + 1;
      ++count;
    }
  }
  return count;
}

void ResManager::setMissingFileLogging(bool log)
{
  mLoggingMissingFiles = log;
  if (!log)
    clearMissingFileList();
}

bool ResManager::getMissingFileList(Vector<char*>& list)
{
  const bool any = !mMissingFiles.empty();
  for (char* name : mMissingFiles)
  {
    bool present = false;
    for (char* other : list)
      if (std::strcmp(other, name) == 0)
        present = true;
    if (present)
      std::free(name);
    else
      list.push_back(name);
  }
  mMissingFiles.clear();
  return any;
}

void ResManager::clearMissingFileList()
{
  for (char* name : mMissingFiles)
    std::free(name);
  mMissingFiles.clear();
}

// ---- loading -----------------------------------------------------------------------------------------------------

void ResManager::registerExtension(const char* name, RESOURCE_CREATE_FN createFunction)
{
  const char* dot = std::strrchr(name, '.');
  Registered entry{StringTable::insert(dot ? dot : name), createFunction};
  mExtensions.push_front(entry);
}

RESOURCE_CREATE_FN ResManager::getCreateFunction(const char* name)
{
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  if (!dot)
    return nullptr;
  for (const Registered& entry : mExtensions)
    if (strcasecmp(entry.extension, dot) == 0)
      return entry.function;
  return nullptr;
}

ResourceObject* ResManager::load(const char* fileName, bool computeCRC)
{
  ResourceObject* object = find(fileName);
  if (!object)
    return nullptr;
  if (object->lockCount == 0 && computeCRC && object->mInstance)
    object->destruct();
  object->lockCount++;
  object->unlink();
  if (object->mInstance)
    return object;
  object->mInstance = object->construct(computeCRC);
  if (!object->mInstance)
  {
    object->lockCount--;
    return nullptr;
  }
  return object;
}

ResourceInstance* ResManager::loadInstance(ResourceObject* object, bool computeCRC)
{
  return object ? object->construct(computeCRC) : nullptr;
}

ResourceInstance* ResManager::loadInstance(const char* fileName, bool computeCRC)
{
  return loadInstance(find(fileName), computeCRC);
}

void ResManager::unlock(ResourceObject* object)
{
  if (!object || object->lockCount <= 0)
    return;
  if (--object->lockCount == 0)
    object->linkAfter(&mPurgeList);
}

bool ResManager::add(const char* name, ResourceInstance* instance, bool extraLock)
{
  StringTableEntry path, file;
  getPaths(name, path, file);
  ResourceObject* object = createResource(path, file);
  if (object->mInstance)
    return false;
  mDictionary->pushBehind(object, ResourceObject::File | ResourceObject::VolumeBlock);
  object->mInstance = instance;
  instance->mSourceResource = object;
  object->lockCount = extraLock ? 2 : 1;
  unlock(object);
  return true;
}

void ResManager::freeResource(ResourceObject* object)
{
  if (!object)
    return;
  object->unlink();
  object->destruct();
}

void ResManager::purge()
{
  while (ResourceObject* object = mPurgeList.next)
  {
    object->unlink();
    object->destruct();
    if (object->flags & ResourceObject::Added)
      freeObject(object);
  }
}

void ResManager::purge(ResourceObject* object)
{
  if (object && object->lockCount == 0)
  {
    object->unlink();
    object->destruct();
  }
}

bool ResManager::getCrc(const char* fileName, U32& crcVal, U32 crcInitialVal)
{
  ResourceObject* object = find(fileName);
  if (!object || !(object->flags & (ResourceObject::File | ResourceObject::VolumeBlock)) || object->lockCount > 0)
    return false;
  object->unlink();
  object->destruct();
  Stream* stream = openStream(object);
  if (!stream)
    return false;
  const U32 size = object->fileSize;
  // Scratch memory: the frame allocator serves it from its block, or from the heap when the block is short.
  const U32 mark = FrameAllocator::getWaterMark();
  U8* data = static_cast<U8*>(FrameAllocator::alloc(size ? size : 1));
  const bool ok = size == 0 || stream->read(size, data);
  if (ok)
    crcVal = calculateCRC(data, size, crcInitialVal);
  FrameAllocator::setWaterMark(mark);
  closeStream(stream);
  return ok;
}

Stream* ResManager::openStream(const char* fileName)
{
  ResourceObject* object = find(fileName);
  return object ? openStream(object) : nullptr;
}

Stream* ResManager::openStream(ResourceObject* object)
{
  if (!object)
    return nullptr;
  if (mEchoFileLoads)
    Con::printf("FILE ACCESS: %s/%s", object->path, object->name);
  if (object->flags & ResourceObject::File)
  {
    auto* stream = new FileStream;
    if (!stream->open(buildPath(object->path, object->name), FileStream::Read))
    {
      delete stream;
      return nullptr;
    }
    object->fileSize = stream->getStreamSize();
    return stream;
  }
  if ((object->flags & ResourceObject::VolumeBlock) && object->mZipArchive && object->mCentralDir)
    return object->mZipArchive->openEntryForRead(object->mCentralDir);
  return nullptr;
}

void ResManager::closeStream(Stream* stream)
{
  if (!stream)
    return;
  if (!dynamic_cast<FilterStream*>(stream))
  {
    delete stream; // a plain file's own stream
    return;
  }
  // Peel the filter layers; the stream at the bottom belongs to the archive, unless it is the reader's own
  // handle on the archive file.
  while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
  {
    Stream* inner = filter->getStream();
    filter->detachStream();
    delete filter;
    stream = inner;
  }
  delete dynamic_cast<Zip::ZipEntryFileStream*>(stream);
}

// ---- reading -----------------------------------------------------------------------------------------------------

const Vector<const char*>& ResManager::getReadFolders()
{
  // The game's folders: the writable paths (the project folder) and the entry script's folder; then the player's.
  std::vector<std::string> names;
  for (const char* p = mWriteablePath; *p;)
  {
    const char* end = std::strchr(p, ';');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    if (length)
      names.emplace_back(p, length);
    p += length + (end ? 1 : 0);
  }
  const char* entryFolder = Platform::getMainScriptDirectory();
  if (entryFolder && *entryFolder)
    names.emplace_back(entryFolder);
  const size_t gameCount = names.size();
  const StringTableEntry player = getPlayerFolder();
  if (player)
    names.emplace_back(player);

  std::string key;
  for (const std::string& name : names)
    key += name + '\n';
  if (key == mReadFoldersKey && !mReadFolderText.empty())
    return mReadFolders;

  // Resolved once for every set of names: lookups compare against these, and only a file's own way is followed.
  mReadFoldersKey = key;
  mReadFolderText.clear();
  std::vector<bool> isGame;
  for (size_t i = 0; i < names.size(); ++i)
  {
    char full[1024];
    char real[1024];
    canonicalPath(names[i].c_str(), full, sizeof(full));
    if (!full[0] || !Platform::resolveRealPath(full, real, sizeof(real)))
      continue;
    mReadFolderText.emplace_back(real);
    isGame.push_back(i < gameCount);
  }
  mReadFolders.clear();
  mGameReadFolders.clear();
  mPlayerReadFolders.clear();
  for (size_t i = 0; i < mReadFolderText.size(); ++i)
  {
    mReadFolders.push_back(mReadFolderText[i].c_str());
    (isGame[i] ? mGameReadFolders : mPlayerReadFolders).push_back(mReadFolderText[i].c_str());
  }
  return mReadFolders;
}

bool ResManager::isValidReadFileName(const char* fileName, bool gameFolderOnly)
{
  if (!fileName || !*fileName)
    return false;
  if (!hasWriteablePaths())
    return true;
  char canonical[1024];
  canonicalPath(fileName, canonical, sizeof(canonical));
  char real[1024];
  if (!canonical[0] || !Platform::resolveRealPath(canonical, real, sizeof(real)))
    return false;
  getReadFolders();
  if (!gameFolderOnly)
    return Platform::isInsideRealFolders(real, mReadFolders);
  return Platform::isInsideRealFolders(real, mGameReadFolders) &&
         !Platform::isInsideRealFolders(real, mPlayerReadFolders);
}

void ResManager::refuseRead(const char* fileName)
{
  Con::errorf("Cannot read '%.256s': files are read inside the game's folder and the player's folder only.",
              fileName ? fileName : "");
}

// ---- writing -----------------------------------------------------------------------------------------------------

void ResManager::setWriteablePath(const char* path)
{
  std::snprintf(mWriteablePath, sizeof(mWriteablePath), "%s", path ? path : "");
}

/// Whether a full path really leads inside one of the writable folders: symbolic links on its way, and on the
/// folders' own ways, are followed, so a link planted inside a folder cannot carry a write out of it.
static bool leadsInsideWriteableFolder(const char* canonical, const std::vector<std::string>& folders)
{
  char real[1024];
  if (!Platform::resolveRealPath(canonical, real, sizeof(real)))
    return false;
  for (const std::string& folder : folders)
  {
    char realFolder[1024];
    if (!Platform::resolveRealPath(folder.c_str(), realFolder, sizeof(realFolder)))
      continue;
    size_t length = std::strlen(realFolder);
    while (length > 1 && realFolder[length - 1] == '/')
      --length;
    if (length == 1 && realFolder[0] == '/')
      continue; // the whole disk is no writable folder
    if (std::strncmp(real, realFolder, length) == 0 && (real[length] == '/' || real[length] == 0))
      return true;
  }
  return false;
}

bool ResManager::isValidWriteFileName(const char* fileName)
{
  if (!fileName || !*fileName)
    return false;
  if (!mWriteablePath[0])
    return true;
  const char* slash = std::strrchr(fileName, '/');
  if (slash && !std::strchr(slash + 1, '.'))
    return false;

  // Compare the canonical form: ".." is collapsed first, so "<dir>/../elsewhere" cannot pass as "<dir>".
  char canonical[1024];
  canonicalPath(fileName, canonical, sizeof(canonical));
  if (!canonical[0])
    return false;
  std::vector<std::string> folders;
  bool inside = false;
  for (const char* p = mWriteablePath; *p;)
  {
    const char* end = std::strchr(p, ';');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    char entry[1024];
    std::snprintf(entry, sizeof(entry), "%.*s", int(length), p);
    char entryFull[1024];
    canonicalPath(entry, entryFull, sizeof(entryFull));
    if (entryFull[0])
    {
      inside = inside || isInside(canonical, entryFull, std::strlen(entryFull));
      folders.push_back(entryFull);
    }
    p += length + (end ? 1 : 0);
  }
  const char* prefs = getPrefsPath(nullptr);
  if (prefs && *prefs)
  {
    inside = inside || isInside(canonical, prefs, std::strlen(prefs));
    folders.push_back(prefs);
  }
  return inside && leadsInsideWriteableFolder(canonical, folders);
}

const char* ResManager::writeRefusalReason(const char* fileName)
{
  if (!fileName || !*fileName)
    return "no file is named";
  char canonical[1024];
  canonicalPath(fileName, canonical, sizeof(canonical));
  if (!canonical[0])
    return "the name is too long";
  // A ".." anywhere in the name as given: the name was refused because it climbs out.
  for (const char* part = fileName; *part;) {
    const size_t length = std::strcspn(part, "/\\");
    if (length == 2 && part[0] == '.' && part[1] == '.')
      return "a name may not climb out of its folder with \"..\"";
    part += length;
    while (*part == '/' || *part == '\\')
      ++part;
  }
  for (const char* part = canonical; *part;) {
    const size_t length = std::strcspn(part, "/");
    if (length > 255)
      return "the name is longer than a folder takes (255 bytes)";
    part += length;
    while (*part == '/')
      ++part;
  }
  const char* last = std::strrchr(canonical, '/');
  if (last && !std::strchr(last + 1, '.'))
    return "a file name needs an extension (a name without one is taken for a folder)";
  return "files are written inside the game's folder and the player's folder only";
}

void ResManager::refuseWrite(const char* fileName)
{
  // A name longer than any path the engine takes (1,024 bytes) is shown cut there.
  Con::errorf("Cannot write '%.1024s': %s.", fileName ? fileName : "", writeRefusalReason(fileName));
}

bool ResManager::mayWriteFile(const char* fileName, char* full, U32 fullSize)
{
  if (!fullSize)
    return false;
  full[0] = 0;
  if (!fileName || !*fileName)
    return false;
  canonicalPath(fileName, full, fullSize);
  if (!full[0])
    return false;
  return !smInstance || smInstance->isValidWriteFileName(full);
}

bool ResManager::openFileForWrite(FileStream& stream, const char* fileName, FileStream::AccessMode mode)
{
  mLastWriteRefused = false;
  if (!fileName || !*fileName)
    return false;
  if (!isValidWriteFileName(fileName))
  {
    refuseWrite(fileName);
    mLastWriteRefused = true;
    return false;
  }
  char canonical[1024];
  canonicalPath(fileName, canonical, sizeof(canonical));
  if (!canonical[0] || !std::strchr(canonical, '/'))
    return false;
  if (!Platform::createPath(canonical))
    return false;
  if (!stream.open(canonical, mode))
    return false;
  noteWrittenFile(canonical);
  return true;
}

void ResManager::noteWrittenFile(const char* fileName)
{
  char canonical[1024];
  canonicalPath(fileName, canonical, sizeof(canonical));
  if (!canonical[0] || !std::strchr(canonical, '/'))
    return;
  StringTableEntry path, name;
  getPaths(canonical, path, name);
  ResourceObject* object = createResource(path, name);
  object->flags = ResourceObject::File;
  object->fileOffset = 0;
  object->fileSize = 0;
  object->compressedFileSize = 0;
}

// ---- handles -----------------------------------------------------------------------------------------------------

ResourceHandle::ResourceHandle(const ResourceHandle& other) : mObject(other.mObject)
{
  if (mObject)
    mObject->lockCount++;
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
  if (this == &other)
    return *this;
  unlock();
  mObject = other.mObject;
  if (mObject)
  {
    mObject->lockCount++;
    mObject->unlink();
  }
  return *this;
}

void ResourceHandle::unlock()
{
  if (mObject && ResManager::get())
    ResManager::get()->unlock(mObject);
  mObject = nullptr;
}

void ResourceHandle::purge()
{
  ResourceObject* object = mObject;
  unlock();
  if (object && object->lockCount == 0 && ResManager::get())
    ResManager::get()->freeResource(object);
}
