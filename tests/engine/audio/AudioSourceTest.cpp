// Audio sources against the headless backend: playing, ending, looping, volume and mute on the
// playing voice, one-shots, and silence when a source goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The samples are all zero, since these tests only need a length: seconds times the clip's default
// sample rate.
std::shared_ptr<const AudioClip> MakeClip(const char* name, double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<size_t>(c->sampleRate * seconds), 0);
  return c;
}

// The audio backend is global, not part of the engine, so it is reset before each test and again
// after it; otherwise playing voices and volumes would carry over. The reset must come before the
// cast, or the raw pointer would refer to a backend that has since been replaced. A failed cast
// leaves it null, which the first test checks.
struct AudioSourceTest : ::testing::Test {
  Engine eng;
  NullAudioBackend* backend = nullptr;
  AudioSourceTest() {
    SetAudioBackend(nullptr);
    backend = dynamic_cast<NullAudioBackend*>(&Audio());
    eng.AddSystem(std::make_unique<AudioSystem>());
  }
  ~AudioSourceTest() override { SetAudioBackend(nullptr); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) eng.Step(0.1);
  }
  // Inside the batch the creation calls wait, so the source wakes with its clip and playOnAwake
  // already set. The flag is passed explicitly because a source plays on awake unless told
  // otherwise, as the template test further down relies on.
  AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, bool playOnAwake = false) {
    Object* o = eng.CreateObject("speaker");
    eng.BeginBatch();  // fields first, then the creation calls
    AudioSource* s = o->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    eng.EndBatch();
    return s;
  }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthUnlessItLoops) {
  ASSERT_NE(backend, nullptr);
  AudioSource* s = MakeSource(MakeClip("horn", 0.25));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  Step(2);
  EXPECT_TRUE(s->IsPlaying());
  Step();
  EXPECT_FALSE(s->IsPlaying());

  // Thirty steps are 3 s, twelve laps of the clip, so only the loop flag can keep it playing.
  s->loop = true;
  s->Play();
  Step(30);
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(backend->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SoundKeepsTimeWhileTheGameIsPaused) {
  AudioSource* s = MakeSource(MakeClip("click", 0.15));
  s->Play();
  // At scale 0 game time stands still, yet two steps still carry the 0.15 s clip past its end: the
  // audio system has to count unscaled time.
  Time::SetScale(0);
  Step(2);
  EXPECT_FALSE(s->IsPlaying());
  // The scale is static, so it is put back rather than left at zero for whatever runs next.
  Time::SetScale(1);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToThePlayingVoice) {
  AudioSource* s = MakeSource(MakeClip("engine", 1));
  s->loop = true;
  s->SetVolume(0.3f);
  s->Play();
  ASSERT_EQ(backend->PlayingCount(), 1);
  VoiceId v = 0;
  // The source does not hand out its voice id, so the low ids are searched for the single one
  // playing.
  for (VoiceId id = 1; id < 16 && !v; ++id)
    if (backend->IsPlaying(id)) v = id;
  ASSERT_NE(v, kNoVoice);
  EXPECT_FLOAT_EQ(backend->VoiceVolume(v), 0.3f);
  // Volumes are clamped to 0..1 on both the source and its voice. NAN needs its own case because
  // it fails every ordered comparison and could slip through a simple clamp; the 0.05 after it
  // shows the source recovers.
  const std::pair<float, float> cases[] = {{0.8f, 0.8f}, {1.5f, 1}, {-2, 0}, {NAN, 0}, {0.05f, 0.05f}};
  for (auto [in, out] : cases) {
    s->SetVolume(in);
    EXPECT_FLOAT_EQ(s->Volume(), out) << in;
    EXPECT_FLOAT_EQ(backend->VoiceVolume(v), out) << in;
  }
  // A horn ramp adds 0.1 until it reaches 1: the clamp ends it there.
  for (int i = 0; i < 12 && s->Volume() < 1; ++i) s->SetVolume(s->Volume() + 0.1f);
  // From 0.05, nine additions give about 0.95 and the tenth, 1.05, is cut to exactly 1, so the
  // exact comparison holds. The limit of 12 keeps a broken clamp from looping forever.
  EXPECT_EQ(s->Volume(), 1);
  // Muting only takes the voice's volume to 0; the voice runs on, and unmuting brings back the
  // source's own volume.
  s->SetMute(true);
  EXPECT_EQ(backend->VoiceVolume(v), 0);
  EXPECT_TRUE(s->IsPlaying());
  s->SetMute(false);
  EXPECT_EQ(backend->VoiceVolume(v), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowTheSource) {
  AudioSource* s = MakeSource(MakeClip("engine", 1));
  auto coin = MakeClip("coin", 0.3);
  s->SetVolume(0.5f);
  s->PlayOneShot(coin, 0.5f);
  s->PlayOneShot(coin);
  EXPECT_EQ(backend->PlayingCount(), 2);
  EXPECT_FALSE(s->IsPlaying()) << "one-shots are not the source's clip";
  s->PlayOneShot(nullptr);
  EXPECT_EQ(backend->PlayingCount(), 2);
  s->SetMute(true);
  int silenced = 0;
  // Mute has to reach the one-shots already sounding, not just the source's clip. Counting them
  // guards against a loop that passes because it found no voices.
  for (VoiceId id = 1; id < 16; ++id) {
    if (!backend->IsPlaying(id)) continue;
    EXPECT_EQ(backend->VoiceVolume(id), 0);
    ++silenced;
  }
  EXPECT_EQ(silenced, 2);
  s->Stop();
  EXPECT_EQ(backend->PlayingCount(), 0);
}

// The clip lasts 5 s and the test steps only 0.3 s, so each drop in the count comes from an object
// or component going away, not from a sound ending.
TEST_F(AudioSourceTest, PlayOnAwakeStartsCopiesAndGoingAwaySilences) {
  Object* tmpl = eng.ActiveScene().CreateTemplate("Click");
  AudioSource* t = tmpl->AddComponent<AudioSource>();
  t->clip = MakeClip("click", 5);
  EXPECT_EQ(backend->PlayingCount(), 0) << "a template never plays";

  Object* a = eng.Instantiate(tmpl);
  Object* b = eng.Instantiate(tmpl);
  EXPECT_TRUE(a->GetComponent<AudioSource>()->IsPlaying());
  EXPECT_EQ(backend->PlayingCount(), 2);

  a->SetActive(false);
  EXPECT_EQ(backend->PlayingCount(), 1);
  a->SetActive(true);  // coming back plays again, as on first awakening
  EXPECT_EQ(backend->PlayingCount(), 2);
  a->GetComponent<AudioSource>()->SetEnabled(false);
  EXPECT_EQ(backend->PlayingCount(), 1);

  // The delay of 0.25 s is not reached after two steps (0.2 s) but is after the third (0.3 s), and
  // the copy's voice ends with it.
  eng.Destroy(b, 0.25);
  Step(2);
  EXPECT_EQ(backend->PlayingCount(), 1);
  Step();
  EXPECT_EQ(backend->PlayingCount(), 0);

  // Copies take the template's fields as they are when copied, so this affects only later ones.
  t->playOnAwake = false;
  Object* quiet = eng.Instantiate(tmpl);
  EXPECT_FALSE(quiet->GetComponent<AudioSource>()->IsPlaying());
}

// The listener clamps first and passes on the result, so 3 reaches the backend as 1 and -1 as 0.
TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterVolume) {
  const std::pair<float, float> cases[] = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {3, 1}, {-1, 0}};
  for (auto [in, out] : cases) {
    AudioListener::SetVolume(in);
    EXPECT_EQ(AudioListener::Volume(), out) << in;
    EXPECT_EQ(Audio().MasterVolume(), out) << in;
  }
}

}  // namespace

namespace {
// A mute over the master volume keeps the game's own setting and gives it back.
TEST(AudioMuteTest, MuteSilencesAndRestoresTheSetVolume) {
  Engine eng;
  SetAudioBackend(nullptr);
  AudioListener::SetVolume(0.7f);
  AudioListener::SetMuted(true);
  EXPECT_TRUE(AudioListener::Muted());
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.0f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.7f);
  AudioListener::SetVolume(0.3f);  // the pause page changing it under the mute
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.0f);
  // Unmuting applies the latest setting, 0.3, not the 0.7 that was in force when the mute began.
  AudioListener::SetMuted(false);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.3f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.3f);
  SetAudioBackend(nullptr);
}
}  // namespace
