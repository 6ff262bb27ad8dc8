/*
 * Finds which parts of the output must be redrawn by comparing two frames' recorded draw calls.
 * DrawRecord::add() copies each call's geometry and works out its bounds; dirtyRects() skips the
 * calls alike at both ends of the lists, gathers the bounds of the rest from both frames, then
 * joins and widens them. A record must be cleared before it is used for another frame, as add()
 * only appends.
 */
#include "engine/render/DirtyRects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

// Rectangles this close are drawn and presented as one: fewer, slightly larger redraws.
constexpr int kMergeGap = 8;
// Past this many the frame is redrawn inside their bounding box.
constexpr std::size_t kMaxRects = 24;

bool empty(const SDL_Rect &r) {
  return r.w <= 0 || r.h <= 0;
}

SDL_Rect intersection(const SDL_Rect &a, const SDL_Rect &b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a width or height of 0 rather than a negative one, which
  // empty() then recognises.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect hull(const SDL_Rect &a, const SDL_Rect &b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const SDL_Rect &a, const SDL_Rect &b, int gap = 0) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap at gap 0.
  // With gap 8, one ending at x = 10 meets one starting at 17 but not one starting at 18.
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

bool contains(const SDL_Rect &outer, const SDL_Rect &inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Joins rectangles that overlap or nearly touch until none do.
void mergeNear(std::vector<SDL_Rect> &rects) {
  // A rectangle that grew may now reach one at a lower index that was already passed, so whole
  // passes repeat until one joins nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (overlaps(rects[i], rects[j], kMergeGap)) {
          rects[i] = hull(rects[i], rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          merged = true;
          j = i; // rects[i] grew: test it against the rest again
        }
  }
  if (rects.size() > kMaxRects) {
    SDL_Rect all = rects.front();
    for (const SDL_Rect &r : rects)
      all = hull(all, r);
    rects.assign(1, all);
  }
}

} // namespace

void DrawRecord::clear() {
  calls_.clear();
  vertices_.clear();
  indices_.clear();
}

void DrawRecord::add(SDL_Texture *texture, uint64_t textureId, const SDL_Vertex *vertices,
                     std::size_t vertexCount, const int *indices, std::size_t indexCount,
                     const SDL_Rect *clip, bool wholeOnly, const SDL_Rect &output) {
  Call call{texture,    textureId,       vertices_.size(),          vertexCount, indices_.size(),
            indexCount, clip != nullptr, clip ? *clip : SDL_Rect{}, {},          wholeOnly};
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // Indices are stored as given, counted from the call's own first vertex, so same() can match
  // calls that sit at different places in their records.
  indices_.insert(indices_.end(), indices, indices + indexCount);
  if (vertexCount > 0) {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (std::size_t i = 1; i < vertexCount; ++i) {
      x0 = std::min(x0, vertices[i].position.x), x1 = std::max(x1, vertices[i].position.x);
      y0 = std::min(y0, vertices[i].position.y), y1 = std::max(y1, vertices[i].position.y);
    }
    // A pixel of slack for SDL's rounding of edges and filtering across them.
    int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    // Vertices from x = 10.2 to 20.5 give left 9 and width 13, so the box ends at 22.
    SDL_Rect box{left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
    call.bounds = intersection(box, output);
    if (clip)
      call.bounds = intersection(call.bounds, *clip);
  }
  calls_.push_back(call);
}

bool DrawRecord::same(const Call &call, const DrawRecord &other, const Call &otherCall) const {
  if (call.textureId != otherCall.textureId || call.clipped != otherCall.clipped ||
      call.vertexCount != otherCall.vertexCount || call.indexCount != otherCall.indexCount)
    return false;
  if (call.clipped && std::memcmp(&call.clip, &otherCall.clip, sizeof call.clip) != 0)
    return false;
  // Comparing bytes errs towards redrawing: 0.0 and -0.0 count as different, which costs a redraw
  // but never misses a change.
  return std::memcmp(vertices(call), other.vertices(otherCall), call.vertexCount * sizeof(SDL_Vertex)) == 0 &&
         std::memcmp(indices(call), other.indices(otherCall), call.indexCount * sizeof(int)) == 0;
}

std::vector<SDL_Rect> dirtyRects(const DrawRecord &before, const DrawRecord &now) {
  const std::vector<DrawRecord::Call> &was = before.calls(), &is = now.calls();
  // Calls alike at both ends are where they were; in between, calls are paired
  // one for one when as many remain, and otherwise all of them count as changed.
  std::size_t common = std::min(was.size(), is.size()), head = 0, tail = 0;
  while (head < common && now.same(is[head], before, was[head]))
    ++head;
  // Stopping at common - head keeps a call from being matched from both ends: going from A to A A
  // gives head 1 and tail 0, leaving the second A as new.
  while (tail < common - head && now.same(is[is.size() - 1 - tail], before, was[was.size() - 1 - tail]))
    ++tail;
  std::vector<SDL_Rect> rects;
  auto changed = [&](const SDL_Rect &bounds) {
    if (!empty(bounds))
      rects.push_back(bounds);
  };
  std::size_t wasEnd = was.size() - tail, isEnd = is.size() - tail;
  if (wasEnd - head == isEnd - head) {
    // Going from A B C to A D C leaves B paired with D. Both bounds are needed: the old place must
    // lose its picture and the new one gain it.
    for (std::size_t i = head; i < isEnd; ++i)
      if (!now.same(is[i], before, was[i]))
        changed(was[i].bounds), changed(is[i].bounds);
  } else {
    // Going from A C to A B C leaves nothing here and only B in the loop below.
    for (std::size_t i = head; i < wasEnd; ++i)
      changed(was[i].bounds);
    for (std::size_t i = head; i < isEnd; ++i)
      changed(is[i].bounds);
  }
  mergeNear(rects);
  // A rectangle that cuts into a whole-only call takes in all of it.
  for (bool grew = !rects.empty(); grew;) {
    // Taking in one call can make a rectangle cut another, even one earlier in the list, or come
    // near a neighbour, so the pass repeats after merging until nothing grows.
    grew = false;
    for (const DrawRecord::Call &call : is)
      if (call.wholeOnly && !empty(call.bounds))
        for (SDL_Rect &r : rects)
          if (overlaps(r, call.bounds) && !contains(r, call.bounds)) {
            r = hull(r, call.bounds);
            grew = true;
          }
    if (grew)
      mergeNear(rects);
  }
  return rects;
}

} // namespace tv
