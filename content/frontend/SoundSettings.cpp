/*
 * Paints the switch icons in code and assembles the sound card around them. Paint lays shapes back
 * to front on a Painter's texture, SwitchPicture keeps each finished picture for later calls, and
 * BuildSoundSettings attaches the game's components to the widgets and wires the clicks. The
 * returned parts are plain pointers that own nothing.
 */
#include "content/frontend/SoundSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/DragableUI.h"
#include "game/frontend/MusicOnOff.h"
#include "game/frontend/SoundBaseOnSlider.h"
#include "game/frontend/SoundOnOff.h"

using namespace engine;

namespace content {
namespace {

// The shapes in Paint use coordinates written for 96 pixels, and only the centre is derived from
// this value, so changing it alone would leave the drawing off centre or cut off.
constexpr int kIcon = 96;

// A small painter for the switch pictures: shapes are distance functions, blended with one pixel
// of soft edge so the icons stay smooth when the button is scaled.
struct Painter {
  std::shared_ptr<Texture2D> tex;
  explicit Painter(const char* name) : tex(Texture2D::Make(kIcon, kIcon, 0x00000000u)) { tex->name = name; }

  // Draws one shape over what is already there. dist takes a point in pixels, y up, and returns a
  // signed distance: negative inside, zero on the edge, positive outside.
  template <typename Dist>
  void Fill(Color c, Dist dist) {
    for (int y = 0; y < kIcon; ++y)
      for (int x = 0; x < kIcon; ++x) {
        // Texture rows run top first; shapes are drawn with y up.
        float px = x + 0.5f, py = kIcon - (y + 0.5f);
        // Coverage falls from 1 to 0 across the pixel astride the edge: half a pixel inside is
        // full, 0.3 outside gives 0.2, half a pixel outside gives none.
        float cover = std::clamp(0.5f - dist(px, py), 0.0f, 1.0f) * c.a;
        // Skipping empty coverage also keeps a above zero for the division in mix.
        if (cover <= 0) continue;
        uint8_t* p = tex->Pixel(x, y);
        float a0 = p[3] / 255.0f;
        float a = cover + a0 * (1 - cover);
        auto mix = [&](int i, float v) {
          float old = p[i] / 255.0f;
          // Colour is stored without alpha multiplied in, hence the division by a. White at cover
          // 0.5 over opaque black gives 128; over an empty pixel the colour stays 255 and only the
          // alpha drops to 128.
          p[i] = static_cast<uint8_t>(std::lround(255 * ((v * cover + old * a0 * (1 - cover)) / a)));
        };
        mix(0, c.r);
        mix(1, c.g);
        mix(2, c.b);
        p[3] = static_cast<uint8_t>(std::lround(255 * a));
      }
  }
  void Disc(Color c, float cx, float cy, float r) {
    Fill(c, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
  }
  // The band reaches half to either side of radius r, so its full width is twice that.
  void Ring(Color c, float cx, float cy, float r, float half) {
    Fill(c, [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - half; });
  }
  // An arc of a ring, within `spread` degrees either side of +x.
  void Arc(Color c, float cx, float cy, float r, float half, float spread) {
    float lim = spread * 3.14159265f / 180;
    Fill(c, [=](float x, float y) {
      float ang = std::atan2(y - cy, x - cx);
      float d = std::fabs(std::hypot(x - cx, y - cy) - r) - half;
      // Outside the angle, 99 is simply far enough to give no coverage, so the arc's ends are cut
      // without the soft edge its curved sides have.
      return std::fabs(ang) <= lim ? d : 99.0f;
    });
  }
  void Segment(Color c, float ax, float ay, float bx, float by, float half) {
    Fill(c, [=](float x, float y) {
      float vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
      // t is the nearest point's place along the segment. Clamping it to 0..1 gives the bar round
      // ends; the two end points must differ, or this divides by zero.
      float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
      return std::hypot(wx - t * vx, wy - t * vy) - half;
    });
  }
  void Box(Color c, float x0, float y0, float x1, float y1) {
    Fill(c, [=](float x, float y) {
      // Each term is negative between its pair of sides, so the larger of the two is negative only
      // inside the box, and the corners stay square.
      float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
      return std::max(dx, dy);
    });
  }
  // The speaker's cone: a trapezoid from the box at x0 widening to x1.
  void Cone(Color c, float x0, float x1, float cy, float h0, float h1) {
    Fill(c, [=](float x, float y) {
      if (x < x0 - 1 || x > x1 + 1) return 99.0f;
      float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
      // The half-height grows linearly. The speaker's cone runs from 10 at x 33 to 24 at x 52, so
      // halfway, at 42.5, it is 17. x1 must be greater than x0.
      float half = h0 + (h1 - h0) * t;
      return std::max({std::fabs(y - cy) - half, x0 - x, x - x1});
    });
  }
};

std::shared_ptr<Texture2D> Paint(SwitchIcon icon) {
  bool on = icon == SwitchIcon::MusicOn || icon == SwitchIcon::SoundOn;
  bool music = icon == SwitchIcon::MusicOn || icon == SwitchIcon::MusicOff;
  Painter p(music ? (on ? "music_on" : "music_off") : (on ? "sound_on" : "sound_off"));
  const float c = kIcon / 2.0f;
  Color face = on ? palette::kAccent : Color{0.36f, 0.40f, 0.47f, 1};
  Color rim = on ? palette::kAccentDark : Color{0.24f, 0.27f, 0.32f, 1};
  Color ink = on ? Color{0.16f, 0.12f, 0.08f, 1} : Color{0.78f, 0.80f, 0.84f, 1};
  // Order matters, as later shapes cover earlier ones: the face, 5 pixels smaller in radius,
  // leaves the rim showing as a ring.
  p.Disc(rim, c, c, 46);
  p.Disc(face, c, c, 41);
  if (music) {
    // Two beamed notes.
    p.Disc(ink, 35, 30, 8.5f);
    p.Disc(ink, 63, 36, 8.5f);
    p.Box(ink, 40.5f, 30, 45, 70);
    p.Box(ink, 68.5f, 36, 73, 76);
    // The thick slanted segment is the beam, overlapping the tops of both stems so that no gap
    // shows.
    p.Segment(ink, 42.5f, 68, 70.5f, 74, 4.5f);
  } else {
    p.Box(ink, 22, 38, 34, 58);
    p.Cone(ink, 33, 52, 48, 10, 24);
    if (on) {
      p.Arc(ink, 50, 48, 14, 2.8f, 50);
      p.Arc(ink, 50, 48, 25, 2.8f, 50);
    }
  }
  if (!on) {
    // A red bar across the picture says "off" even to a player who cannot tell the greys apart.
    p.Segment(Color{0.20f, 0.05f, 0.05f, 1}, 24, 24, 72, 72, 6.5f);
    p.Segment(palette::kDanger, 24, 24, 72, 72, 4.5f);
  }
  return p.tex;
}

Button* MakeSwitch(Scene& s, Object* parent, const std::string& name, const std::string& caption,
                   Vec2 pos) {
  Object* o = s.CreateObject(name, parent);
  Layout(o, {{0.5f, 0.5f}, pos, {96, 96}});
  Image* img = o->AddComponent<Image>();
  img->preserveAspect = true;
  Button* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  // The caption is a sibling of the button, not its child, so changes to the button's own
  // transform do not carry over to it.
  MakeText(s, parent, name + "Caption", {{0.5f, 0.5f}, {pos.x, pos.y - 68}, {160, 32}}, caption, 24,
           TextAnchor::MiddleCenter, palette::kMuted);
  return b;
}

}  // namespace

std::shared_ptr<Texture2D> SwitchPicture(SwitchIcon icon) {
  // The index is the enumerator's value, so the array's size must keep up with SwitchIcon. The
  // static pointers hold the pictures until the program ends.
  static std::shared_ptr<Texture2D> cache[4];
  auto& t = cache[static_cast<int>(icon)];
  if (!t) t = Paint(icon);
  return t;
}

SoundSettingsParts BuildSoundSettings(Scene& s, Object* parent, const Place& p, Object* dragArea) {
  SoundSettingsParts parts;
  Image* card = MakePanel(s, parent, "soundSettings", p, palette::kPanel);
  parts.card = card->gameObject;
  Object* c = card->gameObject;
  // Rows are placed from the card's centre, so its top edge lies at half its height.
  float top = p.size.y / 2;

  // The title bar is the handle: a drag anywhere on the card would fight the slider.
  Image* bar = MakePanel(s, c, "dragBar", {{0.5f, 1}, {0, -30}, {p.size.x, 60}}, palette::kPanelLight);
  MakeText(s, bar->gameObject, "title", {{0.5f, 0.5f}, {0, 0}, {p.size.x - 40, 50}}, "Sound", 32,
           TextAnchor::MiddleCenter, palette::kAccent)->bold = true;
  Text* grip = MakeText(s, bar->gameObject, "grip", {{1, 0.5f}, {-36, 0}, {48, 40}}, "::", 30,
                        TextAnchor::MiddleCenter, palette::kMuted);
  grip->bold = true;
  auto* drag = bar->gameObject->AddComponent<game::DragableUI>();
  // The bar receives the drag, but the rectangle to be moved is the whole card's.
  drag->dragObject = RectTransform::Of(c);
  drag->dragArea = RectTransform::Of(dragArea ? dragArea : parent);
  parts.drag = drag;

  // 60 clears the title bar and 90 more reaches the switches' centres: on a card 400 high, top is
  // 200, this row sits at 50 and the volume row at -80.
  float rowY = top - 60 - 90;
  Button* musicBtn = MakeSwitch(s, c, "SwitchMusic", "Music", {-90, rowY});
  auto* music = musicBtn->gameObject->AddComponent<game::MusicOnOff>();
  music->onTexture = SwitchPicture(SwitchIcon::MusicOn);
  music->OffTexture = SwitchPicture(SwitchIcon::MusicOff);
  musicBtn->onClick.AddListener(music, &game::MusicOnOff::SwitchMusic);
  parts.music = music;

  Button* soundBtn = MakeSwitch(s, c, "SwitchSound", "Sound", {90, rowY});
  auto* sound = soundBtn->gameObject->AddComponent<game::SoundOnOff>();
  sound->onTexture = SwitchPicture(SwitchIcon::SoundOn);
  sound->OffTexture = SwitchPicture(SwitchIcon::SoundOff);
  soundBtn->onClick.AddListener(sound, &game::SoundOnOff::SwitchSound);
  parts.sound = sound;

  float volY = rowY - 130;
  MakeText(s, c, "volumeCaption", {{0.5f, 0.5f}, {-p.size.x / 2 + 90, volY}, {140, 36}}, "Volume", 26,
           TextAnchor::MiddleLeft, palette::kText);
  // The slider takes what the caption and number leave, so the card must be wider than 250.
  Slider* slider = MakeSlider(s, c, "volumeSlider", {{0.5f, 0.5f}, {20, volY}, {p.size.x - 250, 26}}, 0,
                              100, true);
  Text* percent = MakeText(s, c, "volumeText", {{0.5f, 0.5f}, {p.size.x / 2 - 50, volY}, {80, 36}}, "", 26,
                           TextAnchor::MiddleRight, palette::kText);
  auto* volume = slider->gameObject->AddComponent<game::MasterVolumeSlider>();
  volume->volumeSlider = slider;
  volume->volumeText = percent;
  parts.volumeSlider = slider;
  parts.volume = volume;
  return parts;
}

}  // namespace content
