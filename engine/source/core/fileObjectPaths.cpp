#include "core/fileObjectPaths.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"

#include <cstring>
#include <strings.h>

namespace FileObjectPaths
{
namespace
{
constexpr U32 kPathSize = 1024;

/// True when path lies inside directory (ignoring case, as the resource manager compares): it starts with it and
/// goes on with "/" or ends there.
bool isInside(const char* path, const char* directory)
{
  if (!path || !directory)
    return false;
  size_t length = std::strlen(directory);
  while (length && directory[length - 1] == '/')
    --length;
  if (length == 0)
    return false;
  return strncasecmp(path, directory, length) == 0 && (path[length] == '/' || path[length] == 0);
}

const char* prefsFolder()
{
  const char* prefs = getPrefsPath(nullptr);
  return prefs && *prefs ? prefs : nullptr;
}

const char* copyOut(const char* path, char* buffer, U32 size)
{
  const size_t length = std::strlen(path);
  if (length + 1 > size) {
    buffer[0] = 0;
    return buffer;
  }
  std::memmove(buffer, path, length + 1);
  return buffer;
}

/// The script's name expanded, backslashes turned into "/"; false when it cannot be expanded.
bool expandName(const char* fileName, char* expanded, U32 size)
{
  expanded[0] = 0;
  if (!fileName || !*fileName || std::strlen(fileName) >= size)
    return false;
  if (!Con::expandFilename(expanded, size, fileName))
    return false;
  Platform::forwardslash(expanded);
  return expanded[0] != 0;
}

/// The name's place in the preferences folder: a full name that lies there is itself, a relative one is placed
/// there; "" for a full name elsewhere, or a relative name that climbs out (getPrefsPath refuses those, and says so:
/// reported is then set).
const char* prefsForm(const char* expanded, char* buffer, U32 size, bool* reported = nullptr)
{
  buffer[0] = 0;
  if (reported)
    *reported = false;
  if (Platform::isFullPath(expanded)) {
    collapsedPath(expanded, buffer, size);
    if (buffer[0] && !isInside(buffer, prefsFolder()))
      buffer[0] = 0;
    return buffer;
  }
  // A relative name that already names a place inside the preferences folder (as findFirstFile returns them)
  char full[kPathSize];
  collapsedPath(expanded, full, sizeof(full));
  if (full[0] && isInside(full, prefsFolder()))
    return copyOut(full, buffer, size);
  const char* placed = getPrefsPath(expanded);
  if (placed && *placed)
    collapsedPath(placed, buffer, size);
  else if (!placed && reported)
    *reported = true;
  return buffer;
}

const char* refuseWrite(const char* fileName, char* buffer,
                        const char* why = "scripts write inside the preferences folder only")
{
  // a name too long to be a path is shown cut
  Con::errorf("Cannot write '%.256s': %s.", fileName ? fileName : "", why);
  buffer[0] = 0;
  return buffer;
}
/// A name that could not be expanded: the expansion reports its own failures, an empty or overlong name is
/// reported here.
const char* refuseUnexpanded(const char* fileName, char* buffer)
{
  if (!fileName || !*fileName)
    return refuseWrite(fileName, buffer, "no file is named");
  if (std::strlen(fileName) >= kPathSize)
    return refuseWrite(fileName, buffer, "the name is too long");
  buffer[0] = 0;
  return buffer;
}
/// Whether a name has a ".." part (a backslash counts as "/").
bool climbsOut(const char* name)
{
  for (const char* part = name; *part;) {
    const size_t length = std::strcspn(part, "/\\");
    if (length == 2 && part[0] == '.' && part[1] == '.')
      return true;
    part += length;
    while (*part == '/' || *part == '\\')
      ++part;
  }
  return false;
}
/// getPrefsPath refused the name with its own words ("cannot be relative"): a name refused for its ".." gets
/// the writers' line that says so.
const char* refusedAsRelative(const char* fileName, const char* expanded, char* buffer)
{
  if (climbsOut(expanded))
    ResManager::refuseWrite(fileName);
  buffer[0] = 0;
  return buffer;
}
} // namespace

const char* collapsedPath(const char* name, char* buffer, U32 size)
{
  if (!size)
    return "";
  buffer[0] = 0;
  if (!name || !*name)
    return buffer;
  while ((name[0] == '/' || name[0] == '\\') && (name[1] == '/' || name[1] == '\\'))
    ++name;
  if (name[0] == '/' || name[0] == '\\')
    Platform::makeFullPathName(name + 1, buffer, size, "/");
  else
    Platform::makeFullPathName(name, buffer, size);
  return buffer;
}

bool isReadableLocation(const char* fullPath)
{
  return isInside(fullPath, Platform::getMainScriptDirectory()) ||
         isInside(fullPath, Platform::getCurrentDirectory()) || isInside(fullPath, prefsFolder());
}

const char* writePath(const char* fileName, char* buffer, U32 size)
{
  if (!size)
    return "";
  buffer[0] = 0;
  char expanded[kPathSize];
  if (!expandName(fileName, expanded, sizeof(expanded)))
    return refuseUnexpanded(fileName, buffer);
  bool reported = false;
  prefsForm(expanded, buffer, size, &reported);
  if (reported)
    return refusedAsRelative(fileName, expanded, buffer);
  return buffer[0] ? buffer : refuseWrite(fileName, buffer);
}

const char* namedWritePath(const char* fileName, char* buffer, U32 size)
{
  if (!size)
    return "";
  buffer[0] = 0;
  char expanded[kPathSize];
  if (!expandName(fileName, expanded, sizeof(expanded)))
    return refuseUnexpanded(fileName, buffer);
  bool reported = false;
  prefsForm(expanded, buffer, size, &reported);
  if (reported)
    return refusedAsRelative(fileName, expanded, buffer);
  if (buffer[0])
    return buffer;
  if (!Platform::isFullPath(expanded))
    return refuseWrite(fileName, buffer);
  // a full name elsewhere: only inside a writable path the game has set
  ResManager* resources = ResManager::get();
  collapsedPath(expanded, buffer, size);
  if (buffer[0] && resources && resources->hasWriteablePaths() && resources->isValidWriteFileName(buffer))
    return buffer;
  return refuseWrite(fileName, buffer);
}

const char* readPath(const char* fileName, char* buffer, U32 size)
{
  if (!size)
    return "";
  buffer[0] = 0;
  char expanded[kPathSize];
  if (!expandName(fileName, expanded, sizeof(expanded)))
    return buffer;
  ResManager* resources = ResManager::get();
  char prefs[kPathSize];
  prefsForm(expanded, prefs, sizeof(prefs));
  if (prefs[0] && resources && resources->findExact(prefs))
    return copyOut(prefs, buffer, size);
  collapsedPath(expanded, buffer, size);
  if (buffer[0] && resources) {
    // A catalogued file lies inside by the catalogue's own rule; any other must really lead inside, links and all.
    if (ResourceObject* known = resources->find(buffer))
      return copyOut(resources->buildPath(known->path, known->name), buffer, size);
    if (isReadableLocation(buffer) && resources->isValidReadFileName(buffer))
      return buffer;
  } else if (buffer[0] && isReadableLocation(buffer)) {
    return buffer;
  }
  ResManager::refuseRead(fileName);
  buffer[0] = 0;
  return buffer;
}
} // namespace FileObjectPaths
