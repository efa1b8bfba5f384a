// Image maps: one source image cut into numbered frames (the whole image, runs of pixels between key-colour
// separators, a grid of cells, or the frames of other image maps linked one after another), packed onto as few
// power-of-two texture pages as will hold them.
//
// Sprites, animations, scrollers, particles and tiles draw frame n of an image map: they bind the page texture of
// the frame and draw its texture area. Users hold an image map through a vsxImageMapRef, which also holds one
// texture lock: the pages are built while at least one lock is held (always, for preloaded maps) and rebuilt by
// the map itself after a display-device change.
//
// A LINK map owns no pages. It keeps self-clearing references to the maps it links and looks their pages and
// frames up at every use, so a linked map that is unloaded, recompiled or deleted never leaves it holding a
// stale texture; texture locks taken on a LINK map are passed on to the maps it links.
#pragma once

#include "VSX/object/vsxBaseDatablock.h"
#include "dgl/gTexManager.h"

#include <vector>

class GBitmap;

/// How an image map cuts its source into frames (the names are the field's script values).
enum vsxImageMapMode : S32 {
  VSX_IMAGEMAP_FULL = 0,
  VSX_IMAGEMAP_KEY = 1,
  VSX_IMAGEMAP_CELL = 2,
  VSX_IMAGEMAP_LINK = 3,
};

/// Texture filter of the pages.
enum vsxImageMapFilterMode : S32 {
  VSX_IMAGEMAP_FILTER_NONE = 0,   ///< GL_NEAREST
  VSX_IMAGEMAP_FILTER_SMOOTH = 1, ///< GL_LINEAR
};

/// The compile error codes (their texts: vsxImageMapDatablock::getErrorText).
enum vsxImageMapError : S32 {
  VSX_IMAGEMAP_OK = 0,
  VSX_IMAGEMAP_INVALID_MODE = 1,
  VSX_IMAGEMAP_INVALID_BITMAP = 2,
  VSX_IMAGEMAP_HW_FRAME_WIDTH = 3,
  VSX_IMAGEMAP_HW_FRAME_HEIGHT = 4,
  VSX_IMAGEMAP_HW_PADDED_WIDTH = 5,
  VSX_IMAGEMAP_HW_PADDED_HEIGHT = 6,
  VSX_IMAGEMAP_FIXED_FRAME_WIDTH = 7,
  VSX_IMAGEMAP_FIXED_FRAME_HEIGHT = 8,
  VSX_IMAGEMAP_FIXED_PADDED_WIDTH = 9,
  VSX_IMAGEMAP_FIXED_PADDED_HEIGHT = 10,
  VSX_IMAGEMAP_INVALID_HW_SIZE = 11,
  VSX_IMAGEMAP_FIXED_ABOVE_HW = 12,
  VSX_IMAGEMAP_CELL_OFFSET_X = 13,
  VSX_IMAGEMAP_CELL_OFFSET_Y = 14,
  VSX_IMAGEMAP_CELL_DIMENSION = 15,
  VSX_IMAGEMAP_CELL_QUANTITY = 16,
  VSX_IMAGEMAP_CELL_CAPTURE = 17,
  VSX_IMAGEMAP_KEY_COLOR = 18,
  VSX_IMAGEMAP_NO_FRAMES = 19,
  VSX_IMAGEMAP_FRAME_COUNT = 20,
  VSX_IMAGEMAP_NO_LINKS = 21,
  VSX_IMAGEMAP_TOO_FEW_LINKS = 22,
  VSX_IMAGEMAP_INVALID_LINK = 23,
  VSX_IMAGEMAP_ERROR_COUNT = 24,
};

/// Where a frame lies on its page, in texture space (0..1 across the page).
struct vsxImageMapFrameArea
{
  F32 left = 0.0f;
  F32 top = 0.0f;
  F32 right = 0.0f;
  F32 bottom = 0.0f;
  F32 width = 0.0f;
  F32 height = 0.0f;
};

