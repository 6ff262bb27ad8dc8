/*
 * Runs the frame loop around one running scene and maps frame pixels to design coordinates. Each
 * step delivers input and network replies, then updates actions and timers, renders, and last
 * drains the autorelease pool. After a spell without input it stops the scene's ambient nodes and
 * keeps them in a list, from which the next activity resumes them. secondsUntilDue tells the
 * caller how long it may wait before the next step.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Scene.h"

namespace tv {

Director &Director::shared() {
  // Never destroyed: nodes released during process exit still reach it.
  static Director *director = new Director;
  return *director;
}

void Director::runWithScene(Scene *scene) {
  replaceScene(scene);
}

void Director::replaceScene(Scene *scene) {
  // The old scene exits and cleans up before the new one enters. Null leaves no scene running.
  Ptr<Scene> old = runningScene_;
  if (old) {
    old->onExit();
    old->cleanup();
  }
  runningScene_ = scene;
  if (scene)
    scene->onEnter();
}

void Director::setFrameSize(const Size &pixels) {
  frameSize_ = pixels;
  // The scale depends on both sizes, so a new frame size means working it out again.
  setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  designSize_ = {width, height};
  policy_ = policy;
  float sx = frameSize_.width / width, sy = frameSize_.height / height;
  // An 800x600 design in a 1600x900 frame gives factors 2 and 1.5. ShowAll takes 1.5 and leaves
  // bars at the sides; otherwise 2 fills the frame and cuts the design off.
  scale_ = policy == ResolutionPolicy::ShowAll ? std::min(sx, sy) : std::max(sx, sy);
}

Size Director::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::ShowAll)
    return designSize_;
  return {frameSize_.width / scale_, frameSize_.height / scale_};
}

Vec2 Director::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::ShowAll)
    return {};
  Size visible = getVisibleSize();
  // With that design at scale 2 the visible size is 800x450, so the origin is (0, 75).
  return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

Rect Director::getViewport() const {
  float w = designSize_.width * scale_, h = designSize_.height * scale_;
  // Negative offsets mean the design overflows the frame: at scale 2 it is 1600x1200, placed at y
  // = -150.
  return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 Director::convertToGL(Vec2 framePixel) const {
  Rect viewport = getViewport();
  // Frame pixels count down from the top, design units up from the bottom. Pixel y 0 gives (900 +
  // 150) / 2 = 525, the top of the visible area.
  float fromBottom = frameSize_.height - framePixel.y;
  return {(framePixel.x - viewport.minX()) / scale_, (fromBottom - viewport.minY()) / scale_};
}

double Director::secondsUntilDue() const {
  // Tested before the pause, since step delivers events and replies even while paused.
  if (eventDispatcher_.hasQueuedEvents() || HttpClient::shared().hasRequestsInFlight())
    return 0;
  if (paused_)
    return std::numeric_limits<double>::infinity();
  return actionManager_.hasWork() ? 0 : scheduler_.secondsUntilDue();
}

void Director::noteActivity() {
  sinceInput_ = 0;
  if (!still_)
    return;
  still_ = false;
  for (const Ptr<Node> &node : stilled_)
    if (node->isRunning()) {
      actionManager_.resumeTarget(node.get());
      scheduler_.resumeTarget(node.get());
    }
  stilled_.clear();
}

namespace {

// Stops `node` and everything under it that runs, keeping what it stopped.
void stopTree(Node *node, ActionManager &actions, Scheduler &scheduler, std::vector<Ptr<Node>> &stopped) {
  // A node already paused in either manager is left out of the list, so that noteActivity cannot
  // resume what something else paused.
  if (!actions.isTargetPaused(node) && !scheduler.isTargetPaused(node)) {
    actions.pauseTarget(node);
    scheduler.pauseTarget(node);
    stopped.emplace_back(node);
  }
  for (Node *child : node->getChildren())
    stopTree(child, actions, scheduler, stopped);
}

void stopAmbient(Node *node, ActionManager &actions, Scheduler &scheduler, std::vector<Ptr<Node>> &stopped) {
  if (node->isAmbient()) {
    stopTree(node, actions, scheduler, stopped);
    return;
  }
  for (Node *child : node->getChildren())
    stopAmbient(child, actions, scheduler, stopped);
}

} // namespace

void Director::step(float dt) {
  // On the virtual clock the network must not race the script: no frame starts while a
  // request is in flight (up to its real-time cap), so the same script gives the same run.
  if (Clock::isVirtual())
    HttpClient::shared().waitForReplies();
  Clock::advance(dt);
  // An action added since the scene went still counts as activity too, or ambient nodes would stay
  // stopped while something moves.
  if (eventDispatcher_.hasQueuedEvents() || (still_ && actionManager_.actionsAdded() != actionsAtStill_))
    noteActivity();
  sinceInput_ += dt;
  // Gone still: the ambient loops stop where they are (a scene that came since is looked
  // at again at the next input).
  if (stillAfter_ > 0 && !still_ && sinceInput_ >= stillAfter_ && runningScene_) {
    still_ = true;
    // Taken as the baseline that later steps compare against to notice new actions.
    actionsAtStill_ = actionManager_.actionsAdded();
    stopAmbient(runningScene_.get(), actionManager_, scheduler_, stilled_);
  }
  eventDispatcher_.dispatchQueuedEvents();
  HttpClient::shared().dispatchResponses();
  if (!paused_) {
    actionManager_.update(dt);
    scheduler_.update(dt);
  }
  if (dropTextures_)
    TextureCache::shared().removeUnusedTextures();
  if (renderHook_ && runningScene_)
    renderHook_(*runningScene_);
  AutoreleasePool::shared().drain();
  // A second pass, because the drain may have released the last users of more textures. The flag
  // is cleared here, so one request covers both passes.
  if (std::exchange(dropTextures_, false))
    TextureCache::shared().removeUnusedTextures();
  ++totalFrames_;
}

void Director::purgeCachedData() {
  // Frames hold their textures: drop the frames first.
  SpriteFrameCache::shared().removeUnusedSpriteFrames();
  TextureCache::shared().removeUnusedTextures();
  FileUtils::shared().purgeCachedPaths();
}

void Director::reset() {
  // The scene goes first and the pool is drained after the managers are emptied, so objects
  // autoreleased on the way are released too. Frame size, design size and policy are kept.
  replaceScene(nullptr);
  actionManager_.removeAllActions();
  scheduler_.unscheduleAll();
  eventDispatcher_.reset();
  AutoreleasePool::shared().drain();
  renderHook_ = nullptr;
  totalFrames_ = 0;
  paused_ = ended_ = false;
  animating_ = true;
  stillAfter_ = sinceInput_ = 0;
  still_ = false;
  stilled_.clear();
}

} // namespace tv
