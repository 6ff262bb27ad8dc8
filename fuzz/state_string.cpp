// The online state string: reading and writing every field of a damaged string. A write of
// a plain value must read back as written, whatever the string held.
#include "fuzz/FuzzInput.h"
#include "game/save/OtherData.h"

#include <iterator>

namespace {

const char *const kTags[] = {"M:",  "1:",  "2:",  "3:",   "4:",   "5:",   "6:",   "7:",  "8:",  "9:",  "10:",
                             "11:", "12:", "13:", "H:",   "W:",   "G:",   "B:",   "R:",  "C:",  "L:",  "V:",
                             "T:",  "K1:", "K2:", "C1:",  "C2:",  "P1:",  "P2:",  "P3:", "P4:", "P5:", "P6:",
                             "P7:", "P8:", "P9:", "P10:", "P11:", "P12:", "P13:", "",    "S:",  ";",   ":"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::inputDir(); // the quiet log
  if (size == 0)
    return 0;
  std::string tag = kTags[data[0] % std::size(kTags)];
  std::string text = fuzz::text(data + 1, size - 1);
  OtherData state;
  state.ReadStrData(text, tag);
  state.WriteStrData(text, tag, "7");
  if (!tag.empty() && tag.find(';') == std::string::npos && state.ReadStrData(state.m_strData, tag) != "7")
    std::abort();
  state.WriteStrData(text, tag, std::string(1, static_cast<char>(data[0])));
  return 0;
}
