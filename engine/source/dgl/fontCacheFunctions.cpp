// Script functions that fill, report, write, export, import and copy font caches.
#include "console/console.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "core/unicode.h"
#include "dgl/gFont.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* fontCacheDirectory()
{
  // The variable is read on each call, so a script can change the directory between two calls.
  return Con::getVariable("$GUI::fontCacheDirectory");
}

Resource<GFont> findFont(const char* face, U32 size)
{
  return GFont::create(face, size, fontCacheDirectory());
}

/// The full names of every ".uft" resource, copied out of the resource manager's shared match buffer.
std::vector<std::string> fontCacheFiles()
{
  std::vector<std::string> files;
  ResManager* manager = ResManager::get();
  // Without a manager the list is empty, so the callers' loops, which go straight to the manager,
  // do not run.
  if (!manager)
    return files;
  FindMatch match("*.uft", 4096);
  manager->findMatches(&match);
  for (const char* name : match.matchList)
    files.emplace_back(name);
  return files;
}

void printRule()
{
  Con::printf("--------------------------------------------------------------------------");
}

/// A whole-number argument, clamped to the range of S32.
S64 argNumber(const char* text)
{
  // Base 10 only: "0x41" stops at the x and gives 0, as does text with no digits. Values too large
  // for 64 bits saturate in strtoll and are then clamped like the others.
  const long long value = std::strtoll(text, nullptr, 10);
  return std::clamp<S64>(value, S32_MIN, S32_MAX);
}

/// A size, padding or kerning argument: negative values count as 0.
U32 argInt(const char* text)
{
  // The result is at most 2147483647, so the casts back to S32 in the messages below keep the
  // value.
  return U32(std::max<S64>(argNumber(text), 0));
}

/// Generates every code point from first up to, not including, end, each taken as 16 bits; the prefix names
/// the caller in warnings. A range wider than the 65536 code units visits each unit once.
void populateRange(GFont* font, S64 first, S64 end, const char* caller)
{
  // From 65 to 91 this generates 65 to 90. The bounds come from argNumber and fit 32 bits, so the
  // 64-bit counter and the difference cannot overflow.
  for (S64 c = first; c < end && c - first < S64(GFont::CodePointCount); ++c)
  {
    // Only the low 16 bits count: -1 becomes 0xFFFF and 65536 becomes 0. A unit that fails is
    // reported and the loop goes on with the next.
    const UTF16 unit = UTF16(c & 0xFFFF);
    if (!font->loadCharInfo(unit))
      Con::warnf("%s - skipping invalid char 0x%x", caller, unsigned(unit));
  }
}

} // namespace

ConsoleFunctionGroupBegin(FontCache, "Functions that manage the font caches.");

