/*
 * Compiles a source image into texture pages. A compile cuts the image into frames by its mode,
 * checks their sizes, packs them into power-of-two pages and, while the map is locked, copies the
 * pixels and creates the textures; LINK mode joins the frames and pages of other maps instead. The
 * layout stays in mFrames and mPages, from which the queries answer, while the lock count decides
 * when the textures themselves are built or dropped. Script callbacks run around a compile and may
 * delete the map, so the code there checks a guarding pointer before it touches a member again.
 */
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "VSX/sprites/vsxPackingTree.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_CO_DATABLOCK_V1(vsxImageMapDatablock);

namespace {

const EnumTable::Enums kImageModes[] = {
    {VSX_IMAGEMAP_FULL, "FULL"},
    {VSX_IMAGEMAP_KEY, "KEY"},
    {VSX_IMAGEMAP_CELL, "CELL"},
    {VSX_IMAGEMAP_LINK, "LINK"},
};
const EnumTable::Enums kFilterModes[] = {
    {VSX_IMAGEMAP_FILTER_NONE, "NONE"},
    {VSX_IMAGEMAP_FILTER_SMOOTH, "SMOOTH"},
};
const EnumTable gImageModeTable(4, kImageModes);
const EnumTable gFilterModeTable(2, kFilterModes);

// Indexed by error code, so the order must follow the error enumeration. An entry missing at the
// end would be a null pointer.
const char* const kErrorTexts[VSX_IMAGEMAP_ERROR_COUNT] = {
    "OK",
    "Invalid Mode; must be FULL, KEY, CELL or LINK!",
    "Invalid Bitmap File!",
    "Frame Width Too Big; Unsupported by current hardware!",
    "Frame Height Too Big; Unsupported by current hardware!",
    "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
    "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
    "Frame Width Too Big; Larger than selected limit!",
    "Frame Height Too Big; Larger than selected limit!",
    "Filter-Padded Frame Width Too Big; Larger than selected limit!",
    "Filter-Padded Frame Height Too Big; Larger than selected limit!",
    "Reported Maximum Hardware Texture Size is invalid!",
    "Selected Maximum Texture-Size is larger than the current hardware limit!",
    "Invalid CELL Offset X!",
    "Invalid CELL Offset Y!",
    "Invalid CELL Dimension!",
    "Invalid CELL Quantity!",
    "Invalid CELL Capture!",
    "Failed to get separator color!",
    "No frames have been acquired!",
    "Number of frames acquired differs from that specified!",
    "No LINK mode image-maps selected!",
    "Not enough LINK mode image-maps selected; Must be at least two!",
    "Invalid LINK mode image-map selected!",
};

/// The most frames a CELL grid may cut: a grid of single-pixel cells over a large image would otherwise take
/// minutes to pack and gigabytes to hold.
constexpr S64 kMaxCellFrames = 65536;

// Smallest power of two not below the value: 300 gives 512, 256 stays 256, and 0 gives 1. The
// second test stops at the top bit, since one more shift would make p zero and the loop endless.
U32 nextPow2(U32 value)
{
  U32 p = 1;
  while (p < value && p < 0x80000000u)
    p <<= 1;
  return p;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
// would pass that test too, so it is ruled out first.
bool isPow2(U32 value) { return value && (value & (value - 1)) == 0; }

/// What a failed page lookup returns.
const TextureHandle& emptyTexture()
{
  // Lives for the whole run, because the lookups return it by reference.
  static const TextureHandle empty;
  return empty;
}

// Returned by reference when a frame has no area to give.
const vsxImageMapFrameArea kEmptyArea{};

} // namespace

// One rectangle of the source image waiting to be packed. The cutting methods fill it with brace
// initialisers in field order and leave the padded sizes at 0; acquireFrames sets those afterwards
// for the whole list.
struct vsxImageMapDatablock::InputFrame
{
  S32 frame;
  S32 x, y;
  U32 width, height;
  U32 paddedWidth, paddedHeight;
};

/// The work lists of one compile. Each compile has its own, so a script callback that compiles another map in the
/// middle of a compile cannot disturb it.
struct vsxImageMapDatablock::BuildState
{
  std::vector<InputFrame> input;
};

// ---- construction and fields ------------------------------------------------------------------------------------

vsxImageMapDatablock::vsxImageMapDatablock()
    : mImageName(StringTable::insert("")), mImageMode(VSX_IMAGEMAP_CELL), mFrameCount(-1),
      mFilterMode(VSX_IMAGEMAP_FILTER_SMOOTH), mFilterPad(true), mPreferPerf(true), mCellRowOrder(true),
      mCellOffsetX(0), mCellOffsetY(0), mCellStrideX(0), mCellStrideY(0), mCellCountX(-1), mCellCountY(-1),
      mCellWidth(0), mCellHeight(0), mLinkImageMaps(StringTable::insert("")),
      mPreload(Con::getBoolVariable("$pref::VSX::imageMapPreloadDefault", true)),
      mAllowUnload(Con::getBoolVariable("$pref::VSX::imageMapAllowUnloadDefault", false)), mForce16Bit(false)
{
}

vsxImageMapDatablock::~vsxImageMapDatablock()
{
  // Normally done by onRemove; a map that was never registered may still hold pages.
  if (mTextureCallbackKey >= 0) {
    TextureManager::unregisterEventCallback(mTextureCallbackKey);
    mTextureCallbackKey = -1;
  }
  clearImageMap();
}

void vsxImageMapDatablock::initPersistFields()
{
  Parent::initPersistFields();
  typedef vsxImageMapDatablock O;
  addField("imageName", TypeFilename, Offset(mImageName, O));
  addField("imageMode", TypeEnum, Offset(mImageMode, O), 1, &gImageModeTable);
  addField("frameCount", TypeS32, Offset(mFrameCount, O));
  addField("filterMode", TypeEnum, Offset(mFilterMode, O), 1, &gFilterModeTable);
  addField("filterPad", TypeBool, Offset(mFilterPad, O));
  addField("preferPerf", TypeBool, Offset(mPreferPerf, O));
  addField("cellRowOrder", TypeBool, Offset(mCellRowOrder, O));
  addField("cellOffsetX", TypeS32, Offset(mCellOffsetX, O));
  addField("cellOffsetY", TypeS32, Offset(mCellOffsetY, O));
  addField("cellStrideX", TypeS32, Offset(mCellStrideX, O));
  addField("cellStrideY", TypeS32, Offset(mCellStrideY, O));
  addField("cellCountX", TypeS32, Offset(mCellCountX, O));
  addField("cellCountY", TypeS32, Offset(mCellCountY, O));
  addField("cellWidth", TypeS32, Offset(mCellWidth, O));
  addField("cellHeight", TypeS32, Offset(mCellHeight, O));
  addField("linkImageMaps", TypeString, Offset(mLinkImageMaps, O));
  addField("preload", TypeBool, Offset(mPreload, O));
  addField("allowUnload", TypeBool, Offset(mAllowUnload, O));
  addField("force16Bit", TypeBool, Offset(mForce16Bit, O));
}

// A code outside the table gives an empty string rather than a read past its end.
const char* vsxImageMapDatablock::getErrorText(S32 code)
{
  return code >= 0 && code < VSX_IMAGEMAP_ERROR_COUNT ? kErrorTexts[code] : "";
}

const char* vsxImageMapDatablock::getModeName(S32 mode)
{
  // Matched by the entry's value and not by its position, so the table need not be in the order of
  // the enumeration.
  for (const EnumTable::Enums& e : kImageModes)
    if (e.index == mode)
      return e.label;
  return "";
}

const char* vsxImageMapDatablock::getFilterModeName(S32 mode)
{
  for (const EnumTable::Enums& e : kFilterModes)
    if (e.index == mode)
      return e.label;
  return "";
}

// ---- lifetime -----------------------------------------------------------------------------------------------------

bool vsxImageMapDatablock::onAdd()
{
  // A preloaded map holds a lock of its own from the start: its pages are built by the compile and stay.
  if (mPreload)
    mLockCount = 1;
  // The packing callbacks may delete the map: its registration then counts as done (the caller checks).
  SimObjectPtr<vsxImageMapDatablock> self(this);
  // With preload on, the lock taken above makes this compile build the textures as well as the
  // layout.
  const bool compiled = compile();
  if (!self)
    return true;
  if (!Parent::onAdd())
    return false;
  // A failed compile still registers the map, but as invalid, so that it can be found and compiled
  // again later. The flag is written after the parent's work so that the compile result is what
  // stands.
  setIsValid(compiled);
  // Registered whatever the mode (LINK maps ignore the events), so a map recompiled in another mode later still
  // rebuilds its pages after a display-device change.
  mTextureCallbackKey = TextureManager::registerEventCallback(&textureEvent, this);
  return true;
}

void vsxImageMapDatablock::onRemove()
{
  // The texture manager holds a bare pointer to this map as its user data, so the callback must go
  // before the map does. The key of -1 tells the destructor that this has been done.
  if (mTextureCallbackKey >= 0) {
    TextureManager::unregisterEventCallback(mTextureCallbackKey);
    mTextureCallbackKey = -1;
  }
  clearImageMap();
  Parent::onRemove();
}

void vsxImageMapDatablock::textureEvent(U32 eventCode, void* userData)
{
  vsxImageMapDatablock* map = static_cast<vsxImageMapDatablock*>(userData);
  // Rebuilds the pages after the display device has come back. A map without loaded pages has
  // nothing to restore, and a LINK map has no textures of its own: the maps it links restore
  // theirs through their own callbacks.
  if (eventCode != TextureEventResurrecting || !map->mPagesLoaded || map->mImageMode == VSX_IMAGEMAP_LINK)
    return;
  if (!map->createTexturePages(true))
    Con::warnf("There was a problem loading the texture for %s during texture resurrection!", map->getName());
}

// ---- locks ----------------------------------------------------------------------------------------------------------

void vsxImageMapDatablock::forEachLinkedMap(void (vsxImageMapDatablock::*operation)())
{
  // Copied first: a linked map's work never changes this list, but a deleted map's entry reads as null.
  std::vector<SimObjectPtr<vsxImageMapDatablock>> links = mLinkedMaps;
  for (SimObjectPtr<vsxImageMapDatablock>& link : links)
    if (!link.isNull())
      (link.getObject()->*operation)();
}

void vsxImageMapDatablock::lockTextures()
{
  // Locks are counted, and the step from 0 to 1 does the work. A LINK map hands a single lock on
  // to its linked maps however many it holds itself: three locks here still count as one there.
  mLockCount++;
  if (mImageMode == VSX_IMAGEMAP_LINK) {
    if (mLockCount == 1 && !mLinksLocked && !mLinkedMaps.empty()) {
      // Remembers that the linked maps hold a lock from this map, so that exactly one is given
      // back later. Set before the calls go out.
      mLinksLocked = true;
      forEachLinkedMap(&vsxImageMapDatablock::lockTextures);
    }
    return;
  }
  // The pages may still be loaded at a first lock, because unlockTextures keeps them unless
  // allowUnload is set. A map without frames has nothing to build yet; its next compile sees the
  // lock and does it.
  if (mLockCount == 1 && !mPagesLoaded && !mFrames.empty())
    createTexturePages(false);
}

void vsxImageMapDatablock::unlockTextures()
{
  // An unlock without a matching lock is ignored, which keeps the count from going below zero.
  if (mLockCount == 0)
    return;
  mLockCount--;
  if (mLockCount > 0)
    return;
  // The flag is tested beside the mode because the mode field can change between compiles while
  // the linked maps still hold their lock.
  if (mImageMode == VSX_IMAGEMAP_LINK || mLinksLocked) {
    if (mLinksLocked) {
      mLinksLocked = false;
      forEachLinkedMap(&vsxImageMapDatablock::unlockTextures);
    }
    return;
  }
  // Without allowUnload the textures outlive the last lock, which saves loading the source image
  // again at the next one.
  if (mAllowUnload)
    unloadTexturePages();
}

// ---- queries --------------------------------------------------------------------------------------------------------

const vsxImageMapFrame* vsxImageMapDatablock::getFrame(S32 frame) const
{
  // Null is returned for a map without frames and in no other case. The pointer leads into
  // mFrames, so it must not be kept across a compile.
  if (mFrames.empty())
    return nullptr;
  const S32 last = S32(mFrames.size()) - 1;
  // Numbers out of range are clamped to the nearest frame: with 4 frames, 9 gives frame 3 and -2
  // gives frame 0.
  return &mFrames[U32(std::clamp(frame, 0, last))];
}

const TextureHandle& vsxImageMapDatablock::getPageTexture(U32 page) const
{
  // Unlike frame numbers, page numbers are not clamped: one past the end gives the empty texture.
  if (page >= mPages.size())
    return emptyTexture();
  const vsxImageMapTexturePage& p = mPages[page];
  // A LINK page stores which linked map it stands for and the page number there. It is resolved at
  // each call, so textures that the linked map has rebuilt are picked up, and a linked map that is
  // itself a LINK map resolves one step further.
  if (mImageMode == VSX_IMAGEMAP_LINK) {
    if (p.link >= mLinkedMaps.size() || mLinkedMaps[p.link].isNull())
      return emptyTexture();
    return mLinkedMaps[p.link]->getPageTexture(p.linkPage);
  }
  return p.texture ? *p.texture : emptyTexture();
}

const TextureHandle& vsxImageMapDatablock::getFrameTexture(S32 frame) const
{
  const vsxImageMapFrame* f = getFrame(frame);
  return f ? getPageTexture(f->page) : emptyTexture();
}

const vsxImageMapFrameArea& vsxImageMapDatablock::getFrameArea(S32 frame) const
{
  const vsxImageMapFrame* f = getFrame(frame);
  if (!f)
    return kEmptyArea;
  if (mImageMode == VSX_IMAGEMAP_LINK) {
    // Looked up in the linked map, which may have been recompiled or deleted since.
    if (f->link >= mLinkedMaps.size() || mLinkedMaps[f->link].isNull())
      return kEmptyArea;
    const vsxImageMapDatablock* linked = mLinkedMaps[f->link];
    // Checked here because the linked map's own lookup would clamp: if it now has 4 frames, a
    // stored frame 6 must give the empty area and not that of frame 3.
    if (f->frame < 0 || U32(f->frame) >= linked->getFrameCount())
      return kEmptyArea;
    return linked->getFrameArea(f->frame);
  }
  return f->area;
}

const TextureHandle& vsxImageMapDatablock::getFrameTextureAndArea(S32 frame, const vsxImageMapFrameArea*& area) const
{
  const vsxImageMapFrame* f = getFrame(frame);
  // Saves the second frame lookup in the ordinary case, where the frame holds its own area and
  // page. LINK maps and maps without frames take the two full queries with their extra checks.
  if (!f || mImageMode == VSX_IMAGEMAP_LINK) {
    area = &getFrameArea(frame);
    return getFrameTexture(frame);
  }
  area = &f->area;
  return getPageTexture(f->page);
}

U32 vsxImageMapDatablock::getFrameWidth(S32 frame) const
{
  const vsxImageMapFrame* f = getFrame(frame);
  // For a LINK map this is the size copied when it was compiled, whereas getFrameArea asks the
  // linked map at the time of the call.
  return f ? f->dstWidth : 0;
}

U32 vsxImageMapDatablock::getFrameHeight(S32 frame) const
{
  const vsxImageMapFrame* f = getFrame(frame);
  return f ? f->dstHeight : 0;
}

U32 vsxImageMapDatablock::getPageWidth(U32 page) const { return page < mPages.size() ? mPages[page].width : 0; }
U32 vsxImageMapDatablock::getPageHeight(U32 page) const { return page < mPages.size() ? mPages[page].height : 0; }
U32 vsxImageMapDatablock::getPageFrameCount(U32 page) const
{
  return page < mPages.size() ? mPages[page].frameCount : 0;
}

void vsxImageMapDatablock::setTextureWrap(bool clampX, bool clampY)
{
  // The calls below need a working GL.
  if (!TextureManager::isGLAvailable())
    return;
  const GLint clamp = gGLState.has_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  for (U32 i = 0; i < mPages.size(); i++) {
    // Goes through getPageTexture, so on a LINK map the wrap mode is set on the linked maps' own
    // textures and shows wherever those are used. A page that is not loaded has no GL name and is
    // skipped.
    const U32 name = getPageTexture(i).getGLName();
    if (!name)
      continue;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? clamp : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? clamp : GL_REPEAT);
  }
}

