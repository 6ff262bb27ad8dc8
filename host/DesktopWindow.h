#pragma once

#include <functional>
#include <string>

// Opens the resizable "Tavrin" window (1024 x 615 pixels at first) on the real
// clock, installs SDL message boxes, then calls `launch`, which sets the design
// resolution and runs the first scene, with the frame size already that of the
// window. SDL sound comes once the first frame shows (the music asked for
// carries over). Runs frames at the display's pace until the director ends or the window is
// closed, then tears the scene down. The mouse is one finger, Esc and
// Backspace are the back key, typing goes to the attached text field (where
// Backspace deletes); a minimised or unfocused window is in the background: no
// frames, music paused. `frameLimit` frames (0: any number) end the run; such a
// timing run says "First frame drawn" on standard output once the first is shown.
// Returns 0, or 1 when no window opens.
// Starts SDL's window system and tells whether a window would be seen: false, with the
// reason, when it cannot start or found no display (SDL then offers only an unseen window).
// When ready, the system stays started for runWindowed, so it is not set up twice.
bool WindowSystemReady(std::string &why);
// `renderer` "software" draws with SDL's software renderer; otherwise the window draws with
// OpenGL ES where it can make a GL ES 2 context, else in software, saying why (a log line
// names the renderer that runs).
int runWindowed(const std::function<void()> &launch, long frameLimit = 0, const std::string &renderer = {});
