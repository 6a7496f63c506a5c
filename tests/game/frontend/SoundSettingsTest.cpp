// The sound settings card: the music and sound switches with their pictures, their one-time
// first-start writes and the readers' different view of an odd stored value, the volume sliders,
// and dragging the card inside its area.
#include "FrontendFixture.h"
#include "content/frontend/SoundSettings.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/DragableUI.h"
#include "game/frontend/MusicOnOff.h"
#include "game/frontend/SoundBaseOnSlider.h"
#include "game/frontend/SoundOnOff.h"

namespace frontendtest {
namespace {

using content::SwitchIcon;
using content::SwitchPicture;

// Plays music the way the menu controller does: volume 1 unless "Music" is exactly "Off",
// applied whenever the music switch is checked.
class MenuMusic : public Component {
  LR_COMPONENT(MenuMusic)
 public:
  Ref<AudioSource> source;
  int checks = 0;
  void Awake() override { game::MusicOnOff::onMusicChecked.AddListener(this, &MenuMusic::CheckBgMusic); }
  void CheckBgMusic() {
    ++checks;
    if (source) source->SetVolume(Prefs::GetString("Music") != "Off" ? 1.0f : 0.0f);
  }
};

struct SoundSettingsTest : FrontendFixture {
  content::SoundSettingsParts parts;
  MenuMusic* menu = nullptr;
  Object* canvas = nullptr;

