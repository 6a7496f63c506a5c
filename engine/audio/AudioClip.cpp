/*
 * Works out how long a clip is and reads streamed clips from disk piece by piece. ClipStream::Open
 * checks the file against the size the clip promises, then Read copies frames by offset and tracks
 * the position itself. Any failure after that is latched until the next Open, and the rest of the
 * output is silence, so a caller gets a full buffer either way. LoadStreamedClip uses the same two
 * steps to pull a whole file into memory.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

size_t AudioClip::FrameCount() const {
  if (Streamed()) return channels > 0 ? streamFrames : 0;
  // Counts frames, not values: 88200 stereo samples are 44100 frames, one second at 44100 Hz.
  return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

double AudioClip::Length() const {
  if (samples.empty() && !Streamed() && silentLength > 0) return silentLength;
  if (sampleRate <= 0) return 0.0;
  return static_cast<double>(FrameCount()) / sampleRate;
}

StreamFile::~StreamFile() {
  if (fd >= 0) ::close(fd);
}

bool OpenStreamFile(AudioClip& clip) {
  auto file = std::make_shared<StreamFile>();
  file->fd = ::open(clip.streamPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) {
    Log("AUDIO: [" + clip.name + "] cannot open " + clip.streamPath + " (" + std::strerror(errno) + ")");
    return false;
  }
  clip.streamFile = std::move(file);
  return true;
}

ClipStream::~ClipStream() {
  if (fd_ >= 0) ::close(fd_);
}

bool ClipStream::Open(const AudioClip& clip, bool loop) {
  if (fd_ >= 0) ::close(fd_);
  // Cleared before any check, so a failed reopen leaves no descriptor and Read gives only silence.
  fd_ = -1;
  name_ = clip.name;
  channels_ = clip.channels > 0 ? clip.channels : 1;
  frames_ = 0;
  position_ = 0;
  loop_ = loop;
  failed_ = false;
  if (!clip.Streamed() || clip.channels < 1 || clip.streamFrames == 0) {
    Fail("is not a streamed clip");
    return false;
  }
  // A descriptor of our own (reads go by offset, so it may share the clip's open file).
  fd_ = clip.streamFile && clip.streamFile->fd >= 0 ? ::fcntl(clip.streamFile->fd, F_DUPFD_CLOEXEC, 0)
                                                    : ::open(clip.streamPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    Fail("cannot open " + clip.streamPath + " (" + std::strerror(errno) + ")");
    return false;
  }
  struct stat st {};
  uintmax_t want = static_cast<uintmax_t>(clip.streamFrames) * static_cast<uintmax_t>(clip.channels) *
                   sizeof(int16_t);
  // The match must be exact: 1000 stereo frames need 4000 bytes, and a longer file is refused just
  // like a shorter one.
  if (::fstat(fd_, &st) != 0 || static_cast<uintmax_t>(st.st_size) != want) {
    Fail(clip.streamPath + " holds " + std::to_string(st.st_size) + " bytes, not " + std::to_string(want));
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  frames_ = clip.streamFrames;
  return true;
}

void ClipStream::Fail(const std::string& why) {
  if (!failed_) Log("AUDIO: [" + name_ + "] stream " + why + "; playing silence");
  failed_ = true;
}

size_t ClipStream::Read(int16_t* out, size_t frames) {
  const size_t frameValues = static_cast<size_t>(channels_);
  size_t done = 0;
  const size_t frameBytes = sizeof(int16_t) * frameValues;
  while (done < frames && fd_ >= 0 && !failed_) {
    if (position_ >= frames_) {
      if (!loop_) break;
      // Open refuses clips of zero frames, so rewinding leaves something to read and the loop
      // cannot spin.
      position_ = 0;  // the loop's seam: straight back to the first frame, within the same read
    }
    // Unbuffered reads by offset: each is one small read of what the mixer asked for, and a
    // file that changes under the stream is noticed at once.
    size_t want = std::min(frames - done, frames_ - position_);
    ssize_t got;
    do {
      got = ::pread(fd_, reinterpret_cast<char*>(out + done * frameValues), want * frameBytes,
                    static_cast<off_t>(position_ * frameBytes));
    } while (got < 0 && errno == EINTR);
    // Only whole frames count: 10 bytes of 4-byte stereo frames give 2, and an error or end of
    // file gives 0. The stray bytes are overwritten by the silence below.
    size_t whole = got > 0 ? static_cast<size_t>(got) / frameBytes : 0;
    done += whole;
    position_ += whole;
    if (whole < want) {
      Fail("ended early at frame " + std::to_string(position_) + " of " + std::to_string(frames_));
      break;
    }
  }
  if (done < frames)
    std::memset(out + done * frameValues, 0, (frames - done) * frameValues * sizeof(int16_t));
  return done;
}

std::shared_ptr<AudioClip> LoadStreamedClip(const AudioClip& clip) {
  ClipStream stream;
  if (!stream.Open(clip, false)) return nullptr;
  auto whole = std::make_shared<AudioClip>();
  whole->name = clip.name;
  whole->sampleRate = clip.sampleRate;
  whole->channels = clip.channels;
  whole->samples.resize(clip.streamFrames * static_cast<size_t>(clip.channels));
  // A short read yields null rather than a clip padded with silence.
  if (stream.Read(whole->samples.data(), clip.streamFrames) != clip.streamFrames) return nullptr;
  return whole;
}

}  // namespace engine
