// The dialog shown when the game service did not answer: send again, or give up.
#include "game/progress/ReconnectDialog.h"

#include "engine/ui/UIHelper.h"
#include "game/common/ScreenParts.h"
#include "game/progress/Sounds.h"

tv::ui::Widget *ShowReconnectDialog(tv::Node *parent, int zOrder, std::function<void()> retry,
                                    std::function<void()> quit) {
  tv::ui::Widget *dialog = AddCentredLayout(parent, "UI/conncet.json", zOrder, true);
  if (!dialog)
    return nullptr;
  using Type = tv::ui::Widget::TouchEventType;
  for (auto [name, action] : {std::pair{"re_Button", retry}, std::pair{"quit_Button", quit}})
    if (tv::ui::Widget *button = tv::ui::seekWidgetByName(dialog, name)) {
      button->setTouchEnabled(true);
      button->addTouchEventListener(
          [action = action](tv::ui::Widget *, Type type) { // a copy: clang 14 captures no bindings
            if (type != Type::Ended)
              return;
            PlayEffectSound("sound/effect/SE_Positive.mp3");
            action();
          });
    }
  return dialog;
}
