// Shared libraries loaded at run time: the sound layer reaches its OpenAL library this way.
#pragma once

namespace Platform {

/// Loads a shared library by file name (searched on the system's library path); null when it cannot be loaded.
void* loadLibrary(const char* fileName);
/// Releases a library loaded with loadLibrary; null is ignored.
void freeLibrary(void* library);
/// The address of an exported symbol, or null when the library does not export it.
void* findLibrarySymbol(void* library, const char* name);

/// Loads a library the engine calls through a table of its own (SDL, the font and video libraries), for the rest
/// of the process. When it cannot be loaded, says so on the console ("Could not load the <what> library <file>:
/// <reason>") and answers null.
void* loadSystemLibrary(const char* what, const char* fileName);
/// A function such a library must export: null, after a console error naming it, when it does not.
void* findRequiredSymbol(void* library, const char* what, const char* fileName, const char* name);

} // namespace Platform
