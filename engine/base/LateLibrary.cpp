/*
 * Resolves a whole list of functions from one shared library, so that the caller gets every
 * address or a failure.
 */
#include "engine/base/LateLibrary.h"

#include <dlfcn.h>

namespace tv {

bool openLateLibrary(const char *file, std::initializer_list<LateSymbol> symbols, std::string &error) {
  void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = dlerror();
    return false;
  }
  for (const LateSymbol &symbol : symbols) {
    *symbol.address = dlsym(library, symbol.name);
    // On failure, entries already filled point into the closed library, so the table must not be
    // used.
    if (!*symbol.address) {
      error = std::string(file) + " has no " + symbol.name;
      dlclose(library);
      return false;
    }
  }
  return true;
}

} // namespace tv
