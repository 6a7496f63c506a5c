/*
 * Carries out scripted input on the running game and reads its state back as text or JSON. Widget
 * taps, presses and releases go through the current event system, while sliders and world objects
 * are driven directly. The functions that take an object leave finding it to the caller. The
 * collectors cover both the active scene and the persistent one.
 */
#include "app/Automation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

using namespace engine;

namespace app {
namespace {

EventSystem* Events(std::string& why) {
  EventSystem* es = EventSystem::Current();
  if (!es) why = "this run has no pointer routing";
  return es;
}

// Colours are floats; four decimals say all a reader needs and print without float noise.
double Round4(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }
nlohmann::json ColorJson(Color c) {
  return nlohmann::json::array({Round4(c.r), Round4(c.g), Round4(c.b), Round4(c.a)});
}

}  // namespace

Object* FindForScript(const std::string& path) {
  Engine& eng = Engine::Current();
  // The active scene is searched first, so it wins when both scenes hold the same path.
  if (path.find('/') != std::string::npos) {
    if (auto* o = eng.ActiveScene().FindByPath(path)) return o;
    return eng.Persistent().FindByPath(path);
  }
  return eng.Find(path);
}

bool TapObject(Object* o, std::string& why) {
  EventSystem* es = Events(why);
  return es && es->TapObject(o, &why);
}

bool PressObject(Object* o, std::string& why) {
  EventSystem* es = Events(why);
  return es && es->Press(o, &why);
}

bool ReleaseObject(Object* o, std::string& why) {
  EventSystem* es = Events(why);
  return es && es->Release(o, &why);
}

bool SetSlider(Object* o, float value, std::string& why) {
  // The object must not be null: it is dereferenced at once, so the caller checks its lookup
  // first.
  Slider* s = o->GetComponent<Slider>();
  if (!s) {
    why = "\"" + o->Path() + "\" is not a slider";
    return false;
  }
  if (!s->IsInteractable()) {
    why = "slider \"" + o->Path() + "\" is not interactable";
    return false;
  }
  // The value a drag to that point would give: clamped, rounded when whole, change event fired.
  s->SetValue(value);
  return true;
}

bool TapWorldObject(Object* o, std::string& why) {
  if (!o->ActiveInHierarchy()) {
    why = "\"" + o->Path() + "\" is not active";
    return false;
  }
  if (!FindPointerHandler(o, kHookPointerDown | kHookPointerUp | kHookPointerClick)) {
    why = "\"" + o->Path() + "\" does not take taps";
    return false;
  }
  PointerEventData e;
  e.pointerPress = o;
  e.rawPointerPress = o;
  e.pointerEnter = o;
  e.eligibleForClick = true;
  // The handler is looked up anew before each event, so the three may reach different objects, and
  // a change made by the down handler is seen by the lookup for up.
  SendPointerEvent(FindPointerHandler(o, kHookPointerDown), kHookPointerDown, e);
  SendPointerEvent(FindPointerHandler(o, kHookPointerUp), kHookPointerUp, e);
  SendPointerEvent(FindPointerHandler(o, kHookPointerClick), kHookPointerClick, e);
  return true;
}

// Does nothing, and reports nothing, when no event system is current.
void TapScreen(float x, float y) {
  if (EventSystem* es = EventSystem::Current()) es->Tap({x, y});
}

bool PressKey(const std::string& name, bool down) { return Input::FeedKey(name, down); }

// Takes the first enabled text component in component order and leaves out untouched on false. A
// null object is accepted, so a failed lookup can be passed straight in.
bool ReadText(Object* o, std::string& out) {
  if (!o || !o->ActiveInHierarchy()) return false;
  for (auto& c : o->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* t = dynamic_cast<Text*>(c.get())) out = t->text;
    else if (auto* m = dynamic_cast<TextMesh*>(c.get())) out = m->text;
    else if (auto* g = dynamic_cast<GUIText*>(c.get())) out = g->text;
    else continue;
    return true;
  }
  return false;
}

// Entries are keyed by path, so when several texts share one the last visited stays; the
// persistent scene is visited second and replaces an equal path from the active scene.
nlohmann::json CollectTexts() {
  nlohmann::json out = nlohmann::json::object();
  Engine& eng = Engine::Current();
  auto visit = [&](Object* o) {
    for (auto& c : o->Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* t = dynamic_cast<Text*>(c.get()))
        out[o->Path()] = {{"text", t->text}, {"color", ColorJson(t->color)}};
      else if (auto* m = dynamic_cast<TextMesh*>(c.get()))
        out[o->Path()] = {{"text", m->text}, {"color", ColorJson(m->color)}};
      else if (auto* g = dynamic_cast<GUIText*>(c.get()))
        out[o->Path()] = {{"text", g->text}, {"color", ColorJson(g->color)}};
    }
  };
  eng.ActiveScene().ForEachObject(visit, false);
  eng.Persistent().ForEachObject(visit, false);
  return out;
}

nlohmann::json CollectActive() {
  std::vector<std::string> paths;
  Engine& eng = Engine::Current();
  // Walk each canvas subtree once; inactive branches are skipped whole, which keeps it cheap.
  std::function<void(Object*)> walk = [&](Object* o) {
    if (!o->ActiveInHierarchy()) return;
    paths.push_back(o->Path());
    for (auto& ch : o->Children()) walk(ch.get());
  };
  auto roots = [&](Scene& sc) {
    // Starting only at root canvases keeps a canvas nested in another from being walked twice.
    for (Canvas* c : sc.FindObjectsOfType<Canvas>(false))
      if (c->IsRootCanvas()) walk(c->gameObject);
  };
  roots(eng.ActiveScene());
  roots(eng.Persistent());
  // Siblings with equal names give equal paths. unique drops only neighbouring repeats, so the
  // sort must come first.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

nlohmann::json CollectProbes(const std::vector<std::string>& paths) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& p : paths) {
    Object* o = FindForScript(p);
    if (!o) {
      // A missing object still gets all three keys, so a reader can tell it from an inactive one,
      // which has exists true and a position.
      out[p] = {{"exists", false}, {"active", false}, {"position", nullptr}};
      continue;
    }
    Vec3 w = o->Position();
    out[p] = {{"exists", true},
              {"active", o->ActiveInHierarchy()},
              {"position", nlohmann::json::array({Round4(w.x), Round4(w.y), Round4(w.z)})}};
  }
  return out;
}

}  // namespace app
