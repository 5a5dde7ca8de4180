// The application's services to the desktop: help files, document registration, and the find
// and replace dialogs' notifications.
#include <string>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/wincontrol.h"
#include "platform/shell/help.h"
#include "platform/shell/registry.h"
#include "platform/win.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

FindReplaceHandler gFindReplace = nullptr;

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One key under HKEY_CLASSES_ROOT with its default value; false when it cannot be written.
bool WriteClassKey(const std::string& path, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
    return false;
  LSTATUS st = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD(value.size() + 1));
  RegCloseKey(key);
  return st == 0;
}

}  // namespace

void SetFindReplaceHandler(FindReplaceHandler handler) { gFindReplace = handler; }

bool TApplication::RouteFindReplace(LPARAM findReplace) {
  return gFindReplace && gFindReplace(findReplace);
}

// A help request goes to the help file by context number, keyword or contents; help used once
// is closed when the application ends.
bool TApplication::CallHelp(HWND owner, UINT command, uintptr_t data) {
  if (helpFile.empty()) return false;
  helpUsed = true;
  return WinHelp(owner ? owner : window, helpFile.c_str(), command, data) != FALSE;
}

void TApplication::ShowHelp(TWinControl* control, int32_t context, const std::string& keyword) {
  RefArg go(logicalItem(true));
  TForm* f = control ? control->form : nullptr;
  uint64_t serial = this->serial();
  if (f && f->onHelp.assigned())
    EventCall(f->onHelp, this).ref(go).run();
  else
    EventCall(onHelp, this).ref(go).run();
  if (!IsAlive(this, serial) || !go.logical() || helpFile.empty()) return;
  HWND owner = control && control->hwnd ? control->hwnd : window;
  if (context)
    CallHelp(owner, HELP_CONTEXT, uintptr_t(uint32_t(context)));
  else if (!keyword.empty())
    CallHelp(owner, HELP_KEY, reinterpret_cast<uintptr_t>(keyword.c_str()));
  else
    CallHelp(owner, HELP_FINDER, 0);
}

void TApplication::QuitHelp() {
  if (helpUsed && window) WinHelp(window, helpFile.c_str(), HELP_QUIT, 0);
  helpUsed = false;
}

uint16_t TApplication::helpContextMethod() {
  ReturnLogical(CallHelp(nullptr, HELP_CONTEXT, uintptr_t(uint32_t(ParamInt32(1)))));
  return 0;
}

uint16_t TApplication::helpIndexMethod() {
  ReturnLogical(CallHelp(nullptr, HELP_FINDER, 0));
  return 0;
}

uint16_t TApplication::helpKeywordMethod() {
  std::string keyword = isString(*ParamItem(1)) ? std::string(ParamText(1), ParamTextLength(1)) : "";
  ReturnLogical(CallHelp(nullptr, HELP_KEY, reinterpret_cast<uintptr_t>(keyword.c_str())));
  return 0;
}

// RegisterDocument(cExt, cDescription): the extension's document type opens with this program.
// Only letters and digits make an extension (anything else could reach other keys); the
// program path is quoted, so a path with blanks stays one argument.  Answers whether every key
// was written.
bool TApplication::RegisterDocument(const std::string& ext, const std::string& description) {
  if (ext.empty()) return false;
  for (char c : ext)
    if (!IsAsciiAlnum(c)) return false;
  std::string type = ext + ".Document";
  std::string open = "\"" + exeName + "\" \"%1\"";
  bool ok = WriteClassKey("." + ext, type);
  ok = WriteClassKey("." + ext + "\\shell\\open\\command", open) && ok;
  ok = WriteClassKey(type, description) && ok;
  ok = WriteClassKey(type + "\\DefaultIcon", exeName + ",0") && ok;
  ok = WriteClassKey(type + "\\shell\\open\\command", open) && ok;
  return ok;
}

uint16_t TApplication::registerDocumentMethod() {
  std::string ext = isString(*ParamItem(1)) ? std::string(ParamText(1), ParamTextLength(1)) : "";
  std::string description =
      isString(*ParamItem(2)) ? std::string(ParamText(2), ParamTextLength(2)) : "";
  ReturnLogical(RegisterDocument(ext, description));
  return 0;
}

}  // namespace tarn::gui
