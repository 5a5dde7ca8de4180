// The ready-made boxes on the headless display: each box is read while its modal loop waits
// (title, icon, label, buttons and their places), then answered with a click, a key or the
// window's close box; the program sees the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/core/guierror.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/win.h"
#include "platform/win/queue.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Each function packs what it saw into one string, which the test compares whole. Variables passed
// with @ are written back by the box, so the string shows both the answer and the variable.
// MsgCases runs language 1 before 0, then kinds 0 to 3, then button sets 0 to 6; the checking
// loops in MessageBoxLayoutCaptionsAndResults follow the same order.
const char* kProgram = R"(
FUNCTION MsgCases()
   LOCAL c := "", nLang, nKind, nButtons
   FOR nLang := 1 TO 0 STEP -1
      APPLICATION:Language := nLang
      FOR nKind := 0 TO 3
         FOR nButtons := 0 TO 6
            c += N(MSGBOX("Texto de prueba", nKind, nButtons)) + " "
         NEXT
      NEXT
   NEXT
   APPLICATION:Language := 1
   RETURN c

FUNCTION ConfirmClosed()
   RETURN N(MSGBOX("¿Guardar los cambios?", 3, 4))

FUNCTION Kind4()
   LOCAL o := MSGBOX("Espere", 4, 6), c
   c := "[" + o:Caption + "] " + N(o:BorderStyle) + " " + IIF(o:Visible, "shown", "hidden") + " " + ;
        o:Controls[1]:ClassName() + " " + N(o:Controls[1]:Width - o:ClientWidth)
   o:Destroy()
   RETURN c

FUNCTION InputText()
   LOCAL cName := SPACE(8), n
   n := INPUTBOX("Alta", "Nombre:", @cName, "@!", 100)
   RETURN N(n) + " [" + cName + "]"

FUNCTION InputCancelled()
   LOCAL nAge := 30, n
   n := INPUTBOX("Alta", "Edad:", @nAge, "999")
   RETURN N(n) + " " + N(nAge)

FUNCTION InputNumber()
   LOCAL nAge := 0, n
   n := INPUTBOX("Alta", "Edad:", @nAge, "999")
   RETURN N(n) + " " + VALTYPE(nAge) + N(nAge)

FUNCTION InputRequired()
   LOCAL cName := SPACE(5), n
   n := INPUTBOX("Alta", "Nombre:", @cName, NIL, NIL, NIL, .T., NIL, "*")
   RETURN N(n) + " [" + cName + "]"

FUNCTION InputMissing()
   RETURN Caught({|| INPUTBOX("Alta", "Nombre:") }) + " " + Caught({|| INPUTBOX("Alta", "Nombre:", NIL) })

FUNCTION Choice()
   LOCAL nPick := 1, n
   n := CHOICEBOX("Fruta", "Elija una:", @nPick, {"pera", "manzana", 3, "uva"}, 120, NIL, .F., NIL, {|| "mio" })
   RETURN N(n) + " " + N(nPick)

FUNCTION ChoiceRequired()
   LOCAL nPick := 0, n
   n := CHOICEBOX("Fruta", "Elija una:", @nPick, {"pera", "manzana"}, NIL, NIL, .T.)
   RETURN N(n) + " " + N(nPick)

FUNCTION Viewer()
   APPLICATION:Language := 0
   RETURN N(TEXTBOX("Ver", {"uno", "dos"}))

FUNCTION Progress()
   LOCAL c := "", o, nCancels := 0
   c += IIF(PROGRESSBOX() == NIL, "none", "some")
   o := PROGRESSBOX(10, 50, "Copiando los ficheros")
   c += " " + o:Caption + " " + IIF(o:Visible, "shown", "hidden") + " " + N(o:ClientHeight) + " " + ;
        N(o:ClientWidth - o:Controls[2]:Width) + " " + N(o:Controls[3]:Position) + "/" + N(o:Controls[3]:Max)
   c += IIF(PROGRESSBOX(30) == o, " same ", " other ") + N(o:Controls[3]:Position)
   c += IIF(PROGRESSBOX() == NIL, " closed ", " open ") + Caught({|| o:Visible })
   c += IIF(PROGRESSBOX() == NIL, " none", " some")
   APPLICATION:Language := 0
   o := PROGRESSBOX(1, 5, "x", {|| nCancels++ })
   c += " | " + o:Caption + " " + N(o:ClientHeight) + " " + o:Controls[4]:Caption
   o:Controls[4]:Click()
   PROGRESSBOX()
   APPLICATION:Language := 1
   RETURN c + " " + N(nCancels)
)";

