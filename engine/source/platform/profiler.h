// Profiler zone macros. A zone is a named, timed scope on the main thread; without the profiler engine
// the macros compile to nothing.
#pragma once

#define PROFILE_START(name) ((void)0)
#define PROFILE_END() ((void)0)
#define PROFILE_SCOPE(name) ((void)0)
