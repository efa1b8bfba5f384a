#include "ts/tsMaterialList.h"

#include "core/stream.h"

#include <strings.h>

bool TSMaterialList::read(Stream& stream, S32 version)
{
  if (!MaterialList::read(stream))
    return false;
  const U32 count = size();
  setSize(count);

  for (U32 i = 0; i < count; i++)
  {
    U32 flags = S_Wrap | T_Wrap;
    if (version > 1)
      stream.read(flags);
    mFlags[i] = flags;
  }
  if (version > 4)
  {
    for (U32 i = 0; i < count; i++)
      stream.read(mReflectanceMaps[i]);
    for (U32 i = 0; i < count; i++)
      stream.read(mBumpMaps[i]);
    for (U32 i = 0; i < count; i++)
      stream.read(mDetailMaps[i]);
  }
  else
  {
    for (U32 i = 0; i < count; i++)
    {
      mReflectanceMaps[i] = S32(i);
      mBumpMaps[i] = -1;
      mDetailMaps[i] = -1;
    }
  }
  for (U32 i = 0; i < count; i++)
  {
    mDetailScales[i] = 1.0f;
    if (version >= 12)
      stream.read(mDetailScales[i]);
  }
  for (U32 i = 0; i < count; i++)
  {
    mReflectionAmounts[i] = 1.0f;
    if (version > 20)
      stream.read(mReflectionAmounts[i]);
  }
  if (version < 16)
    for (U32 i = 0; i < count; i++)
      if (mFlags[i] & Translucent)
        mFlags[i] |= NeverEnvMap;

  // Image-file lists have no texture of their own: their name is dropped so that none is looked for.
  for (U32 i = 0; i < count; i++)
  {
    bool list = (mFlags[i] & IflMaterial) != 0;
    if (!list && version < 6)
    {
      const std::string& name = mMaterialNames[i];
      const size_t dot = name.rfind('.');
      list = dot != std::string::npos && strcasecmp(name.c_str() + dot, ".ifl") == 0;
    }
    if (list)
      mMaterialNames[i].clear();
  }
  return stream.getStatus() == Stream::Ok;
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