// A snapshot of one control. The text and rectangle stay readable after the box is gone, but hwnd
// is only good while the box is open.
struct Child {
  std::string kind;  // the window class: TButton, TLabel, TImage, TEdit, TComboBox, TMemo ...
  std::string text;
  win::RECT r;       // in the box's client coordinates
  win::HWND hwnd;
};

struct Box {
  std::string title;
  int width = 0, height = 0;  // client size
  std::vector<Child> children;
  win::HWND hwnd = nullptr;

  // Sorting by left edge makes index 0 the leftmost control whatever the window order, so
  // of("TButton")[0] is the accept button in the input and choice boxes.
  std::vector<Child> of(const std::string& kind) const {
    std::vector<Child> out;
    for (const Child& c : children)
      if (c.kind == kind) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Child& a, const Child& b) { return a.r.left < b.r.left; });
    return out;
  }
};

std::string textOf(win::HWND h) {
  int n = win::GetWindowTextLength(h);
  // One extra byte leaves room for the terminating null that GetWindowText writes; the resize then
  // cuts the string to the characters really copied.
  std::string text(size_t(n) + 1, '\0');
  text.resize(size_t(win::GetWindowText(h, text.data(), n + 1)));
  return text;
}

void collect(win::HWND top, win::HWND parent, std::vector<Child>& out) {
  for (win::HWND h = win::GetWindow(parent, win::GW_CHILD); h; h = win::GetWindow(h, win::GW_HWNDNEXT)) {
    char cls[64] = {};
    win::GetClassName(h, cls, sizeof cls);
    win::RECT r{};
    win::GetWindowRect(h, &r);
    win::POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Mapping from the screen to `top`, not to the direct parent, gives controls inside a panel
    // the same coordinate origin as controls placed straight on the box.
    win::MapWindowPoints(nullptr, top, pts, 2);
    out.push_back({cls, textOf(h), {pts[0].x, pts[0].y, pts[1].x, pts[1].y}, h});
    // Only panels are entered, so windows that another control may hold inside itself are not
    // listed as controls of the box.
    if (std::string(cls) == "TPanel") collect(top, h, out);
  }
}

Box readBox(win::HWND h) {
  Box b;
  b.hwnd = h;
  b.title = textOf(h);
  win::RECT c{};
  win::GetClientRect(h, &c);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  b.width = c.right;
  b.height = c.bottom;
  collect(h, h, b.children);
  return b;
}

void click(const Child& c, win::HWND box) {
  // Aims at the middle of the control. `box` must be the window the rectangle was measured
  // against, or the conversion to screen coordinates lands elsewhere.
  win::POINT pt{(c.r.left + c.r.right) / 2, (c.r.top + c.r.bottom) / 2};
  win::ClientToScreen(box, &pt);
  headless::AdvanceClock(1000);  // never a double click
  headless::Click(pt.x, pt.y);
}

class Boxes : public XbaseTest {
 protected:
  void SetUp() override {
    SetLanguage(1);
    startGui(kProgram);
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the fixture goes away. The language
    // is put back as well because some programs, such as Viewer, leave it at 0.
    headless::SetIdleHook(nullptr);
    SetLanguage(1);
    XbaseTest::TearDown();
  }
  // Each time a modal loop waits with a box active, answer(box, visit) acts on it; visit counts
  // the waits on the same box. Boxes are recorded in order.
  void answerWith(std::function<void(const Box&, int)> answer) {
    answer_ = std::move(answer);
    headless::SetIdleHook([this] {
      win::HWND active = win::GetActiveWindow();
      // The limit of 2000 waits is counted over the whole test, not per box, so a box that never
      // closes cannot keep the hook answering forever.
      if (!active || ++waits_ > 2000) return false;
      // A handle different from the last recorded one means a new box. It is recorded before its
      // first answer, so boxes_ holds the untouched layout, while answer_ gets a fresh reading at
      // each wait.
      if (boxes_.empty() || boxes_.back().hwnd != active) {
        boxes_.push_back(readBox(active));
        visit_ = 0;
      }
      answer_(readBox(active), visit_++);
      return true;
    });
  }
  std::vector<Box> boxes_;
  std::function<void(const Box&, int)> answer_;
  int visit_ = 0;
  int waits_ = 0;
};

