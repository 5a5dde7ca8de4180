// The SDL2 backend: visible top-level windows become native windows.
#pragma once

namespace tarn::sdl {

// Installs the SDL backend; false (leaving the current one) when no display can be opened.
bool Start();

}  // namespace tarn::sdl
