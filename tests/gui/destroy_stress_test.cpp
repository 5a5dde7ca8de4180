// Random control trees whose events destroy random objects (themselves and their form
// included), driven by random input on the headless display.  The sanitizers and the leak
// check watch; afterwards every object is either alive or answers the destroyed-object error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "vm/array.h"

#include "gui/core/tobject.h"
#include "gui/core/vgui.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "vm/native.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Builds a random tree of controls, feeds it random mouse, key and close input, and builds another
// whenever no visible form is active. KillRandom runs in the event handlers: one time in four it
// destroys the sender, one in four a random object of the current tree, and otherwise nothing.
// Kill swallows the error of destroying an object that is already gone. Build replaces aAll for
// each tree, while aEvery, nFired and nGone last for the whole run, so CHECK can visit each object
// created.
const char* kProgram = R"(
FUNCTION Rand(n)
   nSeed := (nSeed * 16807) % 2147483647
   RETURN INT(nSeed % n) + 1

FUNCTION Kill(o)
   LOCAL bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      o:Destroy()
   RECOVER
   END SEQUENCE
   ERRORBLOCK(bOld)
   RETURN NIL

FUNCTION KillRandom(oSelf)
   LOCAL n := Rand(4)
   nFired++
   IF n == 1
      Kill(oSelf)
   ELSEIF n == 2
      Kill(aAll[Rand(LEN(aAll))])
   ENDIF
   RETURN NIL

FUNCTION Grow(oParent, nDepth)
   LOCAL i, o
   FOR i := 1 TO Rand(4)
      IF LEN(aAll) >= 50
         EXIT
      ENDIF
      o := TWINCONTROL():Create(oParent)
      o:SetBounds(Rand(200) - 1, Rand(150) - 1, Rand(120) + 10, Rand(90) + 10)
      o:TabStop := .T.
      o:OnClick := {|x| KillRandom(x) }
      o:OnMouseUp := {|x| KillRandom(x) }
      o:OnKeyDown := {|x, nKey| KillRandom(x) }
      o:OnExit := {|x| KillRandom(x) }
      AADD(aAll, o)
      AADD(aEvery, o)
      IF nDepth < 4
         Grow(o, nDepth + 1)
      ENDIF
   NEXT
   RETURN NIL

FUNCTION Build(n)
   LOCAL f
   PUBLIC nSeed := n, aAll := {}
   IF TYPE("nFired") != "N"
      PUBLIC nFired := 0, nGone := 0, aEvery := {}
   ENDIF
   f := TFORM():Create(APPLICATION)
   f:SetBounds(0, 0, 320, 240)
   f:OnClose := {|x, nAction| nAction := Rand(4) - 1, KillRandom(x) }
   AADD(aAll, f)
   AADD(aEvery, f)
   Grow(f, 1)
   f:Show()
   RETURN NIL

FUNCTION Check()
   LOCAL i, c := "", bOld := ERRORBLOCK({|e| BREAK(e)}), o, r
   FOR i := 1 TO LEN(aEvery)
      o := aEvery[i]
      BEGIN SEQUENCE
         o:Left
         r := "alive"
      RECOVER USING r
         r := IIF(r:SubCode == 6021, "gone", "other " + r:Description)
      END SEQUENCE
      IF r == "alive"
         o:Destroy()
      ELSEIF r == "gone"
         nGone++
      ELSE
         c += r + ";"
      ENDIF
   NEXT
   ERRORBLOCK(bOld)
   RETURN c

FUNCTION Counts()
   RETURN {nFired, nGone}
)";

class DestroyStress : public XbaseTest {
 protected:
  void SetUp() override {
    startGui(kProgram);
  }
};

TEST_F(DestroyStress, RandomInputNeverTouchesADestroyedObject) {
  size_t before = LiveObjectCount();
  // A fixed seed makes each run draw the same numbers.
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Gives 0 to n - 1. The low 8 bits are dropped because in a generator that wraps at a power of
    // two they repeat after short cycles.
    return (seed >> 8) % n;
  };
  static const int kKeys[] = {win::VK_TAB, win::VK_RETURN, win::VK_ESCAPE, win::VK_DOWN, 'A'};
  int built = 0;
  auto build = [&] {
    PushSymbol(findOrCreate("BUILD"));
    PushNil();
    // The tree's number is also its random seed, counted from 1: with a seed of 0 the program's
    // Rand would multiply 0 forever and always answer 1.
    PushInt32(int32_t(++built));
    // The symbol, an empty self and then the argument must be pushed in this order; the 1 counts
    // only the argument.
    CallFromNative(1);
  };
  for (int i = 0; i < 10000; ++i) {
    {
      // a new tree once the form is gone or hidden
      win::HWND active = win::GetActiveWindow();
      if (!active || !win::IsWindowVisible(active)) build();
      // The ranges reach a little past the 320 by 240 form, so some input lands outside it.
      int x = int(next(330)), y = int(next(250));
      switch (next(6)) {
        case 0: headless::MouseDown(x, y, next(2)); break;
        case 1: headless::MouseUp(x, y, next(2)); break;
        case 2: headless::Click(x, y); break;
        case 3: headless::KeyPress(kKeys[next(5)]); break;
        case 4: headless::MouseMove(x, y); break;
        default:
          // One round in six gets here and one in twenty of those posts a close, about 83 in the
          // 10000 rounds.
          if (next(20) == 0) {
            win::HWND w = win::GetActiveWindow();
            if (w) win::PostMessage(w, win::WM_CLOSE, 0, 0);
          }
          break;
      }
      // Handles what the step queued, the posted close included, before the next round looks for
      // the active window.
      headless::Pump();
    }
  }
  // CHECK destroys the objects still alive and counts the gone ones, so it must come before both
  // the live count and COUNTS; nGone is 0 until then.
  EXPECT_EQ(run("CHECK"), "");
  EXPECT_EQ(LiveObjectCount(), before);
  // the input reached the handlers, and they did destroy objects
  Item counts = runItem("COUNTS");
  std::printf("events fired %g, objects destroyed by events %g\n", numberOf(*arrayElement(counts, 1)),
              numberOf(*arrayElement(counts, 2)));
  EXPECT_GT(numberOf(*arrayElement(counts, 1)), 100);
  // Objects that went down with a destroyed parent count as well, not only those named in a Kill.
  EXPECT_GT(numberOf(*arrayElement(counts, 2)), 20);
}

}  // namespace
}  // namespace tarn::gui::testing
