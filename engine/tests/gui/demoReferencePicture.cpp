/*
 * Decodes a screenshot, checks its size, then either saves it as a reference or counts the pixels
 * that differ from the stored one. The work sits in a void helper because gtest's ASSERT macros
 * return without a value, so the result travels through a flag. A failed assertion leaves that
 * flag false, so false alone does not mean the pictures matched.
 */
#include "demoReferencePicture.h"
#include "../VSX/vsxScriptRun.h"
#include "core/fileStream.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool demoReadPicture(const std::string& path, GBitmap& bitmap)
{
  FileStream stream;
  return stream.open(path.c_str(), FileStream::Read) && bitmap.readPNG(stream);
}

namespace
{
void demoComparePictures(const std::string& shot, const std::string& name, const std::string& context,
                         const std::vector<DemoPictureArea>& skip, bool& written)
{
  GBitmap frame;
  ASSERT_TRUE(demoReadPicture(shot, frame)) << context;
  ASSERT_EQ(frame.getWidth(), 800u);
  ASSERT_EQ(frame.getHeight(), 600u);
  // An empty value counts as unset. The size checks come first, so a shot of another size is never
  // written as a reference.
  if (const char* out = std::getenv("VORANT_DEMO_REFERENCE_OUT"); out && *out)
  {
    FileStream stream;
    ASSERT_TRUE(stream.open((std::string(out) + "/" + name).c_str(), FileStream::Write));
    ASSERT_TRUE(frame.writePNG(stream, true));
    std::printf("reference picture written to %s/%s\n", out, name.c_str());
    written = true;
    return;
  }
  GBitmap reference;
  ASSERT_TRUE(demoReadPicture(vsxScriptRun::sourceRoot() + "/engine/tests/demo/" + name, reference));
  // The loop reads both bitmaps at the same x and y, so unequal sizes must stop here.
  ASSERT_EQ(reference.getWidth(), frame.getWidth());
  ASSERT_EQ(reference.getHeight(), frame.getHeight());
  U32 missed = 0, firstX = 0, firstY = 0;
  for (U32 y = 0; y < frame.getHeight(); ++y)
    for (U32 x = 0; x < frame.getWidth(); ++x)
    {
      if (std::any_of(skip.begin(), skip.end(),
                      [&](const DemoPictureArea& s) { return x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1; }))
        continue;
      const U8* a = frame.getAddress(S32(x), S32(y));
      const U8* b = reference.getAddress(S32(x), S32(y));
      bool near = true;
      // Only the first three channels count. 100 against 108 matches, 100 against 109 misses.
      for (U32 c = 0; c < 3; ++c)
        near = near && std::abs(int(a[c]) - int(b[c])) <= 8;
      // The counter's old value is 0 only once, so the position kept is the first miss in row
      // order.
      if (!near && missed++ == 0)
        firstX = x, firstY = y;
    }
  EXPECT_LE(missed, 200u) << "first different pixel at " << firstX << "," << firstY << "\n" << context;
}
} // namespace

bool demoCompareWithReference(const std::string& shot, const std::string& name, const std::string& context,
                              const std::vector<DemoPictureArea>& skip)
{
  bool written = false;
  demoComparePictures(shot, name, context, skip, written);
  return written;
}
