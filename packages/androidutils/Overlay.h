// What the stand-in vendor packages draw over the game on the desktop: ad screens, the sign-in
// and purchase dialogs, leaderboards. On a phone these are the vendor's own screens; here they are
// widgets on one canvas that survives scene loads and sits above every scene's UI, so they are
// drawn by the normal renderer and can be clicked by the player, the input script and tests.
//
// A screen that owns the whole display (a full-screen ad, a dialog) holds the game still and
// mutes it while it is up, as the vendor's own screen does on a phone.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace androidutils {

namespace look {
constexpr engine::Color kScrim{0.02f, 0.03f, 0.05f, 0.92f};
// A full-screen ad owns the whole display, as the network's own screen does on a phone.
constexpr engine::Color kAdBackdrop{0.03f, 0.04f, 0.06f, 1};
constexpr engine::Color kCard{0.11f, 0.14f, 0.20f, 0.98f};
constexpr engine::Color kCardLight{0.20f, 0.25f, 0.33f, 1};
constexpr engine::Color kAccent{0.98f, 0.72f, 0.26f, 1};
constexpr engine::Color kText{0.97f, 0.96f, 0.92f, 1};
constexpr engine::Color kMuted{0.70f, 0.74f, 0.80f, 1};
constexpr engine::Color kGood{0.40f, 0.85f, 0.45f, 1};
constexpr engine::Color kDisabled{0.38f, 0.40f, 0.44f, 1};
}  // namespace look

class Overlay {
 public:
  // The overlay canvas of the current engine, made on first use on an object that survives
  // scene loads ("VendorOverlay").
  static engine::Object* Root();

  // Placed by anchor (0..1 of the parent) and offset from it, of a size in canvas units
  // (1280 x 720 reference).
  static engine::Object* Panel(engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 pos, engine::Vec2 size, engine::Color color);
  // A panel covering its parent; it catches the pointer so nothing below can be touched.
  static engine::Object* Cover(engine::Object* parent, const std::string& name, engine::Color color);
  static engine::Text* Label(engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                             engine::Vec2 pos, engine::Vec2 size, const std::string& text,
                             int fontSize, engine::Color color = look::kText,
                             engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
  static engine::Button* MakeButton(engine::Object* parent, const std::string& name,
                                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                    const std::string& label, engine::Color color = look::kAccent);

  // Holds the game (time, physics, routines) and mutes it; nested holds are counted.
  static void HoldGame();
  static void ReleaseGame();
  // Lifts the mute of every hold at once (an engine going away with a screen still up).
  static void ForgetHolds();
};

}  // namespace androidutils
