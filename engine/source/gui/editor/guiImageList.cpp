/*
 * Owns a list of heap-allocated texture entries and finds them by id or by path with a linear
 * search. insert() loads the texture and hands out the id that the other calls take; remove(),
 * clear() and the destructor free the entries. An id is not a position in the list: after ids 1, 2
 * and 3 are inserted and 2 is removed, 3 still names the same image.
 */
#include "gui/editor/guiImageList.h"

#include "console/console.h"

#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiImageList);

GuiImageList::~GuiImageList()
{
  // The textures go with the list.
  clear();
}

S32 GuiImageList::insert(const char* path)
{
  if (!path || !*path)
    return -1;
  TextureEntry* entry = new TextureEntry;
  entry->texturePath = StringTable::insert(path);
  entry->handle = TextureHandle(entry->texturePath, SingleLevelTexture, false);
  // A texture that fails to load is dropped before an id is taken, so failures leave no gaps in
  // the numbering.
  if (entry->handle.isNull())
  {
    delete entry;
    return -1;
  }
  entry->object = entry->handle.getObject();
  entry->id = ++mLastId;
  // The path is not looked up first: inserting it twice makes two entries with their own ids, and
  // each has to be removed separately.
  mTextures.push_back(entry);
  return S32(entry->id);
}

bool GuiImageList::remove(U32 id)
{
  for (U32 i = 0; i < mTextures.size(); ++i)
    if (mTextures[i]->id == id)
    {
      delete mTextures[i];
      mTextures.erase(i);
      // Returning at once matters, because the erase has changed the list that the loop is
      // walking.
      return true;
    }
  return false;
}

bool GuiImageList::clear()
{
  for (TextureEntry* entry : mTextures)
    delete entry;
  mTextures.clear();
  // Numbering starts again, so an id that script kept from before the clear may later name a
  // different image.
  mLastId = 0;
  return true;
}

S32 GuiImageList::getIndex(const char* path) const
{
  for (const TextureEntry* entry : mTextures)
    if (path && strcasecmp(entry->texturePath, path) == 0)
      return S32(entry->id);
  return -1;
}

const char* GuiImageList::getImage(U32 id) const
{
  for (const TextureEntry* entry : mTextures)
    if (entry->id == id)
      return entry->texturePath;
  return "";
}

TextureHandle GuiImageList::getTextureHandle(U32 id) const
{
  for (const TextureEntry* entry : mTextures)
    if (entry->id == id)
      return entry->handle;
  // An unknown id gives a null handle, so callers should test the result before drawing with it.
  return TextureHandle();
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3,
              "(int index) Get a path to the texture at the specified index\n@param index The index of the desired "
              "image\n@return The ID of the image or -1 on failure")
{
  // The result is the path. Ids start at 1, so an argument of 0 finds nothing and gives the empty
  // string.
  return object->getImage(U32(std::atoi(argv[2])));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "() Clears the imagelist\n@return Returns true on success, and false otherwise")
{
  return object->clear();
}

ConsoleMethod(GuiImageList, count, S32, 2, 2,
              "Gets the number of images in the list\n@return Return number of images as an integer")
{
  return S32(object->count());
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3,
              "(index) Removes an image from the list by index\n@param index The index of the image to remove\n"
              "@return Returns true on success, false otherwise")
{
  return object->remove(U32(std::atoi(argv[2])));
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3,
              "(char* path) Retrieves the imageindex of a specified texture in the list\n@param path Thge path of "
              "the image file to retrieve the indexs of\n@return The index of the image as an integer or -1 for "
              "failure")
{
  return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3,
              "(image path) Insert an image into imagelist\n@param path The path of the image file\n@return returns "
              "the image index or -1 for failure")
{
  return object->insert(argv[2]);
}
