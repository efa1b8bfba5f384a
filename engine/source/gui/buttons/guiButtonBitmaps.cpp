/*
 * Brings stored bitmap names into slash form and loads them as textures; a null name ends as an
 * empty handle.
 */
#include "gui/buttons/guiButtonBitmaps.h"

#include <algorithm>

std::string normaliseBitmapName(const char* name)
{
  std::string result(name ? name : "");
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

TextureHandle loadButtonBitmap(const std::string& name)
{
  if (name.empty())
    return TextureHandle();
  return TextureHandle(name.c_str(), SingleLevelTexture, true);
}
