/*
 * Hit-tests each pointer once a frame and turns its position and button changes into events on UI
 * components. BeginFrame lays out the canvases, then passes each pointer to ProcessPointer, which
 * runs hover, press, drag and release in that order. What one step finds, such as the press and
 * drag targets, stays in the pointer's entry in pointers_ for later steps and frames. Those
 * targets are held as Refs and read again after handlers run, since a handler may destroy objects.
 * The headless calls at the end only feed Input, so their effect shows when a later BeginFrame
 * routes it.
 */
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerDispatch.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// One of these hooks is enough to make an object the drag target; SendPointerEvent passes over
// components that lack the hook being sent.
constexpr uint32_t kDragHooks = kHookBeginDrag | kHookDrag | kHookEndDrag;
// Two clicks closer than this count as a double click (clickCount 2).
constexpr double kMultiClickSeconds = 0.3;

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<EventSystem>() : nullptr;
}

// Refreshes the canvases first, so a caller in mid-frame is answered from current rectangles.
// Routing uses RaycastAsLaidOut instead and relies on the refresh in BeginFrame.
Object* EventSystem::Raycast(Vec2 screen) const {
  Canvas::RefreshAll();
  return RaycastAsLaidOut(screen);
}

Object* EventSystem::RaycastAsLaidOut(Vec2 screen) const {
  // Nothing below runs other code, so the kept lists stay as they are while they are read.
  const std::vector<Canvas*>& canvases = Canvas::RootCanvasOrder();
  // Both lists run from back to front, so walking them in reverse makes the first match the
  // top-most one.
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    // A press over nothing but a world-space canvas therefore counts as a miss and goes to the
    // world-tap handler.
    if ((*c)->renderMode == Canvas::RenderMode::WorldSpace) continue;
    const std::vector<Graphic*>& graphics = (*c)->Graphics();
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      if (const RectTransform* rt = (*g)->GetRectTransform(); rt && rt->ContainsScreenPointAsLaidOut(screen))
        return (*g)->gameObject;
    }
  }
  return nullptr;
}

Object* EventSystem::RaycastAfterLayout(Vec2 screen) {
  // A remembered miss is reused too: the memo holds and its hit is null.
  if (MemoHolds(screen)) return memo_.hit.Get();
  Object* hit = RaycastAsLaidOut(screen);
  Remember(screen, hit);
  return hit;
}

// Runs the cheap comparisons first and walks the graphics only when a setting or the layout has
// changed since Remember. Any doubt returns false, which costs one new raycast and never a stale
// hit.
bool EventSystem::MemoHolds(Vec2 screen) const {
  const HitMemo& m = memo_;
  if (!m.valid || !(m.at == screen) || m.hierarchy != Object::HierarchyVersion()) return false;
  // A hit on an object since destroyed would have moved the hierarchy version.
  const std::vector<Canvas*>& canvases = Canvas::RootCanvasOrder();
  if (canvases.size() != m.canvases.size()) return false;
  size_t k = 0;
  for (size_t i = 0; i < canvases.size(); ++i) {
    const Canvas* c = canvases[i];
    if (c != m.canvases[i] || static_cast<int>(c->renderMode.Get()) != m.modes[i] ||
        c->gameObject->TransformStamp() != m.stamps[i])
      return false;
  }
  // The same hierarchy version: the same graphics on the same rectangles as remembered. No
  // setting written and no layout since: the same targets, laid out as they were.
  if (m.settings == detail::gLayoutFieldWrites && m.pass == RectTransform::PassCount() &&
      m.layout == RectTransform::LayoutVersion())
    return m.targetsLaidOut;
  // Must visit graphics in the same order as Remember, because k runs on across canvases: after a
  // first canvas with 3 graphics, the second one's first graphic is entry 3.
  for (size_t i = 0; i < canvases.size(); ++i) {
    const Canvas* c = canvases[i];
    if (c->renderMode == Canvas::RenderMode::WorldSpace) continue;
    for (const Graphic* g : c->Graphics()) {
      if (k >= m.targets.size() || m.targets[k] != g->raycastTarget) return false;
      // Only targets decide the hit. A rectangle the pass did not reach could have moved unseen.
      const RectTransform* rt = m.rects[k];
      if (g->raycastTarget && (!rt->LaidOutInLastPass() || rt->ChangedInChain() > m.layout)) return false;
      ++k;
    }
  }
  // Fewer graphics than remembered also spoils the memo.
  return k == m.targets.size();
}

