#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

namespace {

// Broadphase groups. Bullet's defaults put static and kinematic objects in one group that never
// meets itself, so a static trigger would not notice a kinematic cart; every kind gets its own
// bit here, and the masks say who meets whom (symmetric, as Bullet tests both directions).
// Kinematic bodies also meet static colliders: neither pushes the other, but a cart running
// into a solid obstacle reports the collision, which crash points rely on. Two kinematic
// bodies and two static colliders never meet.
constexpr int kDynamic = 1, kStatic = 2, kKinematic = 4, kStaticTrigger = 8, kMovingTrigger = 16;
constexpr int kMaskDynamic = kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;
constexpr int kMaskStatic = kDynamic | kKinematic | kMovingTrigger;
constexpr int kMaskKinematic = kDynamic | kStatic | kStaticTrigger | kMovingTrigger;
constexpr int kMaskStaticTrigger = kDynamic | kKinematic | kMovingTrigger;
constexpr int kMaskMovingTrigger = kMaskDynamic;
constexpr int kSolidGroups = kDynamic | kStatic | kKinematic;

// What a Bullet object's user pointer is.
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

// A body with no solid collider: an empty compound, which nothing can touch and no ray can hit.
bool Hollow(const btCollisionObject* o) {
  if (o->getUserIndex() != kUserBody) return false;
  const btCollisionShape* s = o->getCollisionShape();
  return s->isCompound() && static_cast<const btCompoundShape*>(s)->getNumChildShapes() == 0;
}

// Rays of "infinite" length stop here; nothing in a level is this far away.
constexpr float kLongestRay = 100000.0f;

uint64_t PairKey(const Collider* a, const Collider* b) {
  uint64_t x = a->Slot(), y = b->Slot();
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}

bool Near(Vec3 a, Vec3 b) { return (a - b).SqrLength() < 1e-10f; }
// The same turn, give or take rounding (q and -q are one turn). Compared by their dot product,
// a float rotation can fail to match itself: for some rotations read back through a turned
// parent it comes out at 1 - 1.2e-7, so a body whose rotation had not changed read as turned by
// code on every step and was never let sleep. Compared part by part, 1e-6 is well above
// rounding and well below a turn anyone could see (about 0.0001 degrees).
bool Near(Quat a, Quat b) {
  float same = std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
  float flipped = std::max({std::fabs(a.x + b.x), std::fabs(a.y + b.y), std::fabs(a.z + b.z), std::fabs(a.w + b.w)});
  return std::min(same, flipped) < 1e-6f;
}

// Bullet's damping is the fraction of velocity lost per second, applied as (1 - d)^dt; the
// game's drag shrinks velocity by 1 / (1 + drag * dt) per step. Same loss per fixed step.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float d = 1.0f - std::pow(1.0f + dt * drag, -1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

}  // namespace

// ---- Bullet plumbing ----

class FilteringDispatcher;
class HeardBoxBox;

// Bullet's default pools hold 4,096 contact manifolds and algorithms up front (several MB); a
// level touches a few dozen at a time, and a full pool falls back to the heap.
btDefaultCollisionConstructionInfo PoolSizes();

// Bullet walks every object it holds on every step to re-bound it and to save kinematic motion,
// static ones included, so a long line with hundreds of static triggers paid for all of them
// each step. Here the objects that can move (bodies, and trigger objects riding on them) are kept
// in a list of their own, in the order they were added, and only that list is walked. Static
// objects are bounded when they are added and again when code moves them (SyncMotion).
// Bullet's island bookkeeping (which bodies touch, so that they are solved and put to sleep
// together) walks every object in the world twice per step to number the bodies and to hand
// them their islands, static ones included. Only bodies that are neither static nor kinematic
// take part in islands; this does the same numbering over the list of objects that can move, and
// static objects keep the "no island" marks they were given when they joined.
class MoverIslands : public btSimulationIslandManager {
 public:
  explicit MoverIslands(const std::vector<btCollisionObject*>* movers) : movers_(movers) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : *movers_) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* o : *movers_) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        // Where the island pass finds the body in the world's array.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  const std::vector<btCollisionObject*>* movers_;
};

class MovingOnlyWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Swaps Bullet's island manager for one that numbers only the objects that can move.
  void KeepIslandsOfMovers() {
    if (m_ownsIslandManager) {
      m_islandManager->~btSimulationIslandManager();
      btAlignedFree(m_islandManager);
    }
    void* mem = btAlignedAlloc(sizeof(MoverIslands), 16);
    m_islandManager = new (mem) MoverIslands(&movers_);
    m_ownsIslandManager = true;
  }

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    // Kinematic bodies carry the static flag too (Bullet sets it for mass 0); they move. A
    // body's kind only changes while it is out of the world, so this holds while it is in.
    // Whatever was remembered about an object leaves with it: it comes back with a fresh box.
    if (!o->isStaticObject() || o->isKinematicObject()) {
      movers_.push_back(o);
      records_.push_back(Mover{o});
    }
  }
  void removeRigidBody(btRigidBody* body) override {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    Forget(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }

  // A kinematic body or trigger object that stands where its box was last worked out keeps that
  // box: a level gathers dozens of ghosts waiting unseen along the line, each a kinematic body
  // that never moves, and re-bounding them all was a tenth of a step. A box left alone lets the
  // broadphase move the object to its tree of objects at rest, as it does with sleeping bodies;
  // the first move brings it back. Dynamic bodies are bounded as Bullet bounds them, but for
  // hollow ones (a walking ghost's body, its sphere being a trigger of its own): they pair with
  // nothing (UselessPairFilter), so their box is never asked.
  void updateAabbs() override {
    for (Mover& m : records_) {
      btCollisionObject* o = m.object;
      if ((!m_forceUpdateAllAabbs && !o->isActive()) || Hollow(o)) continue;
      if (o->isStaticOrKinematicObject()) {
        if (m.boxed && m.boxShape == o->getCollisionShape() && Same(m.boxPlace, o->getWorldTransform())) continue;
        m.boxed = true;
        m.boxShape = o->getCollisionShape();
        m.boxPlace = o->getWorldTransform();
      }
      updateSingleAabb(o);
    }
  }

  // Saving a kinematic body's motion works out its velocity from where it was saved last to
  // where it is now. For a body that has not moved since a save that itself found it standing,
  // with no velocity written since and the same step length, the save would write the very
  // values it holds, so it is skipped.
  // Such a standing body is also let sleep: Bullet keeps awake every dynamic body touching an
  // awake kinematic one, so the pieces of a crashed train lying against its stopped hull kept the
  // solver busy for as long as the level stayed up. Asleep, it still meets static colliders,
  // triggers and awake bodies as before; only pairs where both sides sleep are left as they were.
  // The first move wakes it, before anything of that step is worked out.
  void saveKinematicState(btScalar timeStep) override {
    for (Mover& m : records_) {
      btRigidBody* body = btRigidBody::upcast(m.object);
      if (!body || !body->isKinematicObject()) continue;
      auto& rb = *static_cast<Rigidbody*>(body->getUserPointer())->binding_;
      // A resting body would find itself as it was, and asleep: nothing to save.
      if (rb.parked) continue;
      rb.restSaved = false;
      int state = body->getActivationState();
      if (state == DISABLE_SIMULATION) continue;
      bool still = Same(body->getWorldTransform(), body->getInterpolationWorldTransform());
      if (still && m.standing && m.savedStep == timeStep &&
          Same(body->getLinearVelocity(), body->getInterpolationLinearVelocity()) &&
          Same(body->getAngularVelocity(), body->getInterpolationAngularVelocity())) {
        if (state != ISLAND_SLEEPING) body->forceActivationState(ISLAND_SLEEPING);
        rb.restSaved = true;
        rb.restStep = timeStep;
        continue;
      }
      if (state != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
      body->saveKinematicState(timeStep);
      m.standing = still;
      m.savedStep = timeStep;
    }
  }

  // Bullet predicts every body's next place each step to look for fast movers; only bodies with
  // continuous collision detection (a motion threshold) can use the result, so only they are
  // predicted. The rest get the full step, as Bullet gives them.
  void createPredictiveContacts(btScalar timeStep) override {
    releasePredictiveContacts();
    fastMovers_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getCcdSquareMotionThreshold() != 0) fastMovers_.push_back(body);
      else body->setHitFraction(1.f);
    }
    if (!fastMovers_.empty())
      createPredictiveContactsInternal(fastMovers_.data(), static_cast<int>(fastMovers_.size()), timeStep);
  }

 private:
  struct Mover {
    btCollisionObject* object;
    // Where the object stood and what shape it had when its box was last worked out.
    btTransform boxPlace = btTransform::getIdentity();
    const btCollisionShape* boxShape = nullptr;
    bool boxed = false;
    // The last save of a kinematic body found it where the save before had left it.
    bool standing = false;
    btScalar savedStep = 0;
  };
  // Exactly equal, bit for bit: a skipped update must be one that would have changed nothing.
  static bool Same(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
  }
  static bool Same(const btTransform& a, const btTransform& b) {
    return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) &&
           Same(a.getBasis()[1], b.getBasis()[1]) && Same(a.getBasis()[2], b.getBasis()[2]);
  }
  void Forget(btCollisionObject* o) {
    auto it = std::find(movers_.begin(), movers_.end(), o);
    if (it == movers_.end()) return;
    records_.erase(records_.begin() + (it - movers_.begin()));
    movers_.erase(it);
  }
  std::vector<btCollisionObject*> movers_;
  std::vector<Mover> records_;  // what is known of each mover, in the same order
  std::vector<btRigidBody*> fastMovers_;
};

