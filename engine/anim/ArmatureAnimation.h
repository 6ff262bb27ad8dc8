#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace tv {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

using MovementEventCallback =
    std::function<void(Armature *armature, MovementEventType type, const std::string &movementID)>;
using FrameEventCallback = std::function<void(Armature *armature, const std::string &event, int frame)>;

// Plays the movements of one armature on the frame clock. Each frame the
// movement advances by dt × its frame rate × the speed scale, the bones take
// the pose of the new time, and then the events of that stretch are handed out
// in order: Start (on the first frame after `play`), each frame event once per
// pass when the movement reaches its frame, LoopComplete at each end of a
// looping pass or Complete at the end of a single one. A handler may stop or play, or remove the armature;
// the events still due from the movement it left are then dropped.
class ArmatureAnimation {
public:
  explicit ArmatureAnimation(Armature &armature);

  // Starts `movement` from its first frame. `loop`: -1 as the file says, 0 once,
  // 1 looping. Bones the movement does not key go back to their default pose;
  // displays change only where keys set them. An unknown name is logged and
  // changes nothing.
  void play(const std::string &movement, int loop = -1);
  // Holds the current pose; the movement is forgotten.
  void stop();
  void pause();
  void resume();

  // Negative values count as 0 (frozen).
  void setSpeedScale(float scale);
  float getSpeedScale() const { return speed_; }

  // The movement last played, also once it has completed; "" before any and after stop().
  const std::string &getCurrentMovementID() const;
  int getCurrentFrameIndex() const;
  // A movement runs: played, not paused, not completed.
  bool isPlaying() const { return movement_ && !paused_ && !complete_; }
  bool isPaused() const { return paused_; }
  // A single pass has reached its end.
  bool isComplete() const { return complete_; }

  void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
  void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

  // One frame; called by the armature while it is in the running scene. With `pose` false the
  // bones keep their last pose until applyPendingPose(): the events are handed out all the same.
  void update(float dt, bool pose = true);
  // Poses the bones for the current frame where an update left that for later.
  void applyPendingPose();
  bool isPosePending() const { return posePending_; }

private:
  struct Event {
    MovementEventType type;
    const FrameEvent *frame; // set for a frame event, `type` unused then
  };

  // Queues the frame events of the current pass up to frame `upTo`.
  void collectFrameEvents(double upTo, std::vector<Event> &events);
  void applyPose();
  void deliver(const std::vector<Event> &events);

  Armature &armature_;
  const MovementData *movement_ = nullptr;
  double frame_ = 0;
  std::size_t nextEvent_ = 0; // the first frame event of the current pass not yet reached
  float speed_ = 1;
  bool loop_ = false, paused_ = false, complete_ = false, startPending_ = false, posePending_ = false;
  // Changes with every play and stop, so a delivery can tell that its movement was left.
  unsigned generation_ = 0;
  // Per bone: the display key applied last, so a display the game set stays until the next key.
  std::vector<const BoneKey *> displayKeys_;
  MovementEventCallback movementCallback_;
  FrameEventCallback frameCallback_;
};

} // namespace tv
