/*
 * Keeps one zip archive open for a script and ties each entry stream it opens to a StreamObject
 * that the script addresses by id. The console methods at the end turn text arguments into calls
 * on the member functions, which do the work. Pairs of object and stream live in mStreams, and a
 * pair stays in the list after losing either half, so openFile can fill it again. The streams
 * belong to the archive and must be closed before it, so reopening, removal and destruction all go
 * through closeArchive.
 */
#include "core/zipObject.h"

#include "console/console.h"
#include "core/fileObject.h"
#include "core/resManager.h"
#include "core/streamObject.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(ZipObject);

namespace {

/// Makes a file written behind the resource manager's back known to it, so that scripts can name it again.
void registerWrittenFile(const char* path)
{
  // Without a resource manager or a path there is nothing to do, and a file that is already known
  // keeps its existing entry.
  ResManager* resources = ResManager::get();
  if (!resources || !path || resources->findExact(path))
    return;
  // The resource is created from a directory and a file name, so the path is cut at its last
  // slash: "a/b/c.zip" gives "a/b" and "c.zip". A path without a slash is not registered.
  const char* slash = std::strrchr(path, '/');
  if (!slash)
    return;
  char directory[1024];
  std::snprintf(directory, sizeof(directory), "%.*s", int(slash - path), path);
  ResourceObject* object =
      resources->createResource(StringTable::insert(directory, true), StringTable::insert(slash + 1, true));
  object->flags = ResourceObject::File;
  // A size that is not positive becomes 0 instead of wrapping to a huge unsigned number.
  const S32 size = Platform::getFileSize(path);
  object->fileSize = size > 0 ? U32(size) : 0;
  object->compressedFileSize = object->fileSize;
}

} // namespace

// Covers an object destroyed with its archive still open; after onRemove has run, closeArchive
// finds no archive and returns at once.
ZipObject::~ZipObject()
{
  closeArchive();
}

// The archive is closed before the parent's removal, while this object is still registered and its
// stream objects can be deleted normally.
void ZipObject::onRemove()
{
  closeArchive();
  Parent::onRemove();
}

// Null gets no match even though vacated slots hold a null object; otherwise a failed lookup would
// return an unrelated empty slot.
ZipObject::StreamSlot* ZipObject::findSlot(SimObject* object)
{
  for (StreamSlot& slot : mStreams)
    if (object && slot.object == object)
      return &slot;
  return nullptr;
}

// Closes the stream through the archive and detaches it from its object. The object stays in the
// slot without a stream, which marks it for reuse by openFile.
void ZipObject::closeSlotStream(StreamSlot& slot)
{
  if (slot.stream && mZipArchive)
    mZipArchive->closeFile(slot.stream);
  slot.stream = nullptr;
  if (slot.object)
    slot.object->setStream(nullptr);
}

// Called because openFile asked for notice of the object's deletion. The slot itself stays in the
// list with both halves empty, ready for a new object.
void ZipObject::onDeleteNotify(SimObject* object)
{
  if (StreamSlot* slot = findSlot(object)) {
    closeSlotStream(*slot);
    slot->object = nullptr;
  }
  Parent::onDeleteNotify(object);
}

// The current archive is closed first, so it is gone even when the new one fails to open. An empty
// path buffer stands for a name that could not be resolved or may not be written.
bool ZipObject::openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
  closeArchive();
  char path[1024];
  if (mode == Zip::ZipArchive::Read)
    FileObjectPaths::readPath(fileName, path, sizeof(path));
  else {
    // An archive a script writes goes where the script's other files go, under the preferences path.
    FileObjectPaths::namedWritePath(fileName, path, sizeof(path));
    ResManager* resources = ResManager::get();
    if (path[0] && (!resources || !resources->isValidWriteFileName(path))) {
      ResManager::refuseWrite(fileName);
      path[0] = 0;
    }
  }
  if (!path[0])
    return false;

  mZipArchive = new Zip::ZipArchive;
  if (!mZipArchive->openArchive(path, mode)) {
    delete mZipArchive;
    mZipArchive = nullptr;
    return false;
  }
  // The path is a local buffer, so the name is kept in the string table until closeArchive needs
  // it. Null marks an archive opened for reading, which has nothing to register.
  mWrittenPath = mode == Zip::ZipArchive::Read ? nullptr : StringTable::insert(path, true);
  return true;
}