void vsxImageMapDatablock::setPageFilter(S32 filterMode)
{
  // Pages of a LINK map hold no texture themselves, so filters are set on the linked maps
  // directly. The change lasts as long as the textures do: createTexturePages sets the filter from
  // the mFilterMode field again.
  if (mImageMode == VSX_IMAGEMAP_LINK)
    return;
  for (vsxImageMapTexturePage& page : mPages) {
    if (!page.texture)
      continue;
    if (filterMode == VSX_IMAGEMAP_FILTER_NONE)
      page.texture->setFilterNearest();
    else
      page.texture->setFilterLinear();
  }
}

// ---- compile --------------------------------------------------------------------------------------------------------

bool vsxImageMapDatablock::compile()
{
  // Reads as null once the map is deleted. It is tested after each script call, before a member is
  // used again.
  SimObjectPtr<vsxImageMapDatablock> self(this);
  const char* name = getName() ? getName() : "";
  // The map counts as invalid while it is being rebuilt, which is also what the start callback
  // sees.
  setIsValid(false);
  if (Con::isFunction("onImageMapPackStart")) {
    Con::executef(2, "onImageMapPackStart", name);
    if (self.isNull())
      return false;
  }
  const S32 error = build();
  // Stored before the end callback so that script can already read the result there. clearImageMap
  // leaves it alone, so the code survives the clean-up of a failed compile.
  mLastError = error;
  if (Con::isFunction("onImageMapPackEnd")) {
    Con::executef(2, "onImageMapPackEnd", name);
    if (self.isNull())
      return false;
  }
  if (error == VSX_IMAGEMAP_OK) {
    setIsValid(true);
    return true;
  }
  // A failure can come after frames or pages were stored, as with a wrong frame count in LINK
  // mode. Clearing leaves an empty map, for which the queries return their empty results.
  clearImageMap();
  if (Con::isFunction("onImageMapError")) {
    char code[16];
    std::snprintf(code, sizeof(code), "%d", error);
    Con::executef(4, "onImageMapError", name, code, getErrorText(error));
    if (self.isNull())
      return false;
  }
  // The console message comes last and can be switched off by preference; the script callback
  // above runs either way.
  if (Con::getBoolVariable("$pref::VSX::imageMapEchoErrors", true))
    Con::errorf("ImageMap(%s)SrcBitmap(%s) Error: '%s' (%d)", name, mImageName ? mImageName : "",
                getErrorText(error), error);
  return false;
}

