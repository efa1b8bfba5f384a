/*
 * Keeps six arrays of drawing values in step with the names and textures of the base list, one
 * entry per material. read fills them from a shape file and push_back appends to all of them along
 * with the base list, while setSize resizes these arrays alone. The getters in the class answer an
 * index past the end with a neutral value, so they still work after free has emptied the arrays.
 * load picks the texture kind from the flags before the base class loads.
 */
#include "ts/tsMaterialList.h"

#include "core/stream.h"

#include <strings.h>

bool TSMaterialList::read(Stream& stream, S32 version)
{
  const bool namesRead = MaterialList::read(stream);
  const U32 count = size();
  mFlags.assign(count, S_Wrap | T_Wrap);
  mReflectanceMaps.resize(count);
  for (U32 i = 0; i < count; i++)
    mReflectanceMaps[i] = S32(i);
  mBumpMaps.assign(count, -1);
  mDetailMaps.assign(count, -1);
  mDetailScales.assign(count, 1.0f);
  mReflectionAmounts.assign(count, 1.0f);

  // Each value the file holds replaces its default only when it reads: a section cut short leaves the defaults
  // (what an older file without those values gets) for the rest.
  const auto readRun = [&stream, count](auto& values) {
    for (U32 i = 0; i < count; i++) {
      auto value = values[i];
      if (stream.getStatus() == Stream::Ok && stream.read(value))
        values[i] = value;
    }
  };
  if (namesRead) {
    // Each run holds one value for every material before the next run starts, so the order of
    // these calls is the file's layout. A version 10 file supplies flags and the three maps, and
    // leaves detail scales and reflection amounts at 1.
    if (version > 1)
      readRun(mFlags);
    if (version > 4) {
      readRun(mReflectanceMaps);
      readRun(mBumpMaps);
      readRun(mDetailMaps);
    }
    if (version >= 12)
      readRun(mDetailScales);
    if (version > 20)
      readRun(mReflectionAmounts);
  }
  if (version < 16)
    for (U32 i = 0; i < count; i++)
      if (mFlags[i] & Translucent)
        mFlags[i] |= NeverEnvMap;

  // Image-file lists have no texture of their own: their name is dropped so that none is looked for.
  for (U32 i = 0; i < count; i++)
  {
    bool list = (mFlags[i] & IflMaterial) != 0;
    // Before version 6 the name decides as well as the flag: fire.IFL matches whatever its case.
    if (!list && version < 6)
    {
      const std::string& name = mMaterialNames[i];
      const size_t dot = name.rfind('.');
      list = dot != std::string::npos && strcasecmp(name.c_str() + dot, ".ifl") == 0;
    }
    if (list)
      mMaterialNames[i].clear();
  }
  return namesRead && stream.getStatus() == Stream::Ok;
}

void TSMaterialList::push_back(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                               F32 detailScale, F32 reflectionAmount)
{
  const U32 index = addMaterial(name);
  mFlags.push_back(flags);
  mReflectanceMaps.push_back(reflectanceMap == -1 ? S32(index) : reflectanceMap);
  mBumpMaps.push_back(bumpMap);
  mDetailMaps.push_back(detailMap);
  mDetailScales.push_back(detailScale);
  mReflectionAmounts.push_back(reflectionAmount);
}

void TSMaterialList::setSize(U32 n)
{
  // Added entries get no flags and no reflectance map, unlike the wrap flags and own index that
  // read starts from.
  mFlags.resize(n, 0);
  mReflectanceMaps.resize(n, -1);
  mBumpMaps.resize(n, -1);
  mDetailMaps.resize(n, -1);
  mDetailScales.resize(n, 1.0f);
  mReflectionAmounts.resize(n, 1.0f);
}

TextureHandle* TSMaterialList::getReflectanceTexture(U32 index)
{
  const S32 map = getReflectanceMap(index);
  return map >= 0 && U32(map) < mMaterials.size() ? &mMaterials[U32(map)] : nullptr;
}

TextureHandle* TSMaterialList::getDetailTexture(U32 index)
{
  const S32 map = getDetailMap(index);
  return map >= 0 && U32(map) < mMaterials.size() ? &mMaterials[U32(map)] : nullptr;
}

void TSMaterialList::setMaterialTexture(U32 index, U32 sourceIndex)
{
  if (index >= mMaterials.size() || sourceIndex >= mMaterials.size() || index == sourceIndex)
    return;
  mMaterials[index] = mMaterials[sourceIndex];
  mMaterialNames[index] = mMaterialNames[sourceIndex];
}

bool TSMaterialList::load(U32 index, const char* path)
{
  const U32 flags = getFlags(index);
  // NoMipMap wins when both flags are set. The kind is set anew for each load, so the previous
  // material's does not carry over.
  if (flags & NoMipMap)
    setTextureType(SingleLevelTexture);
  else if (flags & MipMap_ZeroBorder)
    setTextureType(ClearedEdgeMipTexture);
  else
    setTextureType(HeldMipTexture);
  return MaterialList::load(index, path);
}

void TSMaterialList::free()
{
  mFlags.clear();
  mReflectanceMaps.clear();
  mBumpMaps.clear();
  mDetailMaps.clear();
  mDetailScales.clear();
  mReflectionAmounts.clear();
  MaterialList::free();
}
