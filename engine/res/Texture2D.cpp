/*
 * Pictures from files go through two stages: loading checks and measures the file, and the RGBA
 * pixels are decoded later, one picture at a time by pixels() or several at once by
 * decodeTogether(). An empty pixels_ beside a set path_ marks a picture still to decode, and
 * dropPixels() returns it to that state. Both routes read the file again, since its bytes are not
 * kept after loading.
 */
#include "engine/res/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>

namespace tv {

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba, std::string name, std::string path)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)),
      path_(std::move(path)) {
  static uint64_t made = 0;
  id_ = ++made;
}

Texture2D::~Texture2D() {
  setRendererHandle(nullptr, {});
}

namespace {

// A PNG ends with its IEND chunk (type and CRC); a file cut short has none.
bool cutShort(const std::vector<unsigned char> &data) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  // The last 12 bytes of a whole PNG are a length, the type and a CRC, 4 bytes each, so the type
  // starts 8 from the end: bytes 92 to 95 of a 100-byte file. Data without the PNG signature is
  // not judged.
  return data.size() >= 12 && std::equal(kPng, kPng + 4, data.begin()) &&
         std::string_view(reinterpret_cast<const char *>(data.data()) + data.size() - 8, 4) != "IEND";
}

// The RGBA pixels of a picture file, or none unless it decodes to the size it was measured at.
std::vector<uint8_t> decodeRgba(const std::vector<unsigned char> &data, int wantedWidth, int wantedHeight) {
  int width = 0, height = 0, channels = 0;
  stbi_uc *decoded =
      stbi_load_from_memory(data.data(), int(data.size()), &width, &height, &channels, STBI_rgb_alpha);
  std::vector<uint8_t> pixels;
  // Nodes size themselves from the first measurement, so a file whose picture has changed size
  // since yields no pixels.
  if (decoded && width == wantedWidth && height == wantedHeight)
    pixels.assign(decoded, decoded + size_t(width) * height * 4);
  stbi_image_free(decoded);
  return pixels;
}

} // namespace

Texture2D *Texture2D::createWithFile(const std::string &name) {
  std::string path = FileUtils::shared().fullPathForFilename(name);
  std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(path);
  if (!data) {
    log("Texture2D: cannot find picture '%s'", name.c_str());
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  // Measuring does not decode the picture data, so a truncated PNG could pass it; cutShort()
  // catches that here rather than at the first draw.
  if (!stbi_info_from_memory(data->data(), int(data->size()), &width, &height, &channels) ||
      cutShort(*data)) {
    log("Texture2D: cannot decode picture '%s': %s", name.c_str(),
        cutShort(*data) ? "the file is cut short" : stbi_failure_reason());
    return nullptr;
  }
  auto *texture = new Texture2D(width, height, {}, name, std::move(path));
  texture->autorelease();
  ++filesLoaded_;
  return texture;
}

void Texture2D::decodeTogether(const std::vector<Texture2D *> &textures) {
  struct Job {
    Texture2D *texture;
    std::vector<unsigned char> data;
    std::vector<uint8_t> pixels;
  };
  std::vector<Job> jobs;
  for (Texture2D *texture : textures) {
    if (!texture->awaitsDecoding() || texture->rendererHandle() ||
        std::any_of(jobs.begin(), jobs.end(), [texture](const Job &job) { return job.texture == texture; }))
      continue;
    // Read here: an asset source (a phone's package) is the main thread's to ask.
    if (std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(texture->path_))
      jobs.push_back({texture, std::move(*data), {}});
  }
  if (jobs.size() < 2)
    return; // one picture decodes as fast where it is drawn
  std::atomic<std::size_t> next = 0;
  auto decode = [&] {
    // Each index goes to one thread, which writes only to that job, so the jobs need no lock.
    for (std::size_t i; (i = next++) < jobs.size();) {
      Job &job = jobs[i];
      job.pixels = decodeRgba(job.data, job.texture->width_, job.texture->height_);
      job.data = {};
    }
  };
  // hardware_concurrency() may return 0, hence the floor of 1. With 20 pictures on 6 cores this
  // gives 6: five helpers and the calling thread.
  unsigned threads =
      std::min<std::size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads; ++i)
    helpers.emplace_back(decode);
  decode();
  for (std::thread &helper : helpers)
    helper.join();
  // Stored only after the joins. A failed decode leaves pixels_ empty and undecodable_ unset, so
  // pixels() tries again and logs.
  for (Job &job : jobs)
    job.texture->pixels_ = std::move(job.pixels);
}

const std::vector<uint8_t> &Texture2D::pixels() const {
  if (!pixels_.empty() || path_.empty() || undecodable_ || width_ == 0 || height_ == 0)
    return pixels_;
  std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(path_);
  if (data)
    pixels_ = decodeRgba(*data, width_, height_);
  if (pixels_.empty()) {
    // Keeps a broken file from being read and logged again at every call.
    undecodable_ = true;
    log("Texture2D: cannot decode picture '%s' any more: %s", name_.c_str(),
        data ? stbi_failure_reason() : "the file is gone");
  }
  return pixels_;
}

void Texture2D::dropPixels() {
  if (path_.empty())
    return;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

Texture2D *Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Negative sizes are refused before the cast to size_t would wrap them; 2 x 3 needs exactly 24
  // bytes.
  if (width < 0 || height < 0 || rgba.size() != size_t(width) * height * 4) {
    log("Texture2D: %zu bytes do not make a %d x %d RGBA picture", rgba.size(), width, height);
    return nullptr;
  }
  auto *texture = new Texture2D(width, height, std::move(rgba), std::string(), std::string());
  texture->autorelease();
  return texture;
}

void Texture2D::setRendererHandle(void *handle, HandleRelease release, const void *owner) {
  // The old handle goes to the release function it came with before both are overwritten; the
  // destructor passes null to get just this.
  if (rendererHandle_ && releaseHandle_)
    releaseHandle_(rendererHandle_);
  rendererHandle_ = handle;
  handleOwner_ = handle ? owner : nullptr;
  releaseHandle_ = std::move(release);
}

} // namespace tv
