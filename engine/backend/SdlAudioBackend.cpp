#include "engine/backend/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// SDL_mixer has one device per process; a second backend would close the first one's device.
int gOpenBackends = 0;

constexpr size_t kChunkCacheSoftLimit = 64;

float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Frames in the silent loop under a streamed voice. The mixer hands the effect at most this
// many frames at a time, so each file read stays small (8 KB in stereo).
constexpr int kStreamPieceFrames = 2048;

// Runs on the audio thread with the audio lock held: fills the piece of the silent loop the
// mixer is about to mix with the stream's next frames (the device's own format).
void StreamEffect(int, void* buffer, int bytes, void* data) {
  auto* stream = static_cast<ClipStream*>(data);
  auto* out = static_cast<uint8_t*>(buffer);
  const int frameBytes = static_cast<int>(sizeof(int16_t)) * stream->Channels();
  int frames = bytes / frameBytes;
  stream->Read(reinterpret_cast<int16_t*>(out), static_cast<size_t>(frames));
  std::memset(out + frames * frameBytes, 0, static_cast<size_t>(bytes - frames * frameBytes));
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::Create() {
  if (gOpenBackends > 0) {
    Log("AUDIO: the sound device is already open; this backend stays silent");
    return std::make_unique<NullAudioBackend>();
  }
  std::string error;
  if (auto backend = TryOpen(&error)) return backend;
  Log("AUDIO: no sound device (" + error + "), using the dummy driver");
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (auto backend = TryOpen(&error)) return backend;
  Log("AUDIO: the dummy driver failed too (" + error + "), sound is off");
  return std::make_unique<NullAudioBackend>();
}

std::unique_ptr<AudioBackend> SdlAudioBackend::TryOpen(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  // 1024 frames at 44.1 kHz is ~23 ms: short enough for UI clicks, long enough not to crackle
  // on slow phones.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    *error = Mix_GetError();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  return std::unique_ptr<AudioBackend>(new SdlAudioBackend(frequency, format, channels));
}

SdlAudioBackend::SdlAudioBackend(int frequency, uint16_t format, int channels)
    : frequency_(frequency), format_(format), deviceChannels_(channels) {
  ++gOpenBackends;
  for (int c = 0; c < kVoices; ++c) Mix_Volume(c, MIX_MAX_VOLUME);
  // The mixer's silence is zero for the signed formats it was opened with.
  silence_.assign(static_cast<size_t>(kStreamPieceFrames) * static_cast<size_t>(deviceChannels_) *
                      (SDL_AUDIO_BITSIZE(format_) / 8),
                  0);
  silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  if (!silentChunk_) Log("AUDIO: cannot make the streaming chunk (" + std::string(Mix_GetError()) + "); long clips are held whole");
}

SdlAudioBackend::~SdlAudioBackend() {
  // Halt before freeing: the mixer thread reads chunk memory while a channel plays it.
  Mix_HaltChannel(-1);
  for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
  chunks_.clear();
  for (auto& channel : channels_) channel.stream.reset();
  if (silentChunk_) Mix_FreeChunk(silentChunk_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  --gOpenBackends;
}

std::string SdlAudioBackend::DriverName() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "none";
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto found = chunks_.find(clip.get());
  if (found != chunks_.end()) return found->second.chunk;

  if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate < 4000 ||
      clip->sampleRate > 192000) {
    Log("AUDIO: [" + clip->name + "] unsupported layout (" + std::to_string(clip->channels) +
        " channels at " + std::to_string(clip->sampleRate) + " Hz)");
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                        format_, static_cast<Uint8>(deviceChannels_), frequency_) < 0) {
    Log("AUDIO: [" + clip->name + "] cannot convert to the device format (" +
        std::string(SDL_GetError()) + ")");
    return nullptr;
  }
  Converted entry;
  entry.clip = clip;
  const AudioClip* source = clip.get();
  if (clip->Streamed()) {
    // A one-shot, or a layout the device must convert: this use needs the sound whole.
    entry.whole = LoadStreamedClip(*clip);
    if (!entry.whole) return nullptr;
    source = entry.whole.get();
  }
  size_t frames = source->FrameCount();
  size_t srcBytes = frames * static_cast<size_t>(source->channels) * sizeof(int16_t);
  if (!cvt.needed && srcBytes > 0) {
    // Already in the device's format: the chunk reads the clip's own samples (the entry holds
    // the clip), instead of a copy of them (the music alone is megabytes).
    entry.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(source->samples.data())),
                                    static_cast<Uint32>(srcBytes));
    if (!entry.chunk) {
      Log("AUDIO: [" + clip->name + "] cannot make a mixer chunk (" + std::string(Mix_GetError()) + ")");
      return nullptr;
    }
    if (chunks_.size() >= kChunkCacheSoftLimit) DropUnusedChunks();
    Mix_Chunk* made = entry.chunk;
    chunks_.emplace(clip.get(), std::move(entry));
    return made;
  }
  entry.pcm.resize(srcBytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(entry.pcm.data(), source->samples.data(), srcBytes);
  cvt.len = static_cast<int>(srcBytes);
  cvt.buf = entry.pcm.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log("AUDIO: [" + clip->name + "] conversion failed (" + std::string(SDL_GetError()) + ")");
    return nullptr;
  }
  entry.pcm.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : srcBytes);
  entry.pcm.shrink_to_fit();  // the conversion needed room for its worst case only
  if (entry.pcm.empty()) return nullptr;
  entry.chunk = Mix_QuickLoad_RAW(entry.pcm.data(), static_cast<Uint32>(entry.pcm.size()));
  if (!entry.chunk) {
    Log("AUDIO: [" + clip->name + "] cannot make a mixer chunk (" + std::string(Mix_GetError()) +
        ")");
    return nullptr;
  }
  if (chunks_.size() >= kChunkCacheSoftLimit) DropUnusedChunks();
  Mix_Chunk* chunk = entry.chunk;
  chunks_.emplace(clip.get(), std::move(entry));
  return chunk;
}

