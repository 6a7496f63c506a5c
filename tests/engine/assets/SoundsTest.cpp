// The generated clips: audible, sensibly sized, seamless where they loop, and identical on every
// run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "content/sounds/Sounds.h"
#include "content/world/Ghosts.h"
#include "engine/core/Log.h"

namespace {

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loop;
};

const Expected kExpected[] = {
    {"engine", 1.5, 2.5, true},    {"horn", 1.0, 2.0, false},   {"hornloop", 0.5, 2.0, true},
    {"click", 0.02, 0.1, false},   {"crash", 1.0, 3.0, false},  {"coin", 0.3, 1.0, false},
    {"typing", 0.02, 0.08, false}, {"chirp", 0.15, 0.6, false}, {"jingle", 0.8, 2.5, false},
    {"chatter", 2.5, 4.0, true},   {"music", 16.0, 30.0, true}, {"lower", 0.1, 0.5, false},
    {"ghostRise", 1.0, 2.0, false}, {"ghostHit", 0.2, 0.8, false}, {"ghostBurst", 0.6, 1.6, false},
};

std::vector<int16_t> Channel(const engine::AudioClip& clip, int channel) {
  std::vector<int16_t> out;
  for (size_t i = channel; i < clip.samples.size(); i += clip.channels)
    out.push_back(clip.samples[i]);
  return out;
}

TEST(Sounds, EveryNameIsKnownWithItsLoopFlag) {
  std::set<std::string> expected,
      actual(content::SoundNames().begin(), content::SoundNames().end());
  for (const Expected& e : kExpected) {
    expected.insert(e.name);
    EXPECT_EQ(content::IsLoopingSound(e.name), e.loop) << e.name;
  }
  EXPECT_EQ(actual, expected);
}

TEST(Sounds, EveryClipHasASaneLengthAndIsAudible) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    auto clip = content::Sound(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    ASSERT_TRUE(clip->channels == 1 || clip->channels == 2);
    EXPECT_EQ(clip->samples.size() % clip->channels, 0u);
    EXPECT_GE(clip->Length(), e.minSeconds);
    EXPECT_LE(clip->Length(), e.maxSeconds);
    double sum = 0;
    int peak = 0;
    for (int16_t s : clip->samples) {
      sum += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    double rms = std::sqrt(sum / clip->samples.size());
    EXPECT_GT(peak, 0.25 * 32767);
    EXPECT_LT(peak, 32767);  // normalised below full scale: no clipped samples
    EXPECT_GT(rms, 0.02 * 32767);
  }
}

// A loop's last sample must lead into its first as smoothly as samples lead into each other
// anywhere else; a one-shot must start and end at rest, or the mixer clicks.
TEST(Sounds, LoopsJoinSeamlesslyAndOneShotsStartAndEndAtRest) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    auto clip = content::Sound(e.name);
    ASSERT_NE(clip, nullptr);
    for (int c = 0; c < clip->channels; ++c) {
      std::vector<int16_t> s = Channel(*clip, c);
      ASSERT_GT(s.size(), 2u);
      if (e.loop) {
        double meanStep = 0;
        for (size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
        meanStep /= s.size() - 1;
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(4 * meanStep, 64.0));
      } else {
        EXPECT_LE(std::abs(s.front()), 330);  // 1% of full scale
        EXPECT_LE(std::abs(s.back()), 330);
      }
    }
  }
}

TEST(Sounds, GenerationIsDeterministicAndCached) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    auto a = content::GenerateSound(e.name);
    auto b = content::GenerateSound(e.name);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->samples == b->samples);
    auto cached = content::Sound(e.name);
    EXPECT_EQ(cached.get(), content::Sound(e.name).get());
    EXPECT_TRUE(cached->samples == a->samples);
  }
}

TEST(Sounds, DifferentSoundsAreDifferent) {
  // Guards against a recipe table that points two names at one maker.
  std::set<std::vector<int16_t>> seen;
  for (const Expected& e : kExpected)
    EXPECT_TRUE(seen.insert(content::Sound(e.name)->samples).second) << e.name;
}

