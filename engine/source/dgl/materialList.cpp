#include "dgl/materialList.h"

#include "core/stream.h"

#include <cstring>

MaterialList::MaterialList() = default;

MaterialList::MaterialList(const MaterialList& other)
    : ResourceInstance(),
      mMaterialNames(other.mMaterialNames),
      mMaterials(other.mMaterials),
      mClampToEdge(other.mClampToEdge),
      mTextureType(other.mTextureType)
{
}

MaterialList::~MaterialList()
{
  MaterialList::free();
}

void MaterialList::free()
{
  mMaterialNames.clear();
  mMaterials.clear();
}

U32 MaterialList::addMaterial(const char* name)
{
  mMaterialNames.emplace_back(name ? name : "");
  mMaterials.emplace_back();
  return U32(mMaterialNames.size() - 1);
}

void MaterialList::appendName(const char* name)
{
  // Only the file name stays: a path written by the exporter means nothing where the shape is loaded.
  const char* start = name;
  for (const char* c = name; *c; c++)
    if (*c == '/' || *c == '\\')
      start = c + 1;
  addMaterial(start);
}

bool MaterialList::load(U32 index, const char* path)
{
  if (index >= mMaterials.size())
    return false;
  TextureHandle& handle = mMaterials[index];
  if (handle.getBitmap())
    return true;
  const std::string& name = mMaterialNames[index];
  if (name.empty())
    return !handle.isNull();
  const std::string file = (path && *path) ? std::string(path) + "/" + name : name;
  handle.set(file.c_str(), mTextureType, mClampToEdge);
  return !handle.isNull();
}

bool MaterialList::load(const char* path)
{
  bool all = true;
  for (U32 i = 0; i < mMaterials.size(); i++)
    if (!mMaterialNames[i].empty() && !load(i, path))
      all = false;
  return all;
}

bool MaterialList::read(Stream& stream)
{
  free();
  U8 first = 0;
  if (!stream.read(first))
    return false;

  if (first != 1)
  {
    // Text form: the byte read is the start of the first line; an empty line (or the end) ends the list.
    char line[MaxLineLength + 1];
    U32 used = 0;
    if (first != '\n')
    {
      if (first != '\r')
        line[used++] = char(first);
      stream.readLine(reinterpret_cast<U8*>(line + used), MaxLineLength + 1 - used);
    }
    else
      line[0] = 0;
    while (line[0])
    {
      appendName(line);
      stream.readLine(reinterpret_cast<U8*>(line), sizeof line);
    }
    return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
  }

  // Binary form. The count comes from the file: names are read one by one until it is reached or the stream
  // ends, so a huge count costs nothing.
  U32 count = 0;
  if (!stream.read(count))
    return false;
  char name[256];
  for (U32 i = 0; i < count; i++)
  {
    name[0] = 0;
    stream.readString(name);
    if (stream.getStatus() != Stream::Ok || !name[0])
    {
      free();
      return false;
    }
    appendName(name);
  }
  return stream.getStatus() == Stream::Ok;
}
