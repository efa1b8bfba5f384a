/*
 * Holds the look that controls share and loads its font and bitmap only while something counts on
 * it. A new profile is cleared, copies the default profile, takes the fields its script
 * declaration sets, and joins the GUI data group when registered. The first incRefCount loads the
 * resources from those fields and may cut the bitmap into rectangles; the last decRefCount lets
 * font and texture go. Fields of the console type at the end reach these counts through
 * assignCountedProfile, so naming a profile in such a field is enough to load it.
 */
#include "gui/core/guiControlProfile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "math/mathTypes.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(GuiControlProfile);

namespace {

// Null until some profile is first held, then read again each time a profile's count leaves zero.
// A changed script variable therefore affects later loads, not fonts already loaded.
StringTableEntry sFontCacheDirectory = nullptr;

// Maps the names scripts write to the number kept in mFontCharset. HANGEUL and HANGUL have
// separate numbers, so a field read back keeps the spelling it was given.
const EnumTable::Enums sCharsetEnums[] = {
  {0, "ANSI"},        {1, "SYMBOL"},   {2, "SHIFTJIS"}, {3, "HANGEUL"},    {4, "HANGUL"},
  {5, "GB2312"},      {6, "CHINESEBIG5"}, {7, "OEM"},   {8, "JOHAB"},      {9, "HEBREW"},
  {10, "ARABIC"},     {11, "GREEK"},   {12, "TURKISH"}, {13, "VIETNAMESE"}, {14, "THAI"},
  {15, "EASTEUROPE"}, {16, "RUSSIAN"}, {17, "MAC"},     {18, "BALTIC"},
};
const EnumTable sCharsetTable(S32(sizeof(sCharsetEnums) / sizeof(sCharsetEnums[0])), sCharsetEnums);

// The rows are not in numeric order: center is 2 and right is 1 in the enum. Each row carries its
// own value, so a row's index must not be used as the alignment.
const EnumTable::Enums sAlignmentEnums[] = {
  {GuiControlProfile::LeftJustify, "left"},
  {GuiControlProfile::CenterJustify, "center"},
  {GuiControlProfile::RightJustify, "right"},
};
const EnumTable sAlignmentTable(S32(sizeof(sAlignmentEnums) / sizeof(sAlignmentEnums[0])), sAlignmentEnums);

const ColorI sCleared(0, 0, 0, 0);

} // namespace

const char* getGuiFontCacheDirectory()
{
  return sFontCacheDirectory ? sFontCacheDirectory : "";
}

// Assigning the profile already held returns early and leaves its count alone. A null profile only
// releases the old one. If the old profile was deleted, the slot already reads null and there is
// no count to give back.
void assignCountedProfile(GuiControlProfilePtr& slot, GuiControlProfile* profile)
{
  GuiControlProfile* old = slot;
  if (old == profile)
    return;
  // The new one is counted first: when both share fonts and bitmaps nothing is unloaded in between.
  if (profile)
    profile->incRefCount();
  slot = profile;
  if (old)
    old->decRefCount();
}

//---------------------------------------------------------------------------------------------------------------

GuiControlProfile::GuiControlProfile()
{
  // Clearing comes first because GuiDefaultProfile may not exist yet, as while it is being created
  // itself; the cleared values then stand.
  clearFields();
  // A new profile starts as a copy of the default profile, then its own declaration overrides what it sets.
  GuiControlProfile* def = nullptr;
  if (Sim::findObject("GuiDefaultProfile", def))
    copyFrom(*def);
}

// Releases the resources whatever the count is. Slots that still refer to this profile clear
// themselves, so assignCountedProfile will not call decRefCount on it later.
GuiControlProfile::~GuiControlProfile()
{
  mFont = Resource<GFont>();
  mTextureHandle = TextureHandle();
  mBitmapArrayRects.clear();
}

void GuiControlProfile::clearFields()
{
  mTabable = mCanKeyFocus = mMouseOverSelected = mModal = mOpaque = false;
  mFillColor = mFillColorHL = mFillColorNA = sCleared;
  mBorder = 0;
  mBorderThickness = 1;
  mBorderColor = mBorderColorHL = mBorderColorNA = sCleared;
  mBevelColorHL = mBevelColorLL = sCleared;
  mFontType = StringTable::insert("");
  mFontSize = 0;
  mFontCharset = 0;
  for (ColorI& color : mFontColors)
    color = sCleared;
  mAlignment = LeftJustify;
  mTextOffset.set(0, 0);
  mAutoSizeWidth = mAutoSizeHeight = mReturnTab = mNumbersOnly = false;
  mCursorColor = sCleared;
  // Null stands for no bitmap, and incRefCount then skips the texture without an error.
  mBitmapName = nullptr;
}

