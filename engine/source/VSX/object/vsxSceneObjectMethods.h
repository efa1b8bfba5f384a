// Argument and result helpers shared by the script methods of scene objects.
#pragma once

#include "VSX/object/vsxSceneObject.h"

/// Reads a vector that begins at script argument scriptIndex (console argument scriptIndex + 2): one argument of
/// two elements, or two arguments when the first holds one element. Returns the number of arguments it took (1 or
/// 2), or 0 when the arguments hold no vector.
U32 vsxParseVectorArgument(S32 argc, const char** argv, S32 scriptIndex, vsxVector& out);
/// A vector as the method's only argument(s): true when it was read and nothing follows it.
bool vsxParseLoneVectorArgument(S32 argc, const char** argv, vsxVector& out);
/// "%f %f" in the console's return buffer.
const char* vsxReturnVector(F32 x, F32 y);
