// The program's run: options from the command line, the store, the first scene, the frame loop
// (fixed frame time headless, real time in a window), the input script and the JSON dump.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct RunOptions {
  bool headless = false;
  std::string scene;  // empty: the game's first scene
  double seconds = -1;
  long frames = -1;
  double dt = 1.0 / 60.0;
  // A window steps by `dt` too instead of the wall clock: every drawn frame advances the game by
  // exactly that, however long it took to draw, so a screenshot shows the same moment each run.
  bool windowFixedDt = false;
  uint64_t seed = 1;
  std::string dataDir;
  bool memoryStore = false;
  std::vector<std::pair<std::string, int>> setInts;
  std::vector<std::pair<std::string, std::string>> setStrs;
  std::string scriptPath;
  std::string dumpPath;
  std::string screenshotPath;
  double screenshotAt = 1.0;
  bool echoLog = true;
  // Widgets whose text is printed whenever it changes (what the headless demo shows).
  std::vector<std::string> watch;
  // Objects whose existence, active state and world position the dump reports under "probes".
  std::vector<std::string> probes;
  // Times (seconds since the run started) at which the dump's "timeline" records what is up.
  std::vector<double> dumpAt;
  // Which controller builds the menu scene ("classic" or "pages"); empty: the settings decide.
  std::string menu;
  // Window size in pixels (0: the default 1280 x 720).
  int windowWidth = 0, windowHeight = 0;
  // Frames per second of a window without vsync; 0 for no cap.
  int fps = 60;
  // Ends the run once the first frame is on screen (after its swap), printing "first frame".
  bool exitAfterFirstFrame = false;
  // Who drives the levels: "" nobody (the player), else an autopilot mode ("on", "no-junction",
  // "no-ghosts").
  std::string autopilot;
};

// The longest run the command line accepts, in frames: a bit over a year at 60 frames a second,
// and far from where a frame count or a time would overflow.
constexpr long kMaxRunFrames = 2'000'000'000;

// Exit codes: 0 ran, 2 bad input (options, script, scene), 1 anything else.
int Run(const RunOptions& options);

}  // namespace app
