/* The markup benchmark, Pango side: the same 2000 chat lines as the engine's run (chat.pango, made by
 * ../makeChat.py) laid out by Pango 1.50 through its FreeType font map (fontconfig, no drawing), "Arial" at 14
 * pixels, wrapped at word boundaries. Two figures: the markup parsed and laid out at 600 pixels (what the engine's
 * forceReflow does: scan the tags, break the lines, measure), and the parsed text laid out again after its width
 * changes between 600 and 400 pixels (the engine's resize). Prints the lines, the height at 600 pixels and
 * milliseconds a layout.
 * Each chat line is its own PangoLayout, as a Pango text view keeps one a paragraph; with "whole" the run also
 * lays the whole chat out once in a single layout, as the engine's control holds it.
 * The font is "Arial" at the given em size in pixels (makeChat.py gives the one whose cell matches the engine's
 * 14-pixel font).
 * Usage: markupPango chat.pango emPixels [rounds] [whole] */
#include <pango/pango.h>
#include <pango/pangoft2.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
  if (argc < 3)
  {
    fprintf(stderr, "usage: markupPango chat.pango emPixels [rounds] [whole]\n");
    return 2;
  }
  const double emPixels = atof(argv[2]);
  const int rounds = argc > 3 ? atoi(argv[3]) : 20;
  const int wholeText = argc > 4 && strcmp(argv[4], "whole") == 0;
  gchar* text = NULL;
  gsize size = 0;
  if (!g_file_get_contents(argv[1], &text, &size, NULL))
  {
    fprintf(stderr, "markup: cannot read %s\n", argv[1]);
    return 1;
  }
  int lines = 0;
  for (gsize i = 0; i < size; i++)
    lines += text[i] == '\n';

  /* The lines, each its own zero-terminated string (the file's newlines become terminators). */
  gchar** line = g_new(gchar*, lines + 1);
  int* length = g_new(int, lines + 1);
  int count = 0;
  for (gchar* p = text; p < text + size && count < lines;)
  {
    gchar* end = strchr(p, '\n');
    *end = 0;
    line[count] = p;
    length[count++] = (int)(end - p);
    p = end + 1;
  }

  PangoFontMap* map = pango_ft2_font_map_new();
  pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* font = pango_font_description_from_string("Arial");
  pango_font_description_set_absolute_size(font, emPixels * PANGO_SCALE);
  PangoLayout** layout = g_new(PangoLayout*, count);
  for (int i = 0; i < count; i++)
  {
    layout[i] = pango_layout_new(context);
    pango_layout_set_font_description(layout[i], font);
    pango_layout_set_wrap(layout[i], PANGO_WRAP_WORD);
    pango_layout_set_width(layout[i], 600 * PANGO_SCALE);
  }

  /* A first layout of every line loads the fonts. */
  int height = 0, laidLines = 0, characters = 0;
  PangoRectangle logical;
  for (int i = 0; i < count; i++)
  {
    pango_layout_set_markup(layout[i], line[i], length[i]);
    pango_layout_get_pixel_extents(layout[i], NULL, &logical);
    height += logical.height;
    laidLines += pango_layout_get_line_count(layout[i]);
    characters += pango_layout_get_character_count(layout[i]);
  }

  /* Each figure is the fastest of the rounds (the machine may be busy). */
  double reflowMs = 1e9, resizeMs = 1e9, start;
  for (int r = 0; r < rounds; r++)
  {
    start = nowMs();
    for (int i = 0; i < count; i++)
    {
      pango_layout_set_markup(layout[i], line[i], length[i]);
      pango_layout_get_pixel_extents(layout[i], NULL, &logical);
    }
    if (nowMs() - start < reflowMs)
      reflowMs = nowMs() - start;
  }
  for (int r = 0; r < rounds; r++)
  {
    start = nowMs();
    for (int i = 0; i < count; i++)
    {
      pango_layout_set_width(layout[i], (r % 2 ? 600 : 400) * PANGO_SCALE);
      pango_layout_get_pixel_extents(layout[i], NULL, &logical);
    }
    if (nowMs() - start < resizeMs)
      resizeMs = nowMs() - start;
  }

  printf("chat lines %d characters %d height600 %d laidOutLines %d\n", count, characters, height, laidLines);
  printf("reflow ms %.3f resize ms %.3f\n", reflowMs, resizeMs);

  /* One layout holding the whole chat, as the engine's control holds it: Pango's time grows with the square of
   * the paragraphs there, so it is measured once, on request. */
  if (wholeText)
  {
    for (int i = 0; i < count - 1; i++)
      line[i][length[i]] = '\n';
    PangoLayout* whole = pango_layout_new(context);
    pango_layout_set_font_description(whole, font);
    pango_layout_set_wrap(whole, PANGO_WRAP_WORD);
    pango_layout_set_width(whole, 600 * PANGO_SCALE);
    start = nowMs();
    pango_layout_set_markup(whole, text, (int)size);
    pango_layout_get_pixel_extents(whole, NULL, &logical);
    printf("whole text in one layout: reflow ms %.3f height600 %d\n", nowMs() - start, logical.height);
    g_object_unref(whole);
  }

  for (int i = 0; i < count; i++)
    g_object_unref(layout[i]);
  g_free(layout);
  g_free(line);
  g_free(length);
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(map);
  g_free(text);
  return 0;
}
