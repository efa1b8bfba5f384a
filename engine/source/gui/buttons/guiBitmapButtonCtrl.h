// Buttons drawn from state pictures: a base name B gives the normal picture (B, else B_n), the highlighted one
// (B_h, else the normal), the held one (B_d, else the highlighted) and the inactive one (B_i, else the normal),
// stretched over the button. Without pictures the button draws as a push button. The text variant also draws its
// caption over the picture.
#pragma once

#include "gui/buttons/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
  typedef GuiButtonCtrl Parent;

public:
  enum State
  {
    Normal,
    Highlighted,
    Depressed,
    Inactive,
  };

  GuiBitmapButtonCtrl();
  ~GuiBitmapButtonCtrl() override;

  DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
  static void initPersistFields();

  /// Takes the base name; an awake button loads its pictures at once, a sleeping one at its wake.
  void setBitmap(const char* name);
  StringTableEntry getBitmapName() const { return mBitmapName; }
  const TextureHandle& getTexture(State state) const { return mTextures[state]; }

  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;

protected:
  State currentState() const;

  StringTableEntry mBitmapName;
  TextureHandle mTextures[4];
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
  typedef GuiBitmapButtonCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
  void onRender(Point2I offset, const RectI& updateRect) override;
};
