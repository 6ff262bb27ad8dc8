#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Writes RGBA rows (from the top) as a PNG file. False, with a log line, unless every byte
// reached the file: a full disk or a closed pipe is a failure, not a short picture.
bool writePngFile(const std::string &path, int width, int height, const std::vector<uint8_t> &rgba);

} // namespace tv
