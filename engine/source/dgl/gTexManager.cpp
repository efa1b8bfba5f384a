// The texture manager: the shared texture table, loading and registration by kind, uploads through the GL
// function table, release, the zombie state and resurrection, event listeners and the "OpenGLTex" console
// functions.
#include "dgl/gTexManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexManager.h"
#include "dgl/gPalette.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformAssert.h"
#include "platform/platformState.h"

namespace {

// Bucket count of the name table. bucketOf reduces modulo this value and create allocates this
// many buckets, so both must use the same constant.
constexpr U32 HashTableSize = 1023;
// Upper limit for the three mip reduction settings made from the console. Each step halves both
// sides, so 5 turns a 256 texel side into 8.
constexpr U32 MaxMipReduction = 5;

bool sCreated = false;
// True from makeZombie until resurrect. While it is set, getGLName does not upload waiting
// bitmaps.
bool sZombie = false;
bool sResurrecting = false;
TextureManager::Settings sSettings;
// Buckets chained through hashNext. Only named objects are in here; anonymous ones can be reached
// through sObjects alone.
TextureObject** sHashTable = nullptr;
// Head of the doubly linked list of all texture objects, newest first. It is what the release,
// zombie and resurrection walks follow.
TextureObject* sObjects = nullptr;

// One registered callback. It is identified by its key and not by its position, because erasing an
// entry moves the later ones.
struct EventListener
{
  TextureEventCallback callback;
  void* userData;
  S32 key;
};
Vector<EventListener> sListeners;
// Counts up with each registration and is not wound back, so an old key does not come to mean a
// newer listener.
S32 sNextListenerKey = 0;

// ---- kinds -----------------------------------------------------------------------------------------------------

/// Kinds that upload level 0 only.
bool uploadsOneLevel(TextureHandleType type)
{
  return type == SingleLevelTexture || type == SingleLevelKeepTexture || type == BitmapOnlyTexture ||
         type == OwnerReloadedTexture;
}

/// Kinds that keep their bitmap after the upload.
bool keepsBitmap(TextureHandleType type)
{
  return type == SingleLevelKeepTexture || type == BitmapOnlyTexture;
}

// Kinds whose chain registerTexture builds from level 0 once the texel changes are done.
// Palettised bitmaps are excepted there, whatever their kind.
bool buildsMipChain(TextureHandleType type)
{
  switch (type) {
    case CallerBitmapTexture: // loaded by name it behaves like kind 4
    case HeldMipTexture:
    case SkyTexture:
    case InteriorTexture:
    case HalfIntensityTexture:
    case InvertedHalfIntensityTexture:
    case FullMipTexture:
    case ClearedEdgeMipTexture:
      return true;
    default:
      return false;
  }
}

// Picks the setting that says how many of the largest levels are skipped for a kind. Kinds under
// default keep their full size whatever the settings say. The value is read at registration, so a
// changed setting reaches a texture only when it is registered again.
U32 reductionSetting(TextureHandleType type)
{
  switch (type) {
    case CallerBitmapTexture:
    case HeldMipTexture:
    case ClearedEdgeMipTexture:
      return sSettings.mipReduction;
    case SkyTexture:
      return sSettings.skyMipReduction;
    case InteriorTexture:
      return sSettings.interiorMipReduction;
    default:
      return 0;
  }
}

// ---- GL --------------------------------------------------------------------------------------------------------

/// GL may be called: a GL library is bound and a context is current (a minimised or unfocused window keeps its
/// context).
bool glAvailable()
{
  return PlatformState::get().glModule != nullptr && wglGetCurrentContext() != nullptr;
}

// Smallest power of two that is not below the value: 100 gives 128, 128 stays 128, and 0 gives 1.
U32 nextPow2(U32 value)
{
  U32 p = 1;
  // The second test stops at the top bit. Without it a value above 0x80000000 would shift p to 0
  // and the loop would not end.
  while (p < value && p < 0x80000000u)
    p <<= 1;
  return p;
}

bool isPow2(U32 value)
{
  // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only for a
  // single bit: 8 & 7 is 0, 12 & 11 is 8. Zero would pass that test too and is ruled out first.
  return value && (value & (value - 1)) == 0;
}

/// The level the anisotropy setting asks of GL: 1 (off) for 0, the driver's maximum for 1 and above.
F32 anisotropyLevel(F32 setting)
{
  // The setting is a fraction of the range from 1 to the driver's maximum: with a maximum of 16, a
  // setting of 0.5 gives 1 + 0.5 x 15 = 8.5. A reported maximum below 1 counts as 1, which keeps
  // the final clamp's bounds in order.
  const F32 maximum = std::max(1.0f, gGLState.maxAnisotropy);
  const F32 level = 1.0f + std::clamp(setting, 0.0f, 1.0f) * (maximum - 1.0f);
  return std::clamp(level, 1.0f, maximum);
}

bool palettedTexturesSupported()
{
  return gGLState.has_EXT_paletted_texture;
}

/// The bitmap GL sees: its sides padded to powers of two (every level, each row extended by its last texel and
/// the rows below copies of the last row), palettes expanded to RGB or RGBA when the driver cannot take them.
class UploadSource
{
public:
  // Borrows the bitmap, which must outlive this object; changes go into copies owned here. Padding
  // comes before palette expansion, so the padding repeats one-byte indices and the expansion then
  // covers the final size.
  explicit UploadSource(const GBitmap* bitmap) : mBitmap(bitmap)
  {
    if (!isPow2(bitmap->getWidth()) || !isPow2(bitmap->getHeight()))
      mBitmap = pad(mBitmap);
    if (mBitmap->getFormat() == GBitmap::Palettized && !palettedTexturesSupported())
      mBitmap = expandPalette(mBitmap, bitmap->getNumMipLevels());
  }
  // The pointer may lead to a copy owned by this object, so it must not be used after the object
  // is gone.
  const GBitmap* get() const { return mBitmap; }
  /// Levels that hold the picture (a padded copy may have one level more than the source).
  U32 levelCount() const { return mLevels ? mLevels : mBitmap->getNumMipLevels(); }

private:
  const GBitmap* pad(const GBitmap* source)
  {
    // A 100 x 60 bitmap gets a 128 x 64 copy. The picture keeps its scale and sits at the origin;
    // the added columns and rows only repeat its edge.
    const U32 tw = nextPow2(source->getWidth()), th = nextPow2(source->getHeight());
    const U32 bpp = source->getBytesPerPixel();
    GBitmap* padded = new GBitmap(tw, th, source->getNumMipLevels() > 1, source->getFormat());
    for (U32 level = 0; level < padded->getNumMipLevels(); ++level) {
      // The copy can have more levels than the source: with 7 source levels and 8 in the copy,
      // level 7 reads source level 6 again.
      const U32 from = std::min(level, source->getNumMipLevels() - 1);
      const U32 sw = source->getWidth(from), sh = source->getHeight(from);
      const U32 pw = padded->getWidth(level), ph = padded->getHeight(level);
      for (U32 y = 0; y < ph; ++y) {
        // Rows past the source's end read its last row: with 60 source rows, rows 60 to 63 of the
        // copy all read row 59.
        const U8* src = source->getAddress(0, S32(std::min(y, sh - 1)), from);
        U8* dst = padded->getAddress(0, S32(y), level);
        // The smaller width bounds the copy, so a source level wider than the target level cannot
        // write past the row. The fill below repeats texel copied - 1 and so needs at least one
        // copied texel.
        const U32 copied = std::min(sw, pw);
        std::memcpy(dst, src, size_t(copied) * bpp);
        for (U32 x = copied; x < pw; ++x)
          std::memcpy(dst + size_t(x) * bpp, src + size_t(copied - 1) * bpp, bpp);
      }
    }
    // The copy still holds indices, so it needs the colours as well: without a palette
    // expandPalette would write black and setPalette would send nothing. It gets a palette object
    // of its own instead of sharing the source's.
    if (source->getPalette()) {
      GPalette* palette = new GPalette(*source->getPalette());
      padded->setPalette(palette);
    }
    mPadded.reset(padded);
    mLevels = padded->getNumMipLevels();
    return padded;
  }