/// One output frame.
struct vsxImageMapFrame
{
  S32 frame = 0; ///< frame index (for a LINK map: the index in the map it comes from)
  U32 page = 0;  ///< page index
  S32 srcX = 0, srcY = 0;
  U32 width = 0, height = 0; ///< pixels of the source
  S32 dstX = 0, dstY = 0;    ///< place on the page
  U32 dstWidth = 0, dstHeight = 0;
  vsxImageMapFrameArea area;
  /// LINK maps only: which linked map (index into the link list) the frame resolves through.
  U32 link = 0;
};

/// One texture page. A LINK map's pages name a page of a linked map instead of holding a texture.
struct vsxImageMapTexturePage
{
  TextureHandle* texture = nullptr; ///< owned; null while the page has no texture
  GBitmap* bitmap = nullptr;        ///< only while the pages are built
  U32 index = 0;
  U32 frameCount = 0;
  U32 width = 0, height = 0; ///< powers of two
  U32 link = 0;              ///< LINK maps: the linked map (index into the link list) and its page
  U32 linkPage = 0;
};

class vsxImageMapDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxImageMapDatablock();
  ~vsxImageMapDatablock() override;

  DECLARE_CONOBJECT(vsxImageMapDatablock);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  void packData(BitStream*) override {}
  void unpackData(BitStream*) override {}

  /// Cuts the source into frames and packs them; true on success. A failure leaves an empty, invalid map and is
  /// reported to the script function "onImageMapError" and the console.
  bool compile();

  /// One texture lock more; the first builds the pages when they are not loaded.
  void lockTextures();
  /// One lock less; at none, with allowUnload set, the pages go.
  void unlockTextures();
  U32 getTextureLockCount() const { return mLockCount; }
  bool getPagesLoaded() const { return mPagesLoaded; }

  U32 getFrameCount() const { return U32(mFrames.size()); }
  U32 getTexturePageCount() const { return U32(mPages.size()); }
  /// The frame's page texture; an empty handle for a map without frames or a page that has none. The index is
  /// clamped to the frames there are.
  const TextureHandle& getFrameTexture(S32 frame) const;
  /// The frame's texture area; all zero for a map without frames. The index is clamped.
  const vsxImageMapFrameArea& getFrameArea(S32 frame) const;
  /// getFrameTexture, with getFrameArea in area: the frame looked up once, as a sprite draws.
  const TextureHandle& getFrameTextureAndArea(S32 frame, const vsxImageMapFrameArea*& area) const;
  /// The frame's size in pixels (its size on its page). The index is clamped; 0 without frames.
  U32 getFrameWidth(S32 frame) const;
  U32 getFrameHeight(S32 frame) const;
  /// The frame's record (index clamped); null without frames.
  const vsxImageMapFrame* getFrame(S32 frame) const;
  /// A page's texture (an empty handle outside the range or while the page has none) and size.
  const TextureHandle& getPageTexture(U32 page) const;
  U32 getPageWidth(U32 page) const;
  U32 getPageHeight(U32 page) const;
  U32 getPageFrameCount(U32 page) const;

  /// Sets the texture wrap of every page: clamp on an axis whose flag is set (to the edge when the driver can),
  /// repeat otherwise. Binds each page.
  void setTextureWrap(bool clampX, bool clampY);
  /// Applies a filter to the current pages (the filterMode field stays as it is).
  void setPageFilter(S32 filterMode);

  S32 getImageMapMode() const { return mImageMode; }
  S32 getFilterMode() const { return mFilterMode; }
  bool getFilterPad() const { return mFilterPad; }
  bool getForce16Bit() const { return mForce16Bit; }
  StringTableEntry getImageName() const { return mImageName; }
  U32 getSrcBitmapWidth() const { return mSrcWidth; }
  U32 getSrcBitmapHeight() const { return mSrcHeight; }
  S32 getLastError() const { return mLastError; }

  /// Packing statistics of the last compile.
  U32 getPackIterations() const { return mPackIterations; }
  U64 getTotalPageArea() const { return mTotalPageArea; }
  U64 getUnusedTexels() const { return mUnusedTexels; }

  static const char* getErrorText(S32 code);
  static const char* getModeName(S32 mode);
  static const char* getFilterModeName(S32 mode);

  /// Compiles every image map in the scene-datablock set.
  static void recompileAll();

  // Persistent fields.
  StringTableEntry mImageName;
  S32 mImageMode;
  S32 mFrameCount;
  S32 mFilterMode;
  bool mFilterPad;
  bool mPreferPerf;
  bool mCellRowOrder;
  S32 mCellOffsetX, mCellOffsetY;
  S32 mCellStrideX, mCellStrideY;
  S32 mCellCountX, mCellCountY;
  S32 mCellWidth, mCellHeight;
  StringTableEntry mLinkImageMaps;
  bool mPreload;
  bool mAllowUnload;
  bool mForce16Bit;