void vsxImageMapDatablock::clearImageMap()
{
  // The order matters from here on: the linked maps must get their lock back while mLinkedMaps
  // still names them, or they would stay locked. The lock count of this map is kept, because build
  // reads it to decide whether the new pages are needed at once.
  unloadTexturePages();
  if (mLinksLocked) {
    mLinksLocked = false;
    forEachLinkedMap(&vsxImageMapDatablock::unlockTextures);
  }
  mLinkedMaps.clear();
  mFrames.clear();
  // unloadTexturePages skips its work when the mode is LINK, and the mode field may have been
  // changed since these pages were built. Deleting here covers textures left over in that way;
  // null pointers are harmless to delete.
  for (vsxImageMapTexturePage& page : mPages) {
    delete page.texture;
    delete page.bitmap;
  }
  mPages.clear();
  mSrcWidth = mSrcHeight = 0;
  releaseSrcBitmap();
  mMaxPageSize = 0;
  mPackIterations = 0;
  mTotalPageArea = 0;
  mUnusedTexels = 0;
  mCompileTime = 0.0;
}

S32 vsxImageMapDatablock::build()
{
  // Starts from nothing, so repeated compiles do not add to the old frames and pages. This also
  // releases the locks held on linked maps.
  clearImageMap();
  if (mImageMode < 0 || mImageMode >= 4)
    return VSX_IMAGEMAP_INVALID_MODE;
  if (mImageMode == VSX_IMAGEMAP_LINK) {
    const S32 error = calculateLinkImageMap();
    // A LINK map that is locked takes its lock on the new set of linked maps straight away. An
    // unlocked one leaves that to lockTextures.
    if (error == VSX_IMAGEMAP_OK && mLockCount > 0 && !mLinksLocked) {
      mLinksLocked = true;
      forEachLinkedMap(&vsxImageMapDatablock::lockTextures);
    }
    return error;
  }

  const U32 start = Platform::getRealMilliseconds();
  BuildState state;
  // The three steps depend on each other: acquireFrames makes the list, validateFrames sets the
  // page size limit and refuses frames above it, and packFrames relies on that limit.
  S32 error = acquireFrames(state);
  if (error != VSX_IMAGEMAP_OK)
    return error;

  const char* name = getName() ? getName() : "";
  const bool showPacking = Con::getBoolVariable("$pref::VSX::imageMapShowPacking", false);
  if (showPacking) {
    Con::printf("\n********* Packing ImageMap: '%s' *********", name);
    for (const InputFrame& f : state.input) {
      if (mFilterPad)
        Con::printf("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                    "%.4d(h)",
                    f.frame, f.x, f.y, f.width, f.height, f.paddedWidth, f.paddedHeight);
      else
        Con::printf("Frame Input: %.4d is %.4d(w) x %.4d(h)", f.frame, f.width, f.height);
    }
  }

  error = validateFrames(state);
  if (error != VSX_IMAGEMAP_OK)
    return error;
  packFrames(state);

  // Someone is using the map, so the textures are made now. Otherwise the compile ends with the
  // layout, which is enough for frame counts and sizes, and the first lock makes the textures.
  if (mLockCount > 0) {
    unloadTexturePages();
    if (!createTexturePages(false))
      return VSX_IMAGEMAP_INVALID_BITMAP;
  }
  mCompileTime = (Platform::getRealMilliseconds() - start) / 1000.0;

  if (showPacking) {
    for (const vsxImageMapFrame& f : mFrames)
      Con::printf("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                  "Page %.4d)",
                  f.frame, f.dstWidth, f.dstHeight, f.srcX, f.srcY, f.dstX, f.dstY, f.page);
    for (const vsxImageMapTexturePage& p : mPages)
      Con::printf("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", p.index, p.width,
                  p.height, p.frameCount);
    Con::printf("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %llu texel(s) with %llu unused texel(s).",
                U32(mPages.size()), mPackIterations, (unsigned long long)mTotalPageArea,
                (unsigned long long)mUnusedTexels);
    // The share of page texels in use: 65536 texels with 16384 unused give 100 - 25, so 75
    // percent. A total of zero is kept out of the division.
    const F64 fit = mTotalPageArea ? 100.0 - 100.0 / F64(mTotalPageArea) * F64(mUnusedTexels) : 0.0;
    Con::printf("Fit Percentage is therefore %0.2f%%", fit);
    // Compares with the source image put alone into a power-of-two texture: 300 x 200 would take
    // 512 x 256, or 131072 texels, so one page of 256 x 256 reports 50 percent.
    const F64 original = F64(nextPow2(mSrcHeight)) * F64(nextPow2(mSrcWidth));
    Con::printf("Percentage change from original is %0.2f%%", original > 0 ? 100.0 / original * F64(mTotalPageArea)
                                                                            : 0.0);
    Con::printf("Total Time Taken: %0.3f sec(s)\n", mCompileTime);
  }
  return VSX_IMAGEMAP_OK;
}

