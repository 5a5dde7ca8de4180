// The platform layer's baseline on the headless backend: the life of 1,000 child windows
// (and of 250 and 4,000, to show how it scales),
// a million sent messages, and 10,000 runs of text drawn into a window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace {

using namespace tarn::win;

constexpr int kChildren = 1000;
constexpr int kMessages = 1000000;
constexpr int kTextRuns = 10000;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) return LRESULT(w + 1);
  return DefWindowProc(hwnd, msg, w, l);
}

long paints = 0;

LRESULT PaintingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    paints++;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, r.right, r.bottom);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

// A fresh display with the benchmark's classes and a visible top-level window.
HWND StartDisplay() {
  tarn::headless::Start(1024, 768);
  WNDCLASS wc;
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "BenchCounting";
  wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClass(&wc);
  wc.lpfnWndProc = PaintingProc;
  wc.lpszClassName = "BenchPainting";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "BenchCounting", "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            0, 0, 1000, 700, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(top, SW_SHOWNORMAL);
  tarn::headless::Pump();
  return top;
}

// The arguments are the number of siblings and whether they clip each other; past a
// screenful they overlap in layers, so every child still has the same area to paint and the
// figures show how the cost grows.
void BM_ChildWindowLife(benchmark::State& state) {
  HWND top = StartDisplay();
  const int count = int(state.range(0));
  const DWORD clip = state.range(1) ? WS_CLIPSIBLINGS : 0;
  std::vector<HWND> children(static_cast<size_t>(count));
  paints = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; i++) {
      children[size_t(i)] = CreateWindowEx(0, "BenchPainting", "",
                                           WS_CHILD | WS_VISIBLE | WS_BORDER | clip, (i % 40) * 24,
                                           (i / 40 % 25) * 26, 24, 26, top,
                                           HandleFrom<HMENU>(uintptr_t(i + 1)), nullptr, nullptr);
    }
    UpdateWindow(top);
    tarn::headless::Pump();
    for (HWND child : children) DestroyWindow(child);
    benchmark::DoNotOptimize(children[0]);
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Every child is painted once per turn; a lower figure means the numbers measure less.
  state.counters["paints_per_child"] = double(paints) / double(state.iterations()) / count;
  tarn::win::ResetPlatform();
}
BENCHMARK(BM_ChildWindowLife)
    ->ArgsProduct({{250, kChildren, 4000}, {0, 1}})
    ->ArgNames({"children", "clipsiblings"})
    ->Unit(benchmark::kMillisecond);

void BM_SendMessage(benchmark::State& state) {
  HWND top = StartDisplay();
  for (auto _ : state) {
    LRESULT sum = 0;
    for (int i = 0; i < kMessages; i++) sum += SendMessage(top, WM_USER, WPARAM(i & 0xFF), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  tarn::win::ResetPlatform();
}
BENCHMARK(BM_SendMessage)->Unit(benchmark::kMillisecond);

void BM_TextRuns(benchmark::State& state) {
  HWND top = StartDisplay();
  LOGFONT lf;
  lf.lfHeight = -11;
  snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "MS Sans Serif");
  HFONT font = CreateFontIndirect(&lf);
  HDC dc = GetDC(top);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  static const char* const kRuns[4] = {"Nombre del cliente", "Importe: 1.234,56",
                                       "Fecha de alta 12/05/98", "Observaciones"};
  for (auto _ : state) {
    for (int i = 0; i < kTextRuns; i++) {
      const char* text = kRuns[i & 3];
      TextOut(dc, (i % 8) * 120, (i / 8 % 40) * 16, text, int(strlen(text)));
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextRuns);
  SelectObject(dc, old);
  ReleaseDC(top, dc);
  DeleteObject(font);
  tarn::win::ResetPlatform();
}
BENCHMARK(BM_TextRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
