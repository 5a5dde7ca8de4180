/* Preloaded into a program under first_frame_bench: the first window surface SDL hands to the
 * display is that program's first presented frame.  Writes "monotonic-nanoseconds rss-kB" to
 * $FIRST_FRAME_REPORT and ends the program there, so nothing after it is measured. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>

#include "first_frame.h"

typedef struct SDL_Window SDL_Window;

int SDL_UpdateWindowSurface(SDL_Window* window) {
  int (*real)(SDL_Window*) = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  int result = real ? real(window) : -1;
  FirstFrameReport();
  _exit(0);
  return result;
}
