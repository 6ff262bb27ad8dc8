#pragma once

#include "engine/ui/ScrollView.h"

// Moves the thumb of a list's scroll bar with the list: from the bar's bottom when the list
// shows its top to `span` below the bar's top at its end. A position below −span becomes
// `low`, one above the bar's height `high`.
void MoveScrollThumb(const tv::ui::ScrollView &list, const tv::ui::Widget &bar, tv::ui::Widget &thumb,
                     float span, float low, float high);