void SdlAudioBackend::DropUnusedChunks() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    bool inUse = it->second.clip.use_count() > 1;
    for (int c = 0; c < kVoices && !inUse; ++c) {
      inUse = channels_[c].clip == it->first && Mix_Playing(c);
    }
    if (inUse) {
      ++it;
    } else {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    }
  }
}

VoiceId SdlAudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip || clip->FrameCount() == 0) return kNoVoice;
  std::unique_ptr<ClipStream> stream;
  Mix_Chunk* chunk = nullptr;
  if (CanStream(*clip, loop)) {
    stream = std::make_unique<ClipStream>();
    if (!stream->Open(*clip, true)) return kNoVoice;  // logged; nothing to play
    chunk = silentChunk_;
  } else {
    chunk = ChunkFor(clip);
  }
  if (!chunk) return kNoVoice;

  int channel = FreeChannel();
  if (channel < 0) return kNoVoice;
  VoiceId id = nextId_++;
  if (nextId_ == kNoVoice) nextId_ = 1;
  // The channel is idle, so no effect of an earlier stream is left on it and its reader can go.
  channels_[channel] = Channel{id, Clamp01f(volume), clip.get(), std::move(stream)};
  ApplyVolume(channel);
  if (channels_[channel].stream &&
      Mix_RegisterEffect(channel, StreamEffect, nullptr, channels_[channel].stream.get()) == 0) {
    Log("AUDIO: [" + clip->name + "] cannot stream (" + std::string(Mix_GetError()) + ")");
    channels_[channel] = Channel{};
    return kNoVoice;
  }
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log("AUDIO: [" + clip->name + "] cannot play (" + std::string(Mix_GetError()) + ")");
    Mix_UnregisterAllEffects(channel);
    channels_[channel] = Channel{};
    return kNoVoice;
  }
  return id;
}

bool SdlAudioBackend::CanStream(const AudioClip& clip, bool loop) const {
  // A one-shot would need the silent loop cut to the clip's length; streaming only pays for
  // long loops anyway (the music), so one-shots and clips the device must convert play whole.
  return clip.Streamed() && loop && silentChunk_ && format_ == AUDIO_S16SYS &&
         clip.channels == deviceChannels_ && clip.sampleRate == frequency_;
}

int SdlAudioBackend::FreeChannel() {
  // Pick the channel ourselves so its volume is set before the first sample is mixed.
  for (int c = 0; c < kVoices; ++c) {
    if (!Mix_Playing(c)) return c;
  }
  if (!warnedBusy_) Log("AUDIO: all " + std::to_string(kVoices) + " voices busy, sound dropped");
  warnedBusy_ = true;
  return -1;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  for (int c = 0; c < kVoices; ++c) {
    if (channels_[c].voice == voice) return c;
  }
  return -1;
}

void SdlAudioBackend::ApplyVolume(int channel) {
  float v = channels_[channel].volume * master_;
  Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::Stop(VoiceId voice) {
  int c = ChannelOf(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);  // under the audio lock; a stream's effect is gone when it returns
  channels_[c].voice = kNoVoice;
  channels_[c].stream.reset();
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  // The channel must still belong to this voice: a finished voice's channel may already be
  // playing somebody else's clip.
  int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  int c = ChannelOf(voice);
  if (c < 0) return;
  channels_[c].volume = Clamp01f(volume);
  ApplyVolume(c);
}

void SdlAudioBackend::SetMasterVolume(float volume) {
  master_ = Clamp01f(volume);
  for (int c = 0; c < kVoices; ++c) ApplyVolume(c);
}

}  // namespace engine
