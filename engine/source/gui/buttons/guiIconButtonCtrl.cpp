/*
 * Draws a frame, an icon and a caption in that order, followed by child controls. The icon's file
 * name lives as long as the button, but its texture only while the button is awake: onWake loads
 * it through setBitmap and onSleep lets it go. The caption's place depends on the icon's width, so
 * onRender settles whether an icon is shown before it places any text.
 */
#include "gui/buttons/guiIconButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/buttons/guiButtonBitmaps.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/platformFiles.h"

#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

namespace {

const EnumTable::Enums sIconLocationEnums[] = {
  {GuiIconButtonCtrl::IconLocLeft, "Left"},
  {GuiIconButtonCtrl::IconLocRight, "Right"},
  {GuiIconButtonCtrl::IconLocNone, "None"},
};
// The count is written by hand and must match the rows above, or a location is lost or read past
// the end.
const EnumTable sIconLocationTable(3, sIconLocationEnums);

const EnumTable::Enums sTextLocationEnums[] = {
  {GuiIconButtonCtrl::TextLocNone, "None"},     {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
  {GuiIconButtonCtrl::TextLocRight, "Right"},   {GuiIconButtonCtrl::TextLocTop, "Top"},
  {GuiIconButtonCtrl::TextLocLeft, "Left"},     {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
// This count too must follow the number of rows.
const EnumTable sTextLocationTable(6, sTextLocationEnums);

} // namespace

GuiIconButtonCtrl::GuiIconButtonCtrl()
{
  mIconBitmapName = StringTable::insert("");
  mButtonMargin.set(4, 4);
  mBounds.extent.set(140, 30);
}

GuiIconButtonCtrl::~GuiIconButtonCtrl() = default;

void GuiIconButtonCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
  addField("iconBitmap", TypeFilename, Offset(mIconBitmapName, GuiIconButtonCtrl));
  addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &sIconLocationTable);
  addField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl));
  addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &sTextLocationTable);
  addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
  // A sleeping button keeps just the name, and onWake passes it back in to load the texture.
  // Slashes are put right only for loading, so the field keeps the name as given.
  mIconBitmapName = StringTable::insert(name ? name : "");
  if (!mAwake)
    return;
  mIcon = loadButtonBitmap(normaliseBitmapName(mIconBitmapName));
  setUpdate();
}

bool GuiIconButtonCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Waking makes the button active again, whatever it was before.
  setActive(true);
  setBitmap(mIconBitmapName);
  mProfile->constructBitmapArray();
  return true;
}

void GuiIconButtonCtrl::onSleep()
{
  // Drops this button's hold on the texture; the name stays for the next wake.
  mIcon = TextureHandle();
  Parent::onSleep();
}

void GuiIconButtonCtrl::inspectPostApply()
{
  SimObjectPtr<GuiControl> self(this);
  Parent::inspectPostApply();
  if (!self)
    return;
  // Only an extent of zero in both directions asks for the icon's size. A 32 by 32 icon then gives
  // a button of 36 by 36.
  if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && !mIcon.isNull())
    resize(mBounds.point, Point2I(S32(mIcon.getWidth()) + 4, S32(mIcon.getHeight()) + 4));
}