// Objects that stop moving migrate one by one into the broadphase's tree of objects at rest. A
// line's static colliders arrive there in the order they were laid along it, and inserting
// sorted boxes one at a time builds a tree that is little more than a chain, so every step's
// tree-against-tree pass walked the whole line. Once enough new leaves have arrived since the last
// rebuild (an eighth of the tree, so the cost per arrival stays small), the tree is rebuilt
// balanced; the tree of moving objects is left as Bullet keeps it.
class BalancedBroadphase : public btDbvtBroadphase {
 public:
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    // The proxies that move to the rest tree this step: those of the stage after the current one.
    int next = (m_stageCurrent + 1) % STAGECOUNT;
    for (btDbvtProxy* p = m_stageRoots[next]; p; p = p->links[1]) ++arrived_;
    // Bullet re-inserts a share of the rest tree's leaves on every step after any arrival, and
    // that share grows with the tree; the rebuild below keeps the tree balanced instead.
    m_fixedleft = 0;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    btDbvt& rest = m_sets[FIXED_SET];
    if (arrived_ >= kMinArrivals && arrived_ * 8 >= rest.m_leaves) {
      rest.optimizeTopDown();
      arrived_ = 0;
      m_fixedleft = 0;  // balanced: no incremental re-inserting needed
    }
  }

 private:
  static constexpr int kMinArrivals = 32;
  int arrived_ = 0;
};

struct PhysicsWorld::Impl {
  struct Pair {
    Collider* a;
    Collider* b;
    bool entered;
  };
  struct Contact {
    Collider* a;
    Collider* b;
    Vec3 point, normalOnB;
    float depth;
  };
  enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
  struct Event {
    EventKind kind;
    uint64_t key;
    Ref<Collider> a, b;
    Vec3 point, normalOnB;
  };

  explicit Impl(PhysicsWorld* o);
  ~Impl();

  // Structure.
  void SyncStructure();
  void PlaceCollider(Collider* c, bool findBody);
  // Places one collider and notes what SyncMotion must do for it.
  void CheckCollider(Collider* c, bool findBody);
  // Checks the colliders on a moved object and everything below it.
  void VisitMoved(Object* o, bool findBody);
  void Forget(Collider* c);
  void CreateStandalone(Collider* c);
  void RemoveStandalone(Collider* c);
  void RebuildCompound(Rigidbody* r);
  void AddBodyToWorld(Rigidbody* r);
  void RemoveBodyFromWorld(Rigidbody* r);
  void ApplyBodySettings(Rigidbody* r, bool force);
  void ApplyMassProps(Rigidbody* r);
  void ChooseCollisionShape(Rigidbody* r);
  void BuildJoint(Joint* j);
  void UnbuildJoint(Joint* j);
  // Resting kinematic bodies. A kinematic body on an object with no parent whose last save of
  // motion found it standing and asleep, and that SyncMotion again finds standing with its
  // settings as applied, rests: SyncMotion and the save of motion pass it by, for they would
  // write nothing. It is woken for a whole look by anything that could change that: a move of
  // its object (the moved list), a setting written on any body, a new step length, a structure
  // check of everything or a new parent anywhere, its compound or settings applied again, a
  // joint built on it, or code writing to it (Rigidbody::Stir). A level's ghosts waiting along
  // the line cost nothing per step this way.
  void Park(Rigidbody* r);
  void Unpark(Rigidbody* r);
  void UnparkAll();
  std::unordered_map<const Object*, Rigidbody*> parked;
  uint64_t bodySettingsSeen = 0;
  float parkedStep = -1;
  Rigidbody* FindBody(const Collider* c) const;
  btTransform BodyTransformFromObject(const Rigidbody* r) const;
  btTransform ColliderWorldTransform(const Collider* c) const;
  // The same from the object's world position and rotation, when they are at hand.
  btTransform ColliderWorldTransform(const Collider* c, Vec3 position, Quat rotation) const;

  // Steps.
  void SyncMotion();
  // Writes a standalone collider object's new place to Bullet when its transform stamp moved on.
  void MoveStandalone(Collider* c, uint64_t stamp);
  void WriteBack();
  void GatherEvents();
  void Dispatch();
  void Deliver(const Event& e);
  void DropPairsOf(Collider* c);
  // The components told about a collider's contacts: those of its object and, when it is
  // another one, of its body's object.
  // The list is lent from a pool and handed back when the borrower goes out of scope; a callback
  // that ends a pair while one list is out borrows the next, so none is allocated per event once
  // the pool has grown to the deepest nesting seen.
  class Receivers {
   public:
    Receivers(Impl& impl, Collider* c);
    ~Receivers();
    Receivers(const Receivers&) = delete;
    Receivers& operator=(const Receivers&) = delete;
    auto begin() { return list_.begin(); }
    auto end() { return list_.end(); }

   private:
    Impl& impl_;
    std::vector<Ref<Component>>& list_;
  };
  std::deque<std::vector<Ref<Component>>> receiverPool;  // a deque keeps lent lists in place
  size_t receiversLent = 0;

  // Lookups.
  Collider* ColliderFor(const btCollisionObject* o, int part, int index) const;
  void CollidersOf(const btCollisionObject* o, std::vector<Collider*>& out) const;
  bool Ignored(const Collider* a, const Collider* b) const {
    return ignores.count(PairKey(a, b)) > 0;
  }
  bool PairIgnored(const btBroadphasePair& pair);
  static bool SameBody(const btBroadphasePair& pair);
  // Whether a component that a trigger pair's calls would reach has trigger calls at all.
  static bool Heard(const Collider* c);
  bool Unheard(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const;
  Vec3 VelocityOf(const Collider* c) const;

  PhysicsWorld* owner;
  btDefaultCollisionConfiguration config{PoolSizes()};
  std::unique_ptr<FilteringDispatcher> dispatcher;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxBox;
  BalancedBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<MovingOnlyWorld> world;
  Vec3 gravity{0, -9.81f, 0};
  float dt = 0.02f;
  uint64_t structurePass = 0;  // counts SyncStructure calls, so SyncMotion can reuse its looks

  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Joint*> joints;
  std::unordered_set<uint64_t> ignores;

  // Touching pairs after the last step, in the order they were found, with their keys sorted
  // (key, place in triggerPairs) for lookups. Sorted arrays rebuilt each step instead of hash
  // tables: nothing is allocated per pair once they have grown to the busiest step.
  std::vector<Pair> triggerPairs;
  std::vector<std::pair<uint64_t, size_t>> triggerIndex;
  std::vector<uint64_t> contactPairs;  // sorted
  Pair* FindTrigger(uint64_t key);
  void IndexTriggers();
  // Scratch, kept between steps to avoid reallocating: every touching point found, then the
  // points of each pair brought together.
  struct Found {
    uint64_t key;
    size_t order;  // place among the points found, so a pair keeps its first-found place
    Collider* a;
    Collider* b;
    Vec3 point, normalOnB;
    float depth;
    bool trigger;
  };
  std::vector<Found> found;
  std::vector<Pair> nextTriggers;
  std::vector<Contact> nextContacts;
  std::vector<std::pair<size_t, size_t>> firstFound;  // (first point, its pair's head) per pair
  std::vector<uint64_t> touching;
  std::vector<Event> events;
  std::vector<Collider*> scratchA, scratchB;
  // For SyncMotion: standalone trigger objects riding on bodies (kept from step to step), and
  // static colliders whose transform changed (found by the structure checks since the last step).
  std::vector<Collider*> riders, movedStatics;
  // Only what changed is looked at between full checks: colliders that joined the world,
  // objects that moved (with what is below them), and colliders whose shape can change unseen.
  std::vector<Collider*> fresh, everyStep;
  std::vector<Object*> moved;
  // Old shapes a compound may still point at until the structure check rebuilds it.
  std::vector<btCollisionShape*> graveyard;
  uint64_t settingsSeen = 0, parentsSeen = 0;
  uint64_t fullChecks = 0;
  size_t lookedAt = 0, lookedAtLastStep = 0;
  bool unloading = false;
};

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* c, PhysicsWorld::Impl* w)
      : btCollisionDispatcher(c), world_(w) {
    setNearCallback(&NearCallback);
  }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                           const btDispatcherInfo& info) {
    auto& self = static_cast<FilteringDispatcher&>(d);
    // Colliders of one body never meet (a train's sensor volume and its own hull), and
    // ignored pairs are skipped.
    // A pair whose shapes' boxes are apart is not looked at closer either: that is what a
    // compound does for its children, and bodies colliding through their own shape keep to it.
    // Bullet's box-against-box test can report a deep contact for two boxes a few centimetres
    // apart, which inside a compound never reached it.
    if (self.world_->SameBody(pair) || !ShapesMayTouch(pair) ||
        (!self.world_->ignores.empty() && self.world_->PairIgnored(pair))) {
      // Drop what the pair had found before, or the solver keeps pushing.
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
  static bool ShapesMayTouch(const btBroadphasePair& pair) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto direct = [](const btCollisionObject* o) {
      return o->getUserIndex() == kUserBody && !o->getCollisionShape()->isCompound();
    };
    if (!direct(a) && !direct(b)) return true;
    btVector3 lo0, hi0, lo1, hi1;
    a->getCollisionShape()->getAabb(a->getWorldTransform(), lo0, hi0);
    b->getCollisionShape()->getAabb(b->getWorldTransform(), lo1, hi1);
    // Shapes this close still make contact points (Bullet keeps them up to this distance).
    btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    return TestAabbAgainstAabb2(lo0 - reach, hi0 + reach, lo1, hi1);
  }
  PhysicsWorld::Impl* world_;
};

