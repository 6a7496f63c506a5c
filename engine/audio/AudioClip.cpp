#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

size_t AudioClip::FrameCount() const {
  if (Streamed()) return channels > 0 ? streamFrames : 0;
  return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

double AudioClip::Length() const {
  if (samples.empty() && !Streamed() && silentLength > 0) return silentLength;
  if (sampleRate <= 0) return 0.0;
  return static_cast<double>(FrameCount()) / sampleRate;
}

ClipStream::~ClipStream() {
  if (file_) std::fclose(file_);
}

bool ClipStream::Open(const AudioClip& clip, bool loop) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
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
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(clip.streamPath, ec);
  uintmax_t want = static_cast<uintmax_t>(clip.streamFrames) * static_cast<uintmax_t>(clip.channels) *
                   sizeof(int16_t);
  if (ec) {
    Fail("cannot open " + clip.streamPath + " (" + ec.message() + ")");
    return false;
  }
  if (size != want) {
    Fail(clip.streamPath + " holds " + std::to_string(size) + " bytes, not " + std::to_string(want));
    return false;
  }
  file_ = std::fopen(clip.streamPath.c_str(), "rb");
  if (!file_) {
    Fail("cannot open " + clip.streamPath + " (" + std::strerror(errno) + ")");
    return false;
  }
  // Unbuffered: every read is one small read of exactly what the mixer asked for, and a file
  // that changes under the stream is noticed at once rather than a buffer later.
  std::setvbuf(file_, nullptr, _IONBF, 0);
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
  while (done < frames && file_ && !failed_) {
    if (position_ >= frames_) {
      if (!loop_) break;
      // The loop's seam: straight back to the first frame, within the same read.
      if (std::fseek(file_, 0, SEEK_SET) != 0) {
        Fail("cannot rewind");
        break;
      }
      position_ = 0;
    }
    size_t want = std::min(frames - done, frames_ - position_);
    size_t got = std::fread(out + done * frameValues, sizeof(int16_t) * frameValues, want, file_);
    done += got;
    position_ += got;
    if (got < want) {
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
  if (stream.Read(whole->samples.data(), clip.streamFrames) != clip.streamFrames) return nullptr;
  return whole;
}

}  // namespace engine
