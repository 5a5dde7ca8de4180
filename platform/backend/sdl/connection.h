// The display connection behind SDL's native windows, for waiting on it directly.
#pragma once

struct SDL_Window;

namespace tarn::sdl {

// The X connection's descriptor, or -1 when the window is not drawn through X11.
int XConnectionOf(SDL_Window* native);

}  // namespace tarn::sdl
