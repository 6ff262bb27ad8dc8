#pragma once

#include <string>

class ScriptRunner;

// Draws the running scene offscreen (software, no display needed) at the
// director's frame size and writes it as a PNG, making missing folders. False,
// with a log line, when no scene runs or the file cannot be written.
bool captureScene(const std::string &pngPath);

// Adds "shot FILE" to the runner.
void addRenderCommands(ScriptRunner &runner);
