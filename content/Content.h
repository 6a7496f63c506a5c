// Everything a designer edits, registered with the engine in one place: scenes, resources,
// sounds, and the systems each run installs.
#pragma once
#include <memory>
#include <string>

namespace engine {
class Engine;
class Platform;
}  // namespace engine

namespace content {

// Registers every scene and named resource; safe to call more than once.
void RegisterAll();
// The scene a plain start opens.
std::string FirstScene();
// Input, pointer routing, audio, physics, track, tweens, web replies.
void InstallSystems(engine::Engine& eng, bool headless);
// The windowed desktop platform, or null where no display can be opened. fpsCap paces frames
// where there is no vsync (0: no cap). A size of 0 keeps the default window size.
std::unique_ptr<engine::Platform> CreateDesktopPlatform(int fpsCap = 60, int width = 0,
                                                        int height = 0);

// The desktop ad networks and game services, and the services layer's object with the first
// scene.
void InstallServices(engine::Engine& eng, bool headless);

void RegisterSandbox();
void RegisterTrackSandbox();
void RegisterInGame();
void RegisterServicesBench();
void RegisterSplash();
void RegisterMenu();
void RegisterSettingsSandbox();

}  // namespace content
