// The program built without SDL, as for a phone: there is no window, so it runs headless only.
#include "host/DesktopWindow.h"

bool WindowSystemReady(std::string &why) {
  why = "this build has no window";
  return false;
}

int runWindowed(const std::function<void()> &, long, const std::string &) {
  return 1;
}
