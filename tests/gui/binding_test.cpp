// The native object binding seen from xBase: properties, events with by-reference arguments,
// callbacks through messages, xBase subclasses, ownership and the GUI errors.
#include <gtest/gtest.h>

#include "gui/core/guierror.h"
#include "gui/core/tobject.h"
#include "tests/gui/probe.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Exercises a native probe class from xBase code and compares the text each function returns with
// the expected one. A function strings together property values, event results and caught errors,
// so one comparison checks a whole sequence and its order. CaughtText turns an error into text,
// which lets the function go on after a call that must fail. The tests on ownership and subclasses
// also compare the number of live objects before and after, so an object left behind fails them.
const char* kProgram = R"(
FUNCTION Properties()
   LOCAL o := TPROBE():Create(), c
   o:Value := 42
   o:Name := "caja"
   o:Flag := .T.
   o:Value := "not a number"
   c := LTRIM(STR(o:Value)) + " " + o:Name + " " + IIF(o:Flag, "T", "F") + " " + o:ClassName()
   c += " | " + CaughtText({|| o:Left := 3 })
   o:Destroy()
   RETURN c

FUNCTION Events()
   LOCAL o := TPROBE():Create(), c := ""
   c += o:Fire(5) + " | "
   o:OnFire := {|oSelf, nKey, lGo| nKey := nKey * 2, lGo := .F., oSelf:Value := 7 }
   c += o:Fire(5) + " " + LTRIM(STR(o:Value)) + " | "
   o:OnFire := {|oSelf, nKey, lGo| nKey := "text", lGo := 3 }
   c += o:Fire(5) + " | "
   o:OnFire := {|oSelf, nKey| nKey := 99 }
   c += CaughtText({|| o:OnFire := 12 }) + " | "
   c += o:Fire(5) + " | "
   o:OnFire := NIL
   c += VALTYPE(o:OnFire) + " " + o:Fire(1)
   o:Destroy()
   RETURN c

FUNCTION DestroyTwice()
   LOCAL o := TPROBE():Create(), c
   o:Destroy()
   c := CaughtText({|| o:Destroy() }) + " | " + CaughtText({|| o:Value })
   RETURN c

FUNCTION Owners()
   LOCAL oOwner := TPROBE():Create(), a := TPROBE():Create(oOwner), b := TPROBE():Create(oOwner)
   LOCAL cLog := ""
   a:Name := "a"
   b:Name := "b"
   a:OnDestroy := {|o| cLog += o:Name }
   b:OnDestroy := {|o| cLog += o:Name }
   cLog += LTRIM(STR(oOwner:Owned())) + " "
   oOwner:Destroy()
   RETURN cLog + " " + CaughtText({|| a:Value })

CLASS TMyProbe FROM TPROBE
   DATA cMoves INIT ""
   METHOD SetBounds(l, t, w, h)
   METHOD Destroy()
ENDCLASS

METHOD SetBounds(l, t, w, h) CLASS TMyProbe
   ::cMoves += LTRIM(STR(l)) + "," + LTRIM(STR(t)) + "," + LTRIM(STR(w)) + "," + LTRIM(STR(h)) + ";"
   RETURN Super:SetBounds(l, t, w, h)

METHOD Destroy() CLASS TMyProbe
   PUBLIC cDestroyed
   cDestroyed := "mine "
   RETURN Super:Destroy()

FUNCTION Subclass()
   LOCAL o := TMyProbe():Create(), o2 := TMyProbe():Create(), c
   o:Move(10)
   o:Move(11)
   c := o:cMoves + " " + LTRIM(STR(o:Left)) + " " + o:ClassName()
   o2:Value := 5
   o:Value := 9
   c += " " + LTRIM(STR(o2:Value)) + LTRIM(STR(o:Value))
   o:Destroy()
   o2:Destroy()
   RETURN c + " " + cDestroyed

FUNCTION OwnedSubclass()
   LOCAL oOwner := TPROBE():Create(), o := TMyProbe():Create(oOwner)
   PUBLIC cDestroyed := ""
   oOwner:Destroy()
   RETURN cDestroyed + CaughtText({|| o:Value })

FUNCTION Language()
   RETURN CaughtText({|| o := TPROBE():Create(), o:Destroy(), o:Destroy() })
)";

class Binding : public XbaseTest {
 protected:
  void SetUp() override {
    // The TPROBE name is bound to its native class function here, before the program that calls it
    // runs.
    start(kProgram, {makeNameRecord("TPROBE", &kNative<ProbeClassFunction>)});
  }
};

TEST_F(Binding, PropertiesAreMessagePairsAndReadOnlyOnesRefuse) {
  // Assigning text to Value leaves the 42 in place, while assigning to Left raises the error shown
  // after the bar.
  EXPECT_EQ(run("PROPERTIES"), "42 caja T TPROBE | BASE 1005 Escritura no autorizada");
}

TEST_F(Binding, EventsTakeBlocksAndReadBackMatchingReferences) {
  // With no block, 5 comes back unchanged. The first block doubles it to 10 and clears lGo; the
  // second assigns values of the wrong types, which are dropped, giving 5 T again. The refused
  // OnFire := 12 keeps the block before it, hence 99 T.
  EXPECT_EQ(run("EVENTS"),
            "5 T | 10 F 7 | 5 T | GUI 6001 Error de argumento | 99 T | U 1 T");
}

TEST_F(Binding, ASecondDestroyAnswersTheInvalidObjectErrorInBothLanguages) {
  EXPECT_EQ(run("DESTROYTWICE"),
            "GUI 6021 No es un objeto v\xE1lido. | GUI 6021 No es un objeto v\xE1lido.");
  SetLanguage(2);
  EXPECT_EQ(run("DESTROYTWICE"), "GUI 6021 It is not a valid object. | GUI 6021 It is not a valid object.");
  // Back to language 1, whose Spanish texts the other tests expect.
  SetLanguage(1);
}

TEST_F(Binding, AnOwnerDestroysItsChildrenLastInsertedFirst) {
  size_t before = LiveObjectCount();
  // The 2 is the owner's count of children. Then b, created last, logs its name before a, and each
  // can still read its Name inside OnDestroy.
  EXPECT_EQ(run("OWNERS"), "2 ba GUI 6021 No es un objeto v\xE1lido.");
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(Binding, XbaseSubclassesOverrideCallbacksAndDestroy) {
  size_t before = LiveObjectCount();
  // Each native Move comes back through the xBase SetBounds, which logs it and passes it on, so
  // Left ends at 11. The 59 is o2's 5 and o's 9, which shows that two instances keep separate
  // values.
  EXPECT_EQ(run("SUBCLASS"), "10,0,0,0;11,0,0,0; 11 TMYPROBE 59 mine ");
  // The variable is emptied before the owner goes, so "mine" can only come from the xBase Destroy
  // called on the owned object.
  EXPECT_EQ(run("OWNEDSUBCLASS"), "mine GUI 6021 No es un objeto v\xE1lido.");
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace tarn::gui::testing
