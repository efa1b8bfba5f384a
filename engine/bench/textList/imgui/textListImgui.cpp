// The text list benchmark, Dear ImGui side: the same 10 000 rows as the engine's run (../vorant/main.cs), kept by
// the program in a vector as an immediate-mode GUI expects, and drawn as a two-column table (the first column 200
// pixels wide, cells clipped) inside a scrolling child that fills an 800 x 600 window, with a list clipper so only
// the rows in view are submitted. Rows are selectable, row 5 selected. It times adding the rows (formatting the
// text and storing it), the same loop without storing, the same stable sorts with the same comparisons (first
// column ignoring ASCII case, second column by its leading number), clearing the rows, and whole frames scrolled
// by one row a frame (SDL2 + the fixed-function OpenGL 2 backend, vertical sync off, glFinish after the swap, as
// the engine does), then the same frames with an empty window. Each figure is the fastest of several rounds
// (adding and the loop: blocks of 20 rounds; frames: blocks of 100).
// Usage: textListImgui font.ttf pixelSize
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000, kRounds = 5, kFrames = 500;

struct Row
{
  int id;
  std::string text;
  bool active;
};

double nowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string rowText(int i)
{
  const int a = int((long long)i * 7919 % 10007);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Row%d item%d\t%d", a % 97, a, int((long long)i * 104729 % 100003));
  return buffer;
}

const char* columnText(const char* text, int column)
{
  for (int i = 0; i < column; ++i)
  {
    const char* tab = std::strchr(text, '\t');
    if (!tab)
      return "";
    text = tab + 1;
  }
  return text;
}

int compareNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b)
  {
    int x = (unsigned char)*a, y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z')
      x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z')
      y += 'a' - 'A';
    if (x != y || !x)
      return x - y;
  }
}

void sortAlpha(std::vector<Row>& rows, int column, bool increasing)
{
  std::stable_sort(rows.begin(), rows.end(), [=](const Row& a, const Row& b) {
    const int order = compareNoCase(columnText(a.text.c_str(), column), columnText(b.text.c_str(), column));
    return increasing ? order < 0 : order > 0;
  });
}

void sortNumber(std::vector<Row>& rows, int column, bool increasing)
{
  std::stable_sort(rows.begin(), rows.end(), [=](const Row& a, const Row& b) {
    const float x = std::strtof(columnText(a.text.c_str(), column), nullptr);
    const float y = std::strtof(columnText(b.text.c_str(), column), nullptr);
    return increasing ? x < y : x > y;
  });
}

} // namespace

