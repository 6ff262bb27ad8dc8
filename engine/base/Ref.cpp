/*
 * Counts references and defers releases: autorelease queues an object in the shared pool, and
 * drain drops one reference for each queued entry.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace tv {

Ref::~Ref() = default;

void Ref::release() {
  assert(references_ > 0 && "released more often than retained");
  if (--references_ == 0)
    delete this;
}

Ref *Ref::autorelease() {
  AutoreleasePool::shared().add(this);
  return this;
}

AutoreleasePool &AutoreleasePool::shared() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  std::vector<Ref *> draining;
  // After both swaps objects_ is the empty spare buffer, so a destructor can autorelease without
  // changing the vector being walked.
  draining.swap(spare_);
  draining.swap(objects_);
  for (Ref *object : draining)
    object->release();
  draining.clear();
  if (draining.capacity() > spare_.capacity())
    spare_.swap(draining);
}

bool AutoreleasePool::contains(const Ref *object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace tv