TEST(Sounds, UnknownNameIsALogLineAndNothingToPlay) {
  engine::ClearLog();
  EXPECT_EQ(content::Sound("kazoo"), nullptr);
  EXPECT_EQ(content::GenerateSound("kazoo"), nullptr);
  EXPECT_FALSE(content::IsLoopingSound("kazoo"));
  EXPECT_TRUE(engine::LogContains("kazoo"));
  // The ghosts ask by their own names and get the shared clips.
  EXPECT_EQ(content::GhostSound("kazoo"), nullptr);
  EXPECT_EQ(content::GhostSound("ghostHit").get(), content::Sound("ghostHit").get());
  EXPECT_EQ(content::GhostSound("music"), nullptr);
}

TEST(Sounds, PreparingInTheBackgroundFillsTheCache) {
  auto pending = content::PrepareSoundsAsync();
  // The main thread may ask meanwhile; it gets the same shared clip the worker made or makes.
  auto click = content::Sound("click");
  pending.get();
  EXPECT_EQ(click.get(), content::Sound("click").get());
  EXPECT_NE(content::Sound("music"), nullptr);
}

// Headless runs get stand-ins instead of synthesis; each must match its real clip's format and
// length, or a headless test would see a sound end at another time than a player hears it.
TEST(Sounds, SilentStandInsMatchTheRealClips) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    content::SetSoundsSilent(true);
    auto silent = content::Sound(e.name);
    content::SetSoundsSilent(false);
    auto real = content::Sound(e.name);
    ASSERT_NE(silent, nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_NE(silent.get(), real.get());
    EXPECT_TRUE(silent->samples.empty());
    EXPECT_EQ(silent->name, real->name);
    EXPECT_EQ(silent->channels, real->channels);
    EXPECT_EQ(silent->sampleRate, real->sampleRate);
    EXPECT_DOUBLE_EQ(silent->Length(), real->Length());
  }
}

// The music plays from its cache file: the first run makes it and writes the file, later runs
// only point at it; either way it reports the made clip's frames and length, and the file holds
// exactly the made samples. The short effects stay in memory.
TEST(Sounds, MusicStreamsFromTheSoundCache) {
  auto dir = std::filesystem::temp_directory_path() / ("lr-soundcache-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto made = content::GenerateSound("music");
  ASSERT_NE(made, nullptr);
  for (const char* run : {"first", "cached"}) {
    SCOPED_TRACE(run);
    auto music = content::LoadOrMakeSound("music", dir.string());
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Streamed());
    EXPECT_TRUE(music->samples.empty());
    EXPECT_TRUE(std::filesystem::exists(music->streamPath));
    EXPECT_NE(music->streamFile, nullptr);
    EXPECT_EQ(music->channels, made->channels);
    EXPECT_EQ(music->FrameCount(), made->FrameCount());
    EXPECT_DOUBLE_EQ(music->Length(), made->Length());
    auto whole = engine::LoadStreamedClip(*music);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->samples == made->samples);
  }
  auto click = content::LoadOrMakeSound("click", dir.string());
  ASSERT_NE(click, nullptr);
  EXPECT_FALSE(click->Streamed());
  EXPECT_FALSE(click->samples.empty());
  std::filesystem::remove_all(dir);
}

TEST(Sounds, MusicIsHeldInMemoryWhenItsFileCannotBeWritten) {
  auto blocker = std::filesystem::temp_directory_path() / ("lr-notadir-" + std::to_string(::getpid()));
  std::ofstream(blocker) << "a file, so nothing can be made under it";
  for (std::string dir : {std::string(), (blocker / "sounds").string()}) {
    SCOPED_TRACE(dir);
    engine::ClearLog();
    auto music = content::LoadOrMakeSound("music", dir);
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->Streamed());
    EXPECT_EQ(music->FrameCount(), 1058400u);
    EXPECT_TRUE(engine::LogContains("AUDIO: [music]"));
    EXPECT_TRUE(engine::LogContains("held in memory"));
  }
  std::filesystem::remove(blocker);
}

}  // namespace
