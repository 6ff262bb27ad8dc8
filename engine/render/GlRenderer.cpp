#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/Texture2D.h"

namespace tv {

namespace {

// Positions come in output pixels (origin top left); the scale turns them into clip space.
constexpr const char *kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// Texture coordinates of a large sheet need more than half floats to land on their texel.
constexpr const char *kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

enum Attribute : GLuint { kPosition, kUv, kColor };

// Indices are 16 bits, the only kind every GL ES 2 device draws.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<uint16_t>::max();

} // namespace

// The texture's handle: which renderer made the GL copy, and on which of its contexts.
struct GlRenderer::Upload {
  GLuint name;
  uint64_t generation;
  bool opaque;  // every pixel's alpha is 255
  GLint filter; // the filter set on it now
};

GlRenderer::GlRenderer(const GlFunctions &gl) : gl_(gl) {}

GlRenderer::~GlRenderer() {
  // The GL copies die with this renderer: detach them from textures that live on.
  std::unordered_set<Texture2D *> uploaded = uploaded_;
  for (Texture2D *texture : uploaded)
    texture->setRendererHandle(nullptr, {});
  if (program_)
    gl_.DeleteProgram(program_);
  GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  if (vertexBuffer_)
    gl_.DeleteBuffers(2, buffers);
  if (white_)
    gl_.DeleteTextures(1, &white_);
}

void GlRenderer::render(Node &root, const ViewMapping &view, int width, int height) {
  gather(root, view, width, height);
  draw();
}

bool GlRenderer::renderChanged(Node &root, int width, int height) {
  gather(root, ViewMapping::fromDirector(), width, height);
  if (drawnValid_ && frame_.sameAs(drawn_))
    return false;
  if (keepsPicture_ && drawnValid_ && frame_.width == drawn_.width && frame_.height == drawn_.height) {
    PixelClip box = changedBox();
    if (box.w <= 0 || box.h <= 0) {
      std::swap(drawn_, frame_); // changed only where nothing shows
      return false;
    }
    draw(&box);
    return true;
  }
  draw();
  return true;
}

void GlRenderer::Box::add(float x, float y) {
  x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
}

void GlRenderer::Box::add(const Box &other) {
  if (other.x0 <= other.x1)
    add(other.x0, other.y0), add(other.x1, other.y1);
}

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

} // namespace

GlRenderer::Box GlRenderer::Box::within(const PixelClip &c) const {
  if (c.w < 0 || x0 > x1)
    return *this;
  Box cut{std::max(x0, float(c.x)), std::max(y0, float(c.y)), std::min(x1, float(c.x + c.w)),
          std::min(y1, float(c.y + c.h))};
  return cut.x0 <= cut.x1 && cut.y0 <= cut.y1 ? cut : Box{kNone, kNone, -kNone, -kNone};
}

GlRenderer::Box GlRenderer::batchBox(const Frame &frame, const Batch &batch) {
  Box box{kNone, kNone, -kNone, -kNone};
  for (std::size_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i)
    box.add(frame.vertices[i].x, frame.vertices[i].y);
  return box.within(batch.clip);
}

