// The GUI module: the class functions programs call, and the start-up and exit procedures
// that make SCREEN, APPLICATION and PRINTER and destroy them again.
#include "gui/core/vgui.h"

#include <vector>

#include "gui/core/application.h"
#include "gui/core/binding.h"
#include "gui/core/bordericons.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "gui/core/screen.h"
#include "gui/core/wincontrol.h"
#include "gui/printer/printer.h"
#include "image/module.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/sdl.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include "vm/memvar.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

namespace {

// These wrappers give each class function a plain name that serves both the name table below and
// makePublic.
uint16_t TScreenFunction() { return ClassFunction<TScreen>(); }
uint16_t TApplicationFunction() { return ClassFunction<TApplication>(); }
uint16_t TFormFunction() { return ClassFunction<TForm>(); }
uint16_t TBorderIconsFunction() { return ClassFunction<TBorderIcons>(); }
uint16_t TWinControlFunction() { return ClassFunction<TWinControl>(); }

// PUBLIC name := CLASSFN():Create()
uint16_t makePublic(const char* name, NativeFn classFunction) {
  Symbol* sym = findOrCreate(name);
  declarePublic(sym);
  if (uint16_t st = classFunction()) return st;
  // Copied out because the send below puts its own result in the return slot.
  Item instance = *ReturnSlot();
  PushSymbol(findOrCreate("CREATE"));
  push(instance);
  if (uint16_t st = sendFromNative(0)) return st;
  // The variable receives what Create returns, not the instance itself, so a Create written in
  // xBase must return the object. If an earlier step fails, its status is returned and this
  // assignment is skipped.
  writeMemvar(sym, *ReturnSlot());
  return 0;
}

uint16_t destroyPublic(const char* name) {
  Symbol* sym = findSymbol(name);
  if (!sym) return 0;
  Item* slot = memvarOf(sym);
  if (!slot) return 0;
  Item value = *dereference(slot);
  // A variable that no longer holds a live native object, because the program overwrote it or
  // already destroyed the object, counts as done and gives 0.
  if (!NativeOf(value)) return 0;
  PushSymbol(findOrCreate("DESTROY"));
  push(value);
  return sendFromNative(0);
}

// TARN_BACKEND=headless forces the in-memory display; otherwise a real display is used when
// the session has one.
void chooseBackend() {
  const char* wanted = std::getenv("TARN_BACKEND");
  if (wanted && std::strcmp(wanted, "headless") == 0) {
    headless::Start();
    // TARN_INPUT=file plays scripted input (tests and demonstrations without a display)
    if (const char* script = std::getenv("TARN_INPUT"); script && *script) {
      std::string error;
      // A script that cannot be played is reported, but the program still runs on the headless
      // display.
      if (!headless::PlayInputScript(script, &error)) std::fprintf(stderr, "tarn: %s\n", error.c_str());
    }
    return;
  }
  // Only the presence of the variables is tested, so one set to an empty string also counts. If
  // SDL then fails to start, the headless display takes over.
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!display || !sdl::Start()) headless::Start();
}

// Console programs start no display: nothing happens unless the program uses the GUI.
uint16_t GuiInit() {
  if (!GuiWanted()) return 0;
  // The backend has to be running first, because window calls made while the objects are created
  // go to it.
  chooseBackend();
  if (uint16_t st = makePublic("SCREEN", TScreenFunction)) return st;
  if (uint16_t st = makePublic("APPLICATION", TApplicationFunction)) return st;
  return makePublic("PRINTER", TPrinterFunction);
}

uint16_t GuiExit() {
  if (!GuiWanted()) return 0;
  // SCREEN goes last and so outlives the other two. A nonzero status ends the procedure here,
  // before the remaining objects are deleted.
  for (const char* name : {"APPLICATION", "PRINTER", "SCREEN"})
    if (uint16_t st = destroyPublic(name)) return st;
  DeleteRemainingObjects();
  return 0;
}

}  // namespace

namespace {
// Set by RequestGui and never reset. Both GuiInit and GuiExit test it, so a console program skips
// start-up and clean-up alike.
bool gWanted = false;
}  // namespace

void RequestGui() { gWanted = true; }
bool GuiWanted() { return gWanted; }

bool UsesGui(const std::vector<std::string>& names) {
  static const char* const kGuiNames[] = {
      "APPLICATION", "SCREEN",   "TAPPLICATION", "TSCREEN",      "TFORM",     "TWINCONTROL",
      "TEXPLORERBAR", "TTREEVIEW", "TLABEL",      "TCHECKBOX",    "TRADIOBUTTON", "TEDIT",
      "TBUTTON",     "TCOMBOBOX", "TMEMO",        "TPANEL",       "TIMAGE",    "TPROGRESSBAR",
      "TSCROLLBAR",  "TMAINMENU", "TPOPUPMENU",   "TMENUITEM",    "TTIMER",    "TPRINTER",
      "TFONT",       "TBRUSH",    "TPEN",         "TICON",        "TBITMAP",   "TJPEG",
      "TGIF",        "TPICTURE",  "TCURSOR",      "TMENU",
      "MSGBOX",      "INPUTBOX",  "CHOICEBOX",    "TEXTBOX",      "PROGRESSBOX",
      "TFONTDIALOG", "TCOLORDIALOG", "TOPENDIALOG", "TSAVEDIALOG", "TFOLDERDIALOG",
      "TFORMATDISKDIALOG", "TFINDDIALOG", "TREPLACEDIALOG",
      "PRINTER",     "TPREVIEW",  "TPRINTDIALOG"};
  // The comparison is exact and case-sensitive, so names must come in upper case: TFORM matches,
  // TForm does not. One match is enough, and an empty list gives false.
  for (const std::string& n : names)
    for (const char* g : kGuiNames)
      if (n == g) return true;
  return false;
}

// Besides the class functions, this table hooks GuiInit and GuiExit into the runtime's start and
// exit through their NAME_INIT and NAME_EXIT records. Other classes, such as TTimer, register in a
// module of their own.
TARN_MODULE(gui_classes) = {
    {},
    TARN_NATIVE("TSCREEN", TScreenFunction),
    TARN_NATIVE("TAPPLICATION", TApplicationFunction),
    TARN_NATIVE("TFORM", TFormFunction),
    TARN_NATIVE("TBORDERICONS", TBorderIconsFunction),
    TARN_NATIVE("TWINCONTROL", TWinControlFunction),
    makeNameRecord("INIT$", &kNative<GuiInit>, NAME_INIT),
    makeNameRecord("EXIT$", &kNative<GuiExit>, NAME_EXIT),
};

}  // namespace tarn::gui
