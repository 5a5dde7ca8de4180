/*
 * Keeps the application's forms in order, front one first, and answers questions about the
 * display's size. Create builds the form list and the cursor and font lists, and makes the first
 * screen the shared one that Singleton returns; Destroy undoes this. New forms join at the end of
 * the list and MoveToFront brings them to index 0. The list does not own the forms, so deleting it
 * leaves them alive.
 */
#include "gui/core/screen.h"

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "platform/win.h"
#include "vm/array.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn::gui {

using namespace win;

TScreen::TScreen() { className = "TScreen"; }

TObject* TScreen::Singleton() { return guiState().screen; }

void TScreen::Create(TOwnedObject* owner) {
  guiState().instance = GetModuleHandle(nullptr);
  TObject::Create(owner);
  if (!forms_) forms_ = new TPointerList();
  MakeLists();
  if (!guiState().screen) guiState().screen = this;
}

void TScreen::Destroy() {
  // A further screen that never became the shared one must not clear the entry of the one that
  // did.
  if (guiState().screen == this) guiState().screen = nullptr;
  delete forms_;
  forms_ = nullptr;
  FreeLists();
  TObject::Destroy();
}

void TScreen::AddForm(TForm* form) {
  if (!forms_) forms_ = new TPointerList();
  if (forms_->indexOf(form) < 0) forms_->add(form);
  if (TApplication* app = guiState().application) app->UpdateVisibility();
}

void TScreen::RemoveForm(TForm* form) {
  if (forms_) forms_->remove(form);
  if (activeForm == form) activeForm = nullptr;
}

void TScreen::MoveToFront(TForm* form) {
  // A form that is not in the list is ignored rather than added. Removing first also frees the
  // slot that the insert then takes.
  if (!forms_ || !forms_->remove(form)) return;
  forms_->insert(0, form);
}

int32_t TScreen::width() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t TScreen::height() { return GetSystemMetrics(SM_CYSCREEN); }

int32_t TScreen::clientWidth() {
  RECT r{};
  // The work area is the primary display without the taskbar; if it cannot be read, the whole
  // desktop window is measured instead.
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) ::tarn::win::GetClientRect(GetDesktopWindow(), &r);
  return r.right - r.left;
}

int32_t TScreen::clientHeight() {
  RECT r{};
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) ::tarn::win::GetClientRect(GetDesktopWindow(), &r);
  return r.bottom - r.top;
}

uint16_t TScreen::formsGetter() {
  int32_t n = formCount();
  Item array = newArray(uint32_t(n));
  Item* held = NewHolder(&array);
  // Array positions count from 1, so form 0 lands in element 1.
  for (int32_t i = 0; i < n; ++i) arraySet(*held, uint32_t(i + 1), formAt(i)->selfOrNil());
  // The result is handed over through the holder, so this has to come before the holder is
  // released.
  ReturnItem(*held);
  ReleaseHolder(held);
  return 0;
}

void TScreen::RegisterMethods(uint16_t cls) {
  TObject::RegisterMethods(cls);
  NumberProperty<&TScreen::width>(cls, "Width");
  NumberProperty<&TScreen::height>(cls, "Height");
  NumberProperty<&TScreen::clientWidth>(cls, "ClientWidth");
  NumberProperty<&TScreen::clientHeight>(cls, "ClientHeight");
  AddNativeProperty(cls, "Forms", &detail::methodCall<&TScreen::formsGetter>, nullptr);
  RegisterListMethods(cls);
}

}  // namespace tarn::gui
