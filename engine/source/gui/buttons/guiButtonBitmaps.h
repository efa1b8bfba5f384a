// Loading the pictures of buttons: names from stored screen files may carry backslashes, which become slashes
// before the texture manager looks the file up (its look-up ignores case).
#pragma once

#include "dgl/gTexManager.h"

#include <string>

/// The name with every backslash made a slash.
std::string normaliseBitmapName(const char* name);
/// A clamped single-level texture of the named file; empty for an empty name or a file that does not load.
TextureHandle loadButtonBitmap(const std::string& name);
