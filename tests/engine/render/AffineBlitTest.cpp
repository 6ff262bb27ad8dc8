/*
 * Checks AffineBlit, which maps a textured polygon onto an ARGB pixel buffer and blends it in with
 * a tint. Picture owns the pixels and lends them out as views; map() takes source, corners and
 * tint and may refuse, and draw() then fills a target within a clip. Expected pixels come from
 * independent sources: an inverse mapping worked out per pixel, a second drawing that records
 * which texel each pixel took, one pass against many bands, and SDL's software renderer. The last
 * test also checks blendLikeSdl(), on which earlier ones rely.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "engine/render/AffineBlit.h"

namespace tv {
namespace {

constexpr uint32_t kUnder = 0xC8285078; // alpha 200 over (40, 80, 120)
constexpr uint32_t kForbidden = 0xFFFF00FF;

// SDL_BLENDMODE_BLEND with colour and alpha modulation, channel by channel in
// SDL's integer steps.
uint32_t blendLikeSdl(uint32_t texel, Color4B tint, uint32_t under) {
  auto channel = [](uint32_t word, int shift) { return (word >> shift) & 255; };
  // Each division drops its fraction before the sum. Texel alpha 160 under tint alpha 128 gives
  // 80; red 40 over red 40 then adds 12 and 27 to 39, where a single division of the whole sum
  // would give 40.
  uint32_t a = channel(texel, 24) * tint.a / 255;
  uint32_t src[3] = {channel(texel, 16) * tint.r / 255, channel(texel, 8) * tint.g / 255,
                     channel(texel, 0) * tint.b / 255};
  uint32_t out = (a + (255 - a) * channel(under, 24) / 255) << 24;
  for (int i = 0; i < 3; ++i) {
    int shift = 16 - 8 * i;
    // The two terms are at most a and 255 - a, so their sum fits in 8 bits and the OR can't spill
    // into the next channel.
    out |= (src[i] * a / 255 + (255 - a) * channel(under, shift) / 255) << shift;
  }
  return out;
}

// Maps and draws in one go.
bool blitAffine(const ArgbPixels &source, const ArgbPixels &target, const BlitPoint *points,
                std::size_t count, const PixelBox &clip, Color4B tint) {
  AffineBlit blit;
  if (!blit.map(source, points, count, tint))
    return false;
  blit.draw(target, clip);
  return true;
}

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  ArgbPixels view() { return {pixels.data(), width, height, width * 4}; }
  uint32_t &at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

// A 7 × 6 source whose frame is texels (1, 1) to (6, 5): the border around it
// must never show. Inside, every texel differs, some half or fully transparent.
Picture atlas() {
  Picture picture(7, 6, kForbidden);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 6; ++x) {
      // Diagonals take turns: (1, 1) is clear, (2, 1) opaque, (3, 1) at 160. With x up to 5 and y
      // up to 4, red and green peak at 200, so neither spills into its neighbour.
      uint32_t alpha = (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 160 : 0;
      picture.at(x, y) = alpha << 24 | uint32_t(40 * x) << 16 | uint32_t(50 * y) << 8 | 90;
    }
  return picture;
}
constexpr float kFrameX0 = 1, kFrameY0 = 1, kFrameX1 = 6, kFrameY1 = 5;

// The frame turned by `degrees` and scaled about its centre, which lands on `centre`.
struct Placement {
  Vec2 centre;
  float degrees, scaleX, scaleY;

  // Offsets from the frame's centre (3.5, 3) are scaled, then turned, then moved to `centre`. With
  // centre (20, 20), no turn and scale 3, the texel corner (1, 1) lands on (12.5, 14).
  Vec2 toTarget(Vec2 texel) const {
    float angle = degrees * std::numbers::pi_v<float> / 180, c = std::cos(angle), s = std::sin(angle);
    Vec2 d((texel.x - (kFrameX0 + kFrameX1) / 2) * scaleX, (texel.y - (kFrameY0 + kFrameY1) / 2) * scaleY);
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
  }
  // Undoes toTarget() in reverse order: turn back, divide by the scale, which must not be 0, and
  // add the frame's centre. With the same placement the pixel centre (13.5, 15.5) gives (1.33,
  // 1.5), inside texel (1, 1).
  Vec2 toTexel(Vec2 p) const {
    double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
    double dx = p.x - centre.x, dy = p.y - centre.y;
    return {float((dx * c + dy * s) / scaleX + (kFrameX0 + kFrameX1) / 2),
            float((-dx * s + dy * c) / scaleY + (kFrameY0 + kFrameY1) / 2)};
  }
  std::vector<BlitPoint> corners() const {
    std::vector<BlitPoint> points;
    for (Vec2 t : {Vec2(kFrameX0, kFrameY0), Vec2(kFrameX1, kFrameY0), Vec2(kFrameX1, kFrameY1),
                   Vec2(kFrameX0, kFrameY1)})
      points.push_back({toTarget(t), t});
    return points;
  }
};

TEST(AffineBlitTest, EachPixelTakesItsNearestTexelBlendedAndOnlyInsideTheClip) {
  // Wider than the 40 × 40 target, so draw() has to stop at the target's edges by itself.
  constexpr PixelBox kAll{0, 0, 1000, 1000};
  struct Case {
    Placement placement;
    Color4B tint;
    PixelBox clip;
  } cases[] = {
      {{{20, 20}, 0, 3, 3}, {255, 255, 255, 255}, kAll},
      {{{20, 21}, 30, 2.5f, 2.5f}, {255, 255, 255, 255}, kAll},
      {{{19.5f, 20}, 90, 3, 3}, {255, 255, 255, 128}, kAll},
      {{{21, 19}, 135, 2, 3.5f}, {255, 128, 0, 200}, kAll},
      // Mirrored, and cut by a clip box.
      {{{20, 20}, 200, -3, 2.5f}, {255, 255, 255, 255}, {14, 12, 30, 25}},
      {{{18, 22}, 17, 1.7f, 1.3f}, {90, 200, 255, 77}, {0, 20, 25, 40}},
      // Hanging over the target's corner.
      {{{2, 3}, 45, 4, 4}, {255, 255, 255, 255}, kAll},
  };
  Picture source = atlas();
  for (const Case &c : cases) {
    const Placement &p = c.placement;
    SCOPED_TRACE(testing::Message() << p.degrees << " degrees, scale " << p.scaleX << " x " << p.scaleY
                                    << ", opacity " << int(c.tint.a));
    Picture target(40, 40, kUnder);
    std::vector<BlitPoint> corners = p.corners();
    ASSERT_TRUE(blitAffine(source.view(), target.view(), corners.data(), corners.size(), c.clip, c.tint));
    int drawn = 0;
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x) {
        Vec2 t = p.toTexel({x + 0.5f, y + 0.5f});
        // A centre on a texel's edge may take either texel (or either side of the frame's edge).
        auto onEdge = [](float v) { return std::fabs(v - std::round(v)) < 0.01f; };
        if (onEdge(t.x) || onEdge(t.y))
          continue;
        // The clip's right and bottom are excluded: {14, 12, 30, 25} admits x from 14 to 29 and y
        // from 12 to 24.
        bool inside = t.x > kFrameX0 && t.x < kFrameX1 && t.y > kFrameY0 && t.y < kFrameY1 &&
                      x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
        uint32_t want = inside ? blendLikeSdl(source.at(int(t.x), int(t.y)), c.tint, kUnder) : kUnder;
        drawn += inside;
        EXPECT_EQ(target.at(x, y), want)
            << "at " << x << ", " << y << " (texel " << t.x << ", " << t.y << ")";
      }
    // Keeps a case from passing with nothing but background compared.
    EXPECT_GT(drawn, 15);
  }
}

// Over any picture and any background, each pixel is the texel it takes blended as SDL does,
// however long its row: rows go four pixels at a time, and what is left one by one.
TEST(AffineBlitTest, OverAnyPicturesEachPixelIsItsTexelBlendedAsSdlDoes) {
  std::mt19937 random(35);
  auto byte = [&] {
    static constexpr uint8_t kEnds[] = {0, 1, 254, 255};
    return random() % 2 ? kEnds[random() % 4] : uint8_t(random());
  };
  auto word = [&] {
    return uint32_t(byte()) << 24 | uint32_t(byte()) << 16 | uint32_t(byte()) << 8 | byte();
  };
  const int kSide = 23;
  Picture source(kSide, kSide, 0), where(kSide, kSide, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      source.at(x, y) = word();
      where.at(x, y) = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); // opaque: shows which texel a pixel took
    }
  const struct {
    float degrees, scaleX, scaleY;
    Color4B tint;
    PixelBox clip;
  } cases[] = {
      {0, 2, 2, {255, 255, 255, 255}, {0, 0, 64, 64}},
      {0, 1, 1, {255, 255, 255, 90}, {0, 0, 64, 64}},
      {23, 2.3f, 1.9f, {255, 255, 255, 255}, {0, 0, 64, 64}},
      {90, 1.4f, 2, {30, 200, 255, 255}, {0, 0, 64, 64}},
      {161, -2.1f, 2.4f, {200, 100, 50, 128}, {3, 5, 61, 58}},
      {300, 0.6f, 0.7f, {255, 255, 255, 1}, {0, 0, 64, 64}},
      {45, 2.6f, 2.6f, {255, 0, 255, 254}, {17, 0, 22, 64}},
      {12, 1.1f, 2.7f, {0, 0, 0, 255}, {0, 31, 64, 34}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, scale " << c.scaleX << " x " << c.scaleY);
    const float angle = c.degrees * std::numbers::pi_v<float> / 180, cs = std::cos(angle),
                sn = std::sin(angle);
    std::vector<BlitPoint> corners;
    for (Vec2 t : {Vec2(0, 0), Vec2(kSide, 0), Vec2(kSide, kSide), Vec2(0, kSide)}) {
      Vec2 d((t.x - kSide / 2.f) * c.scaleX, (t.y - kSide / 2.f) * c.scaleY);
      corners.push_back({{32.3f + d.x * cs - d.y * sn, 31.8f + d.x * sn + d.y * cs}, t});
    }
    // taken starts at 0, which no opaque texel of `where` can produce, so a pixel left at 0 was
    // not drawn. Drawn untinted, an opaque texel is copied exactly: 0xFF000C05 means texel (12,
    // 5).
    Picture taken(64, 64, 0), under(64, 64, 0);
    for (uint32_t &pixel : under.pixels)
      pixel = word();
    Picture target = under;
    ASSERT_TRUE(
        blitAffine(where.view(), taken.view(), corners.data(), corners.size(), c.clip, {255, 255, 255, 255}));
    // Same corners and clip as the drawing of `where`, so the texel recorded at a pixel is also
    // the one expected here; only the source, the background and the tint differ.
    ASSERT_TRUE(blitAffine(source.view(), target.view(), corners.data(), corners.size(), c.clip, c.tint));
    int drawn = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t t = taken.at(x, y);
        const uint32_t want =
            t ? blendLikeSdl(source.at(int(t >> 8 & 255), int(t & 255)), c.tint, under.at(x, y))
              : under.at(x, y);
        drawn += t != 0;
        ASSERT_EQ(target.at(x, y), want) << "at " << x << ", " << y;
      }
    EXPECT_GT(drawn, 30);
  }
}

// A frame is drawn in bands of rows on several threads: band by band, in any order, gives
// the pixels of one pass, also where a band's edge passes through a polygon's corner.
TEST(AffineBlitTest, DrawnClipByClipItGivesThePixelsOfOnePass) {
  Picture source = atlas();
  for (float degrees : {0.f, 33.f, 90.f, 211.f})
    for (int rows : {1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, bands of " << rows << " rows");
      Placement p{{20.3f, 19.7f}, degrees, 3.1f, -2.6f};
      std::vector<BlitPoint> corners = p.corners();
      // Mapped once and drawn many times: what one draw() does must not affect the next, or the
      // bands would differ from the single pass.
      AffineBlit blit;
      ASSERT_TRUE(blit.map(source.view(), corners.data(), corners.size(), {200, 255, 120, 190}));
      Picture whole(40, 40, kUnder), banded = whole;
      blit.draw(whole.view(), {2, 1, 37, 39});
      // The max and min cut the end bands to the clip: bands of 7 start at y = 33 and end at y =
      // -2, which becomes rows 1 to 4. With 1 row, the first and last boxes are empty and must
      // draw nothing.
      for (int y = 40 - rows; y > -rows; y -= rows) // from the bottom up
        blit.draw(banded.view(), {2, std::max(y, 1), 37, std::min(y + rows, 39)});
      ASSERT_EQ(whole.pixels, banded.pixels);
    }
}

TEST(AffineBlitTest, ReadsNoTexelOutsideThePolygonsFrame) {
  Picture source = atlas();
  for (float scale : {0.3f, 1.f, 2.7f})
    for (int degrees = 0; degrees < 360; degrees += 10) {
      // The border is opaque and the tint white, so one stray read leaves exactly kForbidden in
      // the target. The view covers the border as well, so only the mapping keeps samples inside
      // the frame.
      Picture target(40, 40, 0xFF000000);
      Placement p{{20.25f, 19.6f}, float(degrees), scale, scale * 1.1f};
      std::vector<BlitPoint> corners = p.corners();
      blitAffine(source.view(), target.view(), corners.data(), corners.size(), {0, 0, 40, 40},
                 {255, 255, 255, 255});
      for (uint32_t pixel : target.pixels)
        ASSERT_NE(pixel, kForbidden) << degrees << " degrees, scale " << scale;
    }
}

TEST(AffineBlitTest, RefusesTexelsThatAreNoAffineImageOfThePositions) {
  Picture source = atlas(), target(40, 40, kUnder);
  std::vector<BlitPoint> corners = Placement{{20, 20}, 30, 3, 3}.corners();
  // Three corners fix an affine mapping and the fourth has to agree. For this parallelogram the
  // texel x of opposite corners must add up alike, 1 + 6 and 6 + 1; the pull makes it 1 + 8
  // against 7.
  corners[2].texel.x += 2; // one corner pulled: a warp no single mapping gives
  EXPECT_FALSE(blitAffine(source.view(), target.view(), corners.data(), corners.size(), {0, 0, 40, 40},
                          {255, 255, 255, 255}));
  for (uint32_t pixel : target.pixels)
    ASSERT_EQ(pixel, kUnder);
}

// The same colours as SDL's own software renderer gives a turned, tinted quad.
TEST(AffineBlitTest, BlendsAsSdlsSoftwareRendererDoes) {
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer *sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  SDL_Texture *texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::mt19937 random(21);
  auto byte = [&] {
    // The ends of the range half the time.
    static constexpr uint8_t kEnds[] = {0, 1, 254, 255};
    return random() % 2 ? kEnds[random() % 4] : uint8_t(random());
  };
  for (int round = 0; round < 200; ++round) {
    uint32_t texel = uint32_t(byte()) << 24 | uint32_t(byte()) << 16 | uint32_t(byte()) << 8 | byte();
    uint32_t under = uint32_t(byte()) << 24 | uint32_t(byte()) << 16 | uint32_t(byte()) << 8 | byte();
    Color4B tint = round % 2 ? Color4B{255, 255, 255, byte()} : Color4B{byte(), byte(), byte(), byte()};
    // Four equal texels, so the colour does not depend on which one either renderer samples.
    uint32_t texels[4] = {texel, texel, texel, texel};
    SDL_UpdateTexture(texture, nullptr, texels, 8);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, (under >> 16) & 255, (under >> 8) & 255, under & 255, under >> 24);
    SDL_RenderClear(sdl);
    SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    SDL_Vertex diamond[4] = {
        {{2, 8}, color, {0, 0}}, {{8, 2}, color, {1, 0}}, {{14, 8}, color, {1, 1}}, {{8, 14}, color, {0, 1}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, texture, diamond, 4, kIndices, 6);
    // SDL queues render commands, so the surface may be read only after they have been carried
    // out.
    SDL_RenderFlush(sdl);
    // The pitch is in bytes, so dividing by 4 turns the start of row 8 into a pixel index. The
    // pixel read is (8, 8), the diamond's centre, well away from its edges.
    uint32_t sdlPixel = static_cast<const uint32_t *>(surface->pixels)[8 * surface->pitch / 4 + 8];

    Picture source(2, 2, texel), target(16, 16, under);
    BlitPoint points[4];
    // SDL's texture coordinates run from 0 to 1 and BlitPoint's count texels, hence the factor 2
    // for a picture 2 texels wide and high.
    for (int i = 0; i < 4; ++i)
      points[i] = {{diamond[i].position.x, diamond[i].position.y},
                   {diamond[i].tex_coord.x * 2, diamond[i].tex_coord.y * 2}};
    ASSERT_TRUE(blitAffine(source.view(), target.view(), points, 4, {0, 0, 16, 16}, tint));
    EXPECT_EQ(target.at(8, 8), sdlPixel)
        << std::hex << "texel " << texel << " under " << under << std::dec << " tint " << int(tint.r) << " "
        << int(tint.g) << " " << int(tint.b) << " " << int(tint.a);
    // Ties the formula written out above to SDL itself; the expected pixels of the earlier tests
    // rest on it.
    EXPECT_EQ(target.at(8, 8), blendLikeSdl(texel, tint, under));
  }
  // Destroying a renderer frees its textures, so the texture goes first; the surface goes last
  // because the renderer draws on it.
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

} // namespace
} // namespace tv