int main(int argc, char** argv)
{
  const char* fontFile = argc > 1 ? argv[1] : nullptr;
  const float fontSize = argc > 2 ? float(std::atof(argv[2])) : 14.0f;

  if (SDL_Init(SDL_INIT_VIDEO) != 0)
  {
    std::printf("textList: no video (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("textList", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl)
  {
    std::printf("textList: no window (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  if (fontFile)
    io.Fonts->AddFontFromFileTTF(fontFile, fontSize);
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  // Rows as high as the font plus 2 pixels, as the engine's list makes them (the row height is measured by the
  // clipper from the first row and printed); a 16-pixel scroll bar.
  style.ItemSpacing.y = 0;
  style.CellPadding.y = 1;
  style.ScrollbarSize = 16;
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL2_Init();

  // ---- adding, clearing and sorting: each figure is the fastest of the rounds (the machine may be busy) ------------
  // Timed as the engine's script times them: adding in blocks of rounds that each clear the rows and add them again,
  // the block timed as a whole and its clears one by one; the block's add figure is its mean round less its mean
  // clear. The loop without storing is timed in blocks of the same number of rounds.
  constexpr int kRoundsPerBlock = 20;
  std::vector<Row> rows;
  double loopMs = 1e9, addMs = 1e9, clearMs = 1e9, roundMs = 0;
  size_t sink = 0;
  for (int block = 0; block < kRounds; ++block)
  {
    double start = nowMs();
    for (int round = 0; round < kRoundsPerBlock; ++round)
      for (int i = 0; i < kRows; ++i)
        sink += rowText(i).size();
    loopMs = std::min(loopMs, (nowMs() - start) / kRoundsPerBlock);

    double clearSum = 0;
    start = nowMs();
    for (int round = 0; round < kRoundsPerBlock; ++round)
    {
      const double clearStart = nowMs();
      rows.clear();
      rows.shrink_to_fit();
      clearSum += nowMs() - clearStart;
      for (int i = 0; i < kRows; ++i)
        rows.push_back(Row{i, rowText(i), true});
    }
    const double blockRound = (nowMs() - start) / kRoundsPerBlock;
    const double blockClear = clearSum / kRoundsPerBlock;
    if (blockRound - blockClear < addMs)
    {
      addMs = blockRound - blockClear;
      roundMs = blockRound;
    }
    clearMs = std::min(clearMs, blockClear);
  }
  std::printf("rows %zu\n", rows.size());
  std::printf("add ms %.3f loop ms %.3f addRow us %.3f clear ms %.3f round ms %.3f\n", addMs, loopMs,
              (addMs - loopMs) * 1000 / kRows, clearMs, roundMs);

  // Each round sorts one way, then the other.
  double alphaMs = 1e9, numMs = 1e9;
  for (int round = 0; round < kRounds; ++round)
  {
    double start = nowMs();
    sortAlpha(rows, 0, true);
    sortAlpha(rows, 0, false);
    alphaMs = std::min(alphaMs, (nowMs() - start) / 2);
    start = nowMs();
    sortNumber(rows, 1, true);
    sortNumber(rows, 1, false);
    numMs = std::min(numMs, (nowMs() - start) / 2);
  }
  std::printf("sort ms alphabetical %.2f numerical %.2f\n", alphaMs, numMs);
  std::printf("first %s %s\n", columnText(rows[0].text.c_str(), 1), columnText(rows[1].text.c_str(), 1));

  // ---- drawing ---------------------------------------------------------------------------------------------------------
  const int selected = 5;
  float rowHeight = 0; // measured by the clipper in the first frame
  bool quit = false;
  auto frame = [&](int f, bool list) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
      ImGui_ImplSDL2_ProcessEvent(&event);
      if (event.type == SDL_QUIT)
        quit = true;
    }
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    if (list && ImGui::BeginTable("rows", 2, ImGuiTableFlags_ScrollY, ImVec2(800, 600)))
    {
      ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 200);
      ImGui::TableSetupColumn("number", ImGuiTableColumnFlags_WidthStretch);
      if (rowHeight > 0)
        ImGui::SetScrollY(float(f % 9000) * rowHeight);
      ImGuiListClipper clipper;
      clipper.Begin(int(rows.size()));
      while (clipper.Step())
      {
        if (rowHeight == 0 && clipper.ItemsHeight > 0)
          rowHeight = clipper.ItemsHeight;
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r)
        {
          const Row& row = rows[size_t(r)];
          const char* text = row.text.c_str();
          const char* tab = std::strchr(text, '\t');
          ImGui::TableNextRow();
          ImGui::TableSetColumnIndex(0);
          ImGui::PushID(row.id);
          ImGui::Selectable("##row", r == selected, ImGuiSelectableFlags_SpanAllColumns);
          ImGui::PopID();
          ImGui::SameLine();
          ImGui::TextUnformatted(text, tab ? tab : nullptr);
          ImGui::TableSetColumnIndex(1);
          ImGui::TextUnformatted(tab ? tab + 1 : "");
        }
      }
      ImGui::EndTable();
    }
    ImGui::End();
    ImGui::Render();
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
    glFinish();
  };
  // Frames in blocks of 100; the fastest block's mean.
  auto timeFrames = [&](bool list) {
    for (int f = 0; f < 30; ++f)
      frame(f, list);
    double best = 1e9;
    for (int block = 0, f = 0; block < kFrames / 100 && !quit; ++block)
    {
      const double start = nowMs();
      for (int i = 0; i < 100; ++i)
        frame(f++, list);
      best = std::min(best, (nowMs() - start) / 100);
    }
    return best;
  };
  const double listMs = timeFrames(true);
  const double emptyMs = timeFrames(false);
  std::printf("rowHeight %.2f rowsShown %d\n", rowHeight, int(600 / rowHeight + 0.999f));
  std::printf("frame ms list %.3f empty %.3f\n", listMs, emptyMs);
  if (sink == 0)
    std::printf("\n");

  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
