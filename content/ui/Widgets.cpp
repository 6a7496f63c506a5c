/*
 * Builds the game's UI pieces by creating named scene objects and attaching engine components to
 * them. Placement goes through two helpers: Layout pins an object to a point of its parent, and
 * Stretch makes it fill the parent. Larger pieces reuse smaller ones, so a button is a panel with
 * a text child. The builders keep no state of their own, and each returns a raw pointer to what it
 * made in the scene, for the caller to adjust.
 */
#include "content/ui/Widgets.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace content {

Object* MakeCanvas(Scene& s, const std::string& name, int sortingOrder) {
  Object* o = s.CreateObject(name);
  RectTransform::Of(o);
  Canvas* c = o->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  // The level's display is laid out for 1280x720 with controls at every edge: it keeps that
  // layout whole on any window shape (a phone held upright, a wide strip) instead of crowding it.
  c->scaleMode = Canvas::ScaleMode::FitReference;
  return o;
}

// Both anchors are the same point, so sizeDelta is the full size rather than an addition to the
// parent's. With anchor {0, 1}, pos {60, -40} and size {40, 40}, the rect spans 40 to 80 from the
// parent's left edge and 20 to 60 below its top.
RectTransform* Layout(Object* o, const Place& p) {
  RectTransform* rt = RectTransform::Of(o);
  rt->anchorMin = p.anchor;
  rt->anchorMax = p.anchor;
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = p.pos;
  rt->sizeDelta = p.size;
  return rt;
}

RectTransform* Stretch(Object* o, float inset) {
  RectTransform* rt = RectTransform::Of(o);
  rt->Stretch(inset);
  return rt;
}

// The image's raycastTarget keeps its default, so a purely decorative panel has to turn it off
// itself.
Image* MakePanel(Scene& s, Object* parent, const std::string& name, const Place& p, Color color) {
  Object* o = s.CreateObject(name, parent);
  Layout(o, p);
  Image* img = o->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* MakeText(Scene& s, Object* parent, const std::string& name, const Place& p,
               const std::string& text, int fontSize, TextAnchor align, Color color) {
  Object* o = s.CreateObject(name, parent);
  Layout(o, p);
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  // Labels never swallow taps meant for the button or panel beneath them.
  t->raycastTarget = false;
  return t;
}

Text* MakeLogo(Scene& s, Object* parent, int fontSize) {
  // The shadow is created before the logo so that the logo draws over it. The empty Place is only
  // a placeholder, replaced by Stretch.
  Text* shadow = MakeText(s, parent, "shadow", {}, "Lantern Rail", fontSize, TextAnchor::MiddleCenter,
                          {0.05f, 0.04f, 0.08f, 0.75f});
  Stretch(shadow->gameObject);
  // Set after Stretch, so the shift of 5 right and 6 down is applied to the stretched rect.
  RectTransform::Of(shadow->gameObject)->anchoredPosition = {5, -6};
  shadow->bold = true;
  Text* logo = MakeText(s, parent, "logo", {}, "Lantern Rail", fontSize, TextAnchor::MiddleCenter, palette::kAccent);
  Stretch(logo->gameObject);
  logo->bold = true;
  return logo;
}

Button* MakeButton(Scene& s, Object* parent, const std::string& name, const Place& p,
                   const std::string& label, Color color) {
  Image* img = MakePanel(s, parent, name, p, color);
  Button* b = img->gameObject->AddComponent<Button>();
  b->targetGraphic = img;
  // The font size follows the button's height and is cut to a whole number: a height of 50 gives
  // 22.
  Text* t = MakeText(s, img->gameObject, "label", {}, label, static_cast<int>(p.size.y * 0.45f),
                     TextAnchor::MiddleCenter, Color{0.12f, 0.10f, 0.08f, 1});
  Stretch(t->gameObject);
  t->bold = true;
  return b;
}

Slider* MakeSlider(Scene& s, Object* parent, const std::string& name, const Place& p, float minValue,
                   float maxValue, bool wholeNumbers, bool vertical) {
  Object* o = s.CreateObject(name, parent);
  Layout(o, p);
  Slider* sl = o->AddComponent<Slider>();

  Object* bg = s.CreateObject("Background", o);
  Stretch(bg, 0);
  Image* bgImg = bg->AddComponent<Image>();
  bgImg->color = palette::kPanelLight;

  Object* fillArea = s.CreateObject("Fill Area", o);
  Stretch(fillArea, 4);
  Object* fill = s.CreateObject("Fill", fillArea);
  RectTransform* fillRt = Stretch(fill, 0);
  Image* fillImg = fill->AddComponent<Image>();
  fillImg->color = palette::kAccent;
  fillImg->raycastTarget = false;

  Object* handleArea = s.CreateObject("Handle Slide Area", o);
  Stretch(handleArea, 0);
  Object* handle = s.CreateObject("Handle", handleArea);
  RectTransform* hRt = RectTransform::Of(handle);
  // The slider stretches the handle across its travel; sizeDelta is its length along the travel
  // and how far it stands out beyond the track across it.
  float thick = vertical ? p.size.x : p.size.y;
  // A horizontal slider 40 high gets {40, 12}.
  hRt->sizeDelta = vertical ? Vec2{thick * 0.3f, thick} : Vec2{thick, thick * 0.3f};
  Image* hImg = handle->AddComponent<Image>();
  hImg->color = palette::kText;

  sl->fillRect = fillRt;
  sl->handleRect = hRt;
  sl->targetGraphic = hImg;
  sl->direction = vertical ? Slider::Direction::BottomToTop : Slider::Direction::LeftToRight;
  // The range goes in before the value, so the starting value is set against the final limits.
  sl->SetMinValue(minValue);
  sl->SetMaxValue(maxValue);
  sl->SetWholeNumbers(wholeNumbers);
  sl->SetValueWithoutNotify(minValue);
  return sl;
}

}  // namespace content