  void Build() {
    eng->BeginBatch();
    Object* ctl = eng->CreateObject("Menu");
    auto* src = ctl->AddComponent<AudioSource>();
    menu = ctl->AddComponent<MenuMusic>();
    menu->source = src;
    canvas = MakeCanvas();
    parts = content::BuildSoundSettings(eng->ActiveScene(), canvas, {{0.5f, 0.5f}, {0, 0}, {520, 360}});
    eng->EndBatch();
    Step();
  }
  std::shared_ptr<Texture2D> MusicPicture() const {
    return parts.music->GetComponent<Image>()->sprite;
  }
  std::shared_ptr<Texture2D> SoundPicture() const {
    return parts.sound->GetComponent<Image>()->sprite;
  }
  void Tap(Component* c) {
    ASSERT_TRUE(es->TapObject(c->gameObject));
    Step(3);
  }
};

TEST_F(SoundSettingsTest, SwitchesShowTheStoredStateAndFlipIt) {
  // The switches take only an exact "On" as on; the music itself plays for anything but "Off".
  const struct {
    const char* stored;
    bool shownOn;
    float musicVolume;
    const char* afterPress;
  } cases[] = {
      {"On", true, 1, "Off"},
      {"Off", false, 0, "On"},
      {"on", false, 1, "On"},
      {"", false, 1, "On"},
      {"Of", false, 1, "On"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Prefs::SetInt("OneTimeMusicCheck", 1);
    Prefs::SetInt("OneTimeSoundCheck", 1);
    Prefs::SetString("Music", c.stored);
    Prefs::SetString("Sound", c.stored);
    Build();
    auto pic = [](bool on, bool music) {
      return SwitchPicture(music ? (on ? SwitchIcon::MusicOn : SwitchIcon::MusicOff)
                                 : (on ? SwitchIcon::SoundOn : SwitchIcon::SoundOff));
    };
    EXPECT_EQ(MusicPicture(), pic(c.shownOn, true)) << c.stored;
    EXPECT_EQ(SoundPicture(), pic(c.shownOn, false)) << c.stored;
    EXPECT_FLOAT_EQ(menu->source->Volume(), c.musicVolume) << c.stored;

    Tap(parts.music);
    Tap(parts.sound);
    const bool nowOn = std::string(c.afterPress) == "On";
    EXPECT_EQ(Prefs::GetString("Music"), c.afterPress) << c.stored;
    EXPECT_EQ(Prefs::GetString("Sound"), c.afterPress) << c.stored;
    EXPECT_EQ(MusicPicture(), pic(nowOn, true)) << c.stored;
    EXPECT_EQ(SoundPicture(), pic(nowOn, false)) << c.stored;
    EXPECT_FLOAT_EQ(menu->source->Volume(), nowOn ? 1.0f : 0.0f) << "music applied at once";
  }
}

TEST_F(SoundSettingsTest, MusicPressedTwiceSilencesAndRestoresTheMenuMusic) {
  Prefs::SetString("Music", "On");
  Build();
  const int checksAtStart = menu->checks;
  Tap(parts.music);
  EXPECT_EQ(Prefs::GetString("Music"), "Off");
  EXPECT_FLOAT_EQ(menu->source->Volume(), 0);
  Tap(parts.music);
  EXPECT_EQ(Prefs::GetString("Music"), "On");
  EXPECT_FLOAT_EQ(menu->source->Volume(), 1);
  EXPECT_EQ(menu->checks, checksAtStart + 2);
}

TEST_F(SoundSettingsTest, OneTimeChecksTurnBothSwitchesOnOnlyTheFirstTime) {
  const struct {
    int flag;
    const char* stored;
    const char* after;
  } cases[] = {
      {0, "Off", "On"},  // never checked: the first start turns it on
      {0, nullptr, "On"},
      {1, "Off", "Off"},  // checked before: the player's choice stands
      {1, nullptr, ""},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    if (c.flag) {
      Prefs::SetInt("OneTimeMusicCheck", 1);
      Prefs::SetInt("OneTimeSoundCheck", 1);
    }
    if (c.stored) {
      Prefs::SetString("Music", c.stored);
      Prefs::SetString("Sound", c.stored);
    }
    Build();
    EXPECT_EQ(Prefs::GetString("Music"), c.after) << c.flag << " " << (c.stored ? c.stored : "absent");
    EXPECT_EQ(Prefs::GetString("Sound"), c.after) << c.flag << " " << (c.stored ? c.stored : "absent");
    EXPECT_EQ(Prefs::GetInt("OneTimeMusicCheck"), 1);
    EXPECT_EQ(Prefs::GetInt("OneTimeSoundCheck"), 1);
  }
}

TEST_F(SoundSettingsTest, SoundBaseOnSliderSetsVolumeToValueOverMaximum) {
  const struct {
    float min, max, value, volume;
  } cases[] = {
      {0, 1, 0.5f, 0.5f}, {0, 200, 100, 0.5f}, {0, 200, 200, 1}, {0, 10, 0, 0},
      {5, 10, 5, 0.5f},  // the maximum is the scale, not the range
      {-1, 0, -0.5f, 0},  // a maximum of 0 gives silence, not a NaN
  };
  for (const auto& c : cases) {
    eng->BeginBatch();
    Object* o = eng->CreateObject("engineSound");
    auto* src = o->AddComponent<AudioSource>();
    auto* follow = o->AddComponent<game::SoundBaseOnSlider>();
    Object* sObj = MakeRect("speedSlider", MakeCanvas(), {0, 0}, {300, 30});
    auto* slider = sObj->AddComponent<Slider>();
    eng->EndBatch();
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValue(c.value);
    follow->speedSlider = slider;
    follow->ChangeOfVolue();  // before the first frame: no audio source found yet
    EXPECT_FLOAT_EQ(src->Volume(), 1);
    Step();
    follow->ChangeOfVolue();
    EXPECT_FLOAT_EQ(src->Volume(), c.volume) << c.value << "/" << c.max;
  }
}

TEST_F(SoundSettingsTest, VolumeSliderTakesEffectAtOnceAndIsThereOnTheNextStart) {
  Build();
  EXPECT_FLOAT_EQ(parts.volumeSlider->NormalizedValue(), 1) << "full volume when nothing is stored";
  ASSERT_TRUE(es->DragSlider(parts.volumeSlider, 40));
  Step(12);
  EXPECT_EQ(Prefs::GetInt("MasterVolume"), 40);
  EXPECT_FLOAT_EQ(AudioListener::PlayerVolume(), 0.4f);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.4f);
  EXPECT_EQ(eng->Find("volumeText")->GetComponent<Text>()->text, "40%");

  // The game's own mute (a pause) and the player's volume are separate factors.
  AudioListener::SetVolume(0);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0);
  AudioListener::SetVolume(1);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.4f);

  // A new start: a fresh output at full volume, the same store.
  AudioListener::SetPlayerVolume(1);
  eng.reset();
  eng = std::make_unique<Engine>();
  eng->AddSystem(std::make_unique<InputSystem>());
  es = eng->AddSystem(std::make_unique<EventSystem>());
  Build();
  EXPECT_FLOAT_EQ(parts.volumeSlider->Value(), 40);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.4f);
}

TEST_F(SoundSettingsTest, AStoredVolumeOutsideTheScaleIsClampedWithALogLine) {
  const std::pair<int, float> cases[] = {{-30, 0}, {250, 1}, {0, 0}, {100, 1}, {65, 0.65f}};
  for (auto [stored, volume] : cases) {
    ClearLog();
    Prefs::SetInt("MasterVolume", stored);
    EXPECT_FLOAT_EQ(game::MasterVolumeSlider::StoredVolume(), volume) << stored;
    EXPECT_EQ(LogCount("outside 0..100"), stored < 0 || stored > 100 ? 1 : 0) << stored;
  }
}

