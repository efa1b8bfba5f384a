// The text label of the GUI: one line of up to 1024 bytes of UTF-8 drawn in the profile's font, justification
// and colour. The text can follow a console variable or come from the language table of the control tree, and
// the control can size itself to it. Other text-carrying controls derive from it.
#pragma once

#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum : U32
  {
    MaxTextBytes = 1024,
  };

  GuiTextCtrl();
  ~GuiTextCtrl() override;

  DECLARE_CONOBJECT(GuiTextCtrl);
  static void initPersistFields();

  /// Copies at most 1024 bytes of the text (null keeps the text), then sizes the control to it, sets the bound
  /// variable and repaints. Does nothing while the control has no profile.
  virtual void setText(const char* text);
  /// The language-table string whose id the named console variable holds (nothing when it is unset or -1).
  virtual void setTextID(const char* variableName);
  virtual void setTextID(S32 id);

  bool onAdd() override;
  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;

  const char* getText() const { return mText; }

protected:
  /// The control's size from the text and the font, as the profile's auto-size flags ask.
  void autoResize();

  StringTableEntry mInitialText;
  StringTableEntry mInitialTextID;
  char mText[MaxTextBytes + 1];
  S32 mMaxStrLen = MaxTextBytes;
  Resource<GFont> mFont;

private:
  static bool setTextField(void* object, const char* data);
  static const char* getTextField(void* object, const char* data);
};