  // Turns each index into a colour, level by level. The result is RGBA only if the palette has
  // alpha; without a palette the texels become black RGB.
  const GBitmap* expandPalette(const GBitmap* source, U32 sourceLevels)
  {
    const GPalette* palette = source->getPalette();
    const bool alpha = palette && palette->hasAlpha();
    // After padding, mLevels counts the levels of the padded copy, which is the bitmap being read
    // here; the count passed in belongs to the unpadded bitmap.
    const U32 levels = mLevels ? mLevels : sourceLevels;
    GBitmap* expanded =
      new GBitmap(source->getWidth(), source->getHeight(), levels > 1, alpha ? GBitmap::RGBA : GBitmap::RGB);
    const U32 bpp = expanded->getBytesPerPixel();
    // Bounded by both chains, so neither the source nor the new bitmap is addressed past its last
    // level.
    for (U32 level = 0; level < std::min(levels, expanded->getNumMipLevels()); ++level) {
      const U8* src = source->getBits(level);
      U8* dst = expanded->getWritableBits(level);
      const size_t count = size_t(source->getWidth(level)) * source->getHeight(level);
      for (size_t i = 0; i < count; ++i, dst += bpp) {
        const ColorI color = palette ? palette->getColor(src[i]) : ColorI(0, 0, 0, 255);
        dst[0] = color.red, dst[1] = color.green, dst[2] = color.blue;
        if (alpha)
          dst[3] = color.alpha;
      }
    }
    mLevels = std::min(levels, expanded->getNumMipLevels());
    mExpanded.reset(expanded);
    return expanded;
  }

