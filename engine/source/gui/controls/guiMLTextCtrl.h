// A read-only view of text with inline markup: tags in angle brackets pick fonts, colours, shadows, inline
// bitmaps, links, justification, margins, tab stops, clipping and divider lines. The text is laid out into lines
// as tall as the tallest font on them, bitmaps float at the side with the text flowing around them, and the
// control grows to the height of the laid-out text. A mouse selection can be copied; links raise "onURL". It
// usually sits in a scroll control, which it asks to scroll to tags, the top, the bottom or the cursor.
//
// Text from other players may carry tags: scripts that show such text should strip the tags first
// (StripMLControlChars), or a sender can place bitmaps and links of its choosing. Font tags are checked (no path
// characters in the face, a handful of fonts per control) so that they cannot reach outside the font cache.
#pragma once

#include "audio/audioDataBlock.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

#include <deque>
#include <string>
#include <vector>

class GuiMLTextCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum : U32
  {
    MaxBitmapNameLength = 255,
    MaxFontsPerControl = 16, ///< distinct faces and sizes one control loads
    MaxFontSize = 64,
  };

  struct Font
  {
    std::string face;
    U32 size = 0;
    Resource<GFont> font;
  };
  struct Bitmap
  {
    std::string name;
    TextureHandle texture;
  };
  struct Style
  {
    ColorI color, shadowColor, linkColor, linkColorHL;
    Point2I shadowOffset;
    Font* font = nullptr;
    bool used = false;
    Style* next = nullptr;
  };
  struct Link
  {
    bool mouseDown = false;
    U32 textStart = 0;
    U32 length = 0;
    bool isGameLink = false;
  };
  struct Atom
  {
    U32 textStart = 0;
    U32 length = 0;
    S32 x = 0, y = 0;
    S32 width = 0;
    S32 baseline = 0, descent = 0;
    Style* style = nullptr;
    bool isClipped = false;
    Link* link = nullptr;
  };
  struct Line
  {
    S32 y = 0;
    S32 height = 0;
    S32 divStyle = 0;
    U32 textStart = 0;
    U32 length = 0;
    std::vector<Atom*> atoms;
  };
  struct BitmapRef
  {
    S32 x = 0, y = 0;
    S32 width = 0, height = 0;
    Bitmap* bitmap = nullptr;
  };
  struct Tag
  {
    S32 id = 0;
    S32 y = 0;
  };

  GuiMLTextCtrl();
  ~GuiMLTextCtrl() override;

  DECLARE_CONOBJECT(GuiMLTextCtrl);
  static void initPersistFields();

  // ---- text ----
  /// Keeps at most maxChars bytes of the text; the cursor goes to the start and the view to the top.
  void setText(const char* text);
  /// Appends the text when it is shorter than maxChars bytes; with reformat the cursor and view go to the top.
  void addText(const char* text, bool reformat);
  /// The whole text with its tags as UTF-8, in a console return buffer.
  const char* getTextContent();
  const std::u16string& getTextBuffer() const { return mText; }
  /// Clamps to the text; true when the position had to be clamped.
  bool setCursorPosition(S32 position);
  U32 getCursorPosition() const { return mCursorPos; }
  void setAlpha(F32 alpha);

  // ---- layout ----
  /// Lays the text out again now; raises "onResize" with the new height.
  virtual void reflow();
  const std::vector<Line>& getLines() const { return mLines; }
  const std::deque<BitmapRef>& getBitmapRefs() const { return mBitmapRefs; }
  bool isDirty() const { return mDirty; }
  /// The text index at a point in the control's own coordinates.
  U32 getTextPosition(const Point2I& localPoint);
  /// The atom under a point in the control's own coordinates, or null.
  Atom* findHitAtom(const Point2I& localPoint);
  /// The cursor's top and bottom in the control's coordinates and the colour it is drawn in.
  void getCursorPositionAndColor(Point2I& top, Point2I& bottom, ColorI& color);

  // ---- scrolling (through a scroll control parent) ----
  void ensureCursorOnScreen();
  void scrollToTag(S32 id);
  void scrollToTop();
  void scrollToBottom();

  // ---- selection ----
  bool isSelectionActive() const { return mSelectionActive; }
  U32 getSelectionStart() const { return mSelectionStart; }
  U32 getSelectionEnd() const { return mSelectionEnd; }

  // ---- control ----
  bool onAdd() override;
  void inspectPostApply() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;