void GuiIconButtonCtrl::renderFrame(const RectI& bounds, GuiControlProfile* profile)
{
  const bool held = mDepressed || mStateOn;
  if (!profile->mBitmapArrayRects.empty())
  {
    // The frame order here differs from GuiButtonCtrl: 2 is hover and 3 is held. Held is tested
    // before the active state, so an inactive button that is on still shows frame 3.
    const S32 index = held ? 3 : (mHighlighted && mActive) ? 2 : mActive ? 1 : 4;
    if (profile->mBorder == -2)
      renderSizableBitmapBordersFilled(bounds, index, profile);
    else
      renderFixedBitmapBordersFilled(bounds, index, profile);
  }
  else if (held)
    renderLoweredBox(bounds, profile);
  else if (mHighlighted && mActive)
    renderRaisedBox(bounds, profile);
  else
  {
    // Reached when there is no bitmap and the button is neither held nor under the pointer while
    // active, so a resting active button gets the same flat box as an inactive one.
    dglDrawRectFill(bounds, profile->mFillColorNA);
    dglDrawRect(bounds, profile->mBorderColorNA);
  }
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
  {
    renderChildControls(offset, updateRect);
    return;
  }
  renderFrame(RectI(offset, mBounds.extent), profile);

  // A missing texture and the location "None" count alike as no icon, and the width of 0 then
  // keeps the caption from leaving a gap.
  const bool iconShown = !mIcon.isNull() && mIconLocation != IconLocNone;
  const S32 iconWidth = iconShown ? S32(mIcon.getWidth()) : 0;
  if (iconShown)
  {
    dglClearBitmapModulation();
    const Point2I iconSize(S32(mIcon.getWidth()), S32(mIcon.getHeight()));
    // Stretching ignores the icon's side and fills the button inside its margins: 140 by 30 with a
    // margin of 4 gives 132 by 22. Otherwise a left icon sits at the top left margin and a right
    // one at the bottom right: a 16 by 16 icon in that button starts at 120, 10.
    if (mFitBitmapToButton)
      dglDrawBitmapStretch(mIcon, RectI(offset + mButtonMargin,
                                        Point2I(mBounds.extent.x - 2 * mButtonMargin.x,
                                                mBounds.extent.y - 2 * mButtonMargin.y)));
    else if (mIconLocation == IconLocLeft)
      dglDrawBitmap(mIcon, offset + mButtonMargin);
    else
      dglDrawBitmap(mIcon, Point2I(offset.x + mBounds.extent.x - iconSize.x - mButtonMargin.x,
                                   offset.y + mBounds.extent.y - iconSize.y - mButtonMargin.y));
  }

  GFont* font = profile->getFont();
  if (font && (mTextLocation == TextLocRight || mTextLocation == TextLocCenter))
  {
    const ColorI& color = mActive ? profile->mFontColors[0] : profile->mFontColors[2];
    dglSetBitmapModulation(
        ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
    // Centres the line vertically: a font 14 high in a button 30 high starts 8 down.
    const S32 y = (mBounds.extent.y - S32(font->getHeight())) / 2;
    S32 x;
    // With a text margin of 4, an icon 16 wide and a button margin of 4, the text starts at 24, or
    // at 4 without an icon.
    if (mTextLocation == TextLocRight)
      x = mTextMargin + (iconShown ? iconWidth + mButtonMargin.x : 0);
    else
    {
      const S32 textWidth = S32(font->getStrWidth(mButtonText));
      // Centres the text in the space the icon leaves: width 140, icon 16 and text 60 give 32 + 16
      // = 48. Without an icon the result is 40.
      x = iconShown ? (mBounds.extent.x - iconWidth - textWidth) / 2 + iconWidth
                    : (mBounds.extent.x - textWidth) / 2;
    }
    dglDrawText(font, Point2I(offset.x + x, offset.y + y), mButtonText, profile->mFontColors, 9);
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3,
              "(filepath name) Loads bitmap from file\n@param name The path of the desired bitmap file\n"
              "@return No Return Value.")
{
  // The full path, in a buffer as long as the current directory and the name need.
  const char* current = Platform::getCurrentDirectory();
  // strlen leaves out the terminator, so the extra 16 bytes cover it and a separator.
  std::vector<char> buffer(std::strlen(current ? current : "") + std::strlen(argv[2]) + 16);
  Platform::makeFullPathName(argv[2], buffer.data(), U32(buffer.size()));
  // setBitmap keeps the string table's entry and not this pointer, so the buffer may end with the
  // call.
  object->setBitmap(buffer.data());
}
