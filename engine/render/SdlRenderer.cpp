#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/PngFile.h"
#include "engine/res/Texture2D.h"

namespace tv {

namespace {

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// blitAffine writes ARGB8888 words; X windows are the same without the alpha.
bool blittable(const SDL_Surface *surface) {
  const SDL_PixelFormat *f = surface ? surface->format : nullptr;
  return f && f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
         f->Bmask == 0x000000FF && !SDL_MUSTLOCK(surface);
}

} // namespace

// The texture's handle: which renderer made the SDL copy, so another renderer
// (a screenshot while the window draws) uploads its own.
struct SdlRenderer::Upload {
  SdlRenderer *owner;
  SDL_Texture *texture;
};

SdlRenderer::SdlRenderer(SDL_Renderer *renderer, SDL_Surface *target) : renderer_(renderer), target_(target) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
  // The SDL copies die with their renderer: detach them from textures that live on.
  std::unordered_set<Texture2D *> uploaded = uploaded_;
  for (Texture2D *texture : uploaded)
    texture->setRendererHandle(nullptr, {});
  for (auto &[key, scaled] : prescaled_)
    SDL_DestroyTexture(scaled.texture);
}

void SdlRenderer::render(Node &root, const ViewMapping &view) {
  view_ = view;
  output_ = nullptr;
  if (software_) {
    // A window's surface is made anew when the window is resized.
    SDL_Window *window = target_ ? nullptr : SDL_RenderGetWindow(renderer_);
    SDL_Surface *surface = window ? SDL_GetWindowSurface(window) : target_;
    output_ = blittable(surface) ? surface : nullptr;
  }
  setClip(nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (incremental_) {
    // Recorded now, drawn by redrawChanges once the whole frame is known.
    SDL_Rect output{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    whole_ = whole_ || output.w != outputRect_.w || output.h != outputRect_.h;
    outputRect_ = output;
    now_.clear();
  } else {
    SDL_RenderClear(renderer_);
  }
  // Only the design area is drawn: where the screen's shape differs, the bars stay black.
  Size design = Director::shared().getDesignResolutionSize();
  pushClipRect({0, 0, design.width, design.height});
  drawScene(root);
  popClipRect();
  if (incremental_)
    redrawChanges();
  // Only the scaled pictures this frame or the last one drew are kept: one that
  // changes size every frame (a pulsing glow) leaves none behind.
  if (++renders_ >= 2)
    forgetPrescaled(nullptr, renders_ - 2);
}

void SdlRenderer::setIncremental(bool incremental) {
  incremental_ = incremental && software_;
  whole_ = true;
  before_.clear();
  changed_.clear();
}

void SdlRenderer::redrawChanges() {
  if (whole_)
    changed_.assign(1, outputRect_);
  else
    changed_ = dirtyRects(before_, now_);
  whole_ = false;
  for (const SDL_Rect &area : changed_) {
    applyClip(area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &area); // the black a whole frame starts from
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawRecord::Call &call : now_.calls()) {
      SDL_Rect clip = area;
      if (!SDL_HasIntersection(&call.bounds, &area) ||
          (call.clipped && !SDL_IntersectRect(&call.clip, &area, &clip)))
        continue;
      applyClip(clip);
      vertices_.assign(now_.vertices(call), now_.vertices(call) + call.vertexCount);
      issue(call.texture, now_.indices(call), call.indexCount);
    }
  }
  setClip(nullptr);
  std::swap(before_, now_);
}

SDL_Texture *SdlRenderer::upload(Texture2D *texture) {
  if (auto *existing = static_cast<Upload *>(texture->rendererHandle(this)))
    return existing->texture;
  const std::vector<uint8_t> &pixels = texture->pixels();
  if (pixels.size() != std::size_t(texture->pixelsWide()) * texture->pixelsHigh() * 4)
    return nullptr; // undecodable: said once by the texture
  // ARGB8888 is the format SDL's software blitters have their fast paths for (and
  // what X windows use); our pixels are RGBA bytes, so they are turned once here.
  int width = texture->pixelsWide(), height = texture->pixelsHigh();
  // In software a streaming texture can be locked to read its pixels for blitAffine.
  SDL_Texture *sdlTexture =
      SDL_CreateTexture(renderer_, kPixelFormat,
                        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
  if (!sdlTexture) {
    log("SdlRenderer: cannot upload a %d x %d texture: %s", texture->pixelsWide(), texture->pixelsHigh(),
        SDL_GetError());
    return nullptr;
  }
  // A software texture is turned in place; a GPU one through a copy let go at once.
  void *target = nullptr;
  int pitch = 0;
  if (software_ && SDL_LockTexture(sdlTexture, nullptr, &target, &pitch) == 0) {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4, kPixelFormat, target,
                      pitch);
    SDL_UnlockTexture(sdlTexture);
  } else {
    std::vector<uint8_t> converted(pixels.size());
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4, kPixelFormat,
                      converted.data(), width * 4);
    SDL_UpdateTexture(sdlTexture, nullptr, converted.data(), width * 4);
  }
  texture->dropPixels(); // SDL keeps its own copy
  SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
  texture->setRendererHandle(
      new Upload{this, sdlTexture},
      [texture](void *handle) {
        auto *upload = static_cast<Upload *>(handle);
        upload->owner->forgetPrescaled(upload->texture, 0);
        SDL_DestroyTexture(upload->texture);
        upload->owner->uploaded_.erase(texture);
        delete upload;
      },
      this);
  uploaded_.insert(texture);
  return sdlTexture;
}

