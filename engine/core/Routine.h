// Routines: C++20 coroutines owned by a component. A routine function returns Routine and waits
// with co_await on one of the waits below; StartCoroutine runs it at once up to its first wait.
// Every wait names its clock: scaled seconds stand still while the time scale is 0, realtime
// seconds do not. A wait never ends in the frame it began, so "wait 0.01 s" is at least a frame.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct WaitState {
  enum class Kind { None, Frame, Scaled, Realtime, Until, While, Routine };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> predicate;
  uint64_t routine = 0;
  uint64_t beganFrame = 0;
};

class Routine;

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    uint64_t id = 0;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // co_await on a routine runs it as a child of the awaiting routine, which goes on when the
  // child ends.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle handle_{};
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.Valid(); }
  template <typename P>
  bool await_suspend(std::coroutine_handle<P> parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// The scheduler behind StartCoroutine; one per engine.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(Component* owner, Routine routine, uint64_t parent = 0);
  void Stop(uint64_t id);
  void StopOwnedBy(const Component* owner);
  bool IsRunning(uint64_t id) const;
  // Resumes every routine whose wait is over. Routines started during the tick wait until the
  // next one.
  void Tick(double scaledTime, double realTime, uint64_t frame);
  void Clear();
  size_t Count() const { return byId_.size(); }

  static RoutineScheduler& Current();
  uint64_t Frame() const { return frame_; }
  void SetFrame(uint64_t f) { frame_ = f; }

 private:
  struct State {
    uint64_t id = 0;
    Routine::Handle handle{};
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    uint64_t parent = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    // What the routine waits for, copied from its frame when it suspends (a wait only changes
    // while the routine runs), so a frame's check of a sleeping routine stays in this record.
    WaitState::Kind waitKind = WaitState::Kind::None;
    double waitUntil = 0;
    bool asleep = false;    // waiting out a time, among the sleepers
    bool watched = false;  // in the list a tick walks
  };
  // A routine waiting out a time, by the clock reading that ends its wait.
  struct Sleeper {
    double until;
    uint64_t id;
    bool operator>(const Sleeper& o) const { return until != o.until ? until > o.until : id > o.id; }
  };
  void Resume(State* s);
  void Finish(State* s);
  bool Due(State* s, double scaledTime, double realTime, uint64_t frame);
  // Where a routine waits after it suspended: among the sleepers, or in the walked list.
  void Place(State* s);
  void Wake(std::vector<Sleeper>& sleepers, WaitState::Kind kind, double clock);
  void DropUnwatched();

  std::vector<std::unique_ptr<State>> list_;
  // A tick walks only the routines that may be due: those waiting for anything but a time, and
  // the sleepers whose time has come, in the order they were started. Most routines of a level
  // wait out a time (a long line has a blinking lamp at every crossing), and they sit in a heap
  // by their wake time instead.
  std::vector<State*> watch_;
  std::vector<Sleeper> scaledSleepers_, realtimeSleepers_;
  std::vector<State*> woken_;
  bool watchDirty_ = false;
  std::unordered_map<uint64_t, State*> byId_;
  uint64_t nextId_ = 1;
  bool dirty_ = false;
  uint64_t frame_ = 0;
};

struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// A predicate a wait may be handed. g++ 12 destroys a temporary lambda (or other aggregate)
// written inside a co_await expression twice: a lambda that captures a shared_ptr by value,
// written in place, gives up its reference one time too many and frees what the wait still
// reads. So a predicate with anything to destroy in its captures must be named first
// (`auto done = [request] {...}; co_await WaitUntil(done);`), and so must a std::function, which
// may hold such a lambda. Captures by reference, `this` and plain numbers have nothing to
// destroy and may be written in place.
template <typename F>
concept WaitPredicate = std::is_invocable_r_v<bool, F&> &&
                        (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

struct WaitUntil {
  std::function<bool()> predicate;
  template <WaitPredicate F>
  explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  template <WaitPredicate F>
  explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere.
struct WaitForRoutine {
  RoutineHandle handle;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

template <typename P>
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) {
  RoutineScheduler& s = RoutineScheduler::Current();
  uint64_t parentId = parent.promise().id;
  RoutineHandle h = s.Start(nullptr, std::move(child), parentId);
  if (!s.IsRunning(h.id)) return false;  // the child finished without waiting
  WaitState& w = parent.promise().wait;
  w = WaitState{};
  w.kind = WaitState::Kind::Routine;
  w.routine = h.id;
  w.beganFrame = Time::FrameCount();
  return true;
}

}  // namespace engine
