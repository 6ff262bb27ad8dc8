/*
 * Checks reference counting: an object starts with one reference, autorelease() hands it to the
 * shared pool, and drain() gives it up. Ptr adds and drops references of its own, and the object
 * dies with the last one. Tracked counts deaths through the caller's int, which must outlive the
 * object.
 */
#include <gtest/gtest.h>

#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"

namespace tv {
namespace {

struct Tracked : Ref {
  explicit Tracked(int *deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int *deaths_;
};

TEST(Ref, AutoreleasedObjectLivesUntilTheDrain) {
  int deaths = 0;
  auto *object = new Tracked(&deaths);
  object->autorelease();
  EXPECT_TRUE(AutoreleasePool::shared().contains(object));
  EXPECT_EQ(deaths, 0);
  AutoreleasePool::shared().drain();
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, RetainedObjectSurvivesTheDrain) {
  int deaths = 0;
  Ptr<Tracked> held;
  {
    auto *object = new Tracked(&deaths);
    object->autorelease();
    held = object;
  }
  AutoreleasePool::shared().drain();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(held->referenceCount(), 1u);
  held.reset();
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, ObjectAutoreleasedDuringADrainWaitsForTheNext) {
  int deaths = 0;
  struct Rearming : Ref {
    Ref *other;
    explicit Rearming(Ref *o) : other(o) {}
    // Runs inside the first drain, so `other` enters the pool while it is being emptied; that new
    // entry must be left for the second drain.
    ~Rearming() override { other->autorelease(); }
  };
  auto *later = new Tracked(&deaths);
  (new Rearming(later))->autorelease();
  AutoreleasePool::shared().drain();
  EXPECT_EQ(deaths, 0);
  AutoreleasePool::shared().drain();
  EXPECT_EQ(deaths, 1);
}

TEST(Ptr, CopiesAndMovesCountReferences) {
  int deaths = 0;
  auto *object = new Tracked(&deaths);
  Ptr<Tracked> a(object);
  object->release(); // a holds the only reference now
  Ptr<Tracked> b = a;
  EXPECT_EQ(object->referenceCount(), 2u);
  Ptr<Tracked> c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(object->referenceCount(), 2u);
  // Both already point at the same object, so the count must end where it began and not touch zero
  // on the way.
  a = c;
  EXPECT_EQ(object->referenceCount(), 2u);
  a.reset();
  c.reset();
  EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace tv
