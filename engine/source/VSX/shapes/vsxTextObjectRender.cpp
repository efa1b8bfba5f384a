// Drawing text objects: the font size that suits the scene window drawing them, glyph quads clipped to the quad,
// selection boxes and the cursor.
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/shapes/vsxTextObject.h"
#include "dgl/gTexManager.h"
#include "platform/GLFunctionTable.h"

#include <algorithm>
#include <cmath>

namespace {

/// The largest pixel size worth asking for: any larger one picks the largest font anyway.
constexpr F32 kLargestPixelSize = 1.0e6f;

F32 snap(F32 value) { return std::floor(value + 0.5f); }

} // namespace

void vsxTextObject::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  if (mFonts.empty()) {
    Parent::renderObject(viewPort, viewIntersection);
    return;
  }

  // The line height in pixels of the window drawing the scene, or the viewport's width without one.
  F32 pixels = viewPort.extent.x;
  vsxSceneGraph* graph = getSceneGraph();
  if (vsxSceneWindow* window = graph ? graph->getRenderingWindow() : nullptr) {
    const F32 unitsPerPixel = window->getCurrentView().scale.y;
    pixels = unitsPerPixel > 0.0f ? mLineHeight / unitsPerPixel + 0.5f : 0.0f;
  }
  if (!(pixels < kLargestPixelSize))
    pixels = std::isnan(pixels) ? 0.0f : kLargestPixelSize;
  if (pixels < 0.0f)
    pixels = 0.0f;
  const FontEntry* entry = findFont(S32(pixels));
  GFont* font = entry ? static_cast<GFont*>(entry->font) : nullptr;
  if (!font) {
    Parent::renderObject(viewPort, viewIntersection);
    return;
  }

  // The text turns about the object's position.
  setBlendOptions();
  const vsxVector& position = getRenderPosition();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glTranslatef(position.x, position.y, 0.0f);
  glRotatef(getRenderRotation(), 0.0f, 0.0f, 1.0f);
  glTranslatef(-position.x, -position.y, 0.0f);
  if (!mText.empty())
    renderText(font);
  if (mShowCursor)
    renderCursor(font);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // Everything else in the scene draws with the model-view matrix selected.
  glMatrixMode(GL_MODELVIEW);

  Parent::renderObject(viewPort, viewIntersection);
}

void vsxTextObject::drawBox(const RectF& box, const ColorF& colour)
{
  glDisable(GL_TEXTURE_2D);
  glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
  glBegin(GL_QUADS);
  glVertex2f(box.point.x, box.point.y);
  glVertex2f(box.point.x + box.extent.x, box.point.y);
  glVertex2f(box.point.x + box.extent.x, box.point.y + box.extent.y);
  glVertex2f(box.point.x, box.point.y + box.extent.y);
  glEnd();
}

