#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace {

const EnumTable::Enums sSeparatorTypeEnums[] = {
  {GuiSeparatorCtrl::Vertical, "Vertical"},
  {GuiSeparatorCtrl::Horizontal, "Horizontal"},
};
const EnumTable sSeparatorTypeTable(2, sSeparatorTypeEnums);

} // namespace

GuiSeparatorCtrl::GuiSeparatorCtrl()
{
  mText = StringTable::insert("");
  mBounds.extent.set(12, 35);
}

void GuiSeparatorCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
  addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &sSeparatorTypeTable);
  addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
  addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
  addField("LeftMargin", TypeS32, Offset(mTextLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  // The plain look (fill, border and the children) comes first; the line is drawn over it, and the children are
  // not drawn a second time.
  Parent::onRender(offset, updateRect);
  GuiControlProfile* profile = mProfile;
  if (mInvisible || !profile)
    return;

  const S32 w = mBounds.extent.x, h = mBounds.extent.y;
  if (mSeparatorType == Horizontal && mText && *mText)
  {
    GFont* font = profile->mFont;
    const S32 fontHeight = font ? S32(font->getHeight()) : 0;
    Point2I at(offset.x + mMargin, offset.y + (fontHeight - 2) / 2);
    if (mTextLeftMargin > 0)
    {
      renderSlightlyLoweredBox(RectI(at, Point2I(mTextLeftMargin, 2)), profile);
      at.x += mTextLeftMargin;
    }
    if (font)
    {
      const ColorI& color = profile->mFontColors[0];
      dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
      dglDrawText(font, Point2I(at.x, offset.y), mText, profile->mFontColors, 9);
      at.x += S32(font->getStrWidth(mText));
    }
    renderSlightlyLoweredBox(RectI(at, Point2I(offset.x + w - at.x, 2)), profile);
  }
  else if (mSeparatorType == Horizontal)
    renderSlightlyLoweredBox(RectI(offset.x + mMargin, offset.y + h / 2, w - 2 * mMargin, 2), profile);
  else
    renderSlightlyLoweredBox(RectI(offset.x + w / 2, offset.y + mMargin, 2, h - 2 * mMargin), profile);
}
