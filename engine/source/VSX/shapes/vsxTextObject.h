// A scene object that draws text inside its quad with bitmap fonts.
//
// Text is sized in world units: a line height and a character aspect ratio decide how large glyphs appear, whatever
// pixel size the font has. The object keeps several pixel sizes of one face and, each time it is drawn, picks the
// one that best matches the line height in screen pixels of the scene window drawing it, so text stays crisp at
// any zoom. Characters are laid out in lines (newlines and, optionally, word wrap), each line aligned left,
// centred, right or justified; the quad can grow to fit the text, glyphs are clipped to the quad, and the text turns
// with the object.
//
// The text is kept as UTF-16. Text objects have no stream part of their own: binary scenes, copy files and clones
// keep only their scene-object part (saving one says so).
#pragma once

#include "VSX/object/vsxSceneObject.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gFont.h"
#include "math/mColor.h"

#include <vector>

class vsxTextObject : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  enum TextAlign : S32
  {
    AlignLeft = 0,
    AlignCenter = 1,
    AlignRight = 2,
    AlignJustify = 3,
  };

  /// Font pixel sizes a text object accepts.
  static constexpr S32 MIN_FONT_SIZE = 1;
  static constexpr S32 MAX_FONT_SIZE = 256;

  /// One character's box relative to the object's render position, in world units.
  struct CharacterBox
  {
    F32 x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  };

  /// A held font of the face at one pixel size.
  struct FontEntry
  {
    Resource<GFont> font;
    S32 size = 0;
  };

  vsxTextObject();
  ~vsxTextObject() override;

  DECLARE_CONOBJECT(vsxTextObject);
  static void initPersistFields();

  void copyTo(SimObject* object) override;
  void setSize(const vsxVector& size) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  /// Writes the scene-object part only, with a warning that the text is not kept.
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  // ---- text and fonts, in this order ----
  /// Sets the face and makes every kept size of it again; false when no size could be made (the name is then
  /// cleared) or there are no sizes yet.
  virtual bool setFont(const char* name);
  virtual void setText(const UTF16* text, U32 length);
  /// Sets the text from UTF-8.
  virtual void setText(const char* text);
  /// Inserts at the cursor and moves the cursor behind what was inserted.
  virtual void insertText(const UTF16* text, U32 length);
  virtual void renderText(GFont* font);
  virtual void renderCursor(GFont* font);

  bool addFontSize(S32 size);
  void removeFontSize(S32 size);
  void removeAllFontSizes();
  /// The size at which a character of characterHeight world units is characterHeight / cameraHeight of a screen of
  /// screenHeight pixels.
  bool addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight);
  /// The entry to draw with at a line height of pixelSize pixels: the smallest size not below it, else the largest.
  const FontEntry* findFont(S32 pixelSize) const;
  /// World units per font pixel.
  Point2F getCharacterScale(GFont* font) const;

  void calculateLayout();
  void alignLine(U32 start, U32 end);
  void autoSizeToText();
  /// The world rectangle of a character (index up to the length: the place behind the last character).
  RectF getCharacterArea(U32 index);

  void setCursor(S32 index) { setSelection(index, -1); }
  void setSelection(S32 start, S32 end);
  void setWordWrap(bool wrap);
  /// Refused with a warning for 0 or less.
  void setLineHeight(F32 height);
  void setAspectRatio(F32 ratio);

  // ---- state ----
  U32 getTextLength() const { return U32(mText.size()); }
  const std::vector<UTF16>& getText() const { return mText; }
  /// The text as UTF-8 in a console return buffer.
  const char* getTextUTF8() const;
  StringTableEntry getFontName() const { return mFontName; }
  const std::vector<FontEntry>& getFonts() const { return mFonts; }
  bool getWordWrap() const { return mWordWrap; }
  bool getHideOverflow() const { return mHideOverflow; }
  void setHideOverflow(bool hide) { mHideOverflow = hide; }
  S32 getTextAlign() const { return mTextAlign; }
  void setTextAlign(S32 align);
  F32 getLineHeight() const { return mLineHeight; }
  F32 getAspectRatio() const { return mAspectRatio; }
  F32 getLineSpacing() const { return mLineSpacing; }
  void setLineSpacing(F32 spacing);
  F32 getCharacterSpacing() const { return mCharacterSpacing; }
  void setCharacterSpacing(F32 spacing);
  bool getAutoSize() const { return mAutoSize; }
  void setAutoSize(bool autoSize) { mAutoSize = autoSize; }
  bool getBilinearFilter() const { return mBilinearFilter; }
  bool getSnapToInteger() const { return mSnapToInteger; }
  S32 getCursorPosition() const { return mCursorPosition; }
  S32 getSelectionEnd() const { return mSelectionEnd; }
  bool getShowCursor() const { return mShowCursor; }
  void setShowCursor(bool show) { mShowCursor = show; }
  const ColorF& getCursorColour() const { return mCursorColour; }
  bool getLayoutDirty() const { return mLayoutDirty; }
  const CharacterBox& getCharacterBox(U32 index) const { return mLayout[index]; }

private:
  static bool setFieldText(void* object, const char* data);
  static const char* getFieldText(void* object, const char* data);
  static bool setFieldFont(void* object, const char* data);
  static bool setFieldWordWrap(void* object, const char* data);
  static bool setFieldTextAlign(void* object, const char* data);
  static bool setFieldLineHeight(void* object, const char* data);
  static bool setFieldAspectRatio(void* object, const char* data);
  static bool setFieldLineSpacing(void* object, const char* data);
  static bool setFieldCharacterSpacing(void* object, const char* data);
  static bool setFieldFontSizes(void* object, const char* data);
  static const char* getFieldFontSizes(void* object, const char* data);
  static bool setFieldTextColor(void* object, const char* data);

  /// A new line in the layout: x back to the left edge, y one line further.
  void startLine(F32& x, F32& y, bool& firstWord, F32 yScale);
  /// The scene object's setSize without the text object's rescaling, and the spatial refresh.
  void resizeQuad(const vsxVector& size);
  /// Draws a box untextured (selection backgrounds and the cursor).
  void drawBox(const RectF& box, const ColorF& colour);

  std::vector<UTF16> mText;
  std::vector<CharacterBox> mLayout;
  bool mLayoutDirty;
  StringTableEntry mFontName;
  std::vector<FontEntry> mFonts;
  bool mWordWrap;
  bool mHideOverflow;
  S32 mTextAlign;
  F32 mLineHeight;
  F32 mAspectRatio;
  F32 mLineSpacing;
  F32 mCharacterSpacing;
  bool mAutoSize;
  bool mBilinearFilter;
  bool mSnapToInteger;
  bool mNoUnicode;
  S32 mCursorPosition;
  S32 mSelectionEnd;
  bool mShowCursor;
  ColorF mCursorColour;
  F32 mCursorBlinkTime;
};
