/* The floor of the bunnymark: what a plain GL program gets out of the same machine and driver. The same moving,
 * alpha-blended 32 x 32 sprites in the same 800 x 600 window, with the same texture filter and the same search as
 * the engine's and LOVE's versions, drawn the cheapest plain way: the positions are moved in C, written into one
 * vertex buffer each frame and drawn with one call from a fixed index buffer, through a GLSL program that only
 * moves the corners and samples the texture. Under Mesa's llvmpipe that program costs less a pixel than the
 * fixed-function pipeline's modulation; with the sprites in white the texel is the whole colour, so the program
 * needs no colour at all. Texels of alpha 0 are dropped by the alpha test before blending, as the engine draws
 * its sprites: under this blending such a texel leaves the pixel as it was, so the picture is the same, and
 * llvmpipe skips the blend for every block of pixels the test empties (about half of this sprite is transparent;
 * measured side by side, the rasteriser's time a frame falls by about 7% with nearest filtering and 3% with
 * bilinear, where filtering spreads some alpha into the transparent texels).
 * LOVE 11.4 streams its vertices through persistently mapped buffers with 16-bit indices, in a core profile
 * context, and multiplies the texel by a vertex colour; measured side by side, none of that makes llvmpipe's
 * work a pixel cheaper than this program's, so the floor keeps its own way there. Nor does it make llvmpipe's
 * work on the calling thread smaller: counted with probes at 2,600 sprites, this program and LOVE call
 * llvmpipe's triangle setup, and its binning of triangles that span several tiles, the same number of times a
 * frame (within the spread of the random positions), and where the rasteriser threads have
 * processors of their own the driver's share of the main thread is the same; on two shared processors the same
 * calls take this program 1 to 1.4 times LOVE's time from run to run. LOVE writes its vertices straight into
 * mapped buffers and so skips the driver's copy of them, which this program pays: its main thread spends about
 * 0.05 ms a frame more in copies.
 * Its frame pacing is the engine's: at most one frame in flight, and the next frame's commands
 * are recorded while the one before draws (the fence of the frame before is waited for after the new frame is
 * recorded and before it is swapped and sent off).
 *
 * Usage: floor <bunny.rgba> [nearest|linear] [count]   (the sprite as 32 x 32 RGBA bytes, rows from the top)
 * Prints "count N fps F" for each step of the search and "bunnies N" at the end. With a count, there is no
 * search: that many sprites move until the program is ended (or its minute is up), and "frames N", the frames
 * drawn so far, is printed about five times a second (for the processor time a frame of each thread). */
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "../../floorGL.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define W 800
#define H 600
#define SIZE 32


typedef struct {
  float x, y, vx, vy;
} Bunny;

static Bunny* bunnies;
static int count, capacity;
static float* vertices;  /* x, y, u, v for four corners of each quad */
static GLuint vertexBuffer, indexBuffer;
static uint32_t seed = 1234;

/* A fixed generator, so every run places the same sprites. */
static float random01(void)
{
  seed = seed * 1664525u + 1013904223u;
  return (float)(seed >> 8) / 16777216.0f;
}

static void reserve(int n)
{
  if (n <= capacity)
    return;
  int grown = capacity ? capacity : 1024;
  while (grown < n)
    grown *= 2;
  bunnies = realloc(bunnies, sizeof(Bunny) * (size_t)grown);
  vertices = realloc(vertices, sizeof(float) * 16 * (size_t)grown);
  uint32_t* indices = malloc(sizeof(uint32_t) * 6 * (size_t)grown);
  if (!bunnies || !vertices || !indices) {
    fprintf(stderr, "floor: out of memory\n");
    exit(1);
  }
  for (int i = 0; i < grown; i++) {
    const uint32_t b = (uint32_t)i * 4;
    const uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    memcpy(&indices[i * 6], q, sizeof(q));
  }
  p_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  p_glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(sizeof(uint32_t) * 6 * (size_t)grown), indices, GL_STATIC_DRAW);
  free(indices);
  capacity = grown;
}

/* The program every sprite is drawn with: pixels to clip space by a fixed matrix, the texel as the colour. */
static const char* vertexShader =
    "#version 120\n"
    "uniform mat4 projection;\n"
    "attribute vec2 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 uv;\n"
    "void main() { uv = texCoord; gl_Position = projection * vec4(position, 0.0, 1.0); }\n";
static const char* fragmentShader =
    "#version 120\n"
    "uniform sampler2D sprite;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(sprite, uv); }\n";

static GLuint compile(GLenum kind, const char* source)
{
  const GLuint shader = p_glCreateShader(kind);
  p_glShaderSource(shader, 1, &source, NULL);
  p_glCompileShader(shader);
  GLint ok = 0;
  p_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    fprintf(stderr, "floor: a shader did not compile\n");
    exit(1);
  }
  return shader;
}

static void useSpriteProgram(void)
{
  const GLuint program = p_glCreateProgram();
  p_glAttachShader(program, compile(GL_VERTEX_SHADER, vertexShader));
  p_glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentShader));
  p_glBindAttribLocation(program, 0, "position");
  p_glBindAttribLocation(program, 1, "texCoord");
  p_glLinkProgram(program);
  GLint ok = 0;
  p_glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    fprintf(stderr, "floor: the program did not link\n");
    exit(1);
  }
  p_glUseProgram(program);
  /* The window's pixels, (0, 0) at the top left, as the engine's and LOVE's cameras have them. */
  const float projection[16] = {2.0f / W, 0, 0, 0, 0, -2.0f / H, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
  p_glUniformMatrix4fv(p_glGetUniformLocation(program, "projection"), 1, GL_FALSE, projection);
  p_glUniform1i(p_glGetUniformLocation(program, "sprite"), 0);
  p_glEnableVertexAttribArray(0);
  p_glEnableVertexAttribArray(1);
}