GlRenderer::PixelClip GlRenderer::changedBox() const {
  const std::vector<Batch> &was = drawn_.batches, &is = frame_.batches;
  // Drawn alike: the same picture, blending, filter, clip and triangles.
  auto alike = [&](const Batch &a, const Batch &b) {
    return a.textureId == b.textureId && a.blend == b.blend && a.nearest == b.nearest && a.clip == b.clip &&
           a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
           std::equal(drawn_.indices.begin() + std::ptrdiff_t(a.firstIndex),
                      drawn_.indices.begin() + std::ptrdiff_t(a.firstIndex + a.indexCount),
                      frame_.indices.begin() + std::ptrdiff_t(b.firstIndex));
  };
  auto same = [&](const Batch &a, const Batch &b) {
    return alike(a, b) && std::memcmp(&drawn_.vertices[a.firstVertex], &frame_.vertices[b.firstVertex],
                                      a.vertexCount * sizeof(GlVertex)) == 0;
  };
  // Batches alike at both ends are where they were; in between they are paired one for one
  // when as many remain (then only their changed triangles count), else all of them count.
  std::size_t common = std::min(was.size(), is.size()), head = 0, tail = 0;
  while (head < common && same(was[head], is[head]))
    ++head;
  while (tail < common - head && same(was[was.size() - 1 - tail], is[is.size() - 1 - tail]))
    ++tail;
  Box box{kNone, kNone, -kNone, -kNone};
  std::size_t wasEnd = was.size() - tail, isEnd = is.size() - tail;
  for (std::size_t i = head; i < std::max(wasEnd, isEnd); ++i) {
    if (wasEnd - head != isEnd - head || !alike(was[i], is[i])) {
      if (i < wasEnd)
        box.add(batchBox(drawn_, was[i]));
      if (i < isEnd)
        box.add(batchBox(frame_, is[i]));
      continue;
    }
    const Batch &a = was[i], &b = is[i];
    Box changed{kNone, kNone, -kNone, -kNone};
    for (std::size_t t = 0; t + 2 < b.indexCount; t += 3) {
      const uint16_t *corner = &frame_.indices[b.firstIndex + t];
      bool moved = false;
      for (int k = 0; k < 3 && !moved; ++k)
        moved = std::memcmp(&drawn_.vertices[a.firstVertex + corner[k]],
                            &frame_.vertices[b.firstVertex + corner[k]], sizeof(GlVertex)) != 0;
      if (!moved)
        continue;
      for (int k = 0; k < 3; ++k) {
        const GlVertex &before = drawn_.vertices[a.firstVertex + corner[k]];
        const GlVertex &now = frame_.vertices[b.firstVertex + corner[k]];
        changed.add(before.x, before.y), changed.add(now.x, now.y);
      }
    }
    box.add(changed.within(b.clip));
  }
  if (box.x0 > box.x1)
    return {0, 0, 0, 0};
  // A pixel of slack for edges rounded and filtered across.
  int x0 = std::max(0, int(std::floor(box.x0)) - 1), y0 = std::max(0, int(std::floor(box.y0)) - 1);
  int x1 = std::min(frame_.width, int(std::ceil(box.x1)) + 1);
  int y1 = std::min(frame_.height, int(std::ceil(box.y1)) + 1);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void GlRenderer::contextLost() {
  program_ = vertexBuffer_ = indexBuffer_ = white_ = 0;
  broken_ = false;
  drawnValid_ = false;
  ++generation_;
}

bool GlRenderer::Frame::sameAs(const Frame &other) const {
  if (width != other.width || height != other.height || vertices.size() != other.vertices.size() ||
      indices != other.indices || batches.size() != other.batches.size())
    return false;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Batch &a = batches[i], &b = other.batches[i];
    if (a.textureId != b.textureId || a.blend != b.blend || !(a.clip == b.clip) ||
        a.vertexCount != b.vertexCount)
      return false;
  }
  return std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(GlVertex)) == 0;
}

void GlRenderer::gather(Node &root, const ViewMapping &view, int width, int height) {
  view_ = view;
  frame_.width = width;
  frame_.height = height;
  frame_.vertices.clear();
  frame_.indices.clear();
  frame_.batches.clear();
  if (!makeObjects())
    return;
  setClip(nullptr);
  // Only the design area is drawn: where the screen's shape differs, the bars stay black.
  Size design = Director::shared().getDesignResolutionSize();
  pushClipRect({0, 0, design.width, design.height});
  drawScene(root);
  popClipRect();
}

