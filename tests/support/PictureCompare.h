#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

// An RGBA picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t *at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Empty when the file is missing or not a picture.
Picture loadPng(const std::string &path);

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
