/*
 * Builds the widgets that vendor screens are made of and counts the holds those screens place on
 * the game. Screens hang their objects under Root, using Cover or Panel for surfaces and Label and
 * MakeButton for their content. Each HoldGame needs a matching ReleaseGame, and sound returns with
 * the last one.
 */
#include "packages/androidutils/Overlay.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace androidutils {
namespace {
constexpr int kOverlaySortingOrder = 30000;
// Shared by the whole process rather than kept per engine, which is why ForgetHolds has to zero
// it.
int gMuteHolds = 0;

// Both anchors sit on one point, so sizeDelta is the actual size and pos is the offset of the
// widget's centre from that point.
RectTransform* Place(Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
  RectTransform* rt = RectTransform::Of(o);
  rt->anchorMin = anchor;
  rt->anchorMax = anchor;
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}
}  // namespace

// Finds the canvas by name on each call instead of caching a pointer, which could outlive its
// engine. A destroyed root is passed over and a new one made.
Object* Overlay::Root() {
  Engine& eng = Engine::Current();
  for (auto& r : eng.Persistent().Roots())
    if (r->name == "VendorOverlay" && !r->IsDestroyed()) return r.get();
  Object* o = eng.CreateObject("VendorOverlay");
  RectTransform::Of(o);
  Canvas* c = o->AddComponent<Canvas>();
  c->sortingOrder = kOverlaySortingOrder;
  eng.DontDestroyOnLoad(o);
  return o;
}

Object* Overlay::Panel(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                       Color color) {
  Object* o = Engine::Current().CreateObject(name, parent);
  Place(o, anchor, pos, size);
  o->AddComponent<Image>()->color = color;
  return o;
}

Object* Overlay::Cover(Object* parent, const std::string& name, Color color) {
  Object* o = Engine::Current().CreateObject(name, parent);
  RectTransform::Of(o)->Stretch(0);
  o->AddComponent<Image>()->color = color;
  return o;
}

Text* Overlay::Label(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                     const std::string& text, int fontSize, Color color, TextAnchor align) {
  Object* o = Engine::Current().CreateObject(name, parent);
  Place(o, anchor, pos, size);
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  // Lets a click on a button's text reach the button underneath.
  t->raycastTarget = false;
  return t;
}

Button* Overlay::MakeButton(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                            Vec2 size, const std::string& label, Color color) {
  Object* o = Panel(parent, name, anchor, pos, size, color);
  Button* b = o->AddComponent<Button>();
  b->targetGraphic = o->GetComponent<Image>();
  // Dark text on light buttons, light text on dark ones.
  float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  // The default kAccent has a luminance of about 0.75 and gets dark ink; kCardLight comes to about
  // 0.24 and gets kText.
  Color ink = luminance > 0.5f ? Color{0.12f, 0.10f, 0.08f, 1} : look::kText;
  // Text height follows the button: 60 units high gives size 25.
  Text* t = Label(o, "label", {0.5f, 0.5f}, {0, 0}, size, label, static_cast<int>(size.y * 0.42f), ink);
  t->bold = true;
  return b;
}

void Overlay::HoldGame() {
  Engine::Current().HoldGame();
  // Only the first hold mutes; nested ones just raise the count.
  if (gMuteHolds++ == 0) AudioListener::SetMuted(true);
}

// Does nothing without an engine or when the game is not held, so a surplus call cannot push the
// mute count below zero.
void Overlay::ReleaseGame() {
  if (!Engine::HasCurrent()) return;
  Engine& eng = Engine::Current();
  if (!eng.GameHeld()) return;
  eng.ReleaseGame();
  if (gMuteHolds > 0 && --gMuteHolds == 0) AudioListener::SetMuted(false);
}

void Overlay::ForgetHolds() {
  if (gMuteHolds > 0) AudioListener::SetMuted(false);
  gMuteHolds = 0;
}

}  // namespace androidutils