// The captions and results run parallel, from left to right. The same caption can give different
// answers: Cancel is 2 in sets 3 and 4 but 3 in set 5.
struct ButtonSet {
  std::vector<const char*> spanish, english;
  std::vector<int> results;
};
const ButtonSet kSets[] = {
    {{"&Si"}, {"&Yes"}, {6}},
    {{"&Si", "&No"}, {"&Yes", "&No"}, {6, 7}},
    {{"&Aceptar"}, {"&Ok"}, {1}},
    {{"&Aceptar", "&Cancelar"}, {"&Ok", "&Cancel"}, {1, 2}},
    {{"&Si", "&No", "&Cancelar"}, {"&Yes", "&No", "&Cancel"}, {6, 7, 2}},
    {{"&Cancelar", "&Reintentar", "&Ignorar"}, {"&Cancel", "&Retry", "&Ignore"}, {3, 4, 5}},
    {{}, {}, {}},
};

TEST_F(Boxes, MessageBoxLayoutCaptionsAndResults) {
  // box n is answered with its button n mod count (the close box when it has none)
  int n = 0;
  answerWith([&](const Box& b, int) {
    std::vector<Child> buttons = b.of("TButton");
    if (buttons.empty()) win::NativeCloseRequest(b.hwnd);
    else click(buttons[size_t(n % int(buttons.size()))], b.hwnd);
    // Counts answers, not boxes; the two agree only because each box closes at its first answer,
    // and the expected results below rely on that.
    ++n;
  });
  std::string results = run("MSGCASES");
  ASSERT_EQ(boxes_.size(), 2u * 4 * 7);
  // Row 0 is Spanish because the program starts with language 1. The accented letter is written as
  // the single byte F3.
  const char* titles[2][4] = {{"Informaci\xf3n", "Aviso", "Error", "Confirmaci\xf3n"},
                              {"Information", "Warning", "Error", "Confirmation"}};
  std::string expected;
  int i = 0;
  for (int lang = 0; lang < 2; ++lang)
    for (int kind = 0; kind < 4; ++kind)
      for (int set = 0; set < 7; ++set, ++i) {
        SCOPED_TRACE("language " + std::to_string(1 - lang) + " kind " + std::to_string(kind) +
                     " buttons " + std::to_string(set));
        const Box& b = boxes_[size_t(i)];
        const ButtonSet& s = kSets[set];
        const auto& captions = lang == 0 ? s.spanish : s.english;
        EXPECT_EQ(b.title, titles[lang][kind]);
        std::vector<Child> labels = b.of("TLabel"), images = b.of("TImage");
        std::vector<Child> buttons = b.of("TButton");
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_EQ(images.size(), 1u);
        // The sizes must agree before the loop below indexes captions and lefts with the button
        // number.
        ASSERT_EQ(buttons.size(), captions.size());
        const win::RECT& l = labels[0].r;
        int lw = l.right - l.left, lh = l.bottom - l.top;
        EXPECT_EQ(l.left, 54);
        EXPECT_EQ(l.top, 17);
        EXPECT_EQ(images[0].r.left, 10);
        EXPECT_EQ(images[0].r.top, captions.empty() ? 8 : 10);
        EXPECT_EQ(images[0].r.right - images[0].r.left, 32);
        // Least client width by number of buttons; entry 0 is never used, since a box without
        // buttons takes its width from the label alone. A label 100 wide with two buttons gives
        // max(167, 232) = 232.
        int least[] = {0, 120, 232, 308};
        int width = captions.empty() ? lw + 71 : std::max(lw + 67, least[captions.size()]);
        EXPECT_EQ(b.width, width);
        EXPECT_EQ(b.height, lh + 69 - (captions.empty() ? 26 : 0));
        // The divisions truncate before the multiplication, so their order matters. At width 232
        // two buttons start at 92 / 16 * 5 = 25 and 232 - 25 - 70 = 137; at width 308 three start
        // at 35, 119 and 203.
        std::vector<int> lefts;
        if (captions.size() == 1) lefts = {(width - 70) / 2};
        if (captions.size() == 2) lefts = {(width - 140) / 16 * 5, width - (width - 140) / 16 * 5 - 70};
        if (captions.size() == 3)
          lefts = {(width - 140) / 24 * 5, (width - 70) / 2, width - (width - 140) / 24 * 5 - 70};
        for (size_t k = 0; k < buttons.size(); ++k) {
          EXPECT_EQ(buttons[k].text, captions[k]);
          EXPECT_EQ(buttons[k].r.left, lefts[k]);
          EXPECT_EQ(buttons[k].r.top, 17 + lh + 16);
        }
        // Picks the result of the button clicked in box i, or 2 for the close box. The first seven
        // boxes give "6 7 1 2 7 5 2 ", with the trailing space that the program also adds.
        expected += std::to_string(s.results.empty() ? 2 : s.results[size_t(i % int(s.results.size()))]) + " ";
      }
  EXPECT_EQ(results, expected);
}

