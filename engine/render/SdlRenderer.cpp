#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include "engine/base/SdlLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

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

// One thread's means of drawing into the output: a surface of its own on the output's
// pixels, with SDL's software renderer for plain-colour triangles, and surfaces of its own
// on the pictures it copies (SDL keeps each blit's state in the source surface).
struct SdlRenderer::Painter {
  SDL_Surface *surface = nullptr;
  SDL_Renderer *sdl = nullptr;
  bool queued = false; // triangles not yet flushed into the pixels
  std::unordered_map<const void *, SDL_Surface *> pictures;
  static constexpr std::size_t kPicturesKept = 256; // then all go, and those still drawn come back
  std::vector<uint32_t> mirrored;

  explicit Painter(const SDL_Surface &output) {
    surface = SDL_CreateRGBSurfaceWithFormatFrom(output.pixels, output.w, output.h, 32, output.pitch,
                                                 output.format->format);
    if (surface && (sdl = SDL_CreateSoftwareRenderer(surface))) {
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
  }
  ~Painter() {
    for (auto &[pixels, picture] : pictures)
      SDL_FreeSurface(picture);
    if (sdl)
      SDL_DestroyRenderer(sdl);
    if (surface)
      SDL_FreeSurface(surface);
  }
  Painter(const Painter &) = delete;
  Painter &operator=(const Painter &) = delete;

  bool drawsInto(const SDL_Surface &output) const {
    return sdl && surface->pixels == output.pixels && surface->w == output.w && surface->h == output.h &&
           surface->pitch == output.pitch && surface->format->format == output.format->format;
  }
  void flush() {
    if (queued)
      SDL_RenderFlush(sdl);
    queued = false;
  }
  void clear(const SDL_Rect &rows) {
    SDL_RenderSetClipRect(sdl, &rows);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(sdl, &rows);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    queued = true;
  }
  void shapes(const SDL_Vertex *vertices, std::size_t vertexCount, const int *indices, std::size_t indexCount,
              const SDL_Rect &clip) {
    SDL_RenderSetClipRect(sdl, &clip);
    SDL_RenderGeometry(sdl, nullptr, vertices, int(vertexCount), indices, int(indexCount));
    queued = true;
  }
  // A surface on the picture's pixels; one left from a texture gone serves whatever
  // picture has the same pixels since.
  SDL_Surface *picture(const ArgbPixels &pixels) {
    if (pictures.size() > kPicturesKept && !pictures.count(pixels.pixels)) {
      for (auto &[where, picture] : pictures)
        SDL_FreeSurface(picture);
      pictures.clear();
    }
    SDL_Surface *&kept = pictures[pixels.pixels];
    if (kept && (kept->w != pixels.width || kept->h != pixels.height || kept->pitch != pixels.pitch)) {
      SDL_FreeSurface(kept);
      kept = nullptr;
    }
    if (!kept)
      kept = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels, pixels.width, pixels.height, 32, pixels.pitch,
                                                kPixelFormat);
    return kept;
  }
  // As SDL's software renderer copies: a blit with the colour as the picture's modulation,
  // and a flipped copy the blit of the picture mirrored.
  void copy(const BandCall &call, const SDL_Rect &clip) {
    flush();
    SDL_Rect dest = call.dest, visible;
    if (!SDL_IntersectRect(&dest, &clip, &visible))
      return;
    SDL_Surface *source = picture(call.picture), *part = source;
    if (!source)
      return;
    SDL_Rect from = call.source;
    if (call.flip) {
      // Only the part inside the clip is mirrored: each pixel of a blit depends on its texel alone.
      mirrored.resize(std::size_t(visible.w) * visible.h);
      const auto *bytes = static_cast<const uint8_t *>(call.picture.pixels);
      for (int y = 0; y < visible.h; ++y) {
        int dy = visible.y + y - dest.y, sy = from.y + (call.flip & SDL_FLIP_VERTICAL ? from.h - 1 - dy : dy);
        const auto *row = reinterpret_cast<const uint32_t *>(bytes + std::ptrdiff_t(sy) * call.picture.pitch);
        uint32_t *out = &mirrored[std::size_t(y) * visible.w];
        for (int x = 0; x < visible.w; ++x) {
          int dx = visible.x + x - dest.x;
          out[x] = row[from.x + (call.flip & SDL_FLIP_HORIZONTAL ? from.w - 1 - dx : dx)];
        }
      }
      part = SDL_CreateRGBSurfaceWithFormatFrom(mirrored.data(), visible.w, visible.h, 32, visible.w * 4,
                                                kPixelFormat);
      if (!part)
        return;
      from = {0, 0, visible.w, visible.h};
      dest = visible;
    }
    SDL_SetSurfaceColorMod(part, call.color.r, call.color.g, call.color.b);
    SDL_SetSurfaceAlphaMod(part, call.color.a);
    SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
    SDL_SetClipRect(surface, &clip);
    SDL_BlitSurface(part, &from, surface, &dest);
    if (part != source)
      SDL_FreeSurface(part);
  }
  void affine(const BandCall &call, const SDL_Rect &clip) {
    flush();
    call.blit.draw({surface->pixels, surface->w, surface->h, surface->pitch},
                   {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
  }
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
  // Recorded now, drawn by redrawChanges once the whole frame is known: in bands of rows
  // where the output's pixels can be reached, and only what changed when incremental.
  recording_ = incremental_ || output_;
  if (recording_) {
    SDL_Rect output{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    whole_ = whole_ || !incremental_ || output.w != outputRect_.w || output.h != outputRect_.h;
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
  if (recording_)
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
  if (output_ && readyPainters()) {
    paintInBands();
  } else {
    for (const SDL_Rect &area : changed_) {
      applyClip(area);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, &area); // the black a whole frame starts from
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      for (const DrawRecord::Call &call : now_.calls())
        replay(call, area);
    }
  }
  setClip(nullptr);
  std::swap(before_, now_);
}

void SdlRenderer::replay(const DrawRecord::Call &call, const SDL_Rect &area) {
  SDL_Rect clip = area;
  if (!SDL_HasIntersection(&call.bounds, &area) ||
      (call.clipped && !SDL_IntersectRect(&call.clip, &area, &clip)))
    return;
  applyClip(clip);
  vertices_.assign(now_.vertices(call), now_.vertices(call) + call.vertexCount);
  issue(call.texture, now_.indices(call), call.indexCount);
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
  if (recording_)
    record(sdlTexture, texture ? texture->id() : 0, indices, indexCount);
  else
    issue(sdlTexture, indices, indexCount);
}

void SdlRenderer::issue(SDL_Texture *texture, const int *indices, std::size_t indexCount) {
  if (software_ && texture) {
    // Unturned quads are SDL's fast copy; a quarter-turned one goes as a fan (below).
    bool quad = vertices_.size() == 4 && indexCount == 6;
    if (quad && !isTransposed() && drawQuadAsCopy(texture))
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
  // Scaled into a target, then kept where the bands can read it: a streaming texture.
  SDL_Texture *target = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
  SDL_Texture *scaled =
      SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
  void *pixels = nullptr;
  int pitch = 0;
  bool made = target && scaled && SDL_LockTexture(scaled, nullptr, &pixels, &pitch) == 0;
  if (made) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderCopy(renderer_, texture, &source, nullptr);
    made = SDL_RenderReadPixels(renderer_, nullptr, kPixelFormat, pixels, pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_UnlockTexture(scaled);
  }
  if (target)
    SDL_DestroyTexture(target);
  if (!made) {
    if (scaled)
      SDL_DestroyTexture(scaled);
    return nullptr;
  }
  SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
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

// A picture's pixels as SDL keeps them: a software texture's stay where they are, and
// locking it only tells where.
bool SdlRenderer::pixelsOf(SDL_Texture *texture, ArgbPixels &pixels) {
  pixels = {nullptr, 0, 0, 0};
  SDL_QueryTexture(texture, nullptr, nullptr, &pixels.width, &pixels.height);
  if (SDL_LockTexture(texture, nullptr, &pixels.pixels, &pixels.pitch) != 0)
    return false;
  SDL_UnlockTexture(texture);
  return true;
}

// How a band draws the call, decided once for all of them the way issue() decides: what
// SDL draws the same in any clip goes to the bands, the rest is drawn by SDL whole.
void SdlRenderer::plan(const DrawRecord::Call &call, BandCall &plan) {
  plan.kind = BandCall::Kind::Serial;
  if (!call.texture) {
    plan.kind = BandCall::Kind::Shapes;
    return;
  }
  vertices_.assign(now_.vertices(call), now_.vertices(call) + call.vertexCount);
  SDL_Rect source;
  SDL_FRect dest;
  int flip;
  if (call.vertexCount == 4 && call.indexCount == 6 && !isTransposed() &&
      copyRects(call.texture, source, dest, flip)) {
    SDL_Texture *texture = call.texture;
    if (float(source.w) != dest.w || float(source.h) != dest.h) {
      texture = prescaled(texture, source, int(dest.w), int(dest.h));
      if (!texture)
        return;
      source = {0, 0, int(dest.w), int(dest.h)};
    }
    ArgbPixels &picture = plan.picture;
    if (!pixelsOf(texture, picture) || source.x < 0 || source.y < 0 || source.x + source.w > picture.width ||
        source.y + source.h > picture.height)
      return;
    plan.kind = BandCall::Kind::Copy;
    plan.source = source;
    plan.dest = {int(dest.x), int(dest.y), int(dest.w), int(dest.h)};
    plan.flip = flip;
    plan.color = vertices_[0].color;
    const SDL_Color &c = plan.color;
    if ((c.r & c.g & c.b & c.a) != 255) {
      float x0 = dest.x, y0 = dest.y, x1 = dest.x + dest.w, y1 = dest.y + dest.h;
      float u0 = source.x, v0 = source.y, u1 = source.x + source.w, v1 = source.y + source.h;
      if (flip & SDL_FLIP_HORIZONTAL)
        std::swap(u0, u1);
      if (flip & SDL_FLIP_VERTICAL)
        std::swap(v0, v1);
      std::size_t first = points_.size();
      points_.push_back({{x0, y0}, {u0, v0}});
      points_.push_back({{x1, y0}, {u1, v0}});
      points_.push_back({{x1, y1}, {u1, v1}});
      points_.push_back({{x0, y1}, {u0, v1}});
      if (plan.blit.map(picture, &points_[first], 4, {c.r, c.g, c.b, c.a}))
        plan.kind = BandCall::Kind::Affine;
    }
    return;
  }
  if (!evenlyTinted() || !pixelsOf(call.texture, plan.picture))
    return;
  std::size_t first = points_.size();
  for (const SDL_Vertex &v : vertices_)
    points_.push_back({{v.position.x, v.position.y},
                       {v.tex_coord.x * plan.picture.width, v.tex_coord.y * plan.picture.height}});
  const SDL_Color &c = vertices_[0].color;
  if (plan.blit.map(plan.picture, &points_[first], vertices_.size(), {c.r, c.g, c.b, c.a}))
    plan.kind = BandCall::Kind::Affine;
}

// A painter for each worker thread, on this frame's output; false when SDL cannot make them.
bool SdlRenderer::readyPainters() {
  BandWorkers &pool = workers();
  if (painters_.size() != std::size_t(pool.threads()) || !painters_[0]->drawsInto(*output_)) {
    painters_.clear();
    for (int i = 0; i < pool.threads(); ++i)
      painters_.push_back(std::make_unique<Painter>(*output_));
  }
  for (const auto &painter : painters_)
    if (!painter->drawsInto(*output_))
      return false;
  return true;
}

void SdlRenderer::setDrawThreads(int threads) {
  painters_.clear();
  ownWorkers_ = std::make_unique<BandWorkers>(std::max(threads, 1));
}

BandWorkers &SdlRenderer::workers() {
  return ownWorkers_ ? *ownWorkers_ : BandWorkers::shared();
}

// The changed areas drawn in bands of rows on the workers: each band draws every call in
// order, clipped to its rows, so every pixel sees the same steps as in one pass. A call SDL
// must draw whole (a copy it scales itself) waits for the bands before it and holds back
// those after it.
void SdlRenderer::paintInBands() {
  const std::vector<DrawRecord::Call> &calls = now_.calls();
  std::size_t vertexCount = 0;
  for (const DrawRecord::Call &call : calls)
    vertexCount += call.vertexCount;
  points_.clear();
  points_.reserve(vertexCount); // the blits keep pointers into it
  plans_.resize(calls.size());
  long covered = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    bool shown = false;
    for (const SDL_Rect &area : changed_) {
      SDL_Rect part;
      if (SDL_IntersectRect(&calls[i].bounds, &area, &part))
        shown = true, covered += long(part.w) * part.h;
    }
    if (shown)
      plan(calls[i], plans_[i]);
    else
      plans_[i].kind = BandCall::Kind::Skip;
  }
  SDL_RenderFlush(renderer_);
  BandWorkers &pool = workers();
  // One thread for each share of the work, told by the pixels the calls cover, and a few
  // bands a thread, so that one the machine keeps waiting holds up little: a small change
  // (most frames of an idle screen) is drawn on this thread alone, waking none.
  constexpr long kPixelsAThread = 1L << 18;
  const int threads = int(std::clamp(covered / kPixelsAThread, 1L, long(pool.threads())));
  const int bands = threads == 1 ? 1 : threads * 4;
  std::size_t from = 0;
  for (std::size_t to = 0; to <= calls.size(); ++to) {
    if (to < calls.size() && plans_[to].kind != BandCall::Kind::Serial)
      continue;
    if (to > from || from == 0)
      pool.run(bands, threads - 1,
               [&](int band, int thread) { paintBand(*painters_[thread], from, to, band, bands); });
    if (to < calls.size()) {
      for (const SDL_Rect &area : changed_)
        replay(calls[to], area);
      SDL_RenderFlush(renderer_);
    }
    from = to + 1;
  }
}

// Band `band` of `bands` of each changed area: calls [from, to), after the black a whole
// frame starts from when `from` is the first.
void SdlRenderer::paintBand(Painter &painter, std::size_t from, std::size_t to, int band, int bands) {
  const std::vector<DrawRecord::Call> &calls = now_.calls();
  for (const SDL_Rect &area : changed_) {
    int y0 = area.y + int(long(area.h) * band / bands), y1 = area.y + int(long(area.h) * (band + 1) / bands);
    if (y0 >= y1)
      continue;
    const SDL_Rect rows{area.x, y0, area.w, y1 - y0};
    if (from == 0)
      painter.clear(rows);
    for (std::size_t i = from; i < to; ++i) {
      const DrawRecord::Call &call = calls[i];
      SDL_Rect clip = rows;
      if (!SDL_HasIntersection(&call.bounds, &rows) ||
          (call.clipped && !SDL_IntersectRect(&call.clip, &rows, &clip)))
        continue;
      const BandCall &plan = plans_[i];
      if (plan.kind == BandCall::Kind::Shapes)
        painter.shapes(now_.vertices(call), call.vertexCount, now_.indices(call), call.indexCount, clip);
      else if (plan.kind == BandCall::Kind::Copy)
        painter.copy(plan, clip);
      else if (plan.kind == BandCall::Kind::Affine)
        painter.affine(plan, clip);
    }
  }
  painter.flush();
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
  if (std::string missing; !openSdl(missing)) {
    log("OffscreenRenderer: SDL2 cannot be loaded: %s", missing.c_str());
    return;
  }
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