void EventSystem::Remember(Vec2 screen, Object* hit) {
  HitMemo& m = memo_;
  // Cleared before the early return below, so giving up leaves no old memo in force.
  m.valid = false;
  const std::vector<Canvas*>& canvases = Canvas::RootCanvasOrder();
  uint64_t version = Object::HierarchyVersion();
  if (m.chainsVersion != version) {
    // Changes are seen through the rectangles' layout, so a graphic must hang from its canvas
    // by rectangles all the way: a plain object between could move unnoticed.
    m.chainsVersion = version;
    m.chainsOk = true;
    for (const Canvas* c : canvases) {
      if (c->renderMode == Canvas::RenderMode::WorldSpace) continue;
      for (const Graphic* g : c->Graphics()) {
        RectTransform* rt = g->GetRectTransform();
        while (rt && rt->gameObject != c->gameObject) rt = rt->ParentRect();
        if (!rt) m.chainsOk = false;
      }
    }
  }
  // Past this point every graphic on a screen canvas has a rectangle, so the entries of rects can
  // be used without a null test.
  if (!m.chainsOk) return;
  m.canvases.clear();
  m.modes.clear();
  m.stamps.clear();
  m.targets.clear();
  m.rects.clear();
  m.targetsLaidOut = true;
  for (const Canvas* c : canvases) {
    m.canvases.push_back(c);
    m.modes.push_back(static_cast<int>(c->renderMode.Get()));
    m.stamps.push_back(c->gameObject->TransformStamp());
    if (c->renderMode == Canvas::RenderMode::WorldSpace) continue;
    for (const Graphic* g : c->Graphics()) {
      m.targets.push_back(g->raycastTarget);
      m.rects.push_back(g->GetRectTransform());
      // One target not reached by the last pass makes the quick answer in MemoHolds false, so the
      // next frame raycasts again.
      if (g->raycastTarget && !m.rects.back()->LaidOutInLastPass()) m.targetsLaidOut = false;
    }
  }
  m.at = screen;
  m.hierarchy = version;
  m.layout = RectTransform::LayoutVersion();
  m.settings = detail::gLayoutFieldWrites;
  m.pass = RectTransform::PassCount();
  m.hit = hit;
  m.valid = true;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.overUI;
}

void EventSystem::BeginFrame() {
  // Rectangles first, so hits and every component this frame see this frame's layout.
  Canvas::RefreshAll();
  freshLayout_ = true;
  const std::vector<Touch> touches = Input::Touches();
  if (touches.empty()) {
    // The mouse entry is created on first use and never erased, so its click count and last
    // position carry over between presses.
    PointerState& p = pointers_[kMousePointerId];
    p.data.pointerId = kMousePointerId;
    ProcessPointer(p, Input::MousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                   !touchSemantics);
    return;
  }
  bool primaryOver = false;
  for (size_t i = 0; i < touches.size(); ++i) {
    const Touch& t = touches[i];
    PointerState& p = pointers_[t.fingerId];
    p.data.pointerId = t.fingerId;
    // A cancelled touch counts as lifted, so a pressed object still gets its up and a running drag
    // its end.
    bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPointer(p, t.position, t.phase == TouchPhase::Began, lifted, false);
    if (i == 0) primaryOver = p.overUI;
  }
  for (const Touch& t : touches)
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) pointers_.erase(t.fingerId);
  // Code that asks about "the pointer" on a phone means the first finger.
  pointers_[kMousePointerId].overUI = primaryOver;
}

void EventSystem::ProcessPointer(PointerState& p, Vec2 pos, bool down, bool up, bool hoverAlways) {
  PointerEventData& d = p.data;
  // A pointer seen for the first time has no earlier position, so its delta is zero. First seen at
  // (100, 50) and then at (104, 50), it reports (0, 0) and then (4, 0).
  d.delta = p.seen ? pos - d.position : Vec2{};
  d.position = pos;
  p.seen = true;
  // Only the first pointer comes straight after the layout pass: handlers may have run since.
  Ref<Object> hit = freshLayout_ ? RaycastAfterLayout(pos) : RaycastAsLaidOut(pos);
  freshLayout_ = false;
  p.overUI = static_cast<bool>(hit);
  // Hover comes before the press so that enter precedes down. The hit is read from its Ref again
  // at each step, as the handlers of the step before may have destroyed it.
  if (hoverAlways || down || p.pressed) UpdateHover(p, hit.Get());
  if (down && !p.pressed) PressPointer(p, hit.Get());
  if (p.pressed) DragPointer(p);
  // A press and release arriving in the same frame are both handled in this one call.
  if (up && p.pressed) ReleasePointer(p, hit.Get());
  if (up && !hoverAlways) UpdateHover(p, nullptr);
}

