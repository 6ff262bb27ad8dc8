#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/GlFunctions.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewMapping.h"

namespace tv {

// Draws the scene tree with OpenGL ES 2.0 into whatever framebuffer is bound, on whatever
// context is current (EGL offscreen, SDL's window, a phone's surface): the caller made it
// and presents it. A frame is gathered first and then drawn in as few calls as the scene
// allows, one for each run of triangles with the same picture, blending and clip. Pictures are
// uploaded on first use and freed with their texture or this renderer; blending is the
// software renderer's (straight alpha over an opaque black frame).
class GlRenderer final : public Renderer {
public:
  // `gl` is copied; the context it came from must be current whenever this renderer is used
  // or destroyed.
  explicit GlRenderer(const GlFunctions &gl);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer &) = delete;
  GlRenderer &operator=(const GlRenderer &) = delete;

  // Clears the `width` x `height` framebuffer to black and draws `root` as `view` maps
  // design space onto it.
  void render(Node &root, int width, int height) { render(root, ViewMapping::fromDirector(), width, height); }
  void render(Node &root, const ViewMapping &view, int width, int height);
  // The same, but draws nothing and returns false when the frame is the one drawn last, at
  // the same size, and the output kept it (no invalidate() since): a still screen costs no
  // GL work and needs no present.
  bool renderChanged(Node &root, int width, int height);
  // The output lost its picture (a resized or uncovered window).
  void invalidate() { drawnValid_ = false; }
  // The output keeps its picture from one frame to the next (a window whose swap preserves
  // its back buffer, a framebuffer of one's own): renderChanged then clears and draws only
  // inside the box where the frame changed, which gives the pixels of a whole redraw.
  void setKeepsPicture(bool keeps) { keepsPicture_ = keeps; }

  // The context was lost (a phone app sent to the background): every GL object of it is
  // gone. Call it as the context goes, before a texture can die (its GL copy is then not
  // deleted) and before the next frame on a new context: the objects are made again as they
  // are next needed, each texture uploaded again from its picture.
  void contextLost();

  // The bound framebuffer's pixels as RGBA bytes, rows from the top.
  std::vector<uint8_t> readPixels(int width, int height);

  // Draw calls of the last frame drawn.
  std::size_t drawCalls() const { return drawCalls_; }
  std::size_t uploadedTextureCount() const { return uploaded_.size(); }
  // Uploads so far, a picture uploaded again after a context loss counting twice.
  uint64_t uploadCount() const { return uploads_; }
  // The GL name of `texture`'s copy, 0 when it has none (for checks of the texture's life).
  GLuint textureName(Texture2D *texture) const;

private:
  struct Upload;
  struct GlVertex {
    float x, y, u, v;
    uint8_t color[4];
  };
  struct PixelClip {
    int x, y, w, h; // output pixels, origin top left; w < 0: no clip
    bool operator==(const PixelClip &) const = default;
  };
  // A run of triangles drawn with one call.
  struct Batch {
    uint64_t textureId; // 0 for plain colour
    Upload *upload;     // null for plain colour
    GLuint texture;
    bool blend, nearest;
    PixelClip clip;
    std::size_t firstVertex, vertexCount, firstIndex, indexCount;
  };
  struct Frame {
    int width = 0, height = 0;
    std::vector<GlVertex> vertices;
    std::vector<uint16_t> indices; // from each batch's first vertex
    std::vector<Batch> batches;
    bool sameAs(const Frame &other) const;
  };
  struct Box {
    float x0, y0, x1, y1; // empty while x0 > x1
    void add(float x, float y);
    void add(const Box &other);
    Box within(const PixelClip &clip) const; // no clip: all of it
  };

  void gather(Node &root, const ViewMapping &view, int width, int height);
  // The whole frame, or only what lies inside `within`.
  void draw(const PixelClip *within = nullptr);
  // Output pixels where drawing frame_ can differ from drawing drawn_; empty for none.
  PixelClip changedBox() const;
  // The box of a batch's vertices, within its clip.
  static Box batchBox(const Frame &frame, const Batch &batch);
  bool makeObjects();
  Upload *upload(Texture2D *texture);
  void drawTriangles(Texture2D *texture, const Vertex *vertices, std::size_t vertexCount, const int *indices,
                     std::size_t indexCount) override;
  void setClip(const Rect *worldRect) override;
  static bool snapToPixels(GlVertex *quad, int textureWidth, int textureHeight);

  GlFunctions gl_;
  uint64_t generation_ = 1; // one a context: a name from another one is no longer ours
  GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
  GLint scaleUniform_ = -1;
  GLint maxTextureSize_ = 0;
  bool broken_ = false; // the shaders did not build: said once, nothing drawn
  ViewMapping view_;
  PixelClip clip_{0, 0, -1, -1};
  Frame frame_, drawn_;
  bool drawnValid_ = false;
  bool keepsPicture_ = false;
  std::size_t drawCalls_ = 0;
  uint64_t uploads_ = 0;
  std::unordered_set<Texture2D *> uploaded_;
  std::unordered_set<uint64_t> refused_; // pictures GL cannot take, said once each
};

} // namespace tv
