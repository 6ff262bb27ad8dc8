#pragma once

// What the game does when the host reports that the app has launched: the design screen
// for the platform's screen shape and the root scene, running. False when the save could
// not be prepared (the scene runs, but there is no game to play).
bool ApplicationDidFinishLaunching();
