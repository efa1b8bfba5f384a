/* The floor of the tile benchmark: what a plain GL program gets out of the same machine and driver. The same layer
 * as the engine's and LOVE's versions (64 x 64 cells of 32 x 32 tiles from the same 256 x 256 sheet, cell (x, y)
 * showing tile (x * 7 + y * 3) % 64, wrapping both ways, scrolling at (61, 37) pixels a second), the same window,
 * bilinear filter and alpha blending, drawn the cheapest plain way: the visible cells are written into one vertex
 * buffer each frame and drawn with one call from a fixed index buffer, with the fixed-function pipeline the engine
 * uses too, texels replacing the white colour rather than being multiplied by it. Its frame pacing is the engine's: at most one frame in flight, and the next frame's commands are
 * recorded while the one before draws (the fence of the frame before is waited for after the new frame is recorded
 * and before it is swapped and sent off); like LOVE it clears the window every frame.
 * After a settling second the frames of the next three seconds are counted; it prints the same line as the
 * engine's and LOVE's runs. With "empty" nothing is drawn: the same frames without tiles. With "unblended" blending
 * stays off: for the benchmark's opaque sheet the same pixels, as the engine draws a layer of opaque pages that
 * blends as usual; LOVE blends always.
 *
 * Usage: floor <tiles.rgba> width height [empty] [unblended]   (the sheet as 256 x 256 RGBA bytes, rows from the
 * top) */
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "../../floorGL.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SHEET 256
#define SIZE 32
#define COUNT 64


static double now(void)
{
  return (double)SDL_GetPerformanceCounter() / (double)SDL_GetPerformanceFrequency();
}

static int width, height;
static unsigned char cells[COUNT * COUNT];
static float* vertices; /* x, y, u, v for four corners of each quad */
static GLuint vertexBuffer, indexBuffer;

/* Writes the cells under the window into the vertex buffer and draws them with one call; returns how many. */
static int drawLayer(double panX, double panY)
{
  const double colF = panX / SIZE, rowF = panY / SIZE;
  const int startCol = (int)floor(colF), startRow = (int)floor(rowF);
  const float offX = (float)((colF - startCol) * SIZE), offY = (float)((rowF - startRow) * SIZE);
  const int columns = (int)ceilf((width + offX) / SIZE), rows = (int)ceilf((height + offY) / SIZE);
  const float step = (float)SIZE / SHEET;
  float* v = vertices;
  for (int r = 0; r < rows; r++) {
    const int wr = (startRow + r) % COUNT;
    const float y0 = (float)(r * SIZE) - offY, y1 = y0 + SIZE;
    for (int c = 0; c < columns; c++) {
      const int wc = (startCol + c) % COUNT;
      const int tile = cells[wr * COUNT + wc];
      const float x0 = (float)(c * SIZE) - offX, x1 = x0 + SIZE;
      const float u0 = (float)(tile % 8) * step, v0 = (float)(tile / 8) * step, u1 = u0 + step, v1 = v0 + step;
      const float quad[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, u0, v1};
      memcpy(v, quad, sizeof(quad));
      v += 16;
    }
  }
  const int count = columns * rows;
  p_glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  /* A fresh store each frame: the driver need not wait for the frame before that still reads the old one. */
  p_glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(float) * 16 * (size_t)count), vertices, GL_STREAM_DRAW);
  p_glVertexPointer(2, GL_FLOAT, 16, (const void*)0);
  p_glTexCoordPointer(2, GL_FLOAT, 16, (const void*)8);
  p_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  p_glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, (const void*)0);
  return count;
}