  // Points to the caller's bitmap, to mPadded or to mExpanded, whichever was made last. mPadded
  // stays alive beside mExpanded because the expansion reads from it.
  const GBitmap* mBitmap;
  std::unique_ptr<GBitmap> mPadded;
  std::unique_ptr<GBitmap> mExpanded;
  // Zero as long as no copy was made; levelCount then asks the bitmap itself.
  U32 mLevels = 0;
};

// The format arguments of a GL upload: source and type describe the bytes in memory, internal the
// storage asked of GL.
struct GLFormats
{
  GLenum source = GL_RGB;
  GLenum type = GL_UNSIGNED_BYTE;
  GLint internal = GL_RGB8;
};

GLFormats formatsFor(const GBitmap* bitmap)
{
  // Formats that return inside the switch have a fixed internal format. Those that break start
  // from their source format, which the settings below may then refine.
  GLFormats f;
  switch (bitmap->getFormat()) {
    case GBitmap::Palettized:
      // Only reached with the paletted-texture extension (otherwise the palette was expanded).
      f.source = GL_COLOR_INDEX;
      f.internal = GL_COLOR_INDEX8_EXT;
      return f;
    case GBitmap::Intensity:
      // GL takes intensity only as an internal format: the bytes are sent as luminance.
      f.source = GL_LUMINANCE;
      f.internal = GL_INTENSITY;
      return f;
    case GBitmap::RGB:
      f.source = GL_RGB;
      break;
    case GBitmap::RGBA:
      f.source = GL_RGBA;
      break;
    case GBitmap::Alpha:
      f.source = GL_ALPHA;
      break;
    case GBitmap::Luminance:
      f.source = GL_LUMINANCE;
      break;
    case GBitmap::RGB565:
      f.source = GL_RGB;
      f.type = GL_UNSIGNED_SHORT_5_6_5;
      f.internal = GL_RGB5;
      return f;
    case GBitmap::RGB5551:
      f.source = GL_RGBA;
      f.type = GL_UNSIGNED_SHORT_5_5_5_1;
      f.internal = GL_RGB5_A1;
      return f;
  }
  f.internal = GLint(f.source);
  // Compression is asked for only with mip-mapped bitmaps, so single-level sheets and images stay
  // uncompressed. It is chosen before the sized formats: a compressed value no longer equals
  // GL_RGB or GL_RGBA and passes the tests below unchanged.
  if (bitmap->getNumMipLevels() > 1 && sSettings.allowCompression && gGLState.has_ARB_texture_compression) {
    if (f.internal == GL_RGB)
      f.internal = GL_COMPRESSED_RGB_ARB;
    else if (f.internal == GL_RGBA)
      f.internal = GL_COMPRESSED_RGBA_ARB;
  }
  if (f.internal == GL_RGB)
    f.internal = sSettings.force16BitTexture ? GL_RGB5 : GL_RGB8;
  else if (f.internal == GL_RGBA)
    f.internal = sSettings.force16BitTexture ? GL_RGBA4 : GL_RGBA8;
  return f;
}

// Sends the palette to the texture that is bound now, so the caller must bind first. Without a
// palette GL's table is left alone.
void setPalette(const GBitmap* bitmap)
{
  const GPalette* palette = bitmap->getPalette();
  if (!palette)
    return;
  U8 entries[256 * 4];
  for (U32 i = 0; i < 256; ++i) {
    const ColorI& c = palette->getColors()[i];
    entries[4 * i] = c.red, entries[4 * i + 1] = c.green, entries[4 * i + 2] = c.blue, entries[4 * i + 3] = c.alpha;
  }
  // The entries go in as four bytes each in both cases; for an RGB palette the internal format
  // makes GL drop the alpha.
  glColorTableEXT(GL_TEXTURE_2D, palette->hasAlpha() ? GL_RGBA : GL_RGB, 256, GL_RGBA, GL_UNSIGNED_BYTE, entries);
}

/// Sends levels first..last of the source as GL levels 0.. with glTexImage2D, or with glTexSubImage2D.
void sendLevels(const GBitmap* bitmap, U32 first, U32 last, bool force16, bool subImage)
{
  // The caller has bound the texture and set the unpack alignment to 1. first must not be above
  // last, or nothing is sent.
  const GLFormats f = formatsFor(bitmap);
  for (U32 level = first; level <= last; ++level) {
    const GLsizei w = GLsizei(bitmap->getWidth(level)), h = GLsizei(bitmap->getHeight(level));
    // GL's numbering starts at the first level sent: with a reduction of 2, source level 2 becomes
    // GL level 0.
    const GLint glLevel = GLint(level - first);
    U32 format16 = 0, type16 = 0;
    // Words exist only if 16-bit texels were asked for and make16BitLevel returned some; otherwise
    // the bitmap's own bytes are sent.
    std::unique_ptr<U16[]> words(force16 ? bitmap->make16BitLevel(level, format16, type16) : nullptr);
    if (words) {
      if (subImage)
        glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, w, h, format16, type16, words.get());
      else
        glTexImage2D(GL_TEXTURE_2D, glLevel, GLint(format16), w, h, 0, format16, type16, words.get());
    } else if (subImage) {
      // Replaces texels inside storage that an earlier glTexImage2D made, so the size and internal
      // format of the level must still be the same.
      glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, w, h, f.source, f.type, bitmap->getBits(level));
    } else {
      glTexImage2D(GL_TEXTURE_2D, glLevel, f.internal, w, h, 0, f.source, f.type, bitmap->getBits(level));
    }
  }
}

/// Uploads the object's bitmap from level `reduction` on. Without a current GL context nothing happens.
bool uploadTexture(TextureObject* object, U32 reduction)
{
  // False tells the caller that GL has no picture; the registering functions then mark the bitmap
  // as waiting, except for a borrowed one.
  if (!glAvailable() || !object->bitmap || !object->bitmap->getBits())
    return false;
  const UploadSource source(object->bitmap);
  const GBitmap* bitmap = source.get();
  const bool oneLevel = uploadsOneLevel(object->type);
  const U32 last = oneLevel ? 0 : source.levelCount() - 1;
  // Limited to the last level so that at least one is sent: a reduction of 5 on a three-level
  // chain sends level 2 alone.
  const U32 first = oneLevel ? 0 : std::min(reduction, last);

  // An object that already has a name keeps it, and its levels are specified anew under that name.
  if (!object->texGLName)
    glGenTextures(1, &object->texGLName);
  if (!object->texGLName)
    return false;
  glBindTexture(GL_TEXTURE_2D, object->texGLName);
  // Rows are packed without gaps. At GL's default alignment of 4, an RGB row of two texels, 6
  // bytes, would be read as 8 and the following rows would be skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (bitmap->getFormat() == GBitmap::Palettized)
    setPalette(bitmap);
  // The 16-bit wish is read from the object's own bitmap, not from a padded or expanded copy.
  sendLevels(bitmap, first, last, object->bitmap->getForce16Bit(), false);
  object->opaque = TextureManager::isOpaque(bitmap, first, last);
  // The levels sent form the whole chain GL samples from, even when it stops before 1 x 1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // With levels 2 to 7 sent, GL holds 0 to 5 and the maximum is 5. GL's default maximum is far
  // higher, and a chain ending early would then count as incomplete under a mipmap filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(last - first));

  if (object->filterNearest) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint minFilter = GL_LINEAR;
    // A mipmap filter is chosen only if a chain was sent. The two half-intensity kinds blend
    // between levels even with the trilinear setting off.
    if (object->bitmap->getNumMipLevels() > 1 && !oneLevel)
      minFilter = sSettings.textureTrilinear || object->type == HalfIntensityTexture ||
                      object->type == InvertedHalfIntensityTexture
                    ? GL_LINEAR_MIPMAP_LINEAR
                    : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (gGLState.has_EXT_texture_filter_anisotropic)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropyLevel(sSettings.textureAnisotropy));
  }
  // Edge clamping is preferred because plain GL_CLAMP lets linear filtering mix the border colour
  // into the outermost texels.
  const GLint wrap = !object->clamp ? GL_REPEAT : gGLState.has_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return object->texGLName != 0;
}

