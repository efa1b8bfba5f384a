// Text objects with made-up fonts whose glyphs have known metrics: fitting the quad to the text, line layout with
// newlines, word wrap and the four alignments, the font size picked per line height in pixels, resizing, the
// refusals of line height and aspect ratio, UTF-8 text, the cursor; and what is drawn, read back from a window:
// glyphs in the text colour with the size that suits the zoom, clipped to the quad, the GL matrix left as found.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/shapes/vsxTextObject.h"
#include "console/simTestSupport.h"
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A face whose every visible character is an 8 x 12 glyph standing on the baseline and advancing 10 pixels; the
/// space advances 10 too. Fonts are 20 pixels high with the baseline at 16, whatever their size; the glyphs' coverage
/// tells the sizes apart (255 at 40, 160 at 80, 64 at any other). 'T' is taller: it rises 4 pixels above the top of
/// its line.
FontTest::FakeFont* makeBlocks(U32 size, bool patterned)
{
  auto* font = new FontTest::FakeFont;
  font->height = 20;
  font->baseline = 16;
  font->fill = patterned ? 0 : size == 40 ? 255 : size == 80 ? 160 : 64;
  font->rule = [](UTF16 unit) {
    FontTest::FakeFont::Glyph g;
    g.xIncrement = 10;
    if (unit == u' ')
      return g;
    g.width = 8;
    g.height = 12;
    g.xOrigin = 1;
    g.yOrigin = 12;
    if (unit == u'T') {
      g.height = 20;
      g.yOrigin = 20;
    }
    return g;
  };
  return font;
}

/// "blocks", and "stripes": the same glyphs whose coverage changes from texel to texel (FakeFont::pixel).
void installBlocks()
{
  FontTest::faces()["blocks"] = [](U32 size) -> PlatformFont* { return makeBlocks(size, false); };
  FontTest::faces()["stripes"] = [](U32 size) -> PlatformFont* { return makeBlocks(size, true); };
}

/// Pixels of a colour, each channel within one step (blending may round either way).
U32 countNear(const Frame& frame, const ColorI& colour)
{
  U32 n = 0;
  for (S32 y = 0; y < frame.height; y++)
    for (S32 x = 0; x < frame.width; x++) {
      const ColorI c = frame.at(x, y);
      n += std::abs(c.red - colour.red) <= 1 && std::abs(c.green - colour.green) <= 1 &&
                   std::abs(c.blue - colour.blue) <= 1
               ? 1
               : 0;
    }
  return n;
}

/// A scene object that draws its box in blue the way simple drawing code does: on whatever matrix is selected,
/// loaded with the identity and moved to the object.
class TranslatingBox : public vsxSceneObject
{
public:
  void renderObject(const RectF&, const RectF&) override
  {
    const vsxVector& p = getRenderPosition();
    const vsxVector& h = getHalfSize();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4ub(0, 0, 255, 255);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(p.x, p.y, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-h.x, -h.y);
    glVertex2f(h.x, -h.y);
    glVertex2f(h.x, h.y);
    glVertex2f(-h.x, h.y);
    glEnd();
    glPopMatrix();
  }
};

/// A box relative to the object's position.
struct Box
{
  F32 x, y, width;
};

} // namespace

class vsxTextObjectTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    mFonts.start(mDir);
    installBlocks();
    graph = make<vsxSceneGraph>("TextScene");
  }

  void TearDown() override
  {
    // Text objects hold their fonts, which must go before the resource manager.
    for (SimObjectPtr<vsxTextObject>& text : mTexts)
      if (!text.isNull())
        text->deleteObject();
    mFonts.stop();
    SimTest::TearDown();
  }

  /// A text object of the face at 20 pixels with a line height of 2 units (0.1 unit a font pixel, so every
  /// character is one unit wide).
  vsxTextObject* newText(const vsxVector& position = vsxVector(0, 0))
  {
    vsxTextObject* text = make<vsxTextObject>();
    graph->addToScene(text, true);
    text->setPosition(position);
    text->setFont("blocks");
    EXPECT_TRUE(text->addFontSize(20));
    text->setLineHeight(2.0f);
    mTexts.push_back(text);
    return text;
  }

  static void setText(vsxTextObject* text, const char* utf8) { text->setText(utf8); }

  /// Character boxes relative to the object's position.
  static void expectBoxes(vsxTextObject* text, const std::vector<Box>& want)
  {
    const vsxVector& position = text->getRenderPosition();
    ASSERT_EQ(text->getTextLength() + 1, want.size());
    for (U32 i = 0; i < want.size(); i++) {
      const RectF area = text->getCharacterArea(i);
      EXPECT_NEAR(area.point.x - position.x, want[i].x, 1e-4) << "x of " << i;
      EXPECT_NEAR(area.point.y - position.y, want[i].y, 1e-4) << "y of " << i;
      if (want[i].width >= 0) {
        EXPECT_NEAR(area.extent.x, want[i].width, 1e-4) << "width of " << i;
      }
    }
  }

  TempDir mDir;
  FontEnvironment mFonts;
  vsxSceneGraph* graph = nullptr;
  std::vector<SimObjectPtr<vsxTextObject>> mTexts;
};

TEST_F(vsxTextObjectTest, TheQuadFitsTheTextAndGrowsAwayFromTheAlignmentEdge)
{
  vsxTextObject* text = newText(vsxVector(10, 20));
  text->setSize(vsxVector(4, 2));
  text->setLineHeight(2.0f);
  text->setAspectRatio(1.0f);
  const vsxVector topLeft = text->getPosition() - text->getHalfSize();
  setText(text, "ab\nabc");
  // As wide as the wider line, two line heights high, its top-left corner in place.
  EXPECT_FLOAT_EQ(text->getSize().x, 3.0f);
  EXPECT_FLOAT_EQ(text->getSize().y, 4.0f);
  EXPECT_NEAR(text->getPosition().x - 1.5f, topLeft.x, 1e-5);
  EXPECT_NEAR(text->getPosition().y - 2.0f, topLeft.y, 1e-5);
  expectBoxes(text, {{-1.5f, -2, 1}, {-0.5f, -2, 1}, {0.5f, -2, 0}, {-1.5f, 0, 1}, {-0.5f, 0, 1}, {0.5f, 0, 1},
                     {1.5f, 0, 0}});

  // A tab is three spaces wide; right-aligned text keeps its top-right corner.
  text->setTextAlign(vsxTextObject::AlignRight);
  const F32 right = text->getPosition().x + text->getHalfSize().x;
  setText(text, "a\tb");
  EXPECT_FLOAT_EQ(text->getSize().x, 5.0f);
  EXPECT_NEAR(text->getPosition().x + text->getHalfSize().x, right, 1e-5);
  EXPECT_FLOAT_EQ(text->getSize().y, 2.0f);
  expectBoxes(text, {{-2.5f, -1, 1}, {-1.5f, -1, 3}, {1.5f, -1, 1}, {2.5f, -1, 0}});

  // Centred text keeps its horizontal centre; line spacing adds to every line's height.
  text->setTextAlign(vsxTextObject::AlignCenter);
  text->setLineSpacing(1.0f);
  const F32 centre = text->getPosition().x;
  setText(text, "a\nb\nc");
  EXPECT_FLOAT_EQ(text->getSize().y, 9.0f);
  EXPECT_FLOAT_EQ(text->getSize().x, 1.0f);
  EXPECT_NEAR(text->getPosition().x, centre, 1e-5);
}

