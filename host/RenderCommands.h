#pragma once

#include <string>

class ScriptRunner;

// Draws the running scene offscreen (no display needed) at the director's frame size and
// writes it as a PNG, making missing folders: in software, or through the GL renderer
// once useGlCapture() has made its context. False, with a log line, when no scene runs or
// the file cannot be written.
bool captureScene(const std::string &pngPath);

// Screenshots from now on are drawn with OpenGL ES on an offscreen EGL context, made now
// and kept for the run, so each picture is uploaded once. False, with the reason in `why`,
// when no context can be made (screenshots stay in software).
bool useGlCapture(std::string &why);
// Lets the GL context go, while the scene's textures may still live (before the end of the run).
void stopGlCapture();

// Adds "shot FILE" to the runner.
void addRenderCommands(ScriptRunner &runner);
