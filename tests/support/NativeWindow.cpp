// Compiled on its own: the X headers SDL_syswm.h brings define names such as None.
#include "tests/support/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tv::test {

unsigned long x11WindowOf(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return 0;
  return info.info.x11.window;
}

} // namespace tv::test
