// Writes the example game's trophy shape: vorant_make_trophy <file.dts>
#include "trophyShape.h"

#include <cstdio>

// Exits with 2 on wrong usage, 1 when the file cannot be opened or fully written.
int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.dts>\n", argv[0]);
    return 2;
  }
  const DtsTest::Bytes bytes = DtsTest::writeShape(DemoTrophy::trophyShape());
  FILE* file = std::fopen(argv[1], "wb");
  bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a complete fwrite alone does not prove
  // success.
  if (file && std::fclose(file) != 0)
    written = false;
  if (!written) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