TEST_F(vsxTextObjectTest, LinesAlignLeftCentredRightAndJustified)
{
  vsxTextObject* text = newText();
  // Word wrap keeps the quad as it is: 10 x 10 units.
  text->setWordWrap(true);
  EXPECT_FALSE(text->getAutoSize());
  text->setSize(vsxVector(10, 10));
  text->setLineHeight(2.0f);
  text->setAspectRatio(1.0f);
  setText(text, "ab\ncdef");
  EXPECT_FLOAT_EQ(text->getSize().x, 10.0f);

  struct Case
  {
    vsxTextObject::TextAlign align;
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {vsxTextObject::AlignLeft, {{-5, -5, 1}, {-4, -5, 1}, {-3, -5, 0}, {-5, -3, 1}, {-4, -3, 1}, {-3, -3, 1},
                                  {-2, -3, 1}, {-1, -3, 0}}},
      {vsxTextObject::AlignCenter, {{-1, -5, 1}, {0, -5, 1}, {1, -5, 0}, {-2, -3, 1}, {-1, -3, 1}, {0, -3, 1},
                                    {1, -3, 1}, {2, -3, 0}}},
      {vsxTextObject::AlignRight, {{3, -5, 1}, {4, -5, 1}, {5, -5, 0}, {1, -3, 1}, {2, -3, 1}, {3, -3, 1},
                                   {4, -3, 1}, {5, -3, 0}}},
      // Lines ended by a newline or by the end of the text are left as they are.
      {vsxTextObject::AlignJustify, {{-5, -5, 1}, {-4, -5, 1}, {-3, -5, 0}, {-5, -3, 1}, {-4, -3, 1}, {-3, -3, 1},
                                     {-2, -3, 1}, {-1, -3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    text->setTextAlign(c.align);
    expectBoxes(text, c.boxes);
  }

  // A wrapped line is stretched to the width: the two spaces before the wrap share the 4 units left over (the
  // space the line wrapped at stays where it was).
  text->setTextAlign(vsxTextObject::AlignJustify);
  setText(text, "a b c dddddddd");
  expectBoxes(text, {{-5, -5, 1}, {-4, -5, 3}, {-1, -5, 1}, {0, -5, 3}, {3, -5, 1}, {0, -5, 1},
                     {-5, -3, 1}, {-4, -3, 1}, {-3, -3, 1}, {-2, -3, 1}, {-1, -3, 1}, {0, -3, 1}, {1, -3, 1},
                     {2, -3, 1}, {3, -3, 0}});
  // Without spaces (a word broken between characters) the units up to the break share the room one by one.
  text->setSize(vsxVector(10.5f, 10));
  text->setLineHeight(2.0f);
  text->setAspectRatio(1.0f);
  setText(text, "abcdefghijkl");
  const RectF e = text->getCharacterArea(4);
  const RectF i = text->getCharacterArea(8);
  EXPECT_NEAR(e.point.x, -5.25f + 4 + 0.25f, 1e-4);
  EXPECT_NEAR(i.point.x, -5.25f + 8 + 0.5f, 1e-4);
  EXPECT_NEAR(e.extent.x, 1.0625f, 1e-4);
  EXPECT_NEAR(text->getCharacterArea(10).point.y, -3.0f, 1e-4);
}

TEST_F(vsxTextObjectTest, WordWrapEndsLinesAtSpacesAndBreaksWordsTooLongForALine)
{
  vsxTextObject* text = newText();
  text->setWordWrap(true);
  text->setSize(vsxVector(5, 10));
  text->setLineHeight(2.0f);
  text->setAspectRatio(1.0f);

  // "cd" and its space just fit (up to the right edge at 2.5); "ef" would not.
  setText(text, "ab cd ef");
  expectBoxes(text, {{-2.5f, -5, 1}, {-1.5f, -5, 1}, {-0.5f, -5, 1}, {0.5f, -5, 1}, {1.5f, -5, 1}, {2.5f, -5, 1},
                     {-2.5f, -3, 1}, {-1.5f, -3, 1}, {-0.5f, -3, 0}});
  // A word longer than the line is broken between characters.
  setText(text, "abcdefgh");
  expectBoxes(text, {{-2.5f, -5, 1}, {-1.5f, -5, 1}, {-0.5f, -5, 1}, {0.5f, -5, 1}, {1.5f, -5, 1},
                     {-2.5f, -3, 1}, {-1.5f, -3, 1}, {-0.5f, -3, 1}, {0.5f, -3, 0}});
  // A word exactly as wide as what is left fits; one unit more wraps (the whole word counts).
  setText(text, "a bcd");
  EXPECT_NEAR(text->getCharacterArea(4).point.y, -5.0f, 1e-4);
  setText(text, "a bcde");
  EXPECT_NEAR(text->getCharacterArea(2).point.y, -3.0f, 1e-4);
  EXPECT_NEAR(text->getCharacterArea(2).point.x, -2.5f, 1e-4);
  // Turning wrap off fits the quad to the text again.
  text->setWordWrap(false);
  EXPECT_TRUE(text->getAutoSize());
  EXPECT_FLOAT_EQ(text->getSize().x, 6.0f);
}

TEST_F(vsxTextObjectTest, TheFontSizeIsTheSmallestNotBelowTheLineHeightInPixels)
{
  vsxTextObject* text = newText();
  text->removeAllFontSizes();
  EXPECT_EQ(text->findFont(20), nullptr);
  for (S32 size : {24, 12, 48})
    ASSERT_TRUE(text->addFontSize(size));
  struct Case
  {
    S32 pixels, size;
  };
  for (const Case& c : {Case{20, 24}, Case{24, 24}, Case{25, 48}, Case{60, 48}, Case{5, 12}, Case{0, 24},
                        Case{-3, 24}}) {
    SCOPED_TRACE(c.pixels);
    ASSERT_NE(text->findFont(c.pixels), nullptr);
    EXPECT_EQ(text->findFont(c.pixels)->size, c.size);
  }

  // Refused sizes: a repeat, one out of range, a face not set.
  EXPECT_FALSE(text->addFontSize(24));
  EXPECT_FALSE(text->addFontSize(0));
  EXPECT_FALSE(text->addFontSize(100000));
  text->removeFontSize(24);
  EXPECT_EQ(text->getFonts().size(), 2u);
  EXPECT_EQ(text->getFonts()[0].size, 48); // the last took the removed one's place
  EXPECT_TRUE(text->addAutoFontSize(768, 75.0f, 3.0f));
  EXPECT_EQ(text->getFonts().back().size, 30);
  EXPECT_FALSE(text->addAutoFontSize(768, 0.0f, 3.0f));

  vsxTextObject* unnamed = make<vsxTextObject>();
  mTexts.push_back(unnamed);
  EXPECT_FALSE(unnamed->addFontSize(12));
  // setFont with no sizes only names the face; with sizes it makes them again, and a face that makes none leaves the
  // object without a face.
  EXPECT_FALSE(unnamed->setFont("blocks"));
  EXPECT_TRUE(unnamed->addFontSize(12));
  EXPECT_TRUE(unnamed->setFont("blocks"));
  EXPECT_FALSE(unnamed->setFont("no such face"));
  EXPECT_STREQ(unnamed->getFontName(), "");
}

TEST_F(vsxTextObjectTest, ResizingScalesTheLineHeightAndAspectRatio)
{
  vsxTextObject* text = newText();
  setText(text, "abcd");
  ASSERT_FLOAT_EQ(text->getSize().x, 4.0f);
  ASSERT_FLOAT_EQ(text->getSize().y, 2.0f);
  text->setSize(vsxVector(8, 6));
  EXPECT_FLOAT_EQ(text->getLineHeight(), 6.0f);
  EXPECT_FLOAT_EQ(text->getAspectRatio(), 2.0f / 3.0f);

  // Zero and negative line heights and aspect ratios are refused.
  for (F32 bad : {0.0f, -2.0f}) {
    text->setLineHeight(bad);
    text->setAspectRatio(bad);
  }
  EXPECT_FLOAT_EQ(text->getLineHeight(), 6.0f);
  EXPECT_FLOAT_EQ(text->getAspectRatio(), 2.0f / 3.0f);

  // Once the object has been updated, a new line height or aspect ratio resizes the quad with it.
  graph->processTick();
  ASSERT_TRUE(text->getFirstUpdateDone());
  text->setLineHeight(3.0f);
  EXPECT_FLOAT_EQ(text->getSize().x, 4.0f);
  EXPECT_FLOAT_EQ(text->getSize().y, 3.0f);
  text->setAspectRatio(4.0f / 3.0f);
  EXPECT_FLOAT_EQ(text->getSize().x, 8.0f);
  EXPECT_FLOAT_EQ(text->getSize().y, 3.0f);
}

TEST_F(vsxTextObjectTest, TextKeepsItsUtf8MeaningAndTheCursorStaysInside)
{
  vsxTextObject* text = newText();
  setText(text, "");
  EXPECT_EQ(text->getCursorPosition(), 0);
  EXPECT_EQ(text->getSelectionEnd(), -1);

  setText(text, "h\xC3\xA9llo \xE2\x82\xAC");
  ASSERT_EQ(text->getTextLength(), 7u);
  EXPECT_EQ(text->getText()[1], UTF16(0x00E9));
  EXPECT_EQ(text->getText()[6], UTF16(0x20AC));
  EXPECT_STREQ(text->getTextUTF8(), "h\xC3\xA9llo \xE2\x82\xAC");
  EXPECT_EQ(text->getCursorPosition(), 6);

  text->setSelection(5, 1);
  EXPECT_EQ(text->getCursorPosition(), 1);
  EXPECT_EQ(text->getSelectionEnd(), 5);
  text->setSelection(-4, 99);
  EXPECT_EQ(text->getCursorPosition(), 0);
  EXPECT_EQ(text->getSelectionEnd(), 6);
  text->setCursor(2);
  const UTF16 inserted[] = {u'X', u'Y'};
  text->insertText(inserted, 2);
  EXPECT_STREQ(text->getTextUTF8(), "h\xC3\xA9XYllo \xE2\x82\xAC");
  EXPECT_EQ(text->getCursorPosition(), 4);
}

TEST_F(vsxTextObjectTest, CopiesKeepTheTextButStreamsKeepOnlyTheSceneObject)
{
  vsxTextObject* text = newText(vsxVector(3, 4));
  text->addFontSize(40);
  text->setTextAlign(vsxTextObject::AlignRight);
  setText(text, "copy me");
  vsxSceneObject* copy = text->cloneWithBehaviors();
  ASSERT_NE(copy, nullptr);
  vsxTextObject* other = dynamic_cast<vsxTextObject*>(copy);
  ASSERT_NE(other, nullptr);
  mTexts.push_back(other);
  EXPECT_STREQ(other->getTextUTF8(), "copy me");
  EXPECT_STREQ(other->getFontName(), "blocks");
  ASSERT_EQ(other->getFonts().size(), 2u);
  EXPECT_EQ(other->getFonts()[1].size, 40);
  EXPECT_EQ(other->getTextAlign(), S32(vsxTextObject::AlignRight));
  EXPECT_FLOAT_EQ(other->getLineHeight(), 2.0f);

  // The stream is the scene object's alone, and saying so is part of writing it; one pass says it once.
  ConsoleCapture log;
  vsxMemoryStream stream;
  const U32 key = vsxNextSerialiseKey();
  ASSERT_TRUE(text->saveStream(stream, key, 1));
  ASSERT_TRUE(text->saveStream(stream, key, 1));
  EXPECT_EQ(log.count("vsxTextObject::saveStream() - Text objects keep only their scene-object part"), 1u);
  vsxMemoryStream plainStream;
  vsxSceneObject* plain = make<vsxSceneObject>();
  graph->addToScene(plain, true);
  vsxMemoryStream readBack(stream.getBytes().data(), U32(stream.getStreamSize()));
  vsxLoadedObjects loaded;
  ASSERT_TRUE(plain->loadStream(readBack, graph, loaded, true));
  EXPECT_EQ(readBack.getPosition(), readBack.getStreamSize());
  EXPECT_EQ(plain->getPosition(), text->getPosition());
}

// ---- drawing ------------------------------------------------------------------------------------------------------

class vsxTextObjectDrawTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    mFonts.start(mDir);
    installBlocks();
    graph = make<vsxSceneGraph>("TextDrawScene");
    window = make<vsxSceneWindow>("TextDrawWindow");
    window->resize(Point2I(100, 50), Point2I(400, 300));
    window->setSceneGraph(graph);
    // 100 x 75 units over 400 x 300 pixels: 4 pixels a unit (0.25 unit a pixel), world (0, 0) at pixel (300, 200).
    window->setCurrentCameraPosition(0, 0, 100, 75);
  }

  void TearDown() override
  {
    for (SimObjectPtr<vsxTextObject>& text : mTexts)
      if (!text.isNull())
        text->deleteObject();
    if (window && window->isProperlyAdded())
      window->deleteObject();
    mFonts.stop();
    DrawTest::TearDown();
  }

  /// Red text of the face at 20, 40 and 80 pixels with its top-left corner at (x, y): a line height of 10 units
  /// makes every character 5 units (20 pixels) wide, its glyph 4 x 6 units standing 2 units below the line's top.
  vsxTextObject* newText(const char* utf8, F32 x, F32 y, const char* face = "blocks")
  {
    vsxTextObject* text = make<vsxTextObject>();
    graph->addToScene(text, true);
    mTexts.push_back(text);
    text->setFont(face);
    for (S32 size : {20, 40, 80})
      EXPECT_TRUE(text->addFontSize(size));
    text->setLineHeight(10.0f);
    text->setBlendColor(ColorF(1, 0, 0, 1));
    text->setPosition(vsxVector(x, y));
    text->setSize(vsxVector(1, 10));
    text->setLineHeight(10.0f);
    text->setAspectRatio(1.0f);
    text->setText(utf8);
    placeTopLeft(text, x, y);
    return text;
  }

  /// Moves the quad's top-left corner to (x, y) (a whole number of pixels), at once.
  static void placeTopLeft(vsxTextObject* text, F32 x, F32 y)
  {
    text->setPosition(vsxVector(x, y) + text->getHalfSize());
    text->getParentPhysics().resetTickPosition();
    text->updateSpatialConfig(true);
  }

  Frame draw()
  {
    begin();
    dglSetClipRect(RectI(100, 50, 400, 300));
    window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
    return readFrame();
  }

  TempDir mDir;
  FontEnvironment mFonts;
  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
  std::vector<SimObjectPtr<vsxTextObject>> mTexts;
};

TEST_F(vsxTextObjectDrawTest, GlyphsAppearInTheTextColourAtTheSizeThatSuitsTheZoom)
{
  GLTEST_NEED(mReason);
  vsxTextObject* text = newText("ab", 0, -5);
  // The quad fits "ab": 10 x 10 units.
  ASSERT_FLOAT_EQ(text->getSize().x, 10.0f);
  ASSERT_FLOAT_EQ(text->getSize().y, 10.0f);

  // 10 units are 40 pixels: the 40 pixel font (full coverage) is drawn. Glyph 'a' spans 0.5..4.5 units from the
  // left and 2..8 from the top: 16 x 24 pixels from (302, 188).
  Frame frame = draw();
  const ColorI red(255, 0, 0);
  const RectI glyphs = frame.bounds(red);
  EXPECT_EQ(glyphs.point.x, 302);
  EXPECT_EQ(glyphs.point.y, 188);
  EXPECT_EQ(glyphs.extent.y, 24);
  EXPECT_EQ(glyphs.extent.x, 20 + 16);
  EXPECT_EQ(frame.count(red), 2u * 16 * 24);

  // Zoomed in twice, a line is 80 pixels: the 80 pixel font, coverage 160.
  window->setCurrentCameraZoom(2.0f);
  frame = draw();
  EXPECT_EQ(frame.count(red), 0u);
  EXPECT_EQ(countNear(frame, ColorI(160, 0, 0)), 2u * 32 * 48);
  // Zoomed out, 20 pixels: the smallest font, coverage 64.
  window->setCurrentCameraZoom(0.5f);
  frame = draw();
  EXPECT_EQ(countNear(frame, ColorI(64, 0, 0)), 2u * 8 * 12);
}

TEST_F(vsxTextObjectDrawTest, ClippedGlyphsShowThePartInsideTheQuad)
{
  GLTEST_NEED(mReason);
  // 'T' rises 4 font pixels (2 units) above its line's top, and the second one runs out of the quad on the right;
  // right-aligned, the first runs out on the left instead.
  vsxTextObject* text = newText("TT", -2, -5, "stripes");
  // Character spacing widens the line but not the fitted quad: the second glyph ends 1.5 units past the edge.
  text->setCharacterSpacing(4.0f);
  for (S32 align : {vsxTextObject::AlignLeft, vsxTextObject::AlignRight}) {
    SCOPED_TRACE(align);
    text->setTextAlign(align);
    text->setHideOverflow(false);
    const Frame whole = draw();
    text->setHideOverflow(true);
    const Frame clipped = draw();
    const RectF& box = text->getWorldClipRectangle();
    const S32 x0 = 300 + S32(box.point.x * 4), y0 = 200 + S32(box.point.y * 4);
    const S32 x1 = x0 + S32(box.extent.x * 4), y1 = y0 + S32(box.extent.y * 4);
    U32 inside = 0, outside = 0, differing = 0;
    S32 wholeLeft = whole.width, wholeRight = -1, wholeTop = whole.height;
    for (S32 y = 0; y < whole.height; y++)
      for (S32 x = 0; x < whole.width; x++) {
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (whole.at(x, y).red) {
          wholeLeft = std::min(wholeLeft, x);
          wholeRight = std::max(wholeRight, x);
          wholeTop = std::min(wholeTop, y);
        }
        const ColorI c = clipped.at(x, y);
        if (!in) {
          outside += c.red ? 1 : 0;
          continue;
        }
        inside += c.red ? 1 : 0;
        differing += Frame::same(c, whole.at(x, y)) ? 0 : 1;
      }
    EXPECT_EQ(outside, 0u);
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(inside, 0u);
    // The whole text does show outside the quad: above it (the tall glyphs) and beside it.
    EXPECT_TRUE(wholeLeft < x0 || wholeRight >= x1);
    EXPECT_LT(wholeTop, y0);
  }
}

TEST_F(vsxTextObjectDrawTest, DrawingLeavesTheModelViewMatrixSelected)
{
  GLTEST_NEED(mReason);
  vsxTextObject* text = newText("turn", 0, 0);
  text->setRotation(30);
  text->getParentPhysics().resetTickRotation();
  begin();
  GLint projectionDepth = 0, modelViewDepth = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);
  glMatrixMode(GL_MODELVIEW);
  text->renderObject(RectF(-50, -50, 100, 100), RectF(-50, -50, 100, 100));
  GLint mode = 0, depth = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, projectionDepth);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, modelViewDepth);

  // An object drawn after the text in the same scene, with simple drawing code, still lands at its world place:
  // (20, 10) to (30, 20) is pixels 380..420 x 240..280.
  text->setLayer(1);
  TranslatingBox* box = make<TranslatingBox>();
  box->setPosition(vsxVector(25, 15));
  box->setSize(vsxVector(10, 10));
  box->getParentPhysics().resetTickPosition();
  graph->addToScene(box, true);
  const Frame frame = draw();
  EXPECT_GT(countNear(frame, ColorI(255, 0, 0)) + frame.count(ColorI(0, 0, 0)), 0u);
  EXPECT_EQ(frame.bounds(ColorI(0, 0, 255)), RectI(380, 240, 40, 40));
}
