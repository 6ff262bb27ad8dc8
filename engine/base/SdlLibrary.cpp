/*
 * Gives the process one SDL table and remembers whether openSdl got it.
 */
#include "engine/base/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace tv {

namespace {

// Set only by openSdl; a table first loaded through sdl() leaves it false.
bool opened = false;

} // namespace

bool openSdl(std::string &error) {
  opened = lateTable<Sdl>(error) != nullptr;
  return opened;
}

bool sdlOpened() {
  return opened;
}

const Sdl &sdl() {
  std::string error;
  const Sdl *table = lateTable<Sdl>(error);
  if (!table) {
    std::fprintf(stderr, "tavrin: SDL2 is needed here but cannot be opened: %s\n", error.c_str());
    std::abort();
  }
  return *table;
}

} // namespace tv
