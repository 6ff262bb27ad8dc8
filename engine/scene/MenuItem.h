#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace tv {

// Something a Menu can press: selected while a finger is on it, activated (its
// callback called with the item) when the finger is lifted on it.
class MenuItem : public Node {
public:
  using Callback = std::function<void(Ref *sender)>;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Calls the callback when the item is enabled.
  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

protected:
  explicit MenuItem(Callback callback);

private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

} // namespace tv
