// The demonstration's own form class (app/tform1.prg) on the headless display: which control
// has the focus at start, and the walk of Tab and Shift+Tab through the whole tab order once
// every sheet is open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

const char* kDriver = R"(
FUNCTION StartAsShipped()
   PUBLIC DEMOFORM := TFORM1()
   DEMOFORM:Create(APPLICATION)  // the class's Create answers NIL
   DEMOFORM:Show()
   RETURN FocusName()

FUNCTION OpenEverySheet()
   DEMOFORM:ExplorerBar1:AutoExpand := .F.
   AEVAL(DEMOFORM:ExplorerBar1:Pages, {|p| p:Expanded := .T. })
   DEMOFORM:Edit1:SetFocus()
   RETURN FocusName()

FUNCTION FocusName()
   LOCAL c := "", f := DEMOFORM
   c += IIF(f:Edit1:Focused, "Edit1", "") + IIF(f:Button1:Focused, "Button1", "")
   c += IIF(f:TreeView1:Focused, "TreeView1", "") + IIF(f:CheckBox1:Focused, "CheckBox1", "")
   c += IIF(f:RadioButton8:Focused, "RadioButton8", "")
   RETURN IIF(EMPTY(c), "none", c)
)";

// The form module as the program has it, without the header the program build supplies.
std::string FormModule() {
  std::ifstream in(TARN_APP_DIR "/tform1.prg");
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  size_t include = source.find("#include \"vgui.ch\"");
  if (include != std::string::npos) source.erase(include, source.find('\n', include) - include);
  return "MEMVAR Application, Screen, Printer, Form1\n" + source;
}

class DemoForm : public XbaseTest {
 protected:
  void SetUp() override { startGui(FormModule() + kDriver); }
};

TEST_F(DemoForm, FocusStartsOnTheTreeAndTabWalksTheWholeOrder) {
  // Edit1 and Button1 come first but sit on a closed sheet
  EXPECT_EQ(run("STARTASSHIPPED"), "TreeView1");
  ASSERT_EQ(run("OPENEVERYSHEET"), "Edit1");
  std::string forward, backward;
  for (int i = 0; i < 5; ++i) {
    headless::KeyPress(win::VK_TAB);
    headless::Pump();
    forward += run("FOCUSNAME") + " ";
  }
  for (int i = 0; i < 5; ++i) {
    headless::KeyDown(win::VK_SHIFT);
    headless::KeyPress(win::VK_TAB);
    headless::KeyUp(win::VK_SHIFT);
    headless::Pump();
    backward += run("FOCUSNAME") + " ";
  }
  EXPECT_EQ(forward, "Button1 TreeView1 CheckBox1 RadioButton8 Edit1 ");
  EXPECT_EQ(backward, "RadioButton8 CheckBox1 TreeView1 Button1 Edit1 ");
}

}  // namespace
}  // namespace tarn::gui::testing
