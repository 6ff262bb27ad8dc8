#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ptr.h"

namespace tv {

class Action;
class Node;

// Runs every action of every target once per frame. A target and its actions
// are retained while it has actions, so a running action never sees a dead node.
class ActionManager {
public:
  ActionManager();
  ~ActionManager();

  void addAction(Action *action, Node *target, bool paused);
  void removeAction(Action *action);
  void removeActionByTag(int tag, Node *target);
  void removeAllActionsFromTarget(Node *target);
  void removeAllActions();

  Action *getActionByTag(int tag, Node *target) const;
  std::size_t getNumberOfRunningActionsInTarget(Node *target) const;

  void pauseTarget(Node *target);
  void resumeTarget(Node *target);
  bool isTargetPaused(Node *target) const;

  void update(float dt);

private:
  struct Entry {
    Ptr<Node> target;
    std::vector<Ptr<Action>> actions;
    bool paused = false;
  };

  Entry *find(Node *target) const;
  void collectGarbage();

  // Ordered by first use, so the frame's order of targets is stable.
  std::vector<std::unique_ptr<Entry>> entries_;
  bool updating_ = false;
};

} // namespace tv
