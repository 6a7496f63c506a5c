// The engine: the frame loop, scenes, copies of templates, deferred destruction, delayed calls,
// routines and the systems (physics, track package, tweens, drawing, audio) that plug into the
// frame. One frame, in this order:
//   input and focus events -> pending scene load -> creations and first-frame calls ->
//   physics steps at the fixed step of scaled time (per-step calls, then systems by order) ->
//   per-frame calls -> routines and delayed calls that are due -> tweens -> late calls ->
//   drawing -> deferred destruction.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// A piece of the engine or of a package that takes part in the frame. Systems run in ascending
// Order() within each phase.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Order() const { return 0; }
  virtual void BeginFrame() {}             // after input, before the scene load
  virtual void FixedStep(double /*dt*/) {}  // inside each physics step, after per-step calls
  virtual void Tween(double /*dt*/) {}
  virtual void Draw() {}
  virtual void SceneUnloading() {}
  virtual void SceneLoaded() {}
};

struct EngineConfig {
  uint64_t seed = 1;
  double fixedDeltaTime = 0.02;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of dt unscaled seconds.
  void Step(double dt);
  void Quit() { quit_ = true; }

  // A full-screen overlay that owns the screen (an ad on a phone runs in its own screen) holds
  // the game still: while any hold is up, scaled time, physics, per-frame calls, routines,
  // delayed calls and tweens all stand still. Input, creations, drawing and the systems' frame
  // start keep running, so the overlay itself can be driven on unscaled time. Holds nest.
  void HoldGame() { ++holds_; }
  void ReleaseGame() {
    if (holds_ > 0) --holds_;
  }
  bool GameHeld() const { return holds_ > 0; }
  bool QuitRequested() const { return quit_; }

  // Scenes.
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static bool SceneRegistered(const std::string& name);
  // The registry is the process's: a test that plays without some scene takes it out first.
  static void UnregisterScene(const std::string& name);
  static std::vector<std::string> SceneNames();  // sorted
  void LoadScene(const std::string& name);  // at the start of the next frame
  bool LoadSceneNow(const std::string& name);
  Scene& ActiveScene() { return *active_; }
  Scene& Persistent() { return *persistent_; }
  const std::string& PendingScene() const { return pendingScene_; }
  void DontDestroyOnLoad(Object* o);

  // Objects.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  Object* Instantiate(const Object* original, Object* parent = nullptr);
  Object* Instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent = nullptr);
  void Destroy(Object* o, double delaySeconds = 0);
  void Destroy(Component* c, double delaySeconds = 0);
  void DestroyImmediate(Object* o);
  // Searches the active scene, then the objects that survive scene loads.
  Object* Find(std::string_view nameOrPath) const;
  Object* FindWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    if (T* t = active_->FindObjectOfType<T>(includeInactive)) return t;
    return persistent_->FindObjectOfType<T>(includeInactive);
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    auto out = active_->FindObjectsOfType<T>(includeInactive);
    auto more = persistent_->FindObjectsOfType<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }

  // Creation calls made while a batch is open wait until it closes, so builders can fill in the
  // fields of a component before its creation call sees them.
  void BeginBatch();
  void EndBatch();

  // Named resources: templates built on first load and kept for the whole run.
  static void RegisterResource(const std::string& name, std::function<void(Object&)> build);
  Object* LoadResource(const std::string& name);

  // Systems; the engine owns them.
  template <typename T>
  T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_.push_back(std::move(s));
    SortSystems();
    return raw;
  }
  template <typename T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  RoutineScheduler& Routines() { return routines_; }
  Random& Rng() { return rng_; }
  const EngineConfig& Config() const { return config_; }
  int ScreenWidth() const { return screenW_; }
  int ScreenHeight() const { return screenH_; }
  void SetScreenSize(int w, int h) { screenW_ = w; screenH_ = h; }

  // Focus changes from the window; delivered to every component at the next frame's start.
  void PostFocus(bool focused) { pendingFocus_.push_back(focused); }

  // Delayed calls (Component::Invoke).
  void AddInvoke(Component* c, const std::string& method, double delay, double repeat);
  void CancelInvokes(const Component* c, const std::string* method);
  bool IsInvoking(const Component* c, const std::string& method) const;

  // Hooks for the component machinery.
  void Activate(Component* c);
  void Deactivate(Component* c);
  void QueueActivation(Component* c);
  bool Batching() const { return !batches_.empty(); }
  size_t RegisteredCount(int list) const { return lists_[list].size(); }
  // A resting component leaving its calls, and coming back to them (Component::Rest, Wake).
  void LeaveCalls(Component* c);
  void RejoinCalls(Component* c);

 private:
  struct Invocation {
    Ref<Component> target;
    const Component* raw;
    std::string method;
    double due;
    double repeat;
    bool cancelled = false;
  };
  struct PendingDestroy {
    Ref<Entity> target;
    double due;
  };
  void Register(Component* c);
  void Unregister(Component* c);
  void AddToLists(Component* c, bool rejoin);
  void RemoveFromLists(Component* c);
  void InsertInOrder(int list, Component* c);
  void RunStarts();
  void RunList(int list, void (Component::*fn)());
  void CompactList(int list);
  void RunInvokes();
  void RunDestruction(bool all);
  void DestroyObjectNow(Object* o);
  void DestroyComponentNow(Component* c);
  void TearDown(Object* o);
  void UnloadActive();
  void SortSystems();
  std::unique_ptr<Object> CloneTree(const Object* src, detail::CloneContext& ctx);
  Object* CopyInto(const Object* original, Object* parent, const Vec3* position, const Quat* rotation);

  EngineConfig config_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> resources_;
  std::map<std::string, Object*> loadedResources_;
  std::string pendingScene_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  RoutineScheduler routines_;
  Random rng_;
  std::vector<Component*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  bool listRunning_[3] = {false, false, false};
  // Woken while their list was being run: put back in their place once it has run.
  std::vector<Ref<Component>> rejoining_[3];
  uint64_t nextCallOrder_ = 1;
  std::vector<Ref<Component>> startQueue_;
  std::vector<std::vector<Ref<Component>>> batches_;
  std::vector<Invocation> invokes_;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<bool> pendingFocus_;
  int screenW_, screenH_;
  bool quit_ = false;
  int holds_ = 0;
  Engine* previous_ = nullptr;
};

// Short forms on the current engine, for game code.
Object* Instantiate(const Object* original, Object* parent = nullptr);
Object* Instantiate(const Object* original, Vec3 position, Quat rotation, Object* parent = nullptr);
void Destroy(Object* o, double delaySeconds = 0);
void Destroy(Component* c, double delaySeconds = 0);
Object* FindObject(std::string_view nameOrPath);
Object* CreateObject(std::string name, Object* parent = nullptr);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
