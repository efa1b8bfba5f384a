// The drawing layer's module state, shared by its source files.
#pragma once

#include "math/mColor.h"

namespace DGLState {

/// The colour every bitmap quad and text glyph is multiplied with.
ColorI& modulation();
/// The colour that text colour code 15 returns to.
ColorI& textAnchor();
/// Written by text colour code 16, read by code 17.
ColorI& savedText();

/// A float colour clamped to 0..1 (NaN counts as 0) and converted to bytes as c x 255 + 0.5, truncated.
ColorI toColorI(const ColorF& color);

} // namespace DGLState
