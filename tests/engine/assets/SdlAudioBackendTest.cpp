// The SDL_mixer backend on the dummy driver (real mixing and timing, no sound card): voices start,
// stop and end, a reused mixer channel does not bring a stopped voice back, and a missing device
// falls back instead of failing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/backend/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(double seconds, int rate = 44100, int channels = 1) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = rate;
  clip->channels = channels;
  size_t frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    for (int c = 0; c < channels; ++c) clip->samples.push_back(v);
  }
  return clip;
}

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend = engine::SdlAudioBackend::Create();
    ASSERT_NE(dynamic_cast<engine::SdlAudioBackend*>(backend.get()), nullptr);
  }
  std::unique_ptr<engine::AudioBackend> backend;
};

TEST_F(SdlAudio, RunsOnTheDummyDriver) { EXPECT_EQ(backend->DriverName(), "dummy"); }

TEST_F(SdlAudio, PlaysAndStops) {
  engine::VoiceId v = backend->Play(Tone(2.0), 0.8f, false);
  ASSERT_NE(v, engine::kNoVoice);
  EXPECT_TRUE(backend->IsPlaying(v));
  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  engine::VoiceId loop = backend->Play(Tone(0.05), 1, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // several laps of the loop
  EXPECT_TRUE(backend->IsPlaying(loop));
  backend->Stop(loop);
  EXPECT_FALSE(backend->IsPlaying(loop));
}

TEST_F(SdlAudio, OneShotEndsByItself) {
  engine::VoiceId v = backend->Play(Tone(0.05), 1, false);
  ASSERT_NE(v, engine::kNoVoice);
  // The dummy device consumes sound in real time; allow a generous while for a 50 ms clip.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backend->IsPlaying(v) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(backend->IsPlaying(v));
  // Its channel is free again; the next voice takes it, and the ended voice stays ended.
  engine::VoiceId next = backend->Play(Tone(2.0), 1, false);
  EXPECT_TRUE(backend->IsPlaying(next));
  EXPECT_FALSE(backend->IsPlaying(v));
}

TEST_F(SdlAudio, ReusedChannelDoesNotReviveAStoppedVoice) {
  auto clip = Tone(2.0);
  engine::VoiceId first = backend->Play(clip, 1, false);
  backend->Stop(first);
  engine::VoiceId second = backend->Play(clip, 1, false);  // takes the freed channel
  ASSERT_NE(second, engine::kNoVoice);
  EXPECT_NE(first, second);
  EXPECT_FALSE(backend->IsPlaying(first));
  EXPECT_TRUE(backend->IsPlaying(second));
  backend->Stop(first);  // a stale id must not stop the channel's new owner
  EXPECT_TRUE(backend->IsPlaying(second));
}

TEST_F(SdlAudio, BusyVoicesDropTheExtraSoundWithOneLogLine) {
  auto clip = Tone(1.0);
  for (int i = 0; i < engine::SdlAudioBackend::kVoices; ++i) {
    ASSERT_NE(backend->Play(clip, 1, true), engine::kNoVoice) << i;
  }
  engine::ClearLog();
  EXPECT_EQ(backend->Play(clip, 1, false), engine::kNoVoice);
  EXPECT_EQ(backend->Play(clip, 1, false), engine::kNoVoice);
  int lines = 0;
  for (const auto& line : engine::LogLines())
    lines += line.find("voices busy") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(SdlAudio, MasterVolumeScalesEveryVoice) {
  engine::VoiceId v = backend->Play(Tone(2.0), 0.5f, true);
  ASSERT_NE(v, engine::kNoVoice);
  backend->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(backend->MasterVolume(), 0.5f);
  // Idle channels sit at full voice volume, so the mixer's average is about master * 128, a
  // touch less for the half-volume voice.
  int average = Mix_Volume(-1, -1);
  EXPECT_LT(average, MIX_MAX_VOLUME / 2 + 1);
  EXPECT_GT(average, MIX_MAX_VOLUME / 2 - 4);
  backend->SetMasterVolume(0.0f);
  EXPECT_EQ(Mix_Volume(-1, -1), 0);
}

TEST_F(SdlAudio, ConvertsOtherRatesAndLayouts) {
  for (auto [rate, channels] : {std::pair{22050, 1}, std::pair{48000, 2}, std::pair{44100, 2}}) {
    engine::VoiceId v = backend->Play(Tone(0.5, rate, channels), 1, false);
    EXPECT_NE(v, engine::kNoVoice) << rate << " Hz, " << channels << " channels";
    backend->Stop(v);
  }
  auto odd = std::make_shared<engine::AudioClip>(*Tone(0.1));
  odd->channels = 6;
  engine::ClearLog();
  EXPECT_EQ(backend->Play(odd, 1, false), engine::kNoVoice);
  EXPECT_TRUE(engine::LogContains("unsupported layout"));
  EXPECT_EQ(backend->Play(nullptr, 1, false), engine::kNoVoice);
}

TEST_F(SdlAudio, OnlyOneDeviceAtATime) {
  auto second = engine::SdlAudioBackend::Create();
  EXPECT_EQ(dynamic_cast<engine::SdlAudioBackend*>(second.get()), nullptr);
  EXPECT_NE(backend->Play(Tone(0.5), 1, false), engine::kNoVoice);  // the first still works
}

// The loudest sample the mixer put out since the last Quiet(): proof of what was really mixed.
std::atomic<int> gPeak{0};
void PostMix(void*, Uint8* stream, int bytes) {
  const auto* s = reinterpret_cast<const int16_t*>(stream);
  int peak = gPeak.load();
  for (int i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  gPeak.store(peak);
}
int PeakOver(int ms) {
  gPeak.store(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return gPeak.load();
}

class SdlStreaming : public SdlAudio {
 protected:
  void SetUp() override {
    SdlAudio::SetUp();
    path = std::filesystem::temp_directory_path() /
           ("lr-sdlstream-" + std::to_string(::getpid()) + ".pcm");
    // A tenth of a second of stereo tone, so the loop goes round many times in a test.
    auto tone = Tone(0.1, 44100, 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tone->samples.data()),
               static_cast<std::streamsize>(tone->samples.size() * sizeof(int16_t)));
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "streamed";
    clip->sampleRate = 44100;
    clip->channels = 2;
    clip->streamPath = path.string();
    clip->streamFrames = tone->FrameCount();
    streamed = clip;
    Mix_SetPostMix(PostMix, nullptr);
  }
  void TearDown() override {
    Mix_SetPostMix(nullptr, nullptr);
    backend.reset();
    std::filesystem::remove(path);
  }
  std::filesystem::path path;
  std::shared_ptr<const engine::AudioClip> streamed;
};

TEST_F(SdlStreaming, LoopIsMixedFromItsFileWithVolumeMasterAndStop) {
  ASSERT_EQ(PeakOver(100), 0);
  engine::VoiceId v = backend->Play(streamed, 1, true);
  ASSERT_NE(v, engine::kNoVoice);
  EXPECT_GT(PeakOver(300), 7000);  // the 8000-peak tone, laps of it
  EXPECT_TRUE(backend->IsPlaying(v));
  backend->SetVolume(v, 0.5f);
  int half = PeakOver(300);
  EXPECT_GT(half, 3500);
  EXPECT_LT(half, 4500);
  backend->SetMasterVolume(0);
  EXPECT_EQ(PeakOver(300), 0);
  EXPECT_TRUE(backend->IsPlaying(v));
  backend->SetMasterVolume(1);
  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  EXPECT_EQ(PeakOver(300), 0);
  // Its channel takes a new stream at once, from the file's start.
  engine::VoiceId again = backend->Play(streamed, 1, true);
  EXPECT_TRUE(backend->IsPlaying(again));
  EXPECT_GT(PeakOver(300), 7000);
}

TEST_F(SdlStreaming, OneShotOfAStreamedClipPlaysWholeAndEnds) {
  engine::VoiceId v = backend->Play(streamed, 1, false);
  ASSERT_NE(v, engine::kNoVoice);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backend->IsPlaying(v) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(backend->IsPlaying(v));
}

TEST_F(SdlStreaming, MissingFileIsALogLineAndSilence) {
  std::filesystem::remove(path);
  engine::ClearLog();
  EXPECT_EQ(backend->Play(streamed, 1, true), engine::kNoVoice);
  EXPECT_EQ(backend->Play(streamed, 1, false), engine::kNoVoice);
  EXPECT_TRUE(engine::LogContains("AUDIO: [streamed] stream cannot open"));
  EXPECT_EQ(PeakOver(200), 0);
}

TEST(SdlAudioFallback, MissingDeviceFallsBackToTheDummyDriverWithOneLogLine) {
  SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  engine::ClearLog();
  auto backend = engine::SdlAudioBackend::Create();
  int lines = 0;
  for (const auto& line : engine::LogLines()) lines += line.rfind("AUDIO:", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(engine::LogContains("AUDIO: no sound device ("));
  EXPECT_TRUE(engine::LogContains("using the dummy driver"));
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->DriverName(), "dummy");
  EXPECT_NE(backend->Play(Tone(0.2), 1, false), engine::kNoVoice);
}

}  // namespace
