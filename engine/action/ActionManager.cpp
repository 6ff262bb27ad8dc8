#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace tv {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry *ActionManager::find(Node *target) const {
  for (auto &e : entries_)
    if (e->target.get() == target)
      return e.get();
  return nullptr;
}

void ActionManager::addAction(Action *action, Node *target, bool paused) {
  if (!action || !target)
    return;
  Entry *entry = find(target);
  if (!entry) {
    entries_.push_back(std::make_unique<Entry>());
    entry = entries_.back().get();
    entry->target = target;
    entry->paused = paused;
  }
  entry->actions.emplace_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action *action) {
  if (!action)
    return;
  for (auto &e : entries_)
    for (auto &a : e->actions)
      if (a.get() == action) {
        Ptr<Action> keep = a;
        a.reset();
        keep->stop();
        collectGarbage();
        return;
      }
}

void ActionManager::removeActionByTag(int tag, Node *target) {
  if (Entry *e = find(target))
    for (auto &a : e->actions)
      if (a && a->getTag() == tag) {
        Ptr<Action> keep = a;
        a.reset();
        keep->stop();
        break;
      }
  collectGarbage();
}

void ActionManager::removeAllActionsFromTarget(Node *target) {
  if (Entry *e = find(target)) {
    std::vector<Ptr<Action>> actions;
    actions.swap(e->actions);
    for (auto &a : actions)
      if (a)
        a->stop();
  }
  collectGarbage();
}

void ActionManager::removeAllActions() {
  for (auto &e : entries_) {
    std::vector<Ptr<Action>> actions;
    actions.swap(e->actions);
    for (auto &a : actions)
      if (a)
        a->stop();
  }
  collectGarbage();
}

Action *ActionManager::getActionByTag(int tag, Node *target) const {
  if (Entry *e = find(target))
    for (auto &a : e->actions)
      if (a && a->getTag() == tag)
        return a.get();
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node *target) const {
  Entry *e = find(target);
  if (!e)
    return 0;
  return std::count_if(e->actions.begin(), e->actions.end(), [](const Ptr<Action> &a) { return bool(a); });
}

void ActionManager::pauseTarget(Node *target) {
  if (Entry *e = find(target))
    e->paused = true;
}

void ActionManager::resumeTarget(Node *target) {
  if (Entry *e = find(target))
    e->paused = false;
}

bool ActionManager::isTargetPaused(Node *target) const {
  Entry *e = find(target);
  return e && e->paused;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Entries and actions added during the loop are stepped from the next frame.
  std::size_t entryCount = entries_.size();
  for (std::size_t i = 0; i < entryCount; ++i) {
    Entry *e = entries_[i].get();
    if (e->paused)
      continue;
    Ptr<Node> holdTarget = e->target;
    std::size_t actionCount = e->actions.size();
    for (std::size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
      Ptr<Action> action = e->actions[j];
      if (!action)
        continue;
      action->step(dt);
      if (action->isDone() && j < e->actions.size() && e->actions[j] == action) {
        e->actions[j].reset();
        action->stop();
      }
      if (e->paused)
        break;
    }
  }
  updating_ = false;
  collectGarbage();
}

void ActionManager::collectGarbage() {
  if (updating_)
    return;
  for (auto &e : entries_)
    std::erase_if(e->actions, [](const Ptr<Action> &a) { return !a; });
  // Release the targets outside the erase: a node's destructor may touch the manager.
  std::vector<std::unique_ptr<Entry>> gone;
  for (auto &e : entries_)
    if (e->actions.empty())
      gone.push_back(std::move(e));
  std::erase_if(entries_, [](const std::unique_ptr<Entry> &e) { return !e; });
}

} // namespace tv