void EventSystem::UpdateHover(PointerState& p, Object* hit) {
  Object* old = p.hovered.Get();
  if (old == hit) return;
  PointerEventData& d = p.data;
  // Moving between parts of the same handler (a button's label and its background) is no exit
  // and no enter for that handler.
  if (old) {
    // Exit and enter handlers are looked up separately, since different objects may take them.
    // Only the nearest one is told, not every ancestor.
    Object* exitTarget = FindPointerHandler(old, kHookPointerExit);
    if (exitTarget && !(hit && hit->IsChildOf(exitTarget))) SendPointerEvent(exitTarget, kHookPointerExit, d);
  }
  p.hovered = hit;
  d.pointerEnter = hit;
  if (hit) {
    Object* enterTarget = FindPointerHandler(hit, kHookPointerEnter);
    if (enterTarget && !(old && old->IsChildOf(enterTarget))) SendPointerEvent(enterTarget, kHookPointerEnter, d);
  }
}

void EventSystem::PressPointer(PointerState& p, Object* hit) {
  PointerEventData& d = p.data;
  p.pressed = true;
  d.button = 0;
  d.pressPosition = d.position;
  d.dragging = false;
  // Set anew on each press and before down is sent, so a down handler that clears it does so for
  // this press alone.
  d.useDragThreshold = true;
  d.eligibleForClick = true;
  Object* downTarget = FindPointerHandler(hit, kHookPointerDown);
  Object* clickTarget = FindPointerHandler(hit, kHookPointerClick);
  d.rawPointerPress = hit;
  // An object that takes only clicks still counts as the pressed one, so a drag begun elsewhere
  // can cancel it.
  d.pointerPress = downTarget ? downTarget : clickTarget;
  d.pointerDrag = FindPointerHandler(hit, kDragHooks);
  p.clickHandler = clickTarget;
  if (downTarget) SendPointerEvent(downTarget, kHookPointerDown, d);
  if (!hit && worldTap_) worldTap_(d.position);
}

