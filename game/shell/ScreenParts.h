#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

// Small pieces every screen of the shell builds with.

// The layout `file` with its box centred in the window (or in the visible area), or null
// when it cannot be loaded (the loader logs why).
tv::ui::Widget *LoadCentredLayout(const std::string &file, bool inVisibleArea = false);

// A touch listener on `layer` that takes and swallows every touch, so that nothing under a
// dialog reacts while it is up; widgets of the layer are asked before it.
void SwallowAllTouches(tv::Node *layer);

// Calls `handler` when the widget (by name or tag, anywhere under `root`) is released
// inside; logs a missing widget and returns it (or null).
tv::ui::Widget *OnRelease(tv::Node *root, const std::string &name, std::function<void()> handler);
tv::ui::Widget *OnRelease(tv::Node *root, int tag, std::function<void()> handler);

// A picture centred in the window on the root scene, above the screens, that fades out
// over `seconds` and goes.
void ShowFadingNotice(const std::string &picture, float seconds);
