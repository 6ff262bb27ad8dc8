/*
 * Advances one armature's movement, counted in frames, and poses the bones from its keys. `play`
 * poses frame 0 at once; each `update` then moves the time on, queues the events it passes, poses
 * the bones or marks the pose as pending, and calls the handlers last. `generation_` lets a
 * delivery in progress notice that a handler called `play` or `stop`. A pending pose is read from
 * the current movement's tracks, so it has to be applied before `movement_` changes.
 */
#include "engine/anim/ArmatureAnimation.h"

#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace tv {

namespace {

// Frame times are sums of float steps; this much off a whole frame counts as on it.
constexpr double kFrameSlack = 1e-4;

} // namespace

ArmatureAnimation::ArmatureAnimation(Armature &armature) : armature_(armature) {}

void ArmatureAnimation::play(const std::string &movement, int loop) {
  const MovementData *data = armature_.getArmatureData().findMovement(movement);
  if (!data) {
    log("Armature '%s': no movement '%s'", armature_.getArmatureData().name.c_str(), movement.c_str());
    return;
  }
  // The displays the last movement keyed stay: they are brought up to date first.
  applyPendingPose();
  movement_ = data;
  // A movement played on a still screen (a hero's defeat at a time-out) runs at once.
  Director::shared().noteActivity();
  loop_ = loop < 0 ? data->loop : loop > 0;
  frame_ = 0;
  nextEvent_ = 0;
  paused_ = complete_ = false;
  // Start is queued by the next update, not here, so a callback set just after `play` still gets
  // it.
  startPending_ = true;
  ++generation_;

  const std::vector<BoneData> &bones = armature_.getArmatureData().bones;
  for (size_t i = 0; i < bones.size(); ++i)
    if (movement_->tracks[i].keys.empty())
      armature_.getBones()[i]->setPose(bones[i].pose);
  // With no key remembered, a display key at frame 0 counts as new even when the same movement is
  // replayed.
  displayKeys_.assign(bones.size(), nullptr);
  applyPose();
}

void ArmatureAnimation::stop() {
  applyPendingPose();
  movement_ = nullptr;
  paused_ = complete_ = startPending_ = false;
  ++generation_;
}

void ArmatureAnimation::pause() {
  paused_ = true;
}

void ArmatureAnimation::resume() {
  paused_ = false;
}

void ArmatureAnimation::setSpeedScale(float scale) {
  // The comparison is false for NaN too, which therefore also freezes the movement.
  speed_ = scale > 0 ? scale : 0;
}

const std::string &ArmatureAnimation::getCurrentMovementID() const {
  static const std::string none;
  return movement_ ? movement_->name : none;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
  return int(std::floor(frame_));
}

void ArmatureAnimation::applyPendingPose() {
  if (posePending_)
    applyPose();
}

void ArmatureAnimation::update(float dt, bool pose) {
  if (!movement_ || paused_ || complete_)
    return;
  std::vector<Event> events;
  if (startPending_) {
    events.push_back({MovementEventType::Start, nullptr});
    startPending_ = false;
  }
  const double duration = movement_->duration;
  double to = frame_ + double(dt) * movement_->frameRate * speed_;
  // At 24 frames a second a dt of 1/60 adds 0.4; five steps may sum to 1.99999, which becomes 2 so
  // that an event at frame 2 is not one update late.
  if (std::abs(to - std::round(to)) < kFrameSlack)
    to = std::round(to);
  // One long step may end several passes: looping with duration 10, a `to` of 23 queues two
  // LoopCompletes and leaves 3. Needs a duration above 0 to end.
  while (to >= duration) {
    collectFrameEvents(duration, events);
    if (!loop_) {
      complete_ = true;
      to = duration;
      events.push_back({MovementEventType::Complete, nullptr});
      break;
    }
    events.push_back({MovementEventType::LoopComplete, nullptr});
    nextEvent_ = 0;
    to -= duration;
  }
  if (!complete_)
    collectFrameEvents(to, events);
  frame_ = to;
  if (pose)
    applyPose();
  else
    posePending_ = true;
  // Last, because a handler may call `play`, which sets `frame_` and the pose anew.
  deliver(events);
}

void ArmatureAnimation::collectFrameEvents(double upTo, std::vector<Event> &events) {
  const std::vector<FrameEvent> &frameEvents = movement_->events;
  for (; nextEvent_ < frameEvents.size() && frameEvents[nextEvent_].frame <= upTo; ++nextEvent_)
    events.push_back({MovementEventType::Start, &frameEvents[nextEvent_]});
}

void ArmatureAnimation::applyPose() {
  posePending_ = false;
  const std::vector<Ptr<Bone>> &bones = armature_.getBones();
  for (size_t i = 0; i < bones.size(); ++i) {
    const BoneTrack &track = movement_->tracks[i];
    if (track.keys.empty())
      continue;
    bones[i]->setPose(track.poseAt(frame_));
    const BoneKey *key = track.displayKeyAt(frame_);
    if (key == displayKeys_[i])
      continue;
    // Remembered even while a forced display blocks it, so lifting the force does not bring this
    // key back; the next one applies.
    displayKeys_[i] = key;
    if (key && !bones[i]->isDisplayForced())
      bones[i]->changeDisplayByIndex(*key->display);
  }
}

void ArmatureAnimation::deliver(const std::vector<Event> &events) {
  if (events.empty() || (!movementCallback_ && !frameCallback_))
    return;
  // A handler may remove the armature for good: it (and this) live on until the frame ends.
  armature_.retain();
  armature_.autorelease();
  // Replaying the same movement changes this too, which comparing names would miss.
  const unsigned generation = generation_;
  const std::string movementID = movement_->name;
  for (const Event &event : events) {
    if (event.frame) {
      // Copies: a handler may replace the callbacks while it runs.
      if (FrameEventCallback callback = frameCallback_)
        callback(&armature_, event.frame->name, event.frame->frame);
    } else if (MovementEventCallback callback = movementCallback_) {
      callback(&armature_, event.type, movementID);
    }
    if (generation_ != generation || !armature_.isRunning())
      return;
  }
}

} // namespace tv
