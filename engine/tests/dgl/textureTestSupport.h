// Shared set-up of the texture manager tests: a console and object system, a texture manager made anew for each
// test with its settings at their defaults, and a resource manager over a private directory into which the tests
// write their image files.
#pragma once

#include "bitmapTestSupport.h"

#include <cstdio>
#include <memory>

#include "../platform/tempDir.h"
#include "console/simTestSupport.h"
#include "core/fileStream.h"
#include "dgl/gTexManager.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformFiles.h"
#include "platform/platformState.h"

class TextureTestBase : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
    TextureManager::create();
    TextureManager::getSettings() = TextureManager::Settings();
  }
  void TearDown() override
  {
    if (ResManager::get())
      ResManager::destroy();
    TextureManager::destroy();
    Platform::setCurrentDirectory(mOldDirectory.c_str());
    SimTest::TearDown();
  }

  /// The resource manager over the test directory, with the image readers registered. Files written before
  /// this call are catalogued.
  void startResources()
  {
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->setWriteablePath(mDir.path().c_str());
    ResManager::get()->addPath(mDir.path().c_str());
  }

  /// The colour of pixel (x, y) in the images writePng makes.
  static void sourceColor(U32 x, U32 y, ColorI& color)
  {
    color.set(U8(x * 7 + y), U8(x + y * 3), U8(x ^ y), 255);
  }
  static GBitmap* sourceBitmap(U32 w, U32 h)
  {
    GBitmap* b = new GBitmap(w, h, false, GBitmap::RGB);
    for (U32 y = 0; y < h; ++y)
      for (U32 x = 0; x < w; ++x) {
        ColorI c;
        sourceColor(x, y, c);
        U8* p = b->getAddress(S32(x), S32(y));
        p[0] = c.red, p[1] = c.green, p[2] = c.blue;
      }
    return b;
  }

  void writeBytes(const std::string& rel, const std::string& bytes) { mDir.writeFile(rel, bytes); }
  void writePng(const std::string& rel, U32 w, U32 h)
  {
    std::unique_ptr<GBitmap> b(sourceBitmap(w, h));
    writeBytes(rel, BitmapTest::writeWith([&](Stream& s) { return b->writePNG(s); }));
  }
  void writeJpeg(const std::string& rel, U32 w, U32 h, bool grey = false)
  {
    GBitmap b(w, h, false, grey ? GBitmap::Alpha : GBitmap::RGB);
    std::memset(b.getWritableBits(), 0x80, b.getByteSize());
    writeBytes(rel, BitmapTest::writeWith([&](Stream& s) { return b.writeJPEG(s); }));
  }
  void removeFile(const std::string& rel) { std::remove((mDir / rel).c_str()); }

  static U32 objectCount()
  {
    U32 count = 0;
    for (TextureObject* o = TextureManager::getFirstObject(); o; o = o->next)
      ++count;
    return count;
  }

  TempDir mDir;
  std::string mOldDirectory;
};
