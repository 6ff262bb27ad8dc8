#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

// How far two renderers may differ: a pixel is off when any channel differs by more than
// `channel`; at most `offShare` of the pixels may be off (edges, where rasterisers and
// filters part ways).
struct PictureTolerance {
  int channel;
  double offShare;
};

// Two RGBA pictures of `width` x `height`, rows from the top. On failure, says how many
// pixels were off, the worst and where, and writes both pictures and a map of the off
// pixels beside `failurePrefix` ("PREFIX-a.png", "-b.png", "-off.png") when one is given.
::testing::AssertionResult picturesAgree(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b,
                                         int width, int height, PictureTolerance tolerance,
                                         const std::string &failurePrefix = {});

} // namespace tv::test
