// Inspector rows with a text edit and a button beside it: a file name with a browse button that asks the editor
// scripts' "getLoadFilename" for a file, and colours with a button that asks their colour picker ("getColorI" or
// "getColorF"). The chosen value comes back through the row's "apply".
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiButtonCtrl;

class GuiInspectorTypeFileName : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  ~GuiInspectorTypeFileName() override;
  DECLARE_CONOBJECT(GuiInspectorTypeFileName);
  static void initPersistFields();

  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  GuiControl* constructEditControl() override;

  GuiControl* getBrowseButton() const { return mBrowseButton; }

protected:
  /// The text edit that every row of this kind shows.
  GuiControl* constructTextEdit();
  /// Adds a "..." button running the command at the row's right end; false when it does not register.
  bool addBrowseButton(const std::string& command);
  void placeOwnControls();
  /// The text as a script string literal: quoted, with every quote, backslash and control character escaped.
  static std::string quoteForScript(const char* text);

  SimObjectPtr<GuiControl> mBrowseButton;
};

class GuiInspectorTypeColor : public GuiInspectorTypeFileName
{
  typedef GuiInspectorTypeFileName Parent;

public:
  ~GuiInspectorTypeColor() override;
  DECLARE_CONOBJECT(GuiInspectorTypeColor);

  /// The text edit, and a picker button when the row names a picker function.
  GuiControl* constructEditControl() override;

protected:
  StringTableEntry mColorFunction = nullptr;
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
  typedef GuiInspectorTypeColor Parent;

public:
  GuiInspectorTypeColorI();
  DECLARE_CONOBJECT(GuiInspectorTypeColorI);
  static void initPersistFields();
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
  typedef GuiInspectorTypeColor Parent;

public:
  GuiInspectorTypeColorF();
  DECLARE_CONOBJECT(GuiInspectorTypeColorF);
  static void initPersistFields();
};
