// Kept apart from the backend: the X11 headers' names clash with the layer's own.
#include "platform/backend/sdl/connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace tarn::sdl {

int XConnectionOf(SDL_Window* native) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!native || !SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return info.info.x11.display ? ConnectionNumber(info.info.x11.display) : -1;
#else
  (void)native;
  return -1;
#endif
}

}  // namespace tarn::sdl
