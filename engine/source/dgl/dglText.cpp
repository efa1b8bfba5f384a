// The drawing layer's text: glyph quads from a font's sheets, batched per sheet in frame-allocator scratch
// memory, with the in-band colour codes.
#include "dgl/dgl.h"

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "dgl/dglState.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "platform/GLFunctionTable.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cstring>

namespace {

// One corner of a glyph quad, as the vertex arrays read it: 20 bytes.
struct TextVertex
{
  F32 x, y;
  F32 u, v;
  U8 red, green, blue, alpha;
};
static_assert(sizeof(TextVertex) == 20, "text vertices are 20 bytes");

// Characters per draw batch; longer texts are drawn in several batches.
constexpr U32 BatchCharacters = 1024;

// The colour-table entry each colour code selects; 0xFF for characters that are not colour codes.
constexpr U8 NoColor = 0xFF;
constexpr U8 ColorCodeIndex[18] = {NoColor, 0, 1, 2, 3, 4, 5, 6, NoColor, NoColor,
                                   NoColor, 7, 8, NoColor, 9, NoColor, NoColor, NoColor};
constexpr UTF16 Tab = 9;
constexpr UTF16 AnchorColor = 15;
constexpr UTF16 SaveColor = 16;
constexpr UTF16 RestoreColor = 17;

class GlyphBatch
{
public:
  explicit GlyphBatch(GFont* font) : mFont(font), mVertices(BatchCharacters * 4) {}

  /// The sheet of the vertices collected so far (-1 before the first glyph).
  S32 sheet() const { return mSheet; }
  void setSheet(S32 sheet) { mSheet = sheet; }

  /// Appends one glyph quad (four corners, already placed) and draws the batch once it is full.
  void add(const Point3F corners[4], const F32 u0, const F32 v0, const F32 u1, const F32 v1, const ColorI& color)
  {
    const F32 uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (U32 i = 0; i < 4; ++i)
    {
      TextVertex& vertex = mVertices[mCount++];
      vertex.x = corners[i].x;
      vertex.y = corners[i].y;
      vertex.u = uv[i][0];
      vertex.v = uv[i][1];
      vertex.red = color.red;
      vertex.green = color.green;
      vertex.blue = color.blue;
      vertex.alpha = color.alpha;
    }
    if (mCount == mVertices.size())
      flush();
  }

  /// Draws the collected vertices with their sheet bound.
  void flush()
  {
    if (mCount == 0)
      return;
    const TextureHandle texture = mFont->getTextureHandle(mSheet);
    glBindTexture(GL_TEXTURE_2D, texture.getGLName());
    TextVertex* first = mVertices.address();
    glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &first->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &first->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TextVertex), &first->red);
    glDrawArrays(GL_QUADS, 0, GLsizei(mCount));
    mCount = 0;
  }

private:
  GFont* mFont;
  FrameTemp<TextVertex> mVertices;
  U32 mCount = 0;
  S32 mSheet = -1;
};

} // namespace

U32 dglDrawTextN(GFont* font, const Point2I& at, const UTF16* text, U32 n, const ColorI* colorTable,
                 U32 maxColorIndex, F32 rotation)
{
  if (!font || !text || n == 0 || !text[0])
    return 0;
  PROFILE_SCOPE(DrawText);

  const MatrixF turn(Point3F(0.0f, 0.0f, mDegToRad(rotation)));
  const bool turned = rotation != 0.0f;
  ColorI& modulation = DGLState::modulation();
  ColorI current = modulation;

  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  GlyphBatch batch(font);
  // Wide enough that no line of text, however long, wraps it: each step is a glyph's checked metrics.
  S64 pen = 0;
  const F32 baseline = F32(font->getBaseline());
  for (U32 i = 0; i < n && text[i]; ++i)
  {
    const UTF16 c = text[i];
    if (c < 18 && ColorCodeIndex[c] != NoColor)
    {
      const U32 index = ColorCodeIndex[c];
      if (colorTable && index <= maxColorIndex)
        current = modulation = colorTable[index];
      continue;
    }
    if (c == AnchorColor)
    {
      current = modulation = DGLState::textAnchor();
      continue;
    }
    if (c == SaveColor)
    {
      DGLState::savedText() = modulation;
      continue;
    }
    if (c == RestoreColor)
    {
      current = modulation = DGLState::savedText();
      continue;
    }
    if (c == Tab)
    {
      pen += 3 * S64(font->getCharInfo(u' ').xIncrement);
      continue;
    }
    if (!font->isValidChar(c))
      continue;

    const PlatformFont::CharInfo info = font->getCharInfo(c);
    if (info.bitmapIndex == PlatformFont::CharInfo::NoBitmap)
    {
      pen += S64(info.xIncrement) + info.xOrigin;
      continue;
    }
    if (S32(info.bitmapIndex) != batch.sheet())
    {
      batch.flush();
      batch.setSheet(info.bitmapIndex);
    }
    if (info.width == 0 || info.height == 0)
    {
      pen += info.xIncrement;
      continue;
    }
    const TextureHandle sheet = font->getTextureHandle(info.bitmapIndex);
    const F32 sheetWidth = F32(sheet.getTextureWidth());
    const F32 sheetHeight = F32(sheet.getTextureHeight());
    if (sheetWidth > 0.0f && sheetHeight > 0.0f)
    {
      const F32 x0 = F32(pen + info.xOrigin);
      const F32 y0 = baseline - F32(info.yOrigin);
      const F32 x1 = x0 + F32(info.width);
      const F32 y1 = y0 + F32(info.height);
      Point3F corners[4] = {Point3F(x0, y0, 0.0f), Point3F(x1, y0, 0.0f), Point3F(x1, y1, 0.0f),
                            Point3F(x0, y1, 0.0f)};
      for (Point3F& corner : corners)
      {
        if (turned)
          turn.mulP(corner);
        corner.x += F32(at.x);
        corner.y += F32(at.y);
      }
      batch.add(corners, F32(info.xOffset) / sheetWidth, F32(info.yOffset) / sheetHeight,
                F32(info.xOffset + info.width) / sheetWidth, F32(info.yOffset + info.height) / sheetHeight, current);
    }
    pen += info.xIncrement;
  }
  batch.flush();

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  return pen > 0 ? U32(std::min<S64>(pen, S64(0xFFFFFFFFu))) : 0;
}

U32 dglDrawTextN(GFont* font, const Point2I& at, const UTF8* text, U32 n, const ColorI* colorTable,
                 U32 maxColorIndex, F32 rotation)
{
  PROFILE_SCOPE(DrawText_UTF8);
  if (!text || !*text || n == 0)
    return 0;
  // The first n characters (never more units than the text has bytes).
  n = std::min<U32>(n, U32(std::strlen(text)));
  FrameTemp<UTF16> wide(n + 1);
  const U32 units = convertUTF8toUTF16(text, wide, n + 1);
  return dglDrawTextN(font, at, wide.address(), units, colorTable, maxColorIndex, rotation);
}

U32 dglDrawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable, U32 maxColorIndex,
                F32 rotation)
{
  if (!text)
    return 0;
  return dglDrawTextN(font, at, text, U32(std::strlen(text)), colorTable, maxColorIndex, rotation);
}