// The name is forgotten even when GL cannot be called, so a later upload generates a fresh one
// instead of binding a stale one.
void deleteGLName(TextureObject* object)
{
  if (object->texGLName && glAvailable())
    glDeleteTextures(1, &object->texGLName);
  object->texGLName = 0;
}

// ---- the table -------------------------------------------------------------------------------------------------

U32 bucketOf(StringTableEntry name)
{
  // Names come from the string table, where equal names share one address, so the address itself
  // is hashed. Address 0x1000 shifts to 1024 and lands in bucket 1.
  return U32((uintptr_t(name) >> 2) % HashTableSize);
}

// Compares name pointers, not text, so the name must come from StringTable::insert. Kind and clamp
// belong to the key: one image used both clamped and repeated is two textures.
TextureObject* findObject(StringTableEntry name, TextureHandleType type, bool clamp)
{
  if (!name || !sHashTable)
    return nullptr;
  for (TextureObject* o = sHashTable[bucketOf(name)]; o; o = o->hashNext)
    if (o->texFileName == name && o->type == type && o->clamp == clamp)
      return o;
  return nullptr;
}

// Puts the object at the head of the list and, if it has a name, of its bucket. A named object
// needs the table that create allocates. Callers look for an existing object first, as duplicates
// are not checked here.
TextureObject* newObject(StringTableEntry name, TextureHandleType type)
{
  TextureObject* object = new TextureObject;
  object->texFileName = name;
  object->type = type;
  object->next = sObjects;
  if (sObjects)
    sObjects->prev = object;
  sObjects = object;
  if (name) {
    TextureObject*& bucket = sHashTable[bucketOf(name)];
    object->hashNext = bucket;
    bucket = object;
  }
  return object;
}

// Takes the object out of both structures before deleting it. A borrowed bitmap is left alone,
// since it belongs to the caller that registered it.
void freeObject(TextureObject* object)
{
  deleteGLName(object);
  if (object->type != BorrowedBitmapTexture)
    delete object->bitmap;
  object->bitmap = nullptr;
  if (object->prev)
    object->prev->next = object->next;
  else if (sObjects == object)
    sObjects = object->next;
  if (object->next)
    object->next->prev = object->prev;
  // Walks the links themselves, not the objects, so the first entry of a bucket is removed in the
  // same way as a later one.
  if (object->texFileName && sHashTable)
    for (TextureObject** link = &sHashTable[bucketOf(object->texFileName)]; *link; link = &(*link)->hashNext)
      if (*link == object) {
        *link = object->hashNext;
        break;
      }
  delete object;
}

/// Drops the object's bitmap after an upload by its kind's rule.
void settleBitmap(TextureObject* object)
{
  // The picture is no longer waiting for GL, whether or not the bitmap is kept.
  object->uploadPending = false;
  if (object->keepBitmap)
    return;
  if (object->type != BorrowedBitmapTexture)
    delete object->bitmap;
  object->bitmap = nullptr;
}

void notify(U32 code)
{
  // A listener may unregister itself or others: work from a copy and skip those that are gone.
  const Vector<EventListener> listeners = sListeners;
  // Going by the copy also means that a listener registered during this round is first called at
  // the next event.
  for (const EventListener& listener : listeners) {
    const bool stillThere = std::any_of(sListeners.begin(), sListeners.end(),
                                        [&](const EventListener& l) { return l.key == listener.key; });
    if (stillThere)
      listener.callback(code, listener.userData);
  }
}

void setSizes(TextureObject* object, const GBitmap* bitmap)
{
  // The bitmap size is that of the picture, the texture size that of its padded form: 100 x 60
  // gives 128 x 64. The lower limit of 1 keeps later divisions by these sizes defined.
  object->bitmapWidth = std::max(1u, bitmap->getWidth());
  object->bitmapHeight = std::max(1u, bitmap->getHeight());
  object->texWidth = nextPow2(object->bitmapWidth);
  object->texHeight = nextPow2(object->bitmapHeight);
}

/// Puts a new bitmap into an object (an existing one loses its previous bitmap and GL name).
void attachBitmap(TextureObject* object, GBitmap* bitmap)
{
  // Attaching the bitmap the object already has must not delete it. This ends with no GL name and
  // nothing pending; the caller uploads or marks the bitmap as waiting.
  if (object->bitmap && object->bitmap != bitmap && object->type != BorrowedBitmapTexture)
    delete object->bitmap;
  deleteGLName(object);
  object->bitmap = bitmap;
  object->uploadPending = false;
  object->opaque = false;
  setSizes(object, bitmap);
}

} // namespace

// ---- the manager ---------------------------------------------------------------------------------------------------

namespace TextureManager {

Settings& getSettings()
{
  return sSettings;
}

bool isCreated()
{
  return sCreated;
}

bool isZombie()
{
  return sZombie;
}

bool isResurrecting()
{
  return sResurrecting;
}

TextureObject* getFirstObject()
{
  return sObjects;
}

bool isGLAvailable()
{
  return glAvailable();
}

void create()
{
  AssertFatal(!sCreated, "TextureManager::create - already created!");
  if (sCreated)
    return;
  // The variables are tied to the settings' own fields, so a script's change is seen the next time
  // a field is read, with no call in between.
  Con::addVariable("$pref::OpenGL::force16BitTexture", TypeBool, &sSettings.force16BitTexture);
  Con::addVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &sSettings.forcePalettedTexture);
  Con::addVariable("$pref::OpenGL::allowCompression", TypeBool, &sSettings.allowCompression);
  Con::addVariable("$pref::OpenGL::disableSubImage", TypeBool, &sSettings.disableSubImage);
  Con::addVariable("$pref::OpenGL::textureTrilinear", TypeBool, &sSettings.textureTrilinear);
  Con::addVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &sSettings.textureAnisotropy);
  // The empty parentheses set the buckets to null, which is where the chain walks stop.
  sHashTable = new TextureObject*[HashTableSize]();
  sObjects = nullptr;
  sZombie = false;
  sResurrecting = false;
  sCreated = true;
}

