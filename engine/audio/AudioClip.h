// A sound: interleaved 16-bit samples at a sample rate. Clips are made once (content/sounds
// builds them in code) and shared read-only between every source that plays them. A long clip
// (the music) may hold no samples and name instead a file of its raw samples, which the sound
// device reads a little at a time while it plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The open file of a streamed clip, held for as long as the clip is: the sound stays readable
// even if its path goes (another build of the game tidying the same cache).
struct StreamFile {
  int fd = -1;
  StreamFile() = default;
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  ~StreamFile();
};

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;              // 1 = mono, 2 = stereo (left, right interleaved)
  std::vector<int16_t> samples;  // frames * channels values
  // A stand-in with no samples for a run that plays nothing (headless): it reports the length
  // of the sound it stands for, so "is it still playing?" answers as it would with sound.
  double silentLength = 0;
  // A streamed clip: native-endian interleaved 16-bit samples in this file, streamFrames
  // frames of them. Its frames and length are those of the file's sound.
  std::string streamPath;
  size_t streamFrames = 0;
  std::shared_ptr<const StreamFile> streamFile;  // optional; else the path is opened per play

  bool Streamed() const { return !streamPath.empty(); }
  size_t FrameCount() const;
  // Seconds of sound (a silent stand-in's length); 0 for an empty or malformed clip.
  double Length() const;
};

// Opens the streamed clip's path into its streamFile; false, with a log line, when it cannot.
bool OpenStreamFile(AudioClip& clip);

// Reads a streamed clip's file in small pieces. Not thread-safe: one reader belongs to one
// playing voice, and only the audio thread touches it while that voice plays.
class ClipStream {
 public:
  ClipStream() = default;
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Opens the clip's file. False, with a log line, when the clip is not streamed or the file is
  // missing or not exactly the size the clip promises.
  bool Open(const AudioClip& clip, bool loop);
  // Fills `frames` frames of the clip's layout into out. A looping stream goes on from the
  // start at the file's end without a gap; a one-shot gives silence after its end, as does a
  // stream whose file fails under it (one log line). Returns the frames of sound written.
  size_t Read(int16_t* out, size_t frames);

  bool Finished() const { return !loop_ && position_ >= frames_; }
  bool Failed() const { return failed_; }
  int Channels() const { return channels_; }
  size_t Position() const { return position_; }

 private:
  void Fail(const std::string& why);

  int fd_ = -1;
  std::string name_;
  size_t frames_ = 0;
  size_t position_ = 0;
  int channels_ = 1;
  bool loop_ = false;
  bool failed_ = false;
};

// Reads a streamed clip's whole file into an ordinary clip (for the rare use that needs all of
// it at once); nullptr, with a log line, when the file cannot be read whole.
std::shared_ptr<AudioClip> LoadStreamedClip(const AudioClip& clip);

}  // namespace engine
