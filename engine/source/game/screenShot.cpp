// screenShot: the canvas's frame written to a PNG or JPEG file.
//
// The frame is drawn again into the buffer frames are drawn into (the back buffer of a double-buffered window)
// and read from there before any swap. Reading the front buffer after a swap gives whatever the window system
// keeps there, which under some X servers is black.
#include "console/console.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"
#include "platform/GLFunctionTable.h"

#include <cstring>
#include <vector>

ConsoleFunction(screenShot, void, 3, 3, "(string file, string format) Writes the canvas's frame to a file; "
                                        "format \"JPEG\" writes a JPEG, anything else a PNG.")
{
  if (!Canvas)
  {
    Con::errorf("screenShot - there is no canvas to read.");
    return;
  }
  // Scripts write only where the resource manager lets them (the project's folder); the folders of the path are
  // made as needed. The picture takes the old file's place only once all of it is written.
  ReplacingFileStream stream;
  if (!stream.open(argv[1]))
  {
    Con::printf("Failed to open file '%s'.", argv[1]);
    return;
  }

  Canvas->renderFrame(false, false);
  // Drawing runs script callbacks, which may delete the canvas.
  if (!Canvas)
  {
    Con::errorf("screenShot - the canvas was deleted while its frame was drawn.");
    return;
  }
  const S32 width = Canvas->getExtent().x;
  const S32 height = Canvas->getExtent().y;
  if (width <= 0 || height <= 0)
  {
    Con::errorf("screenShot - the canvas has no size.");
    return;
  }

  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  glReadBuffer(GLenum(drawBuffer));
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t rowBytes = size_t(width) * 3;
  std::vector<U8> pixels(rowBytes * size_t(height));
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

  // GL's rows start at the bottom of the window.
  GBitmap bitmap(U32(width), U32(height), false, GBitmap::RGB);
  for (S32 y = 0; y < height; ++y)
    std::memcpy(bitmap.getAddress(0, U32(height - 1 - y)), &pixels[size_t(y) * rowBytes], rowBytes);

  const bool encoded = std::strcmp(argv[2], "JPEG") == 0 ? bitmap.writeJPEG(stream) : bitmap.writePNG(stream);
  if (encoded || stream.hasFailed())
    stream.commit(); // (a failed write is reported there)
  else
    Con::errorf("screenShot - the picture could not be encoded; '%s' is left as it was.", argv[1]);
}
