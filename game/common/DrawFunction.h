#pragma once

#include <functional>
#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// Drawing operations several screens share: frame animations from numbered pictures
// or from a sprite sheet, their release, counting digits, and a rectangular clipping
// window. Only the clipping window uses the object's own nodes.
class DrawFunction : public tv::Layer {
public:
  // Called on `target` with the animated sprite and `data` after the last pass.
  using Callback = std::function<void(tv::Node *target, tv::Node *sprite, void *data)>;

  static DrawFunction *create();
  DrawFunction();

  // A sprite playing the pictures "<base><n>.png" for n = start .. start + count − 1,
  // `delay` seconds a frame: for ever when `repeat` < 1, else `repeat` passes (then the
  // callback on `target`, when both are given). Retained once for the caller; null when
  // a picture is missing or for more than 100 frames.
  tv::Sprite *LoadAnimationSprite(const std::string &base, int start, int count, int repeat,
                                  tv::Node *target = nullptr, Callback callback = nullptr,
                                  void *data = nullptr, float delay = 0.1f);
  // The same from the frames "<base><n>.png" of the sheet `plist` (picture `png`); the
  // sprite starts on the last frame found. Null when none is found.
  tv::Sprite *LoadAnimationSpriteToPlist(const std::string &plist, const std::string &png,
                                         const std::string &base, int start, int count, int repeat,
                                         tv::Node *target = nullptr, Callback callback = nullptr,
                                         void *data = nullptr, float delay = 0.1f);
  // A retained sprite of a frame of the sprite-frame cache, or null.
  tv::Sprite *LoadAnimationSpriteforGem(const std::string &frameName);

  // Give back a sprite these loaders returned; an empty slot does nothing (the slot
  // keeps its value). The sheet versions also drop that sheet's frames, or every
  // frame no sprite uses.
  static void ReleaseAnimationSprite(tv::Sprite **sprite);
  static void ReleaseToPlist(tv::Sprite **sprite, const std::string &plist);
  static void ReleaseToPlistAll(tv::Sprite **sprite);

  // Decimal digits of n, 1..9 (0, negatives: 1; above 999999999: 9).
  static int GetIntDigits(int n);

  // Shows `content` through a width × height window whose lower left corner is at (x, y)
  // in `parent`: the window is tagged 201, the content 202 and centred in it. Once per object.
  void SetVisRect(tv::Node *parent, tv::Node *content, float width, float height, float x, float y, int z);

  static constexpr int kClipTag = 201, kContentTag = 202;

private:
  // Runs the frames on `sprite` as the loaders describe.
  static void RunFrames(tv::Sprite *sprite, const std::vector<tv::SpriteFrame *> &frames, int repeat,
                        tv::Node *target, const Callback &callback, void *data, float delay);

  tv::Ptr<tv::ClippingNode> m_pClip;
  tv::Ptr<tv::DrawNode> m_pStencil;
};

// The beast pages' helper, used elsewhere for the release operations.
extern DrawFunction *gDrawFunction;
