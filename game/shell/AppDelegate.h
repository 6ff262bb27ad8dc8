#pragma once

#include <string>

// What the game does when the host reports that the app has launched: the design screen
// for the platform's screen shape and the root scene, running. False when the save could
// not be prepared (the scene runs, but there is no game to play).
bool ApplicationDidFinishLaunching();

// The app was sent to the background: the frames stop and the music waits.
void ApplicationDidEnterBackground();
// The app is back in the foreground: frames and music go on.
void ApplicationWillEnterForeground();

// The answer to login(): logID 1 with the login data on success.
void loginCallback(int logID, const std::string &data);
// The host's sound preference at launch: 0 all off, 1 music only, 2 sound only, 3 both.
void callSoundCpp(int type);
