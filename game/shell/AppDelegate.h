#pragma once

// What the game does when the host reports that the app has launched: the design screen
// for the platform's screen shape and the root scene, running. False when the save could
// not be prepared (the scene runs, but there is no game to play).
bool ApplicationDidFinishLaunching();

// The app was sent to the background: the frames stop and the music waits.
void ApplicationDidEnterBackground();
// The app is back in the foreground: frames and music go on.
void ApplicationWillEnterForeground();