TEST_F(Boxes, ConfirmationClosedByItsCloseBoxAnswersCancel) {
  // Closing the window must give the same 2 as the Cancel button of this set; the button count
  // below confirms that the set with Cancel was shown.
  answerWith([](const Box& b, int) { win::NativeCloseRequest(b.hwnd); });
  EXPECT_EQ(run("CONFIRMCLOSED"), "2");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].of("TButton").size(), 3u);
}

TEST_F(Boxes, MessageBoxKind4IsAWindowOnAPanel) {
  // Kind 4 returns the window object instead of a number, and the program destroys it itself. The
  // last 0 says the panel is exactly as wide as the client area.
  EXPECT_EQ(run("KIND4"), "[] 0 shown TPANEL 0");
}

TEST_F(Boxes, InputBoxLayoutPictureAndAnswers) {
  answerWith([](const Box& b, int visit) {
    // Typing and clicking are split over two waits, so the keys are handled before the box is
    // accepted.
    if (visit == 0) {
      headless::TypeText("abc");
      return;
    }
    click(b.of("TButton")[0], b.hwnd);
  });
  // The "@!" picture turns the typed text into capitals, and the variable comes back without the
  // blanks it was filled with.
  EXPECT_EQ(run("INPUTTEXT"), "1 [ABC]");
  ASSERT_EQ(boxes_.size(), 1u);
  const Box& b = boxes_[0];
  EXPECT_EQ(b.title, "Alta");
  Child label = b.of("TLabel")[0];
  Child edit = b.of("TEdit")[0];
  int lw = label.r.right - label.r.left;
  EXPECT_EQ(label.text, "Nombre:");
  EXPECT_EQ(edit.r.left, lw + 62);
  EXPECT_EQ(edit.r.top, 14);
  EXPECT_EQ(edit.r.right - edit.r.left, 100);
  // The edit ends at lw + 162, which leaves 16 to its right; labels up to 54 wide fall back to the
  // minimum of 232.
  int width = std::max(lw + 100 + 78, 232);
  EXPECT_EQ(b.width, width);
  EXPECT_EQ(b.height, 80);
  std::vector<Child> buttons = b.of("TButton");
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].text, "&Aceptar");
  EXPECT_EQ(buttons[1].text, "&Cancelar");
  EXPECT_EQ(buttons[0].r.left, (width - 140) / 16 * 5);
  // This is 7 further left than the mirrored place used in the message box: at width 232 the
  // buttons start at 25 and 130, not 25 and 137.
  EXPECT_EQ(buttons[1].r.left, width - buttons[0].r.left - 77);
  EXPECT_EQ(buttons[0].r.top, 46);
}

TEST_F(Boxes, InputBoxCancelKeepsTheVariableAndNumbersStayNumbers) {
  answerWith([](const Box&, int) { headless::KeyPress(win::VK_ESCAPE); });
  EXPECT_EQ(run("INPUTCANCELLED"), "2 30");
  // Forgets the first box, so the next one starts at visit 0 even if it should get the same window
  // handle.
  boxes_.clear();
  answerWith([](const Box& b, int visit) {
    if (visit == 0) headless::TypeText("42");
    else click(b.of("TButton")[0], b.hwnd);
  });
  // The variable held a number before the call, so the typed "42" must come back as type N and not
  // as text.
  EXPECT_EQ(run("INPUTNUMBER"), "1 N42");
}

TEST_F(Boxes, RequiredInputRefusesABlankText) {
  // accepted blank first: the box stays with the edit focused; then a text is typed
  int accepts = 0;
  answerWith([&](const Box& b, int visit) {
    std::vector<Child> edits = b.of("TEdit");
    // Visit 0 accepts the blank text and is refused, visit 1 types, and visit 2 accepts again;
    // hence two accepts on a single recorded box.
    if (visit == 1) {
      EXPECT_EQ(win::GetFocus(), edits[0].hwnd);
      headless::TypeText("ana");
    } else {

      ++accepts;
      click(b.of("TButton")[0], b.hwnd);
    }
  });
  EXPECT_EQ(run("INPUTREQUIRED"), "1 [ana]");
  EXPECT_EQ(accepts, 2);
  ASSERT_EQ(boxes_.size(), 1u);
}

