#pragma once

#include <cstdint>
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

  // Whether a frame would run any action (of a target not paused).
  bool hasWork() const;
  // Actions added so far: a change tells that new work started.
  uint64_t actionsAdded() const { return added_; }

  void update(float dt);

private:
  struct Entry {
    Ptr<Node> target;                 // null once the entry is retired
    std::vector<Ptr<Action>> actions; // a removed action leaves a null slot until the sweep
    bool paused = false;
    bool swept = true; // no null slots and not empty
  };

  Entry *find(Node *target) const;
  // Nulls the slot and stops the action.
  void remove(Entry &entry, Ptr<Action> &slot);
  void removeAll(Entry &entry);
  void collectGarbage();

  // Ordered by first use, so the frame's order of targets is stable; retired
  // entries stay as gaps until enough of them pile up.
  uint64_t added_ = 0;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const Node *, Entry *> byTarget_;
  // Entries with null slots or none at all, for the next sweep.
  std::vector<Entry *> unswept_;
  std::size_t retired_ = 0;
  bool updating_ = false;
};

} // namespace tv
