// The program built without SDL, as for a phone: no window and nothing that draws, so it runs
// headless only and a script's `shot` says why it writes nothing.
#include "host/DesktopWindow.h"
#include "host/RenderCommands.h"
#include "host/ScriptRunner.h"

bool WindowSystemReady(std::string &why) {
  why = "this build has no window";
  return false;
}

int runWindowed(const std::function<void()> &, long) {
  return 1;
}

void addRenderCommands(ScriptRunner &runner) {
  runner.addCommand("shot", [](const std::vector<std::string> &, std::string &error) {
    error = "this build draws nothing: it has no screenshots";
    return false;
  });
}
