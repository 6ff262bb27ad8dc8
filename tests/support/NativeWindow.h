#pragma once

struct SDL_Window;

namespace tv::test {

// The X window behind an SDL window, which EGL takes as the native window a phone's surface
// would be; 0 when it is not an X window.
unsigned long x11WindowOf(SDL_Window *window);

} // namespace tv::test
