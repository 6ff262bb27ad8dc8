#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/render/AffineBlit.h"
#include "engine/render/BandWorkers.h"
#include "engine/render/DirtyRects.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewMapping.h"

namespace tv {

// Draws the scene tree through an SDL_Renderer, window or software. Textures
// are uploaded on first use and freed when the texture dies or this renderer does.
// In software, where the output's pixels can be reached, a frame is recorded and then drawn
// in bands of rows on several threads, turned quads by AffineBlit straight into the pixels.
class SdlRenderer final : public Renderer {
public:
  // `renderer` stays the caller's and must outlive this object; so does `target`,
  // the surface a software renderer made with SDL_CreateSoftwareRenderer draws
  // into (a window's software renderer finds its surface itself).
  explicit SdlRenderer(SDL_Renderer *renderer, SDL_Surface *target = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer &) = delete;
  SdlRenderer &operator=(const SdlRenderer &) = delete;

  // Clears the output to black and draws `root` as the director maps design
  // space onto its frame; the caller presents.
  void render(Node &root) { render(root, ViewMapping::fromDirector()); }
  void render(Node &root, const ViewMapping &view);

  // For a software renderer whose output keeps its pixels between frames (the
  // window's surface): render() then redraws only the rectangles where the
  // picture changed since the last frame, the same pixels as a whole redraw. The
  // first frame, one at a new output size and the one after invalidate() are whole.
  void setIncremental(bool incremental);
  bool isIncremental() const { return incremental_; }
  // The output lost its picture (a new window surface).
  void invalidate() { whole_ = true; }
  // The output pixels the last incremental render() changed, to present; empty
  // when the frame is the same as the one before.
  const std::vector<SDL_Rect> &changedRects() const { return changed_; }

  // The threads a software frame's bands are drawn on: by default the shared workers (one a
  // core, at most eight); here a pool of this many of its own, the caller among them.
  void setDrawThreads(int threads);

  SDL_Renderer *sdlRenderer() const { return renderer_; }
  std::size_t uploadedTextureCount() const { return uploaded_.size(); }

private:
  struct Upload;
  struct Painter;
  // A recorded call as the bands draw it.
  struct BandCall {
    enum class Kind { Skip, Shapes, Copy, Affine, Serial } kind;
    ArgbPixels picture; // Copy and Affine
    SDL_Rect source, dest;
    int flip;
    SDL_Color color;
    AffineBlit blit;
  };

  SDL_Texture *upload(Texture2D *texture);
  void drawTriangles(Texture2D *texture, const Vertex *vertices, std::size_t vertexCount, const int *indices,
                     std::size_t indexCount) override;
  void setClip(const Rect *worldRect) override;
  // The clip for SDL and for blitAffine.
  void applyClip(const SDL_Rect &rect);
  // Draws the triangles in `vertices_` (output pixels).
  void issue(SDL_Texture *texture, const int *indices, std::size_t indexCount);
  // Adds them to this frame's record instead.
  void record(SDL_Texture *texture, uint64_t textureId, const int *indices, std::size_t indexCount);
  void redrawChanges();
  // Redraws a recorded call inside `area` as issue() draws it.
  void replay(const DrawRecord::Call &call, const SDL_Rect &area);
  bool readyPainters();
  void paintInBands();
  void paintBand(Painter &painter, std::size_t from, std::size_t to, int band, int bands);
  void plan(const DrawRecord::Call &call, BandCall &plan);
  static bool pixelsOf(SDL_Texture *texture, ArgbPixels &pixels);
  BandWorkers &workers();
  bool isTransposed() const;
  bool evenlyTinted() const;
  void drawQuadAsFan(SDL_Texture *texture);
  bool copyRects(SDL_Texture *texture, SDL_Rect &source, SDL_FRect &dest, int &flip) const;
  bool drawQuadAsCopy(SDL_Texture *texture);
  SDL_Texture *prescaled(SDL_Texture *texture, const SDL_Rect &source, int width, int height);
  static bool isPrescaled(int width, int height);
  // Drops the scaled pictures of `texture` and those not drawn since render `unusedSince`.
  void forgetPrescaled(SDL_Texture *texture, uint64_t unusedSince);
  void snapToCopy(SDL_Texture *texture, const SDL_Rect &source, const SDL_FRect &dest);

  SDL_Renderer *renderer_;
  bool software_ = false;
  SDL_Surface *target_;
  SDL_Surface *output_ = nullptr; // this frame's pixels, when the bands can write them
  bool recording_ = false;
  PixelBox clip_{};
  bool clipped_ = false;
  SDL_Rect clipRect_{};
  ViewMapping view_;
  bool incremental_ = false, whole_ = true;
  SDL_Rect outputRect_{};
  DrawRecord before_, now_;
  std::vector<SDL_Rect> changed_;
  std::unordered_set<Texture2D *> uploaded_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<BlitPoint> points_;
  std::vector<BandCall> plans_; // one a call of `now_`
  std::unique_ptr<BandWorkers> ownWorkers_;
  std::vector<std::unique_ptr<Painter>> painters_; // one a worker thread
  struct PrescaledKey {
    SDL_Texture *texture;
    int x, y, w, h, width, height; // the part of the picture and the size it is shown at
    bool operator<(const PrescaledKey &o) const {
      return std::tie(texture, x, y, w, h, width, height) <
             std::tie(o.texture, o.x, o.y, o.w, o.h, o.width, o.height);
    }
  };
  struct Prescaled {
    SDL_Texture *texture;
    uint64_t lastUsed;
  };
  std::map<PrescaledKey, Prescaled> prescaled_;
  uint64_t renders_ = 0;
};

// A software renderer on a surface of its own, so drawing needs no display.
class OffscreenRenderer {
public:
  // Check ok(): SDL can refuse the size or run out of memory (it logs why).
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer &) = delete;
  OffscreenRenderer &operator=(const OffscreenRenderer &) = delete;

  bool ok() const { return renderer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  SdlRenderer &renderer() { return *renderer_; }

  // Waits for the drawing so far to land in the surface.
  void finish();
  // RGBA bytes, rows from the top, after the drawing so far has landed.
  std::vector<uint8_t> pixels();
  // (x, y) from the top-left corner; transparent black outside.
  Color4B pixel(int x, int y);
  // False, with a log line, when the file cannot be written.
  bool writePng(const std::string &path);

private:
  int width_, height_;
  SDL_Surface *surface_ = nullptr;
  SDL_Renderer *sdl_ = nullptr;
  SdlRenderer *renderer_ = nullptr;
};

} // namespace tv
