// The 256-colour table of a palettised bitmap.
#pragma once

#include "math/mColor.h"
#include "platform/types.h"

class Stream;

class GPalette
{
public:
  GPalette() = default;
  virtual ~GPalette() = default;

  /// Reads the stored layout: a U32 that is not used, the U32 palette type, then 256 entries of red, green,
  /// blue and alpha bytes. True when the stream is still Ok afterwards.
  bool read(Stream& stream);

  /// 0: the entries are RGB and their alpha is ignored; any other value: the entries are RGBA.
  U32 getPaletteType() const { return mPaletteType; }
  void setPaletteType(U32 type) { mPaletteType = type; }
  bool hasAlpha() const { return mPaletteType != 0; }

  const ColorI* getColors() const { return mColors; }
  ColorI* getColors() { return mColors; }
  const ColorI& getColor(U8 index) const { return mColors[index]; }

private:
  U32 mPaletteType = 0;
  ColorI mColors[256];
};