// Gives back the GL names while the context can still be used. The objects and their bitmaps stay
// until destroy, so handles remain valid in between.
void preDestroy()
{
  AssertFatal(sCreated, "TextureManager::preDestroy - nothing to destroy!");
  if (!sCreated)
    return;
  ChunkedTextureManager::freePieces();
  for (TextureObject* o = sObjects; o; o = o->next)
    deleteGLName(o);
}

void destroy()
{
  AssertFatal(sCreated, "TextureManager::destroy - nothing to destroy!");
  if (!sCreated)
    return;
  ChunkedTextureManager::freeAll();
  // freeObject moves the head on to the next object, which is what ends this loop. Reference
  // counts are not looked at.
  while (sObjects)
    freeObject(sObjects);
  delete[] sHashTable;
  sHashTable = nullptr;
  sZombie = false;
  sResurrecting = false;
  // From here on TextureHandle::unlock only clears its pointer, so a handle that outlives the
  // manager does not touch a freed object.
  sCreated = false;
}

// ---- loading ------------------------------------------------------------------------------------------------------

namespace {

// Loads a fresh instance that the caller owns and must delete. Null means that there is no such
// file or that it did not give a bitmap.
GBitmap* loadUnmanaged(const std::string& fileName)
{
  ResManager* manager = ResManager::get();
  if (!manager || !manager->find(fileName.c_str()))
    return nullptr;
  ResourceInstance* instance = manager->loadInstance(fileName.c_str());
  GBitmap* bitmap = dynamic_cast<GBitmap*>(instance);
  if (!bitmap)
    delete instance; // some other kind of resource
  return bitmap;
}

/// A colour JPEG and its grey ".alpha.jpg" companion of the same size become one RGBA bitmap.
GBitmap* mergeAlphaCompanion(GBitmap* color, const std::string& name)
{
  // Takes over the colour bitmap: it is returned as it is or deleted after merging. A companion of
  // another size, or with more than one byte per texel, is dropped and the image stays opaque.
  GBitmap* alpha = loadUnmanaged(name + ".alpha.jpg");
  if (!alpha)
    return color;
  if (alpha->getWidth() != color->getWidth() || alpha->getHeight() != color->getHeight() ||
      alpha->getBytesPerPixel() != 1) {
    delete alpha;
    return color;
  }
  GBitmap* merged = new GBitmap(color->getWidth(), color->getHeight(), false, GBitmap::RGBA);
  const U8* rgb = color->getBits();
  const U8* a = alpha->getBits();
  U8* out = merged->getWritableBits();
  // Three bytes are read and four written per texel, so the colour bitmap must be RGB;
  // loadBitmapInstance checks that before calling.
  for (size_t i = 0, count = size_t(color->getWidth()) * color->getHeight(); i < count; ++i, rgb += 3, out += 4) {
    out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
    out[3] = a[i];
  }
  delete color;
  delete alpha;
  return merged;
}

/// "a/b/c/f" becomes "a/b/f", "a/f" becomes "f"; false when there is no directory to drop.
bool parentName(std::string& name)
{
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return false;
  // Finds the slash before the directory to drop. In "a/b/c/f" the slashes used are at 5 and 3,
  // leaving "a/b/" and "f".
  const size_t previous = name.rfind('/', slash - 1);
  name = previous == std::string::npos ? name.substr(slash + 1)
                                       : name.substr(0, previous + 1) + name.substr(slash + 1);
  return true;
}

} // namespace

GBitmap* loadBitmapInstance(const char* name, bool searchParents)
{
  if (!name || !*name)
    return nullptr;
  const bool paletted = sSettings.forcePalettedTexture && palettedTexturesSupported();
  // The order decides which file wins if several exist. The empty extension comes first, so a name
  // that already carries its extension is tried as given.
  static const char* const kPlain[] = {"", ".jpg", ".png", ".gif", ".bmp"};
  static const char* const kPaletted[] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};
  std::string base = name;
  // All extensions are tried in one directory before moving to its parent, so a nearer file wins
  // over a farther one with an earlier extension.
  do {
    const char* const* extensions = paletted ? kPaletted : kPlain;
    const size_t count = paletted ? std::size(kPaletted) : std::size(kPlain);
    for (size_t i = 0; i < count; ++i) {
      GBitmap* bitmap = loadUnmanaged(base + extensions[i]);
      if (!bitmap)
        continue;
      // The companion is looked for only if ".jpg" was added here. A name passed in with its
      // extension matches the empty one and gets no alpha.
      if (!paletted && std::strcmp(extensions[i], ".jpg") == 0 && bitmap->getFormat() == GBitmap::RGB)
        bitmap = mergeAlphaCompanion(bitmap, base);
      return bitmap;
    }
  } while (searchParents && parentName(base));
  return nullptr;
}

// Returns the shared object for name, kind and clamp, loading it on first use. The reference count
// is not raised; a handle does that when it takes the object.
TextureObject* loadTexture(const char* name, TextureHandleType type, bool clamp, bool checkOnly)
{
  if (!sCreated || !name || !*name)
    return nullptr;
  StringTableEntry key = StringTable::insert(name);
  if (TextureObject* existing = findObject(key, type, clamp))
    return existing;

  // Only the named directory is searched at first, so that a file found higher up can be
  // registered under its own path below.
  GBitmap* bitmap = loadBitmapInstance(key, false);
  if (!bitmap) {
    std::string parent = key;
    // Each recursion drops one directory. A match is registered under the parent's name, so
    // "a/b/f" and "a/c/f" can share the one texture "a/f".
    if (parentName(parent))
      if (TextureObject* found = loadTexture(parent.c_str(), type, clamp, true))
        return found;
    // A recursive call ends quietly; the warning comes from the outermost call, with the name that
    // was asked for.
    if (checkOnly)
      return nullptr;
    bitmap = loadBitmapInstance(key, true);
    if (!bitmap) {
      Con::warnf("Could not locate texture: %s", key);
      return nullptr;
    }
  }
  return registerTexture(key, bitmap, type, clamp);
}

