#pragma once

// Actions that happen at once: visibility, removal and calls.

#include <functional>

#include "engine/action/Action.h"

namespace tv {

class Show : public ActionInstant {
public:
  static Show *create();
  Show *clone() const override;
  void update(float t) override;
};

class Hide : public ActionInstant {
public:
  static Hide *create();
  Hide *clone() const override;
  void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
  static ToggleVisibility *create();
  ToggleVisibility *clone() const override;
  void update(float t) override;
};

// Takes the target out of its parent, by default with cleanup (its actions,
// this one's sequence included, and timers are dropped).
class RemoveSelf : public ActionInstant {
public:
  static RemoveSelf *create(bool cleanup = true);
  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
  RemoveSelf *clone() const override;
  void update(float t) override;

private:
  bool cleanup_;
};

class CallFunc : public ActionInstant {
public:
  static CallFunc *create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  CallFunc *clone() const override;
  void update(float t) override;

private:
  std::function<void()> fn_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
  static CallFuncN *create(std::function<void(Node *)> fn);
  explicit CallFuncN(std::function<void(Node *)> fn) : fn_(std::move(fn)) {}
  CallFuncN *clone() const override;
  void update(float t) override;

private:
  std::function<void(Node *)> fn_;
};

// Calls with the node and a data pointer given at creation; the pointer is not owned.
class CallFuncND : public ActionInstant {
public:
  static CallFuncND *create(std::function<void(Node *, void *)> fn, void *data);
  CallFuncND(std::function<void(Node *, void *)> fn, void *data) : fn_(std::move(fn)), data_(data) {}
  CallFuncND *clone() const override;
  void update(float t) override;

private:
  std::function<void(Node *, void *)> fn_;
  void *data_;
};

} // namespace tv
