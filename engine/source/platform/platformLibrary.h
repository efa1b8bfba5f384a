// Shared libraries loaded at run time: the sound layer reaches its OpenAL library this way.
#pragma once

namespace Platform {

/// Loads a shared library by file name (searched on the system's library path); null when it cannot be loaded.
/// The library stays mapped until the process ends, whoever closes it (see librariesStayLoaded).
void* loadLibrary(const char* fileName);
/// Releases a library loaded with loadLibrary (its handle, not its mapping); null is ignored.
void freeLibrary(void* library);

/// Whether libraries stay mapped until the process ends. System libraries (the GL driver above all) keep the only
/// pointer to some of their heap blocks in their own data; unmapped at shutdown, those blocks would look leaked to
/// the leak check at exit, from code it can no longer name. VORANT_UNLOAD_LIBRARIES=1 turns this off, so that a
/// test can show what the leak check then reports.
bool librariesStayLoaded();
/// The dlopen flags of every library the engine loads itself (local binding, kept to the end of the process).
int libraryLoadFlags();
/// Marks every library loaded so far, by the engine or by a library it called (SDL's GL loader, the driver it
/// picks, OpenAL's back ends), as never to be unmapped. Called once such a library has done its loading.
void keepLoadedLibrariesToExit();
/// The address of an exported symbol, or null when the library does not export it.
void* findLibrarySymbol(void* library, const char* name);

/// Loads a library the engine calls through a table of its own (SDL, the font and video libraries), for the rest
/// of the process. When it cannot be loaded, says so on the console ("Could not load the <what> library <file>:
/// <reason>") and answers null.
void* loadSystemLibrary(const char* what, const char* fileName);
/// A function such a library must export: null, after a console error naming it, when it does not.
void* findRequiredSymbol(void* library, const char* what, const char* fileName, const char* name);

} // namespace Platform