TextureObject* registerTexture(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp)
{
  if (!bitmap)
    return nullptr;
  // Refusal deletes the bitmap as well, because this function owns it from the call on unless the
  // kind is borrowed. Callers must not use or free it after a null result.
  if (!sCreated || !bitmap->getBits() || U32(type) > U32(OwnerReloadedTexture)) {
    Con::errorf("TextureManager::registerTexture - cannot register %s.", name ? name : "an anonymous texture");
    if (type != BorrowedBitmapTexture)
      delete bitmap;
    return nullptr;
  }

  // Texel tricks on level 0.
  if (type == InvertedHalfIntensityTexture || type == HalfIntensityTexture) {
    // Done before the chain is built, so the smaller levels derive from the changed texels. A byte
    // of 200 becomes 100, or 55 and then 27 for the inverted kind.
    U8* bits = bitmap->getWritableBits();
    for (U32 i = 0, n = bitmap->getSurfaceSize(0); i < n; ++i) {
      if (type == InvertedHalfIntensityTexture)
        bits[i] = U8(~bits[i]);
      bits[i] >>= 1;
    }
  }

  StringTableEntry key = name ? StringTable::insert(name) : nullptr;
  TextureObject* object = key ? findObject(key, type, clamp) : nullptr;
  // An existing object is reused with its new bitmap, so handles that hold it show the new
  // picture.
  if (!object)
    object = newObject(key, type);
  attachBitmap(object, bitmap);
  object->clamp = clamp;
  // A held texture survives its last handle and stays loaded until clearTextureHolds.
  object->holding = type == HeldMipTexture;
  object->keepBitmap = keepsBitmap(type);

  // Palettised bitmaps are left out because their bytes are indices, and blending indices would
  // give unrelated colours.
  if (buildsMipChain(type) && bitmap->getFormat() != GBitmap::Palettized)
    bitmap->extrudeMipLevels(type == ClearedEdgeMipTexture);

  // Needs the chain built just above. The limit keeps the last level: with 3 levels and a setting
  // of 5 the reduction is 2, while a single level gives 0.
  object->mipReduction =
    bitmap->getNumMipLevels() < 2 ? 0 : std::min(bitmap->getNumMipLevels() - 1, reductionSetting(type));
  // The picture's size at the first level sent: 256 with a reduction of 2 is 64. A narrow side
  // stops at 1 instead of reaching 0.
  object->downloadedWidth = std::max(1u, object->bitmapWidth >> object->mipReduction);
  object->downloadedHeight = std::max(1u, object->bitmapHeight >> object->mipReduction);

  if (type == BitmapOnlyTexture)
    return object;
  // A borrowed bitmap is let go even if the upload failed, so no pointer to the caller's memory
  // outlives this call.
  if (uploadTexture(object, object->mipReduction) || type == BorrowedBitmapTexture)
    settleBitmap(object);
  else
    object->uploadPending = true; // no GL context yet: the bitmap waits for one
  return object;
}

// Registers a bitmap that will be drawn into again: the object owns it and keeps it after the
// upload, without building a chain or applying a reduction. It is also deleted here on refusal.
TextureObject* registerTexture(const char* name, GBitmap* bitmap, bool clamp)
{
  if (!bitmap)
    return nullptr;
  if (!sCreated || !bitmap->getBits()) {
    Con::errorf("TextureManager::registerTexture - cannot register %s.", name ? name : "an anonymous texture");
    delete bitmap;
    return nullptr;
  }
  StringTableEntry key = name ? StringTable::insert(name) : nullptr;
  TextureObject* object = key ? findObject(key, CallerBitmapTexture, clamp) : nullptr;
  if (!object)
    object = newObject(key, CallerBitmapTexture);
  attachBitmap(object, bitmap);
  object->clamp = clamp;
  object->holding = false;
  object->keepBitmap = true;
  object->mipReduction = 0;
  object->downloadedWidth = object->texWidth;
  object->downloadedHeight = object->texHeight;
  // Without a GL context yet (a font loaded from its cache file before the window opens) the texture is sent
  // at its first use; nothing else would upload a bitmap the caller never refreshes.
  object->uploadPending = !uploadTexture(object, 0);
  return object;
}

// ---- holds ----------------------------------------------------------------------------------------------------------

void lockTexture(TextureObject* object)
{
  if (object)
    object->refCount++;
}

// Gives back one hold and frees the object at zero unless its kind is held. The caller must drop
// its pointer, as the object may be gone on return.
void unlockTexture(TextureObject* object)
{
  if (!sCreated || !object)
    return;
  object->refCount--;
  if (object->refCount < 0) {
    AssertFatal(false, Platform::formatTemp("Texture holding out of balance: %d (0x%x)", object->refCount,
                                            object->texGLName));
    // The count is put back to zero and the object left in place, so an unmatched release does not
    // free it.
    object->refCount = 0;
    return;
  }
  if (object->refCount == 0 && !object->holding)
    freeObject(object);
}

// Ends the holding of unused textures by freeing them. One still in use only loses its mark, and
// its last unlock then frees it.
U32 clearTextureHolds()
{
  U32 freed = 0;
  for (TextureObject* o = sObjects; o;) {
    // Read before the object may be freed, since its links go with it.
    TextureObject* next = o->next;
    if (o->holding) {
      if (o->refCount > 0)
        o->holding = false;
      else {
        freeObject(o);
        ++freed;
      }
    }
    o = next;
  }
  return freed;
}

// ---- GL names, refresh ----------------------------------------------------------------------------------------------

U32 getGLName(TextureObject* object)
{
  if (!object)
    return 0;
  // Sends a bitmap registered before there was a context, at the first use of its name. Zero is
  // returned while that is still not possible.
  if (!object->texGLName && object->uploadPending && !sZombie && glAvailable()) {
    if (uploadTexture(object, object->mipReduction))
      settleBitmap(object);
  }
  return object->texGLName;
}