void GlRenderer::draw(const PixelClip *within) {
  const Frame &f = frame_;
  gl_.Viewport(0, 0, f.width, f.height);
  // GL counts rows from the bottom.
  auto scissor = [&](const PixelClip &c) { gl_.Scissor(c.x, f.height - c.y - c.h, c.w, c.h); };
  if (within) {
    gl_.Enable(GL_SCISSOR_TEST);
    scissor(*within);
  } else {
    gl_.Disable(GL_SCISSOR_TEST);
  }
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  drawCalls_ = 0;
  if (!f.batches.empty()) {
    gl_.UseProgram(program_);
    gl_.Uniform2f(scaleUniform_, 2.f / float(f.width), -2.f / float(f.height));
    // Straight alpha, as the software renderer blends: the frame stays opaque.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(f.vertices.size() * sizeof(GlVertex)), f.vertices.data(),
                   GL_STREAM_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(f.indices.size() * sizeof(uint16_t)), f.indices.data(),
                   GL_STREAM_DRAW);
    gl_.ActiveTexture(GL_TEXTURE0);
    for (GLuint attribute : {kPosition, kUv, kColor})
      gl_.EnableVertexAttribArray(attribute);
    bool first = true;
    PixelClip clip{};
    bool blending = false;
    for (const Batch &batch : f.batches) {
      if (first || batch.blend != blending) {
        blending = batch.blend;
        if (blending)
          gl_.Enable(GL_BLEND);
        else
          gl_.Disable(GL_BLEND);
      }
      if (first || !(batch.clip == clip)) {
        clip = batch.clip;
        PixelClip cut = clip;
        if (within && clip.w < 0) {
          cut = *within;
        } else if (within) {
          int x0 = std::max(clip.x, within->x), y0 = std::max(clip.y, within->y);
          int x1 = std::min(clip.x + clip.w, within->x + within->w),
              y1 = std::min(clip.y + clip.h, within->y + within->h);
          cut = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        if (cut.w < 0) {
          gl_.Disable(GL_SCISSOR_TEST);
        } else {
          gl_.Enable(GL_SCISSOR_TEST);
          scissor(cut);
        }
      }
      first = false;
      gl_.BindTexture(GL_TEXTURE_2D, batch.texture);
      if (GLint filter = batch.nearest ? GL_NEAREST : GL_LINEAR;
          batch.upload && batch.upload->filter != filter) {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        batch.upload->filter = filter;
      }
      auto at = [&](std::size_t offset) {
        return reinterpret_cast<const void *>(batch.firstVertex * sizeof(GlVertex) + offset);
      };
      gl_.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), at(offsetof(GlVertex, x)));
      gl_.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), at(offsetof(GlVertex, u)));
      gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                              at(offsetof(GlVertex, color)));
      gl_.DrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void *>(batch.firstIndex * sizeof(uint16_t)));
    }
    drawCalls_ = f.batches.size();
  }
  std::swap(drawn_, frame_);
  drawnValid_ = true;
}

