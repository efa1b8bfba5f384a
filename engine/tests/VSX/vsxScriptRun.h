// Script tests that need media: the test writes its images into a scratch project, puts a script of
// engine/tests/VSX/scripts there as the entry script, and runs it headless through tools/run-script-test.sh (which
// checks the "N passed, N failed" line and the "// console:" lines of the script). Screenshot tests read back the
// PNG files the script wrote.
#pragma once

#include "dgl/bitmapTestSupport.h"
#include "platform/tempDir.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace vsxScriptRun {

/// The source tree, found by cutting the data folder's path (it need not exist while the engine starts).
inline std::string sourceRoot()
{
  std::string root = VORANT_TEST_DATA_DIR;
  const std::string dataSuffix = "/engine/tests/data";
  if (root.size() > dataSuffix.size() && root.compare(root.size() - dataSuffix.size(), dataSuffix.size(), dataSuffix) == 0)
    root.resize(root.size() - dataSuffix.size());
  return root;
}

/// The start of a shell command that runs a program under the tests' hang detector: it is stopped once it has used
/// `seconds` of processor time, or run five times that long (tools/run-with-time-limit.sh), and the command's status
/// is then 124. A busy machine stretches a run's real time, not the processor time it needs.
inline std::string hangLimit(int seconds)
{
  return sourceRoot() + "/tools/run-with-time-limit.sh " + std::to_string(seconds) + " ";
}

inline std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs a shell command and gathers what it printed; the command's status as pclose() gives it, -1 when it could
/// not be started.
inline int runCommand(const std::string& command, std::string& output)
{
  output.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return -1;
  char line[1024];
  while (std::fgets(line, sizeof(line), pipe))
    output += line;
  return pclose(pipe);
}

/// Writes a bitmap as a PNG file below the project.
inline void writePng(const TempDir& project, const std::string& rel, const GBitmap& bitmap)
{
  project.writeFile(rel, BitmapTest::writeWith([&](Stream& s) { return bitmap.writePNG(s); }));
}

/// A bitmap of one colour per (x / cellWidth, y / cellHeight) cell, from the given function.
inline GBitmap* makeBitmap(U32 w, U32 h, GBitmap::BitmapFormat format,
                           const std::function<ColorI(U32 x, U32 y)>& colour)
{
  GBitmap* b = new GBitmap(w, h, false, format);
  const U32 bpp = b->getBytesPerPixel();
  for (U32 y = 0; y < h; y++)
    for (U32 x = 0; x < w; x++) {
      const ColorI c = colour(x, y);
      U8* p = b->getAddress(S32(x), S32(y));
      p[0] = c.red, p[1] = c.green, p[2] = c.blue;
      if (bpp == 4)
        p[3] = c.alpha;
    }
  return b;
}

/// Runs the script file engine/tests/VSX/scripts/<name> as the project's entry script; true when it passed.
inline bool runScript(const TempDir& project, const std::string& name, std::string& output)
{
  const std::string root = sourceRoot();
  project.writeFile("main.cs", readFile(root + "/engine/tests/VSX/scripts/" + name));
  const std::string suppressions = root + "/tools/gl-driver-leaks.supp";
  const std::string command = "LSAN_OPTIONS=suppressions=" + suppressions + " " + root +
                              "/tools/run-script-test.sh " + VORANT_BINARY + " " + project.path() +
                              " </dev/null 2>&1";
  return runCommand(command, output) == 0;
}

/// Reads a PNG file.
inline bool readPng(const std::string& path, GBitmap& frame)
{
  std::string bytes = readFile(path);
  if (bytes.empty())
    return false;
  MemStream stream(U32(bytes.size()), bytes.data());
  return frame.readPNG(stream);
}

} // namespace vsxScriptRun
