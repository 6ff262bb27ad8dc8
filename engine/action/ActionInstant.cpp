/*
 * Performs one effect on the target, or one call, per update. The fraction is ignored, so an
 * effect happens on whatever update arrives, and running it once is up to the caller.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace tv {

Show *Show::create() {
  return createAutoreleased<Show>();
}
Show *Show::clone() const {
  return create();
}
void Show::update(float) {
  getTarget()->setVisible(true);
}

Hide *Hide::create() {
  return createAutoreleased<Hide>();
}
Hide *Hide::clone() const {
  return create();
}
void Hide::update(float) {
  getTarget()->setVisible(false);
}

ToggleVisibility *ToggleVisibility::create() {
  return createAutoreleased<ToggleVisibility>();
}
ToggleVisibility *ToggleVisibility::clone() const {
  return create();
}
// The state is read when the action runs, so repeated runs alternate.
void ToggleVisibility::update(float) {
  getTarget()->setVisible(!getTarget()->isVisible());
}

RemoveSelf *RemoveSelf::create(bool cleanup) {
  return createAutoreleased<RemoveSelf>(cleanup);
}
RemoveSelf *RemoveSelf::clone() const {
  return create(cleanup_);
}
// The removal may stop this action and clear its target, so nothing is touched afterwards.
void RemoveSelf::update(float) {
  getTarget()->removeFromParent(cleanup_);
}

CallFunc *CallFunc::create(std::function<void()> fn) {
  return createAutoreleased<CallFunc>(std::move(fn));
}
CallFunc *CallFunc::clone() const {
  return create(fn_);
}

// An empty std::function would throw when called, so it is skipped.
void CallFunc::update(float) {
  if (fn_)
    fn_();
}

CallFuncN *CallFuncN::create(std::function<void(Node *)> fn) {
  return createAutoreleased<CallFuncN>(std::move(fn));
}
CallFuncN *CallFuncN::clone() const {
  return create(fn_);
}

void CallFuncN::update(float) {
  if (fn_)
    fn_(getTarget());
}

CallFuncND *CallFuncND::create(std::function<void(Node *, void *)> fn, void *data) {
  return createAutoreleased<CallFuncND>(std::move(fn), data);
}
// The clone gets a copy of the function but the same data pointer, so the data must outlive both
// actions.
CallFuncND *CallFuncND::clone() const {
  return create(fn_, data_);
}

void CallFuncND::update(float) {
  if (fn_)
    fn_(getTarget(), data_);
}

} // namespace tv
