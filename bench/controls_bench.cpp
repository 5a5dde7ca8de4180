// The predefined controls on the headless backend: 100,000 characters typed into a word-wrapped
// multi-line Edit, 10,000 tree items inserted, expanded and painted once, and a combo box of
// 10,000 strings opened. Prints timings; asserts nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace {

using namespace tarn::win;

// Times three control workloads, each as a benchmark that starts a headless display, creates one
// child control under a plain top-level window, drives it with SendMessage and ends with
// ResetPlatform. All of that happens inside the timed loop, so display start-up and teardown count
// in the figures. Each benchmark also reads a number back from its control as a counter, which
// shows whether the work took place.
LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

HWND StartDisplay() {
  tarn::headless::Start(1024, 768);
  WNDCLASS wc;
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "BenchControls";
  wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "BenchControls", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                            600, nullptr, nullptr, nullptr, nullptr);
  tarn::headless::Pump();
  return top;
}

HWND Child(HWND parent, const char* cls, DWORD style, int w, int h) {
  return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                        HandleFrom<HMENU>(1), nullptr, nullptr);
}

void TypeIntoMemo(benchmark::State& state) {
  const std::string words = "El veloz murci\xE9lago hind\xFA com\xEDa feliz cardillo y kiwi. ";
  for (auto _ : state) {
    HWND top = StartDisplay();
    // There is no ES_AUTOHSCROLL, so long text wraps at the window's width and typing has to keep
    // the wrapping up to date.
    HWND memo = Child(top, "Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 400, 300);
    SetFocus(memo);
    for (int i = 0; i < 100000; i++) {
      // Every 700th character is a return: i = 699, 1399 and so on up to 99399, which makes 142
      // paragraph breaks.
      char c = (i % 700 == 699) ? '\r' : words[size_t(i) % words.size()];
      // The cast through uint8_t keeps an accented byte positive: 0xE9 arrives as 233, not as a
      // sign-extended huge WPARAM.
      SendMessage(memo, WM_CHAR, WPARAM(uint8_t(c)), 0);
    }
    tarn::headless::Pump();
    state.counters["lines"] = double(SendMessage(memo, EM_GETLINECOUNT, 0, 0));
    ResetPlatform();
  }
}
BENCHMARK(TypeIntoMemo)->Iterations(1)->Unit(benchmark::kMillisecond);

void TreeOfTenThousand(benchmark::State& state) {
  for (auto _ : state) {
    HWND top = StartDisplay();
    HWND tree = Child(top, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 300, 500);
    std::vector<HTREEITEM> roots;
    TVINSERTSTRUCT ins;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    for (int r = 0; r < 100; r++) {
      std::string t = "Carpeta " + std::to_string(r);
      ins.hParent = TVI_ROOT;
      ins.item.pszText = t.data();
      // The message returns the new item's handle, which becomes the parent of the next 99
      // inserts. 100 roots and 100 * 99 children give the 10,000 items.
      auto root = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
      roots.push_back(root);
      for (int c = 0; c < 99; c++) {
        std::string ct = "Documento " + std::to_string(c);
        ins.hParent = root;
        ins.item.pszText = ct.data();
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
      }
    }
    // Expansion waits until all the children exist, and the single synchronous paint comes after
    // it.
    for (HTREEITEM r : roots) SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(HandleValue(r)));
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    state.counters["items"] = double(SendMessage(tree, TVM_GETCOUNT, 0, 0));
    ResetPlatform();
  }
}
BENCHMARK(TreeOfTenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);

void OpenBigCombo(benchmark::State& state) {
  for (auto _ : state) {
    HWND top = StartDisplay();
    HWND combo = Child(top, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 200, 300);
    for (int i = 0; i < 10000; i++) {
      std::string t = "Elemento " + std::to_string(i);
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    // The selection is zero-based and set before opening, so the list opens with an item from its
    // middle selected.
    SendMessage(combo, CB_SETCURSEL, 5000, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    tarn::headless::Pump();
    state.counters["dropped"] = double(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    ResetPlatform();
  }
}
BENCHMARK(OpenBigCombo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
