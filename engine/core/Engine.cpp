/*
 * Runs the game one frame at a time and owns what lives in it: three scenes, the systems, the
 * routines and the queues of work put off until later. Step drives it all; most other methods
 * either record something for a later point of the frame or carry out what was recorded. A
 * component passes from QueueActivation or EndBatch through Activate into the per-frame lists and
 * the start queue, and leaves through Deactivate, which TearDown also uses before an object is
 * freed. Callbacks may create, disable or destroy components at nearly any point, so loops work on
 * moved-out queues or by index up to a fixed count, and removal leaves a null slot or a flag that
 * is tidied up afterwards.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
// Tolerance for comparing times built up from many small additions. A call due at 0.3 still runs
// when the clock reads 0.29999999999999998, instead of slipping a whole frame.
constexpr double kSlack = 1e-7;
// Longest scaled step one frame may take, so a stall does not turn into a burst of physics steps.
constexpr double kMaxFrameDelta = 1.0 / 3.0;

// The map is a local static, built on first use, so a scene can be registered from another file's
// static initialiser whatever order those run in.
std::map<std::string, SceneBuilder>& SceneRegistry() {
  static std::map<std::string, SceneBuilder> r;
  return r;
}
std::map<std::string, std::function<void(Object&)>>& ResourceRegistry() {
  static std::map<std::string, std::function<void(Object&)>> r;
  return r;
}
}  // namespace

TimeState& Time::State() {
  static TimeState s;
  return s;
}

Random& Random::Global() { return Engine::Current().Rng(); }

// Engines can nest: the one current before is remembered and comes back when this one is
// destroyed, so they must be destroyed in reverse order of creation. Time is shared by the whole
// process and starts again from zero here.
Engine::Engine(EngineConfig config)
    : config_(config), rng_(config.seed), screenW_(config.screenWidth), screenH_(config.screenHeight) {
  previous_ = gCurrent;
  gCurrent = this;
  Time::State() = TimeState{};
  Time::State().fixedDeltaTime = config.fixedDeltaTime;
  active_ = std::make_unique<Scene>("");
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  resources_ = std::make_unique<Scene>("Resources");
  resources_->live_ = false;
}

// The systems and gCurrent outlast the scenes, so OnDisable and OnDestroy can still reach
// Engine::Current() and GetSystem while the objects are torn down.
Engine::~Engine() {
  // Scenes first (their components may still call into systems), then the systems.
  UnloadActive();
  for (auto& r : persistent_->roots_) TearDown(r.get());
  persistent_->roots_.clear();
  resources_.reset();
  routines_.Clear();
  systems_.clear();
  gCurrent = previous_;
}

Engine& Engine::Current() {
  assert(gCurrent && "no engine");
  return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

// Stable, so systems with equal Order() keep the order in which they were added.
void Engine::SortSystems() {
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

// ---- scenes ----

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  SceneRegistry()[name] = std::move(builder);
}

bool Engine::SceneRegistered(const std::string& name) { return SceneRegistry().count(name) > 0; }

void Engine::UnregisterScene(const std::string& name) { SceneRegistry().erase(name); }

std::vector<std::string> Engine::SceneNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : SceneRegistry()) names.push_back(name);
  return names;
}

// Only notes the name; Step does the load. A second call before then replaces the first, while an
// unknown name leaves an earlier request standing.
void Engine::LoadScene(const std::string& name) {
  if (!SceneRegistered(name)) {
    Log("SCENE: [" + name + "] no such scene");
    return;
  }
  pendingScene_ = name;
}

// Systems are told first, while the objects still exist. The final RunDestruction(true) ignores
// delays: queued objects that survived the scene, such as persistent ones, go now, and entries
// whose target went with the scene are skipped.
void Engine::UnloadActive() {
  if (!active_) return;
  for (auto& s : systems_) s->SceneUnloading();
  for (auto& r : active_->roots_) TearDown(r.get());
  // Templates hold no awake components, but their Refs must die with the scene.
  active_->roots_.clear();
  active_.reset();
  RunDestruction(true);
}

// The name is looked up before anything is unloaded, so an unknown one leaves the current scene
// untouched. The batch holds back Awake until the builder has finished, and SceneLoaded comes
// after those calls; Start waits for the next RunStarts.
bool Engine::LoadSceneNow(const std::string& name) {
  auto it = SceneRegistry().find(name);
  if (it == SceneRegistry().end()) {
    Log("SCENE: [" + name + "] no such scene");
    return false;
  }
  UnloadActive();
  active_ = std::make_unique<Scene>(name);
  Time::State().levelLoadTime = Time::State().time;
  BeginBatch();
  it->second(*active_);
  EndBatch();
  for (auto& s : systems_) s->SceneLoaded();
  // Building a scene makes large scratch buffers (music, meshes, pictures) and drops them; the C
  // library keeps such memory for later unless asked, and a scene change is when to ask.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  return true;
}

// Moves the whole tree that o belongs to, not just o, because scenes own roots. Ownership passes
// from one scene to the other and no callbacks are run here.
void Engine::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  Object* root = o->Root();
  if (root->scene_ == persistent_.get()) return;
  if (!root->scene_) return;
  auto owned = root->scene_->TakeRoot(root);
  if (owned) persistent_->AddRoot(std::move(owned));
}

// ---- objects ----

Object* Engine::CreateObject(std::string name, Object* parent) {
  return active_->CreateObject(std::move(name), parent);
}

// Copies a tree without running any entry point. Each copied object and component is entered in
// ctx.map under its original, which CopyInto needs to redirect references; things already
// destroyed are left out of both the copy and the map.
std::unique_ptr<Object> Engine::CloneTree(const Object* src, detail::CloneContext& ctx) {
  auto o = std::make_unique<Object>(src->name);
  o->tag = src->tag;
  o->layer = src->layer;
  o->SetLocalPosition(src->LocalPosition());
  o->SetLocalRotation(src->LocalRotation());
  o->SetLocalScale(src->LocalScale());
  o->activeSelf_ = src->activeSelf_;
  ctx.map[src] = o.get();
  for (auto& c : src->components_) {
    if (c->destroyed_) continue;
    auto copy = c->Clone();
    copy->gameObject = o.get();
    ctx.map[c.get()] = copy.get();
    o->components_.push_back(std::move(copy));
  }
  for (auto& ch : src->children_) {
    if (ch->destroyed_) continue;
    auto cc = CloneTree(ch.get(), ctx);
    cc->parent_ = o.get();
    o->children_.push_back(std::move(cc));
  }
  return o;
}

Object* Engine::Instantiate(const Object* original, Object* parent) {
  return CopyInto(original, parent, nullptr, nullptr);
}

Object* Engine::Instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent) {
  return CopyInto(original, parent, &position, &rotation);
}

Object* Engine::CopyInto(const Object* original, Object* parent, const Vec3* position,
                         const Quat* rotation) {
  if (!original) {
    Log("INSTANTIATE: nothing to copy");
    return nullptr;
  }
  detail::CloneContext ctx;
  detail::CloneContext* prev = detail::CurrentClone();
  // The clone context is current only while the tree is being copied, and the previous one is put
  // back.
  detail::CurrentClone() = &ctx;
  auto copy = CloneTree(original, ctx);
  detail::CurrentClone() = prev;
  // Waits until the whole tree is copied, since a reference may point at an object that is copied
  // later than its holder and would not be in the map yet.
  for (detail::RefBase* r : ctx.refs) r->Remap(ctx.map);
  Object* raw = copy.get();
  Object::NoteHierarchyChange();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
    raw->SetSceneRecursive(parent->scene_);
  } else {
    active_->AddRoot(std::move(copy));
  }
  // Placed before the creation calls run, so they see the final transform.
  if (position) raw->SetPosition(*position);
  if (rotation) raw->SetRotation(*rotation);
  BeginBatch();
  raw->RefreshActive(false);
  EndBatch();
  return raw;
}

// The delay runs in scaled time, so it stands still while the game is held; a negative one counts
// as zero. Destroy(o) at time 2.0 is due at 2.0 and is carried out at the end of the same frame.
// Queueing a target twice does no harm, as the second entry finds its Ref empty.
void Engine::Destroy(Object* o, double delay) {
  if (!o || o->destroyed_) return;
  destroyQueue_.push_back({Ref<Entity>(o), Time::State().time + std::max(0.0, delay)});
}

void Engine::Destroy(Component* c, double delay) {
  if (!c || c->destroyed_) return;
  destroyQueue_.push_back({Ref<Entity>(c), Time::State().time + std::max(0.0, delay)});
}

void Engine::DestroyImmediate(Object* o) {
  if (o && !o->destroyed_) DestroyObjectNow(o);
}

// Runs the closing calls for a tree, parent before children, but frees nothing: the caller still
// has to drop ownership. OnDisable comes before OnDestroy, and a component that never woke gets
// neither.
void Engine::TearDown(Object* o) {
  Object::NoteHierarchyChange();
  // Creation order in reverse is not needed; every component gets its calls once.
  for (auto& c : o->components_) {
    if (c->destroyed_) continue;
    Deactivate(c.get());
    c->destroyed_ = true;
    if (c->awake_) c->OnDestroy();
    // Needed even after Deactivate, which returns early for a component that was not registered,
    // and because OnDisable or OnDestroy may have started new routines.
    routines_.StopOwnedBy(c.get());
    CancelInvokes(c.get(), nullptr);
  }
  o->destroyed_ = true;
  o->activeInHierarchy_ = false;
  for (auto& ch : o->children_) TearDown(ch.get());
}

void Engine::DestroyObjectNow(Object* o) {
  TearDown(o);
  if (o->parent_) {
    auto& sib = o->parent_->children_;
    // Looked up only after TearDown, because its callbacks may have changed the list of siblings.
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == o; });
    if (it != sib.end()) sib.erase(it);
  } else if (o->scene_) {
    // The tree is freed when this local goes out of scope.
    auto owned = o->scene_->TakeRoot(o);
  }
}

void Engine::DestroyComponentNow(Component* c) {
  Object::NoteHierarchyChange();
  Object* o = c->gameObject;
  if (!c->destroyed_) {
    Deactivate(c);
    c->destroyed_ = true;
    if (c->awake_) c->OnDestroy();
    routines_.StopOwnedBy(c);
    CancelInvokes(c, nullptr);
  }
  if (o) {
    auto& v = o->components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
  }
}

void Engine::RunDestruction(bool all) {
  if (destroyQueue_.empty()) return;
  double now = Time::State().time;
  // Destruction may queue more destruction (a destroy call from a destroy callback); those wait
  // for the next frame.
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> keep;
  for (auto& d : destroyQueue_) {
    if (!d.target) continue;
    if (all || d.due <= now + kSlack) due.push_back(d);
    else keep.push_back(d);
  }
  destroyQueue_ = std::move(keep);
  for (auto& d : due) {
    // Read again here because an earlier entry may have freed this target, as when a parent and
    // its child are both due.
    Entity* e = d.target.Get();
    if (!e) continue;
    if (auto* o = dynamic_cast<Object*>(e)) DestroyObjectNow(o);
    else if (auto* c = dynamic_cast<Component*>(e)) DestroyComponentNow(c);
  }
}

Object* Engine::Find(std::string_view nameOrPath) const {
  if (Object* o = active_->Find(nameOrPath)) return o;
  return persistent_->Find(nameOrPath);
}

Object* Engine::FindWithTag(std::string_view tag) const {
  if (Object* o = active_->FindWithTag(tag)) return o;
  return persistent_->FindWithTag(tag);
}

// ---- creation calls ----

void Engine::BeginBatch() { batches_.emplace_back(); }

// Batches nest, and closing an inner one activates its components at once even if an outer one is
// still open. The batch is taken off the stack first, so whatever an Awake creates does not grow
// the list being walked.
void Engine::EndBatch() {
  if (batches_.empty()) return;
  auto batch = std::move(batches_.back());
  batches_.pop_back();
  for (auto& r : batch)
    if (Component* c = r.Get())
      if (c->gameObject && c->gameObject->ActiveInHierarchy()) Activate(c);
}

void Engine::QueueActivation(Component* c) {
  if (batches_.empty()) {
    Activate(c);
    return;
  }
  batches_.back().emplace_back(c);
}

// Awake runs once, and also for a disabled component as long as its object is active. Being
// enabled matters only for the second half, which runs again after each Deactivate.
void Engine::Activate(Component* c) {
  if (c->destroyed_ || !c->gameObject) return;
  if (!c->awake_) {
    c->awake_ = true;
    c->Awake();
    // Awake may have destroyed the component or switched its object off.
    if (c->destroyed_ || !c->gameObject->ActiveInHierarchy()) return;
  }
  if (c->enabled_ && !c->registered_ && c->gameObject->ActiveInHierarchy()) {
    // Set before OnEnable, so that a nested Activate from inside it does not register the
    // component twice.
    c->registered_ = true;
    Register(c);
    c->OnEnable();
    if (!c->started_) startQueue_.emplace_back(c);
  }
}

// Clearing registered_ first makes a nested call return at once. Routines end here, but delayed
// calls stay queued and still run on a disabled component; only TearDown and DestroyComponentNow
// cancel them.
void Engine::Deactivate(Component* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  Unregister(c);
  routines_.StopOwnedBy(c);
  c->OnDisable();
}

// A new number on each registration keeps the lists sorted by callOrder_, which InsertInOrder
// relies on. A resting component takes its number too, so Wake knows its place.
void Engine::Register(Component* c) {
  Object::NoteHierarchyChange();
  c->callOrder_ = nextCallOrder_++;
  if (!c->resting_) AddToLists(c, false);
}

void Engine::Unregister(Component* c) {
  Object::NoteHierarchyChange();
  RemoveFromLists(c);
}

namespace {
constexpr uint32_t kListHooks[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
}  // namespace

void Engine::AddToLists(Component* c, bool rejoin) {
  for (int i = 0; i < 3; ++i) {
    if (!(c->hooks_ & kListHooks[i]) || c->listIndex_[i] >= 0) continue;
    auto& v = lists_[i];
    // Joining (for the first time, or again after being switched off) is joining last; only a
    // resting component coming back has an earlier place.
    if (!rejoin) {
      c->listIndex_[i] = static_cast<int32_t>(v.size());
      v.push_back(c);
    } else if (listRunning_[i]) {
      // Only the list being run is put off. A component woken during Update goes straight back
      // into the late list and, once started, gets LateUpdate in the same frame.
      rejoining_[i].emplace_back(c);
    } else {
      InsertInOrder(i, c);
    }
  }
}

// Slots are nulled rather than erased, so a running loop keeps its position and the listIndex_ of
// later components stays right.
void Engine::RemoveFromLists(Component* c) {
  for (int i = 0; i < 3; ++i)
    if (c->listIndex_[i] >= 0) {
      lists_[i][c->listIndex_[i]] = nullptr;
      c->listIndex_[i] = -1;
      listDirty_[i] = true;
    }
}

// Must not be called while this list is being run, as it shifts entries. Compacting first matters
// because the search reads callOrder_ from each entry it visits and cannot meet a null. With
// orders 3, 8, 12 in the list, a component with 5 lands at index 1, and 8 and 12 are renumbered to
// 2 and 3.
void Engine::InsertInOrder(int list, Component* c) {
  CompactList(list);
  auto& v = lists_[list];
  auto at = std::lower_bound(v.begin(), v.end(), c->callOrder_,
                             [](const Component* e, uint64_t order) { return e->callOrder_ < order; });
  size_t from = static_cast<size_t>(at - v.begin());
  v.insert(at, c);
  for (size_t k = from; k < v.size(); ++k) v[k]->listIndex_[list] = static_cast<int32_t>(k);
}

void Engine::LeaveCalls(Component* c) { RemoveFromLists(c); }

void Engine::RejoinCalls(Component* c) { AddToLists(c, true); }

// Closes the gaps in place and keeps the order: A, null, B, null, C becomes A, B, C with indexes
// 0, 1, 2.
void Engine::CompactList(int list) {
  if (!listDirty_[list]) return;
  auto& v = lists_[list];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r)
    if (v[r]) {
      v[r]->listIndex_[list] = static_cast<int32_t>(w);
      v[w++] = v[r];
    }
  v.resize(w);
  listDirty_[list] = false;
}

void Engine::RunStarts() {
  // A Start may enable or create further components; looping until the queue is empty gives those
  // their Start in the same pass.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Component* c = r.Get();
      // A component disabled before its first frame gets its first-frame call when it is
      // enabled again: Activate queues it anew.
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      // Set even when the class has no Start of its own, because RunList skips components that
      // have not started.
      c->started_ = true;
      if (c->hooks_ & kHookStart) c->Start();
    }
  }
}

void Engine::RunList(int list, void (Component::*fn)()) {
  auto& v = lists_[list];
  // Components added during the loop join next frame; removed ones leave a null slot.
  size_t n = v.size();
  listRunning_[list] = true;
  for (size_t i = 0; i < n; ++i) {
    // Indexed afresh each time, since a callback may add components and make the vector
    // reallocate.
    Component* c = v[i];
    if (c && c->started_) (c->*fn)();
  }
  listRunning_[list] = false;
  CompactList(list);
  if (!rejoining_[list].empty()) {
    auto back = std::move(rejoining_[list]);
    rejoining_[list].clear();
    for (auto& r : back)
      if (Component* c = r.Get())
        if (c->registered_ && !c->resting_ && c->listIndex_[list] < 0) InsertInOrder(list, c);
  }
}

// ---- delayed calls ----

void Engine::AddInvoke(Component* c, const std::string& method, double delay, double repeat) {
  if (!c) return;
  // Checking the name now puts a misspelt method in the log at the Invoke call rather than when it
  // falls due.
  if (!c->Methods().Find(method)) {
    Log(std::string("INVOKE: [") + c->TypeName() + "] no method named " + method);
    return;
  }
  invokes_.push_back({Ref<Component>(c), c, method, Time::State().time + std::max(0.0, delay), repeat});
}

// A null method cancels all calls of the component. Entries are only flagged, because RunInvokes
// may be in the middle of the vector; it erases them at its end.
void Engine::CancelInvokes(const Component* c, const std::string* method) {
  for (auto& inv : invokes_)
    if (inv.raw == c && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component* c, const std::string& method) const {
  for (auto& inv : invokes_)
    if (!inv.cancelled && inv.raw == c && inv.method == method && inv.target) return true;
  return false;
}

void Engine::RunInvokes() {
  double now = Time::State().time;
  // Calls added by the methods run below wait for the next frame, even with no delay.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > now + kSlack) continue;
    Component* c = invokes_[i].target.Get();
    // Copied out, because the called method may add delayed calls and so move the vector's
    // contents.
    std::string method = invokes_[i].method;
    // Rescheduled before the call, so a CancelInvoke inside the method sticks. Adding to due
    // rather than to now keeps the rhythm, with one call a frame at most: due at 1.0 with repeat
    // 0.1 and a frame at 1.35, it runs once and is next due at 1.1, catching up over the following
    // frames.
    if (invokes_[i].repeat > 0) invokes_[i].due += invokes_[i].repeat;
    else invokes_[i].cancelled = true;
    if (!c || c->destroyed_) {
      invokes_[i].cancelled = true;
      continue;
    }
    c->CallByName(method);
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.target; });
}

// ---- resources ----

void Engine::RegisterResource(const std::string& name, std::function<void(Object&)> build) {
  ResourceRegistry()[name] = std::move(build);
}

// Each name is built once per engine and the same template is returned from then on. A miss is not
// remembered, so a resource registered later is still found.
Object* Engine::LoadResource(const std::string& name) {
  auto it = loadedResources_.find(name);
  if (it != loadedResources_.end()) return it->second;
  auto reg = ResourceRegistry().find(name);
  if (reg == ResourceRegistry().end()) {
    Log("RESOURCES: [" + name + "] not found");
    return nullptr;
  }
  Object* t = resources_->CreateTemplate(name);
  reg->second(*t);
  loadedResources_[name] = t;
  return t;
}

// ---- the frame ----

void Engine::Step(double dt) {
  TimeState& ts = Time::State();
  if (dt < 0) dt = 0;
  ts.frameCount++;
  ts.unscaledDeltaTime = dt;
  ts.unscaledTime = ts.unscaledRun.Advance(dt);
  // The cap applies before timeScale: with dt 0.5 and timeScale 2, scaled time moves about 0.667
  // while unscaled time moves the full 0.5.
  ts.deltaTime = holds_ > 0 ? 0 : std::min(dt, kMaxFrameDelta) * ts.timeScale;
  ts.time = ts.scaledRun.Advance(ts.deltaTime);

  // Input and focus events (systems at BeginFrame: input, pointer routing, web replies).
  for (auto& s : systems_) s->BeginFrame();
  if (!pendingFocus_.empty()) {
    auto focus = std::move(pendingFocus_);
    pendingFocus_.clear();
    for (bool f : focus) {
      // Collected before any call is made, because a handler may change the scene; the Refs let
      // components that went away meanwhile be skipped.
      std::vector<Ref<Component>> all;
      auto collect = [&](Object* o) {
        for (auto& c : o->components_)
          if (c->registered_) all.emplace_back(c.get());
      };
      active_->ForEachObject(collect, false);
      persistent_->ForEachObject(collect, false);
      for (auto& r : all)
        if (Component* c = r.Get()) c->OnApplicationFocus(f);
    }
  }

  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Cleared before loading, so a LoadScene made while the new scene is being built is kept for
    // the next frame.
    pendingScene_.clear();
    LoadSceneNow(name);
  }

  RunStarts();

  if (holds_ > 0) {
    // Held: nothing of the game moves this frame, but what the overlay draws still shows.
    for (auto& s : systems_) s->Draw();
    RunDestruction(false);
    return;
  }

  // Physics steps: as many fixed steps as scaled time has moved past.
  int steps = 0;
  // Time left over is carried to the next frame. With a step of 0.02 and scaled time at 0.05, two
  // steps bring fixedTime to 0.04; at 0.10 the next frame runs three more.
  while (ts.fixedTime + ts.fixedDeltaTime <= ts.time + kSlack && steps < 64) {
    ts.fixedTime = ts.fixedRun.Advance(ts.fixedDeltaTime);
    ts.inFixedStep = true;
    RunList(1, &Component::FixedUpdate);
    for (auto& s : systems_) s->FixedStep(ts.fixedDeltaTime);
    ts.inFixedStep = false;
    ++steps;
  }
  // At the limit the remaining backlog is dropped by moving the fixed clock up to scaled time.
  // fixedRun has to be reset as well, since its next Advance overwrites fixedTime.
  if (steps == 64) {
    ts.fixedTime = ts.time;
    ts.fixedRun.Reset(ts.time);
  }

  // Components created during the physics steps get Start here, in time for this frame's Update;
  // the later RunStarts does the same for LateUpdate.
  RunStarts();
  RunList(0, &Component::Update);

  routines_.Tick(ts.time, ts.unscaledTime, ts.frameCount);
  RunInvokes();

  for (auto& s : systems_) s->Tween(ts.deltaTime);

  RunStarts();
  RunList(2, &Component::LateUpdate);

  for (auto& s : systems_) s->Draw();

  RunDestruction(false);
}

// ---- short forms ----

Object* Instantiate(const Object* original, Object* parent) {
  return Engine::Current().Instantiate(original, parent);
}
Object* Instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(Object* o, double delaySeconds) { Engine::Current().Destroy(o, delaySeconds); }
void Destroy(Component* c, double delaySeconds) { Engine::Current().Destroy(c, delaySeconds); }
Object* FindObject(std::string_view nameOrPath) { return Engine::Current().Find(nameOrPath); }
Object* CreateObject(std::string name, Object* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

}  // namespace engine
