#pragma once

#include <functional>
#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A box with a cross (the check mark) shown while it is selected. A tap released
// on it toggles it and then reports the new state; setSelected reports nothing.
// The optional pressed background shows while a finger is down on it; disabled
// or not bright, both pictures are greyed. It takes touches from the start and
// its size is the background's; the cross sits centred on it.
class CheckBox : public Widget {
public:
  enum class EventType { Selected, Unselected };
  using Callback = std::function<void(CheckBox *sender, EventType type)>;

  static CheckBox *create();
  static CheckBox *create(const std::string &background, const std::string &cross,
                          TextureResType type = TextureResType::Local);
  CheckBox();

  // A missing picture leaves that picture as it was; false then.
  bool loadTextureBackGround(const std::string &name, TextureResType type = TextureResType::Local);
  bool loadTextureBackGroundSelected(const std::string &name, TextureResType type = TextureResType::Local);
  bool loadTextureFrontCross(const std::string &name, TextureResType type = TextureResType::Local);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // One listener; a new one replaces the old.
  void addEventListener(Callback callback) { callback_ = std::move(callback); }

  Sprite *getBackGroundRenderer() const { return background_.get(); }
  Sprite *getFrontCrossRenderer() const { return cross_.get(); }

protected:
  void onStateChanged() override;
  void onReleasedInside() override;
  void onSizeChanged() override;

private:
  Ptr<Sprite> background_, cross_;
  Ptr<SpriteFrame> normal_, pressed_;
  Callback callback_;
  bool selected_ = false;
};

} // namespace tv::ui
