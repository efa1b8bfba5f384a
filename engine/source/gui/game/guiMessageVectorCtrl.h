// The control that shows one MessageVector: every message wrapped to the control's width with its continuation
// lines indented, colour codes honoured, URLs of the configured schemes drawn in the match colour with an
// underline, and a click on a URL handed to the script method "urlClickCallback". The control's height follows
// its content; inside a scroll control that was scrolled to the bottom it stays there as lines arrive.
#pragma once

#include "gui/core/guiControl.h"
#include "gui/game/messageVectorLayout.h"
#include "gui/utility/messageVector.h"

#include <vector>

class GuiMessageVectorCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  /// What a point hits: a message and the URL run under it (-1 for none).
  struct Hit
  {
    S32 message = -1;
    S32 url = -1;
  };
  /// The layout of one message.
  struct MessageLayout
  {
    std::vector<MessageVectorLayout::LineWrap> wraps;
    std::vector<MessageVectorLayout::UrlMatch> urls;
    /// The index of the message's first physical line in the whole control.
    S32 firstLine = 0;
    /// Per physical line, its runs in text order.
    std::vector<std::vector<MessageVectorLayout::TextRun>> runs;
  };

  GuiMessageVectorCtrl();
  ~GuiMessageVectorCtrl() override;
  DECLARE_CONOBJECT(GuiMessageVectorCtrl);
  static void initPersistFields();

  /// Shows the vector: false for none or while asleep. Every line it holds is laid out at once.
  bool attach(MessageVector* vector);
  void detach();
  bool isAttached() const { return mMessageVector != nullptr; }

  // ---- own virtual operations (the spectator messages) ----
  virtual void lineInserted(U32 index);
  virtual void lineDeleted(U32 index);
  virtual void vectorDeleted();

  // ---- GuiControl ----
  bool onAdd() override;
  void onRemove() override;
  void inspectPostApply() override;
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;

  // ---- layout ----
  U32 getMessageCount() const { return U32(mLayouts.size()); }
  const MessageLayout& getLayout(U32 index) const { return mLayouts[index]; }
  /// The height of one physical line: the font's height plus the spacing, at least 1.
  S32 getLineHeight() const;
  /// What a point in the control's own coordinates hits.
  Hit hitTest(const Point2I& localPoint);

private:
  static void spectatorCallback(void* key, MessageVector::MessageCode message, U32 lineIndex);
  /// The layout of a message against the control's width.
  MessageLayout layoutMessage(const char* text);
  /// Every message's first physical line, and the height that holds them all.
  /// Numbers the wrapped lines of every message from the given one on (the earlier ones keep theirs) and fits the
  /// height to them: a message added at the end costs only its own lines.
  void recountLines(size_t from = 0);
  /// The pixel width of bytes first to last of a message.
  S32 textWidth(const char* text, S32 first, S32 last);
  /// The text of a URL of a message.
  std::string urlText(S32 message, S32 url) const;

  // ---- fields ----
  S32 mLineSpacing = 0;
  S32 mLineContinuationIndent = 10;
  StringTableEntry mAllowedMatches[MessageVectorLayout::MaxAllowedMatches];
  ColorI mSpecialMarkColor;
  S32 mMaxColorIndex = 9;

  // ---- state ----
  MessageVector* mMessageVector = nullptr;
  std::vector<MessageLayout> mLayouts;
  bool mMouseDown = false;
  Hit mMouseHit;
};
