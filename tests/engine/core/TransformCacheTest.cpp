// World transforms are cached per object; every way a transform can change must show through
// the cache at once: the object's own local fields, any ancestor's, and a new parent.
#include <gtest/gtest.h>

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
  for (; o; o = o->Parent()) p = Mat4::TRS(o->localPosition, o->localRotation, o->localScale).MultiplyPoint(p);
  return p;
}

struct Chain {
  Engine eng;
  Object* root = eng.CreateObject("root");
  Object* mid = eng.CreateObject("mid", root);
  Object* leaf = eng.CreateObject("leaf", mid);
  Object* other = eng.CreateObject("other");
  Chain() {
    root->localPosition = {1, 0, 0};
    mid->localPosition = {0, 2, 0};
    leaf->localPosition = {0, 0, 3};
    other->localPosition = {10, 0, 0};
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
      {"the root moves", [](Chain& c) { c.root->localPosition = {5, 5, 5}; }},
      {"the root turns", [](Chain& c) { c.root->localRotation = Quat::Euler(0, 90, 0); }},
      {"the root scales", [](Chain& c) { c.root->localScale = {2, 2, 2}; }},
      {"a middle object moves one axis", [](Chain& c) { c.mid->localPosition.y = -4; }},
      {"the object itself moves", [](Chain& c) { c.leaf->localPosition = {0, 0, -1}; }},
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
  root->localRotation = Quat::Euler(0, 90, 0);
  mid->localScale = {2, 3, 4};
  root->localScale = {0.5f, 1, 1};
  Quat r = leaf->Rotation();
  Quat want = (root->localRotation * mid->localRotation * leaf->localRotation).Normalized();
  EXPECT_NEAR(std::abs(r.x * want.x + r.y * want.y + r.z * want.z + r.w * want.w), 1.0f, 1e-5f);
  ExpectNear(leaf->LossyScale(), {1, 3, 4});
  root->localRotation = Quat::Identity();
  ExpectNear(leaf->Forward(), {0, 0, 1});
}

TEST(TransformCache, AnUnchangedChainKeepsItsStamp) {
  Chain c;
  Object *root = c.root, *mid = c.mid, *leaf = c.leaf, *other = c.other;
  uint64_t s = leaf->TransformStamp();
  (void)root->Position();
  mid->localPosition = mid->localPosition;  // the same value written again is no change
  EXPECT_EQ(leaf->TransformStamp(), s);
  other->localPosition = {99, 0, 0};  // an unrelated object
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
  c.root->localPosition = {7, 7, 7};
  c.mid->localRotation = Quat::Euler(0, 45, 0);
  {
    Object::TransformReadPass outer;
    Object::TransformReadPass inner;  // passes nest
    ExpectNear(c.leaf->Position(), Uncached(c.leaf, {}));
  }
  uint64_t s = c.leaf->TransformStamp();
  c.leaf->localScale = {3, 3, 3};
  {
    Object::TransformReadPass pass;
    EXPECT_NE(c.leaf->TransformStamp(), s);
    ExpectNear(c.leaf->LossyScale(), {3, 3, 3});
  }
}

}  // namespace
