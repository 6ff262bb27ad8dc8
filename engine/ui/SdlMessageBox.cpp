#include "engine/ui/SdlMessageBox.h"

#include <SDL.h>

#include "engine/base/SdlLibrary.h"

namespace tv {

void SdlMessageBox::show(const std::string &title, const std::string &text) {
  // Checking for video first keeps SDL from probing for a display where there is none.
  if (sdlOpened() && SDL_WasInit(SDL_INIT_VIDEO) &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, gb2312ToUtf8(title).c_str(),
                               gb2312ToUtf8(text).c_str(), parent_) == 0)
    return;
  LogMessageBox().show(title, text);
}

} // namespace tv