void refreshTexture(TextureObject* object)
{
  if (!object || !object->bitmap || !object->bitmap->getBits() || !glAvailable())
    return;
  if (!object->texGLName) {
    // Without a name there is no storage to refresh, so the full upload runs. The kind's bitmap
    // rule is applied only to a bitmap that was waiting.
    if (uploadTexture(object, object->mipReduction) && object->uploadPending)
      settleBitmap(object);
    return;
  }
  // Padding is done again from the current bitmap, so edits at its edge reach the padded area too.
  const UploadSource source(object->bitmap);
  const GBitmap* bitmap = source.get();
  const U32 last = uploadsOneLevel(object->type) ? 0 : source.levelCount() - 1;
  const U32 first = std::min(object->mipReduction, last);
  glBindTexture(GL_TEXTURE_2D, object->texGLName);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (bitmap->getFormat() == GBitmap::Palettized)
    setPalette(bitmap);
  // Texels are replaced in place by default; the disableSubImage setting specifies the levels anew
  // instead.
  sendLevels(bitmap, first, last, object->bitmap->getForce16Bit(), !sSettings.disableSubImage);
  object->opaque = isOpaque(bitmap, first, last);
}

// Tells whether the levels first to last hold only full alpha. The answer errs towards false:
// kinds under default, a level without bits and compressed RGBA are reported as not opaque.
bool isOpaque(const GBitmap* bitmap, U32 first, U32 last)
{
  if (!bitmap)
    return false;
  switch (bitmap->getFormat()) {
    case GBitmap::RGB:
    case GBitmap::RGB565:
    case GBitmap::Luminance:
      return true;
    case GBitmap::RGBA:
    case GBitmap::RGB5551:
      break;
    default:
      return false;
  }
  // A compressed RGBA texture's alpha need not come back exact.
  if (formatsFor(bitmap).internal == GLint(GL_COMPRESSED_RGBA_ARB))
    return false;
  const bool words = bitmap->getFormat() == GBitmap::RGB5551;
  for (U32 level = first; level <= last; ++level) {
    const U8* bits = bitmap->getBits(level);
    if (!bits)
      return false;
    const size_t texels = size_t(bitmap->getWidth(level)) * bitmap->getHeight(level);
    for (size_t i = 0; i < texels; ++i) {
      // In a 5551 word alpha is the lowest bit, so 0xFFFE is transparent white. The word is copied
      // out because the bytes need not be aligned for a U16.
      if (words) {
        U16 word;
        std::memcpy(&word, bits + i * 2, 2);
        if (!(word & 1))
          return false;
      } else if (bits[i * 4 + 3] != 255) {
        return false;
      }
    }
  }
  return true;
}

// ---- zombie and resurrection ----------------------------------------------------------------------------------------

void makeZombie()
{
  if (!sCreated || sZombie)
    return;
  // Set before the listeners run, so a name they ask for in their callback does not start an
  // upload.
  sZombie = true;
  notify(TextureEventKilled);
  ChunkedTextureManager::freePieces();

  // Names are collected first so that one GL call deletes them together. The objects forget them
  // even if no context is current.
  Vector<GLuint> names;
  for (TextureObject* o = sObjects; o; o = o->next)
    if (o->type != BitmapOnlyTexture && o->texGLName) {
      names.push_back(o->texGLName);
      o->texGLName = 0;
    }
  if (!names.empty() && glAvailable())
    glDeleteTextures(GLsizei(names.size()), names.address());
}

void resurrect()
{
  if (!sCreated || !sZombie)
    return;
  // Cleared before the listeners are told, so the textures they make or ask for can be uploaded
  // again.
  sZombie = false;
  sResurrecting = true;
  ChunkedTextureManager::freePieces();
  notify(TextureEventResurrecting);

  // Objects made while this runs (by the listeners) are new ones at the head of the list: walk the list as it
  // stood.
  Vector<TextureObject*> objects;
  // Textures that their owners reload are left to those owners, and bitmap-only ones have nothing
  // in GL to restore.
  for (TextureObject* o = sObjects; o; o = o->next)
    if (o->type != BitmapOnlyTexture && o->type != OwnerReloadedTexture)
      objects.push_back(o);
  for (TextureObject* o : objects) {
    // SingleLevelKeepTexture is left out although it keeps its bitmap: a named one is read from
    // its file again, an anonymous one falls to the next case.
    if (o->bitmap && ((o->keepBitmap && o->type != SingleLevelKeepTexture) || o->uploadPending)) {
      // A kept caller's bitmap, or one that never reached GL: uploaded from memory.
      if (uploadTexture(o, o->mipReduction) && o->uploadPending)
        settleBitmap(o);
      continue;
    }
    if (!o->texFileName) {
      // An anonymous texture can only come back from its own bitmap.
      if (o->bitmap)
        uploadTexture(o, o->mipReduction);
      continue;
    }
    GBitmap* bitmap = loadBitmapInstance(o->texFileName, true);
    if (!bitmap) {
      // The texture stays, empty, so that its handles remain valid.
      Con::errorf("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the course "
                  "of gameplay. (%s)",
                  o->texFileName);
      if (o->type != BorrowedBitmapTexture)
        delete o->bitmap;
      o->bitmap = nullptr;
      o->uploadPending = false;
      continue;
    }
    // Finds this same object by name, kind and clamp and refills it, so handles stay valid. The
    // current reduction settings are applied on the way.
    registerTexture(o->texFileName, bitmap, o->type, o->clamp);
  }

  // Comes before the last event, so listeners told of the finished resurrection find the pieces
  // rebuilt.
  ChunkedTextureManager::rebuildPieces();
  notify(TextureEventResurrected);
  sResurrecting = false;
}

// ---- listeners ------------------------------------------------------------------------------------------------------

S32 registerEventCallback(TextureEventCallback callback, void* userData)
{
  const S32 key = sNextListenerKey++;
  sListeners.push_back({callback, userData, key});
  return key;
}

void unregisterEventCallback(S32 key)
{
  // An unknown key, or one already removed, is ignored.
  for (U32 i = 0; i < sListeners.size(); ++i)
    if (sListeners[i].key == key) {
      sListeners.erase(i);
      return;
    }
}

} // namespace TextureManager

