// The versioned binary streams of the 2D scene classes.
//
// Every persistent class of the scene family (scene objects and their derived classes, scene graphs, bodies,
// particle effects, tile maps, ...) writes itself as a four-byte signature, a U32 version and that version's
// fields, and keeps a table with one row per version it can still read. A class writes exactly one version, its
// current one; it finds that version's row in its table like any other.
//
// Stored values are little-endian and unaligned, moved one by one through the typed Stream operations: U32 and
// S32 as four bytes, F32 by its bit pattern, bool as one byte 0 or 1, strings as a length byte and at most 255
// characters, colours as four bytes (Stream::writeColorF, which clamps each component to 0..1 and rounds
// c * 255 + 0.5 in single precision). Nothing is ever written as a struct image, pointer or size_t.
//
// A class's stream functions look like this:
//
//   const vsxStreamVersion<MyClass, MyContext> kVersions[] = {
//       {1, true, &loadVersion1, nullptr},     // still read, with a warning while the preference asks for one
//       {2, false, &loadVersion2, &saveVersion2},
//   };
//   bool MyClass::saveStream(Stream& s, U32 key, ...)
//   {
//     if (key == mLastSaveKey) return true;     // written already in this pass
//     mLastSaveKey = key;
//     MyContext c{...};
//     return vsxSaveVersionedStream(*this, s, "MyClass", kSignature, 2, kVersions, c);
//   }
//   bool MyClass::loadStream(Stream& s, ...) { return vsxLoadVersionedStream(*this, s, "MyClass", kSignature,
//                                                                            kVersions, c); }
//
// A load handler reads every field into temporaries (a record) before it changes the object, so that a stream
// that breaks off leaves the object as it was. Counts read from a stream are checked with vsxStreamHasBytes
// before anything is sized by them.
//
// Scene-object classes write the whole base stream first (vsxSceneObject::saveStream: serial index, "2DSO"
// header and fields) and then their own header and fields; they check the key before calling the base stream.
#pragma once

#include "console/console.h"
#include "core/stream.h"
#include "VSX/common/vsxVector.h"
#include "math/mColor.h"
#include "platform/types.h"

#include <string>
#include <vector>