void vsxTextObject::renderText(GFont* font)
{
  if (!font)
    return;
  const Point2F scale = getCharacterScale(font);
  const U32 length = U32(mText.size());
  // Glyphs are made (and their sheets uploaded) before drawing starts: no texture may change between glBegin and
  // glEnd.
  for (UTF16 c : mText)
    if (c != u'\t' && c != u'\n' && font->isValidChar(c))
      font->loadCharInfo(c);
  if (mLayoutDirty || mLayout.size() != length + 1)
    calculateLayout();

  const RectF& clip = getWorldClipRectangle();
  const F32 clipRight = clip.point.x + clip.extent.x;
  const F32 clipBottom = clip.point.y + clip.extent.y;
  const bool selecting = mSelectionEnd >= 0;
  const ColorF& textColour = getBlendingEnabled() ? getBlendColor() : ColorF(1.0f, 1.0f, 1.0f, 1.0f);

  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBegin(GL_QUADS);
  S32 currentSheet = -1;
  for (U32 i = 0; i < length; i++) {
    const UTF16 c = mText[i];

    if (selecting && S32(i) == mSelectionEnd)
      glColor4f(textColour.red, textColour.green, textColour.blue, textColour.alpha);
    if (selecting && S32(i) >= mCursorPosition && S32(i) < mSelectionEnd && c != u'\n') {
      // A selected character sits on a black box and is drawn white.
      RectF box = getCharacterArea(i);
      box.extent.x += mCharacterSpacing * scale.x;
      if (mHideOverflow)
        box.intersect(clip);
      glEnd();
      if (box.isValidRect())
        drawBox(box, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      glEnable(GL_TEXTURE_2D);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glBegin(GL_QUADS);
    }

    if (c == u'\t' || c == u'\n' || !font->isValidChar(c))
      continue;
    const PlatformFont::CharInfo& glyph = font->getCharInfo(c);
    if (glyph.width == 0 || glyph.height == 0 || glyph.bitmapIndex == PlatformFont::CharInfo::NoBitmap)
      continue;
    const TextureHandle sheet = font->getTextureHandle(glyph.bitmapIndex);
    const F32 sheetWidth = F32(sheet.getTextureWidth());
    const F32 sheetHeight = F32(sheet.getTextureHeight());
    if (sheetWidth <= 0.0f || sheetHeight <= 0.0f)
      continue;
    if (S32(glyph.bitmapIndex) != currentSheet) {
      glEnd();
      currentSheet = glyph.bitmapIndex;
      glBindTexture(GL_TEXTURE_2D, sheet.getGLName());
      const GLint filter = mBilinearFilter ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glBegin(GL_QUADS);
    }

    const RectF area = getCharacterArea(i);
    const F32 x = area.point.x + F32(glyph.xOrigin) * scale.x;
    const F32 y = area.point.y + (F32(font->getBaseline()) - F32(glyph.yOrigin)) * scale.y;
    const F32 w = F32(glyph.width) * scale.x;
    const F32 h = F32(glyph.height) * scale.y;
    if (!(w > 0.0f) || !(h > 0.0f))
      continue;
    F32 x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    if (mHideOverflow) {
      x0 = std::max(x0, clip.point.x);
      y0 = std::max(y0, clip.point.y);
      x1 = std::min(x1, clipRight);
      y1 = std::min(y1, clipBottom);
      if (!(x1 > x0) || !(y1 > y0))
        continue;
    }
    // The part of the glyph left after clipping, as fractions of its bitmap: a glyph cut on the left shows its
    // right part, one cut at the top its lower part.
    const F32 u0 = (x0 - x) / w, u1 = (x1 - x) / w;
    const F32 v0 = (y0 - y) / h, v1 = (y1 - y) / h;
    if (mSnapToInteger) {
      x0 = snap(x0);
      y0 = snap(y0);
      x1 = snap(x1);
      y1 = snap(y1);
    }
    const F32 left = (F32(glyph.xOffset) + u0 * F32(glyph.width)) / sheetWidth;
    const F32 right = (F32(glyph.xOffset) + u1 * F32(glyph.width)) / sheetWidth;
    const F32 top = (F32(glyph.yOffset) + v0 * F32(glyph.height)) / sheetHeight;
    const F32 bottom = (F32(glyph.yOffset) + v1 * F32(glyph.height)) / sheetHeight;
    glTexCoord2f(left, top);
    glVertex2f(x0, y0);
    glTexCoord2f(right, top);
    glVertex2f(x1, y0);
    glTexCoord2f(right, bottom);
    glVertex2f(x1, y1);
    glTexCoord2f(left, bottom);
    glVertex2f(x0, y1);
  }
  glEnd();
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

void vsxTextObject::renderCursor(GFont* font)
{
  if (!font)
    return;
  const Point2F scale = getCharacterScale(font);
  const RectF area = getCharacterArea(U32(std::max(mCursorPosition, 0)));
  const F32 x = area.point.x;
  const F32 y0 = area.point.y + scale.y * F32(font->getDescent()) * 0.5f;
  const F32 y1 = y0 + scale.y * F32(font->getBaseline());
  drawBox(RectF(x - 0.25f, y0, 0.5f, y1 - y0), mCursorColour);
}