int main(int argc, char** argv)
{
  if (argc < 4 || (width = atoi(argv[2])) <= 0 || (height = atoi(argv[3])) <= 0 || width > 8192 || height > 8192) {
    fprintf(stderr, "usage: floor <tiles.rgba> width height [empty] [unblended]\n");
    return 2;
  }
  int empty = 0, unblended = 0;
  for (int i = 4; i < argc; i++) {
    if (strcmp(argv[i], "empty") == 0)
      empty = 1;
    else if (strcmp(argv[i], "unblended") == 0)
      unblended = 1;
  }
  static unsigned char pixels[SHEET * SHEET * 4];
  FILE* file = fopen(argv[1], "rb");
  if (!file || fread(pixels, 1, sizeof(pixels), file) != sizeof(pixels)) {
    fprintf(stderr, "floor: cannot read %s as %d x %d RGBA\n", argv[1], SHEET, SHEET);
    return 1;
  }
  fclose(file);
  for (int y = 0; y < COUNT; y++)
    for (int x = 0; x < COUNT; x++)
      cells[y * COUNT + x] = (unsigned char)((x * 7 + y * 3) % 64);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("tiles floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                        height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
  if (!context || !loadGL()) {
    fprintf(stderr, "floor: no GL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);

  p_glViewport(0, 0, width, height);
  p_glMatrixMode(GL_PROJECTION);
  p_glLoadIdentity();
  p_glOrtho(0, width, height, 0, -1, 1);
  p_glMatrixMode(GL_MODELVIEW);
  p_glLoadIdentity();
  p_glClearColor(0, 0, 0, 1);
  GLuint texture;
  p_glGenTextures(1, &texture);
  p_glBindTexture(GL_TEXTURE_2D, texture);
  p_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SHEET, SHEET, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  /* The quads are white: the texels replace the colour instead of being multiplied by it, the same pixels for
   * less work (as the engine draws a white layer). */
  p_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  p_glEnable(GL_TEXTURE_2D);
  if (!unblended)
    p_glEnable(GL_BLEND);
  p_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  p_glColor4f(1, 1, 1, 1);
  p_glEnableClientState(GL_VERTEX_ARRAY);
  p_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  p_glGenBuffers(1, &vertexBuffer);
  p_glGenBuffers(1, &indexBuffer);

  /* At most one more column and row than fit show in part. */
  const int capacity = (width / SIZE + 2) * (height / SIZE + 2);
  vertices = malloc(sizeof(float) * 16 * (size_t)capacity);
  uint32_t* indices = malloc(sizeof(uint32_t) * 6 * (size_t)capacity);
  if (!vertices || !indices) {
    fprintf(stderr, "floor: out of memory\n");
    return 1;
  }
  for (int i = 0; i < capacity; i++) {
    const uint32_t b = (uint32_t)i * 4;
    const uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    memcpy(&indices[i * 6], q, sizeof(q));
  }
  p_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  p_glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(sizeof(uint32_t) * 6 * (size_t)capacity), indices,
                 GL_STATIC_DRAW);
  free(indices);

  const double settle = 1.0, span = 3.0;
  double phaseStart = now(), last = phaseStart, panX = 0, panY = 0;
  long frames = 0, drawn = 0;
  int measuring = 0;
  GLsync inFlight = NULL;
  for (int running = 1; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT)
        running = 0;
    const double t = now();
    panX += 61 * (t - last);
    panY += 37 * (t - last);
    last = t;
    p_glClear(GL_COLOR_BUFFER_BIT);
    if (!empty)
      drawn += drawLayer(panX, panY);
    /* The fence was flushed with its frame: no flush here, which would send off the frame just recorded. */
    if (inFlight) {
      p_glClientWaitSync(inFlight, 0, 2000000000ull);
      p_glDeleteSync(inFlight);
    }
    SDL_GL_SwapWindow(window);
    inFlight = p_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    p_glFlush();
    frames++;

    const double at = now();
    if (!measuring && at - phaseStart >= settle) {
      measuring = 1;
      phaseStart = at;
      frames = drawn = 0;
    } else if (measuring && at - phaseStart >= span) {
      const double fps = frames / (at - phaseStart);
      const double perFrame = empty ? 0 : (width / (double)SIZE + 1) * (height / (double)SIZE + 1);
      printf("%s %dx%d fps %.1f frameMs %.2f tilesPerFrame %.1f tilesPerSecond %ld (counted %.1f a frame)\n",
             empty ? "empty" : "tiles", width, height, fps, 1000 / fps, perFrame, (long)floor(perFrame * fps),
             (double)drawn / (double)(frames ? frames : 1));
      running = 0;
    }
  }
  p_glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  free(vertices);
  return 0;
}