protected:
  /// Inserts UTF-8 text at a character index within maxChars; plays the denied sound when nothing fits.
  void insertChars(const char* text, U32 position);
  /// Removes the characters [start, end).
  void deleteChars(U32 start, U32 end);
  /// Puts the characters [start, end) on the clipboard as UTF-8.
  void copyToClipboard(U32 start, U32 end);
  virtual void playDeniedSound();
  /// The line that holds the cursor: the first whose text reaches it, else the last; null without lines.
  const Line* cursorLine() const;

  bool mIsEditCtrl = false;
  U32 mCursorPos = 0;
  bool mSelectionActive = false;
  U32 mSelectionStart = 0;
  U32 mSelectionEnd = 0;
  S32 mVertMoveX = 0;
  bool mVertMoveXValid = false;
  S32 mMaxChars = -1;
  AudioProfilePtr mDeniedSound;
  std::u16string mText;
  bool mDirty = true;

private:
  // ---- scanning ----
  bool scanForChar(U32 index, char16_t ch, U32& found) const;
  bool matchesKeyword(U32 index, const char* keyword) const;
  S32 readInt(U32 start, U32 end) const;
  bool readColor(U32 start, U32 end, ColorI& color) const;
  /// Tries the tag at scanPos (a "<"); true when it was one and scanPos moved past it.
  bool scanTag();
  void copyStyleIfUsed();

  // ---- layout ----
  void freeLayout();
  void freeResources();
  Font* findFont(const std::u16string& face, U32 size);
  Bitmap* findBitmap(const std::u16string& name);
  void addTag(S32 id);
  void emitTextAtom(U32 start, U32 length);
  void flushPendingAtoms();
  std::vector<Atom*> fitAtomsToWidth(std::vector<Atom*> atoms, S32 width);
  void finishLine(U32 endIndex);
  void placeBitmap(Bitmap* bitmap, U32 nameStart, bool keepBelow);
  void insertBlocker(BitmapRef* blocker);
  Atom* newAtom(const Atom& from);
  Style* newStyle(const Style& from);

  // ---- drawing ----
  void drawAtomText(bool selected, U32 start, U32 end, const Atom& atom, const Line& line, Point2I offset);
  ColorI withAlpha(ColorI color) const;

  bool mInReflow = false;
  std::vector<S32> mTabStops;
  U32 mCurrentTabStop = 0;
  F32 mAlpha = 1.0f;

  // Layout records: deques keep their addresses while they grow.
  std::deque<Style> mStyles;
  std::deque<Link> mLinks;
  std::deque<Atom> mAtoms;
  std::deque<BitmapRef> mBitmapRefs;
  std::vector<Line> mLines;
  std::vector<Tag> mTags;
  // Resources, kept until sleep.
  std::deque<Font> mFonts;
  std::deque<Bitmap> mBitmaps;

  Style* mCurrentStyle = nullptr;
  U32 mLeftMargin = 0;
  U32 mRightMargin = 0;
  U32 mJustify = 0;
  S32 mCurrentDiv = 0;
  S32 mCurrentY = 0;
  U32 mClipX = 0;
  std::vector<Atom*> mLineAtoms;
  std::vector<Atom*> mPendingAtoms;
  BitmapRef mSentinelBlocker;
  std::vector<BitmapRef*> mBlockers;
  U32 mScanPos = 0;
  U32 mCurrentX = 0;
  S32 mMaxY = 0;
  Link* mCurrentLink = nullptr;
  Link* mPressedLink = nullptr;
  U32 mLastLineEnd = 0;
  StringTableEntry mInitialText;
  U32 mSelectionAnchor = 0;
  Point2I mMouseDownPoint;
  [[maybe_unused]] S32 mLineSpacing = 2; ///< the "lineSpacing" field, kept for scripts; the layout does not use it
  bool mAllowColorChars = false;
};
