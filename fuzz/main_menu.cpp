// The main menu's layout definition, through its reader.
#include "fuzz/FuzzInput.h"
#include "game/shell/DateDefine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::writeInput("json/DateDefine_MainMenu.json", data, size);
  if (DateDefine *definition = DateDefine::getInstance("json/DateDefine_MainMenu.json"))
    definition->readJson();
  DateDefine::del();
  return 0;
}