// Copies settings, not loaded state: the count, font, texture and cut rectangles stay the new
// profile's own and are filled when it is first held. The copy is made once, at construction, so
// later changes to the default profile do not reach existing profiles.
void GuiControlProfile::copyFrom(const GuiControlProfile& other)
{
  mTabable = other.mTabable;
  mCanKeyFocus = other.mCanKeyFocus;
  mOpaque = other.mOpaque;
  mFillColor = other.mFillColor;
  mFillColorHL = other.mFillColorHL;
  mFillColorNA = other.mFillColorNA;
  mBorder = other.mBorder;
  mBorderThickness = other.mBorderThickness;
  mBorderColor = other.mBorderColor;
  mBorderColorHL = other.mBorderColorHL;
  mBorderColorNA = other.mBorderColorNA;
  mBevelColorHL = other.mBevelColorHL;
  mBevelColorLL = other.mBevelColorLL;
  mFontType = other.mFontType;
  mFontSize = other.mFontSize;
  mFontCharset = other.mFontCharset;
  for (U32 i = 0; i < FontColorCount; ++i)
    mFontColors[i] = other.mFontColors[i];
  mBitmapName = other.mBitmapName;
  mTextOffset = other.mTextOffset;
  mSoundButtonDown = other.mSoundButtonDown;
  mSoundButtonOver = other.mSoundButtonOver;
  mModal = other.mModal;
  mAlignment = other.mAlignment;
  mAutoSizeWidth = other.mAutoSizeWidth;
  mAutoSizeHeight = other.mAutoSizeHeight;
  mReturnTab = other.mReturnTab;
  mNumbersOnly = other.mNumbersOnly;
  mCursorColor = other.mCursorColor;
  mProfileForChildren = other.mProfileForChildren;
}

// The profile-for-children field is a reference that clears itself when that profile goes.
bool GuiControlProfile::setProfileForChildren(void* object, const char* data)
{
  GuiControlProfile* profile = static_cast<GuiControlProfile*>(object);
  // Stays null for an empty or unknown name, so either one clears the field; only the unknown name
  // is warned about.
  GuiControlProfile* target = nullptr;
  if (data && *data && !Sim::findObject(data, target))
    Con::warnf("GuiControlProfile::profileForChildren - '%s' is not a profile.", data);
  // A plain reference without a count: naming a profile here does not load its font or keep it
  // loaded.
  profile->mProfileForChildren = target;
  // False tells the console that the value is already stored, so it does not write the raw string
  // data over the reference itself.
  return false;
}

void GuiControlProfile::initPersistFields()
{
  Parent::initPersistFields();

  addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
  addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
  addField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
  addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
  addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
  addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
  addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
  addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
  addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
  addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
  addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
  addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
  addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
  addField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
  addField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
  addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
  addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
  addField("fontCharset", TypeEnum, Offset(mFontCharset, GuiControlProfile), 1, &sCharsetTable);
  // The whole table is open to scripts by index, and the six named fields below share its first
  // elements. Setting fontColorHL also changes fontColors[1], and whichever is assigned last wins.
  addField("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), FontColorCount);
  addField("fontColor", TypeColorI, Offset(mFontColors[0], GuiControlProfile));
  addField("fontColorHL", TypeColorI, Offset(mFontColors[1], GuiControlProfile));
  addField("fontColorNA", TypeColorI, Offset(mFontColors[2], GuiControlProfile));
  addField("fontColorSEL", TypeColorI, Offset(mFontColors[3], GuiControlProfile));
  addField("fontColorLink", TypeColorI, Offset(mFontColors[4], GuiControlProfile));
  addField("fontColorLinkHL", TypeColorI, Offset(mFontColors[5], GuiControlProfile));
  addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &sAlignmentTable);
  addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
  addField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
  addField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
  addField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
  addField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
  addField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
  addField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile));
  addField("soundButtonDown", TypeAudioProfilePtr, Offset(mSoundButtonDown, GuiControlProfile));
  addField("soundButtonOver", TypeAudioProfilePtr, Offset(mSoundButtonOver, GuiControlProfile));
  addProtectedField("profileForChildren", TypeSimObjectPtr, Offset(mProfileForChildren, GuiControlProfile),
                    &setProfileForChildren);
}

bool GuiControlProfile::onAdd()
{
  if (!Parent::onAdd())
    return false;
  // Joining the group waits until registration has succeeded. A missing group is no failure; the
  // profile is still registered.
  if (SimGroup* group = Sim::getGuiDataGroup())
    group->addObject(this);
  return true;
}

// Only the step from 0 to 1 loads anything, so font or bitmap fields changed while the profile is
// held take effect after the count has dropped to zero and risen again. The count also goes up
// when loading fails, and the failure is logged once instead of being retried by each further
// holder.
void GuiControlProfile::incRefCount()
{
  if (mRefCount++ != 0)
    return;

  sFontCacheDirectory = StringTable::insert(Con::getVariable("$GUI::fontCacheDirectory"), true);

  // The profile's charset names the script's intent only: fonts are always made for charset 0.
  const char* face = mFontType ? mFontType : "";
  // A negative size becomes 0 before the unsigned conversion; -12 would otherwise turn into
  // 4294967284.
  const U32 size = mFontSize > 0 ? U32(mFontSize) : 0;
  mFont = GFont::create(face, size, getGuiFontCacheDirectory(), 0);
  if (mFont.isNull())
    Con::errorf("Failed to load/create profile font (%s/%d)", face, mFontSize);

  // Kept so that the bitmap array can be cut from its pixels. A profile without a bitmap is no error.
  if (mBitmapName && *mBitmapName) {
    mTextureHandle = TextureHandle(mBitmapName, SingleLevelKeepTexture, false);
    if (mTextureHandle.isNull())
      Con::errorf("Failed to load profile bitmap (%s)", mBitmapName);
  }

  // Must follow the texture load, because the cutter reads that texture's pixels. For other border
  // values nothing is cut here, and constructBitmapArray can be called while the profile is held.
  if (mBorder == -1 || mBorder == -2)
    constructBitmapArray();
}