/// A stream signature from its four characters; the first is the lowest byte ("2DSO" is 0x4F534432).
constexpr U32 vsxStreamSignature(char a, char b, char c, char d)
{
  return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

/// The key of a new writing pass (a scene file, a copy, a clone). Keys are unique in the process, whoever asks
/// for them, and never 0 or 1 (the key objects start with), so no object is ever taken for written already by a
/// pass that never wrote it.
U32 vsxNextSerialiseKey();

/// Whether the use of deprecated stream versions is reported ($pref::VSX::warnFileDeprecated).
bool vsxWarnDeprecatedVersions();

/// True when the stream still holds at least count bytes after its position, or cannot tell.
bool vsxStreamHasBytes(Stream& stream, U64 count);

/// Reads a string (a length byte and that many characters) into a 256-byte buffer; false when the stream ends
/// first (the buffer then holds "").
bool vsxReadStreamString(Stream& stream, char* buffer);
/// Writes at most 255 characters of the text with their length byte; false when the stream refused a byte.
bool vsxWriteStreamString(Stream& stream, const char* text);

/// A file name expanded with the script-path rules ("~/", "./" and the like) when that works, else as given.
std::string vsxExpandStreamPath(const char* path);
/// Whether the resource manager lets the path be written.
bool vsxCanWriteStreamFile(const char* path);
/// Writes the bytes as the whole file, through the resource manager (which makes the folders and registers the
/// file). A stream is written to memory first and the file only once all of it is there, so a failed save never
/// leaves half a file in place of a good one. opened tells whether the file could be opened.
bool vsxWriteStreamFile(const char* path, const std::vector<U8>& bytes, bool& opened);

/// Reads values one after another into a record; after the first failure it reads nothing more, so a handler
/// reads all its fields and checks ok once.
struct vsxStreamReader
{
  Stream& stream;
  bool ok = true;

  template <class T> void operator()(T& value)
  {
    if (ok)
      ok = stream.read(value);
  }
  void operator()(vsxVector& value)
  {
    (*this)(value.x);
    (*this)(value.y);
  }
  void operator()(ColorF& value)
  {
    if (ok)
      ok = stream.readColorF(value);
  }
};

/// Writes values one after another; after the first refused write it writes nothing more.
struct vsxStreamWriter
{
  Stream& stream;
  bool ok = true;

  template <class T> void operator()(const T& value)
  {
    if (ok)
      ok = stream.write(value);
  }
  void operator()(const vsxVector& value)
  {
    (*this)(value.x);
    (*this)(value.y);
  }
  void operator()(const ColorF& value)
  {
    if (ok)
      ok = stream.writeColorF(value);
  }
};

/// One row of a version table. A row without a save handler is only read.
template <class T, class Context> struct vsxStreamVersion
{
  S32 version;
  bool deprecated;
  bool (*load)(T& object, Stream& stream, Context& context);
  bool (*save)(T& object, Stream& stream, Context& context);
};

/// The row of a version, or null.
template <class T, class Context, U32 N>
const vsxStreamVersion<T, Context>* vsxFindStreamVersion(const vsxStreamVersion<T, Context> (&table)[N], S32 version)
{
  for (U32 i = 0; i < N; i++)
    if (table[i].version == version)
      return &table[i];
  return nullptr;
}

/// Writes the header (signature, version) and runs the version's save handler. Reports a failed header write
/// and a missing handler with the class's name at the start of the message.
template <class T, class Context, U32 N>
bool vsxSaveVersionedStream(T& object, Stream& stream, const char* className, U32 signature, S32 version,
                            const vsxStreamVersion<T, Context> (&table)[N], Context& context)
{
  if (!stream.write(signature) || !stream.write(U32(version))) {
    Con::warnf("%s::saveStream() - Couldn't Save Stream Header/Version!", className);
    return false;
  }
  const vsxStreamVersion<T, Context>* row = vsxFindStreamVersion(table, version);
  if (!row || !row->save) {
    Con::warnf("%s::saveStream() - Could not find handler for Version %d!", className, version);
    return false;
  }
  if (row->deprecated && vsxWarnDeprecatedVersions())
    Con::warnf("%s::saveStream() - Saving Deprecated Version %d!", className, version);
  return row->save(object, stream, context);
}

/// Reads the header, checks the signature and runs the load handler of the version read. A header that cannot be
/// read fails without a message; a wrong signature and a version without a row are reported.
template <class T, class Context, U32 N>
bool vsxLoadVersionedStream(T& object, Stream& stream, const char* className, U32 signature,
                            const vsxStreamVersion<T, Context> (&table)[N], Context& context)
{
  U32 readSignature = 0, readVersion = 0;
  if (!stream.read(readSignature) || !stream.read(readVersion))
    return false;
  if (readSignature != signature) {
    Con::warnf("%s::loadStream() - Invalid Stream Header ID!", className);
    return false;
  }
  const vsxStreamVersion<T, Context>* row = vsxFindStreamVersion(table, S32(readVersion));
  if (!row || !row->load) {
    Con::warnf("%s::loadStream() - Could not find handler for Version %d!", className, S32(readVersion));
    return false;
  }
  if (row->deprecated && vsxWarnDeprecatedVersions())
    Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", className,
               S32(readVersion));
  return row->load(object, stream, context);
}

/// A stream over a growing block of memory: what copies and clones write an object into and read it back from.
class vsxMemoryStream : public Stream
{
public:
  vsxMemoryStream();
  /// A stream that reads (and may overwrite) a copy of these bytes.
  vsxMemoryStream(const void* bytes, U32 size);

  using Stream::read;
  using Stream::write;
  bool read(U32 count, void* destination) override;
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override { return mPosition; }
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return U32(mBytes.size()); }

  const std::vector<U8>& getBytes() const { return mBytes; }

private:
  std::vector<U8> mBytes;
  U32 mPosition;
};