void ZipObject::closeArchive()
{
  if (!mZipArchive)
    return;
  // Streams are closed while mZipArchive is still set, because closeSlotStream needs it to close
  // them.
  for (StreamSlot& slot : mStreams) {
    closeSlotStream(slot);
    if (StreamObject* object = slot.object) {
      // The slot is emptied and the notification dropped before the deletion, so deleting the
      // object does not come back through onDeleteNotify into this list.
      slot.object = nullptr;
      clearNotify(object);
      // An object that is not registered, or is already being removed, is left alone so that it is
      // not deleted twice.
      if (object->isProperlyAdded() && !object->isRemoved())
        object->deleteObject();
    }
  }
  mStreams.clear();
  // The file is registered only after a successful close, when its final size can be measured.
  const bool written = mZipArchive->closeArchive();
  delete mZipArchive;
  mZipArchive = nullptr;
  if (written && mWrittenPath)
    registerWrittenFile(mWrittenPath);
  mWrittenPath = nullptr;
}

S32 ZipObject::openFile(const char* entryName, Zip::ZipArchive::AccessMode mode)
{
  if (!mZipArchive)
    return 0;
  // The entry is opened before a slot is chosen, so a failure here leaves the list untouched.
  Stream* stream = mZipArchive->openFile(entryName, mode);
  if (!stream)
    return 0;

  // A slot whose object is gone takes a new object; else an object whose stream was closed is used again; else
  // a new object joins the list.
  StreamSlot* slot = nullptr;
  for (StreamSlot& s : mStreams)
    if (!s.object) {
      slot = &s;
      break;
    }
  if (!slot)
    for (StreamSlot& s : mStreams)
      if (!s.stream) {
        slot = &s;
        break;
      }
  if (!slot) {
    mStreams.push_back(StreamSlot());
    slot = &mStreams.last();
  }
  slot->stream = stream;
  // A reused object keeps its id: if entry A was opened as 50 and closed, opening entry B can
  // return 50 again, and a script still holding the old id now reaches B.
  if (slot->object) {
    slot->object->setStream(stream);
    return S32(slot->object->getId());
  }
  StreamObject* object = new StreamObject(stream);
  // When registration fails, the slot has no object yet, so only the stream needs closing, and the
  // slot stays free for the next call.
  if (!object->registerObject()) {
    delete object;
    closeSlotStream(*slot);
    return 0;
  }
  slot->object = object;
  deleteNotify(object);
  return S32(object->getId());
}

bool ZipObject::closeFile(SimObject* object)
{
  // Objects of other types and a null object end up in the error branch, as does a StreamObject
  // that is in no slot here.
  StreamSlot* slot = dynamic_cast<StreamObject*>(object) ? findSlot(object) : nullptr;
  if (!slot) {
    // Only streams of this archive are closed here: another object's stream is not the archive's to touch.
    Con::errorf("ZipObject::closeFile - Invalid stream specified");
    return false;
  }
  closeSlotStream(*slot);
  return true;
}

bool ZipObject::addFile(const char* fileName, const char* pathInZip, bool replace)
{
  if (!mZipArchive)
    return false;
  char path[1024];
  FileObjectPaths::readPath(fileName, path, sizeof(path));
  // An empty path means the name could not be resolved, and the archive is then not asked at all.
  return path[0] && mZipArchive->addFile(path, pathInZip, replace);
}

bool ZipObject::extractFile(const char* pathInZip, const char* fileName)
{
  if (!mZipArchive)
    return false;
  char path[1024];
  FileObjectPaths::writePath(fileName, path, sizeof(path));
  return path[0] && mZipArchive->extractFile(pathInZip, path);
}

