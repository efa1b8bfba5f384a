// A shape's materials: the names and textures of the base material list, and per material the flags and values
// that drive drawing (repeat, blending, lighting, mip-maps, image-list animation, reflectance and detail maps).
#pragma once

#include "dgl/materialList.h"

#include <vector>

class TSMaterialList : public MaterialList
{
public:
  enum : U32
  {
    S_Wrap = 0x1,
    T_Wrap = 0x2,
    Translucent = 0x4,
    Additive = 0x8,
    Subtractive = 0x10,
    SelfIlluminating = 0x20,
    NeverEnvMap = 0x40,
    NoMipMap = 0x80,
    MipMap_ZeroBorder = 0x100,
    IflMaterial = 0x08000000, ///< the name is an image-file list; no texture of its own
    IflFrame = 0x10000000,    ///< a frame material added for an image-file list
    /// A material carrying one of these is not a surface material.
    MapOnlyMask = 0xE0000000,
  };

  TSMaterialList() = default;
  /// Copies the names and the per-material values, and holds the same textures.
  TSMaterialList(const TSMaterialList& other) = default;
  TSMaterialList& operator=(const TSMaterialList&) = delete;

  /// Reads the material section of a shape file of the given version; false when the names do not read or the
  /// stream fails. Whatever happens, every material has all its values: those that did not read keep the
  /// defaults an older file gets.
  bool read(Stream& stream, S32 version);

  U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
  void setFlags(U32 index, U32 flags)
  {
    if (index < mFlags.size())
      mFlags[index] = flags;
  }
  S32 getReflectanceMap(U32 index) const { return index < mReflectanceMaps.size() ? mReflectanceMaps[index] : -1; }
  S32 getBumpMap(U32 index) const { return index < mBumpMaps.size() ? mBumpMaps[index] : -1; }
  S32 getDetailMap(U32 index) const { return index < mDetailMaps.size() ? mDetailMaps[index] : -1; }
  F32 getDetailScale(U32 index) const { return index < mDetailScales.size() ? mDetailScales[index] : 1.0f; }
  F32 getReflectionAmount(U32 index) const
  {
    return index < mReflectionAmounts.size() ? mReflectionAmounts[index] : 1.0f;
  }

  /// Appends a material; a reflectance map of -1 becomes the material's own index.
  void push_back(const char* name, U32 flags, S32 reflectanceMap = -1, S32 bumpMap = -1, S32 detailMap = -1,
                 F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);
  /// Sets every per-material array to n entries.
  void setSize(U32 n);

  /// The texture of the material's reflectance or detail map, or null when it has none.
  TextureHandle* getReflectanceTexture(U32 index);
  TextureHandle* getDetailTexture(U32 index);
  /// The material takes the texture and the name of another (the current frame of an image-file list).
  void setMaterialTexture(U32 index, U32 sourceIndex);

  /// Loads one material's texture with the texture kind its flags ask for.
  bool load(U32 index, const char* path = nullptr) override;
  using MaterialList::load;
  void free() override;

private:
  std::vector<U32> mFlags;
  std::vector<S32> mReflectanceMaps;
  std::vector<S32> mBumpMaps;
  std::vector<S32> mDetailMaps;
  std::vector<F32> mDetailScales;
  std::vector<F32> mReflectionAmounts;
};
