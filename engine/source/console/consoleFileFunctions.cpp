// Script paths ("./" and "~/" relative to the running script) and the file-system console functions: finding,
// testing and dissecting file names through the resource manager, and changing the resource paths.
#include "console/codeBlock.h"
#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

/// The path expandos ("^name/..."). Nothing registers one; the lookups below still consult the table.
struct Expando
{
  const char* path;
  bool toolsOnly;
};

// The text is passed with its length. Since the result is null here, callers take their fallback
// branch: "^name/" is reported as invalid, and "~" depends on the mod name alone.
const Expando* findExpando(const char*, size_t)
{
  return nullptr;
}

// Copies the whole text or nothing: a cut path could name a different file. The size counts the
// closing zero, so a text of 4 characters needs a size of 5. As the text arrives as its own
// string, a name that lies inside the buffer is not overwritten while it is being copied.
bool copyResult(char* buffer, U32 size, const std::string& text, const char* name)
{
  if (text.size() + 1 > size)
  {
    Con::errorf("Buffer overflow attempting to expand filename: %s", name);
    // With a size of 0 not even the closing zero has room.
    if (size)
      buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

} // namespace

bool Con::expandFilename(char* buffer, U32 size, const char* name)
{
  if (!buffer || !size)
    return false;
  if (!name)
    name = "";
  // With no script running there is nothing to be relative to, so the name goes through unchanged,
  // "./" and "~/" included.
  const char* scriptName = CodeBlock::getCurrentCodeBlockName();
  if (!scriptName)
    return copyResult(buffer, size, name, name);

  // The second character is read only if the first one matched, so an empty name is not read past
  // its end. "../a" has neither prefix and is copied as it stands.
  const bool modRelative = name[0] == '~' && name[1] == '/';
  const bool dirRelative = name[0] == '.' && name[1] == '/';
  if (!modRelative && !dirRelative)
    return copyResult(buffer, size, name, name);

  // "~/" is the mod root: the first folder of the running script's name inside the game's folder. A script that
  // lies outside the game's folder (its name is a full path) has none, and neither has one at the game's top.
  const char* slash = modRelative ? std::strchr(scriptName, '/') : std::strrchr(scriptName, '/');
  // The first slash of a full path such as "/x/main.cs" is at position 0. The mod root would be
  // empty and "~/a" would become "/a" at the top of the disk, hence the refusal. "./" has no such
  // trouble, as it cuts at the last slash.
  if (!slash || (modRelative && Platform::isFullPath(scriptName)))
  {
    Con::errorf("Illegal CodeBlock path detected (no mod directory): %s", scriptName);
    buffer[0] = 0;
    return false;
  }
  // Adding name + 1 drops the "." or "~" but keeps its slash. For the script
  // "game/scripts/main.cs", "~/data/a.txt" gives "game" + "/data/a.txt", and "./a.txt" gives
  // "game/scripts" + "/a.txt".
  return copyResult(buffer, size, std::string(scriptName, size_t(slash - scriptName)) + (name + 1), name);
}

// Unlike Con::expandFilename, this resolves the name to a full path. Each prefix picks a base
// folder and the rest of the name, and the last step joins them. A prefix that finds no base is
// resolved as an ordinary name, still with a true result; false means no buffer or a tools-only
// expando.
bool expandScriptFilename(char* buffer, U32 size, const char* name)
{
  if (!buffer || !size)
    return false;
  if (!name)
    name = "";
  std::string base;
  bool haveBase = false;
  const char* rest = name;

  if (name[0] == '.')
  {
    // Without a running script there is no base, and rest still holds the whole name, dot
    // included.
    if (StringTableEntry full = CodeBlock::getCurrentCodeBlockFullPath())
    {
      const char* slash = std::strrchr(full, '/');
      base = slash ? std::string(full, size_t(slash - full)) : std::string(full);
      haveBase = true;
      // "./a" leaves "a" to be joined to the script's folder. "../a" matches neither branch and
      // stays whole, so that its ".." is resolved against that folder.
      if (name[1] == '/')
        rest = name + 2;
      else if (name[1] != '.')
        rest = name + 1;
    }
  }
  else if (name[0] == '^')
  {
    // A "^" name without a slash has no expando part to cut out and is resolved as an ordinary
    // path.
    const char* slash = std::strchr(name, '/');
    if (!slash)
    {
      Platform::makeFullPathName(name, buffer, size);
      return true;
    }
    // In "^tools/a" the slash is at index 6, so 6 - 0 - 1 = 5 characters are taken after the "^":
    // "tools".
    const std::string expando(name + 1, size_t(slash - name - 1));
    if (const Expando* e = findExpando(expando.c_str(), expando.size()))
    {
      if (e->toolsOnly)
      {
        Con::errorf("expandScriptFilename - attempting to use tools only expando \"%s\" from outside of tools",
                    expando.c_str());
        buffer[0] = 0;
        return false;
      }
      base = e->path;
      haveBase = true;
      rest = slash + 1;
    }
    else
      Con::errorf("expandScriptFilename - Ignoring invalid path expando \"%s\"", expando.c_str());
  }
  else if (name[0] == '~')
  {
    StringTableEntry mod = CodeBlock::getCurrentCodeBlockModName();
    const Expando* game = findExpando("game", 4);
    // The running script's mod comes before the "game" expando. Its name is made a full path
    // first, because the last step needs a folder to start from.
    if (mod && *mod)
    {
      char full[1024];
      Platform::makeFullPathName(mod, full, sizeof(full));
      base = full;
      haveBase = true;
    }
    else if (game)
    {
      base = game->path;
      haveBase = true;
    }
    else
      Con::errorf("expandScriptFilename - ~ expansion failed for mod and ^game when processing '%s'", name);
    // The "~" is cut off only when a base was found; otherwise it stays part of the name that is
    // resolved below.
    if (haveBase)
      rest = name[1] == '/' ? name + 2 : name + 1;
  }

  Platform::makeFullPathName(rest, buffer, size, haveBase ? base.c_str() : nullptr);
  return true;
}

// Goes the other way from expandScriptFilename: the first candidate folder that the path starts
// with is replaced by its prefix, and a path under none of them is copied unchanged. The order of
// the candidates therefore decides when folders lie inside one another. The result is true in each
// case, even without a buffer.
bool collapseScriptFilename(char* buffer, U32 size, const char* fullPath)
{
  if (!buffer || !size)
    return true;
  if (!fullPath)
    fullPath = "";
  struct Candidate
  {
    const char* directory;
    const char* prefix;
  };
  const Expando* game = findExpando("game", 4);
  const Expando* tools = findExpando("tools", 5);
  const Candidate candidates[] = {
    {game ? game->path : nullptr, "~"},
    {tools ? tools->path : nullptr, "^tools"},
    {Platform::getCurrentDirectory(), ""},
    {Platform::getMainScriptDirectory(), ""},
  };
  for (const Candidate& c : candidates)
  {
    // An empty folder has to be skipped: comparing zero characters succeeds for any path, and it
    // would hide the candidates after it.
    if (!c.directory || !*c.directory)
      continue;
    if (strncasecmp(fullPath, c.directory, std::strlen(c.directory)) != 0)
      continue;
    std::string result = c.prefix;
    // The slash belongs to the prefix: "~" and "data/a.cs" make "~/data/a.cs", while an empty
    // prefix must leave "data/a.cs" without a leading slash.
    if (!result.empty())
      result += "/";
    result += Platform::makeRelativePathName(fullPath, c.directory);
    std::snprintf(buffer, size, "%s", result.c_str());
    return true;
  }
  std::snprintf(buffer, size, "%s", fullPath);
  return true;
}

// ---- resource paths ----------------------------------------------------------------------------------------------

ConsoleFunction(addResPath, void, 2, 3, "(path, [ignoreZips=false]) Add a path to the resource manager")
{
  // A folder that really lies outside the game's folder and the player's folder is no resource path.
  if (ResManager::get() && !ResManager::get()->addPath(argv[1], argc > 2 && Con::parseBool(argv[2])))
    Con::errorf("addResPath: '%.256s' lies outside the game's folder and the player's folder: nothing is read "
                "from there.",
                argv[1]);
}

ConsoleFunction(removeResPath, void, 2, 2,
                "(pathExpression) Remove a path from the resource manager. Path is an expression as in findFirstFile()")
{
  if (ResManager::get())
    ResManager::get()->removePath(argv[1]);
}

ConsoleFunction(setModPaths, void, 2, 2,
                "( path ) Use the setModPaths function to set the current mod path to the value specified in path.\n"
                "@param path A string containing a semi-colon (;) separated list of game and mod paths.\n"
                "@return No return value.\n@sa getModPaths")
{
  if (!ResManager::get())
    return;
  // The list is split in place by writing zeros over the semicolons, which must not happen to the
  // caller's argument. The vector holds pointers into this copy, so they are good only until the
  // function returns.
  char copy[512];
  std::snprintf(copy, sizeof(copy), "%s", argv[1]);
  Vector<const char*> paths;
  for (char* part = copy; part;)
  {
    char* semi = std::strchr(part, ';');
    if (semi)
      *semi = 0;
    // Empty parts are dropped: "common;;game" gives "common" and "game", and a semicolon at the
    // end adds nothing.
    if (*part)
      paths.push_back(part);
    part = semi ? semi + 1 : nullptr;
  }
  ResManager::get()->setModPaths(paths.size(), paths.address());
}

ConsoleFunction(getModPaths, const char*, 1, 1,
                "() Use the getModPaths function to get the current mod path information.\n"
                "@return Returns a string equivalent to the complete current mod path, that is all pads that are "
                "visible to the file manager.\n@sa setModPaths")
{
  const char* paths = ResManager::get() ? ResManager::get()->getModPaths() : nullptr;
  return paths ? paths : "";
}

ConsoleFunction(isUsingVFS, bool, 1, 1, "()\n@return Returns true if using Virtual File System")
{
  return false;
}

// ---- finding files -----------------------------------------------------------------------------------------------

namespace {
// Shared by findFile, expand and knownFile. A pointer that expand returns holds its name only
// until the next expansion.
char sScriptFilenameBuffer[1024];
// Where the running search stands: the last match, or null when no search is open. There is one
// for all scripts, and the plain and multi-expression functions share it, so a nested search takes
// over the outer one's place.
ResourceObject* sFindObject = nullptr;

// One step of a search. The first call starts with no previous match, and a later call continues
// after the stored one, using the pattern it is given itself. An empty string tells the script
// that the search is over.
const char* findFile(const char* pattern, bool first, bool multi)
{
  ResManager* res = ResManager::get();
  if (!res || !Con::expandFilename(sScriptFilenameBuffer, sizeof(sScriptFilenameBuffer), pattern))
  {
    sFindObject = nullptr;
    return "";
  }
  const char* name = nullptr;
  ResourceObject* after = first ? nullptr : sFindObject;
  // The resource manager takes a null previous match as the start, so without this check a call
  // after the last match would begin the search again and a script's loop would not end.
  if (!first && !sFindObject)
    return "";
  sFindObject = multi ? res->findMatchMultiExprs(sScriptFilenameBuffer, &name, after)
                      : res->findMatch(sScriptFilenameBuffer, &name, after);
  if (!sFindObject)
    return "";
  char* out = Con::getReturnBuffer(U32(std::strlen(name)) + 1);
  std::strcpy(out, name);
  return out;
}

// Walks the matches with a cursor of its own and hands the pattern over as given, without the
// expansion that findFile does.
S32 countFiles(const char* pattern, bool multi)
{
  ResManager* res = ResManager::get();
  if (!res)
    return 0;
  S32 count = 0;
  const char* name = nullptr;
  for (ResourceObject* o = nullptr;;)
  {
    o = multi ? res->findMatchMultiExprs(pattern, &name, o) : res->findMatch(pattern, &name, o);
    if (!o)
      break;
    ++count;
  }
  // Counting also closes the shared search: a findNextFile after it returns an empty string until
  // a new findFirstFile.
  sFindObject = nullptr;
  return count;
}

/// The expanded name, or null after an expansion error.
const char* expand(const char* name)
{
  return Con::expandFilename(sScriptFilenameBuffer, sizeof(sScriptFilenameBuffer), name) ? sScriptFilenameBuffer
                                                                                         : nullptr;
}

/// The file a script's name reads, as the resource manager knows it (the preferences folder's first), or null.
const char* knownFile(const char* name)
{
  ResManager* resources = ResManager::get();
  if (!resources || !expand(name))
    return nullptr;
  char prefs[1024];
  const char* prefsPath = getPrefsPath(nullptr);
  const char* relative = sScriptFilenameBuffer;
  // These tests look at the expanded name. Full paths and names that still hold "..", "./" or "~/"
  // skip the preferences folder and go straight to the general look-up.
  if (prefsPath && *prefsPath && !Platform::isFullPath(relative) && !std::strstr(relative, "..") &&
      !std::strstr(relative, "./") && !std::strstr(relative, "~/")) {
    // a relative name: its place in the preferences folder first
    const char* placed = getPrefsPath(relative);
    // The path is built in a local array, so it is put in the string table to outlive this call.
    // An empty collapsed path counts as not found.
    if (placed && *placed && *FileObjectPaths::collapsedPath(placed, prefs, sizeof(prefs)) && resources->find(prefs))
      return StringTable::insert(prefs, true);
  }
  char full[1024];
  if (*FileObjectPaths::collapsedPath(sScriptFilenameBuffer, full, sizeof(full)) && resources->find(full))
    return StringTable::insert(full, true);
  return nullptr;
}
} // namespace

ConsoleFunctionGroupBegin(FileSystem, "Functions allowing you to search for files, read them, write them, and access their properties.");

ConsoleFunction(findFirstFile, const char*, 2, 2, "( strPattern )")
{
  return findFile(argv[1], true, false);
}

ConsoleFunction(findNextFile, const char*, 2, 2, "( strPattern )")
{
  return findFile(argv[1], false, false);
}

ConsoleFunction(getFileCount, S32, 2, 2, "(strPattern)")
{
  return countFiles(argv[1], false);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2, "(strPattern)")
{
  return findFile(argv[1], true, true);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2, "(string pattern)")
{
  return findFile(argv[1], false, true);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2, "(strPattern)")
{
  return countFiles(argv[1], true);
}

ConsoleFunction(getFileCRC, S32, 2, 2, "(filename)")
{
  const char* name = expand(argv[1]);
  U32 crc = 0;
  if (!name || !ResManager::get() || !ResManager::get()->getCrc(name, crc, 0xFFFFFFFF))
    return -1;
  // Scripts get the checksum as a signed number: 0x80000000 and above come out negative.
  return S32(crc);
}

ConsoleFunction(isFile, bool, 2, 2, "(fileName)")
{
  return knownFile(argv[1]) != nullptr;
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "(fileName)")
{
  char buffer[1024];
  const char* name = FileObjectPaths::writePath(argv[1], buffer, sizeof(buffer));
  if (!*name || !ResManager::get() || !ResManager::get()->isValidWriteFileName(name))
    return false;
  FileStream stream;
  // Reading is tried first so that a missing file is answered here, without being opened for
  // writing. An existing one is then opened for both to see whether the system allows it.
  if (!stream.open(name, FileStream::Read))
    return true; // does not exist yet
  stream.close();
  const bool ok = stream.open(name, FileStream::ReadWrite);
  stream.close();
  return ok;
}

ConsoleFunction(getDirectoryList, const char*, 2, 3, "(strPath, intDepth)")
{
  // A script's "/" stands for the empty relative name, not for the root of the disk.
  const char* path = std::strcmp(argv[1], "/") == 0 ? "" : argv[1];
  char full[1024];
  Platform::makeFullPathName(path, full, sizeof(full));
  // A path too long for the buffer comes back empty, which must not turn into "/" (the whole disk).
  if (!full[0]) {
    Con::errorf("getDirectoryList: the path is too long: %.64s...", argv[1]);
    return "";
  }
  std::string base = full;
  // The closing slash marks the path as a folder for the location check and the walk below.
  if (base.empty() || base.back() != '/')
    base += '/';
  // Folder names are read like files: only inside the game's folders and the player's folder, and not through a
  // link that leads out of them (a link to "/" is passed over, not walked).
  Platform::ScanLimits limits;
  ResManager* resources = ResManager::get();
  if (resources && resources->hasWriteablePaths()) {
    if (!resources->isValidReadFileName(base.c_str())) {
      ResManager::refuseRead(argv[1]);
      return "";
    }
    // The walk gets the manager's own list by pointer, not a copy, and uses it to judge where
    // links really lead.
    limits.realFolders = &resources->getReadFolders();
  }
  // Without a second argument, or with one that is not a number, the depth is 0.
  const S32 depth = argc > 2 ? std::atoi(argv[2]) : 0;
  Vector<const char*> directories;
  Platform::dumpDirectories(base.c_str(), directories, depth, true, &limits);
  std::string result;
  for (const char* d : directories)
  {
    if (!d || !*d)
      continue;
    // A tab goes before each name but the first, so two folders "a" and "b" give "a", tab, "b",
    // with none left over at the end.
    if (!result.empty())
      result += '\t';
    result += d;
  }
  char* out = Con::getReturnBuffer(U32(result.size()) + 1);
  std::memcpy(out, result.c_str(), result.size() + 1);
  return out;
}

ConsoleFunction(fileSize, S32, 2, 2, "(fileName)")
{
  // the size of the file isFile finds: none (-1) where it finds none
  const char* name = knownFile(argv[1]);
  return name ? Platform::getFileSize(name) : -1;
}

ConsoleFunction(fileDelete, bool, 2, 2, "(fileName)")
{
  const char* name = expand(argv[1]);
  if (!name)
    return false; // the expansion said why
  char full[1024];
  Platform::makeFullPathName(name, full, sizeof(full));
  // Deleting is writing: the same rule keeps "<dir>/../.." from reaching outside the writable paths, and nothing
  // outside the game's folders and the preferences folder is touched.
  FileObjectPaths::collapsedPath(name, full, sizeof(full));
  // The checks and the deletion use the same collapsed path; deleting by the script's own spelling
  // could reach a place that was not checked. Without a resource manager nothing can be checked,
  // so the call is refused.
  if (!full[0] || !FileObjectPaths::isReadableLocation(full) || !ResManager::get() ||
      !ResManager::get()->isValidWriteFileName(full)) {
    ResManager::refuseWrite(argv[1]);
    return false;
  }
  return Platform::fileDelete(full);
}

namespace {
/// The name with backslashes turned into "/", in the return buffer.
char* slashedCopy(const char* name)
{
  char* out = Con::getReturnBuffer(U32(std::strlen(name)) + 1);
  std::strcpy(out, name);
  Platform::forwardslash(out);
  return out;
}
} // namespace

ConsoleFunction(fileExt, const char*, 2, 2, "(fileName)")
{
  const char* dot = std::strrchr(argv[1], '.');
  // The dot is part of the result: "a/b.tar.gz" gives ".gz".
  return dot ? slashedCopy(dot) : "";
}

ConsoleFunction(fileBase, const char*, 2, 2, "fileBase(fileName)")
{
  char* name = slashedCopy(argv[1]);
  char* slash = std::strrchr(name, '/');
  char* part = slash ? slash + 1 : name;
  // The dot is looked for only after the last slash, so one in a folder's name does no harm:
  // "my.dir/file" gives "file", and "data/a.tar.gz" gives "a.tar". The result points into the
  // middle of the return buffer.
  if (char* dot = std::strrchr(part, '.'))
    *dot = 0;
  return part;
}

ConsoleFunction(fileName, const char*, 2, 2, "(filePathName)")
{
  char* name = slashedCopy(argv[1]);
  char* slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}

ConsoleFunction(filePath, const char*, 2, 2, "(fileName)")
{
  char* name = slashedCopy(argv[1]);
  char* slash = std::strrchr(name, '/');
  // A bare file name has no folder part. Otherwise the text is cut at the last slash, so
  // "data/maps/a.mis" gives "data/maps".
  if (!slash)
    return "";
  *slash = 0;
  return name;
}

ConsoleFunctionGroupEnd(FileSystem);

ConsoleFunction(expandFilename, const char*, 2, 2, "(string filename)")
{
  char* out = Con::getReturnBuffer(1024);
  // The result needs no check: a failed expansion leaves the buffer empty, and the script receives
  // that. The size given must match the buffer requested above.
  Con::expandFilename(out, 1024, argv[1]);
  return out;
}

// Gives the same result as expandFilename for any name.
ConsoleFunction(expandOldFilename, const char*, 2, 2, "(string filename)")
{
  char* out = Con::getReturnBuffer(1024);
  Con::expandFilename(out, 1024, argv[1]);
  return out;
}
