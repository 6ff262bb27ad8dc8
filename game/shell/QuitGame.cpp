// The quit dialog the back key opens above every screen, and the back key's registration.
#include "game/shell/QuitGame.h"

#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/shell/GameScence.h"

namespace {
// Puts up a modal dialog when the back key is released: No leaves the quit screen, and OK ends the
// director. KeyRetMen attaches the key to g_pLogin_scene, so that scene must exist before the
// call. The shared isClick is set back to false when the dialog is dismissed or destroyed.
constexpr int kNoTag = 1518, kQuitOkTag = 1524, kOkLightTag = 1529;
} // namespace

QuitGame *QuitGame::create() {
  return tv::createAutoreleased<QuitGame>();
}

QuitGame::QuitGame() {
  addChild(tv::LayerColor::create({0, 0, 0, 200}));
  if (tv::ui::Widget *root = AddCentredLayout(this, "UI/quit.json")) {
    OnRelease(root, kNoTag, [] {
      SceneSwitch::GameLeaveScene(kQuitScreen);
      isClick = false;
    });
    if (tv::ui::Widget *ok = tv::ui::seekWidgetByTag(root, kQuitOkTag)) {
      tv::ui::Widget *light = tv::ui::seekWidgetByTag(ok, kOkLightTag);
      ok->setTouchEnabled(true);
      ok->addTouchEventListener([light](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
        // Any touch event turns the light on and nothing here turns it off, but only Ended quits.
        if (light)
          light->setVisible(true);
        if (type == tv::ui::Widget::TouchEventType::Ended)
          tv::Director::shared().end();
      });
    }
  }
  MakeModal(this);
}

QuitGame::~QuitGame() {
  // Repeats the reset in the No handler, for when the dialog goes without that button.
  isClick = false;
}

void KeyRetMen() {
  if (!g_pLogin_scene)
    return;
  // Each call adds one more listener, so call this once for a given scene.
  tv::EventListenerKeyboard *listener = tv::EventListenerKeyboard::create();
  listener->onKeyReleased = [](tv::KeyCode key, tv::Event *) {
    if (key == tv::KeyCode::Back)
      SceneSwitch::GameSwitchScene(kQuitScreen);
  };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                     g_pLogin_scene);
}