bool vsxImageMapDatablock::acquireSrcBitmap()
{
  // A bitmap already held is used again, so a locked compile loads the image once for both cutting
  // and copying.
  if (mSrcBitmap)
    return true;
  const char* name = mImageName ? mImageName : "";
  char expanded[1024];
  // When the name cannot be expanded it is tried as it stands.
  if (!Con::expandFilename(expanded, sizeof(expanded), name))
    std::snprintf(expanded, sizeof(expanded), "%s", name);
  if (!expanded[0])
    return false;
  mSrcBitmap = TextureManager::loadBitmapInstance(expanded, true);
  if (!mSrcBitmap)
    return false;
  // Set on the source first; createTexturePages hands the setting on to the page bitmaps.
  mSrcBitmap->setForce16Bit(mForce16Bit);
  return true;
}

void vsxImageMapDatablock::releaseSrcBitmap()
{
  delete mSrcBitmap;
  mSrcBitmap = nullptr;
}

S32 vsxImageMapDatablock::acquireFrames(BuildState& state)
{
  if (!acquireSrcBitmap())
    return VSX_IMAGEMAP_INVALID_BITMAP;
  // Kept in members because the size must outlast the bitmap, which may be released below; script
  // can ask for it later.
  mSrcWidth = mSrcBitmap->getWidth();
  mSrcHeight = mSrcBitmap->getHeight();

  S32 error = VSX_IMAGEMAP_INVALID_MODE;
  switch (mImageMode) {
    case VSX_IMAGEMAP_FULL:
      error = calculateFullImageMap(state);
      break;
    case VSX_IMAGEMAP_KEY:
      error = calculateKeyImageMap(state);
      break;
    case VSX_IMAGEMAP_CELL:
      error = calculateCellImageMap(state);
      break;
    default:
      break;
  }
  // Without a lock no page is built in this compile, so the bitmap would just take memory. With
  // one, it stays for createTexturePages, which releases it after copying.
  if (mLockCount == 0)
    releaseSrcBitmap();
  if (error != VSX_IMAGEMAP_OK)
    return error;
  // Padding adds one texel on each side, so a 64 x 32 frame takes up 66 x 34 on its page.
  // createTexturePages fills that border with copies of the frame's edge.
  const U32 pad = mFilterPad ? 2 : 0;
  for (InputFrame& f : state.input) {
    f.paddedWidth = f.width + pad;
    f.paddedHeight = f.height + pad;
  }
  return VSX_IMAGEMAP_OK;
}

S32 vsxImageMapDatablock::calculateFullImageMap(BuildState& state)
{
  // A power-of-two image fills a page of its own size exactly, while padding would push 256 up to
  // 258 and so to a page of 512. This switches off the field itself, since packing and copying
  // read it later.
  if (mFilterPad && isPow2(mSrcWidth) && isPow2(mSrcHeight))
    mFilterPad = false;
  state.input.push_back(InputFrame{0, 0, 0, mSrcWidth, mSrcHeight, 0, 0});
  return VSX_IMAGEMAP_OK;
}

// Finds frames separated by lines of one colour, that of the top left pixel. Column 0 shows where
// a band of frames begins and ends, the band's top row shows the frames across it, and each
// frame's left edge shows its height. With separators in row 0, column 32 and row 21, a 65 pixel
// wide image gives frame 0 at (0,1) and frame 1 at (33,1), both 32 x 20.
S32 vsxImageMapDatablock::calculateKeyImageMap(BuildState& state)
{
  ColorI key;
  if (!mSrcBitmap->getColor(0, 0, key))
    return VSX_IMAGEMAP_KEY_COLOR;
  const U32 w = mSrcWidth, h = mSrcHeight;
  // A pixel that cannot be read counts as separator.
  auto isKey = [&](U32 x, U32 y) {
    ColorI c;
    return !mSrcBitmap->getColor(x, y, c) || c == key;
  };
  // Numbers run from left to right within a band and go on from one band to the next.
  S32 frame = 0;
  U32 row = 0;
  while (row < h) {
    if (isKey(0, row)) {
      row++;
      continue;
    }
    // A band of frames starts on this row.
    U32 x = 0;
    while (x < w) {
      while (x < w && isKey(x, row))
        x++;
      const U32 x0 = x;
      while (x < w && !isKey(x, row))
        x++;
      // Nothing but separators up to the right edge, so the band has no more frames.
      if (x == x0)
        break;
      U32 height = 0;
      while (row + height < h && !isKey(x0, row + height))
        height++;
      state.input.push_back(InputFrame{frame++, S32(x0), S32(row), x - x0, height, 0, 0});
    }
    // On to the row below the band.
    row++;
    // The first frame's left edge lies in column 0, so its height is what carries the search past
    // the band.
    while (row < h && !isKey(0, row))
      row++;
  }
  return VSX_IMAGEMAP_OK;
}

