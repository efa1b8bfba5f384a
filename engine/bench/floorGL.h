/* The GL entry points the benchmarks' plain GL programs (the floors) use, looked up through SDL so that they need no
 * GL library at link time: loadGL() after the context is made, then p_glName(...). */
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>

/* Every GL entry point comes from SDL's look-up, so the program needs no GL library at link time. */
#define GL_FUNCTIONS(X)                                                                                            \
  X(void, glViewport, (GLint, GLint, GLsizei, GLsizei))                                                            \
  X(void, glMatrixMode, (GLenum))                                                                                  \
  X(void, glLoadIdentity, (void))                                                                                  \
  X(void, glOrtho, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))                                   \
  X(void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                      \
  X(void, glClear, (GLbitfield))                                                                                   \
  X(void, glEnable, (GLenum))                                                                                      \
  X(void, glBlendFunc, (GLenum, GLenum))                                                                           \
  X(void, glAlphaFunc, (GLenum, GLfloat))                                                                          \
  X(void, glGenTextures, (GLsizei, GLuint*))                                                                       \
  X(void, glBindTexture, (GLenum, GLuint))                                                                         \
  X(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))              \
  X(void, glTexParameteri, (GLenum, GLenum, GLint))                                                                \
  X(void, glTexEnvi, (GLenum, GLenum, GLint))                                                                      \
  X(void, glPixelStorei, (GLenum, GLint))                                                                          \
  X(void, glColor4f, (GLfloat, GLfloat, GLfloat, GLfloat))                                                         \
  X(void, glEnableClientState, (GLenum))                                                                           \
  X(void, glVertexPointer, (GLint, GLenum, GLsizei, const void*))                                                  \
  X(void, glTexCoordPointer, (GLint, GLenum, GLsizei, const void*))                                                \
  X(void, glDrawElements, (GLenum, GLsizei, GLenum, const void*))                                                  \
  X(void, glFlush, (void))                                                                                         \
  X(void, glFinish, (void))                                                                                        \
  X(void, glGenBuffers, (GLsizei, GLuint*))                                                                        \
  X(void, glBindBuffer, (GLenum, GLuint))                                                                          \
  X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                                 \
  X(GLsync, glFenceSync, (GLenum, GLbitfield))                                                                     \
  X(GLenum, glClientWaitSync, (GLsync, GLbitfield, GLuint64))                                                      \
  X(void, glDeleteSync, (GLsync))                                                                                  \
  X(GLuint, glCreateShader, (GLenum))                                                                              \
  X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                                   \
  X(void, glCompileShader, (GLuint))                                                                               \
  X(void, glGetShaderiv, (GLuint, GLenum, GLint*))                                                                 \
  X(GLuint, glCreateProgram, (void))                                                                               \
  X(void, glAttachShader, (GLuint, GLuint))                                                                        \
  X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*))                                                   \
  X(void, glLinkProgram, (GLuint))                                                                                 \
  X(void, glGetProgramiv, (GLuint, GLenum, GLint*))                                                                \
  X(void, glUseProgram, (GLuint))                                                                                  \
  X(GLint, glGetUniformLocation, (GLuint, const GLchar*))                                                          \
  X(void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                         \
  X(void, glUniform1i, (GLint, GLint))                                                                             \
  X(void, glEnableVertexAttribArray, (GLuint))                                                                     \
  X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))

/* Turns one row of the list into a file-scope function pointer with that row's return type and
   parameters. The args column already carries its own parentheses, so it is pasted as it stands:
   the row for glEnable becomes static void(APIENTRY* p_glEnable)(GLenum); with the semicolon
   supplied here. APIENTRY sits inside the declarator because the calling convention is part of the
   pointer's type and has to match the driver's function. The p_ prefix keeps the pointers apart
   from the prototypes that the GL header itself declares for the older entry points. */
#define DECLARE(ret, name, args) static ret(APIENTRY* p_##name) args;
/* Being static, the pointers exist separately in each source file that includes this header, and
   they start out null: loadGL() has to run in that same source file before the first p_ call, or
   the call goes through a null pointer. Declaring and loading both expand the same list, so a new
   row is enough to add an entry point, and the two can't drift apart. The signature in the row
   must be right, though, since the cast in loadGL() hides a wrong one from the compiler. */
GL_FUNCTIONS(DECLARE)
#undef DECLARE

static int loadGL(void)
{
/* Looks one name up and leaves loadGL() with 0 at the first that comes back null, so the macro
   only works inside a function that returns int. #name gives the plain GL name for the look-up,
   "glEnable" for p_glEnable. After a failure the pointers of earlier rows are set and those of
   later rows are still null. SDL returns a plain void*, hence the cast to the row's own type. */
#define LOAD(ret, name, args)                                                                                      \
  p_##name = (ret(APIENTRY*) args)SDL_GL_GetProcAddress(#name);                                                    \
  if (!p_##name) {                                                                                                 \
    fprintf(stderr, "floor: no %s\n", #name);                                                                      \
    return 0;                                                                                                      \
  }
  /* Becomes one look-up and test for each row, in list order, so the return of 1 below is reached
     only when no pointer is null. Every row is required, even for a program that never calls it:
     floor.c does not use glMatrixMode, yet stops if it can't be found. A GL context must be
     current by now, which is why floor.c tests its context first in the same condition. */
  GL_FUNCTIONS(LOAD)
#undef LOAD
  return 1;
}