void EventSystem::DragPointer(PointerState& p) {
  PointerEventData& d = p.data;
  Object* dragTarget = d.pointerDrag.Get();
  if (!dragTarget || (d.delta.x == 0 && d.delta.y == 0)) return;
  if (!d.dragging) {
    // Measured from the press point, not per frame. With a threshold of 10, an offset of (6, 0)
    // waits, while (6, 8) is exactly 10 long and starts the drag.
    if (d.useDragThreshold && (d.position - d.pressPosition).Length() < dragThreshold) return;
    d.dragging = true;
    SendPointerEvent(dragTarget, kHookBeginDrag, d);
    Object* press = d.pointerPress.Get();
    // When one object takes both press and drag, the press stands and a click can still follow the
    // drag.
    if (press && press != dragTarget) {
      // The drag belongs to something else (a panel under a button): the button lets go.
      SendPointerEvent(press, kHookPointerUp, d);
      // Without these resets ReleasePointer would send a second up and might still click.
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  // Read again because the begin-drag handler may have destroyed the target. The first drag event
  // follows begin-drag in the same frame.
  if (Object* t = d.pointerDrag.Get()) SendPointerEvent(t, kHookDrag, d);
}

void EventSystem::ReleasePointer(PointerState& p, Object* hit) {
  PointerEventData& d = p.data;
  if (Object* press = d.pointerPress.Get()) SendPointerEvent(press, kHookPointerUp, d);
  Object* clickNow = FindPointerHandler(hit, kHookPointerClick);
  // Compares handlers, not hits: pressing a button's label and releasing on its background still
  // clicks, as both lead up to the button.
  if (d.eligibleForClick && clickNow && clickNow == p.clickHandler.Get()) {
    double now = Time::Unscaled();
    // The gap is taken from the previous click, so clicks at 0, 0.2 and 0.45 seconds count 1, 2,
    // 3, and one at 0.8 starts again at 1.
    d.clickCount = (d.clickCount > 0 && now - d.clickTime < kMultiClickSeconds) ? d.clickCount + 1 : 1;
    d.clickTime = now;
    SendPointerEvent(clickNow, kHookPointerClick, d);
  }
  if (Object* drag = d.pointerDrag.Get(); drag && d.dragging) SendPointerEvent(drag, kHookEndDrag, d);
  // Everything about this press is dropped, but clickCount and clickTime stay for the next release
  // to compare with.
  p.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  p.clickHandler = nullptr;
}

void EventSystem::SceneUnloading() {
  // Entries stay (a handler may be running on one); only what points into the old scene goes.
  for (auto& [id, p] : pointers_) {
    (void)id;
    // If a handler caused the unload, ProcessPointer finds pressed false on return and skips its
    // remaining press steps. No up, exit or end-drag is sent, and a button still held does nothing
    // until its next down.
    p.pressed = false;
    p.overUI = false;
    p.hovered = nullptr;
    p.clickHandler = nullptr;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerEnter = nullptr;
    p.data.pointerPress = nullptr;
    p.data.rawPointerPress = nullptr;
    p.data.pointerDrag = nullptr;
  }
}

void EventSystem::SceneLoaded() { Canvas::RefreshAll(); }

// ---- headless input ----

bool EventSystem::ObjectCenter(Object* o, Vec2& out, std::string* why) {
  if (!o) return Fail(why, "no such object");
  if (!o->ActiveInHierarchy()) return Fail(why, "object '" + o->Path() + "' is inactive");
  if (auto* rt = o->GetComponent<RectTransform>()) {
    out = rt->ScreenCenter();
    return true;
  }
  if (auto* gt = o->GetComponent<GUITexture>()) {
    out = gt->ScreenRect().Center();
    return true;
  }
  return Fail(why, "object '" + o->Path() + "' has no screen rectangle");
}

void EventSystem::Tap(Vec2 screen) {
  Input::FeedPointer(screen);
  Input::FeedMouseButton(0, true);
  Input::FeedMouseButton(0, false);
}

// The centre is taken now, so an object that moves before the input is applied may be missed.
bool EventSystem::TapObject(Object* o, std::string* why) {
  Vec2 c;
  if (!ObjectCenter(o, c, why)) return false;
  Tap(c);
  return true;
}

bool EventSystem::Press(Object* o, std::string* why) {
  Vec2 c;
  if (!ObjectCenter(o, c, why)) return false;
  Input::FeedPointer(c);
  Input::FeedMouseButton(0, true);
  return true;
}

// The object says where the pointer lets go, not what was pressed; a click follows only if both
// lead to the same click handler.
bool EventSystem::Release(Object* o, std::string* why) {
  Vec2 c;
  if (!ObjectCenter(o, c, why)) return false;
  Input::FeedPointer(c);
  Input::FeedMouseButton(0, false);
  return true;
}

void EventSystem::Drag(Vec2 from, Vec2 to, int steps) {
  // With no steps the loop would not run and the button would come up at from.
  if (steps < 1) steps = 1;
  Input::FeedPointer(from);
  Input::FeedMouseButton(0, true);
  for (int i = 1; i <= steps; ++i) {
    Input::FeedNextFrame();
    // Four steps from x = 0 to x = 100 give 25, 50, 75 and 100, so the last point is to itself.
    float t = static_cast<float>(i) / static_cast<float>(steps);
    Input::FeedPointer(from + (to - from) * t);
  }
  Input::FeedNextFrame();
  Input::FeedMouseButton(0, false);
}

bool EventSystem::DragSlider(Slider* slider, float value, int steps, std::string* why) {
  if (!slider) return Fail(why, "no slider");
  if (!slider->IsActiveAndEnabled()) return Fail(why, "slider '" + slider->gameObject->Path() + "' is inactive");
  Vec2 from, to;
  RectTransform* handle = slider->handleRect.Get();
  if (handle && handle->gameObject->ActiveInHierarchy()) {
    from = handle->ScreenCenter();
  } else if (!slider->ScreenPointForValue(slider->Value(), from)) {
    return Fail(why, "slider '" + slider->gameObject->Path() + "' has no rectangle to drag across");
  }
  // Both ends are known before anything is fed, so a failure leaves the input untouched.
  if (!slider->ScreenPointForValue(value, to))
    return Fail(why, "slider '" + slider->gameObject->Path() + "' has no rectangle to drag across");
  Drag(from, to, steps);
  return true;
}

}  // namespace engine