// Cuts a regular grid. The fields are checked one after the other, then the grid as a whole, and
// frames are added only when every cell is known to lie inside the image. The sums are done in 64
// bits so that large field values cannot overflow before they are refused.
S32 vsxImageMapDatablock::calculateCellImageMap(BuildState& state)
{
  const S64 w = mSrcWidth, h = mSrcHeight;
  if (mCellWidth <= 0 || mCellWidth > w) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell Width of %d.", mCellWidth);
    return VSX_IMAGEMAP_CELL_DIMENSION;
  }
  if (mCellHeight <= 0 || mCellHeight > h) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell Height of %d.", mCellHeight);
    return VSX_IMAGEMAP_CELL_DIMENSION;
  }
  if (mCellOffsetX < 0 || mCellOffsetX >= w) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX of %d.", mCellOffsetX);
    return VSX_IMAGEMAP_CELL_OFFSET_X;
  }
  if (mCellOffsetY < 0 || mCellOffsetY >= h) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY of %d.", mCellOffsetY);
    return VSX_IMAGEMAP_CELL_OFFSET_Y;
  }
  // A stride of 0 stands for cells that touch, which also keeps the divisions below clear of zero.
  // A negative stride is allowed and walks left or up from the offset.
  const S64 strideX = mCellStrideX ? mCellStrideX : mCellWidth;
  const S64 strideY = mCellStrideY ? mCellStrideY : mCellHeight;
  // "As many as fit": every cell lies wholly inside the bitmap, also when the stride is smaller than the cell.
  auto fitCount = [](S64 size, S64 offset, S64 cell, S64 stride) -> S64 {
    // A width of 256 with cells of 32 fits (256 - 0 - 32) / 32 + 1 = 8 at a stride of 32, and 224
    // / 16 + 1 = 15 overlapping cells at a stride of 16.
    if (stride > 0)
      return size - offset >= cell ? (size - offset - cell) / stride + 1 : 0;
    // Walking backwards, the near edge of the image is the limit: from offset 224 at a stride of
    // -32 there are 224 / 32 + 1 = 8 cells, the last one at 0.
    return offset / -stride + 1;
  };
  const S64 countX = mCellCountX == -1 ? fitCount(w, mCellOffsetX, mCellWidth, strideX) : mCellCountX;
  const S64 countY = mCellCountY == -1 ? fitCount(h, mCellOffsetY, mCellHeight, strideY) : mCellCountY;
  // A count of -1 has been replaced by what fits; zero and other negative counts end here. The
  // product of two 32-bit counts fits in 64 bits, so the comparison with the limit holds for huge
  // values too.
  if (countX <= 0 || countY <= 0 || countX * countY > kMaxCellFrames) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell CountX/Y of (%d,%d).", S32(countX),
               S32(countY));
    return VSX_IMAGEMAP_CELL_QUANTITY;
  }
  // Every cell must lie inside the bitmap: from the leftmost cell's near edge to the rightmost cell's far edge.
  const S64 lastX = mCellOffsetX + strideX * (countX - 1);
  const S64 lastY = mCellOffsetY + strideY * (countY - 1);
  // With a negative stride the last cell is the leftmost one, so the smaller of both ends is
  // tested: offset 64, stride -32 and 4 cells end at -32 and are refused.
  if (std::min<S64>(mCellOffsetX, lastX) < 0) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off "
               "bitmap left-hand-side.",
               mCellOffsetX, mCellWidth, S32(countX));
    return VSX_IMAGEMAP_CELL_CAPTURE;
  }
  // The far edge counts here: 9 cells of 32 from offset 0 put the last one at 256, and 256 + 32 is
  // beyond a width of 256.
  if (std::max<S64>(mCellOffsetX, lastX) + mCellWidth > w) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off "
               "bitmap right-hand-side.",
               mCellOffsetX, mCellWidth, S32(countX));
    return VSX_IMAGEMAP_CELL_CAPTURE;
  }
  if (std::min<S64>(mCellOffsetY, lastY) < 0) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off "
               "bitmap top-side.",
               mCellOffsetY, mCellHeight, S32(countY));
    return VSX_IMAGEMAP_CELL_CAPTURE;
  }
  if (std::max<S64>(mCellOffsetY, lastY) + mCellHeight > h) {
    Con::warnf("vsxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off "
               "bitmap bottom-side.",
               mCellOffsetY, mCellHeight, S32(countY));
    return VSX_IMAGEMAP_CELL_CAPTURE;
  }
  S32 frame = 0;
  auto add = [&](S64 column, S64 row) {
    state.input.push_back(InputFrame{frame++, S32(mCellOffsetX + column * strideX), S32(mCellOffsetY + row * strideY),
                                     U32(mCellWidth), U32(mCellHeight), 0, 0});
  };
  // Decides the numbering, not the cells: frame 1 is the cell to the right of frame 0 in row order
  // and the cell below it in column order, given more than one column and row.
  if (mCellRowOrder) {
    for (S64 row = 0; row < countY; row++)
      for (S64 column = 0; column < countX; column++)
        add(column, row);
  } else {
    for (S64 column = 0; column < countX; column++)
      for (S64 row = 0; row < countY; row++)
        add(column, row);
  }
  return VSX_IMAGEMAP_OK;
}

S32 vsxImageMapDatablock::calculateLinkImageMap()
{
  const char* links = mLinkImageMaps ? mLinkImageMaps : "";
  const vsxStringElements elements(links);
  const U32 count = elements.count();
  if (count == 0)
    return VSX_IMAGEMAP_NO_LINKS;
  // Counts the names as written. Since duplicates are dropped below, the number of maps is tested
  // once more after the loop: the same name twice passes here and fails there.
  if (count < 2)
    return VSX_IMAGEMAP_TOO_FEW_LINKS;
  const char* name = getName() ? getName() : "";
  for (U32 i = 0; i < count; i++) {
    char element[256];
    std::snprintf(element, sizeof(element), "%s", elements.get(i));
    vsxImageMapDatablock* map = nullptr;
    // One name that is not an image map refuses the whole LINK map.
    if (!Sim::findObject(element, map) || !map)
      return VSX_IMAGEMAP_INVALID_LINK;
    // Entries whose maps are gone drop out while the list is searched for a duplicate.
    mLinkedMaps.erase(std::remove_if(mLinkedMaps.begin(), mLinkedMaps.end(),
                                     [](const SimObjectPtr<vsxImageMapDatablock>& p) { return p.isNull(); }),
                      mLinkedMaps.end());
    bool duplicate = false;
    for (const SimObjectPtr<vsxImageMapDatablock>& p : mLinkedMaps)
      if (p.getObject() == map)
        duplicate = true;
    if (duplicate) {
      Con::warnf("vsxImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                 "imageMap '%s'.",
                 element, S32(i), name);
      // A repeated map is skipped with a warning and does not fail the compile; its frames appear
      // once.
      continue;
    }
    mLinkedMaps.push_back(map);
  }
  if (mLinkedMaps.size() < 2)
    return VSX_IMAGEMAP_TOO_FEW_LINKS;

  for (U32 link = 0; link < mLinkedMaps.size(); link++) {
    const vsxImageMapDatablock* map = mLinkedMaps[link];
    // Pages and frames of the linked maps are strung together in link order, so each map's page
    // numbers are raised by the pages before it. If the first map has 2 pages, page 1 of the
    // second becomes page 3 here.
    const U32 pageBase = U32(mPages.size());
    for (U32 p = 0; p < map->getTexturePageCount(); p++) {
      vsxImageMapTexturePage page;
      page.index = pageBase + p;
      page.frameCount = map->getPageFrameCount(p);
      page.width = map->getPageWidth(p);
      page.height = map->getPageHeight(p);
      // These two numbers are what getPageTexture follows to reach the real texture.
      page.link = link;
      page.linkPage = p;
      mPages.push_back(page);
    }
    for (U32 f = 0; f < map->getFrameCount(); f++) {
      // A copy of the linked map's frame as it is now. If that map is compiled again with another
      // layout, this one must be compiled after it to take over the new counts and sizes.
      vsxImageMapFrame frame = map->mFrames[f];
      frame.page += pageBase;
      // The frame resolves through the linked map by its place there.
      frame.frame = S32(f);
      frame.link = link;
      mFrames.push_back(frame);
    }
  }
  // A frameCount of -1 accepts whatever number is found; other values must match the total over
  // the linked maps.
  if (mFrameCount != -1 && mFrameCount != S32(mFrames.size())) {
    Con::warnf("vsxImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
               "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
               mFrameCount, S32(mFrames.size()), S32(mLinkedMaps.size()));
    return VSX_IMAGEMAP_FRAME_COUNT;
  }
  return VSX_IMAGEMAP_OK;
}

