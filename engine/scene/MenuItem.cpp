#include "engine/scene/MenuItem.h"

#include "engine/base/Ptr.h"

namespace tv {

MenuItem::MenuItem(Callback callback) : callback_(std::move(callback)) {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

void MenuItem::activate() {
  if (!enabled_ || !callback_)
    return;
  // The callback may remove the item, or replace itself.
  Ptr<MenuItem> keep(this);
  Callback callback = callback_;
  callback(this);
}

} // namespace tv
