// Where the files that scripts name by hand are read and written.
//
// A script's name is expanded first ("~/" and "./" relative to the running script; backslashes count as "/").
// Scripts write inside the user's preferences folder: a relative name is placed there, a full name is taken when
// it already lies there. Reads find a file of the preferences folder first, then the game's own file; nothing
// outside the game's folders and the preferences folder is read. Every path handed out is full and collapsed,
// so a file is looked up by the same path that its writer registered.
#pragma once

#include "platform/types.h"

namespace FileObjectPaths
{
/// A script's file name made ready for writing under the preferences folder: "" (with an error) when refused.
const char* writePath(const char* fileName, char* buffer, U32 size);
/// The same for writers that take a full name as it is: a full name may also lie in one of the game's writable
/// paths when it has set any.
const char* namedWritePath(const char* fileName, char* buffer, U32 size);
/// A script's file name made ready for reading: the preferences folder's file when the resource manager knows
/// it, else the game's; "" (with an error) when the name, or a symbolic link on its way, leads outside the game's
/// folders and the preferences folder (the resource manager's read rule).
const char* readPath(const char* fileName, char* buffer, U32 size);
/// Whether a full, collapsed path lies inside the game's folders (its main script and current directories) or
/// the preferences folder.
bool isReadableLocation(const char* fullPath);
/// The name made full against the current directory, with "." and ".." collapsed; "" when too long.
const char* collapsedPath(const char* name, char* buffer, U32 size);
} // namespace FileObjectPaths