S32 vsxImageMapDatablock::validateFrames(BuildState& state)
{
  // Reached when a KEY image has no pixels beside the separator colour in column 0.
  if (state.input.empty())
    return VSX_IMAGEMAP_NO_FRAMES;
  if (mFrameCount != -1 && mFrameCount != S32(state.input.size())) {
    Con::warnf("vsxImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
               "(Expected:%d / Found:%d)",
               mFrameCount, S32(state.input.size()));
    return VSX_IMAGEMAP_FRAME_COUNT;
  }
  // A preference of 0 means no chosen limit, so the hardware's is used.
  const S32 fixed = Con::getIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
  const S32 hardware = dglGetMaxTextureSize();
  S32 maximum = 0;
  bool fixedLimit = false;
  if (fixed != 0) {
    fixedLimit = true;
    maximum = fixed;
    // Without a display device the hardware limit is not known yet (0): the chosen size stands.
    if (hardware > 0 && hardware < fixed) {
      // A chosen size above the hardware limit is an error by default. With the preference off,
      // packing goes on with the hardware limit after a warning.
      if (Con::getBoolVariable("$pref::VSX::imageMapFixedMaxTextureError", true))
        return VSX_IMAGEMAP_FIXED_ABOVE_HW;
      Con::warnf("vsxImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                 "hardware limit! (%s)",
                 getName() ? getName() : "");
      Con::warnf("Using Hardware Size Limit of %d instead of specified size: %d", hardware, fixed);
      maximum = hardware;
    }
  } else {
    maximum = hardware;
  }
  // Covers a negative preference as well as a missing hardware limit with no chosen size.
  if (maximum < 1)
    return VSX_IMAGEMAP_INVALID_HW_SIZE;
  mMaxPageSize = U32(maximum);
  for (const InputFrame& f : state.input) {
    // The bare size is tested before the padded one so that the error tells which is at fault:
    // with a limit of 1024, a frame 1024 wide passes here and fails at 1026 below.
    if (f.width > mMaxPageSize)
      return fixedLimit ? VSX_IMAGEMAP_FIXED_FRAME_WIDTH : VSX_IMAGEMAP_HW_FRAME_WIDTH;
    if (f.height > mMaxPageSize)
      return fixedLimit ? VSX_IMAGEMAP_FIXED_FRAME_HEIGHT : VSX_IMAGEMAP_HW_FRAME_HEIGHT;
    if (f.paddedWidth > mMaxPageSize)
      return fixedLimit ? VSX_IMAGEMAP_FIXED_PADDED_WIDTH : VSX_IMAGEMAP_HW_PADDED_WIDTH;
    if (f.paddedHeight > mMaxPageSize)
      return fixedLimit ? VSX_IMAGEMAP_FIXED_PADDED_HEIGHT : VSX_IMAGEMAP_HW_PADDED_HEIGHT;
  }
  return VSX_IMAGEMAP_OK;
}

// Fills one page per round of the outer loop until no frame is left. A round tries page sizes from
// wide and flat to narrow and tall, packs the frames into each on trial, keeps the best size, then
// packs again for real and records where each frame went. Frames that do not fit go into the next
// round.
void vsxImageMapDatablock::packFrames(BuildState& state)
{
  // The largest power of two within the limit, since the trials double and halve the sides: 2048
  // stays 2048, and 1000 gives 512.
  const U32 M = nextPow2(mMaxPageSize) == mMaxPageSize ? mMaxPageSize : nextPow2(mMaxPageSize) >> 1;
  std::vector<InputFrame>& input = state.input;
  while (!input.empty()) {
    // Tallest first; equal heights keep their order, so a layout repeats from run to run. Frames are offered to a
    // page from the end of the list, shortest first.
    std::stable_sort(input.begin(), input.end(),
                     [](const InputFrame& a, const InputFrame& b) { return a.paddedHeight > b.paddedHeight; });

    U64 remainingArea = 0;
    U32 widest = 0;
    for (const InputFrame& f : input) {
      // Taken in 64 bits, as the sum over many large frames can pass the 32-bit range.
      remainingArea += U64(f.paddedWidth) * f.paddedHeight;
      widest = std::max(widest, f.paddedWidth);
    }

    // The full square is the starting choice and stands when no trial takes place, as when the
    // remaining frames need more area than M x M.
    U32 bestW = M, bestH = M, bestCount = 0;
    U64 bestLeftover = U64(M) * M;
    U32 bestSquareness = M;
    bool haveTrial = false;
    // The search starts at the height of the shortest frame, which is last in the list, and at
    // full width. Each step either doubles H or halves W, so the loop must end.
    U32 H = nextPow2(input.back().paddedHeight);
    U32 W = M;
    while (H <= M && W >= widest) {
      mPackIterations++;
      // The page could not hold the remaining frames even without gaps, so packing it is not worth
      // the time.
      if (U64(W) * H < remainingArea) {
        H <<= 1;
        continue;
      }
      // The least width a page of height H needs: the widths of the shortest frames up to the first one that
      // stacks with the next taller one inside H.
      U64 minimumWidth = 0;
      // Four frames of 66 x 66 show it: at H = 128 no two of them stack, so the widths add up to
      // 264 and W = 256 is refused. At H = 256 the first two stack, and 66 is enough.
      for (S64 i = S64(input.size()) - 1; i >= 0; i--) {
        minimumWidth += input[U32(i)].paddedWidth;
        if (i > 0 && input[U32(i)].paddedHeight + input[U32(i - 1)].paddedHeight <= H)
          break;
      }
      if (W < minimumWidth || M < minimumWidth) {
        H <<= 1;
        continue;
      }
      // A throwaway tree: the trial counts what fits and how much area it uses, and the positions
      // are dropped.
      vsxPackingTree tree(W, H);
      U32 placed = 0;
      U64 used = 0;
      for (S64 i = S64(input.size()) - 1; i >= 0; i--) {
        S32 x, y;
        if (tree.insert(input[U32(i)].paddedWidth, input[U32(i)].paddedHeight, x, y)) {
          placed++;
          used += U64(input[U32(i)].paddedWidth) * input[U32(i)].paddedHeight;
        }
      }
      const U64 leftover = U64(W) * H - used;
      const U32 squareness = W > H ? W - H : H - W;
      bool better;
      // With preferPerf the number of frames placed decides, and a tie goes to a page that is
      // squarer or wastes less. Without it the wasted area decides, and a tie goes to a squarer
      // page or one with more frames. The first trial wins in both cases.
      if (mPreferPerf)
        better = !haveTrial || placed > bestCount ||
                 (placed == bestCount && (squareness < bestSquareness || leftover < bestLeftover));
      else
        better = !haveTrial || leftover < bestLeftover ||
                 (leftover == bestLeftover && (squareness < bestSquareness || placed > bestCount));
      if (better) {
        bestW = W;
        bestH = H;
        bestCount = placed;
        bestSquareness = squareness;
        bestLeftover = leftover;
      }
      haveTrial = true;
      // Tries the next narrower page at the same height; the tests at the top of the loop raise
      // the height once that becomes too small.
      W >>= 1;
    }

    vsxImageMapTexturePage page;
    page.index = U32(mPages.size());
    page.width = bestW;
    page.height = bestH;
    page.frameCount = bestCount;
    // Packs the chosen size again, offering the frames in the same order as the trial did, because
    // that order affects where they land.
    vsxPackingTree tree(bestW, bestH);
    std::vector<InputFrame> left;
    U64 used = 0;
    U32 placedHere = 0;
    // The tree hands out the corner of the padded rectangle. The frame itself starts one texel
    // further in, which leaves the border free for createTexturePages.
    const S32 inset = mFilterPad ? 1 : 0;
    for (S64 i = S64(input.size()) - 1; i >= 0; i--) {
      const InputFrame& f = input[U32(i)];
      S32 x, y;
      if (!tree.insert(f.paddedWidth, f.paddedHeight, x, y)) {
        left.push_back(f);
        continue;
      }
      placedHere++;
      // Border texels count as used here, so mUnusedTexels measures the gaps between padded
      // frames.
      used += U64(f.paddedWidth) * f.paddedHeight;
      vsxImageMapFrame out;
      out.frame = f.frame;
      out.page = page.index;
      out.srcX = f.x;
      out.srcY = f.y;
      out.width = f.width;
      out.height = f.height;
      out.dstX = x + inset;
      out.dstY = y + inset;
      out.dstWidth = f.width;
      out.dstHeight = f.height;
      // The area is given as fractions of the page and leaves out the border. A 64 wide frame at
      // dstX 1 on a 256 wide page has left 0.00390625, width 0.25 and right 0.25390625.
      out.area.left = F32(out.dstX) / F32(bestW);
      out.area.top = F32(out.dstY) / F32(bestH);
      out.area.width = F32(out.dstWidth) / F32(bestW);
      out.area.height = F32(out.dstHeight) / F32(bestH);
      out.area.right = out.area.left + out.area.width;
      out.area.bottom = out.area.top + out.area.height;
      mFrames.push_back(out);
    }
    // Replaces the count of the trial, which is 0 when the page size was chosen without one.
    page.frameCount = placedHere;
    // What did not fit goes on to the next page in the order it had.
    std::reverse(left.begin(), left.end());
    input.swap(left);
    mTotalPageArea += U64(bestW) * bestH;
    mUnusedTexels += U64(bestW) * bestH - used;
    mPages.push_back(page);
    if (placedHere == 0) {
      // Cannot happen with validated frames (each fits a page of the maximum size on its own); stop rather than
      // loop if it ever did.
      break;
    }
  }
  // Packing goes by height, so the frames come out in a mixed order. They must be sorted by number
  // because getFrame uses the frame number as the index.
  std::stable_sort(mFrames.begin(), mFrames.end(),
                   [](const vsxImageMapFrame& a, const vsxImageMapFrame& b) { return a.frame < b.frame; });
}

