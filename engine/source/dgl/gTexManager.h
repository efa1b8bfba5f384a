// The texture manager: every texture the engine draws is a TextureObject owned by the manager and held through
// counted TextureHandles. Textures are shared by key (interned name, kind, clamp flag), loaded from image files on
// first use (searching the directory of the name and then each parent directory), prepared by kind (mip chain,
// texel tricks, mip reduction), uploaded through the GL function table, and freed with their last handle. Around a
// display-device change the manager deletes every GL texture (the zombie state) and later re-creates them from kept
// bitmaps or from their files (resurrection), telling the registered listeners before and after.
//
// GL is called only while a GL context is current. A texture registered without one keeps its bitmap and is
// uploaded the first time its GL name is asked for with a context (or at the next resurrection).
//
// Main thread only.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

class GBitmap;

/// The kind of a texture, fixed when its object is created.
enum TextureHandleType : U32 {
  SingleLevelTexture = 0,           ///< level 0 only; bitmap deleted after upload
  SingleLevelKeepTexture = 1,       ///< level 0 only; bitmap kept
  BitmapOnlyTexture = 2,            ///< never uploaded; bitmap kept
  CallerBitmapTexture = 3,          ///< the caller's bitmap, kept and uploaded again at resurrection
  HeldMipTexture = 4,               ///< mip chain, general reduction; stays at zero holds until the holds are cleared
  BorrowedBitmapTexture = 5,        ///< every level the bitmap has; the bitmap stays the caller's
  SkyTexture = 6,                   ///< mip chain, sky reduction
  InteriorTexture = 7,              ///< mip chain, interior reduction
  HalfIntensityTexture = 8,         ///< level 0 halved, then a mip chain
  InvertedHalfIntensityTexture = 9, ///< level 0 inverted and halved, then a mip chain
  FullMipTexture = 10,              ///< mip chain, no reduction
  ClearedEdgeMipTexture = 11,       ///< mip chain with cleared borders, general reduction
  OwnerReloadedTexture = 12,        ///< level 0 only; rebuilt by its owner from a texture event
};

/// What the texture event callbacks are told.
enum TextureEventCode : U32 {
  TextureEventKilled = 0,       ///< the GL textures are being deleted
  TextureEventResurrecting = 1, ///< resurrection starts
  TextureEventResurrected = 2,  ///< resurrection is done
};

typedef void (*TextureEventCallback)(U32 eventCode, void* userData);

/// One texture. The fields are the manager's; read them through a TextureHandle.
struct TextureObject
{
  TextureObject* next = nullptr; ///< the manager's list of all objects
  TextureObject* prev = nullptr;
  TextureObject* hashNext = nullptr; ///< next object in the same hash bucket

  U32 texGLName = 0;                    ///< 0 when none
  StringTableEntry texFileName = nullptr; ///< null for anonymous textures
  GBitmap* bitmap = nullptr;            ///< the kept bitmap (kinds 1, 2 and caller bitmaps), else null

  U32 texWidth = 0, texHeight = 0;               ///< smallest powers of two not below the bitmap size
  U32 bitmapWidth = 0, bitmapHeight = 0;         ///< level-0 size of the bitmap (at least 1)
  U32 downloadedWidth = 0, downloadedHeight = 0; ///< bitmap size shifted right by the mip reduction (at least 1)

  TextureHandleType type = SingleLevelTexture;
  bool filterNearest = false;
  bool clamp = false;
  bool holding = false; ///< kind 4 until clearTextureHolds releases it
  S32 refCount = 0;

  U32 mipReduction = 0;
  /// The bitmap stays after the upload (kinds 1 and 2, and the caller's bitmaps of kind 3).
  bool keepBitmap = false;
  /// The bitmap is held only until the texture can be uploaded (no GL context at registration).
  bool uploadPending = false;
  /// Every texel of the texture as last sent to GL has alpha 1 (or its format has no alpha): drawn with the
  /// usual alpha blending at full colour alpha, it gives exactly its own colour. False until it is sent.
  bool opaque = false;
};

