/*
 * Draws a thin lowered line across or down the middle of a control, with an optional caption set
 * into a horizontal one. The fields registered here supply the type, margins and caption, and
 * onRender reads them afresh on each draw. Positions that depend on a margin are computed with
 * saturating or 64-bit arithmetic, so extreme field values cannot wrap around.
 */
#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mPixelMath.h"

IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace {

const EnumTable::Enums sSeparatorTypeEnums[] = {
  {GuiSeparatorCtrl::Vertical, "Vertical"},
  {GuiSeparatorCtrl::Horizontal, "Horizontal"},
};
// The count must match the rows above, as the table cannot tell the array's length from the
// pointer.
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
  // "Invisible" hides only the line and caption; the parent's drawing, children included, is
  // already done.
  if (mInvisible || !profile)
    return;

  const S32 w = mBounds.extent.x, h = mBounds.extent.y;
  if (mSeparatorType == Horizontal && mText && *mText)
  {
    GFont* font = profile->mFont;
    const S32 fontHeight = font ? S32(font->getHeight()) : 0;
    // Centres the 2-pixel line on the text height: a font 14 high puts it 6 pixels down.
    Point2I at(mAddSatS32(offset.x, mMargin), offset.y + (fontHeight - 2) / 2);
    if (mTextLeftMargin > 0)
    {
      renderSlightlyLoweredBox(RectI(at, Point2I(mTextLeftMargin, 2)), profile);
      at.x = mAddSatS32(at.x, mTextLeftMargin);
    }
    if (font)
    {
      const ColorI& color = profile->mFontColors[0];
      dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
      dglDrawText(font, Point2I(at.x, offset.y), mText, profile->mFontColors, 9);
      // The pen moves past the caption so that the line resumes after it and does not cross it.
      at.x = mAddSatS32(at.x, S32(font->getStrWidth(mText)));
    }
    // The rest runs to the control's right edge. With offset 100, width 200, margin 5, left margin
    // 10 and a caption 40 wide, it starts at 155 and is 145 long.
    renderSlightlyLoweredBox(RectI(at, Point2I(mClampToS32(S64(offset.x) + w - at.x), 2)), profile);
  }
  // The margin is a field of any size: the line's place and length are held to the pixel range.
  else if (mSeparatorType == Horizontal)
    renderSlightlyLoweredBox(RectI(mAddSatS32(offset.x, mMargin), mAddSatS32(offset.y, h / 2),
                                   mClampToS32(w - 2 * S64(mMargin)), 2),
                             profile);
  else
    renderSlightlyLoweredBox(RectI(mAddSatS32(offset.x, w / 2), mAddSatS32(offset.y, mMargin), 2,
                                   mClampToS32(h - 2 * S64(mMargin))),
                             profile);
}
