// Multiple-document forms: a frame (FormStyle 2) holds an "MDICLIENT" window in which child
// forms (FormStyle 1) live; the client lists them in the frame's window menu, tiles and
// cascades them.
#include <algorithm>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guierror.h"
#include "gui/core/guistate.h"
#include "gui/core/screen.h"
#include "platform/win.h"
#include "platform/win/mdi.h"
#include "vm/native.h"

namespace tarn::gui {

using namespace win;

namespace {

constexpr UINT kFirstChildId = 0xFF00;

// The MDI client's procedure as the frame's form sees it: its background in the form's colour,
// the form's OnPaint over it, everything else as the client does it.
LRESULT ClientWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<TForm*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!f || !f->mdiClientProc) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_ERASEBKGND) return 1;
  if (msg != WM_PAINT) return CallWindowProc(f->mdiClientProc, hwnd, msg, wParam, lParam);
  BufferedPaint paint(hwnd);
  FillRect(paint.dc(), &paint.client(), f->brushHandle());
  EventCall(f->onPaint, f).number(int32_t(reinterpret_cast<uintptr_t>(paint.dc()))).run();
  return 0;
}

// Keeps the captions of a tree of controls whose windows are about to go.
void KeepCaptions(TWinControl* root) {
  if (!root->controls()) return;
  for (int32_t i = 0; i < root->controls()->count(); ++i) {
    auto* c = static_cast<TBaseControl*>(root->controls()->at(i));
    if (!c->is(KIND_WINCONTROL)) continue;
    auto* w = static_cast<TWinControl*>(c);
    if (w->hwnd) w->keepCaption();
    KeepCaptions(w);
  }
}

}  // namespace

TForm* TForm::MdiFrame() {
  TApplication* app = guiState().application;
  TForm* main = app ? app->mainForm.get() : nullptr;
  return main && main->isMdiFrame() && main->mdiClient ? main : nullptr;
}

bool TForm::CreateWindowHandle(CreateParamsData* p) {
  if (!isMdiChild()) return TWinControl::CreateWindowHandle(p);
  TForm* frame = MdiFrame();  // CreateWnd checked that there is one
  if (!frame) return false;
  MDICREATESTRUCT mcs;
  mcs.szClass = p->className.c_str();
  mcs.szTitle = p->caption.c_str();
  mcs.hOwner = guiState().instance;
  mcs.x = p->x;
  mcs.y = p->y;
  mcs.cx = p->width;
  mcs.cy = p->height;
  mcs.style = p->style;
  hwnd = HandleFrom<HWND>(uintptr_t(SendMessage(frame->mdiClient, WM_MDICREATE, 0,
                                                reinterpret_cast<LPARAM>(&mcs))));
  if (!hwnd) return false;
  modalState |= MODAL_MDI_CHILD;
  return true;
}

void TForm::DestroyNativeWindow(HWND old) {
  if (mdiClient) {
    // the client goes with the frame's window; it must not call back into this form
    SetWindowLongPtr(mdiClient, GWLP_USERDATA, 0);
    SetWindowLongPtr(mdiClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mdiClientProc));
    mdiClient = nullptr;
    mdiClientProc = nullptr;
  }
  if (!(modalState & MODAL_MDI_CHILD)) {
    TWinControl::DestroyNativeWindow(old);
    return;
  }
  modalState &= ~MODAL_MDI_CHILD;
  HWND client = GetParent(old);
  if (client && IsWindow(client))
    SendMessage(client, WM_MDIDESTROY, WPARAM(HandleValue(old)), 0);
  if (IsWindow(old)) DestroyWindow(old);
}

void TForm::makeMdiClient() {
  RECT r{};
  ::tarn::win::GetClientRect(hwnd, &r);
  CLIENTCREATESTRUCT ccs;
  ccs.hWindowMenu = nullptr;
  ccs.idFirstChild = kFirstChildId;
  // no scroll bars: children outside the client area are reached through the window menu
  HWND client = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", "",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                   MDIS_ALLCHILDSTYLES,
                               0, 0, r.right, r.bottom, hwnd, nullptr, guiState().instance, &ccs);
  if (!client) {
    RaiseGuiErrorDeep(GUI_ERROR_CREATE_WINDOW, "MDICLIENT");
    return;
  }
  mdiClientProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(client, GWLP_WNDPROC));
  SetWindowLongPtr(client, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClientWndProc));
  mdiClient = client;
  updateMdiMenu();
}

// The frame's menu bar and window menu, as the client needs them.
void TForm::updateMdiMenu() {
  if (!mdiClient || !hwnd) return;
  HMENU windowPopup = nullptr;
  if (TObject* m = menu.get(); m && windowMenu && menuHooks().submenu)
    windowPopup = menuHooks().submenu(m, windowMenu);
  SendMessage(mdiClient, WM_MDISETMENU, WPARAM(HandleValue(GetMenu(hwnd))),
              LPARAM(HandleValue(windowPopup)));
}

