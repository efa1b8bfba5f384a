// Chunked textures: building the 256 x 256 pieces of a large image, the shared list, the handles, and the hooks
// the texture manager calls around a display-device change.
#include "dgl/gChunkedTexManager.h"

#include <algorithm>
#include <memory>

#include "console/console.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "math/mPoint.h"
#include "math/mRect.h"

namespace {

// Head of an intrusive list linked through next. A record is in it from loadChunkedTexture until
// freeObject, whatever its pieces hold.
ChunkedTextureObject* sChunked = nullptr;

// Expects the record's column and row counts to be those of source's size already; the
// subtractions below are unsigned and would wrap for a larger grid.
void buildPieces(ChunkedTextureObject* object, const GBitmap* source)
{
  object->pieces.clear();
  object->pieces.reserve(size_t(object->texWidthCount) * object->texHeightCount);
  const U32 size = ChunkedTextureObject::PieceSize;
  for (U32 row = 0; row < object->texHeightCount; ++row)
    for (U32 column = 0; column < object->texWidthCount; ++column) {
      // Pieces in the last column and row keep just what is left: a 600-wide image gives widths
      // 256, 256 and 88.
      const U32 w = std::min(size, source->getWidth() - size * column);
      const U32 h = std::min(size, source->getHeight() - size * row);
      // copyRect copies nothing between different formats, so the piece takes the format of the
      // source.
      GBitmap* piece = new GBitmap(w, h, false, source->getFormat());
      piece->copyRect(source, RectI(S32(size * column), S32(size * row), S32(w), S32(h)), Point2I(0, 0));
      // A bitmap owns and deletes its palette, so each piece needs a copy of its own.
      if (source->getPalette())
        piece->setPalette(new GPalette(*source->getPalette()));
      object->pieces.emplace_back(nullptr, piece, SingleLevelTexture, true);
    }
}

// Walks the links rather than the records, so removing the head needs no special case.
void unlink(ChunkedTextureObject* object)
{
  for (ChunkedTextureObject** link = &sChunked; *link; link = &(*link)->next)
    if (*link == object) {
      *link = object->next;
      return;
    }
}

// Ignores refCount; callers decide that the record may go.
void freeObject(ChunkedTextureObject* object)
{
  unlink(object);
  object->pieces.clear();
  delete object->bitmap;
  delete object;
}

} // namespace

// Adds no hold: a new record starts at refCount 0, and the handle's constructor takes the first
// one.
ChunkedTextureObject* TextureManager::loadChunkedTexture(const char* name)
{
  if (!name || !TextureManager::isCreated())
    return nullptr;
  // Names are interned in the string table, so comparing pointers is enough to find an existing
  // record.
  StringTableEntry key = StringTable::insert(name);
  for (ChunkedTextureObject* o = sChunked; o; o = o->next)
    if (o->texFileName == key)
      return o;

  std::unique_ptr<GBitmap> bitmap(TextureManager::loadBitmapInstance(key, true));
  if (!bitmap || !bitmap->getBits())
    return nullptr;
  ChunkedTextureObject* object = new ChunkedTextureObject;
  object->texFileName = key;
  object->width = std::max(1u, bitmap->getWidth());
  object->height = std::max(1u, bitmap->getHeight());
  const U32 size = ChunkedTextureObject::PieceSize;
  // Rounds up: 600 gives 855 / 256 = 3 columns, while 512 gives 767 / 256 = 2.
  object->texWidthCount = (object->width + size - 1) / size;
  object->texHeightCount = (object->height + size - 1) / size;
  buildPieces(object, bitmap.get());
  object->next = sChunked;
  sChunked = object;
  return object;
}

namespace ChunkedTextureManager {

ChunkedTextureObject* getFirst()
{
  return sChunked;
}

// Records stay listed with their counts and sizes, so handles remain valid and getSubTexture
// returns empty handles until rebuildPieces.
void freePieces()
{
  for (ChunkedTextureObject* o = sChunked; o; o = o->next)
    o->pieces.clear();
}

void rebuildPieces()
{
  for (ChunkedTextureObject* o = sChunked; o; o = o->next) {
    if (o->bitmap) {
      buildPieces(o, o->bitmap);
      continue;
    }
    std::unique_ptr<GBitmap> bitmap(TextureManager::loadBitmapInstance(o->texFileName, true));
    // The image must still have the size the record was made for, or its grid would not match.
    if (!bitmap || bitmap->getWidth() != o->width || bitmap->getHeight() != o->height) {
      Con::errorf("Error resurrecting the chunked texture %s: the image is gone or has changed.", o->texFileName);
      // One failed image does not stop the others; after freePieces this record simply stays
      // without pieces.
      continue;
    }
    buildPieces(o, bitmap.get());
  }
}

void freeAll()
{
  // freeObject unlinks the head, which moves the loop on.
  while (sChunked)
    freeObject(sChunked);
}

} // namespace ChunkedTextureManager

// ---- handles --------------------------------------------------------------------------------------------------------

ChunkedTextureHandle::ChunkedTextureHandle(const char* name)
{
  object = TextureManager::loadChunkedTexture(name);
  lock();
}

ChunkedTextureHandle::ChunkedTextureHandle(const ChunkedTextureHandle& other) : object(other.object)
{
  lock();
}

ChunkedTextureHandle& ChunkedTextureHandle::operator=(const ChunkedTextureHandle& other)
{
  if (other.object != object) {
    ChunkedTextureObject* newObject = other.object;
    // Holds the new record before the old one is released.
    if (newObject)
      newObject->refCount++;
    unlock();
    object = newObject;
  }
  return *this;
}

void ChunkedTextureHandle::lock()
{
  if (object)
    object->refCount++;
}

void ChunkedTextureHandle::unlock()
{
  // isCreated is tested before the count is touched, because freeAll may already have deleted the
  // record along with the manager.
  if (object && TextureManager::isCreated() && --object->refCount <= 0)
    freeObject(object);
  object = nullptr;
}

TextureHandle ChunkedTextureHandle::getSubTexture(U32 column, U32 row) const
{
  if (!object || object->pieces.empty() || column >= object->texWidthCount || row >= object->texHeightCount)
    return TextureHandle();
  // Row-major, as buildPieces filled it: with 3 columns, column 2 of row 1 is piece 5.
  return object->pieces[size_t(row) * object->texWidthCount + column];
}