// Pairs the broadphase need not keep at all, on top of the groups' masks: a body with no solid
// collider (a ghost's body, whose only collider is its trigger sphere) has nothing that could
// touch anything, and a body never meets its own riding triggers (the near callback drops those
// pairs too). Kept, such pairs were visited on every step: a ghost waiting on the ground paired
// with the ground for as long as the level lasted. A body's shape and a trigger's body only
// change while the object is out of the world and put back, so its pairs are asked again then.
class UselessPairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !Hollow(a) && !Hollow(b) && !PhysicsWorld::Impl::SameBody(btBroadphasePair(*p0, *p1));
  }
};

// A trigger pair is only worth its box test when a component on either side hears it: the
// train's hull and the pieces of its locomotive run through every marker volume along the
// line, and nothing on them or on most markers has a trigger call, yet each piece against each
// volume cost a full box-against-box test on every step. Such a pair keeps its algorithm and
// its (empty) contact manifold exactly as Bullet would make and release them, so the manifolds
// of the pairs that are heard keep their places and the events their order; only the
// detection is left out. A listener that arrives while the volumes already overlap finds the
// pair anew on the next step.
class HeardBoxBox : public btBoxBoxCollisionAlgorithm {
 public:
  HeardBoxBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
              const btCollisionObjectWrapper* b, const PhysicsWorld::Impl* world)
      : btBoxBoxCollisionAlgorithm(nullptr, ci, a, b), world_(world) {
    // The manifold the base made for itself, if any: it keeps it for its whole life.
    btManifoldArray own;
    getAllContactManifolds(own);
    own_ = own.size() ? own[0] : nullptr;
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (world_->Unheard(a, b)) {
      // A pair that was heard before keeps no stale points to report.
      if (own_ && own_->getNumContacts()) own_->clearManifold();
      return;
    }
    btBoxBoxCollisionAlgorithm::processCollision(a, b, info, out);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    const PhysicsWorld::Impl* world = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HeardBoxBox));
      return new (mem) HeardBoxBox(ci, a, b, world);
    }
  };

 private:
  const PhysicsWorld::Impl* world_;
  btPersistentManifold* own_ = nullptr;
};

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  info.m_customCollisionAlgorithmMaxElementSize = sizeof(HeardBoxBox);
  return info;
}

namespace {
bool HasTriggerCalls(const Object* o) {
  for (const auto& comp : o->Components())
    if (comp->Hooks() & kHookTrigger) return true;
  return false;
}
}  // namespace

bool PhysicsWorld::Impl::Heard(const Collider* c) {
  // The components Receivers would hand the pair's calls to, whether enabled or not.
  if (HasTriggerCalls(c->gameObject)) return true;
  const Rigidbody* r = c->binding_->attached;
  return r && r->gameObject != c->gameObject && HasTriggerCalls(r->gameObject);
}

bool PhysicsWorld::Impl::Unheard(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const {
  const Collider* c0 = ColliderFor(a->getCollisionObject(), a->m_partId, a->m_index);
  const Collider* c1 = ColliderFor(b->getCollisionObject(), b->m_partId, b->m_index);
  if (!c0 || !c1 || !(c0->binding_->builtTrigger || c1->binding_->builtTrigger)) return false;
  return !Heard(c0) && !Heard(c1);
}

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o) {
  static UselessPairFilter pairFilter;  // keeps no state: one serves every world
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  dispatcher = std::make_unique<FilteringDispatcher>(&config, this);
  auto heard = std::make_unique<HeardBoxBox::CreateFunc>();
  heard->world = this;
  boxBox = std::move(heard);
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxBox.get());
  world = std::make_unique<MovingOnlyWorld>(dispatcher.get(), &broadphase, &solver, &config);
  world->KeepIslandsOfMovers();
  world->setGravity(ToBt(gravity));
  // Bodies at rest sleep and cost nothing until something wakes them.
  world->setForceUpdateAllAabbs(false);
  // Moved bodies are paired in the one tree-against-tree pass of each step instead of one query
  // per moved body as it moves: the same pairs by the same point of the step, found for less
  // when many bodies move at once.
  broadphase.m_deferedcollide = true;
  // By default the tree of objects at rest re-inserts one per cent of its leaves every step to
  // keep itself balanced, a cost that grows with the line; they were inserted once and stay, so
  // one leaf a step is enough.
  broadphase.m_fupdates = 0;
  // A moving object's box in the tree is kept this much larger than the object (Bullet's default
  // is 5 cm), so a body moving a few metres a second is re-inserted every few steps instead of
  // every step. The margin is the same on every side whatever the object's size, so a long train
  // meets no more neighbours than a small crate would. (The setting is Bullet's, one per process;
  // only this world uses Bullet.)
  gDbvtMargin = 0.2f;
}

PhysicsWorld::Impl::~Impl() = default;

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider* c) const {
  // The same walk as asking each object up the chain for its bodies, without a list made and
  // freed per object and without a cast search per component (Rigidbody is final, so its exact
  // type is the whole test): a full structure check asks this for every collider of the line.
  for (const Object* o = c->gameObject; o; o = o->Parent())
    for (const auto& comp : o->Components())
      if (typeid(*comp) == typeid(Rigidbody)) {
        auto* r = static_cast<Rigidbody*>(comp.get());
        if (!r->IsDestroyed() && r->binding_->registered) return r;
      }
  return nullptr;
}

btTransform PhysicsWorld::Impl::BodyTransformFromObject(const Rigidbody* r) const {
  Quat q = r->gameObject->Rotation();
  Vec3 p = r->gameObject->Position() + q * r->centerOfMass;
  return ToBt(p, q);
}

btTransform PhysicsWorld::Impl::ColliderWorldTransform(const Collider* c) const {
  const Object* o = c->gameObject;
  return ColliderWorldTransform(c, o->Position(), o->Rotation());
}

btTransform PhysicsWorld::Impl::ColliderWorldTransform(const Collider* c, Vec3 position, Quat rotation) const {
  return ToBt(position + rotation * (c->LocalCenter() * c->gameObject->LossyScale()), rotation);
}

Collider* PhysicsWorld::Impl::ColliderFor(const btCollisionObject* o, int part, int index) const {
  if (o->getUserIndex() == kUserCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kUserBody) return nullptr;
  auto* r = static_cast<Rigidbody*>(o->getUserPointer());
  const auto& list = r->binding_->colliders;
  if (list.empty()) return nullptr;
  // Compound children report part -1 and their child index; a triangle mesh child reports its
  // triangle instead, and then the body's first collider stands in.
  if (part == -1 && index >= 0 && index < static_cast<int>(list.size())) return list[index];
  return list[0];
}