// ---- pages ----------------------------------------------------------------------------------------------------------

bool vsxImageMapDatablock::createTexturePages(bool suppressDump)
{
  // Nothing to build counts as success: LINK pages borrow their textures, and an empty map has no
  // pages.
  if (mImageMode == VSX_IMAGEMAP_LINK || mPages.empty())
    return true;
  if (!acquireSrcBitmap())
    return false;
  const GBitmap* src = mSrcBitmap;
  // Pages take the pixel format of the source, which is what lets the loops below copy raw bytes
  // without conversion.
  const GBitmap::BitmapFormat format = src->getFormat();
  const U32 bpp = src->getBytesPerPixel();
  for (vsxImageMapTexturePage& page : mPages) {
    delete page.bitmap;
    page.bitmap = new GBitmap(page.width, page.height, false, format);
    // Gives the texels that no frame covers a fixed value instead of whatever the memory held.
    if (page.bitmap->getWritableBits())
      std::memset(page.bitmap->getWritableBits(), 255, page.bitmap->getByteSize());
    page.bitmap->setForce16Bit(src->getForce16Bit());
    // A copy for each page, since the source bitmap is deleted before the pages are used.
    if (format == GBitmap::Palettized && src->getPalette())
      page.bitmap->setPalette(new GPalette(*src->getPalette()));
  }

  for (const vsxImageMapFrame& f : mFrames) {
    GBitmap* dst = mPages[f.page].bitmap;
    if (!dst->getWritableBits() || f.width == 0 || f.height == 0)
      continue;
    const U32 rowBytes = f.width * bpp;
    for (U32 row = 0; row < f.height; row++) {
      const U8* from = src->getAddress(f.srcX, f.srcY + S32(row));
      U8* to = dst->getAddress(f.dstX, f.dstY + S32(row));
      std::memcpy(to, from, rowBytes);
      // Repeats the first and last pixel of the row in the border on either side, so that smooth
      // filtering at the frame's edge blends with its own colour and not with a neighbour. The
      // writes before and after the row rely on the inset left by packFrames.
      if (mFilterPad) {
        std::memcpy(to - bpp, from, bpp);
        std::memcpy(to + rowBytes, from + rowBytes - bpp, bpp);
      }
    }
    if (mFilterPad) {
      // The first and last rows again above and below the frame, with the border pixels beside them.
      const U32 paddedBytes = rowBytes + 2 * bpp;
      // Copying whole padded rows fills the corners too, so the side pixels must be in place
      // first. A 64 x 64 frame at (1,1) fills rows 1 to 64; row 0 then repeats row 1 and row 65
      // repeats row 64, each 66 texels wide.
      std::memcpy(dst->getAddress(f.dstX - 1, f.dstY - 1), dst->getAddress(f.dstX - 1, f.dstY), paddedBytes);
      std::memcpy(dst->getAddress(f.dstX - 1, f.dstY + S32(f.height)),
                  dst->getAddress(f.dstX - 1, f.dstY + S32(f.height) - 1), paddedBytes);
    }
  }
  // The pixels are now in the pages. A later rebuild, after an unload or a device change, loads
  // the source image again.
  releaseSrcBitmap();

  // Must run before the textures are made, because the page bitmaps are handed over there. It is
  // done for the first build of the map alone, so reloads do not write the images again.
  if (!suppressDump && !mPagesBuiltOnce && Con::getBoolVariable("$pref::VSX::imageMapDumpTextures", false)) {
    for (const vsxImageMapTexturePage& page : mPages) {
      char path[256];
      std::snprintf(path, sizeof(path), "imageMapDump/%d_Page_%d.png", S32(getId()), S32(page.index));
      const std::string expanded = vsxExpandStreamPath(path);
      vsxMemoryStream stream;
      bool opened = false;
      if (!page.bitmap->writePNG(stream) || !vsxWriteStreamFile(expanded.c_str(), stream.getBytes(), opened))
        Con::warnf("vsxImageMapDatablock::createTexturePages() - Could not write '%s'.", expanded.c_str());
    }
  }

  for (vsxImageMapTexturePage& page : mPages) {
    char name[64];
    // Object id and page number together keep the names of different maps' pages apart.
    std::snprintf(name, sizeof(name), "%d_%d", S32(getId()), S32(page.index));
    if (!page.texture)
      page.texture = new TextureHandle;
    // The manager takes the bitmap.
    page.texture->set(name, page.bitmap, OwnerReloadedTexture, true);
    // Forgotten after the hand-over, or clearImageMap would delete the bitmap a second time.
    page.bitmap = nullptr;
    if (mFilterMode == VSX_IMAGEMAP_FILTER_NONE)
      page.texture->setFilterNearest();
    else
      page.texture->setFilterLinear();
  }
  mPagesBuiltOnce = true;
  // Tells lockTextures that no build is needed and textureEvent that there are pages to restore.
  mPagesLoaded = true;
  return true;
}

void vsxImageMapDatablock::unloadTexturePages()
{
  // Drops the textures but keeps the layout, so that the next lock can build the same pages
  // without a new compile. Until then getPageTexture returns the empty texture for them.
  if (mImageMode != VSX_IMAGEMAP_LINK) {
    for (vsxImageMapTexturePage& page : mPages) {
      delete page.texture;
      page.texture = nullptr;
    }
  }
  mPagesLoaded = false;
}

