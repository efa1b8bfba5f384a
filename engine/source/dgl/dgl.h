// The immediate-mode 2D drawing layer: a bitmap modulation colour, lines and rectangles, textured quads cut from
// a texture, text drawn from a font's glyph sheets with in-band colour codes, and the clip rectangle, viewport
// and matrix helpers every control and overlay uses.
//
// Screen coordinates are pixels with the origin at the top left of the window and y growing downwards. GL window
// coordinates (bottom-left origin) appear only inside dglSetClipRect and dglSetViewport. Main thread only: every
// function calls GL through the GL function table.
#pragma once

#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class GFont;
class MatrixF;
class TextureHandle;

/// Flip bits of the bitmap functions.
enum GFlipConstants : U32
{
  GFlip_None = 0,
  GFlip_X = 1 << 0, ///< mirror horizontally
  GFlip_Y = 1 << 1, ///< mirror vertically
};

// ---- colours ----
/// Clamps each channel to 0..1 and stores the colour as both the bitmap modulation and the text anchor colour.
void dglSetBitmapModulation(const ColorF& color);
void dglGetBitmapModulation(ColorF* color);
void dglGetBitmapModulation(ColorI* color);
/// Modulation back to opaque white.
void dglClearBitmapModulation();
/// The colour that text colour code 15 returns to (clamped as above); the modulation stays.
void dglSetTextAnchorColor(const ColorF& color);

// ---- lines and rectangles (they leave blending on and 2D texturing off) ----
/// One segment between the centres of the two end pixels.
void dglDrawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void dglDrawLine(const Point2I& start, const Point2I& end, const ColorI& color);
/// Outline through the centres of the corner pixels; both corners are inside the outline.
void dglDrawRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
/// Outline of the pixels of the rectangle: lower right = (x + width - 1, y + height - 1).
void dglDrawRect(const RectI& rect, const ColorI& color);
/// Filled from the upper-left corner up to, not including, the lower-right one.
void dglDrawRectFill(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
/// Filled over the pixels of the rectangle: lower right = (x + width, y + height).
void dglDrawRectFill(const RectI& rect, const ColorI& color);

// ---- bitmaps ----
/// One quad: the source rectangle of the texture's bitmap stretched over the destination rectangle, flipped
/// by the flip bits, turned by spinAngle degrees about the destination's centre, multiplied with the modulation
/// colour (or, with useEnvColor, blended toward it). Nothing is drawn for an empty destination or texture.
void dglDrawBitmapStretchSR(const TextureHandle& texture, const RectI& destination, const RectI& source,
                            U32 flip = GFlip_None, F32 spinAngle = 0.0f, bool useEnvColor = false);
/// The whole bitmap at its own size at a point.
void dglDrawBitmap(const TextureHandle& texture, const Point2I& at, U32 flip = GFlip_None);
/// The whole bitmap into a rectangle.
void dglDrawBitmapStretch(const TextureHandle& texture, const RectI& destination, U32 flip = GFlip_None,
                          F32 spinAngle = 0.0f, bool useEnvColor = false);
/// columns x rows copies of the whole bitmap side by side, the first one's top left corner at firstCell, multiplied
/// with the modulation colour. The cost does not grow with the number of copies: a bitmap that fills its texture
/// is drawn as one quad with repeating texture coordinates; any other as one quad per copy, and when there would
/// be more than dglMaxTiledCopies of those, each copy is drawn at a whole multiple of its size so that there are
/// not.
void dglDrawBitmapTiled(const TextureHandle& texture, const Point2I& firstCell, U32 columns, U32 rows);
constexpr U32 dglMaxTiledCopies = 16384;
/// A source rectangle at its own size at a point.
void dglDrawBitmapSR(const TextureHandle& texture, const Point2I& at, const RectI& source, U32 flip = GFlip_None);
/// A square of side size turned by angle radians about its centre, with the texture already bound; sets no
/// GL state.
void dglDrawBitmapRotated(const Point2F& centre, F32 size, F32 angle);

// ---- text ----
/// Draws up to n characters (stopping at a zero character) from the start point, turned by rotation degrees
/// about it, and returns the pen's advance in pixels. Characters 1-7, 11, 12 and 14 pick colours from the
/// colour table (when it is given and the code's table index is at most maxColorIndex); 15 returns to the anchor
/// colour, 16 saves the current colour, 17 restores it; 9 is a tab of three space advances. Colour changes stay
/// in the modulation colour after the call.
U32 dglDrawTextN(GFont* font, const Point2I& at, const UTF16* text, U32 n, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 rotation = 0.0f);
/// The UTF-8 form: draws the first n characters of the zero-terminated text.
U32 dglDrawTextN(GFont* font, const Point2I& at, const UTF8* text, U32 n, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 rotation = 0.0f);
/// The whole zero-terminated UTF-8 text.
U32 dglDrawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable = nullptr,
                U32 maxColorIndex = 9, F32 rotation = 0.0f);

// ---- view and matrices ----
/// Maps screen pixels of the rectangle onto the window's pixels of the same place and restricts drawing to
/// it: projection, an identity model-view and the viewport.
void dglSetClipRect(const RectI& rect);
const RectI& dglGetClipRect();
/// Sets and remembers the viewport (given in screen coordinates).
void dglSetViewport(const RectI& rect);
void dglGetViewport(RectI* rect);
/// An orthographic or perspective projection that also turns the engine's z-up world axes to GL's y-up ones.
void dglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho = false);
/// Load or multiply the current GL matrix with a row-major matrix.
void dglLoadMatrix(const MatrixF* matrix);
void dglMultMatrix(const MatrixF* matrix);
void dglGetModelview(MatrixF* matrix);

// ---- driver facts ----
S32 dglGetMaxTextureSize();
/// The extension is present and its "$pref::OpenGL::disable..." preference does not switch it off.
bool dglDoesSupportARBMultitexture();
bool dglDoesSupportPalettedTexture();
bool dglDoesSupportARBTextureCompression();
bool dglDoesSupportCompiledVertexArray();
/// GL_EXT_texture_env_combine, unless "$pref::OpenGL::disableEXTTexEnvCombine" switches it off.
bool dglDoesSupportTexEnvCombine();