// ---- handles --------------------------------------------------------------------------------------------------------

TextureHandle::TextureHandle(const char* name, TextureHandleType type, bool clamp)
{
  hold(TextureManager::loadTexture(name, type, clamp));
}

TextureHandle::TextureHandle(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp)
{
  hold(TextureManager::registerTexture(name, bitmap, type, clamp));
}

TextureHandle::TextureHandle(const char* name, GBitmap* bitmap, bool clamp)
{
  hold(TextureManager::registerTexture(name, bitmap, clamp));
}

TextureHandle::TextureHandle(TextureObject* newObject)
{
  hold(newObject);
}

TextureHandle::TextureHandle(const TextureHandle& other)
{
  hold(other.object);
}

TextureHandle& TextureHandle::operator=(const TextureHandle& other)
{
  // Assigning a handle of the same object changes nothing. Otherwise the new object is locked
  // first and stored last, because unlock clears the pointer.
  if (other.object != object) {
    TextureObject* newObject = other.object;
    TextureManager::lockTexture(newObject);
    unlock();
    object = newObject;
  }
  return *this;
}

// Does not release an object held before, so it suits constructors only; set and assignment
// exchange objects themselves.
void TextureHandle::hold(TextureObject* newObject)
{
  object = newObject;
  TextureManager::lockTexture(object);
}

bool TextureHandle::set(const char* name, TextureHandleType type, bool clamp)
{
  TextureObject* newObject = TextureManager::loadTexture(name, type, clamp);
  // A failed load gives null: the old object is released and the handle ends empty. If the same
  // object comes back, its count stays as it was.
  if (newObject != object) {
    TextureManager::lockTexture(newObject);
    unlock();
    object = newObject;
  }
  return object != nullptr;
}

bool TextureHandle::set(const char* name, GBitmap* bitmap, TextureHandleType type, bool clamp)
{
  TextureObject* newObject = TextureManager::registerTexture(name, bitmap, type, clamp);
  // Registering under the same name, kind and clamp returns the same object with its new bitmap,
  // so no hold changes.
  if (newObject != object) {
    TextureManager::lockTexture(newObject);
    unlock();
    object = newObject;
  }
  return object != nullptr;
}

void TextureHandle::lock()
{
  TextureManager::lockTexture(object);
}

void TextureHandle::unlock()
{
  // After destroy the object is already freed, so the pointer is only cleared and not followed.
  if (object && TextureManager::isCreated())
    TextureManager::unlockTexture(object);
  object = nullptr;
}

void TextureHandle::refresh()
{
  TextureManager::refreshTexture(object);
}

U32 TextureHandle::getGLName() const
{
  return TextureManager::getGLName(object);
}

void TextureHandle::setFilterNearest()
{
  if (!object)
    return;
  // The flag is kept in the shared object, so other handles to it are affected and later uploads
  // apply it. GL is changed at once only if the texture has a name.
  object->filterNearest = true;
  if (object->texGLName && glAvailable()) {
    glBindTexture(GL_TEXTURE_2D, object->texGLName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
}

void TextureHandle::setFilterLinear()
{
  if (!object)
    return;
  object->filterNearest = false;
  if (object->texGLName && glAvailable()) {
    glBindTexture(GL_TEXTURE_2D, object->texGLName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
}

// ---- console functions ----------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(OpenGLTex, "Functions controlling OpenGL parameters.");

ConsoleFunction(setOpenGLMipReduction, void, 2, 2, "(int level) Sets the mip reduction of mip-mapped textures (0-5).")
{
  // Text that is not a number reads as 0, and 9 is limited to 5. Textures already registered keep
  // their size until they are loaded again, for instance by flushTextureCache.
  sSettings.mipReduction = U32(std::clamp(std::atoi(argv[1]), 0, S32(MaxMipReduction)));
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2, "(int level) Sets the mip reduction of sky textures (0-5).")
{
  sSettings.skyMipReduction = U32(std::clamp(std::atoi(argv[1]), 0, S32(MaxMipReduction)));
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2,
                "(int level) Sets the mip reduction of interior textures (0-5).")
{
  sSettings.interiorMipReduction = U32(std::clamp(std::atoi(argv[1]), 0, S32(MaxMipReduction)));
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2,
                "(string hint) GL_DONT_CARE, GL_FASTEST or GL_NICEST: the hint for compressing textures.")
{
  // Any other text falls back to this value. The setting is stored even if GL cannot take the hint
  // now.
  GLenum hint = GL_DONT_CARE;
  if (strcasecmp(argv[1], "GL_FASTEST") == 0)
    hint = GL_FASTEST;
  else if (strcasecmp(argv[1], "GL_NICEST") == 0)
    hint = GL_NICEST;
  sSettings.compressionHint = hint;
  if (gGLState.has_ARB_texture_compression && glAvailable())
    glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, hint);
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2,
                "(float level) Sets the anisotropic filtering of textures: 0 is off, 1 the driver's maximum.")
{
  F32 value = F32(std::atof(argv[1]));
  // Written as a negated test so that a NaN, which fails every comparison, becomes 0 as well.
  if (!(value > 0.0f))
    value = 0.0f;
  if (value > gGLState.maxAnisotropy)
    value = gGLState.maxAnisotropy;
  sSettings.textureAnisotropy = value;
  if (gGLState.has_EXT_texture_filter_anisotropic && glAvailable())
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropyLevel(value));
}

ConsoleFunction(clearTextureHolds, S32, 1, 1,
                "() Frees the held textures nothing uses any more; returns how many were freed.")
{
  return S32(TextureManager::clearTextureHolds());
}

ConsoleFunction(flushTextureCache, void, 1, 1, "() Deletes every texture and loads them all again.")
{
  // The two calls must come in this order, as resurrect does nothing unless the manager is a
  // zombie. Listeners receive the killed, resurrecting and resurrected events in turn.
  TextureManager::makeZombie();
  TextureManager::resurrect();
}

ConsoleFunctionGroupEnd(OpenGLTex);
