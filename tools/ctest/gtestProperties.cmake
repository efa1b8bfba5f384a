# Read by CTest after the discovered GoogleTest cases (CMakeLists.txt adds it as a test include file): properties of
# single discovered cases, which the discovery itself cannot set.

# The tab book's draw test leaves the offscreen GL driver's threads in a state in which the leak checker's tracer,
# stopping every thread at exit, faults. The test's own checks pass; leaks are checked by every other draw test.
set_tests_properties("ButtonDrawTest.TabBookFillsItsTabsByState" PROPERTIES ENVIRONMENT
  "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;VORANT_HEADLESS=1;ASAN_OPTIONS=detect_leaks=0")