void SdlRenderer::drawTriangles(Texture2D *texture, const Vertex *vertices, std::size_t vertexCount,
                                const int *indices, std::size_t indexCount) {
  SDL_Texture *sdlTexture = nullptr;
  if (texture && !(sdlTexture = upload(texture)))
    return;
  vertices_.resize(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const Vertex &v = vertices[i];
    Vec2 p = view_.toPixel(v.world);
    vertices_[i] = {{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}};
  }
  if (incremental_)
    record(sdlTexture, texture ? texture->id() : 0, indices, indexCount);
  else
    issue(sdlTexture, indices, indexCount);
}

void SdlRenderer::issue(SDL_Texture *texture, const int *indices, std::size_t indexCount) {
  if (software_ && texture) {
    // Unturned quads are SDL's fast copy, the rest blitAffine; SDL's triangles
    // only where the output's pixels cannot be reached.
    bool quad = vertices_.size() == 4 && indexCount == 6;
    if ((quad && !isTransposed() && drawQuadAsCopy(texture)) || drawAffine(texture))
      return;
    if (quad && isTransposed()) {
      drawQuadAsFan(texture);
      return;
    }
  }
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), indices, int(indexCount));
}

void SdlRenderer::record(SDL_Texture *texture, uint64_t textureId, const int *indices,
                         std::size_t indexCount) {
  SDL_Rect source;
  SDL_FRect dest;
  int flip;
  bool copy = software_ && texture && vertices_.size() == 4 && indexCount == 6 && !isTransposed() &&
              copyRects(texture, source, dest, flip);
  if (copy)
    snapToCopy(texture, source, dest);
  // SDL resamples a scaled copy from where a clip cuts it, so the pixels of one not
  // kept scaled depend on the clip.
  bool scaled = copy && (float(source.w) != dest.w || float(source.h) != dest.h) &&
                !isPrescaled(int(dest.w), int(dest.h));
  now_.add(texture, textureId, vertices_.data(), vertices_.size(), indices, indexCount,
           clipped_ ? &clipRect_ : nullptr, scaled, outputRect_);
}

// Moves the quad's corners onto the whole pixels and texels the copy is made of: two
// frames that make the same copy then record the same call, however the quad drifted.
void SdlRenderer::snapToCopy(SDL_Texture *texture, const SDL_Rect &source, const SDL_FRect &dest) {
  int width = 0, height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  float centreX = dest.x + dest.w / 2, centreY = dest.y + dest.h / 2;
  float centreU = (source.x + source.w / 2.f) / width, centreV = (source.y + source.h / 2.f) / height;
  for (SDL_Vertex &v : vertices_) {
    v.position = {v.position.x < centreX ? dest.x : dest.x + dest.w,
                  v.position.y < centreY ? dest.y : dest.y + dest.h};
    v.tex_coord = {float(v.tex_coord.x < centreU ? source.x : source.x + source.w) / width,
                   float(v.tex_coord.y < centreV ? source.y : source.y + source.h) / height};
  }
}

// SDL's software renderer draws a textured quad that covers a screen-aligned
// rectangle as a plain copy, which can mirror but not turn a picture: a quarter
// turn would come out mirrored instead. Such a quad goes as four triangles.
bool SdlRenderer::isTransposed() const {
  const SDL_Vertex &a = vertices_[0], &b = vertices_[1];
  float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
  float du = b.tex_coord.x - a.tex_coord.x, dv = b.tex_coord.y - a.tex_coord.y;
  return (std::fabs(dx) < std::fabs(dy)) != (std::fabs(du) < std::fabs(dv));
}