// The counts 4, 4 include the function's own name in argv[0], so scripts pass exactly three
// arguments.
ConsoleFunction(populateFontCacheString, void, 4, 4, "(faceName, size, string) - Generate the glyphs of a string.")
{
  const U32 size = argInt(argv[2]);
  Resource<GFont> font = findFont(argv[1], size);
  if (!font.isValid())
  {
    Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], S32(size));
    return;
  }
  if (!font->hasPlatformFont())
  {
    Con::errorf("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                argv[1], S32(size));
    return;
  }
  // Measuring the string generates each of its glyphs.
  font->getStrWidthPrecise(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) - Generate the glyphs of a range of code points.")
{
  const U32 size = argInt(argv[2]);
  const S64 first = argNumber(argv[3]);
  const S64 end = argNumber(argv[4]);
  // Equal bounds pass this test and generate nothing, since the end is not part of the range. The
  // check comes before the font is looked up, so a reversed range loads nothing.
  if (end < first)
  {
    Con::errorf("populateFontCacheRange - range start is after end!");
    return;
  }
  Resource<GFont> font = findFont(argv[1], size);
  if (!font.isValid())
  {
    Con::errorf("populateFontCacheRange - could not load font '%s %d'!", argv[1], S32(size));
    return;
  }
  if (!font->hasPlatformFont())
  {
    Con::errorf("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                argv[1], S32(size));
    return;
  }
  populateRange(font, first, end, "populateFontCacheRange");
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2, "(string) - Generate the glyphs of a string in every font.")
{
  const std::vector<std::string> files = fontCacheFiles();
  Con::printf("Populating font cache with string '%s' (%d fonts found)", argv[1], S32(files.size()));
  for (const std::string& file : files)
  {
    // Fonts are loaded by file name here, not through findFont, because the search yields neither
    // face name nor size.
    Resource<GFont> font(ResManager::get()->load(file.c_str()));
    if (!font.isValid())
    {
      Con::errorf(" o Couldn't load font : %s", file.c_str());
      // One font that fails is reported and skipped; the remaining ones are still filled.
      continue;
    }
    if (!font->hasPlatformFont())
    {
      Con::errorf("populateAllFontCacheString - font '%s' has no platform font! Cannot generate more characters.",
                  file.c_str());
      continue;
    }
    // The width is of no interest: measuring is what generates the missing glyphs.
    font->getStrWidthPrecise(argv[1]);
  }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) - Generate the glyphs of a range of code points in every font.")
{
  const S64 first = argNumber(argv[1]);
  const S64 end = argNumber(argv[2]);
  if (end < first)
  {
    Con::errorf("populateAllFontCacheRange - range start is after end!");
    return;
  }
  const std::vector<std::string> files = fontCacheFiles();
  // The bounds are printed as unsigned 32-bit hex, so a negative start such as -1 shows as
  // 0xffffffff.
  Con::printf("Populating font cache with range 0x%x to 0x%x (%d fonts found)", unsigned(first), unsigned(end),
              S32(files.size()));
  for (const std::string& file : files)
  {
    Resource<GFont> font(ResManager::get()->load(file.c_str()));
    if (!font.isValid())
    {
      Con::errorf(" o Couldn't load font : %s", file.c_str());
      continue;
    }
    if (!font->hasPlatformFont())
    {
      Con::errorf("populateAllFontCacheRange - font '%s' has no platform font! Cannot generate more characters.",
                  file.c_str());
      continue;
    }
    Con::printf("   o Populating font '%s'", file.c_str());
    // A bad code point is warned about once for each font, since every font walks the whole range
    // again.
    populateRange(font, first, end, "populateAllFontCacheRange");
  }
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1, "() - Report the fonts in the font cache.")
{
  const std::vector<std::string> files = fontCacheFiles();
  printRule();
  Con::printf("   Font Cache Usage Report (%d fonts found)", S32(files.size()));
  for (const std::string& file : files)
  {
    Resource<GFont> font(ResManager::get()->load(file.c_str()));
    if (!font.isValid())
    {
      Con::errorf(" o Couldn't load font : %s", file.c_str());
      continue;
    }
    Con::printf("   '%s' %dpt", font->getFontFaceName(), S32(font->getFontSize()));
    Con::printf("      - %d texture sheets, %d mapped characters.", S32(font->getSheetCount()),
                S32(font->getMappedCount()));
    U32 first = 0, last = 0;
    // The two bounds are printed only when the call reports a range; a font with nothing mapped
    // takes the other branch.
    if (font->getMappedRange(first, last))
      Con::printf("      - Codepoints range from 0x%x to 0x%x.", first, last);
    else
      Con::printf("      - No mapped codepoints.");
    Con::printf("      - Platform font is %s.", font->hasPlatformFont() ? "present" : "not present");
  }
}

ConsoleFunction(writeFontCache, void, 1, 1, "() - Write every cached font to its cache file.")
{
  // None of the populate functions above calls write; this function writes out what the loaded
  // fonts hold at the time of the call.
  const std::vector<std::string> files = fontCacheFiles();
  printRule();
  Con::printf("   Writing font cache to disk (%d fonts found)", S32(files.size()));
  for (const std::string& file : files)
  {
    Resource<GFont> font(ResManager::get()->load(file.c_str()));
    if (!font.isValid())
    {
      Con::errorf(" o Couldn't find font : %s", file.c_str());
      continue;
    }
    // A font without a cache path of its own is written back under the resource name it was found
    // by.
    const char* path = font->getCachePath() ? font->getCachePath() : file.c_str();
    Con::printf("      o Writing '%s' to disk...", path);
    // A cache file is made again whenever it is lost: the disk is not waited for.
    ReplacingFileStream stream;
    if (!stream.open(path, ReplacingFileStream::Replace, ReplacingFileStream::NoSync))
    {
      // A refused open gets no message here; any other failure to open does. Either way the loop
      // moves on to the next font.
      if (!stream.wasRefused())
        Con::errorf("      o Could not open '%s' for write!", path);
      continue;
    }
    // A font that could not be written whole (the error is printed) leaves the old cache as it was.
    if (font->write(stream))
      stream.commit();
    else
      stream.discard();
  }
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(faceName, size, fileName, padding, kerning) - Write a font's glyphs as one PNG strip.")
{
  const U32 size = argInt(argv[2]);
  Resource<GFont> font = findFont(argv[1], size);
  if (!font.isValid())
  {
    Con::errorf("exportCachedFont - could not load font '%s %d'!", argv[1], S32(size));
    return;
  }
  // Both numbers go through argInt, so a negative padding or kerning reaches the font as 0.
  font->exportStrip(argv[3], U32(argInt(argv[4])), U32(argInt(argv[5])));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(faceName, size, fileName, padding, kerning) - Replace a font's glyphs from an edited PNG strip.")
{
  const U32 size = argInt(argv[2]);
  Resource<GFont> font = findFont(argv[1], size);
  if (!font.isValid())
  {
    Con::errorf("importCachedFont - could not load font '%s %d'!", argv[1], S32(size));
    return;
  }
  // The font is changed through the shared resource, and this function writes no cache file. A
  // call to writeFontCache afterwards takes the imported glyphs to disk if the search finds the
  // font's file.
  font->importStrip(argv[3], U32(argInt(argv[4])), U32(argInt(argv[5])));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFaceName, size, newFaceName) - Copy a font's cache to the cache file of another face name.")
{
  const U32 size = argInt(argv[2]);
  // Worked out first, so that without a path for the new name nothing is loaded or written.
  const char* copyName = GFont::getCachePathFor(argv[3], size, fontCacheDirectory(), 0);
  if (!copyName)
    return;
  Resource<GFont> font = findFont(argv[1], size);
  if (!font.isValid())
  {
    Con::errorf(" o Couldn't find font : %s", copyName);
    return;
  }
  Con::printf("      o Writing duplicate font '%s' to disk...", copyName);
  // What is written is the source font itself; the new face name only decides the path. As in
  // writeFontCache, the file is replaced on commit, so an existing cache of that name survives a
  // failed write.
  ReplacingFileStream stream;
  if (!stream.open(copyName, ReplacingFileStream::Replace, ReplacingFileStream::NoSync))
  {
    if (!stream.wasRefused())
      Con::errorf("      o Could not open '%s' for write!", copyName);
    return;
  }
  // A font that could not be written whole (the error is printed) leaves the old cache as it was.
  if (font->write(stream))
    stream.commit();
  else
    stream.discard();
}

ConsoleFunctionGroupEnd(FontCache);
