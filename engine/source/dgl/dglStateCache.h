// A record of the GL state a drawing loop set last, so that it can skip the calls that would set the same state
// again. Software GL drivers finish pending vertices and re-validate their pipeline on every state call, even an
// unchanged one, so in loops that draw many small things the skipped calls are a large share of the frame.
//
// The cache only knows what went through it: anything that calls the GL directly leaves it stale. A user resets
// it at the start of each stretch of drawing it owns (nothing is then assumed, and the first call of each kind
// reaches the GL), and never keeps it across code it does not control.
#pragma once

#include "platform/GLFunctionTable.h"
#include "platform/types.h"

class DGLStateCache
{
public:
  DGLStateCache() { reset(); }

  /// Forgets everything: the next call of each kind reaches the GL.
  void reset();

  /// glEnable / glDisable of GL_TEXTURE_2D and GL_BLEND.
  void setTexture2D(bool enabled);
  void setBlend(bool enabled);
  /// glBindTexture on GL_TEXTURE_2D.
  void bindTexture2D(GLuint name);
  void setBlendFunc(GLenum source, GLenum destination);
  /// The texture environment mode (GL_MODULATE, GL_REPLACE, ...).
  void setTexEnvMode(GLint mode);
  void setColor(F32 red, F32 green, F32 blue, F32 alpha);

  /// GL calls the cache made and skipped since it was built (what the tests and benchmarks look at).
  U32 getCallsMade() const { return mCallsMade; }
  U32 getCallsSkipped() const { return mCallsSkipped; }

private:
  enum Known : U32
  {
    KnowTexture2D = 1 << 0,
    KnowBlend = 1 << 1,
    KnowBinding = 1 << 2,
    KnowBlendFunc = 1 << 3,
    KnowTexEnv = 1 << 4,
    KnowColor = 1 << 5,
  };
  /// True (and the record updated) when the call must reach the GL.
  bool change(U32 what, bool same);

  U32 mKnown;
  bool mTexture2D;
  bool mBlend;
  GLuint mBinding;
  GLenum mBlendSource;
  GLenum mBlendDestination;
  GLint mTexEnvMode;
  F32 mColor[4];
  U32 mCallsMade = 0;
  U32 mCallsSkipped = 0;
};