bool ZipObject::deleteFile(const char* pathInZip)
{
  return mZipArchive && mZipArchive->deleteFile(pathInZip);
}

S32 ZipObject::getFileEntryCount() const
{
  return mZipArchive ? S32(mZipArchive->numEntries()) : 0;
}

const char* ZipObject::getFileEntry(S32 index) const
{
  // The negative test comes before the cast, since -1 as unsigned would be a huge index.
  if (!mZipArchive || index < 0 || U32(index) >= mZipArchive->numEntries())
    return "";
  const Zip::CentralDir& entry = (*mZipArchive)[U32(index)];
  char* buffer = Con::getReturnBuffer(1024);
  // The CRC is padded to eight hex digits, so 0x1f prints as 0000001f. Text beyond 1023 characters
  // is cut off, which can drop the last fields after a very long name.
  std::snprintf(buffer, 1024, "%s\t%d\t%d\t%d\t%08x", entry.mFilename ? entry.mFilename : "",
                S32(entry.mUncompressedSize), S32(entry.mCompressedSize), S32(entry.mCompressMethod),
                entry.mCRC32);
  return buffer;
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(ZipObject, openArchive, bool, 3, 4,
              "(filename, [accessMode = Read]) Open a zip file@param filename The file's name\n@param accessMode "
              "The mode in which to open the file (default Read)\n@return Returns true on success, false "
              "otherwise@sa closeArchive, openFileForRead, openFileForWrite, closeFile")
{
  // Script arguments start at argv[2]. The mode word is compared without regard to case, and any
  // word other than the two below opens for reading.
  Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read;
  if (argc > 3) {
    if (strcasecmp(argv[3], "write") == 0)
      mode = Zip::ZipArchive::Write;
    else if (strcasecmp(argv[3], "readwrite") == 0)
      mode = Zip::ZipArchive::ReadWrite;
  }
  return object->openArchive(argv[2], mode);
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2, "() Close the zip file\n@return No return value.")
{
  object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3,
              "(filename) Open a file within the zip for reading\n@param filename The file's name to open in "
              "current zip file\n@return The file stream ID as an integer or zero on failure.")
{
  return object->openFile(argv[2], Zip::ZipArchive::Read);
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3,
              "(filename) Open a file within the zip for writing\n@param filename The file's name to open in "
              "current zip file\n@return The file stream ID as an integer or 0 on failure.")
{
  return object->openFile(argv[2], Zip::ZipArchive::Write);
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3,
              "(stream) Close a file within the zip@param stream The file stream ID\n@return No return value.")
{
  // An id or name that finds nothing arrives as null, which closeFile reports as an invalid
  // stream.
  object->closeFile(Sim::findObject(argv[2]));
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5,
              "(filename, pathInZip[, replace = true]) Add a file to the zip\n@param filename The name of the "
              "file\n@param pathInZip The internal (to the zip) path to the file\n@param replace Set whether to "
              "replace the file if one already exists with the name in the path (default true)@return Returns "
              "true on success and false otherwise")
{
  return object->addFile(argv[2], argv[3], argc > 4 ? Con::parseBool(argv[4]) : true);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4,
              "(pathInZip, filename) Extract a file from the zip@param pathInZip The internal path of the desired "
              "file\n@param filename The file's name\n@return Returns true on success and false otherwise")
{
  return object->extractFile(argv[2], argv[3]);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3,
              "(pathInZip) Delete a file from the zip@param pathInZip The full internal path of the file\n@return "
              "Returns true on success and false otherwise.")
{
  return object->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2,
              "() Get number of files in the zip\n@return Returns the number of files found in zip")
{
  return object->getFileEntryCount();
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3,
              "(index) Get file entry.\n@param index Index to file entry\n@return Returns tab separated string "
              "containing filename, uncompressed size, compressed size, compression method and CRC32")
{
  // Text that is not a number converts to 0 and so selects the first entry.
  return object->getFileEntry(std::atoi(argv[2]));
}