void PhysicsWorld::Impl::CollidersOf(const btCollisionObject* o, std::vector<Collider*>& out) const {
  out.clear();
  if (o->getUserIndex() == kUserCollider) out.push_back(static_cast<Collider*>(o->getUserPointer()));
  else if (o->getUserIndex() == kUserBody)
    out = static_cast<Rigidbody*>(o->getUserPointer())->binding_->colliders;
}

bool PhysicsWorld::Impl::PairIgnored(const btBroadphasePair& pair) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  CollidersOf(a, scratchA);
  CollidersOf(b, scratchB);
  if (scratchA.empty() || scratchB.empty()) return false;
  for (Collider* x : scratchA)
    for (Collider* y : scratchB)
      if (!Ignored(x, y)) return false;
  return true;
}

bool PhysicsWorld::Impl::SameBody(const btBroadphasePair& pair) {
  auto bodyOf = [](const btBroadphaseProxy* p) -> const Rigidbody* {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kUserBody) return static_cast<const Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kUserCollider) return static_cast<const Collider*>(o->getUserPointer())->binding_->attached;
    return nullptr;
  };
  const Rigidbody* a = bodyOf(pair.m_pProxy0);
  return a && a == bodyOf(pair.m_pProxy1);
}

Vec3 PhysicsWorld::Impl::VelocityOf(const Collider* c) const {
  const Rigidbody* r = c->binding_->attached;
  return r && r->binding_->registered ? r->binding_->preStepVelocity : Vec3{};
}

// ---- structure ----

void PhysicsWorld::Impl::CreateStandalone(Collider* c) {
  auto& b = *c->binding_;
  auto* o = new btCollisionObject();
  o->setCollisionShape(b.shape);
  o->setUserPointer(c);
  o->setUserIndex(kUserCollider);
  b.moving = b.attached != nullptr;
  int flags = 0, group, mask;
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b.moving) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
    group = kMovingTrigger;
    mask = kMaskMovingTrigger;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    group = c->isTrigger ? kStaticTrigger : kStatic;
    mask = c->isTrigger ? kMaskStaticTrigger : kMaskStatic;
  }
  o->setCollisionFlags(flags);
  o->setFriction(c->friction);
  o->setRestitution(c->bounciness);
  b.friction = c->friction;
  b.bounciness = c->bounciness;
  btTransform t = ColliderWorldTransform(c);
  o->setWorldTransform(t);
  o->setInterpolationWorldTransform(t);
  b.lastPosition = c->gameObject->Position();
  b.lastRotation = c->gameObject->Rotation();
  b.stamp = c->gameObject->TransformStamp();
  world->addCollisionObject(o, group, mask);
  b.object = o;
}

void PhysicsWorld::Impl::RemoveStandalone(Collider* c) {
  auto& b = *c->binding_;
  if (!b.object) return;
  world->removeCollisionObject(b.object);
  delete b.object;
  b.object = nullptr;
}

void PhysicsWorld::Impl::PlaceCollider(Collider* c, bool findBody) {
  auto& b = *c->binding_;
  // A collider carried by a body keeps its shape and its body as long as nothing is scaled or
  // re-parented: a solid one keeps its place in the body's compound as it was built, and a
  // trigger riding on the body is moved after the body every step anyway. A train running along
  // the line moves every collider it carries on every step, and working out each one's world
  // transform only to find the same scale again was a tenth of a level's frame.
  uint64_t scales = Object::ScaleEpoch();
  if (!findBody && b.placed && b.attached && c->isTrigger == b.builtTrigger && b.scaleSeen == scales &&
      !c->DependsOnBodyKind() && c->Key() == b.key) {
    b.seenPass = structurePass;
    return;
  }
  // Nothing about the scene's structure changed and neither did this collider's shape fields or
  // transform chain (which carries its scale): it stays as it was placed, at the cost of one look.
  uint64_t stamp = c->gameObject->TransformStamp();
  b.seenStamp = stamp;
  b.seenPass = structurePass;
  if (!findBody && b.placed && c->isTrigger == b.builtTrigger && stamp == b.placedStamp &&
      !c->DependsOnBodyKind() && c->Key() == b.key)
    return;
  b.placedStamp = stamp;
  Rigidbody* rb = (findBody || c->isTrigger != b.builtTrigger || !b.placed) ? FindBody(c) : b.attached;
  bool dynamic = rb && !c->isTrigger && !rb->IsKinematicInPhysics();
  Vec3 scale = c->gameObject->LossyScale();
  bool placementChanged = !b.placed || rb != b.attached || c->isTrigger != b.builtTrigger;
  bool shapeChanged = !b.shape || !(c->Key() == b.key) || !Near(scale, b.scale) ||
                      (c->DependsOnBodyKind() && dynamic != b.builtDynamic);
  b.scaleSeen = scales;
  if (!placementChanged && !shapeChanged) return;

  RemoveStandalone(c);
  if (b.inCompound && b.attached) {
    auto& list = b.attached->binding_->colliders;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    b.attached->binding_->shapeDirty = true;
  }
  b.inCompound = false;
  b.childIndex = -1;
  if (shapeChanged) {
    // A compound may still point at the old shape until it is rebuilt below.
    if (b.shape) graveyard.push_back(b.shape);
    b.shape = c->CreateShape(scale, dynamic);
    b.key = c->Key();
    b.scale = scale;
    b.builtDynamic = dynamic;
  }
  b.attached = rb;
  b.builtTrigger = c->isTrigger;
  b.placed = true;
  if (!b.shape) return;
  if (rb && !c->isTrigger) {
    rb->binding_->colliders.push_back(c);
    rb->binding_->shapeDirty = true;
    b.inCompound = true;
  } else {
    CreateStandalone(c);
  }
}

void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody* r) {
  auto& rb = *r->binding_;
  if (rb.inWorld) return;
  bool kin = r->IsKinematicInPhysics();
  world->addRigidBody(rb.body, kin ? kKinematic : kDynamic, kin ? kMaskKinematic : kMaskDynamic);
  rb.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody* r) {
  auto& rb = *r->binding_;
  if (!rb.inWorld) return;
  world->removeRigidBody(rb.body);
  rb.inWorld = false;
}

