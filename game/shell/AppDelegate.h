#pragma once

// What the game does when the host reports that the app has launched: the design screen
// for the platform's screen shape and the root scene, running. Returns true.
bool ApplicationDidFinishLaunching();
