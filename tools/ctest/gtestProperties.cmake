# Read by CTest after the discovered GoogleTest cases (CMakeLists.txt adds it as a test include file): properties of
# single discovered cases, which the discovery itself cannot set.