void PhysicsWorld::Impl::ApplyMassProps(Rigidbody* r) {
  auto& rb = *r->binding_;
  btRigidBody* body = rb.body;
  if (rb.kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    float m = std::max(r->mass.Get(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (rb.compound->getNumChildShapes() > 0) rb.compound->calculateLocalInertia(m, inertia);
    // A body with no solid collider still turns: give it the inertia of a small ball.
    if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (0.4f * m * 0.25f * 0.25f);
    body->setMassProps(m, inertia);
  }
  // The gyroscopic term (a spinning body's axis wandering) is zero when the body turns equally
  // easily about every axis, as balls and cubes do; Bullet works it out for every body on every
  // step regardless, which was a tenth of a busy step. Such bodies skip it.
  btVector3 in = body->getLocalInertia();
  btScalar most = in[in.maxAxis()], least = in[in.minAxis()];
  bool even = most <= 0 || (most - least) <= most * 1e-5f;
  int flags = body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  body->setFlags(even ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  body->updateInertiaTensor();
  body->setAngularFactor(r->freezeRotation ? 0.0f : 1.0f);
  rb.mass = r->mass;
  rb.freezeRotation = r->freezeRotation;
}

// A body of one collider centred on its frame (most of them) collides through that collider's
// own shape: a compound of one child costs a tree of children on each side of every pair and a
// compound bound per step, for the same contacts. The compound stays the body's record of its
// colliders, mass, inertia and bounds, so the body moves as before; the near callback keeps the
// compound's test of the shapes' boxes (ShapesMayTouch).
void PhysicsWorld::Impl::ChooseCollisionShape(Rigidbody* r) {
  auto& rb = *r->binding_;
  btCollisionShape* shape = rb.compound;
  if (rb.compound->getNumChildShapes() == 1) {
    const btTransform& child = rb.compound->getChildTransform(0);
    btQuaternion turn = child.getRotation();
    if (child.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(turn.w()) - 1.0f) < 1e-6f)
      shape = rb.compound->getChildShape(0);
  }
  if (rb.body->getCollisionShape() != shape) rb.body->setCollisionShape(shape);
}

void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody* r, bool force) {
  Unpark(r);
  auto& rb = *r->binding_;
  btRigidBody* body = rb.body;
  bool kin = r->IsKinematicInPhysics();
  bool kindChanged = force || kin != rb.kinematic;
  if (kindChanged) {
    bool wasIn = rb.inWorld;
    RemoveBodyFromWorld(r);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    rb.kinematic = kin;
    ChooseCollisionShape(r);
    ApplyMassProps(r);
    if (kin) {
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      // Released bodies keep the velocity they had as kinematic ones.
      body->forceActivationState(ACTIVE_TAG);
      body->setDeactivationTime(0);
    }
    if (wasIn || force) AddBodyToWorld(r);
  } else if (r->mass != rb.mass || r->freezeRotation != rb.freezeRotation) {
    ApplyMassProps(r);
  }
  if (r->useGravity != rb.useGravity || kindChanged) {
    int flags = body->getFlags();
    if (r->useGravity) {
      body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(ToBt(gravity));
    } else {
      body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    rb.useGravity = r->useGravity;
  }
  if (force || r->drag != rb.drag || r->angularDrag != rb.angularDrag) {
    body->setDamping(DampingFor(r->drag, dt), DampingFor(r->angularDrag, dt));
    rb.drag = r->drag;
    rb.angularDrag = r->angularDrag;
  }
  if (force || r->collisionDetectionMode != rb.ccd) {
    if (r->collisionDetectionMode == CollisionDetectionMode::Discrete) {
      body->setCcdMotionThreshold(0);
      body->setCcdSweptSphereRadius(0);
    } else {
      btVector3 lo, hi;
      rb.compound->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 size = hi - lo;
      float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
      body->setCcdMotionThreshold(smallest * 0.5f);
      body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    rb.ccd = r->collisionDetectionMode;
  }
}

void PhysicsWorld::Impl::RebuildCompound(Rigidbody* r) {
  Unpark(r);
  auto& rb = *r->binding_;
  rb.shapeDirty = false;
  btCompoundShape* old = rb.compound;
  auto* compound = new btCompoundShape(true, static_cast<int>(rb.colliders.size()));
  btTransform bodyT = BodyTransformFromObject(r);
  btTransform inv = bodyT.inverse();
  for (size_t i = 0; i < rb.colliders.size(); ++i) {
    Collider* c = rb.colliders[i];
    compound->addChildShape(inv * ColliderWorldTransform(c), c->binding_->shape);
    c->binding_->childIndex = static_cast<int>(i);
  }
  rb.compound = compound;
  Vec3 oldCenterOfMass = rb.centerOfMass;
  rb.centerOfMass = r->centerOfMass;
  if (!rb.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound);
    rb.body = new btRigidBody(info);
    rb.body->setUserPointer(r);
    rb.body->setUserIndex(kUserBody);
    rb.body->setWorldTransform(bodyT);
    rb.body->setInterpolationWorldTransform(bodyT);
    rb.writtenPosition = r->gameObject->Position();
    rb.writtenRotation = r->gameObject->Rotation();
    rb.written = true;
  } else {
    // Joints hold their frames in the body frame, which just moved with the centre of mass:
    // shift them back so a joint keeps holding the same points of the object.
    Vec3 moved = r->centerOfMass - oldCenterOfMass;
    if (moved.SqrLength() > 0) {
      for (Joint* j : joints) {
        auto& jb = *j->binding_;
        if (!jb.constraint || (jb.builtA != r && jb.builtB != r)) continue;
        btTransform fa = jb.constraint->getFrameOffsetA(), fb = jb.constraint->getFrameOffsetB();
        if (jb.builtA == r) fa.setOrigin(fa.getOrigin() - ToBt(moved));
        if (jb.builtB == r) fb.setOrigin(fb.getOrigin() - ToBt(moved));
        jb.constraint->setFrames(fa, fb);
      }
    }
    RemoveBodyFromWorld(r);
    rb.body->setCollisionShape(compound);
    // The body frame is the object frame moved by the centre of mass; keep velocities.
    rb.body->setWorldTransform(bodyT);
    rb.body->setInterpolationWorldTransform(bodyT);
  }
  if (!rb.colliders.empty()) {
    rb.body->setFriction(rb.colliders[0]->friction);
    rb.body->setRestitution(rb.colliders[0]->bounciness);
  }
  ApplyBodySettings(r, true);
  delete old;
}

void PhysicsWorld::Impl::UnbuildJoint(Joint* j) {
  auto& jb = *j->binding_;
  if (jb.constraint) {
    world->removeConstraint(jb.constraint);
    delete jb.constraint;
    jb.constraint = nullptr;
  }
  jb.builtA = jb.builtB = nullptr;
  jb.stale = true;
}

void PhysicsWorld::Impl::BuildJoint(Joint* j) {
  auto& jb = *j->binding_;
  Rigidbody* a = nullptr;
  for (Rigidbody* r : j->gameObject->GetComponents<Rigidbody>())
    if (r->binding_->registered && r->binding_->body) a = r;
  Rigidbody* b = j->connectedBody.Get();
  bool endpointsChanged = a != jb.builtA || b != jb.builtB;
  if (!jb.stale && !endpointsChanged && jb.constraint) return;
  UnbuildJoint(j);
  if (!a) return;  // tried again next step
  if (b && !(b->binding_->registered && b->binding_->body)) return;
  Vec3 scale = j->gameObject->LossyScale();
  Vec3 x = j->axis.Normalized();
  if (x.SqrLength() < 1e-8f) x = Vec3::Right();
  Vec3 y = j->secondaryAxis - x * Dot(j->secondaryAxis, x);
  if (y.SqrLength() < 1e-8f) y = std::fabs(x.y) < 0.9f ? Vec3::Up() - x * x.y : Vec3::Forward() - x * x.z;
  y = y.Normalized();
  Vec3 z = Cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform frameA(basis, ToBt(j->anchor * scale - a->centerOfMass));
  btTransform jointWorld = a->binding_->body->getWorldTransform() * frameA;
  btRigidBody& other = b ? *b->binding_->body : btTypedConstraint::getFixedBody();
  btTransform frameB = other.getWorldTransform().inverse() * jointWorld;
  auto* c = new btGeneric6DofSpring2Constraint(*a->binding_->body, other, frameA, frameB, RO_XYZ);
  j->Configure(*c);
  for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
  world->addConstraint(c, !j->enableCollision);
  Unpark(a);
  a->binding_->body->activate(true);
  if (b) {
    Unpark(b);
    b->binding_->body->activate(true);
  }
  jb.constraint = c;
  jb.builtA = a;
  jb.builtB = b;
  jb.connectedToWorld = b == nullptr;
  jb.stale = false;
}

void PhysicsWorld::Impl::SyncStructure() {
  // Everything is looked at when bodies or joints came or went (colliders may have changed
  // bodies) or a collider setting was written somewhere; otherwise only what changed.
  uint64_t settings = detail::gColliderSettingsWrites;
  bool full = owner->structureDirty_ || settings != settingsSeen;
  Object::TakeMoved(moved);
  // A moved object may have a new parent, and with it a new body to ride on. (Objects, bodies
  // and colliders that come or go, or switch on or off, make the structure dirty instead.)
  uint64_t parents = Object::ParentEpoch();
  bool reparented = parents != parentsSeen;
  parentsSeen = parents;
  if (!parked.empty()) {
    if (full || reparented) {
      UnparkAll();
    } else {
      for (Object* o : moved)  // resting bodies are on objects with no parent
        if (!o->Parent())
          if (auto it = parked.find(o); it != parked.end()) Unpark(it->second);
    }
  }
  // Whatever holds a collider is marked up to the root; a moved object may have a new parent,
  // whose chain is marked now.
  if (reparented)
    for (Object* o : moved)
      if (o->MirrorsBelow() && o->Parent()) o->Parent()->MarkMirrorsBelow();
  {
    Object::TransformReadPass pass;  // placing colliders reads transforms and writes none
    ++structurePass;
    if (full) {
      for (Collider* c : riders) c->binding_->riderListed = false;
      riders.clear();
      bool findBodies = owner->structureDirty_ || reparented;
      for (Collider* c : colliders) CheckCollider(c, findBodies);
      ++fullChecks;
      settingsSeen = settings;
    } else {
      for (Collider* c : fresh) CheckCollider(c, true);
      for (Collider* c : everyStep)
        if (c->binding_->seenPass != structurePass) CheckCollider(c, false);
      for (Object* o : moved) VisitMoved(o, reparented);
    }
    fresh.clear();
    moved.clear();
  }
  owner->structureDirty_ = false;
  for (Rigidbody* r : bodies) {
    auto& rb = *r->binding_;
    if (!rb.body || rb.shapeDirty || !Near(r->centerOfMass, rb.centerOfMass)) RebuildCompound(r);
  }
  for (btCollisionShape* s : graveyard) delete s;
  graveyard.clear();
  for (Joint* j : joints) BuildJoint(j);
}

void PhysicsWorld::Impl::CheckCollider(Collider* c, bool findBody) {
  auto& b = *c->binding_;
  b.seenPass = structurePass;
  ++lookedAt;
  PlaceCollider(c, findBody);
  // While it is at hand, the collider's own Bullet object is given its surface and, unless it
  // rides on a body (whose move comes later), told whether it moved.
  if (!b.object) return;
  if (c->friction != b.friction || c->bounciness != b.bounciness) {
    b.object->setFriction(c->friction);
    b.object->setRestitution(c->bounciness);
    b.friction = c->friction;
    b.bounciness = c->bounciness;
  }
  if (b.attached) {
    if (!b.riderListed) {
      b.riderListed = true;
      riders.push_back(c);
    }
  } else if (b.seenStamp != b.stamp) {
    movedStatics.push_back(c);
  }
}

void PhysicsWorld::Impl::VisitMoved(Object* o, bool findBody) {
  // Nothing below an inactive object is in the world (switching off takes its colliders out, and
  // switching on brings them back as new ones): the train carries every locomotive it can show,
  // and walked the pieces of all of them on every step.
  if (!o->MirrorsBelow() || !o->ActiveInHierarchy()) return;
  for (const auto& comp : o->Components()) {
    if (!comp->MirrorsTransform()) continue;
    auto* c = static_cast<Collider*>(comp.get());
    auto& b = *c->binding_;
    if (b.registered && b.world == owner && b.seenPass != structurePass) CheckCollider(c, findBody);
  }
  for (const auto& child : o->Children()) VisitMoved(child.get(), findBody);
}

void PhysicsWorld::Impl::Forget(Collider* c) {
  auto drop = [c](std::vector<Collider*>& list) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); };
  drop(fresh);
  drop(movedStatics);
  if (c->binding_->riderListed) drop(riders);
  if (c->LookedAtEveryStep()) drop(everyStep);
}

