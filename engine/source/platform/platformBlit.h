// The platform's mip-level routines, installed into the bitmap code's routine table at start-up by the
// processor's features.
#pragma once

#include "platform/types.h"

/// Installs the routines: the 5551 routine always, the faster RGB routines when the processor has MMX.
void PlatformBlitInit();

/// Each destination pixel is the 2 x 2 source block below it (source rows twice the destination width); each
/// 5-bit channel is the sum divided by 4 (remainder dropped); the alpha bit is 0.
void bitmapExtrude5551(const void* source, void* destination, U32 destinationHeight, U32 destinationWidth);
/// Sum of the 2 x 2 block divided by 4 (remainder dropped); hands single rows, columns and widths below 4 to the
/// plain routine.
void bitmapExtrudeRGB_MMX(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);
/// Each pixel becomes red / 8 in bits 11-15, green / 8 in 6-10, blue / 8 in 1-5 and 1 in bit 0.
void bitmapConvertRGB_to_5551_MMX(const void* source, void* destination, U32 pixelCount, U32 unused);
