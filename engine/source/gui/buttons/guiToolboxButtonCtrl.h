// A toolbox button: a lowered picture stretched over it while held or on, a hover picture while the cursor is
// over it, and its normal picture centred and unscaled on top; without a normal picture its caption. By default
// toolbox buttons under one parent form one radio group.
#pragma once

#include "gui/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
  typedef GuiButtonCtrl Parent;

public:
  GuiToolboxButtonCtrl();
  ~GuiToolboxButtonCtrl() override;

  DECLARE_CONOBJECT(GuiToolboxButtonCtrl);
  static void initPersistFields();

  void setNormalBitmap(const char* name);
  void setLoweredBitmap(const char* name);
  void setHoverBitmap(const char* name);

  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;

protected:
  void setPicture(StringTableEntry& field, TextureHandle& texture, const char* name);

  StringTableEntry mNormalBitmapName;
  StringTableEntry mLoweredBitmapName;
  StringTableEntry mHoverBitmapName;
  TextureHandle mNormalBitmap;
  TextureHandle mLoweredBitmap;
  TextureHandle mHoverBitmap;
};
