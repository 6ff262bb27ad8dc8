/*
 * Compares two RGBA pictures pixel by pixel, allowing a share of them to exceed a per-channel
 * limit. One pass counts the pixels that are off, remembers the worst and paints the map; the
 * files are written only on failure and with a prefix.
 */
#include "tests/support/PictureCompare.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace tv::test {

::testing::AssertionResult picturesAgree(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b,
                                         int width, int height, PictureTolerance tolerance,
                                         const std::string &failurePrefix) {
  std::size_t pixels = std::size_t(width) * height;
  if (a.size() != pixels * 4 || b.size() != pixels * 4)
    return ::testing::AssertionFailure()
           << "pictures of " << a.size() << " and " << b.size() << " bytes, not " << width << " x " << height;
  std::size_t off = 0;
  int worst = 0;
  std::size_t worstAt = 0;
  std::vector<uint8_t> map(pixels * 4, 0);
  for (std::size_t i = 0; i < pixels; ++i) {
    int most = 0;
    // Alpha counts like the colours, and the largest difference decides: with a limit of 8,
    // differences of 3, 9, 0 and 0 put the pixel off.
    for (int c = 0; c < 4; ++c)
      most = std::max(most, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
    // Strictly greater, so that among equal differences the first pixel is the one reported.
    if (most > worst)
      worst = most, worstAt = i;
    // The map is opaque black, with red where a pixel is off.
    map[i * 4 + 3] = 255;
    if (most > tolerance.channel) {
      ++off;
      map[i * 4] = 255;
    }
  }
  double share = double(off) / double(pixels);
  if (share <= tolerance.offShare)
    return ::testing::AssertionSuccess() << off << " pixels off";
  if (!failurePrefix.empty()) {
    stbi_write_png((failurePrefix + "-a.png").c_str(), width, height, 4, a.data(), width * 4);
    stbi_write_png((failurePrefix + "-b.png").c_str(), width, height, 4, b.data(), width * 4);
    stbi_write_png((failurePrefix + "-off.png").c_str(), width, height, 4, map.data(), width * 4);
  }
  return ::testing::AssertionFailure()
         << off << " of " << pixels << " pixels (" << share * 100 << " %) differ by more than "
         << tolerance.channel << " in a channel, " << tolerance.offShare * 100 << " % allowed; the worst by "
         << worst << " at (" << worstAt % width << ", " << worstAt / width << ")";
}

} // namespace tv::test
