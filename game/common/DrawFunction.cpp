// Drawing operations several screens share: frame animations from numbered pictures or a sheet,
// their release, digit counts, and a rectangular clipping window.
#include "game/common/DrawFunction.h"

#include "engine/action/Actions.h"
#include "engine/anim/Animate.h"
#include "engine/anim/Animation.h"
#include "engine/base/Format.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

// Builds sprites that play a run of frames and hands them out with an extra reference, which the
// caller gives back through one of the release methods. Both animation loaders gather their
// frames, make a sprite from one of them and pass it to RunFrames, which decides between endless
// play, a counted run and a counted run ending in a callback. SetVisRect works on a single clip
// node and stencil owned by the object, so one object serves one window at a time.
DrawFunction *gDrawFunction = nullptr;

namespace {
// Applies to LoadAnimationSprite alone; the sheet loader sets no upper limit.
constexpr int kMostFrames = 100;
}

DrawFunction *DrawFunction::create() {
  return tv::createAutoreleased<DrawFunction>();
}

DrawFunction::DrawFunction() : m_pClip(tv::ClippingNode::create()), m_pStencil(tv::DrawNode::create()) {}

void DrawFunction::RunFrames(tv::Sprite *sprite, const std::vector<tv::SpriteFrame *> &frames, int repeat,
                             tv::Node *target, const Callback &callback, void *data, float delay) {
  tv::Animation *animation = tv::Animation::createWithSpriteFrames(frames, delay);
  // One pass per run, so that the repeat count alone decides how often the frames play.
  animation->setLoops(1);
  tv::Animate *animate = tv::Animate::create(animation);
  // A repeat of 0 or less plays without end, so a callback given with it is not called.
  if (repeat < 1) {
    sprite->runAction(tv::RepeatForever::create(animate));
  } else if (target && callback) {
    // The lambda runs after this function has returned, so it carries its own copies of the target
    // pointer and callback. The data pointer is passed on as it is, and what it points to must
    // last until the animation ends.
    tv::Ptr<tv::Node> keep(target);
    sprite->runAction(tv::Sequence::create(
        {tv::Repeat::create(animate, repeat), tv::CallFuncN::create([keep, callback, data](tv::Node *self) {
           callback(keep.get(), self, data);
         })}));
  } else {
    sprite->runAction(tv::Repeat::create(animate, repeat));
  }
  // This reference belongs to the caller and keeps the sprite alive even without a parent.
  sprite->retain();
}

tv::Sprite *DrawFunction::LoadAnimationSprite(const std::string &base, int start, int count, int repeat,
                                              tv::Node *target, Callback callback, void *data, float delay) {
  if (count > kMostFrames || count < 1)
    return nullptr;
  std::vector<tv::SpriteFrame *> frames;
  // The pictures are numbered from start: base "a", start 3 and count 2 load "a3.png" and
  // "a4.png". One picture that fails to load gives up the whole animation.
  for (int i = start; i < start + count; ++i) {
    tv::Texture2D *texture = tv::TextureCache::shared().addImage(tv::format("%s%d.png", base.c_str(), i));
    if (!texture)
      return nullptr;
    frames.push_back(tv::SpriteFrame::createWithTexture(texture));
  }
  tv::Sprite *sprite = tv::Sprite::createWithSpriteFrame(frames.front());
  if (!sprite)
    return nullptr;
  RunFrames(sprite, frames, repeat, target, callback, data, delay);
  return sprite;
}

tv::Sprite *DrawFunction::LoadAnimationSpriteToPlist(const std::string &plist, const std::string &png,
                                                     const std::string &base, int start, int count,
                                                     int repeat, tv::Node *target, Callback callback,
                                                     void *data, float delay) {
  tv::SpriteFrameCache &cache = tv::SpriteFrameCache::shared();
  cache.addSpriteFramesWithFile(plist, png);
  std::vector<tv::SpriteFrame *> frames;
  // Unlike the loader above, a number the sheet lacks is skipped and the run gets shorter; null
  // comes back only when none is found.
  for (int i = start; i < start + count; ++i)
    if (tv::SpriteFrame *frame = cache.getSpriteFrameByName(tv::format("%s%d.png", base.c_str(), i)))
      frames.push_back(frame);
  if (frames.empty())
    return nullptr;
  // The sprite is created showing the last frame found, where LoadAnimationSprite uses the first.
  tv::Sprite *sprite = tv::Sprite::createWithSpriteFrame(frames.back());
  if (!sprite)
    return nullptr;
  RunFrames(sprite, frames, repeat, target, callback, data, delay);
  return sprite;
}

tv::Sprite *DrawFunction::LoadAnimationSpriteforGem(const std::string &frameName) {
  tv::Sprite *sprite = tv::Sprite::createWithSpriteFrameName(frameName);
  // Retained like the animated sprites, so it is released the same way.
  if (sprite)
    sprite->retain();
  return sprite;
}

void DrawFunction::ReleaseAnimationSprite(tv::Sprite **sprite) {
  if (sprite && *sprite)
    (*sprite)->release();
}

void DrawFunction::ReleaseToPlist(tv::Sprite **sprite, const std::string &plist) {
  // The sprite's reference is given up before its frames leave the cache.
  ReleaseAnimationSprite(sprite);
  tv::SpriteFrameCache::shared().removeSpriteFramesFromFile(plist);
}

void DrawFunction::ReleaseToPlistAll(tv::Sprite **sprite) {
  // The order matters: frames that a living sprite still uses do not count as unused.
  ReleaseAnimationSprite(sprite);
  tv::SpriteFrameCache::shared().removeUnusedSpriteFrames();
}

int DrawFunction::GetIntDigits(int n) {
  // The bound grows 9, 99, 999. For 250 it is passed twice and 999 stops it, giving 3. Zero and
  // negative numbers give 1, and the count goes no higher than 9.
  int digits = 1;
  for (long long bound = 9; digits < 9 && n > bound; bound = bound * 10 + 9)
    ++digits;
  return digits;
}

void DrawFunction::SetVisRect(tv::Node *parent, tv::Node *content, float width, float height, float x,
                              float y, int z) {
  // While the clip node has a parent, a further call changes nothing, not even the size or
  // position.
  if (!parent || !content || m_pClip->getParent())
    return;
  m_pClip->setTag(kClipTag);
  m_pClip->setContentSize({width, height});
  // With the anchor at the corner, x and y are the window's lower left, and the stencil below can
  // start at 0, 0.
  m_pClip->setAnchorPoint({0, 0});
  m_pClip->setPosition(x, y);
  parent->addChild(m_pClip.get(), z);

  const tv::Vec2 corners[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  // The stencil node is reused, so an earlier rectangle has to go before the new one is drawn.
  m_pStencil->clear();
  m_pStencil->drawPolygon(corners, 4, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  m_pClip->setStencil(m_pStencil.get());

  content->setTag(kContentTag);
  // The content is centred in the window: for 400 by 200 its middle sits at 200, 100, and content
  // larger than that is cut equally on opposite sides.
  content->setAnchorPoint({0.5f, 0.5f});
  content->setPosition(width / 2, height / 2);
  m_pClip->addChild(content);
}
