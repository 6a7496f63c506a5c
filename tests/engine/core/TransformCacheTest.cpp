// World transforms are cached per object; every way a transform can change must show through
// the cache at once: the object's own local fields, any ancestor's, and a new parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The same world position worked out from scratch, walking the chain with no cache.
Vec3 Uncached(const Object* o, Vec3 p) {
  for (; o; o = o->Parent()) p = Mat4::TRS(o->LocalPosition(), o->LocalRotation(), o->LocalScale()).MultiplyPoint(p);
  return p;
}

struct Chain {
  Engine eng;
  Object* root = eng.CreateObject("root");
  Object* mid = eng.CreateObject("mid", root);
  Object* leaf = eng.CreateObject("leaf", mid);
  Object* other = eng.CreateObject("other");
  Chain() {
    root->SetLocalPosition({1, 0, 0});
    mid->SetLocalPosition({0, 2, 0});
    leaf->SetLocalPosition({0, 0, 3});
    other->SetLocalPosition({10, 0, 0});
    // Warm every cache, so each case below starts from cached values.
    (void)leaf->Position();
    (void)other->Position();
  }
};

TEST(TransformCache, EveryKindOfChangeShowsInTheCachedWorldTransform) {
  struct Case {
    std::string what;
    std::function<void(Chain&)> change;
  };
  const Case cases[] = {
      {"the root moves", [](Chain& c) { c.root->SetLocalPosition({5, 5, 5}); }},
      {"the root turns", [](Chain& c) { c.root->SetLocalRotation(Quat::Euler(0, 90, 0)); }},
      {"the root scales", [](Chain& c) { c.root->SetLocalScale({2, 2, 2}); }},
      {"a middle object moves one axis", [](Chain& c) { { Vec3 p = c.mid->LocalPosition(); p.y = -4; c.mid->SetLocalPosition(p); } }},
      {"the object itself moves", [](Chain& c) { c.leaf->SetLocalPosition({0, 0, -1}); }},
      {"the root moves through SetPosition", [](Chain& c) { c.root->SetPosition({-3, 0, 7}); }},
      {"the middle object gets a new parent", [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"the middle object leaves its parent", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain fresh;
    uint64_t before = fresh.leaf->TransformStamp();
    k.change(fresh);
    ExpectNear(fresh.leaf->Position(), Uncached(fresh.leaf, {}));
    ExpectNear(fresh.leaf->TransformPoint({1, 1, 1}), Uncached(fresh.leaf, {1, 1, 1}));
    EXPECT_NE(fresh.leaf->TransformStamp(), before);
  }
}

TEST(TransformCache, RotationAndScaleFollowTheParents) {
  Chain c;
  Object *root = c.root, *mid = c.mid, *leaf = c.leaf;
  root->SetLocalRotation(Quat::Euler(0, 90, 0));
  mid->SetLocalScale({2, 3, 4});
  root->SetLocalScale({0.5f, 1, 1});
  Quat r = leaf->Rotation();
  Quat want = (root->LocalRotation() * mid->LocalRotation() * leaf->LocalRotation()).Normalized();
  EXPECT_NEAR(std::abs(r.x * want.x + r.y * want.y + r.z * want.z + r.w * want.w), 1.0f, 1e-5f);
  ExpectNear(leaf->LossyScale(), {1, 3, 4});
  root->SetLocalRotation(Quat::Identity());
  ExpectNear(leaf->Forward(), {0, 0, 1});
}

// Placing by world position works through the parent's inverse, which is kept while the parent
// stands: each placement must land where it was asked, whatever moved above in between.
TEST(TransformCache, PlacingByWorldPositionLandsThereWhateverMovedAbove) {
  Chain c;
  const std::function<void()> changes[] = {
      [] {},  // nothing: the kept inverse
      [&] { c.root->SetLocalPosition({-2, 1, 4}); },
      [&] { c.mid->SetLocalRotation(Quat::Euler(10, 70, 0)); },
      [&] { c.root->SetLocalScale({2, 0.5f, 1}); },
      [&] { c.mid->SetParent(c.other, true); },
      [] {},
  };
  Vec3 target{3, -1, 8};
  for (const auto& change : changes) {
    change();
    target = target + Vec3{1.5f, 0.25f, -2};
    c.leaf->SetPosition(target);
    ExpectNear(c.leaf->Position(), target);
    ExpectNear(Uncached(c.leaf, {}), target);
  }
}

TEST(TransformCache, AnUnchangedChainKeepsItsStamp) {
  Chain c;
  Object *root = c.root, *mid = c.mid, *leaf = c.leaf, *other = c.other;
  uint64_t s = leaf->TransformStamp();
  (void)root->Position();
  mid->SetLocalPosition(mid->LocalPosition());  // the same value written again is no change
  EXPECT_EQ(leaf->TransformStamp(), s);
  other->SetLocalPosition({99, 0, 0});  // an unrelated object
  EXPECT_EQ(leaf->TransformStamp(), s);
}

}  // namespace

namespace {

// Inside a read pass each object is checked once; a change made between passes must still show
// in the next one, for the object itself and for everything under it.
TEST(TransformCache, ReadPassesSeeChangesMadeBetweenThem) {
  Chain c;
  {
    Object::TransformReadPass pass;
    ExpectNear(c.leaf->Position(), Uncached(c.leaf, {}));
    ExpectNear(c.mid->Position(), Uncached(c.mid, {}));
  }
  c.root->SetLocalPosition({7, 7, 7});
  c.mid->SetLocalRotation(Quat::Euler(0, 45, 0));
  {
    Object::TransformReadPass outer;
    Object::TransformReadPass inner;  // passes nest
    ExpectNear(c.leaf->Position(), Uncached(c.leaf, {}));
  }
  uint64_t s = c.leaf->TransformStamp();
  c.leaf->SetLocalScale({3, 3, 3});
  {
    Object::TransformReadPass pass;
    EXPECT_NE(c.leaf->TransformStamp(), s);
    ExpectNear(c.leaf->LossyScale(), {3, 3, 3});
  }
}

// The moved list holds each object whose transform changed, once, whichever way it changed;
// writing a value it already has is no move, and an object destroyed leaves the list.
TEST(MovedList, HoldsWhatChangedOnceAndForgetsTheDestroyed) {
  Chain c;
  std::vector<Object*> moved;
  Object::TakeMoved(moved);  // what building the chain moved
  Object::TakeMoved(moved);
  EXPECT_TRUE(moved.empty());

  c.mid->SetLocalPosition(c.mid->LocalPosition());  // the same value
  c.leaf->SetLocalScale(c.leaf->LocalScale());
  Object::TakeMoved(moved);
  EXPECT_TRUE(moved.empty()) << "an unchanged write is no move";

  c.mid->SetLocalPosition({0, 5, 0});
  c.mid->SetLocalRotation(Quat::Euler({0, 90, 0}));
  c.leaf->SetPosition({7, 7, 7});
  c.other->SetParent(c.root, true);  // a new parent, the world place kept
  c.root->Rotate({0, 0, 10});
  Object::TakeMoved(moved);
  std::sort(moved.begin(), moved.end());
  std::vector<Object*> want{c.root, c.mid, c.leaf, c.other};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(moved, want);
  EXPECT_FALSE(c.mid->HasMoved());

  Object* gone = c.eng.CreateObject("gone");
  c.leaf->SetLocalEulerAngles({0, 45, 0});
  gone->SetLocalPosition({1, 2, 3});
  Object* last = c.eng.CreateObject("last");
  last->SetLocalScale({2, 2, 2});
  c.eng.Destroy(gone);
  c.eng.Step(0.02);  // destruction happens at the end of the frame
  Object::TakeMoved(moved);
  std::sort(moved.begin(), moved.end());
  want = {c.leaf, last};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(moved, want) << "the destroyed object left the list";
}

}  // namespace
