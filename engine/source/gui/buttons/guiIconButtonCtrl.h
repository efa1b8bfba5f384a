// A button with an icon at its left or right (or stretched over it) and a caption to the right of the icon or
// centred, over a frame from the profile's bitmap array or a bevelled box.
#pragma once

#include "gui/buttons/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
  typedef GuiButtonCtrl Parent;

public:
  enum IconLocation : S32
  {
    IconLocLeft = 0,
    IconLocRight = 1,
    IconLocNone = 2,
  };
  enum TextLocation : S32
  {
    TextLocNone = 0,
    TextLocBottom = 1,
    TextLocRight = 2,
    TextLocTop = 3,
    TextLocLeft = 4,
    TextLocCenter = 5,
  };

  GuiIconButtonCtrl();
  ~GuiIconButtonCtrl() override;

  DECLARE_CONOBJECT(GuiIconButtonCtrl);
  static void initPersistFields();

  /// Takes the icon's file name; an awake button loads it at once.
  void setBitmap(const char* name);
  const TextureHandle& getIcon() const { return mIcon; }

  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;

protected:
  void renderFrame(const RectI& bounds, GuiControlProfile* profile);

  StringTableEntry mIconBitmapName;
  TextureHandle mIcon;
  S32 mIconLocation = IconLocLeft;
  S32 mTextLocation = TextLocLeft;
  S32 mTextMargin = 4;
  Point2I mButtonMargin;
  bool mFitBitmapToButton = false;
};
