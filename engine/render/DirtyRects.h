#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

// One frame's drawing as the SDL back end issues it: each call's triangles in
// output pixels, its picture and the clip in force. Two frames' records tell
// which pixels can differ between them.
class DrawRecord {
public:
  struct Call {
    SDL_Texture *texture; // valid while the frame is drawn; compared by `textureId`
    uint64_t textureId;   // unique to one upload; 0 for plain colour
    std::size_t firstVertex, vertexCount, firstIndex, indexCount;
    bool clipped;
    SDL_Rect clip;
    SDL_Rect bounds; // every pixel the call can touch, within clip and output; may be empty
    // SDL draws it differently where a clip cuts it (a scaled copy resamples the
    // part left): it must be redrawn whole or not at all.
    bool wholeOnly;
  };

  void clear();
  void add(SDL_Texture *texture, uint64_t textureId, const SDL_Vertex *vertices, std::size_t vertexCount,
           const int *indices, std::size_t indexCount, const SDL_Rect *clip, bool wholeOnly,
           const SDL_Rect &output);

  const std::vector<Call> &calls() const { return calls_; }
  const SDL_Vertex *vertices(const Call &call) const { return &vertices_[call.firstVertex]; }
  const int *indices(const Call &call) const { return &indices_[call.firstIndex]; }
  // The same drawing: same picture, clip, triangles and colours.
  bool same(const Call &call, const DrawRecord &other, const Call &otherCall) const;

private:
  std::vector<Call> calls_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

// Disjoint rectangles that hold every pixel where drawing `now` over
// black can differ from drawing `before`: where the calls that changed, came or
// went lie, in either frame. No whole-only call of `now` is cut by them. Redrawing
// `now` clipped to each of them over the last picture gives the whole redraw.
std::vector<SDL_Rect> dirtyRects(const DrawRecord &before, const DrawRecord &now);

} // namespace tv