void vsxImageMapDatablock::recompileAll()
{
  SimSet* set = getDatablockSet();
  if (!set)
    return;
  // Ids first: a compile runs script callbacks, which may delete datablocks.
  std::vector<SimObjectId> ids;
  for (SimObject* object : *set)
    if (dynamic_cast<vsxImageMapDatablock*>(object))
      ids.push_back(object->getId());
  for (SimObjectId id : ids) {
    vsxImageMapDatablock* map = nullptr;
    // A map deleted by an earlier callback is no longer found by its id and is passed over.
    if (Sim::findObject(id, map) && map)
      map->compile();
  }
}

// ---- vsxImageMapRef -------------------------------------------------------------------------------------------------

void vsxImageMapRef::set(vsxImageMapDatablock* map)
{
  // Setting the same map again must not release it first: if this were the last lock, the textures
  // could be unloaded and built anew for nothing.
  if (map == mMap.getObject())
    return;
  release();
  mMap = map;
  if (map)
    map->lockTextures();
}

void vsxImageMapRef::release()
{
  // Null when the map was deleted in the meantime, in which case its lock went with it. The member
  // is cleared before the unlock, so the reference no longer names the map while that work runs.
  vsxImageMapDatablock* map = mMap.getObject();
  mMap = nullptr;
  if (map)
    map->unlockTextures();
}

// ---- TypevsxImageMapDatablockPtr -----------------------------------------------------------------------------------

S32 TypevsxImageMapDatablockPtr = -1;

namespace {
// Lets a console field hold a pointer to an image map that is set by name or id.
class ConsoleTypevsxImageMapDatablockPtr : public ConsoleDatablockType
{
public:
  ConsoleTypevsxImageMapDatablockPtr()
      : ConsoleDatablockType(sizeof(vsxImageMapDatablock*), &TypevsxImageMapDatablockPtr,
                             "TypevsxImageMapDatablockPtr")
  {
  }
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
  {
    if (argc != 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
    }
    vsxImageMapDatablock* map = nullptr;
    // An empty string clears the field without a message. A name that is not found prints one and
    // clears the field as well, so the old pointer does not stay.
    if (argv[0][0] && (!Sim::findObject(argv[0], map) || !map)) {
      map = nullptr;
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], "vsxImageMapDatablock");
    }
    *static_cast<vsxImageMapDatablock**>(dptr) = map;
  }
  const char* getTypeClassName() override { return "vsxImageMapDatablock"; }
};
ConsoleTypevsxImageMapDatablockPtr gConsoleTypevsxImageMapDatablockPtrInstance;
} // namespace

// ---- script interface -----------------------------------------------------------------------------------------------

ConsoleMethod(vsxImageMapDatablock, compile, bool, 2, 2, "() - Compiles the image map; returns whether it worked.")
{
  return object->compile();
}

ConsoleMethod(vsxImageMapDatablock, setFilterMode, void, 3, 3,
              "(NONE/SMOOTH) - Sets the filter of the current pages (the filterMode field stays).")
{
  // Compared without regard to case. An unknown word leaves the filters as they are.
  if (Platform::compareStringsNoCase(argv[2], "NONE") == 0)
    object->setPageFilter(VSX_IMAGEMAP_FILTER_NONE);
  else if (Platform::compareStringsNoCase(argv[2], "SMOOTH") == 0)
    object->setPageFilter(VSX_IMAGEMAP_FILTER_SMOOTH);
  else
    Con::warnf("vsxImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

ConsoleMethod(vsxImageMapDatablock, getFilterMode, const char*, 2, 2, "() - The filterMode field's name.")
{
  // Reports the field, so it does not show a filter set through setFilterMode.
  return vsxImageMapDatablock::getFilterModeName(object->getFilterMode());
}

ConsoleMethod(vsxImageMapDatablock, getForce16Bit, bool, 2, 2, "() - Whether the pages are uploaded in 16 bits.")
{
  return object->getForce16Bit();
}

ConsoleMethod(vsxImageMapDatablock, getImageMapMode, const char*, 2, 2, "() - The image mode's name.")
{
  return vsxImageMapDatablock::getModeName(object->getImageMapMode());
}

ConsoleMethod(vsxImageMapDatablock, getSrcBitmapName, const char*, 2, 2, "() - The source image's name.")
{
  return object->getImageName() ? object->getImageName() : "";
}

ConsoleMethod(vsxImageMapDatablock, getSrcBitmapSize, const char*, 2, 2,
              "() - Width and height of the source image of the last compile.")
{
  // Two 32-bit numbers with signs, a space and the end mark need at most 24 characters.
  char* buffer = Con::getReturnBuffer(32);
  std::snprintf(buffer, 32, "%d %d", S32(object->getSrcBitmapWidth()), S32(object->getSrcBitmapHeight()));
  return buffer;
}

ConsoleMethod(vsxImageMapDatablock, getFrameCount, S32, 2, 2, "() - The number of frames.")
{
  return S32(object->getFrameCount());
}

ConsoleMethod(vsxImageMapDatablock, getFrameSize, const char*, 3, 3, "(frame) - Width and height of a frame.")
{
  const S32 frame = Con::parseInt(argv[2]);
  const S32 count = S32(object->getFrameCount());
  // Script gets a warning for a number out of range, where getFrame would quietly clamp it. On a
  // map without frames no number passes.
  if (frame < 0 || frame >= count) {
    Con::warnf("vsxImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d", count - 1);
    return "";
  }
  char* buffer = Con::getReturnBuffer(32);
  std::snprintf(buffer, 32, "%d %d", S32(object->getFrameWidth(frame)), S32(object->getFrameHeight(frame)));
  return buffer;
}

ConsoleMethod(vsxImageMapDatablock, getFrameTexturePage, S32, 3, 3, "(frame) - The page a frame lies on.")
{
  const S32 frame = Con::parseInt(argv[2]);
  const S32 count = S32(object->getFrameCount());
  if (frame < 0 || frame >= count) {
    Con::warnf("vsxImageMapDatablock::getFrameTexturePage() - Invalid Frame; Allowed range is 0 to %d", count - 1);
    return 0;
  }
  // The range test above has made sure that there is at least one frame, so getFrame does not
  // return null here.
  return S32(object->getFrame(frame)->page);
}

ConsoleMethod(vsxImageMapDatablock, getTexturePageCount, S32, 2, 2, "() - The number of texture pages.")
{
  return S32(object->getTexturePageCount());
}

ConsoleMethod(vsxImageMapDatablock, getTexturePageSize, const char*, 3, 3, "(page) - Width and height of a page.")
{
  const S32 page = Con::parseInt(argv[2]);
  const S32 count = S32(object->getTexturePageCount());
  // The page must be tested while it is still signed, since the queries below take it as unsigned.
  if (page < 0 || page >= count) {
    Con::warnf("vsxImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to %d",
               count - 1);
    return "";
  }
  char* buffer = Con::getReturnBuffer(32);
  std::snprintf(buffer, 32, "%d %d", S32(object->getPageWidth(U32(page))), S32(object->getPageHeight(U32(page))));
  return buffer;
}

ConsoleMethod(vsxImageMapDatablock, getTexturePageFrameCount, S32, 3, 3, "(page) - The number of frames on a page.")
{
  const S32 page = Con::parseInt(argv[2]);
  const S32 count = S32(object->getTexturePageCount());
  if (page < 0 || page >= count) {
    Con::warnf("vsxImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to %d",
               count - 1);
    return 0;
  }
  return S32(object->getPageFrameCount(U32(page)));
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "() - Compiles every image map.")
{
  vsxImageMapDatablock::recompileAll();
}