private:
  struct InputFrame;
  struct BuildState;

  /// Everything the last compile made goes; the pages are unloaded.
  void clearImageMap();
  S32 build();
  S32 acquireFrames(BuildState& state);
  S32 calculateFullImageMap(BuildState& state);
  S32 calculateKeyImageMap(BuildState& state);
  S32 calculateCellImageMap(BuildState& state);
  S32 calculateLinkImageMap();
  S32 validateFrames(BuildState& state);
  void packFrames(BuildState& state);
  /// Builds the page textures from the source; false when the source does not load.
  bool createTexturePages(bool suppressDump);
  void unloadTexturePages();
  bool acquireSrcBitmap();
  void releaseSrcBitmap();
  void forEachLinkedMap(void (vsxImageMapDatablock::*operation)());
  static void textureEvent(U32 eventCode, void* userData);

  S32 mLastError = VSX_IMAGEMAP_OK;
  GBitmap* mSrcBitmap = nullptr;
  U32 mSrcWidth = 0, mSrcHeight = 0;
  U32 mMaxPageSize = 0;
  std::vector<SimObjectPtr<vsxImageMapDatablock>> mLinkedMaps;
  /// Linked maps that hold one of this map's locks (a LINK map passes its locks on while it has any).
  bool mLinksLocked = false;
  std::vector<vsxImageMapFrame> mFrames;
  std::vector<vsxImageMapTexturePage> mPages;
  U32 mLockCount = 0;
  bool mPagesLoaded = false;
  bool mPagesBuiltOnce = false;
  S32 mTextureCallbackKey = -1;
  U32 mPackIterations = 0;
  U64 mTotalPageArea = 0;
  U64 mUnusedTexels = 0;
  F64 mCompileTime = 0.0;
};

/// The reference a user holds on an image map: a self-clearing object reference that also holds one texture
/// lock. Assigning another map lets go of the old one (reference and lock) first; assigning the same one does
/// nothing.
class vsxImageMapRef
{
public:
  vsxImageMapRef() = default;
  explicit vsxImageMapRef(vsxImageMapDatablock* map) { set(map); }
  vsxImageMapRef(const vsxImageMapRef& other) { set(other.get()); }
  vsxImageMapRef& operator=(const vsxImageMapRef& other)
  {
    set(other.get());
    return *this;
  }
  ~vsxImageMapRef() { release(); }

  void set(vsxImageMapDatablock* map);
  void release();

  vsxImageMapDatablock* get() const { return mMap.getObject(); }
  vsxImageMapDatablock* operator->() const { return get(); }
  operator vsxImageMapDatablock*() const { return get(); }
  bool isNull() const { return mMap.isNull(); }
  /// A map is held and it compiled successfully.
  bool isValid() const { return vsxBaseDatablock::isValidDatablock(get()); }

private:
  /// Clears itself when the map is deleted, whose lock then goes with it.
  SimObjectPtr<vsxImageMapDatablock> mMap;
};

/// The console type of fields naming an image map ("TypevsxImageMapDatablockPtr").
DefineConsoleType(TypevsxImageMapDatablockPtr)
