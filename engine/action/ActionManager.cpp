/*
 * Steps the actions of each unpaused target once a frame and drops the finished ones. A target has
 * one Entry, kept in entries_ for the frame order and in byTarget_ for lookup. Removal nulls the
 * slot or empties the list, stops the actions and notes the entry in unswept_; collectGarbage()
 * later closes the gaps and retires entries left empty. That sweep is held back while update()
 * runs, so hooks can remove actions without shifting the indexes of its loops.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace tv {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry *ActionManager::find(Node *target) const {
  auto found = byTarget_.find(target);
  return found == byTarget_.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action *action, Node *target, bool paused) {
  if (!action || !target)
    return;
  ++added_;
  Entry *entry = find(target);
  if (!entry) {
    entries_.push_back(std::make_unique<Entry>());
    // Entries live on the heap, so the raw pointers in byTarget_ and unswept_ survive a growing
    // entries_.
    entry = entries_.back().get();
    entry->target = target;
    // Only a new entry takes the flag; an existing one keeps its own paused state.
    entry->paused = paused;
    byTarget_.emplace(target, entry);
  }
  entry->actions.emplace_back(action);
  // Started once it is in the list, so a start hook that removes the target's actions finds this
  // one too.
  action->startWithTarget(target);
}

// The slot is nulled before stop() runs, so a hook that removes actions again cannot stop this one
// twice; `keep` holds it alive until stop() returns. The swept flag keeps an entry from being
// listed twice.
void ActionManager::remove(Entry &entry, Ptr<Action> &slot) {
  Ptr<Action> keep = slot;
  slot.reset();
  if (entry.swept) {
    entry.swept = false;
    unswept_.push_back(&entry);
  }
  keep->stop();
}

void ActionManager::removeAll(Entry &entry) {
  std::vector<Ptr<Action>> actions;
  // Actions that a stop hook adds land in the emptied list and are not stopped here.
  actions.swap(entry.actions);
  if (entry.swept) {
    entry.swept = false;
    unswept_.push_back(&entry);
  }
  for (auto &a : actions)
    if (a)
      a->stop();
}

void ActionManager::removeAction(Action *action) {
  // A running action's target is the node it was added for.
  if (!action || !action->getTarget())
    return;
  if (Entry *e = find(action->getTarget()))
    for (auto &a : e->actions)
      if (a.get() == action) {
        remove(*e, a);
        break;
      }
  collectGarbage();
}

void ActionManager::removeActionByTag(int tag, Node *target) {
  if (Entry *e = find(target))
    for (auto &a : e->actions)
      if (a && a->getTag() == tag) {
        remove(*e, a);
        break;
      }
  collectGarbage();
}

void ActionManager::removeAllActionsFromTarget(Node *target) {
  if (Entry *e = find(target))
    removeAll(*e);
  collectGarbage();
}

void ActionManager::removeAllActions() {
  for (auto &e : entries_)
    if (e->target)
      removeAll(*e);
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

bool ActionManager::hasWork() const {
  for (const auto &entry : entries_)
    if (entry->target && !entry->paused)
      for (const Ptr<Action> &action : entry->actions)
        if (action)
          return true;
  return false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Entries and actions added during the loop are stepped from the next frame.
  std::size_t entryCount = entries_.size();
  for (std::size_t i = 0; i < entryCount; ++i) {
    Entry *e = entries_[i].get();
    if (e->paused || !e->target)
      continue;
    Ptr<Node> holdTarget = e->target;
    std::size_t actionCount = e->actions.size();
    for (std::size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
      Ptr<Action> action = e->actions[j];
      if (!action)
        continue;
      action->step(dt);
      // The step may have emptied the list or put another action at index j, so the slot is
      // compared before it is removed.
      if (action->isDone() && j < e->actions.size() && e->actions[j] == action)
        remove(*e, e->actions[j]);
      // An action that pauses its own target also holds back the ones after it.
      if (e->paused)
        break;
    }
  }
  // Cleared first, or collectGarbage() would return at once.
  updating_ = false;
  collectGarbage();
}

// Only the entries that lost actions are looked at, so stopping the actions of
// one node costs the same however many nodes are moving.
void ActionManager::collectGarbage() {
  if (updating_ || unswept_.empty())
    return;
  // Release the targets after the bookkeeping: a node's destructor may touch the manager.
  std::vector<Ptr<Node>> gone;
  std::vector<Entry *> unswept;
  unswept.swap(unswept_);
  for (Entry *e : unswept) {
    e->swept = true;
    std::erase_if(e->actions, [](const Ptr<Action> &a) { return !a; });
    if (!e->actions.empty() || !e->target)
      continue;
    byTarget_.erase(e->target.get());
    gone.push_back(std::move(e->target));
    ++retired_;
  }
  // With 17 retired, 33 entries are compacted (34 > 33) but 34 are not.
  if (retired_ > 16 && retired_ * 2 > entries_.size()) {
    std::erase_if(entries_, [](const std::unique_ptr<Entry> &e) { return !e->target; });
    retired_ = 0;
  }
}

} // namespace tv
