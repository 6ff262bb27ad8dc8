#pragma once

// A PNG read back into RGBA pixels, for tests that look at what the program drew.

#include <stb_image.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tv::test {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The pixel at column x, row y counted from the top.
  const uint8_t *at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
inline std::pair<int, int> pngSize(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char *>(b), sizeof b) || b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
    return {0, 0};
  auto be32 = [&](int at) {
    return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]);
  };
  return {be32(16), be32(20)};
}

// Empty (0 × 0) when the file cannot be read as a picture.
inline Image loadPng(const std::string &path) {
  Image image;
  int channels = 0;
  if (stbi_uc *data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4)) {
    image.rgba.assign(data, data + std::size_t(image.width) * image.height * 4);
    stbi_image_free(data);
  }
  return image;
}

} // namespace tv::test
