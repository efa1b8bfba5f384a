// A script object that loads images as textures and keeps them under small integer ids, so that editor scripts
// can refer to icons by id. Ids count up from 1; a clear starts them again at 1, a removal never reuses one.
#pragma once

#include "console/simBase.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"

class GuiImageList : public SimObject
{
  typedef SimObject Parent;

public:
  struct TextureEntry
  {
    StringTableEntry texturePath = nullptr;
    TextureHandle handle;
    TextureObject* object = nullptr;
    U32 id = 0;
  };

  GuiImageList() = default;
  ~GuiImageList() override;

  DECLARE_CONOBJECT(GuiImageList);

  /// The new entry's id, or -1 when the path is empty or names no loadable image.
  S32 insert(const char* path);
  bool remove(U32 id);
  bool clear();
  U32 count() const { return mTextures.size(); }
  /// The id of the first entry with the path (case-blind), -1 for none.
  S32 getIndex(const char* path) const;
  /// The path of the entry with the id, the empty string for none.
  const char* getImage(U32 id) const;
  TextureHandle getTextureHandle(U32 id) const;

private:
  Vector<TextureEntry*> mTextures;
  U32 mLastId = 0;
};
