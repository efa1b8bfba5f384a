// Program entry of the vorant executable.
#include "platform/types.h"

#include <cstdio>

int main(int argc, char** argv)
{
  (void)argc;
  (void)argv;
  std::printf("%s %s (version %d)\n", VORANT_PRODUCT_NAME, VORANT_VERSION_STRING, VORANT_VERSION_NUMBER);
  return 0;
}
