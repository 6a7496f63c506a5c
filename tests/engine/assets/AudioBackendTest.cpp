// The headless backend keeps the same playing/stopped answers a device would, on the clock the
// frame loop moves; the process-wide accessor defaults to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace {

// Checks clip length, PCM streamed from disk, and the headless backend's voices, volumes and play
// history. The streaming tests share a fixture that writes a ramp file and describes it in a clip,
// so the expected output follows from the frame index alone. The backend tests start voices with
// Play and move time only through Advance, so nothing waits on a real clock. The last test swaps
// the process-wide backend and then restores the default.
std::shared_ptr<const engine::AudioClip> MakeClip(double seconds, int rate = 1000,
                                                  int channels = 1) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = rate;
  clip->channels = channels;
  // Samples are interleaved, and seconds become whole frames before the channel count multiplies
  // them: 0.5 s of stereo at 1000 Hz is 500 frames and 1000 samples.
  clip->samples.assign(static_cast<size_t>(seconds * rate) * channels, 1000);
  return clip;
}

TEST(AudioClip, LengthCountsFramesNotSamples) {
  EXPECT_DOUBLE_EQ(MakeClip(0.5, 1000, 1)->Length(), 0.5);
  // Stereo holds twice the samples for the same 500 frames; dividing the sample count by the rate
  // alone would give 1.0 here.
  EXPECT_DOUBLE_EQ(MakeClip(0.5, 1000, 2)->Length(), 0.5);
  engine::AudioClip broken;
  // With a rate of zero the length must come out as 0, even though samples exist, instead of
  // dividing by zero.
  broken.sampleRate = 0;
  broken.samples.assign(10, 0);
  EXPECT_EQ(broken.Length(), 0.0);
}

// A stereo file whose frame i holds (i, -i), so every value read says where it came from.
class StreamFile : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id and test name keep tests that run in parallel from overwriting or deleting
    // each other's file.
    dir = std::filesystem::temp_directory_path() /
          ("lr-stream-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Write(kFrames);
    clip.name = "ramp";
    clip.sampleRate = 1000;
    clip.channels = 2;
    clip.streamPath = (dir / "ramp.pcm").string();
    // The clip states its frame count separately from the file, and opening compares the two: 1000
    // stereo frames of 16 bits are 4000 bytes.
    clip.streamFrames = kFrames;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(size_t frames) {
    // Truncating lets a later call replace the file with a shorter one. The stream closes on
    // return, so the data is written out before a test opens the file.
    std::ofstream f(dir / "ramp.pcm", std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < frames; ++i) {
      int16_t frame[2] = {static_cast<int16_t>(i), static_cast<int16_t>(-static_cast<int>(i))};
      f.write(reinterpret_cast<const char*>(frame), sizeof frame);
    }
  }
  static constexpr size_t kFrames = 1000;
  std::filesystem::path dir;
  engine::AudioClip clip;
};

