// A watch line: shows the value of a script expression (a global variable, a call) evaluated again every frame,
// on a white box, placed by the profile's justification. Auto-sizing profiles fit the box to the value.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

#include <string>

class GuiConsoleTextCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiConsoleTextCtrl();
  DECLARE_CONOBJECT(GuiConsoleTextCtrl);
  static void initPersistFields();

  bool onWake() override;
  void onSleep() override;
  /// Evaluates the expression and fits the size to the result when the profile asks for it.
  void onPreRender() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  /// The expression.
  const char* getScriptValue() override;
  void setScriptValue(const char* value) override;

  /// Sets the expression (null clears it).
  virtual void setText(const char* text);

  /// The value the last frame showed; empty before the first evaluation.
  const std::string& getResult() const { return mResult; }

private:
  StringTableEntry mConsoleExpression = nullptr;
  std::string mResult;
  bool mHaveResult = false;
  Resource<GFont> mFont;
};
