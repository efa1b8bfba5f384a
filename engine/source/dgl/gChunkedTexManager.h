// Chunked textures: an image larger than one texture, cut into 256 x 256 pieces that are each an anonymous,
// clamped single-level texture. Chunked textures are shared by name, counted by ChunkedTextureHandles, and rebuilt
// by the texture manager after a display-device change.
#pragma once

#include "core/stringTable.h"
#include "dgl/gTexManager.h"
#include "platform/types.h"

#include <vector>

class GBitmap;

/// One chunked image, in the manager's list of chunked textures (newest first).
struct ChunkedTextureObject
{
  enum : U32 { PieceSize = 256 };

  ChunkedTextureObject* next = nullptr;
  StringTableEntry texFileName = nullptr;
  U32 texWidthCount = 1;  ///< columns: ceil(width / 256)
  U32 texHeightCount = 1; ///< rows: ceil(height / 256)
  U32 width = 1, height = 1;
  /// columns x rows pieces, row-major; empty while the textures are killed.
  std::vector<TextureHandle> pieces;
  S32 refCount = 0;
  /// The source image while it stays in memory; normally null (it is reloaded by name when needed).
  GBitmap* bitmap = nullptr;
};

namespace TextureManager {
/// The chunked texture of a name: the existing one, or one built from the bitmap found by loadBitmapInstance (with
/// parent search). Null when the name is null or nothing is found.
ChunkedTextureObject* loadChunkedTexture(const char* name);
}

/// The texture manager's hooks into the chunked textures.
namespace ChunkedTextureManager {
/// Releases every chunked texture's pieces (the textures are being killed).
void freePieces();
/// Builds every chunked texture's pieces again from its bitmap or its file.
void rebuildPieces();
/// Frees every chunked texture (the manager goes away).
void freeAll();
ChunkedTextureObject* getFirst();
} // namespace ChunkedTextureManager

/// A counted reference to a chunked texture.
class ChunkedTextureHandle
{
public:
  ChunkedTextureHandle() = default;
  explicit ChunkedTextureHandle(const char* name);
  ChunkedTextureHandle(const ChunkedTextureHandle& other);
  ~ChunkedTextureHandle() { unlock(); }
  ChunkedTextureHandle& operator=(const ChunkedTextureHandle& other);

  void lock();
  /// Releases the hold and empties the handle; the record is freed with its last hold.
  void unlock();

  /// A held handle of the piece at (column, row); empty when the record has no pieces or the cell lies outside.
  TextureHandle getSubTexture(U32 column, U32 row) const;
  U32 getTextureCountWidth() const { return object ? object->texWidthCount : 0; }
  U32 getTextureCountHeight() const { return object ? object->texHeightCount : 0; }
  U32 getWidth() const { return object ? object->width : 0; }
  U32 getHeight() const { return object ? object->height : 0; }

  ChunkedTextureObject* getObject() const { return object; }
  bool isNull() const { return object == nullptr; }

private:
  ChunkedTextureObject* object = nullptr;
};
