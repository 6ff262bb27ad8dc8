#pragma once

#include "engine/ui/MessageBox.h"

struct SDL_Window;

namespace tv {

// A real modal box over the desktop window. Without SDL video (no display, headless)
// or when SDL cannot show it, the box goes to the log instead.
class SdlMessageBox final : public MessageBoxBackend {
public:
  explicit SdlMessageBox(SDL_Window *parent = nullptr) : parent_(parent) {}
  void show(const std::string &title, const std::string &text) override;

private:
  SDL_Window *parent_;
};

} // namespace tv
