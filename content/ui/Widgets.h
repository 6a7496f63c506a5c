// Builders for the UI pieces every screen of the game is made of: a canvas, panels, texts,
// buttons and sliders with the game's look (soft dark panels, warm accent, rounded feel). They
// only assemble engine widgets; the objects are named so scene paths stay stable.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {
class Scene;
class Text;
class Image;
class Button;
class Slider;
class RectTransform;
}  // namespace engine

namespace content {

namespace palette {
constexpr engine::Color kPanel{0.10f, 0.13f, 0.18f, 0.86f};
constexpr engine::Color kPanelLight{0.20f, 0.25f, 0.33f, 0.92f};
constexpr engine::Color kAccent{0.98f, 0.72f, 0.26f, 1};
constexpr engine::Color kAccentDark{0.80f, 0.50f, 0.14f, 1};
constexpr engine::Color kText{0.97f, 0.96f, 0.92f, 1};
constexpr engine::Color kMuted{0.70f, 0.74f, 0.80f, 1};
constexpr engine::Color kGood{0.40f, 0.85f, 0.45f, 1};
constexpr engine::Color kDanger{0.93f, 0.30f, 0.26f, 1};
}  // namespace palette

// Anchored at `anchor` (0..1 of the parent), centred on `pos` from it, of `size` canvas units.
struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 pos{0, 0};
  engine::Vec2 size{100, 40};
};

engine::Object* MakeCanvas(engine::Scene& s, const std::string& name, int sortingOrder = 0);
engine::RectTransform* Layout(engine::Object* o, const Place& p);
engine::RectTransform* Stretch(engine::Object* o, float inset = 0);
engine::Image* MakePanel(engine::Scene& s, engine::Object* parent, const std::string& name,
                         const Place& p, engine::Color color = palette::kPanel);
engine::Text* MakeText(engine::Scene& s, engine::Object* parent, const std::string& name,
                       const Place& p, const std::string& text, int fontSize = 28,
                       engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                       engine::Color color = palette::kText);
// The game's name in the accent colour over a soft drop shadow, both filling `parent`: children
// "shadow" and "logo" (returned).
engine::Text* MakeLogo(engine::Scene& s, engine::Object* parent, int fontSize = 112);
// A button with a label child named "label".
engine::Button* MakeButton(engine::Scene& s, engine::Object* parent, const std::string& name,
                           const Place& p, const std::string& label,
                           engine::Color color = palette::kAccent);
// A slider with Background, Fill Area/Fill and Handle Slide Area/Handle children.
engine::Slider* MakeSlider(engine::Scene& s, engine::Object* parent, const std::string& name,
                           const Place& p, float minValue, float maxValue, bool wholeNumbers,
                           bool vertical = false);

}  // namespace content