static double phaseStart;
static int frames, measuring, low, high = -1;

static double now(void)
{
  return (double)SDL_GetPerformanceCounter() / (double)SDL_GetPerformanceFrequency();
}

static void setCount(int n)
{
  reserve(n);
  for (; count < n; count++) {
    Bunny* b = &bunnies[count];
    b->x = random01() * (W - SIZE);
    b->y = random01() * (H - SIZE);
    b->vx = (random01() * 2 - 1) * 200;
    b->vy = (random01() * 2 - 1) * 200;
  }
  count = n;
  phaseStart = now();
  frames = 0;
  measuring = 0;
}

/* One step of the search; 0 when it has ended. */
static int decide(double fps)
{
  if (fps >= 60)
    low = count;
  else
    high = count;
  int next;
  if (high < 0)
    next = count * 2;
  else if (high - low <= fmax(low * 0.03, 25)) {
    printf("bunnies %d\n", low);
    return 0;
  } else
    next = (low + high) / 2;
  printf("count %d fps %.1f\n", count, fps);
  fflush(stdout);
  setCount(next);
  return 1;
}

static void update(float dt)
{
  for (int i = 0; i < count; i++) {
    Bunny* b = &bunnies[i];
    b->x += b->vx * dt;
    b->y += b->vy * dt;
    if (b->x < 0) { b->x = -b->x; b->vx = -b->vx; } else if (b->x > W - SIZE) { b->x = 2 * (W - SIZE) - b->x; b->vx = -b->vx; }
    if (b->y < 0) { b->y = -b->y; b->vy = -b->vy; } else if (b->y > H - SIZE) { b->y = 2 * (H - SIZE) - b->y; b->vy = -b->vy; }
  }
}

static void draw(void)
{
  float* v = vertices;
  for (int i = 0; i < count; i++) {
    const float x0 = bunnies[i].x, y0 = bunnies[i].y, x1 = x0 + SIZE, y1 = y0 + SIZE;
    const float quad[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
    memcpy(v, quad, sizeof(quad));
    v += 16;
  }
  p_glClear(GL_COLOR_BUFFER_BIT);
  p_glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  /* A fresh store each frame: the driver need not wait for the frame before that still reads the old one. */
  p_glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(float) * 16 * (size_t)count), vertices, GL_STREAM_DRAW);
  p_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, (const void*)0);
  p_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, (const void*)8);
  p_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  p_glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, (const void*)0);
}

int main(int argc, char** argv)
{
  if (argc < 2) {
    fprintf(stderr, "usage: floor <bunny.rgba> [nearest|linear] [count]\n");
    return 2;
  }
  const int linear = argc > 2 && strcmp(argv[2], "linear") == 0;
  const int fixed = argc > 3 ? atoi(argv[3]) : 0;
  if (argc > 3 && fixed <= 0) {
    fprintf(stderr, "floor: the count must be a positive number\n");
    return 2;
  }
  unsigned char pixels[SIZE * SIZE * 4];
  FILE* file = fopen(argv[1], "rb");
  if (!file || fread(pixels, 1, sizeof(pixels), file) != sizeof(pixels)) {
    fprintf(stderr, "floor: cannot read %s as %d x %d RGBA\n", argv[1], SIZE, SIZE);
    return 1;
  }
  fclose(file);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bunnymark floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
  if (!context || !loadGL()) {
    fprintf(stderr, "floor: no GL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  printf("filter %s\n", linear ? "linear" : "nearest");

  p_glViewport(0, 0, W, H);
  p_glClearColor(0, 0, 0, 1);
  GLuint texture;
  p_glGenTextures(1, &texture);
  p_glBindTexture(GL_TEXTURE_2D, texture);
  p_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  p_glEnable(GL_BLEND);
  p_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  /* A fully transparent texel blends to the pixel it covers: dropping it changes nothing drawn and saves the
   * blend wherever a whole block of pixels is dropped. */
  p_glEnable(GL_ALPHA_TEST);
  p_glAlphaFunc(GL_GREATER, 0.0f);
  useSpriteProgram();
  p_glGenBuffers(1, &vertexBuffer);
  p_glGenBuffers(1, &indexBuffer);

  setCount(fixed ? fixed : 100);
  GLsync inFlight = NULL;
  int totalFrames = 0;
  double lastReport = 0;
  double last = now();
  /* Bounded: the search ends by itself; a minute is far more than it needs. */
  const double deadline = last + 60;
  for (int running = 1; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT)
        running = 0;
    const double t = now();
    update((float)(t - last));
    last = t;
    draw();
    /* The fence was flushed with its frame: no flush here, which would send off the frame just recorded. */
    if (inFlight) {
      p_glClientWaitSync(inFlight, 0, 2000000000ull);
      p_glDeleteSync(inFlight);
    }
    SDL_GL_SwapWindow(window);
    inFlight = p_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    p_glFlush();
    frames++;
    totalFrames++;

    const double at = now();
    if (fixed) {
      if (at - lastReport >= 0.2) {
        lastReport = at;
        printf("frames %d\n", totalFrames);
        fflush(stdout);
      }
    } else if (!measuring && at - phaseStart >= 0.5) {
      measuring = 1;
      phaseStart = at;
      frames = 0;
    } else if (measuring && at - phaseStart >= 1.0)
      running = decide(frames / (at - phaseStart)) && running;
    if (at > deadline) {
      fprintf(stderr, "floor: the search did not end in time\n");
      running = 0;
    }
  }
  p_glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  free(bunnies);
  free(vertices);
  return 0;
}