void SdlRenderer::drawQuadAsFan(SDL_Texture *texture) {
  SDL_Vertex centre = vertices_[0];
  centre.position = {(vertices_[0].position.x + vertices_[2].position.x) / 2,
                     (vertices_[0].position.y + vertices_[2].position.y) / 2};
  centre.tex_coord = {(vertices_[0].tex_coord.x + vertices_[2].tex_coord.x) / 2,
                      (vertices_[0].tex_coord.y + vertices_[2].tex_coord.y) / 2};
  vertices_.push_back(centre);
  static constexpr int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), 5, kFan, 12);
}

// Copies and blitAffine take one colour for the whole picture.
bool SdlRenderer::evenlyTinted() const {
  for (const SDL_Vertex &v : vertices_)
    if (std::memcmp(&v.color, &vertices_[0].color, sizeof v.color) != 0)
      return false;
  return true;
}

// An unturned quad goes through the software renderer's copy, which samples the
// whole rectangle alike: drawn as two triangles, one half would be filtered and
// blended differently from the other. The copy's rectangles; false when the quad
// is turned or tinted unevenly.
bool SdlRenderer::copyRects(SDL_Texture *texture, SDL_Rect &source, SDL_FRect &dest, int &flip) const {
  const SDL_Vertex *v = vertices_.data();
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  bool rows = same(v[0].position.y, v[1].position.y) && same(v[2].position.y, v[3].position.y) &&
              same(v[0].position.x, v[3].position.x) && same(v[1].position.x, v[2].position.x);
  if (!rows || !evenlyTinted())
    return false;
  int width = 0, height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
  float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
  float u0 = std::min(v[0].tex_coord.x, v[2].tex_coord.x), u1 = std::max(v[0].tex_coord.x, v[2].tex_coord.x);
  float t0 = std::min(v[0].tex_coord.y, v[2].tex_coord.y), t1 = std::max(v[0].tex_coord.y, v[2].tex_coord.y);
  // The picture runs against the screen where the texture coordinates fall as the positions rise.
  flip =
      ((v[1].position.x > v[0].position.x) != (v[1].tex_coord.x > v[0].tex_coord.x) ? SDL_FLIP_HORIZONTAL
                                                                                    : 0) |
      ((v[3].position.y > v[0].position.y) != (v[3].tex_coord.y > v[0].tex_coord.y) ? SDL_FLIP_VERTICAL : 0);
  source = {int(std::lround(u0 * width)), int(std::lround(t0 * height)), int(std::lround((u1 - u0) * width)),
            int(std::lround((t1 - t0) * height))};
  // In whole pixels, cut as SDL's software copy cuts them.
  dest = {std::trunc(x0), std::trunc(y0), std::trunc(x1 - x0), std::trunc(y1 - y0)};
  return true;
}

