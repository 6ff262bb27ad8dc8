#pragma once

#include <functional>

#include "engine/ui/Widget.h"

// The dialog a screen shows when the game service did not answer: "UI/conncet.json" centred
// in the visible area on `parent` at `zOrder`, its "re_Button" sending again and its "quit_Button" giving up.
// Null when the layout cannot be loaded.
tv::ui::Widget *ShowReconnectDialog(tv::Node *parent, int zOrder, std::function<void()> retry,
                                    std::function<void()> quit);
