// The shared look of controls: fonts, colours, border style, a bitmap cut into pieces, text layout flags and the
// sounds of buttons. Scripts declare profiles as named objects; a control names one and holds a counted reference
// on it, and the profile keeps its font and bitmap loaded only while something holds it.
//
// TypeGuiProfile is the console type of a field that names a profile. Its storage is a GuiControlProfilePtr, a
// reference that clears itself when the profile is deleted; a field that names a profile holds one count on it.
#pragma once

#include "audio/audioDataBlock.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class GFont;
class GuiControlProfile;

typedef SimObjectPtr<GuiControlProfile> GuiControlProfilePtr;

DefineConsoleType(TypeGuiProfile)

class GuiControlProfile : public SimObject
{
  typedef SimObject Parent;

public:
  enum Alignment : S32
  {
    LeftJustify = 0,
    RightJustify = 1,
    CenterJustify = 2,
  };
  enum
  {
    FontColorCount = 10,
  };

  GuiControlProfile();
  ~GuiControlProfile() override;

  DECLARE_CONOBJECT(GuiControlProfile);
  static void initPersistFields();

  bool onAdd() override;

  /// One more holder. The first loads the font and the bitmap (and cuts a bitmap array for borders -1 and -2).
  void incRefCount();
  /// One holder less; the last one releases the font and the bitmap texture.
  void decRefCount();
  U32 getRefCount() const { return mRefCount; }

  /// Cuts the bitmap into rectangles separated by the colour of its top-left pixel (once); returns their count.
  S32 constructBitmapArray();

  // ---- fields ----
  bool mTabable = false;
  bool mCanKeyFocus = false;
  bool mMouseOverSelected = false;
  bool mModal = false;
  bool mOpaque = false;

  ColorI mFillColor;
  ColorI mFillColorHL;
  ColorI mFillColorNA;

  S32 mBorder = 0;
  S32 mBorderThickness = 1;
  ColorI mBorderColor;
  ColorI mBorderColorHL;
  ColorI mBorderColorNA;
  ColorI mBevelColorHL;
  ColorI mBevelColorLL;

  StringTableEntry mFontType;
  S32 mFontSize = 0;
  S32 mFontCharset = 0;
  /// The colour table of drawn text; fontColor, fontColorHL, fontColorNA, fontColorSEL, fontColorLink and
  /// fontColorLinkHL are elements 0 to 5.
  ColorI mFontColors[FontColorCount];

  S32 mAlignment = LeftJustify;
  Point2I mTextOffset;
  bool mAutoSizeWidth = false;
  bool mAutoSizeHeight = false;
  bool mReturnTab = false;
  bool mNumbersOnly = false;
  ColorI mCursorColor;

  StringTableEntry mBitmapName = nullptr;
  AudioProfilePtr mSoundButtonDown;
  AudioProfilePtr mSoundButtonOver;
  GuiControlProfilePtr mProfileForChildren;

  // ---- loaded while held ----
  Resource<GFont> mFont;
  TextureHandle mTextureHandle;
  Vector<RectI> mBitmapArrayRects;

  GFont* getFont() const { return mFont; }
  ColorI& fontColor() { return mFontColors[0]; }

private:
  void clearFields();
  void copyFrom(const GuiControlProfile& other);
  static bool setProfileForChildren(void* object, const char* data);

  U32 mRefCount = 0;
};

/// A reference that clears itself and counts on the profile while it holds it: assigning releases the old
/// profile's count and takes one on the new.
void assignCountedProfile(GuiControlProfilePtr& slot, GuiControlProfile* profile);

/// The GUI's font cache directory, read from "$GUI::fontCacheDirectory" when a profile first loads its font.
const char* getGuiFontCacheDirectory();