struct DragTest : FrontendFixture {
  Object* area = nullptr;
  Object* panel = nullptr;
  game::DragableUI* drag = nullptr;

  // A 400x300 area in the screen's middle (screen 440..840 x 210..510) holding a 100x80 panel at
  // its centre, draggable by itself.
  void Build() {
    eng->BeginBatch();
    Object* canvas = MakeCanvas();
    area = MakeRect("area", canvas, {0, 0}, {400, 300});
    panel = MakeRect("panel", area, {0, 0}, {100, 80});
    panel->AddComponent<Image>();
    drag = panel->AddComponent<game::DragableUI>();
    drag->dragArea = RectTransform::Of(area);
    eng->EndBatch();
    Step();
  }
  Vec2 PanelPos() const { return {panel->LocalPosition().x, panel->LocalPosition().y}; }
  void DragBy(Vec2 from, Vec2 by) {
    es->Drag(from, from + by, 8);
    Step(12);
  }
};

TEST_F(DragTest, ThePanelFollowsThePointerAndStopsAtTheAreaEdges) {
  // The panel may move 150 either way across and 110 up or down. With no drag threshold the
  // drag begins where the pointer went down, so the panel keeps under the pointer.
  es->dragThreshold = 0;
  const struct {
    Vec2 by, expect;
  } cases[] = {
      {{64, -40}, {64, -40}},
      {{500, 0}, {150, 0}},
      {{-500, 16}, {-150, 16}},
      {{0, 900}, {0, 110}},
      {{-900, -900}, {-150, -110}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    es->dragThreshold = 0;
    Build();
    DragBy({640, 360}, c.by);
    EXPECT_FLOAT_EQ(PanelPos().x, c.expect.x) << c.by.x << "," << c.by.y;
    EXPECT_FLOAT_EQ(PanelPos().y, c.expect.y) << c.by.x << "," << c.by.y;
  }
}

TEST_F(DragTest, DefaultsAreTheOwnRectangleAndTheTopMostRectangleAbove) {
  eng->BeginBatch();
  Object* canvas = MakeCanvas();
  Object* mid = MakeRect("mid", canvas, {0, 0}, {400, 300});
  Object* own = MakeRect("own", mid, {0, 0}, {100, 80});
  auto* d = own->AddComponent<game::DragableUI>();
  Object* loose = eng->CreateObject("loose");
  auto* none = loose->AddComponent<game::DragableUI>();
  eng->EndBatch();
  EXPECT_EQ(d->dragObject.Get(), RectTransform::Of(own));
  EXPECT_EQ(d->dragArea.Get(), RectTransform::Of(canvas));
  // Not a layout rectangle and nothing above it: nothing to move, and nothing breaks.
  EXPECT_FALSE(none->dragObject);
  EXPECT_FALSE(none->dragArea);
  PointerEventData ped;
  none->OnBeginDrag(ped);
  none->OnDrag(ped);
  none->ClampToArea();
}

TEST_F(DragTest, PointerEnteringMovesOnlyAfterADragBegan) {
  Build();
  PointerEventData ped;
  ped.position = {700, 400};
  drag->OnPointerEnter(ped);
  EXPECT_FLOAT_EQ(PanelPos().x, 0) << "no drag start to measure from yet";
  EXPECT_FLOAT_EQ(PanelPos().y, 0);

  DragBy({640, 360}, {40, 0});
  ASSERT_GT(PanelPos().x, 0);
  // Entering later measures from the last drag's start: at the point where that drag began the
  // panel goes back to where it stood then, and 20 pixels right of it, 20 further.
  const Vec2 start = drag->originalLocalPointerPosition + Vec2{640, 360};
  for (float dx : {0.0f, 20.0f}) {
    ped.position = start + Vec2{dx, 0};
    drag->OnPointerEnter(ped);
    EXPECT_NEAR(PanelPos().x, dx, 1e-3);
    EXPECT_NEAR(PanelPos().y, 0, 1e-3);
  }
}

TEST_F(SoundSettingsTest, TheCardDragsByItsTitleBarInsideItsParent) {
  Build();
  Object* bar = eng->Find("dragBar");
  ASSERT_NE(bar, nullptr);
  Vec2 from;
  ASSERT_TRUE(EventSystem::ObjectCenter(bar, from));
  es->Drag(from, from + Vec2{-2000, 2000}, 8);
  Step(12);
  // Pushed into the top-left corner of the 1280x720 canvas.
  EXPECT_FLOAT_EQ(parts.card->LocalPosition().x, -(1280 - 520) / 2.0f);
  EXPECT_FLOAT_EQ(parts.card->LocalPosition().y, (720 - 360) / 2.0f);
}

}  // namespace
}  // namespace frontendtest
