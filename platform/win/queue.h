// The raw input queue that backends feed and the layer's own queue services (internal).
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

enum class MouseButton { Left, Right, Middle };

void QueueMouseMove(POINT screen);
void QueueMouseButton(MouseButton button, bool down, POINT screen);
void QueueMouseWheel(int delta, POINT screen);
// chars: what the key types in code page 1252 (empty: derived from the key and modifiers).
// held: a key found down when the window got the focus; its press reads as a repeat.
void QueueKey(int vk, bool down, int scan, bool extended, const std::string& chars,
              bool held = false);

// Files dropped at a screen point; posted as WM_DROPFILES to the window that accepts them.
void QueueDrop(POINT screen, const std::vector<std::string>& paths);

// Native window events.
void NativeCloseRequest(HWND hwnd);
void NativeMoved(HWND hwnd, int x, int y);
void NativeResized(HWND hwnd, int width, int height);
void NativeFocus(HWND hwnd, bool gained);
// The window manager's own minimise and restore buttons: no WM_SYSCOMMAND, only the show state.
void NativeMinimized(HWND hwnd);
void NativeRestored(HWND hwnd);

// The next window, parents first, that has painting to do; paints pending frames on the way.
HWND FindPaintTarget(HWND filter);
void PresentDirtyWindows();

// Cooks raw input into the next mouse or key message that matches the filter.
bool TakeInput(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool HasRawInput();
// What a key-down message types, in code page 1252.
std::string CharsOfKey(const MSG& msg);
bool MessageMatches(const MSG& msg, HWND filter, UINT first, UINT last);
void ResetQueue();
void ResetQueueInput();

}  // namespace tarn::win
