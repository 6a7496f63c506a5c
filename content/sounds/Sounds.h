// The game's sounds, all made in code at first use: engine loop, horn, UI click, crash, coin,
// typing tick, greeting chirp, completion jingle, passenger chatter, the lowering tone, the
// ghosts' rise, hit and burst, and the background music loop. Generation is seeded, so every run
// and every machine hears the same bytes.
#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// Cached: the first call for a name builds the clip, later calls share it. Unknown names give a
// log line and nullptr (which every audio call accepts as "nothing to play").
std::shared_ptr<const engine::AudioClip> Sound(const std::string& name);

// A run that will never play a sound (headless) asks for silent stand-ins: clips with the
// name, format and length of the real ones and no samples, so nothing is synthesised.
void SetSoundsSilent(bool silent);
bool SoundsSilent();

// Where made clips are kept between runs (empty: nowhere). A clip is stored under its name
// and a hash of the program that made it, so a rebuilt game makes its sounds afresh; a file of
// the wrong size is ignored and replaced. The music is not read back: it plays from its file
// (made and written first if need be), and is held in memory only when there is no cache or
// the file cannot be written (with a log line).
void SetSoundCacheDirectory(const std::string& dir);

// What Sound() does on first use, without keeping the result: reads the clip from the cache
// directory (or, for the music, points at its file), else builds it and stores it there.
std::shared_ptr<const engine::AudioClip> LoadOrMakeSound(const std::string& name,
                                                          const std::string& cacheDir);
// $XDG_CACHE_HOME/lanternrail/sounds, else ~/.cache/lanternrail/sounds ("" without a home).
std::string DefaultSoundCacheDirectory();

// Builds every clip on a worker thread (the music takes a few hundred milliseconds; the splash
// screen is a good time). Sound() may be called meanwhile from the main thread: it waits only if
// it asks for the very clip the worker is building. Keep the future until it is ready (dropping
// it early blocks until the work is done).
std::future<void> PrepareSoundsAsync();

// Builds a fresh, uncached copy; nullptr for unknown names.
std::shared_ptr<engine::AudioClip> GenerateSound(const std::string& name);

// Every name Sound() knows, and whether that clip is meant to loop.
const std::vector<std::string>& SoundNames();
bool IsLoopingSound(const std::string& name);

}  // namespace content
