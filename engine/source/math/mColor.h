// Colour value types: ColorI with 8-bit channels and ColorF with float channels nominally 0 to 1.
#pragma once

#include "platform/types.h"

// Four byte channels, stored as given. Alpha defaults to 255, so a colour built without one is
// opaque.
class ColorI
{
public:
  U8 red, green, blue, alpha;

  ColorI() : red(0), green(0), blue(0), alpha(255) {}
  ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}
  void set(U8 r, U8 g, U8 b, U8 a = 255) { red = r; green = g; blue = b; alpha = a; }

  bool operator==(const ColorI& c) const
  {
    return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
  }
  bool operator!=(const ColorI& c) const { return !(*this == c); }
};

// The float counterpart: values outside 0 to 1 are stored unchanged until clamp is called.
class ColorF
{
public:
  F32 red, green, blue, alpha;

  ColorF() : red(0), green(0), blue(0), alpha(1) {}
  ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
  void set(F32 r, F32 g, F32 b, F32 a = 1.0f) { red = r; green = g; blue = b; alpha = a; }

  // Exact comparison without tolerance, so channels that differ by rounding alone make the colours
  // unequal.
  bool operator==(const ColorF& c) const
  {
    return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
  }
  bool operator!=(const ColorF& c) const { return !(*this == c); }

  /// Limits every channel to [0, 1].
  void clamp()
  {
    red = clamp01(red);
    green = clamp01(green);
    blue = clamp01(blue);
    alpha = clamp01(alpha);
  }

private:
  // 1.5 gives 1 and -0.2 gives 0. A NaN fails both comparisons and comes back as it is.
  static F32 clamp01(F32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};