TEST_F(Boxes, InputBoxWithoutItsVariableIsAnArgumentError) {
  // Leaving the variable out and passing a literal NIL must end in the same error.
  EXPECT_EQ(run("INPUTMISSING"), "GUI 6001 GUI 6001");
}

TEST_F(Boxes, ChoiceBoxListAndAnswer) {
  win::LRESULT count = -1;
  answerWith([&](const Box& b, int visit) {
    // The list is counted while the box is open, because the combo's handle is of no use
    // afterwards. The -1 above would show that the box was never reached.
    if (visit == 0) count = win::SendMessage(b.of("TComboBox")[0].hwnd, win::CB_GETCOUNT, 0, 0);
    if (visit == 0) headless::KeyPress(win::VK_DOWN);
    else click(b.of("TButton")[0], b.hwnd);
  });
  // The choice starts at 1 and one press of Down moves it to 2; the leading 1 is the accept
  // button's answer.
  EXPECT_EQ(run("CHOICE"), "1 2");
  const Box& b = boxes_.at(0);
  Child label = b.of("TLabel")[0];
  Child combo = b.of("TComboBox")[0];
  int lw = label.r.right - label.r.left;
  EXPECT_EQ(combo.r.left, lw + 67);
  EXPECT_EQ(combo.r.top, 14);
  EXPECT_EQ(combo.r.right - combo.r.left, 120);
  // The combo ends at lw + 187, again 16 short of the right edge; the minimum of 232 applies to
  // labels up to 29 wide.
  EXPECT_EQ(b.width, std::max(lw + 120 + 83, 232));
  EXPECT_EQ(b.height, 82);
  // the list stops at the first element that is no text
  EXPECT_EQ(count, 2);
}

TEST_F(Boxes, RequiredChoiceRefusesWhileNothingIsSelected) {
  answerWith([](const Box& b, int visit) {
    // Nothing is selected at first, so the click at visit 0 is refused. Down then selects the
    // first entry and the click at visit 2 is accepted, all in the same window.
    if (visit == 1) headless::KeyPress(win::VK_DOWN);
    else click(b.of("TButton")[0], b.hwnd);
  });
  EXPECT_EQ(run("CHOICEREQUIRED"), "1 1");
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(Boxes, TextViewerInEnglish) {
  answerWith([](const Box& b, int) { click(b.of("TButton")[0], b.hwnd); });
  // The viewer answers 2 even though its only button reads "&Ok".
  EXPECT_EQ(run("VIEWER"), "2");
  const Box& b = boxes_.at(0);
  Child memo = b.of("TMemo")[0];
  Child button = b.of("TButton")[0];
  // The array elements become lines separated by CR LF, with none after the last.
  EXPECT_EQ(memo.text, "uno\r\ndos");
  EXPECT_EQ(memo.r.left, 6);
  EXPECT_EQ(memo.r.top, 6);
  EXPECT_EQ(memo.r.right - memo.r.left, 260);
  EXPECT_EQ(memo.r.bottom - memo.r.top, 180);
  EXPECT_EQ(button.text, "&Ok");
  // The memo's top 6 and height 180 plus a gap of 12 give 198; across, 6 + 260 + 6 gives the
  // client width of 272.
  EXPECT_EQ(button.r.top, 198);
  EXPECT_EQ(button.r.left, (272 - 70) / 2);
  EXPECT_EQ(b.width, 272);
  EXPECT_EQ(b.height, 180 + 24 + 30);
}

// No answer is installed, since the program drives the window itself. Using the object after the
// close raises GUI 6021. Passing a cancel block adds the button as control 4 and makes the client
// area 26 higher, 98 against 72; the final 1 shows that the click ran the block once.
TEST_F(Boxes, ProgressWindowLifeCycle) {
  // a close with no window does nothing; the window is made once, moved, filled and closed
  EXPECT_EQ(run("PROGRESS"),
            "none Procesando shown 72 72 10/50 same 30 closed GUI 6021 none | Processing 98 &Cancel 1");
}

}  // namespace
}  // namespace tarn::gui::testing
