// The GUI library's costs on the headless display, from xBase: a form with 200 controls made,
// shown and destroyed; 100,000 button presses through Perform into an xBase OnClick; one
// double-buffered paint of a 523x434 form with 50 children.  Prints; asserts nothing.
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "gui/core/tobject.h"
#include "gui/core/vgui.h"
#include "gui/core/wincontrol.h"
#include "image/module.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace {

using namespace tarn;
using Clock = std::chrono::steady_clock;

// Compiles a small xBase program, links it into the runtime and calls its two functions from C++
// to time the GUI library. Build leaves the form and a zeroed click counter in PUBLIC variables,
// and Drop later uses them to destroy the form and return the count, so each build needs its
// dropForm before the next. Build's result is the first control, from which main reaches the
// native object and its window.
const char* kProgram = R"(
FUNCTION Build(nControls, nWidth, nHeight)
   LOCAL f := TFORM():Create(APPLICATION), i, o
   PUBLIC oForm := f, oFirst, nClicks := 0
   f:SetBounds(0, 0, nWidth, nHeight)
   FOR i := 1 TO nControls
      o := TWINCONTROL():Create(f)
      o:SetBounds((i % 10) * 50, INT(i / 10) * 20, 48, 18)
      o:OnClick := {|| nClicks++ }
      IF i == 1
         oFirst := o
      ENDIF
   NEXT
   f:Show()
   RETURN oFirst

FUNCTION Drop()
   oForm:Destroy()
   RETURN nClicks
)";

// Storage for the linked program. Functions point into pcode and at the records, and records point
// at functions, so none of these vectors may reallocate once its addresses are taken.
struct Module {
  std::vector<std::vector<uint8_t>> pcode;
  std::vector<Function> functions;
  std::vector<NameRecord> records;
};

Module* load() {
  compiler::CompileOptions options;
  compiler::Diagnostics diag;
  auto m = compiler::compileModule("gui_bench.prg", kProgram, options, diag);
  if (!m) {
    std::fprintf(stderr, "%s\n", diag.format().c_str());
    std::exit(1);
  }
  // Call load once: a second call would append to these same vectors and could move functions that
  // records already point to.
  static Module module;  // lives as long as the run that links it
  Module* lm = &module;
  // The records get their full size first, because each function stores the address of record 0.
  lm->records.resize(m->records.size());
  for (auto& p : m->procedures) lm->pcode.push_back(std::move(p.pcode));
  for (auto& code : lm->pcode) lm->functions.push_back({nullptr, code.data(), &lm->records[0]});
  for (size_t r = 1; r < m->records.size(); ++r) {
    const auto& rec = m->records[r];
    // A negative procedure index means that the module has no body for the name, so its record
    // gets a null function.
    lm->records[r] = makeNameRecord(rec.name.c_str(), rec.procedure >= 0 ? &lm->functions[rec.procedure] : nullptr, rec.kind);
  }
  return lm;
}

// Pushes the symbol, a NIL in the self position and then the arguments in declaration order. The 3
// given to CallFromNative must match the number of arguments pushed.
Item build(int controls, int width, int height) {
  PushSymbol(findOrCreate("BUILD"));
  PushNil();
  PushInt32(controls);
  PushInt32(width);
  PushInt32(height);
  CallFromNative(3);
  return *returnSlot();
}

double dropForm() {
  runProcedure("DROP");
  return numberOf(*returnSlot());
}

double ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main() {
  setenv("TARN_BACKEND", "headless", 1);
  Module* m = load();
  addModule(m->records.data(), m->records.size());
  gui::RequestGui();
  static char name[] = "gui_bench";
  static char* argv[] = {name, nullptr};
  if (!runtimeStart(1, argv)) return 1;

  auto t = Clock::now();
  constexpr int kForms = 20;
  for (int i = 0; i < kForms; ++i) {
    build(200, 523, 434);
    dropForm();
  }
  std::printf("form with 200 controls, made, shown and destroyed: %.2f ms each\n", ms(t) / kForms);

  Item first = build(10, 523, 434);
  auto* button = static_cast<gui::TWinControl*>(gui::NativeOf(first));
  constexpr int kPresses = 100000;
  t = Clock::now();
  for (int i = 0; i < kPresses; ++i) {
    // The position packs y in the high word and x in the low word: 0x00050005 is (5, 5), inside
    // the 48x18 control.
    button->Perform(win::WM_LBUTTONDOWN, win::MK_LBUTTON, 0x00050005);
    button->Perform(win::WM_LBUTTONUP, 0, 0x00050005);
  }
  // The time is taken before dropForm, so destroying the form is not charged to the presses.
  double pressMs = ms(t);
  double clicks = dropForm();
  std::printf("%d button down/up pairs into an xBase OnClick: %.0f ns each (%g clicks)\n", kPresses,
              pressMs * 1e6 / kPresses, clicks);

  Item any = build(50, 523, 434);
  auto* child = static_cast<gui::TWinControl*>(gui::NativeOf(any));
  // Build returns a control, not the form, so the form's window is found as that control's parent.
  win::HWND form = win::GetParent(child->hwnd);
  constexpr int kPaints = 50;
  t = Clock::now();
  for (int i = 0; i < kPaints; ++i) {
    // RDW_UPDATENOW makes the paint happen before the call returns; otherwise the loop would
    // mostly time invalidation.
    win::RedrawWindow(form, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  }
  std::printf("double-buffered paint of a 523x434 form with 50 children: %.2f ms each\n", ms(t) / kPaints);
  dropForm();
  runtimeStop();
  return 0;
}
