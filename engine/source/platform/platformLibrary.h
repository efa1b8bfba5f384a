// Shared libraries loaded at run time: the sound layer reaches its OpenAL library this way.
#pragma once

namespace Platform {

/// Loads a shared library by file name (searched on the system's library path); null when it cannot be loaded.
void* loadLibrary(const char* fileName);
/// Releases a library loaded with loadLibrary; null is ignored.
void freeLibrary(void* library);
/// The address of an exported symbol, or null when the library does not export it.
void* findLibrarySymbol(void* library, const char* name);

} // namespace Platform
