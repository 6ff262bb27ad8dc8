#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

// Small pieces every screen is built from.

// The centre of the visible area.
tv::Vec2 VisibleCentre();

// The layer takes every touch that no widget above it takes, so nothing below hears it.
void MakeModal(tv::Node *layer);
// A picture at the centre of the visible area.
void AddBackground(tv::Node *layer, const char *picture, int zOrder = 0);
// The layout file's root widget centred on the design screen (or on the visible area) and
// added to `parent`; null (logged by the reader) when the layout cannot be loaded.
tv::ui::Widget *AddCentredLayout(tv::Node *parent, const char *file, int zOrder = 0,
                                 bool inVisibleArea = false);
// A button's two looks: `down` shows while the finger is on it, `up` otherwise.
void ShowPressed(tv::ui::Widget *up, tv::ui::Widget *down, tv::ui::Widget::TouchEventType type);
// The text of the atlas label with that tag under `root`; nothing when there is none.
void SetAtlasText(tv::Node *root, int tag, const std::string &text);

// Calls `handler` when the widget (by name or tag, anywhere under `root`, `root` itself
// included) is released inside; logs a missing widget. Returns the widget, or null.
tv::ui::Widget *OnRelease(tv::Node *root, const std::string &name, std::function<void()> handler);
tv::ui::Widget *OnRelease(tv::Node *root, int tag, std::function<void()> handler);

// A picture centred in the window on the root scene, above the screens, that stays whole for
// a second, so that it is read over the buttons behind it, then fades out over `seconds` and goes.
void ShowFadingNotice(const std::string &picture, float seconds);
// The "not enough gold" picture, above every screen and dialogue, for 5 s.
void ShowLowGoldNotice();