namespace TextureManager {

/// The preferences bound to "$pref::OpenGL::" variables and the values set by the console functions.
struct Settings
{
  bool force16BitTexture = false;
  bool forcePalettedTexture = false;
  bool allowCompression = false;
  bool disableSubImage = false;
  bool textureTrilinear = false;
  F32 textureAnisotropy = 0.0f;
  U32 mipReduction = 0;
  U32 skyMipReduction = 0;
  U32 interiorMipReduction = 0;
  U32 compressionHint = 0x1100; ///< GL_DONT_CARE
};
Settings& getSettings();

/// Binds the preferences and makes the (empty) texture table. A second call is a fatal assertion.
void create();
/// Deletes the GL name of every object while the GL context still exists.
void preDestroy();
/// Frees every object with its kept bitmap, and the table.
void destroy();
bool isCreated();
bool isZombie();
bool isResurrecting();

/// The shared texture of a name: an existing object of the same (name, kind, clamp), else the bitmap found by
/// loadBitmapInstance registered under the name, else the same file one directory up (registered under that
/// name). Null when nothing is found (with the warning "Could not locate texture: %s" unless checkOnly).
TextureObject* loadTexture(const char* name, TextureHandleType type, bool clamp, bool checkOnly = false);
/// Registers a bitmap under a name (null: an anonymous texture) and kind; the manager takes the bitmap (kind 5
/// leaves it with the caller). Registering an existing key again replaces that object's texture in place.
TextureObject* registerTexture(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp);
/// Registers the caller's bitmap as a kind-3 texture: kept, uploaded with every level it has, uploaded again
/// from it at resurrection (and by refresh). The manager owns the bitmap from here on.
TextureObject* registerTexture(const char* name, GBitmap* bitmap, bool clamp);
/// Loads a bitmap the caller owns: the name as it stands, then with ".jpg", ".png", ".gif", ".bmp" (".bm8" first
/// when paletted textures are forced and supported); a ".jpg" colour image takes its ".alpha.jpg" companion as
/// alpha. With searchParents the search goes on one directory up at a time.
GBitmap* loadBitmapInstance(const char* name, bool searchParents = true);

/// Before a display-device change: tells the listeners and deletes every GL name with one call.
void makeZombie();
/// After a display-device change: re-creates every texture from its kept bitmap or its file and tells the
/// listeners before and after.
void resurrect();

/// Listeners, called in registration order. Keys start at 0.
S32 registerEventCallback(TextureEventCallback callback, void* userData);
void unregisterEventCallback(S32 key);

/// One hold more / one hold less (freeing the object at zero holds unless it is held).
void lockTexture(TextureObject* object);
void unlockTexture(TextureObject* object);
/// Uploads the kept bitmap again.
void refreshTexture(TextureObject* object);
/// Whether levels first..last of a bitmap, sent as this manager sends them, give texels whose alpha is all 1:
/// formats without alpha always, RGBA and RGB5551 when every alpha value is full (and RGBA is not sent
/// compressed); intensity, alpha and palette-index bitmaps never.
bool isOpaque(const GBitmap* bitmap, U32 first, U32 last);
/// The GL name, uploading a texture that still waits for a context.
U32 getGLName(TextureObject* object);
/// Frees every held texture without holds and releases the others from the hold; returns how many were freed.
U32 clearTextureHolds();

/// Whether GL may be called now: a GL library is bound and a context is current.
bool isGLAvailable();

/// The objects, newest first (tests and diagnostics).
TextureObject* getFirstObject();

} // namespace TextureManager

/// A counted reference to a TextureObject. Every non-empty handle holds one hold on its object.
class TextureHandle
{
public:
  TextureHandle() = default;
  TextureHandle(const char* name, TextureHandleType type = SingleLevelTexture, bool clamp = false);
  /// The bitmap goes to the manager (kind 5 leaves it with the caller).
  TextureHandle(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp = false);
  /// A kind-3 texture of the caller's bitmap, which the manager keeps (and owns) from here on.
  TextureHandle(const char* name, GBitmap* bitmap, bool clamp = false);
  explicit TextureHandle(TextureObject* object);
  TextureHandle(const TextureHandle& other);
  ~TextureHandle() { unlock(); }
  TextureHandle& operator=(const TextureHandle& other);

  /// Gets the object as the constructors do and holds it instead of the current one; true when non-empty.
  bool set(const char* name, TextureHandleType type = SingleLevelTexture, bool clamp = false);
  bool set(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp = false);

  /// One more hold on the object (nothing for an empty handle).
  void lock();
  /// Releases one hold and empties the handle; nothing once the manager is destroyed.
  void unlock();

  /// Uploads the kept bitmap again (after drawing into it).
  void refresh();
  void setFilterNearest();
  void setFilterLinear();

  U32 getGLName() const;
  StringTableEntry getName() const { return object ? object->texFileName : nullptr; }
  GBitmap* getBitmap() const { return object ? object->bitmap : nullptr; }
  U32 getWidth() const { return object ? object->bitmapWidth : 0; }
  U32 getHeight() const { return object ? object->bitmapHeight : 0; }
  U32 getTextureWidth() const { return object ? object->texWidth : 0; }
  U32 getTextureHeight() const { return object ? object->texHeight : 0; }
  U32 getDownloadedWidth() const { return object ? object->downloadedWidth : 0; }
  U32 getDownloadedHeight() const { return object ? object->downloadedHeight : 0; }
  bool getClamp() const { return object && object->clamp; }
  /// Every texel has alpha 1 (TextureObject::opaque).
  bool isOpaque() const { return object && object->opaque; }

  TextureObject* getObject() const { return object; }
  operator TextureObject*() const { return object; }
  bool isNull() const { return object == nullptr; }

private:
  void hold(TextureObject* newObject);

  TextureObject* object = nullptr;
};
