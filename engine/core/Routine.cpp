#include "engine/core/Routine.h"

#include <algorithm>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A wait is over on the first frame whose clock has reached its end; the slack absorbs the
// rounding of summed frame times (0.1 s added five times is not exactly 0.5 s).
constexpr double kSlack = 1e-7;
}  // namespace

RoutineScheduler& RoutineScheduler::Current() { return Engine::Current().Routines(); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, uint64_t parent) {
  if (!routine.Valid()) return {};
  auto st = std::make_unique<State>();
  State* s = st.get();
  s->id = nextId_++;
  s->handle = routine.Release();
  s->handle.promise().id = s->id;
  s->parent = parent;
  if (!owner && parent) {
    auto it = byId_.find(parent);
    if (it != byId_.end()) owner = it->second->owner.Get();
  }
  s->owner = owner;
  s->ownerRaw = owner;
  list_.push_back(std::move(st));
  byId_[s->id] = s;
  Resume(s);
  return RoutineHandle{s->id};
}

void RoutineScheduler::Resume(State* s) {
  if (s->finished) return;
  s->handle.promise().wait = WaitState{};
  s->running = true;
  s->handle.resume();
  s->running = false;
  const WaitState& w = s->handle.promise().wait;
  s->waitKind = w.kind;
  s->waitUntil = w.until;
  if (s->handle.done() || s->stopRequested) Finish(s);
  if (!s->finished) Place(s);
}

void RoutineScheduler::Place(State* s) {
  if (s->waitKind == WaitState::Kind::Scaled || s->waitKind == WaitState::Kind::Realtime) {
    auto& heap = s->waitKind == WaitState::Kind::Scaled ? scaledSleepers_ : realtimeSleepers_;
    heap.push_back({s->waitUntil, s->id});
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
    s->asleep = true;
    if (s->watched) watchDirty_ = true;
    return;
  }
  // Only a routine just started, whose id is the largest, comes here unwatched: the list stays
  // in the order of starting. (A sleeper comes back to it through Wake.)
  if (!s->watched) {
    s->watched = true;
    watch_.push_back(s);
  }
}

void RoutineScheduler::Wake(std::vector<Sleeper>& sleepers, WaitState::Kind kind, double clock) {
  while (!sleepers.empty() && clock + kSlack >= sleepers.front().until) {
    Sleeper top = sleepers.front();
    std::pop_heap(sleepers.begin(), sleepers.end(), std::greater<>());
    sleepers.pop_back();
    // Entries of routines that ended, or waited again, since are left behind here.
    auto it = byId_.find(top.id);
    if (it == byId_.end()) continue;
    State* s = it->second;
    if (!s->asleep || s->finished || s->waitKind != kind || s->waitUntil != top.until) continue;
    s->asleep = false;
    if (!s->watched) woken_.push_back(s);
  }
}

void RoutineScheduler::DropUnwatched() {
  if (!watchDirty_) return;
  std::erase_if(watch_, [](State* s) {
    bool drop = s->finished || s->asleep;
    if (drop) s->watched = false;
    return drop;
  });
  watchDirty_ = false;
}

void RoutineScheduler::Finish(State* s) {
  if (s->finished) return;
  s->finished = true;
  if (s->running) {
    // Stopped from inside itself: the frame is destroyed once it suspends (see Resume).
    s->stopRequested = true;
    s->finished = false;
    return;
  }
  if (s->handle) s->handle.destroy();
  s->handle = {};
  byId_.erase(s->id);
  dirty_ = true;
  watchDirty_ = true;
  // A parent that waits for this routine goes on at once.
  if (s->parent) {
    auto it = byId_.find(s->parent);
    if (it != byId_.end()) {
      State* p = it->second;
      WaitState& w = p->handle.promise().wait;
      if (!p->running && w.kind == WaitState::Kind::Routine && w.routine == s->id) {
        if (p->owner && p->owner->IsActiveAndEnabled()) Resume(p);
        else Finish(p);
      }
    }
  }
}