void TForm::fitMdiClient() {
  if (!mdiClient || !hwnd) return;
  RECT r{};
  ::tarn::win::GetClientRect(hwnd, &r);
  MoveWindow(mdiClient, 0, 0, r.right, r.bottom, TRUE);
}

LRESULT TForm::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd || !mdiClient) return TWinControl::DefaultHandler(msg, wParam, lParam);
  if (msg == WM_SIZE) return DefWindowProc(hwnd, msg, wParam, lParam);
  return DefFrameProc(hwnd, mdiClient, msg, wParam, lParam);
}

// Showing a child: centred over the frame's client area for Position 4, restored or maximised
// inside the client, then the window menu lists it.
void TForm::showMdiChild() {
  TForm* frame = MdiFrame();
  if (position == 4 && frame) {
    RECT area{};
    ::tarn::win::GetClientRect(frame->mdiClient, &area);
    RequestBounds(std::max(0, (area.right - width) / 2), std::max(0, (area.bottom - height) / 2),
                  width, height);
  }
  HWND client = GetParent(hwnd);
  if (windowState == 2) {
    SendMessage(client, WM_MDIRESTORE, WPARAM(HandleValue(hwnd)), 0);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else {
    ShowWindow(hwnd, windowState == 1 ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    RECT r{};
    ::tarn::win::GetClientRect(hwnd, &r);
    DefMDIChildProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    ZOrder(true);
  }
  if (hwnd && client && IsWindow(client)) SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
}

// Hiding a child gives its window back to the client; the controls keep their captions.
void TForm::hideMdiChild() {
  KeepCaptions(this);
  keepCaption();
  DestroyWindowHandle();
}

// --- xBase methods -------------------------------------------------------------------------------

uint16_t TForm::sendToClient(UINT msg, WPARAM wParam) {
  if (mdiClient) SendMessage(mdiClient, msg, wParam, 0);
  return 0;
}

uint16_t TForm::tileMethod() {
  return sendToClient(WM_MDITILE, tileMode == 1 ? MDITILE_VERTICAL : MDITILE_HORIZONTAL);
}
uint16_t TForm::cascadeMethod() { return sendToClient(WM_MDICASCADE, 0); }
uint16_t TForm::arrangeIconsMethod() { return sendToClient(WM_MDIICONARRANGE, 0); }

uint16_t TForm::nextMethod() {
  if (mdiClient) SendMessage(mdiClient, WM_MDINEXT, 0, 0);
  return 0;
}

uint16_t TForm::previousMethod() {
  if (mdiClient) SendMessage(mdiClient, WM_MDINEXT, 0, 1);
  return 0;
}

TForm* TForm::activeMdiChild() {
  if (!mdiClient) return nullptr;
  HWND h = HandleFrom<HWND>(uintptr_t(SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0)));
  TWinControl* c = ControlOfWindow(h);
  return c && c->is(KIND_FORM) ? static_cast<TForm*>(static_cast<TBaseControl*>(c)) : nullptr;
}

// The children with a window in the client, in the screen's order.
std::vector<TForm*> TForm::mdiChildren() const {
  std::vector<TForm*> out;
  TScreen* s = guiState().screen;
  for (int32_t i = 0; mdiClient && s && i < s->formCount(); ++i) {
    TForm* f = s->formAt(i);
    if (f->isMdiChild() && f->hwnd && GetParent(f->hwnd) == mdiClient) out.push_back(f);
  }
  return out;
}

int32_t TForm::mdiChildCount() const { return int32_t(mdiChildren().size()); }

uint16_t TForm::mdiChildrenMethod() {
  std::vector<TForm*> children = mdiChildren();
  int32_t n = isNumeric(*ParamItem(1)) ? ParamInt32(1) : 0;
  if (n < 1 || n > int32_t(children.size())) {
    ReturnNil();
    return 0;
  }
  ReturnItem(children[size_t(n - 1)]->selfOrNil());
  return 0;
}

void TForm::setWindowMenu(int32_t id) {
  windowMenu = id;
  updateMdiMenu();
}

void TForm::setTileMode(int32_t v) { tileMode = uint8_t(v == 1 ? 1 : 0); }

void TForm::RegisterMdiMethods(uint16_t cls) {
  ObjectProperty<&TForm::activeMdiChild>(cls, "ActiveMDIChild");
  Method<&TForm::arrangeIconsMethod>(cls, "ArrangeIcons");
  Method<&TForm::cascadeMethod>(cls, "Cascade");
  NumberProperty<&TForm::mdiChildCount>(cls, "MDIChildCount");
  Method<&TForm::mdiChildrenMethod>(cls, "MDIChildren");
  Method<&TForm::nextMethod>(cls, "Next");
  Method<&TForm::previousMethod>(cls, "Previous");
  Method<&TForm::tileMethod>(cls, "Tile");
  NumberProperty<&TForm::tileMode, &TForm::setTileMode>(cls, "TileMode");
  NumberProperty<&TForm::windowMenu, &TForm::setWindowMenu>(cls, "WindowMenu");
}

}  // namespace tarn::gui