bool SdlRenderer::drawQuadAsCopy(SDL_Texture *texture) {
  SDL_Rect source;
  SDL_FRect dest;
  int flip;
  if (!copyRects(texture, source, dest, flip))
    return false;
  const SDL_Color &color = vertices_[0].color;
  const SDL_Rect *part = &source;
  if (float(source.w) != dest.w || float(source.h) != dest.h) {
    if (SDL_Texture *scaled = prescaled(texture, source, int(dest.w), int(dest.h))) {
      texture = scaled;
      part = nullptr;
    }
  }
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(renderer_, texture, part, &dest, 0, nullptr, SDL_RendererFlip(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

// A scaled copy is drawn from the picture scaled once to the size it is shown at
// (as SDL scales it for a copy: the same pixels), kept while it goes on being drawn.
// A still one then costs only its blend, and a clip cuts an unscaled copy without
// resampling it, so only what changed needs drawing at any window size. Null (SDL
// then scales the copy itself) for pictures too large to keep.
SDL_Texture *SdlRenderer::prescaled(SDL_Texture *texture, const SDL_Rect &source, int width, int height) {
  if (!isPrescaled(width, height))
    return nullptr;
  PrescaledKey key{texture, source.x, source.y, source.w, source.h, width, height};
  if (auto found = prescaled_.find(key); found != prescaled_.end()) {
    found->second.lastUsed = renders_;
    return found->second.texture;
  }
  SDL_Texture *scaled = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!scaled)
    return nullptr;
  SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_, scaled);
  SDL_RenderCopy(renderer_, texture, &source, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // SDL keeps the clip of each target, but blitAffine has only ours.
  if (clip_.x1 == INT_MAX)
    SDL_RenderSetClipRect(renderer_, nullptr);
  else
    applyClip({clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0});
  prescaled_[key] = {scaled, renders_};
  return scaled;
}

// Past this many pixels a scaled picture is not kept (a picture blown up far past the screen).
bool SdlRenderer::isPrescaled(int width, int height) {
  constexpr long kMaxPixels = 4096L * 2048;
  return width > 0 && height > 0 && long(width) * height <= kMaxPixels;
}

void SdlRenderer::forgetPrescaled(SDL_Texture *texture, uint64_t unusedSince) {
  for (auto it = prescaled_.begin(); it != prescaled_.end();)
    if (it->first.texture == texture || it->second.lastUsed < unusedSince) {
      SDL_DestroyTexture(it->second.texture);
      it = prescaled_.erase(it);
    } else {
      ++it;
    }
}

// Straight into the output's pixels, once what SDL has queued has landed there.
bool SdlRenderer::drawAffine(SDL_Texture *texture) {
  if (!output_)
    return false;
  if (!evenlyTinted())
    return false;
  const SDL_Vertex *v = vertices_.data();
  int width = 0, height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  points_.resize(vertices_.size());
  for (std::size_t i = 0; i < vertices_.size(); ++i)
    points_[i] = {{v[i].position.x, v[i].position.y}, {v[i].tex_coord.x * width, v[i].tex_coord.y * height}};
  ArgbPixels source{nullptr, width, height, 0};
  // A software texture's pixels stay where they are: locking only tells where.
  if (SDL_LockTexture(texture, nullptr, &source.pixels, &source.pitch) != 0)
    return false;
  SDL_RenderFlush(renderer_);
  ArgbPixels target{output_->pixels, output_->w, output_->h, output_->pitch};
  bool drawn = blitAffine(source, target, points_.data(), points_.size(), clip_,
                          {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a});
  SDL_UnlockTexture(texture);
  return drawn;
}

void SdlRenderer::setClip(const Rect *worldRect) {
  clipped_ = worldRect != nullptr;
  if (!worldRect) {
    clip_ = {0, 0, INT_MAX, INT_MAX};
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  Vec2 topLeft = view_.toPixel({worldRect->minX(), worldRect->maxY()});
  Vec2 bottomRight = view_.toPixel({worldRect->maxX(), worldRect->minY()});
  int x0 = int(std::lround(topLeft.x)), y0 = int(std::lround(topLeft.y));
  int x1 = int(std::lround(bottomRight.x)), y1 = int(std::lround(bottomRight.y));
  // SDL takes an empty rectangle as "no clip": keep one pixel outside the output instead.
  clipRect_ = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
  applyClip(clipRect_);
}

void SdlRenderer::applyClip(const SDL_Rect &rect) {
  clip_ = {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
  if (surface_)
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    log("OffscreenRenderer: cannot make a %d x %d software renderer: %s", width, height, SDL_GetError());
    return;
  }
  renderer_ = new SdlRenderer(sdl_, surface_);
}

OffscreenRenderer::~OffscreenRenderer() {
  delete renderer_;
  if (sdl_)
    SDL_DestroyRenderer(sdl_);
  if (surface_)
    SDL_FreeSurface(surface_);
}

void OffscreenRenderer::finish() {
  if (ok())
    SDL_RenderFlush(sdl_);
}

std::vector<uint8_t> OffscreenRenderer::pixels() {
  if (!ok())
    return {};
  finish();
  std::vector<uint8_t> rgba(std::size_t(width_) * height_ * 4);
  SDL_ConvertPixels(width_, height_, kPixelFormat, surface_->pixels, surface_->pitch, SDL_PIXELFORMAT_RGBA32,
                    rgba.data(), width_ * 4);
  return rgba;
}

Color4B OffscreenRenderer::pixel(int x, int y) {
  if (!ok() || x < 0 || y < 0 || x >= width_ || y >= height_)
    return {0, 0, 0, 0};
  finish();
  Uint32 argb;
  std::memcpy(&argb,
              static_cast<const uint8_t *>(surface_->pixels) + std::size_t(y) * surface_->pitch + x * 4,
              sizeof argb);
  return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

bool OffscreenRenderer::writePng(const std::string &path) {
  return writePngFile(path, width_, height_, pixels());
}

} // namespace tv
