#pragma once

#include "game/shell/ScreenTags.h"

// The one place that knows every screen: for each layer tag, the class it creates, where the
// layer goes and at which z-order. A screen change is always leave-then-switch, issued by
// the screen being left.
class SceneSwitch {
public:
  // Creates the layer of `tag` and adds it to its parent under that tag; a tag without a
  // layer of its own, or whose parent is absent, does nothing.
  static void GameSwitchScene(int tag);
  // Removes the layer of `tag` from its parent, with cleanup; nothing when either is absent.
  static void GameLeaveScene(int tag);
};

// Where the stamina dialog was opened from: 1 world map, 2 stage, 3 results.
extern int m_ibuyItemIndex;
// A quit dialog is showing.
extern bool isClick;
