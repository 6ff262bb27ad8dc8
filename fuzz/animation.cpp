// Skeletal animation files.
#include "engine/anim/ArmatureData.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::inputDir(); // the quiet log
  tv::parseArmatureFile(fuzz::text(data, size), "fuzz.json");
  return 0;
}
