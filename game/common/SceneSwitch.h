#pragma once

#include "game/common/ScreenTags.h"
#include "game/common/StageChoice.h"

namespace tv {
class Layer;
}

// The one place that knows every screen: for each layer tag, the class it creates, where the
// layer goes and at which z-order. A screen change is always leave-then-switch, issued by
// the screen being left.
class SceneSwitch {
public:
  // Creates the layer of `tag` and adds it to its parent under that tag, and returns it; a tag
  // without a layer of its own, or whose parent is absent, does nothing and returns null.
  static tv::Layer *GameSwitchScene(int tag);
  // The same for the screens that show one stage (the stage popup, the stage, the results):
  // their layer is made for `stage`. The other overload opens none of them.
  static tv::Layer *GameSwitchScene(int tag, const StageChoice &stage);
  // Removes the layer of `tag` from its parent, with cleanup; nothing when either is absent.
  static void GameLeaveScene(int tag);
};

// Where the stamina dialog was opened from: 1 world map, 2 stage, 3 results.
extern int m_ibuyItemIndex;
// A quit dialog is showing.
extern bool isClick;