void GuiControlProfile::decRefCount()
{
  // A surplus release is ignored. Without this test the unsigned count would wrap to 4294967295,
  // and the next incRefCount would not see zero and would load nothing.
  if (mRefCount == 0)
    return;
  if (--mRefCount != 0)
    return;
  // The cut rectangles stay, being plain coordinates; the next hold finds them in
  // constructBitmapArray and does not cut again.
  mFont = Resource<GFont>();
  mTextureHandle = TextureHandle();
}

S32 GuiControlProfile::constructBitmapArray()
{
  // Only a non-empty result is remembered; a call that found no pieces tries again the next time.
  if (!mBitmapArrayRects.empty())
    return S32(mBitmapArrayRects.size());
  GBitmap* bitmap = mTextureHandle.getBitmap();
  if (!bitmap)
    return 0;

  ColorI separator;
  if (!bitmap->getColor(0, 0, separator))
  {
    Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                mBitmapName ? mBitmapName : "", getName() ? getName() : "");
    return 0;
  }

  const U32 width = bitmap->getWidth();
  const U32 height = bitmap->getHeight();
  // A pixel that cannot be read counts as separator, so every walk below ends.
  auto isSeparator = [&](U32 x, U32 y) {
    ColorI color;
    return !bitmap->getColor(x, y, color) || color == separator;
  };

  // Works down in bands of pieces. Take a 7 by 5 bitmap whose pieces fill rows 1 to 3 in columns 0
  // to 2 and 4 to 6: row 0 is skipped, the band at y 1 yields (0, 1, 3, 3) and (4, 1, 3, 3), then
  // y moves to 4, a separator row, and the result is 2.
  U32 y = 0;
  while (y < height)
  {
    // Column 0 alone decides whether a row starts a band, so the first piece of a band must touch
    // the left edge.
    if (isSeparator(0, y))
    {
      ++y;
      continue;
    }
    U32 x = 0;
    while (x < width)
    {
      if (isSeparator(x, y))
      {
        ++x;
        continue;
      }
      // The width is measured along the band's top row and the height down the piece's first
      // column. No other pixels are looked at, so pieces must be full rectangles that share the
      // band's top row.
      const U32 start = x;
      while (x < width && !isSeparator(x, y))
        ++x;
      U32 bottom = y;
      while (bottom < height && !isSeparator(start, bottom))
        ++bottom;
      mBitmapArrayRects.push_back(RectI(S32(start), S32(y), S32(x - start), S32(bottom - y)));
    }
    // The leftmost piece sets the height of the band: the search for the next one starts below it.
    while (y < height && !isSeparator(0, y))
      ++y;
  }
  return S32(mBitmapArrayRects.size());
}

//---------------------------------------------------------------------------------------------------------------
// TypeGuiProfile

S32 TypeGuiProfile = -1;

namespace {

class ConsoleTypeTypeGuiProfile : public ConsoleBaseType
{
public:
  ConsoleTypeTypeGuiProfile() : ConsoleBaseType(sizeof(GuiControlProfilePtr), &TypeGuiProfile, "TypeGuiProfile") {}

  // One argument names the profile; anything else, or a name that names none, takes the default profile.
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
  {
    // The field's storage must be a GuiControlProfilePtr, matching the size given to the base
    // class.
    GuiControlProfilePtr& slot = *static_cast<GuiControlProfilePtr*>(dptr);
    GuiControlProfile* profile = nullptr;
    if (argc == 1)
      Sim::findObject(argv[0], profile);
    if (!profile)
      Sim::findObject("GuiDefaultProfile", profile);
    // Going through the counted assignment makes a field write load the new profile and release
    // the old. When even the default profile is missing, the slot is emptied.
    assignCountedProfile(slot, profile);
  }

  const char* getData(void* dptr, const EnumTable*, U32) override
  {
    GuiControlProfile* profile = static_cast<GuiControlProfilePtr*>(dptr)->getObject();
    // Gives the name when there is one and the id otherwise, both of which setData can look up
    // again. Names longer than 255 characters are cut.
    char* ret = Con::getReturnBuffer(256);
    if (!profile)
      ret[0] = 0;
    else if (profile->getName())
      std::snprintf(ret, 256, "%s", profile->getName());
    else
      std::snprintf(ret, 256, "%u", profile->getId());
    return ret;
  }

  const char* getTypeClassName() override { return "GuiProfile"; }
};

// This one static object registers the type: its constructor passes on the address of
// TypeGuiProfile, the variable that fields use to refer to it.
ConsoleTypeTypeGuiProfile sGuiProfileType;

} // namespace
