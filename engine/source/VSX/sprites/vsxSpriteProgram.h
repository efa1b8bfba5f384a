// The GLSL program the sprite batch draws its runs in white with. In white, the texture's colour is the whole
// colour of a pixel; a program that only samples the texture gives the same pixels as the fixed-function
// replacement and costs less a pixel under a software rasteriser (Mesa's llvmpipe), where most of a sprite-heavy
// frame goes. The vertex side keeps the fixed-function transform (ftransform), so the triangles cover the same
// pixels with the same texture coordinates; while a user clip plane is on, a second program that also writes the
// clip vertex draws, so the planes cut as they cut fixed-function quads.
//
// The program is made on first use in each GL context. Where the context has no GLSL, where the program does not
// build, and for textures whose format samples otherwise than it replaces (alpha-only ones: replacing keeps the
// fragment's colour, a sampler gives black), the batch draws through fixed function as before.
#pragma once

#include "platform/types.h"

namespace vsxSpriteProgram {

/// Makes the program current for the texture bound to unit 0; false, with nothing changed, when that texture
/// must draw through fixed function.
bool use();
/// Leaves no program current (fixed function for whatever draws next). Nothing at all when none is.
void release();

/// The program exists in the current context (made there now if need be); false where it cannot be made.
bool isAvailable();

/// With the program turned off every run draws through fixed function (the drawing tests compare both).
void setEnabled(bool enabled);
bool getEnabled();

} // namespace vsxSpriteProgram