void RoutineScheduler::Stop(uint64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  State* s = it->second;
  if (s->running) {
    s->stopRequested = true;
    return;
  }
  // A stopped routine's parent must not wait for ever: it is resumed on its next check.
  s->parent = 0;
  Finish(s);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  std::vector<uint64_t> ids;
  for (auto& s : list_)
    if (!s->finished && s->ownerRaw == owner) ids.push_back(s->id);
  for (uint64_t id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  auto it = byId_.find(id);
  return it != byId_.end() && !it->second->finished && !it->second->stopRequested;
}

bool RoutineScheduler::Due(State* s, double scaledTime, double realTime, uint64_t frame) {
  WaitState& w = s->handle.promise().wait;
  if (w.beganFrame >= frame && w.kind != WaitState::Kind::None) return false;
  switch (w.kind) {
    case WaitState::Kind::None:
    case WaitState::Kind::Frame:
      return true;
    case WaitState::Kind::Scaled:
      return scaledTime + kSlack >= w.until;
    case WaitState::Kind::Realtime:
      return realTime + kSlack >= w.until;
    case WaitState::Kind::Until:
      return w.predicate ? w.predicate() : true;
    case WaitState::Kind::While:
      return w.predicate ? !w.predicate() : true;
    case WaitState::Kind::Routine:
      return !IsRunning(w.routine);
  }
  return true;
}

void RoutineScheduler::Tick(double scaledTime, double realTime, uint64_t frame) {
  frame_ = frame;
  DropUnwatched();
  woken_.clear();
  Wake(scaledSleepers_, WaitState::Kind::Scaled, scaledTime);
  Wake(realtimeSleepers_, WaitState::Kind::Realtime, realTime);
  if (!woken_.empty()) {
    auto byStart = [](const State* a, const State* b) { return a->id < b->id; };
    std::sort(woken_.begin(), woken_.end(), byStart);
    size_t mid = watch_.size();
    for (State* s : woken_) {
      s->watched = true;
      watch_.push_back(s);
    }
    std::inplace_merge(watch_.begin(), watch_.begin() + static_cast<std::ptrdiff_t>(mid), watch_.end(), byStart);
  }
  size_t n = watch_.size();
  for (size_t i = 0; i < n; ++i) {
    State* s = watch_[i];
    if (s->finished || s->running || s->asleep) continue;
    // A routine waiting out a time that has not come is left alone without looking at its
    // owner: most routines of a level sleep this way, and an owner that is disabled or
    // destroyed has already stopped its routines. Every other wait checks the owner first, as
    // its predicate may read it.
    if (s->waitKind == WaitState::Kind::Scaled && !(scaledTime + kSlack >= s->waitUntil)) continue;
    if (s->waitKind == WaitState::Kind::Realtime && !(realTime + kSlack >= s->waitUntil)) continue;
    if (!s->owner || !s->owner->IsActiveAndEnabled()) {
      Finish(s);
      continue;
    }
    if (Due(s, scaledTime, realTime, frame)) Resume(s);
  }
  DropUnwatched();
  if (dirty_) {
    std::erase_if(list_, [](const std::unique_ptr<State>& s) { return s->finished; });
    dirty_ = false;
  }
}

void RoutineScheduler::Clear() {
  for (auto& s : list_)
    if (s->handle) s->handle.destroy();
  list_.clear();
  byId_.clear();
  watch_.clear();
  woken_.clear();
  scaledSleepers_.clear();
  realtimeSleepers_.clear();
  watchDirty_ = false;
}

namespace {
WaitState& Fresh(Routine::Handle h, WaitState::Kind kind) {
  WaitState& w = h.promise().wait;
  w = WaitState{};
  w.kind = kind;
  w.beganFrame = Time::FrameCount();
  return w;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Fresh(h, WaitState::Kind::Scaled).until = Time::Now() + seconds;
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Fresh(h, WaitState::Kind::Realtime).until = Time::Unscaled() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const { Fresh(h, WaitState::Kind::Frame); }
void WaitUntil::await_suspend(Routine::Handle h) const {
  Fresh(h, WaitState::Kind::Until).predicate = predicate;
}
void WaitWhile::await_suspend(Routine::Handle h) const {
  Fresh(h, WaitState::Kind::While).predicate = predicate;
}
bool WaitForRoutine::await_ready() const noexcept {
  return !RoutineScheduler::Current().IsRunning(handle.id);
}
void WaitForRoutine::await_suspend(Routine::Handle h) const {
  Fresh(h, WaitState::Kind::Routine).routine = handle.id;
}

}  // namespace engine
