// UI layout files, through the loader that builds the widgets.
#include "engine/base/Ref.h"
#include "engine/ui/LayoutReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::writeInput("UI/fuzz.json", data, size);
  tv::ui::LayoutReader::load("UI/fuzz.json");
  tv::AutoreleasePool::shared().drain();
  return 0;
}
