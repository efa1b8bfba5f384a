// The single-line text editor of the GUI: a text control whose text lives in an editable UTF-16 buffer with a
// cursor, a selection, one level of undo, the system clipboard, an optional command history, a password mask,
// validation and tab-completion callbacks, a numbers-only mode and a "denied" sound. It takes the keyboard focus,
// keeps the window's text input on while it holds it, draws its own text scrolled sideways with a blinking cursor,
// and reports changes through Command, the bound variable, AltCommand and its validate script.
//
// Positions count UTF-16 units, but a surrogate pair always moves, deletes, selects and copies as one character.
#pragma once

#include "audio/audioDataBlock.h"
#include "core/stringBuffer.h"
#include "gui/controls/guiTextCtrl.h"

#include <vector>

class GuiTextEditCtrl : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  enum : U32
  {
    HistoryUnits = 1024, ///< the longest text a history entry keeps
    BlinkMs = 500,       ///< the cursor blinks after this much virtual time ...
    BlinkFrames = 4,     ///< ... and at least this many frames
  };

  GuiTextEditCtrl();
  ~GuiTextEditCtrl() override;

  DECLARE_CONOBJECT(GuiTextEditCtrl);
  static void initPersistFields();

  // ---- text ----
  /// A non-empty text also goes to the display copy (auto-size, bound variable); the cursor goes to the end.
  void setText(const char* text) override;
  /// The same for UTF-16 text; an empty or null text empties both copies.
  virtual void setText(const UTF16* text);
  /// Draws the text, selection and cursor in the rectangle, scrolled so that the cursor stays visible.
  virtual void drawText(const RectI& rect, bool focused);

  /// The edit buffer as UTF-8 into the caller's buffer (cut on a character boundary).
  void getText(char* destination, U32 size);
  const StringBuffer& getEditBuffer() const { return mTextBuffer; }
  S32 getCursorPos() const { return mCursorPos; }
  void setCursorPos(S32 position);
  void selectAllText();
  S32 getSelectionStart() const { return mSelectionStart; }
  S32 getSelectionEnd() const { return mSelectionEnd; }
  bool isPassword() const { return mPasswordText; }
  /// Evaluates the validate script with $ThisControl set.
  void validate();
  /// Evaluates Command with $ThisControl set, then sets the bound variable to the edit text.
  void execConsoleCallback();

  // ---- control ----
  bool onAdd() override;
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
  void setFirstResponder() override;
  using GuiTextCtrl::setFirstResponder;
  void onLoseFirstResponder() override;
  bool onKeyDown(const GuiEvent& event) override;

protected:
  /// Derived controls that keep every key for themselves start with this on.
  void setSinkAllKeyEvents(bool sink) { mSinkAllKeyEvents = sink; }
  /// Plays the denied sound (refused keys and characters that do not fit).
  virtual void playDeniedSound();

  /// The cursor index under a canvas point: -1 left of the control, -2 right of it.
  S32 cursorIndexAt(const Point2I& globalPoint);
  bool isDragActive() const { return mDragHit; }
  bool hasSelection() const { return mSelectionEnd != 0 || mSelectionStart != 0; }

private:
  void saveUndo();
  void undo();
  void clearSelection() { mSelectionStart = mSelectionEnd = 0; }
  /// Deletes the selected units and puts the cursor where they began.
  void deleteSelection();
  void copySelection(bool cut);
  void paste();
  /// Types one character (a pair of units for one beyond the first plane); false when it is refused.
  bool typeCharacter(const UTF16* units, U32 count);
  bool acceptsNumberCharacter(UTF16 unit, S32 at) const;
  void updateHistory(const StringBuffer& text, bool moveIndex);
  bool handleKey(const GuiEvent& event);
  bool handleShiftKey(const GuiEvent& event, bool& handled);
  bool handleCtrlKey(const GuiEvent& event);
  bool handlePlainKey(const GuiEvent& event, bool& handled);
  bool commonTail(const GuiEvent& event);

  // ---- characters and the drawn string ----
  S32 previousBoundary(S32 position) const;
  S32 nextBoundary(S32 position) const;
  /// Moves a position out of the middle of a surrogate pair (to the pair's start).
  S32 snapToBoundary(S32 position) const;
  /// The mask character that password mode draws for each character.
  UTF16 maskUnit() const;
  /// The units drawn in place of the text and where each buffer position lands in them.
  void buildDrawnString(std::vector<UTF16>& drawn, std::vector<U32>& drawnIndex) const;

  StringBuffer mTextBuffer;
  StringTableEntry mValidateCommand;
  StringTableEntry mEscapeCommand;
  AudioProfilePtr mDeniedSound;

  S32 mNumFramesElapsed = 0;
  U32 mTimeLastCursorFlipped = 0;
  bool mCursorOn = false;
  bool mInsertOn = true;
  S32 mMouseDragStart = 0;
  Point2I mTextOffset;
  bool mTextOffsetReset = true;
  bool mDragHit = false;
  bool mTabComplete = false;
  S32 mScrollDir = 0;

  StringBuffer mUndoText;
  S32 mUndoBlockStart = 0;
  S32 mUndoBlockEnd = 0;
  S32 mUndoCursorPos = 0;

  S32 mSelectionStart = 0;
  S32 mSelectionEnd = 0;
  S32 mCursorPos = 0;

  bool mHistoryDirty = false;
  S32 mHistoryLast = -1;
  S32 mHistoryIndex = 0;
  S32 mHistorySize = 0;
  bool mPasswordText = false;
  StringTableEntry mPasswordMask;
  bool mSinkAllKeyEvents = false;
  /// The entries, oldest first; as many as "historySize" said when the control was added.
  std::vector<StringBuffer> mHistory;
  /// The first unit of a character beyond the first plane, typed on its own and waiting for its second.
  UTF16 mPendingHighSurrogate = 0;

  /// Whether this field's wake counted it among the awake ones.
  bool mCountedAwake = false;
  /// Text edits awake anywhere: the first to wake turns text input on, the last to sleep turns it off.
  static S32 smAwakeTextEdits;
};