// ---- one step ----

void PhysicsWorld::Impl::Park(Rigidbody* r) {
  auto& rb = *r->binding_;
  if (rb.parked || !parked.emplace(r->gameObject, r).second) return;  // one resting body per object
  rb.parked = true;
}

void PhysicsWorld::Impl::Unpark(Rigidbody* r) {
  auto& rb = *r->binding_;
  rb.restSaved = false;
  if (!rb.parked) return;
  rb.parked = false;
  parked.erase(r->gameObject);
}

void PhysicsWorld::Impl::UnparkAll() {
  for (auto& [o, r] : parked) {
    r->binding_->parked = false;
    r->binding_->restSaved = false;
  }
  parked.clear();
}

void PhysicsWorld::Impl::SyncMotion() {
  uint64_t settings = detail::gBodySettingsWrites;
  if (settings != bodySettingsSeen || dt != parkedStep) {
    UnparkAll();
    bodySettingsSeen = settings;
    parkedStep = dt;
  }
  for (Rigidbody* r : bodies) {
    auto& rb = *r->binding_;
    if (rb.parked) continue;
    btRigidBody* body = rb.body;
    // Settings are written by game code at any time and read here; nearly every body's are
    // as they were applied, which one look at them all says without the full comparison.
    bool asApplied = r->IsKinematicInPhysics() == rb.kinematic && r->mass == rb.mass &&
                     r->freezeRotation == rb.freezeRotation && r->useGravity == rb.useGravity &&
                     r->drag == rb.drag && r->angularDrag == rb.angularDrag && r->collisionDetectionMode == rb.ccd;
    if (!asApplied) ApplyBodySettings(r, false);
    Object* o = r->gameObject;
    if (rb.hasMovePosition) o->SetPosition(rb.movePosition);
    if (rb.hasMoveRotation) o->SetRotation(rb.moveRotation);
    bool moved = rb.hasMovePosition || rb.hasMoveRotation;
    rb.hasMovePosition = rb.hasMoveRotation = false;
    if (rb.kinematic) {
      // Bullet works out the velocity of the move, which is what dynamic bodies are pushed by.
      // One standing where it was last placed keeps that place (ghosts waiting along the line).
      // A body on an object with no parent (a ghost waiting by the line) has not moved while its
      // own local version stands, which is cheaper to ask than its transform stamp. (A new parent
      // moves both, so a body that gains or loses one is placed again either way.)
      bool standing = o->Parent() ? o->TransformStamp() == rb.kinematicStamp : o->LocalVersion() == rb.kinematicVersion;
      bool placed = false;
      if (!standing || rb.kinematicBody != body || !Near(r->centerOfMass, rb.kinematicCenter)) {
        body->setWorldTransform(BodyTransformFromObject(r));
        rb.kinematicStamp = o->TransformStamp();
        rb.kinematicVersion = o->LocalVersion();
        rb.kinematicBody = body;
        rb.kinematicCenter = r->centerOfMass;
        placed = true;
      }
      rb.preStepVelocity = FromBt(body->getLinearVelocity());
      if (!placed && !moved && rb.restSaved && rb.restStep == dt && !o->Parent()) Park(r);
      continue;
    }
    Vec3 p = o->Position();
    Quat q = o->Rotation();
    if (moved || !rb.written || !Near(p, rb.writtenPosition) || !Near(q, rb.writtenRotation)) {
      btTransform t = BodyTransformFromObject(r);
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      body->activate(true);
      rb.writtenPosition = p;
      rb.writtenRotation = q;
      rb.written = true;
    }
    rb.preStepVelocity = FromBt(body->getLinearVelocity());
  }
  Object::TransformReadPass pass;  // from here on only Bullet's copies are written
  // Trigger objects riding on bodies are looked at afresh, after the bodies' moves just made;
  // static colliders were looked at by the structure check of this step.
  size_t kept = 0;
  for (Collider* c : riders) {
    auto& b = *c->binding_;
    if (!b.attached || !b.object) {  // no longer riding: it is static now, or inside a compound
      b.riderListed = false;
      continue;
    }
    riders[kept++] = c;
    MoveStandalone(c, c->gameObject->TransformStamp());
  }
  riders.resize(kept);
  for (Collider* c : movedStatics) MoveStandalone(c, c->binding_->seenStamp);
  movedStatics.clear();
  // A body takes the surface of its first collider; written only when it differs, as nearly
  // every step it does not.
  for (Rigidbody* r : bodies) {
    auto& rb = *r->binding_;
    if (rb.colliders.empty()) continue;
    const Collider* first = rb.colliders[0];
    if (rb.body->getFriction() != first->friction) rb.body->setFriction(first->friction);
    if (rb.body->getRestitution() != first->bounciness) rb.body->setRestitution(first->bounciness);
  }
}

void PhysicsWorld::Impl::MoveStandalone(Collider* c, uint64_t stamp) {
  auto& b = *c->binding_;
  if (!b.object || stamp == b.stamp) return;
  b.stamp = stamp;
  Object* o = c->gameObject;
  Vec3 p = o->Position();
  Quat q = o->Rotation();
  if (Near(p, b.lastPosition) && Near(q, b.lastRotation)) return;
  b.lastPosition = p;
  b.lastRotation = q;
  btTransform t = ColliderWorldTransform(c, p, q);
  b.object->setWorldTransform(t);
  if (!b.moving) {
    b.object->setInterpolationWorldTransform(t);
    world->updateSingleAabb(b.object);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* r : bodies) {
    auto& rb = *r->binding_;
    if (rb.kinematic || !rb.body->isActive()) continue;
    const btTransform& t = rb.body->getWorldTransform();
    Quat q = FromBt(t.getRotation());
    Vec3 p = FromBt(t.getOrigin()) - q * r->centerOfMass;
    Object* o = r->gameObject;
    o->SetPosition(p);
    o->SetRotation(q);
    rb.writtenPosition = o->Position();
    rb.writtenRotation = o->Rotation();
    rb.written = true;
  }
}

PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindTrigger(uint64_t key) {
  auto it = std::lower_bound(triggerIndex.begin(), triggerIndex.end(), std::pair<uint64_t, size_t>{key, 0});
  return it != triggerIndex.end() && it->first == key ? &triggerPairs[it->second] : nullptr;
}

void PhysicsWorld::Impl::IndexTriggers() {
  triggerIndex.clear();
  for (size_t i = 0; i < triggerPairs.size(); ++i)
    triggerIndex.emplace_back(PairKey(triggerPairs[i].a, triggerPairs[i].b), i);
  std::sort(triggerIndex.begin(), triggerIndex.end());
}

