// Defaults of AddressSanitizer's run-time for the sanitizer builds of every program (the engine, the tests, the
// tools); ASAN_OPTIONS in the environment still sets any of them.
//
// intercept_tls_get_addr=0: the run-time keeps its own record of the thread-local blocks that glibc allocates
// for libraries loaded after start (the GL driver and its LLVM), and guesses each block's extent from where it
// starts: a block 16 bytes into a page is taken for an old glibc's block with its start and size written in
// front of it. Today's glibc allocates those blocks with malloc, so what lies in front is the sanitizer's own
// chunk header. The leak check at exit then scans a range made up from that header and faults on unmapped memory
// ("Tracer caught signal 11"), after every test has passed. LLVM's 24-byte block, allocated when the driver first
// compiles a shader, lands there in about one heap layout in 256. Without the record nothing is lost to the leak
// check: each thread's block vector holds the blocks, and the check scans it with the thread's static block
// (heap-allocated vectors are reached from there); the engine's own thread-locals are in that static block.
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)

// The run-time calls this while it starts, before its checks can work, so it carries none; exported, it takes
// the place of the run-time's own weak default.
extern "C" __attribute__((no_sanitize("address", "undefined"), visibility("default"), used)) const char*
__asan_default_options()
{
  return "intercept_tls_get_addr=0";
}

#endif
