// The headless backend keeps the same playing/stopped answers a device would, on the clock the
// frame loop moves; the process-wide accessor defaults to it.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"

namespace {

std::shared_ptr<const engine::AudioClip> MakeClip(double seconds, int rate = 1000,
                                                  int channels = 1) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples.assign(static_cast<size_t>(seconds * rate) * channels, 1000);
  return clip;
}

TEST(AudioClip, LengthCountsFramesNotSamples) {
  EXPECT_DOUBLE_EQ(MakeClip(0.5, 1000, 1)->Length(), 0.5);
  EXPECT_DOUBLE_EQ(MakeClip(0.5, 1000, 2)->Length(), 0.5);
  engine::AudioClip broken;
  broken.sampleRate = 0;
  broken.samples.assign(10, 0);
  EXPECT_EQ(broken.Length(), 0.0);
}

class NullBackend : public ::testing::Test {
 protected:
  engine::NullAudioBackend audio;
  std::shared_ptr<const engine::AudioClip> halfSecond = MakeClip(0.5);
};

TEST_F(NullBackend, OneShotPlaysForItsLengthThenEnds) {
  engine::VoiceId v = audio.Play(halfSecond, 1, false);
  ASSERT_NE(v, engine::kNoVoice);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Advance(0.49);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Advance(0.02);
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(NullBackend, LoopPlaysUntilStopped) {
  engine::VoiceId loop = audio.Play(halfSecond, 1, true);
  engine::VoiceId once = audio.Play(halfSecond, 1, false);
  for (int i = 0; i < 100; ++i) audio.Advance(0.1);
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsPlaying(once));
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
}

TEST_F(NullBackend, StopEndsOnlyThatVoice) {
  engine::VoiceId a = audio.Play(halfSecond, 1, false);
  engine::VoiceId b = audio.Play(halfSecond, 1, false);
  EXPECT_NE(a, b);
  audio.Stop(a);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  audio.Stop(a);  // twice is harmless
  audio.Stop(engine::kNoVoice);
  EXPECT_EQ(audio.PlayingCount(), 1);
}

TEST_F(NullBackend, NothingToPlayGivesNoVoice) {
  EXPECT_EQ(audio.Play(nullptr, 1, false), engine::kNoVoice);
  EXPECT_EQ(audio.Play(std::make_shared<engine::AudioClip>(), 1, true), engine::kNoVoice);
  EXPECT_FALSE(audio.IsPlaying(engine::kNoVoice));
  EXPECT_FALSE(audio.IsPlaying(12345));
}

TEST_F(NullBackend, VolumesAreClampedAndRemembered) {
  engine::VoiceId v = audio.Play(halfSecond, 2.0f, true);
  EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 1.0f);
  audio.SetVolume(v, 0.25f);
  EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 0.25f);
  audio.SetVolume(v, -1.0f);
  EXPECT_FLOAT_EQ(audio.VoiceVolume(v), 0.0f);
  audio.SetMasterVolume(3.0f);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.0f);
  audio.SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.5f);
  audio.Stop(v);
  EXPECT_LT(audio.VoiceVolume(v), 0.0f);
}

TEST_F(NullBackend, RemembersWhatWasPlayed) {
  auto click = MakeClip(0.1);
  std::const_pointer_cast<engine::AudioClip>(click)->name = "click";
  audio.Play(halfSecond, 1, false);
  audio.Play(click, 1, false);
  EXPECT_EQ(audio.PlayHistory(), (std::vector<std::string>{"tone", "click"}));
}

class RecordingBackend : public engine::NullAudioBackend {
 public:
  std::string DriverName() const override { return "recording"; }
};

TEST(AudioAccessor, DefaultsToSilenceAndCanBeReplaced) {
  engine::SetAudioBackend(nullptr);
  EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&engine::Audio()), nullptr);
  engine::SetAudioBackend(std::make_unique<RecordingBackend>());
  EXPECT_EQ(engine::Audio().DriverName(), "recording");
  engine::SetAudioBackend(nullptr);
  EXPECT_EQ(engine::Audio().DriverName(), "none");
}

}  // namespace