namespace {

GLuint compileShader(const GlFunctions &gl, GLenum kind, const char *source) {
  GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[512] = {};
    gl.GetShaderInfoLog(shader, sizeof text, nullptr, text);
    log("GlRenderer: a shader does not compile: %s", text);
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

} // namespace

bool GlRenderer::makeObjects() {
  if (program_ || broken_)
    return !broken_;
  GLuint vertex = compileShader(gl_, GL_VERTEX_SHADER, kVertexShader);
  GLuint fragment = compileShader(gl_, GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = vertex && fragment ? gl_.CreateProgram() : 0;
  if (program) {
    gl_.AttachShader(program, vertex);
    gl_.AttachShader(program, fragment);
    gl_.BindAttribLocation(program, kPosition, "a_position");
    gl_.BindAttribLocation(program, kUv, "a_uv");
    gl_.BindAttribLocation(program, kColor, "a_color");
    gl_.LinkProgram(program);
    GLint ok = GL_FALSE;
    gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char text[512] = {};
      gl_.GetProgramInfoLog(program, sizeof text, nullptr, text);
      log("GlRenderer: the shaders do not link: %s", text);
      gl_.DeleteProgram(program);
      program = 0;
    }
  }
  // The program keeps what it needs of them.
  if (vertex)
    gl_.DeleteShader(vertex);
  if (fragment)
    gl_.DeleteShader(fragment);
  if (!program) {
    broken_ = true;
    return false;
  }
  program_ = program;
  scaleUniform_ = gl_.GetUniformLocation(program_, "u_scale");
  gl_.UseProgram(program_);
  gl_.Uniform1i(gl_.GetUniformLocation(program_, "u_texture"), 0);
  GLuint buffers[2];
  gl_.GenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // Plain colour is drawn through a white texel, so it needs no shader of its own.
  static constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
  gl_.GenTextures(1, &white_);
  gl_.BindTexture(GL_TEXTURE_2D, white_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

GLuint GlRenderer::textureName(Texture2D *texture) const {
  auto *upload = static_cast<Upload *>(texture->rendererHandle(this));
  return upload && upload->generation == generation_ ? upload->name : 0;
}

GlRenderer::Upload *GlRenderer::upload(Texture2D *texture) {
  auto *existing = static_cast<Upload *>(texture->rendererHandle(this));
  if (existing && existing->generation == generation_)
    return existing;
  int width = texture->pixelsWide(), height = texture->pixelsHigh();
  if (refused_.count(texture->id()))
    return nullptr;
  if (width > maxTextureSize_ || height > maxTextureSize_) {
    if (refused_.insert(texture->id()).second)
      log("GlRenderer: a %d x %d picture is larger than this GPU takes (%d)", width, height, maxTextureSize_);
    return nullptr;
  }
  const std::vector<uint8_t> &pixels = texture->pixels();
  if (pixels.size() != std::size_t(width) * height * 4)
    return nullptr; // undecodable: said once by the texture
  bool opaque = true;
  for (std::size_t i = 3; i < pixels.size() && opaque; i += 4)
    opaque = pixels[i] == 255;
  GLuint name = 0;
  gl_.GenTextures(1, &name);
  gl_.BindTexture(GL_TEXTURE_2D, name);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Errors left by others are not this upload's (a lost context may report one for ever).
  for (int i = 0; i < 8 && gl_.GetError() != GL_NO_ERROR; ++i) {
  }
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // A phone's GPU can run out of memory for pictures: that one is left out, not drawn as garbage.
  if (GLenum error = gl_.GetError(); error != GL_NO_ERROR) {
    gl_.DeleteTextures(1, &name);
    if (refused_.insert(texture->id()).second)
      log("GlRenderer: GL refused a %d x %d picture (error 0x%04x)", width, height, unsigned(error));
    return nullptr;
  }
  // Pictures of any size, without mipmaps: what GL ES 2 allows for them.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture->dropPixels(); // GL keeps its own copy; a lost context decodes the file again
  ++uploads_;
  if (existing) {
    *existing = {name, generation_, opaque, GL_LINEAR};
    return existing;
  }
  auto *made = new Upload{name, generation_, opaque, GL_LINEAR};
  texture->setRendererHandle(
      made,
      [this, texture](void *handle) {
        auto *upload = static_cast<Upload *>(handle);
        // A name from a lost context is not ours to delete.
        if (upload->generation == generation_)
          gl_.DeleteTextures(1, &upload->name);
        uploaded_.erase(texture);
        delete upload;
      },
      this);
  uploaded_.insert(texture);
  return made;
}

void GlRenderer::drawTriangles(Texture2D *texture, const Vertex *vertices, std::size_t vertexCount,
                               const int *indices, std::size_t indexCount) {
  if (vertexCount == 0 || vertexCount > kMaxBatchVertices || !program_)
    return;
  Upload *copy = texture ? upload(texture) : nullptr;
  if (texture && !copy)
    return;
  uint64_t id = texture ? texture->id() : 0;
  // An opaque picture in an opaque colour covers what is below: drawn without blending, which
  // is the same pixels for less work.
  bool blend = copy && !copy->opaque;
  for (std::size_t i = 0; i < vertexCount && !blend; ++i)
    blend = vertices[i].color.a != 255;
  std::vector<GlVertex> &out = frame_.vertices;
  std::size_t first = out.size();
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const Vertex &v = vertices[i];
    Vec2 p = view_.toPixel(v.world);
    out.push_back({p.x, p.y, v.uv.x, v.uv.y, {v.color.r, v.color.g, v.color.b, v.color.a}});
  }
  bool copied = texture && vertexCount == 4 && indexCount == 6 &&
                snapToPixels(&out[first], texture->pixelsWide(), texture->pixelsHigh());
  std::vector<Batch> &batches = frame_.batches;
  if (batches.empty() || batches.back().textureId != id || batches.back().blend != blend ||
      !(batches.back().clip == clip_) || batches.back().vertexCount + vertexCount > kMaxBatchVertices)
    batches.push_back(
        {id, copy, copy ? copy->name : white_, blend, true, clip_, first, 0, frame_.indices.size(), 0});
  Batch &batch = batches.back();
  // Pictures copied texel for texel need no filtering; linear filtering gives them the same pixels,
  // so one turned or scaled picture in a run filters the whole run.
  batch.nearest = batch.nearest && copied;
  auto base = uint16_t(batch.vertexCount);
  for (std::size_t i = 0; i < indexCount; ++i)
    frame_.indices.push_back(uint16_t(base + indices[i]));
  batch.vertexCount += vertexCount;
  batch.indexCount += indexCount;
}

// An unturned picture lands on whole pixels, as the software renderer copies it: text and
// still pictures stay sharp wherever their anchor puts them, and both renderers agree. True
// when it then shows one texel a pixel.
bool GlRenderer::snapToPixels(GlVertex *v, int textureWidth, int textureHeight) {
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  bool upright = same(v[0].y, v[1].y) && same(v[2].y, v[3].y) && same(v[0].x, v[3].x) && same(v[1].x, v[2].x);
  // A quarter turn runs the picture's rows down the screen: not a copy.
  bool turned = (std::fabs(v[1].x - v[0].x) < std::fabs(v[1].y - v[0].y)) !=
                (std::fabs(v[1].u - v[0].u) < std::fabs(v[1].v - v[0].v));
  if (!upright || turned)
    return false;
  float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
  float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
  float left = std::trunc(x0), top = std::trunc(y0);
  float right = left + std::trunc(x1 - x0), bottom = top + std::trunc(y1 - y0);
  float midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
  for (int i = 0; i < 4; ++i) {
    v[i].x = v[i].x < midX ? left : right;
    v[i].y = v[i].y < midY ? top : bottom;
  }
  return same(right - left, std::fabs(v[2].u - v[0].u) * float(textureWidth)) &&
         same(bottom - top, std::fabs(v[2].v - v[0].v) * float(textureHeight));
}

void GlRenderer::setClip(const Rect *worldRect) {
  if (!worldRect) {
    clip_ = {0, 0, -1, -1};
    return;
  }
  Vec2 topLeft = view_.toPixel({worldRect->minX(), worldRect->maxY()});
  Vec2 bottomRight = view_.toPixel({worldRect->maxX(), worldRect->minY()});
  int x0 = int(std::lround(topLeft.x)), y0 = int(std::lround(topLeft.y));
  int x1 = int(std::lround(bottomRight.x)), y1 = int(std::lround(bottomRight.y));
  clip_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::vector<uint8_t> GlRenderer::readPixels(int width, int height) {
  std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run from the bottom.
  std::size_t row = std::size_t(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                     rgba.begin() + (height - 1 - y) * row);
  return rgba;
}

} // namespace tv