TEST_F(StreamFile, ReportsTheFilesLengthWithoutHoldingIt) {
  EXPECT_TRUE(clip.samples.empty());
  EXPECT_EQ(clip.FrameCount(), kFrames);
  EXPECT_DOUBLE_EQ(clip.Length(), 1.0);
  // The headless backend times a streamed one-shot like any other clip.
  engine::NullAudioBackend audio;
  // 1000 frames at 1000 Hz last one second, so the voice is alive at 0.99 and over at 1.01.
  engine::VoiceId v = audio.Play(std::make_shared<engine::AudioClip>(clip), 1, false);
  audio.Advance(0.99);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Advance(0.02);
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST_F(StreamFile, LoopsSeamlesslyAcrossTheFilesEnd) {
  engine::ClipStream stream;
  ASSERT_TRUE(stream.Open(clip, true));
  // Pieces that do not divide the file, so reads straddle the seam at different offsets.
  std::vector<int16_t> piece(2 * 333);
  size_t expected = 0;
  for (int read = 0; read < 10; ++read) {
    // A looping read fills the whole request. The fourth starts at frame 999, so it takes one
    // frame from the end of the file and 332 from its start.
    ASSERT_EQ(stream.Read(piece.data(), 333), 333u);
    for (size_t k = 0; k < 333; ++k, expected = (expected + 1) % kFrames) {
      ASSERT_EQ(piece[2 * k], static_cast<int16_t>(expected)) << "read " << read << " frame " << k;
      ASSERT_EQ(piece[2 * k + 1], static_cast<int16_t>(-static_cast<int>(expected)));
    }
  }
  EXPECT_FALSE(stream.Failed());
  // The position wraps with the loop: 3330 frames read leave it at 330.
  EXPECT_EQ(stream.Position(), 3330u % kFrames);
}

TEST_F(StreamFile, OneShotEndsInSilence) {
  engine::ClipStream stream;
  ASSERT_TRUE(stream.Open(clip, false));
  // The filler 7 shows that the zeros checked below were written by Read and were not there
  // before.
  std::vector<int16_t> piece(2 * 600, 7);
  EXPECT_EQ(stream.Read(piece.data(), 600), 600u);
  // Only 400 of the 1000 frames remain. The return value counts real frames, while the rest of the
  // buffer is zeroed.
  EXPECT_EQ(stream.Read(piece.data(), 600), 400u);
  EXPECT_EQ(piece[2 * 399], 999);
  EXPECT_EQ(piece[2 * 400], 0);
  EXPECT_EQ(piece.back(), 0);
  EXPECT_TRUE(stream.Finished());
  EXPECT_FALSE(stream.Failed());
}

TEST_F(StreamFile, MissingOrWrongSizedFileIsALogLineAndNoStream) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers and get the fixture
    // as an argument; that is why its members are public.
    void (*spoil)(StreamFile&);
  };
  const Case cases[] = {
      {"missing", [](StreamFile& t) { std::filesystem::remove(t.dir / "ramp.pcm"); }},
      {"truncated", [](StreamFile& t) { t.Write(kFrames - 1); }},
      {"overlong", [](StreamFile& t) { t.Write(kFrames + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an intact file, because the previous one removed or resized it.
    Write(kFrames);
    c.spoil(*this);
    engine::ClearLog();
    engine::ClipStream stream;
    EXPECT_FALSE(stream.Open(clip, true));
    EXPECT_TRUE(engine::LogContains("AUDIO: [ramp] stream"));
    std::vector<int16_t> piece(8, 7);
    // Without an open file Read returns 0 but still clears all 4 frames, so a caller that ignores
    // the count plays silence, not old data.
    EXPECT_EQ(stream.Read(piece.data(), 4), 0u);
    EXPECT_EQ(piece, std::vector<int16_t>(8, 0));
    EXPECT_EQ(engine::LoadStreamedClip(clip), nullptr);
  }
}

TEST_F(StreamFile, FileCutShortWhilePlayingGivesSilenceAndOneLogLine) {
  engine::ClipStream stream;
  ASSERT_TRUE(stream.Open(clip, true));
  std::vector<int16_t> piece(2 * 400, 7);
  ASSERT_EQ(stream.Read(piece.data(), 400), 400u);
  // Two channels of two bytes for 500 frames. The size check at Open has already passed, so the
  // loss can only show up in a read.
  std::filesystem::resize_file(dir / "ramp.pcm", 2 * 2 * 500);
  engine::ClearLog();
  // Frames 400 to 499 are left, so 100 come back; even a looping stream does not wrap at the
  // unexpected end.
  EXPECT_EQ(stream.Read(piece.data(), 400), 100u);
  EXPECT_EQ(piece[2 * 99], 499);
  EXPECT_EQ(piece[2 * 100], 0);
  EXPECT_EQ(stream.Read(piece.data(), 400), 0u);
  EXPECT_TRUE(stream.Failed());
  int lines = 0;
  // The second failing read must not log again, or a broken file would add a line on every read.
  for (const auto& line : engine::LogLines()) lines += line.find("[ramp] stream") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(StreamFile, HeldFileOutlivesItsPath) {
  // This keeps the open file in the clip, and on POSIX systems an open file stays readable after
  // its name is removed.
  ASSERT_TRUE(engine::OpenStreamFile(clip));
  std::filesystem::remove(dir / "ramp.pcm");
  engine::ClipStream stream;
  ASSERT_TRUE(stream.Open(clip, true));
  std::vector<int16_t> piece(2 * 1200);
  EXPECT_EQ(stream.Read(piece.data(), 1200), 1200u);
  EXPECT_EQ(piece[2 * 999], 999);
  EXPECT_EQ(piece[2 * 1000], 0);
  EXPECT_EQ(piece[2 * 1199], 199);
  // Dropping the handle in a copy forces an open by path, which now fails, while the original clip
  // keeps its own.
  engine::AudioClip gone = clip;
  gone.streamFile.reset();
  engine::ClearLog();
  EXPECT_FALSE(engine::OpenStreamFile(gone));
  EXPECT_TRUE(engine::LogContains("AUDIO: [ramp] cannot open"));
}

TEST_F(StreamFile, CanBeReadWhole) {
  auto whole = engine::LoadStreamedClip(clip);
  ASSERT_NE(whole, nullptr);
  EXPECT_FALSE(whole->Streamed());
  EXPECT_EQ(whole->FrameCount(), kFrames);
  EXPECT_EQ(whole->samples[2 * 999], 999);
  EXPECT_EQ(whole->samples[2 * 999 + 1], -999);
}

// GoogleTest builds a new fixture for each test, so voices, volumes and history start fresh.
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
  // Ten seconds pass, twenty times the clip's length, so the loop outlives the one-shot only
  // because it repeats.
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
  // A clip without samples is refused even when looping, since it has no length to repeat.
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
  // A voice that is gone reports a negative volume, which clamping keeps apart from a live voice
  // at 0.
  EXPECT_LT(audio.VoiceVolume(v), 0.0f);
}

TEST_F(NullBackend, RemembersWhatWasPlayed) {
  auto click = MakeClip(0.1);
  // The cast is valid because MakeClip creates the clip as a non-const object and only returns it
  // through a const pointer.
  std::const_pointer_cast<engine::AudioClip>(click)->name = "click";
  audio.Play(halfSecond, 1, false);
  audio.Play(click, 1, false);
  EXPECT_EQ(audio.PlayHistory(), (std::vector<std::string>{"tone", "click"}));
}

// Changes nothing but the driver name, which lets the accessor test tell which backend is
// installed.
class RecordingBackend : public engine::NullAudioBackend {
 public:
  std::string DriverName() const override { return "recording"; }
};

TEST(AudioAccessor, DefaultsToSilenceAndCanBeReplaced) {
  // Null selects the default backend. Setting it first makes the test independent of what ran
  // before, and the same call at the end removes the replacement for later tests.
  engine::SetAudioBackend(nullptr);
  EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&engine::Audio()), nullptr);
  engine::SetAudioBackend(std::make_unique<RecordingBackend>());
  EXPECT_EQ(engine::Audio().DriverName(), "recording");
  engine::SetAudioBackend(nullptr);
  EXPECT_EQ(engine::Audio().DriverName(), "none");
}

}  // namespace
