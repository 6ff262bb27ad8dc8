#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/sched/Scheduler.h"

namespace tv {

class Node;
class Scene;

enum class ResolutionPolicy {
  ShowAll,  // scale to fit: the whole design area shows, bars fill the rest
  NoBorder, // scale to fill: the screen is covered, the overflow is cropped
};

// What the game runs on, as far as the screen shape goes: a phone fills its screen, a
// tablet or a desktop window of any shape shows the whole design area.
enum class TargetPlatform { Desktop, Android, IPhone, IPad };

// One running scene, the screen geometry and the main loop.
class Director {
public:
  static Director &shared();

  Scheduler &getScheduler() { return scheduler_; }
  ActionManager &getActionManager() { return actionManager_; }
  EventDispatcher &getEventDispatcher() { return eventDispatcher_; }

  // --- scenes
  void runWithScene(Scene *scene);
  void replaceScene(Scene *scene);
  Scene *getRunningScene() const { return runningScene_.get(); }

  // The platform the host reports; Android when built for it, else Desktop until a host says.
  void setTargetPlatform(TargetPlatform platform) { platform_ = platform; }
  TargetPlatform getTargetPlatform() const { return platform_; }

  // --- screen geometry. The frame is the physical screen in pixels; the window
  // and the visible area are in design units.
  void setFrameSize(const Size &pixels);
  const Size &getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size &getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getWinSize() const { return designSize_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Pixels per design unit (the same on both axes under both policies).
  float getContentScale() const { return scale_; }
  // The design area's rectangle in frame pixels, origin bottom left.
  Rect getViewport() const;
  // A frame pixel (origin top left, y down) to design coordinates (origin bottom left).
  Vec2 convertToGL(Vec2 framePixel) const;

  // --- the main loop
  // One frame: input, HTTP replies, scheduler and actions, render, autorelease. On the
  // virtual clock it first waits for the HTTP requests in flight (HttpClient::waitForReplies).
  void step(float dt);
  // Called during `step` after the scheduler, when set; the renderer attaches here.
  void setRenderHook(std::function<void(Scene &)> hook) { renderHook_ = std::move(hook); }
  const std::function<void(Scene &)> &getRenderHook() const { return renderHook_; }
  uint64_t getTotalFrames() const { return totalFrames_; }
  float getAnimationInterval() const { return animationInterval_; }
  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }

  // Pausing stops timers, updates and actions; input and HTTP replies still arrive.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // The app is away (sent to the background): its host draws no frames until it is back.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Game seconds until a frame has work: 0 while actions, updates, input or HTTP replies
  // are due every frame; the next timer's time; infinity when nothing is due (a host
  // then waits for input alone).
  double secondsUntilDue() const;
  // A host may let an untouched screen go still: after `seconds` of frames without activity,
  // the ambient nodes (Node::setAmbient) stop until there is some. 0 (the default) never does,
  // so headless runs and their scripts see every loop go on.
  void setStillAfter(float seconds) { stillAfter_ = seconds; }
  // Activity: input (queued input counts by itself; a host tells of input no listener hears,
  // such as a pointer moving with no button down), or new work the game starts (an action
  // run counts by itself; an armature's movement played tells): an ambient armature that
  // must play its hero's defeat does so at once.
  void noteActivity();
  bool isStill() const { return still_; }

  // Ends the run: the host loop stops after the current frame.
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  // Drops cached textures and sprite frames that nothing uses.
  void purgeCachedData();
  // A screen has gone: the pictures nobody holds any more are let go before the next
  // frame is drawn (and once more when it ends, for those its last actions still held),
  // so two screens' pictures are not kept side by side. Frames stay: a screen may look
  // its sheet's frames up later.
  void dropUnusedTextures() { dropTextures_ = true; }

  // Back to a fresh director: no scene, nothing scheduled, not paused or ended.
  void reset();

private:
  Director() = default;

  Scheduler scheduler_;
  ActionManager actionManager_;
  EventDispatcher eventDispatcher_;
  Ptr<Scene> runningScene_;

  Size frameSize_{1024, 615};
  Size designSize_{1024, 615};
  ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
#ifdef __ANDROID__
  TargetPlatform platform_ = TargetPlatform::Android;
#else
  TargetPlatform platform_ = TargetPlatform::Desktop;
#endif
  float scale_ = 1;

  std::function<void(Scene &)> renderHook_;
  uint64_t totalFrames_ = 0;
  float animationInterval_ = 1.f / 60;
  bool paused_ = false;
  bool dropTextures_ = false;
  bool animating_ = true;
  bool ended_ = false;
  float stillAfter_ = 0, sinceInput_ = 0;
  bool still_ = false;
  uint64_t actionsAtStill_ = 0;
  std::vector<Ptr<Node>> stilled_; // ambient nodes and their children this director stopped
};

} // namespace tv
