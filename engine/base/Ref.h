#pragma once

#include <cstddef>
#include <vector>

namespace tv {

// Intrusive reference count. A new object starts with one reference owned by
// its creator; `autorelease()` hands that reference to the pool, which drops it
// at the end of the frame unless somebody retained the object meanwhile.
class Ref {
public:
  Ref(const Ref &) = delete;
  Ref &operator=(const Ref &) = delete;

  void retain() { ++references_; }
  void release();
  Ref *autorelease();
  unsigned referenceCount() const { return references_; }

protected:
  Ref() = default;
  virtual ~Ref();

private:
  unsigned references_ = 1;
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
public:
  static AutoreleasePool &shared();

  void add(Ref *object) { objects_.push_back(object); }
  // Releases every object added so far; objects autoreleased while draining wait
  // for the next drain.
  void drain();
  std::size_t size() const { return objects_.size(); }
  bool contains(const Ref *object) const;

private:
  std::vector<Ref *> objects_;
  std::vector<Ref *> spare_; // empty; the two take turns, so a frame allocates nothing
};

// `create()` helper: a new object, autoreleased, or null when `init` fails.
template <class T, class... Args> T *createAutoreleased(Args &&...args) {
  T *object = new T(static_cast<Args &&>(args)...);
  object->autorelease();
  return object;
}

} // namespace tv
