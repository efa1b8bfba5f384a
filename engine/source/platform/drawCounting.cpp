// Two diagnostic modes of the renderer, switched from script by pointing active entries of the GL function
// table at wrappers: outlines (filled primitives drawn as their edges, the frame cleared after each swap) and
// draw counting (draw calls and triangles per bucket, published as console variables). Also the primary display
// adapter's PCI ids for scripts.
#include "platform/drawCounting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/GLFunctionTable.h"

namespace {

// The two modes exclude each other because both replace the draw entries of gGLFunctionTable.
// Switching a mode on points active entries at the wrappers here; switching it off points them
// back at the loaded functions, which the wrappers themselves call to reach the driver.
bool gOutline = false;
bool gMetrics = false;
bool gMetricVariablesRegistered = false;

/// The current counting bucket, kept within the four counters.
U32 bucket()
{
  // The result indexes the four-element counters, so values out of range are clamped: -1 counts in
  // bucket 0 and 7 in bucket 3.
  const S32 mode = gGLState.primMode;
  return mode < 0 ? 0u : mode > 3 ? 3u : U32(mode);
}

/// Draws the edges of a filled primitive as a line list; vertex(i) gives the array element of position i.
template <class VertexAt>
void drawEdges(GLenum mode, S32 count, VertexAt vertex)
{
  // glArrayElement takes the vertex from the arrays the caller has enabled, so the lines use the
  // same vertex data as the filled primitive would.
  auto edge = [&](S32 a, S32 b) {
    glArrayElement(vertex(a));
    glArrayElement(vertex(b));
  };
  glBegin(GL_LINES);
  switch (mode) {
    case GL_TRIANGLES:
      // Vertices left over after the last full triangle are dropped: 7 vertices draw the triangles
      // that start at 0 and 3.
      for (S32 t = 0; t + 2 < count; t += 3) {
        edge(t, t + 1);
        edge(t + 1, t + 2);
        edge(t, t + 2);
      }
      break;
    case GL_TRIANGLE_STRIP:
      // Each vertex is joined to the next two, so an edge shared by two triangles is drawn once: 4
      // vertices give 0-1, 0-2, 1-2, 1-3 and 2-3.
      for (S32 i = 0; i + 1 < count; ++i) {
        edge(i, i + 1);
        if (i + 2 < count)
          edge(i, i + 2);
      }
      break;
    case GL_TRIANGLE_FAN:
      for (S32 i = 1; i < count; ++i) {
        edge(0, i);
        if (i + 1 < count)
          edge(i, i + 1);
      }
      break;
    case GL_QUADS:
      for (S32 q = 0; q + 3 < count; q += 4) {
        edge(q, q + 1);
        edge(q + 1, q + 2);
        edge(q + 2, q + 3);
        edge(q, q + 3);
      }
      break;
    case GL_QUAD_STRIP:
      if (count >= 4) {
        // The vertices come in pairs across the strip. The first pair is drawn here; each later
        // pair adds two sides and its own cross edge, so 6 vertices give 1 + 2 * 3 = 7 edges.
        edge(0, 1);
        for (S32 p = 2; p + 1 < count; p += 2) {
          edge(p - 2, p);
          edge(p - 1, p + 1);
          edge(p, p + 1);
        }
      }
      break;
    default:
      break;
  }
  glEnd();
}

/// Modes drawn as they are; a polygon becomes its outline loop.
bool passesThrough(GLenum& mode)
{
  if (mode == GL_POLYGON) {
    mode = GL_LINE_LOOP;
    return true;
  }
  return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP;
}

void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
  if (passesThrough(mode)) {
    // The loaded entry has to be called: the active one points at this wrapper and would recurse
    // without end.
    gGLFunctionTable.glDrawElementsLoaded(mode, count, type, indices);
    return;
  }
  // Position i becomes an array index by reading indices directly, so it must be an address in
  // client memory that holds elements of the width type names.
  drawEdges(mode, count, [&](S32 i) -> GLint {
    switch (type) {
      case GL_UNSIGNED_BYTE:
        return GLint(static_cast<const GLubyte*>(indices)[i]);
      case GL_UNSIGNED_SHORT:
        return GLint(static_cast<const GLushort*>(indices)[i]);
      default:
        return GLint(static_cast<const GLuint*>(indices)[i]);
    }
  });
}

void outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
{
  if (passesThrough(mode)) {
    gGLFunctionTable.glDrawArraysLoaded(mode, first, count);
    return;
  }
  drawEdges(mode, count, [&](S32 i) -> GLint { return first + i; });
}

int outlineSwapBuffers(GLDeviceContext dc)
{
  // The swap comes first so that the finished frame is shown before the clear. Lines cover little
  // of the screen, and without the clear earlier ones would remain between them.
  const int swapped = gGLFunctionTable.wglSwapBuffersLoaded(dc);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return swapped;
}

void countCall(GLenum mode, GLsizei count)
{
  // primCount counts calls, not primitives: a triangle strip of 10 vertices adds 1 to it and 8 to
  // triCount.
  const U32 b = bucket();
  gGLState.primCount[b] += 1;
  gGLState.triCount[b] += DrawCounting::trianglesOf(mode, count);
}

void countDrawArrays(GLenum mode, GLint first, GLsizei count)
{
  countCall(mode, count);
  gGLFunctionTable.glDrawArraysLoaded(mode, first, count);
}

void countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
  countCall(mode, count);
  gGLFunctionTable.glDrawElementsLoaded(mode, count, type, indices);
}

} // namespace

namespace DrawCounting {

S32 trianglesOf(GLenum mode, S32 count)
{
  switch (mode) {
    case GL_TRIANGLES:
      return count > 0 ? count / 3 : 0;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
      // Fewer than three vertices make no triangle.
      return count >= 3 ? count - 2 : 0;
    default:
      return 0;
  }
}

void enableOutline(bool enable)
{
  // This also ends a request to turn outlines off when they are not on; going further would
  // restore the loaded draw entries and stop a running count.
  if (enable == gOutline || (enable && gMetrics))
    return;
  gOutline = enable;
  GLFunctionTable& t = gGLFunctionTable;
  if (enable) {
    t.glDrawElementsActive = &outlineDrawElements;
    t.glDrawArraysActive = &outlineDrawArrays;
    t.wglSwapBuffersActive = &outlineSwapBuffers;
  } else {
    t.glDrawElementsActive = t.glDrawElementsLoaded;
    t.glDrawArraysActive = t.glDrawArraysLoaded;
    t.wglSwapBuffersActive = t.wglSwapBuffersLoaded;
  }
}

void enableMetrics(bool enable)
{
  // Done ahead of the check below, so the variables exist even after a refused or repeated
  // request. The flag keeps them from being registered twice.
  if (!gMetricVariablesRegistered) {
    gMetricVariablesRegistered = true;
    char name[32];
    for (U32 i = 0; i < 4; ++i) {
      std::snprintf(name, sizeof(name), "OpenGL::triCount%u", i);
      Con::addVariable(name, TypeS32, &gGLState.triCount[i]);
      std::snprintf(name, sizeof(name), "OpenGL::primCount%u", i);
      Con::addVariable(name, TypeS32, &gGLState.primCount[i]);
    }
  }
  if (enable == gMetrics || (enable && gOutline))
    return;
  gMetrics = enable;
  GLFunctionTable& t = gGLFunctionTable;
  if (enable) {
    t.glDrawArraysActive = &countDrawArrays;
    t.glDrawElementsActive = &countDrawElements;
  } else {
    t.glDrawArraysActive = t.glDrawArraysLoaded;
    t.glDrawElementsActive = t.glDrawElementsLoaded;
  }
}

bool isOutlineEnabled()
{
  return gOutline;
}

bool isMetricsEnabled()
{
  return gMetrics;
}

void idsFromIdentifier(const char* identifier, char vendor[9], char device[9])
{
  auto take = [&](const char* key, char out[9], const char* fallback) {
    // Eight characters must follow from the start of the key: "PCI\VEN_1234&DEV_5678" gives
    // "VEN_1234" and "DEV_5678", while an id that is cut short is replaced whole by the fallback.
    const char* found = identifier ? std::strstr(identifier, key) : nullptr;
    if (found && std::strlen(found) >= 8) {
      std::memcpy(out, found, 8);
      out[8] = 0;
    } else {
      std::memcpy(out, fallback, 9);
    }
  };
  take("VEN_", vendor, "VEN_0000");
  take("DEV_", device, "DEV_0000");
}

std::string primaryAdapterIdentifier(const char* drmRoot)
{
  // Cards are examined in order until the one the firmware booted on (the primary) is found; otherwise the
  // last one examined counts.
  std::string identifier;
  for (U32 card = 0; card < 64; ++card) {
    const std::string base = std::string(drmRoot) + "/card" + std::to_string(card) + "/device/";
    // value stays as it was when the file is missing or holds no hexadecimal number, so an
    // unreadable device file leaves 0 and yields "DEV_0000".
    auto readHex = [&](const char* file, unsigned& value) {
      FILE* f = std::fopen((base + file).c_str(), "r");
      if (!f)
        return false;
      const bool ok = std::fscanf(f, "%x", &value) == 1;
      std::fclose(f);
      return ok;
    };
    unsigned vendor = 0, device = 0, bootVga = 0;
    // The first number without a readable vendor id ends the search and leaves the identifier of
    // the card before it, or an empty one at card 0.
    if (!readHex("vendor", vendor))
      break;
    readHex("device", device);
    char text[64];
    // The masks keep each id at exactly four digits, the width that idsFromIdentifier cuts out.
    std::snprintf(text, sizeof(text), "PCI\\VEN_%04X&DEV_%04X", vendor & 0xffffu, device & 0xffffu);
    identifier = text;
    if (readHex("boot_vga", bootVga) && bootVga == 1)
      break;
  }
  return identifier;
}

void initDisplayDeviceInfo(const char* drmRoot)
{
  Con::printf("Reading Display Device information...");
  const std::string identifier = primaryAdapterIdentifier(drmRoot);
  Con::printf("   Primary Display Device Found:");
  char vendor[9], device[9];
  idsFromIdentifier(identifier.c_str(), vendor, device);
  Con::printf("      Vendor Id: %s", vendor);
  Con::printf("      Device Id: %s", device);
  // The variables hold the prefix as well, as in "VEN_1234"; when no card was found they are
  // "VEN_0000" and "DEV_0000".
  Con::setVariable("$PCI_VEN", vendor);
  Con::setVariable("$PCI_DEV", device);
}

} // namespace DrawCounting

ConsoleFunction(GLEnableOutline, void, 2, 2,
                "GLEnableOutline(bool); Enables outlines with OpenGL\n@param enable Boolean value representing "
                "whether or not outlines should be enabled.\n@return No Return Value.")
{
  (void)argc;
  DrawCounting::enableOutline(Con::parseBool(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2,
                "( enable ) Counts draw calls and triangles into $OpenGL::triCount0-3 and $OpenGL::primCount0-3.")
{
  (void)argc;
  DrawCounting::enableMetrics(Con::parseBool(argv[1]));
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1,
                "() Prints display device info to console and sets them to console variables:\n\tVendor->$PCI_VEN\n"
                "\tDevice_ID->$PCI_DEV\n@return No Return Value")
{
  (void)argc;
  (void)argv;
  // Linux lists its graphics cards in this directory as card0, card1 and so on, the names
  // primaryAdapterIdentifier builds.
  DrawCounting::initDisplayDeviceInfo("/sys/class/drm");
}
