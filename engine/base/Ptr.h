/*
 * Ties an intrusive reference count to scope: construction from a pointer or a copy retains,
 * destruction releases, and a move passes the reference on.
 */
#pragma once

#include <utility>

namespace tv {

// Holds one reference to a Ref-derived object.
template <class T> class Ptr {
public:
  Ptr() = default;
  Ptr(T *object) : object_(object) {
    if (object_)
      object_->retain();
  }
  Ptr(const Ptr &other) : Ptr(other.object_) {}
  Ptr(Ptr &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~Ptr() { reset(); }

  // Taking other by value covers copy, move and self-assignment; the old object is released when
  // other dies, after the swap.
  Ptr &operator=(Ptr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  void reset() {
    // Cleared before release(), so a destructor reaching back here sees null.
    if (object_)
      std::exchange(object_, nullptr)->release();
  }

  T *get() const { return object_; }
  T *operator->() const { return object_; }
  T &operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ptr &other) const { return object_ == other.object_; }
  bool operator==(const T *other) const { return object_ == other; }

private:
  T *object_ = nullptr;
};

} // namespace tv
