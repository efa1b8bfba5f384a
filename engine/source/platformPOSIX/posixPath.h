// Host path resolution shared by the POSIX file code.
#pragma once

#include <string>

namespace PosixPath {

/// Turns an engine path into the host path that names it: "\" becomes "/", and every component that does not
/// exist with its exact spelling is matched against its directory without regard to ASCII case (an exact match
/// always wins; of several case-blind matches the first in byte order is taken). Components from the first one
/// that matches nothing on are kept as given, so a file about to be created keeps the caller's spelling.
/// Directory listings are cached per directory and re-read when the directory changes.
std::string resolve(const char* path);

} // namespace PosixPath
