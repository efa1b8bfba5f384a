// An ordered list of material names, each with the texture loaded for it. Shapes read the names from their data
// and load the textures relative to their own directory.
#pragma once

#include "core/resManager.h"
#include "dgl/gTexManager.h"

#include <string>
#include <vector>

class Stream;

class MaterialList : public ResourceInstance
{
public:
  enum
  {
    /// Longest line of the text form.
    MaxLineLength = 1024,
  };

  MaterialList();
  /// Copies the names and holds every texture of the other list.
  MaterialList(const MaterialList& other);
  MaterialList& operator=(const MaterialList&) = delete;
  ~MaterialList() override;

  /// Loads the texture of one material ("path/name", or the name alone without a path); true when it has one.
  virtual bool load(U32 index, const char* path = nullptr);
  /// Drops every name and texture.
  virtual void free();

  /// Loads every material; true when every material that has a name has a texture.
  bool load(const char* path = nullptr);
  /// Appends a material without a texture; returns its index.
  U32 addMaterial(const char* name);
  /// Reads a list in the text form (one name a line, an empty line ends it) or the binary form (the byte 1, a U32
  /// count and as many length-prefixed names). Only the part of a name after its last slash or backslash is kept.
  bool read(Stream& stream);

  U32 size() const { return U32(mMaterialNames.size()); }
  bool empty() const { return mMaterialNames.empty(); }
  const char* getMaterialName(U32 index) const
  {
    return index < mMaterialNames.size() ? mMaterialNames[index].c_str() : nullptr;
  }
  TextureHandle& getMaterial(U32 index) { return mMaterials[index]; }
  void setTextureType(TextureHandleType type) { mTextureType = type; }
  void setClamp(bool clamp) { mClampToEdge = clamp; }

protected:
  std::vector<std::string> mMaterialNames;
  std::vector<TextureHandle> mMaterials;
  bool mClampToEdge = false;
  TextureHandleType mTextureType = SingleLevelTexture;

private:
  void appendName(const char* name);
};