void PhysicsWorld::Impl::GatherEvents() {
  float offset = owner->contactOffset_;
  found.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > offset) continue;
      Collider* c0 = ColliderFor(o0, pt.m_partId0, pt.m_index0);
      Collider* c1 = ColliderFor(o1, pt.m_partId1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!ignores.empty() && Ignored(c0, c1)) continue;
      bool trigger = c0->binding_->builtTrigger || c1->binding_->builtTrigger;
      found.push_back({PairKey(c0, c1), found.size(), c0, c1, FromBt(pt.getPositionWorldOnB()),
                       FromBt(pt.m_normalWorldOnB), -pt.getDistance(), trigger});
    }
  }
  // Each pair once, in the order its first point was found; a contact keeps its deepest point,
  // with the normal in the pair's first-found orientation.
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
  firstFound.clear();
  for (size_t i = 0; i < found.size(); ++i)
    if (i == 0 || found[i].key != found[i - 1].key) firstFound.emplace_back(found[i].order, i);
  std::sort(firstFound.begin(), firstFound.end());
  nextTriggers.clear();
  nextContacts.clear();
  for (auto [order, head] : firstFound) {
    const Found& f = found[head];
    if (f.trigger) {
      nextTriggers.push_back({f.a, f.b, false});
      continue;
    }
    Contact ct{f.a, f.b, f.point, f.normalOnB, f.depth};
    for (size_t j = head + 1; j < found.size() && found[j].key == f.key; ++j) {
      if (found[j].depth <= ct.depth) continue;
      ct.point = found[j].point;
      ct.normalOnB = found[j].a == ct.a ? found[j].normalOnB : -found[j].normalOnB;
      ct.depth = found[j].depth;
    }
    nextContacts.push_back(ct);
  }

  events.clear();
  // Pairs still touching, looked up among last step's: nextTriggers is in first-found order, so
  // it is checked against the sorted index of the old list before that list is replaced.
  touching.clear();
  for (const Pair& p : nextTriggers) touching.push_back(PairKey(p.a, p.b));
  std::sort(touching.begin(), touching.end());
  for (const Pair& p : triggerPairs) {
    uint64_t key = PairKey(p.a, p.b);
    if (p.entered && !std::binary_search(touching.begin(), touching.end(), key))
      events.push_back({EventKind::TriggerExit, key, p.a, p.b, {}, {}});
  }
  for (Pair& p : nextTriggers) {
    uint64_t key = PairKey(p.a, p.b);
    const Pair* old = FindTrigger(key);
    if (old) p.entered = old->entered;
    events.push_back({old && p.entered ? EventKind::TriggerStay : EventKind::TriggerEnter, key, p.a, p.b, {}, {}});
  }
  std::swap(triggerPairs, nextTriggers);
  IndexTriggers();

  touching.clear();
  for (const Contact& c : nextContacts) {
    uint64_t key = PairKey(c.a, c.b);
    touching.push_back(key);
    if (!std::binary_search(contactPairs.begin(), contactPairs.end(), key))
      events.push_back({EventKind::CollisionEnter, key, c.a, c.b, c.point, c.normalOnB});
  }
  std::sort(touching.begin(), touching.end());
  std::swap(contactPairs, touching);
}

void PhysicsWorld::Impl::Deliver(const Event& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b || !a->binding_->registered || !b->binding_->registered) return;
  auto alive = [&]() {
    Collider* x = e.a.Get();
    Collider* y = e.b.Get();
    return x && y && x->binding_->registered && y->binding_->registered;
  };
  if (e.kind == EventKind::TriggerEnter)
    if (Pair* p = FindTrigger(e.key)) p->entered = true;
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? e.a.Get() : e.b.Get();
    Collider* other = side == 0 ? e.b.Get() : e.a.Get();
    if (!alive()) return;
    Collision col;
    if (e.kind == EventKind::CollisionEnter) {
      col.collider = other;
      col.rigidbody = other->binding_->attached;
      col.gameObject = other->gameObject;
      col.point = e.point;
      col.normal = side == 0 ? e.normalOnB : -e.normalOnB;
      col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    }
    for (auto& ref : Receivers(*this, self)) {
      Component* comp = ref.Get();
      if (!comp || !comp->IsActiveAndEnabled() || !alive()) continue;
      switch (e.kind) {
        case EventKind::TriggerEnter: comp->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: comp->OnTriggerStay(other); break;
        case EventKind::TriggerExit: comp->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: comp->OnCollisionEnter(col); break;
      }
    }
  }
}

void PhysicsWorld::Impl::Dispatch() {
  // Callbacks may step nothing here but may create, disable or destroy anything; the event
  // list is a snapshot and every call checks that both colliders are still in the world.
  std::vector<Event> snapshot;
  snapshot.swap(events);
  for (const Event& e : snapshot) Deliver(e);
  snapshot.clear();
  if (events.empty()) events.swap(snapshot);
}

void PhysicsWorld::Impl::DropPairsOf(Collider* c) {
  std::vector<Pair> exits;
  if (!triggerPairs.empty()) {
    std::vector<Pair> kept;
    kept.reserve(triggerPairs.size());
    for (const Pair& p : triggerPairs) {
      if (p.a == c || p.b == c) {
        if (p.entered) exits.push_back(p);
        continue;
      }
      kept.push_back(p);
    }
    triggerPairs.swap(kept);
    IndexTriggers();
  }
  if (!contactPairs.empty()) {
    uint64_t slot = c->Slot();
    std::erase_if(contactPairs, [&](uint64_t k) { return (k >> 32) == slot || (k & 0xffffffffu) == slot; });
  }
  if (unloading) return;
  // The leaving collider gets no further calls; the side that stays is told it left.
  Ref<Collider> leaving(c);
  for (const Pair& p : exits) {
    Ref<Collider> stay(p.a == c ? p.b : p.a);
    for (auto& ref : Receivers(*this, stay.Get())) {
      Collider* s = stay.Get();
      if (!s || !s->binding_->registered || !leaving) break;
      Component* comp = ref.Get();
      if (comp && comp->IsActiveAndEnabled()) comp->OnTriggerExit(c);
    }
  }
}

PhysicsWorld::Impl::Receivers::~Receivers() {
  list_.clear();
  --impl_.receiversLent;
}

PhysicsWorld::Impl::Receivers::Receivers(Impl& impl, Collider* c)
    : impl_(impl),
      list_(impl.receiversLent < impl.receiverPool.size() ? impl.receiverPool[impl.receiversLent]
                                                          : impl.receiverPool.emplace_back()) {
  ++impl_.receiversLent;
  std::vector<Ref<Component>>& out = list_;
  Object* objs[2] = {c->gameObject, c->binding_->attached ? c->binding_->attached->gameObject : nullptr};
  if (objs[1] == objs[0]) objs[1] = nullptr;
  for (Object* o : objs)
    if (o)
      for (auto& comp : o->Components()) out.emplace_back(comp.get());
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Normally empty: components leave the world before the engine drops its systems. Anything
  // left is released here and forgets this world.
  impl_->unloading = true;
  while (!impl_->joints.empty()) Unregister(impl_->joints.back());
  while (!impl_->bodies.empty()) Unregister(impl_->bodies.back());
  while (!impl_->colliders.empty()) Unregister(impl_->colliders.back());
}

PhysicsWorld* PhysicsWorld::Find(bool logIfMissing) {
  if (!Engine::HasCurrent()) return nullptr;
  PhysicsWorld* w = Engine::Current().GetSystem<PhysicsWorld>();
  static bool logged = false;
  if (!w && logIfMissing && !logged) {
    logged = true;
    Log("PHYSICS: no physics world installed; colliders and bodies do nothing");
  }
  return w;
}

void PhysicsWorld::FixedStep(double dt) {
  impl_->dt = static_cast<float>(dt);
  impl_->SyncStructure();
  impl_->lookedAtLastStep = impl_->lookedAt;
  impl_->lookedAt = 0;
  impl_->SyncMotion();
  impl_->world->stepSimulation(static_cast<btScalar>(dt), 0);
  impl_->WriteBack();
  impl_->GatherEvents();
  impl_->Dispatch();
}

void PhysicsWorld::SceneUnloading() {
  // The whole scene goes at once: nobody is told about partners that leave with it.
  impl_->unloading = true;
  impl_->triggerPairs.clear();
  impl_->triggerIndex.clear();
  impl_->contactPairs.clear();
  impl_->events.clear();
}

void PhysicsWorld::SceneLoaded() { impl_->unloading = false; }

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (Rigidbody* r : impl_->bodies)
    if (r->binding_->body && r->useGravity && !r->binding_->kinematic) {
      r->binding_->body->setGravity(ToBt(g));
      r->binding_->body->activate(true);
    }
}

