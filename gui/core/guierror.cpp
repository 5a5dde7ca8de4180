/*
 * Builds the text of a GUI error and raises it through the general error system. GuiErrorText
 * picks the text by kind, and RaiseGuiError wraps it in an ErrorInfo and hands back the status.
 * RaiseGuiErrorDeep serves callers that have no status to return, and records the unwind instead.
 */
#include "gui/core/guierror.h"

#include "error/errorinfo.h"
#include "error/errortext.h"
#include "error/raise.h"
#include "gui/core/binding.h"
#include "vm/native.h"

namespace tarn::gui {

namespace {

// 1 selects the Spanish column; every other value selects English.
uint8_t gLanguage = 1;

struct GuiErrorRow {
  uint16_t kind;
  // A null suffix marks a text without a name; any name passed with that kind is ignored.
  const char* spanish[2];  // prefix, suffix around the name
  const char* english[2];
};

// Texts are code page 1252.
constexpr GuiErrorRow kRows[] = {
    {3, {"El men\xFA ya est\xE1 usado en otro formulario.", nullptr},
     {"The menu is used by other form.", nullptr}},
    {4, {"El men\xFA '", " ' ya est\xE1 usado en otro formulario."},
     {"The menu '", " ' is used by other form."}},
    {5, {"Ya existe un componente llamado '", " '"}, {"Already exists a component named '", " '"}},
    {7, {"El control no tiene ventana padre.", nullptr},
     {"The control don't have parent window.", nullptr}},
    {8, {"El control '", " ' no tiene ventana padre."},
     {"The control '", " ' don't have parent window."}},
    {9, {"No hay formularios MDI activos.", nullptr}, {"No MDI forms are currently active.", nullptr}},
    {10, {"No se puede registrar la clase '", " '."}, {"Cannot register class '", " '."}},
    {20, {"No se puede crear la ventana de la clase '", " '."},
     {"Cannot create window from class '", " '."}},
    {21, {"No es un objeto v\xE1lido.", nullptr}, {"It is not a valid object.", nullptr}},
};

}  // namespace

uint8_t Language() { return gLanguage; }
void SetLanguage(uint8_t language) { gLanguage = language; }

std::string GuiErrorText(uint16_t kind, const char* name) {
  // These two kinds have no row in the table, so they must be answered before the search.
  if (kind == GUI_ERROR_ARGUMENT) return ErrorText(1);
  if (kind == GUI_ERROR_RANGE) return ErrorText(2);
  for (const GuiErrorRow& row : kRows) {
    if (row.kind != kind) continue;
    const char* const* parts = gLanguage == 1 ? row.spanish : row.english;
    std::string text = parts[0];
    if (parts[1]) {
      // Appending a null pointer to a string is undefined, so a missing name counts as empty.
      text += name ? name : "";
      text += parts[1];
    }
    return text;
  }
  return gLanguage == 1 ? "Error indeterminado." : "Indeterminate error.";
}

uint16_t RaiseGuiError(uint16_t kind, const char* name) {
  std::string text = GuiErrorText(kind, name);
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = 0;
  info.subsystem = "GUI";
  // Kind 20, for instance, is reported as subcode 6020.
  info.subCode = uint16_t(6000 + kind);
  // The description only points into text, which therefore has to live until the raise returns.
  info.description = text.c_str();
  uint16_t status = RaiseErrorNoArgs(&info);
  // Only an unwind is passed on; any other outcome becomes 0 and the caller carries on.
  return status == STATUS_UNWIND ? status : 0;
}

void RaiseGuiErrorDeep(uint16_t kind, const char* name) {
  // the method that started it all answers the break (MethodResult)
  if (RaiseGuiError(kind, name) == STATUS_UNWIND) NoteUnwind();
}

}  // namespace tarn::gui
