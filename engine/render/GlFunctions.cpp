/*
 * Resolves the GL table in list order through the caller's `lookup`, giving up at the first name
 * not found.
 */
#include "engine/render/GlFunctions.h"

namespace tv {

bool GlFunctions::load(Lookup lookup, void *context, std::string &error) {
  for (const LateSymbol &symbol : {TV_GL_FUNCTIONS(TV_LATE_ENTRY)}) {
    *symbol.address = lookup(symbol.name, context);
    if (!*symbol.address) {
      error = std::string("no ") + symbol.name + " in the OpenGL ES library";
      return false;
    }
  }
  return true;
}

} // namespace tv