void PhysicsWorld::SyncStructure() {
  if (structureDirty_) {
    impl_->SyncStructure();
    return;
  }
  if (!impl_->fresh.empty()) {
    impl_->SyncStructure();
    return;
  }
  // Cheap check for new bodies, changed shapes and pending joints.
  for (Rigidbody* r : impl_->bodies)
    if (!r->binding_->body || r->binding_->shapeDirty) {
      impl_->SyncStructure();
      return;
    }
}

namespace {
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    Collider* collider;
    float fraction;
    btVector3 normal;
  };
  const PhysicsWorld::Impl* impl;
  uint32_t layerMask;
  bool all;
  std::vector<Hit> hits;

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl->ColliderFor(r.m_collisionObject, part, index);
    if (!c || !c->gameObject) return m_closestHitFraction;
    int layer = c->gameObject->layer;
    if (layer >= 0 && layer < 32 && !(layerMask & (1u << layer))) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      hits.push_back({c, static_cast<float>(r.m_hitFraction), n});
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    if (r.m_hitFraction <= m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, {c, static_cast<float>(r.m_hitFraction), n});
    }
    return r.m_hitFraction;
  }
};
}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return out;
  SyncStructure();
  float len = std::min(maxDistance, kLongestRay);
  RayCollector cb;
  cb.impl = impl_.get();
  cb.layerMask = layerMask;
  cb.all = true;
  cb.m_collisionFilterGroup = kDynamic;
  cb.m_collisionFilterMask = triggers == QueryTriggers::Collide ? kMaskDynamic : kSolidGroups;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  impl_->world->rayTest(from, to, cb);
  // One hit per collider, the nearest.
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  std::unordered_set<const Collider*> seen;
  for (auto& h : cb.hits) {
    if (!seen.insert(h.collider).second) continue;
    RaycastHit r;
    r.distance = h.fraction * len;
    r.point = origin + dir * r.distance;
    r.normal = FromBt(h.normal).Normalized();
    r.collider = h.collider;
    r.rigidbody = h.collider->binding_->attached;
    r.object = h.collider->gameObject;
    out.push_back(r);
  }
  return out;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                           uint32_t layerMask, QueryTriggers triggers) {
  Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
  SyncStructure();
  float len = std::min(maxDistance, kLongestRay);
  RayCollector cb;
  cb.impl = impl_.get();
  cb.layerMask = layerMask;
  cb.all = false;
  cb.m_collisionFilterGroup = kDynamic;
  cb.m_collisionFilterMask = triggers == QueryTriggers::Collide ? kMaskDynamic : kSolidGroups;
  impl_->world->rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
  if (cb.hits.empty()) return false;
  if (hit) {
    auto& h = cb.hits[0];
    hit->distance = h.fraction * len;
    hit->point = origin + dir * hit->distance;
    hit->normal = FromBt(h.normal).Normalized();
    hit->collider = h.collider;
    hit->rigidbody = h.collider->binding_->attached;
    hit->object = h.collider->gameObject;
  }
  return true;
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  uint64_t key = PairKey(a, b);
  if (ignore) {
    impl_->ignores.insert(key);
  } else {
    impl_->ignores.erase(key);
  }
  // Contacts found before the change are thrown away; the pair is looked at afresh next step.
  for (Collider* c : {a, b}) {
    auto& bind = *c->binding_;
    btCollisionObject* o = bind.object ? bind.object
                                       : (bind.attached && bind.inCompound ? bind.attached->binding_->body : nullptr);
    if (o && o->getBroadphaseHandle())
      impl_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
          o->getBroadphaseHandle(), impl_->dispatcher.get());
  }
}

bool PhysicsWorld::IsIgnoring(const Collider* a, const Collider* b) const {
  return a && b && impl_->Ignored(a, b);
}

void PhysicsWorld::ForgetIgnores(const Collider* c) {
  if (impl_->ignores.empty()) return;
  uint64_t slot = c->Slot();
  std::erase_if(impl_->ignores,
                [&](uint64_t k) { return (k >> 32) == slot || (k & 0xffffffffu) == slot; });
}

Bounds PhysicsWorld::BoundsOf(const Collider* c) {
  SyncStructure();
  Bounds out;
  out.center = c->gameObject ? c->gameObject->Position() : Vec3{};
  const auto& b = *c->binding_;
  if (!b.shape) return out;
  btTransform t;
  if (b.object) {
    t = b.object->getWorldTransform();
  } else if (b.inCompound && b.attached && b.attached->binding_->body && b.childIndex >= 0) {
    const auto& rb = *b.attached->binding_;
    t = rb.body->getWorldTransform() * rb.compound->getChildTransform(b.childIndex);
  } else {
    return out;
  }
  btVector3 lo, hi;
  b.shape->getAabb(t, lo, hi);
  out.center = FromBt((lo + hi) * 0.5f);
  out.extents = FromBt((hi - lo) * 0.5f);
  return out;
}

void PhysicsWorld::Unpark(Rigidbody* r) {
  if (r->binding_->registered && r->binding_->world == this) impl_->Unpark(r);
}

size_t PhysicsWorld::CollidersLookedAtLastStep() const { return impl_->lookedAtLastStep; }
uint64_t PhysicsWorld::FullChecks() const { return impl_->fullChecks; }

size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::RestingBodies() const { return impl_->parked.size(); }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::TouchingTriggerPairs() const { return impl_->triggerPairs.size(); }

// ---- registration ----

// Lists are unordered; each entry knows its index so leaving is O(1).
template <typename T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T* item, int index) {
  if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) return;
  list[index] = list.back();
  list[index]->binding_->listIndex = index;
  list.pop_back();
}

void PhysicsWorld::Register(Collider* c) {
  auto& b = *c->binding_;
  if (b.registered) return;
  b = {};
  b.world = this;
  b.registered = true;
  b.listIndex = static_cast<int>(impl_->colliders.size());
  impl_->colliders.push_back(c);
  impl_->fresh.push_back(c);
  if (c->gameObject) c->gameObject->MarkMirrorsBelow();
  if (c->LookedAtEveryStep()) impl_->everyStep.push_back(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  auto& b = *c->binding_;
  if (!b.registered) return;
  // Partners are told first, while this collider is still whole.
  impl_->DropPairsOf(c);
  if (!b.registered) return;  // an exit call disabled it again
  impl_->Forget(c);
  impl_->RemoveStandalone(c);
  if (b.inCompound && b.attached) {
    Rigidbody* r = b.attached;
    auto& list = r->binding_->colliders;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    // Rebuild now: the compound must stop pointing at this collider's shape.
    impl_->RebuildCompound(r);
  }
  delete b.shape;
  int index = b.listIndex;
  b = {};
  SwapRemove(impl_->colliders, c, index);
}

void PhysicsWorld::Register(Rigidbody* r) {
  auto& rb = *r->binding_;
  if (rb.registered) return;
  rb = {};
  rb.world = this;
  rb.registered = true;
  rb.listIndex = static_cast<int>(impl_->bodies.size());
  impl_->bodies.push_back(r);
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody* r) {
  auto& rb = *r->binding_;
  if (!rb.registered) return;
  impl_->Unpark(r);
  for (Joint* j : impl_->joints)
    if (j->binding_->builtA == r || j->binding_->builtB == r) impl_->UnbuildJoint(j);
  if (rb.body) {
    impl_->RemoveBodyFromWorld(r);
    delete rb.body;
  }
  delete rb.compound;
  for (Collider* c : impl_->colliders) {
    auto& b = *c->binding_;
    if (b.attached != r) continue;
    // Its trigger objects and solid colliders find their new place at the next sync.
    b.attached = nullptr;
    b.inCompound = false;
    b.childIndex = -1;
    b.placed = false;
    impl_->RemoveStandalone(c);
  }
  int index = rb.listIndex;
  rb = {};
  SwapRemove(impl_->bodies, r, index);
  structureDirty_ = true;
}

void PhysicsWorld::Register(Joint* j) {
  auto& jb = *j->binding_;
  if (jb.registered) return;
  jb = {};
  jb.world = this;
  jb.registered = true;
  jb.listIndex = static_cast<int>(impl_->joints.size());
  impl_->joints.push_back(j);
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Joint* j) {
  auto& jb = *j->binding_;
  if (!jb.registered) return;
  impl_->UnbuildJoint(j);
  int index = jb.listIndex;
  jb = {};
  SwapRemove(impl_->joints, j, index);
}

}  // namespace engine
