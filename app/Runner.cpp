#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/AudioDump.h"
#include "app/Automation.h"
#include "app/Script.h"
#include "content/Content.h"
#include "content/frontend/MenuChoice.h"
#include "engine/backend/Platform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/level/Autopilot.h"
#include "packages/androidutils/AndroidUtils.h"

namespace app {
namespace {

// Reads a whole file; on failure `why` says what is wrong in words a user can act on.
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    why = "no such file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    why = "it is a directory";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    why = "read error";
    return false;
  }
  out = ss.str();
  return true;
}

// What is on screen at one moment: the time, the active UI and the probed objects.
nlohmann::ordered_json Snapshot(const RunOptions& opt) {
  nlohmann::ordered_json j;
  j["time"] = std::round(engine::Time::Now() * 1e6) / 1e6;
  j["active"] = CollectActive();
  if (!opt.probes.empty()) j["probes"] = CollectProbes(opt.probes);
  return j;
}

// Whether the dump can be written at the end, asked before the run so a long run is not lost to
// a typo. Nothing is created or truncated here.
bool DumpWritable(const std::string& path, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  auto status = fs::status(p, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      why = "it is a directory";
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
      why = std::strerror(errno);
      return false;
    }
    return true;
  }
  // Missing directories are made when the dump is written; the nearest one that exists decides.
  fs::path parent = p.parent_path();
  if (parent.empty()) parent = ".";
  while (!fs::exists(fs::status(parent, ec)) && parent.has_relative_path() &&
         parent != parent.parent_path())
    parent = parent.parent_path();
  if (!fs::is_directory(parent, ec)) {
    why = parent.string() + " is not a directory";
    return false;
  }
  if (access(parent.c_str(), W_OK | X_OK) != 0) {
    why = parent.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// A watched path that names no object at all, shown or hidden, is a typo rather than a widget
// that is merely switched off.
bool WatchPathExists(engine::Engine& eng, const std::string& path) {
  if (path.find('/') != std::string::npos)
    return eng.ActiveScene().FindByPath(path) || eng.Persistent().FindByPath(path);
  bool found = false;
  auto visit = [&](engine::Object* o) { found = found || o->name == path; };
  eng.ActiveScene().ForEachObject(visit, true);
  eng.Persistent().ForEachObject(visit, true);
  return found;
}

nlohmann::ordered_json DumpState(engine::Engine& eng, engine::Store& store, const RunOptions& opt,
                                 const nlohmann::ordered_json& timeline) {
  nlohmann::ordered_json j;
  j["scene"] = eng.ActiveScene().Name();
  // Summed frame times carry rounding; microseconds are plenty and keep the text readable.
  j["time"] = std::round(engine::Time::Now() * 1e6) / 1e6;
  nlohmann::json st = nlohmann::json::object();
  for (const auto& e : store.All()) {
    if (e.isInt) st[e.key] = e.intValue;
    else st[e.key] = e.text;
  }
  j["store"] = st;
  j["texts"] = CollectTexts();
  j["active"] = CollectActive();
  if (!opt.probes.empty()) j["probes"] = CollectProbes(opt.probes);
  if (!opt.dumpAt.empty()) j["timeline"] = timeline;
  j["log"] = engine::LogLines();
  nlohmann::json toasts = nlohmann::json::array();
  for (const auto& t : androidutils::AndroidUtils::ToastsShown()) toasts.push_back(t.text);
  j["toasts"] = toasts;
  j["audio"] = CollectAudio();
  return j;
}

// Runs one script command; an empty result means it worked.
std::string Execute(const ScriptCommand& c, std::vector<std::string>& keysToRelease) {
  std::string why;
  if (c.verb == "key") {
    if (!PressKey(c.path, true)) return "unknown key \"" + c.path + "\"";
    keysToRelease.push_back(c.path);
    return "";
  }
  // A key held from keydown until its keyup, across as many frames as lie between.
  if (c.verb == "keydown" || c.verb == "keyup") {
    if (!PressKey(c.path, c.verb == "keydown")) return "unknown key \"" + c.path + "\"";
    return "";
  }
  if (c.verb == "tap-screen") {
    TapScreen(c.x, c.y);
    return "";
  }
  engine::Object* o = FindForScript(c.path);
  if (!o) return "nothing found at \"" + c.path + "\"";
  bool ok = false;
  if (c.verb == "tap") ok = TapObject(o, why);
  else if (c.verb == "press") ok = PressObject(o, why);
  else if (c.verb == "release") ok = ReleaseObject(o, why);
  else if (c.verb == "slider") ok = SetSlider(o, c.x, why);
  else if (c.verb == "tap-world") ok = TapWorldObject(o, why);
  return ok ? "" : why;
}

}  // namespace

int Run(const RunOptions& opt) {
  engine::ClearLog();
  engine::SetLogEcho(opt.echoLog);
  androidutils::AndroidUtils::Reset();

  if (opt.headless && !opt.screenshotPath.empty()) {
    std::fprintf(stderr,
                 "lanternrail: --screenshot needs drawing, and --headless draws nothing; without a "
                 "display run with SDL_VIDEODRIVER=offscreen instead of --headless\n");
    return 2;
  }
  if (!opt.dumpPath.empty() && opt.dumpPath != "-") {
    std::string why;
    if (!DumpWritable(opt.dumpPath, why)) {
      std::fprintf(stderr, "lanternrail: cannot write dump %s (%s)\n", opt.dumpPath.c_str(),
                   why.c_str());
      return 2;
    }
  }
  ScriptParseResult script;
  if (!opt.scriptPath.empty()) {
    std::string text, why;
    if (!ReadFile(opt.scriptPath, text, why)) {
      std::fprintf(stderr, "lanternrail: cannot read script %s (%s)\n", opt.scriptPath.c_str(),
                   why.c_str());
      return 2;
    }
    script = ParseScript(text);
    if (!script.error.empty()) {
      std::fprintf(stderr, "lanternrail: %s\n", script.error.c_str());
      return 2;
    }
  }
  if (!(opt.dt > 0 && opt.dt <= 1)) {
    std::fprintf(stderr, "lanternrail: --dt must be in (0, 1]\n");
    return 2;
  }
  // A time beyond any frame count would overflow the cast below and run forever.
  if (!std::isfinite(opt.seconds) || opt.seconds / opt.dt > kMaxRunFrames ||
      opt.frames > kMaxRunFrames) {
    std::fprintf(stderr, "lanternrail: the run length is out of range\n");
    return 2;
  }

  game::Autopilot::Mode autopilot = game::Autopilot::Mode::Off;
  if (!opt.autopilot.empty() && !game::Autopilot::ParseMode(opt.autopilot, autopilot)) {
    std::fprintf(stderr, "lanternrail: --autopilot takes no value, or no-junction or no-ghosts; got \"%s\"\n",
                 opt.autopilot.c_str());
    return 2;
  }

  content::RegisterAll();
  content::SetMenuOverride(content::ParseMenuKind(opt.menu));
  std::string scene = opt.scene.empty() ? content::FirstScene() : opt.scene;
  if (!engine::Engine::SceneRegistered(scene)) {
    std::fprintf(stderr, "lanternrail: no scene named \"%s\"; the scenes are: %s\n", scene.c_str(),
                 Joined(engine::Engine::SceneNames()).c_str());
    return 2;
  }

  std::unique_ptr<engine::Store> store =
      opt.memoryStore ? engine::Store::OpenInMemory()
                      : engine::Store::Open(opt.dataDir.empty() ? engine::DefaultDataDirectory()
                                                                : opt.dataDir);
  engine::Prefs::SetCurrent(store.get());
  for (const auto& [k, v] : opt.setInts) store->SetInt(k, v);
  for (const auto& [k, v] : opt.setStrs) store->SetString(k, v);

  std::unique_ptr<engine::Platform> platform;
  if (!opt.headless) {
    platform = content::CreateDesktopPlatform(opt.fps, opt.windowWidth, opt.windowHeight);
    if (!platform) std::fprintf(stderr, "lanternrail: no display could be opened; running headless\n");
  }
  if (!platform) platform = std::make_unique<engine::HeadlessPlatform>();
  bool headless = platform->IsHeadless();

  int exitCode = 0;
  // Every level scene of this run starts with the autopilot in this mode (a retry included);
  // the next run in the same process starts without it.
  struct AutopilotForThisRun {
    explicit AutopilotForThisRun(game::Autopilot::Mode m) { game::Autopilot::SetStartMode(m); }
    ~AutopilotForThisRun() { game::Autopilot::SetStartMode(game::Autopilot::Mode::Off); }
  } autopilotForThisRun(autopilot);
  {
    engine::EngineConfig cfg;
    cfg.seed = opt.seed;
    engine::Engine eng(cfg);
    content::InstallSystems(eng, headless);
    platform->Attach(eng);
    eng.LoadSceneNow(scene);

    // Headless runs (and a window given --dt) count frames of the fixed frame time; a window
    // otherwise runs on the wall clock, so --seconds there is measured in time, not frames.
    long maxFrames = -1;
    double maxSeconds = -1;
    bool counted = headless || opt.windowFixedDt;
    if (opt.frames >= 0) maxFrames = opt.frames;
    else if (opt.seconds >= 0 && counted) maxFrames = static_cast<long>(opt.seconds / opt.dt + 0.5);
    else if (opt.seconds >= 0) maxSeconds = opt.seconds;
    else if (headless) maxFrames = static_cast<long>(10.0 / opt.dt + 0.5);

    size_t next = 0;
    std::vector<double> dumpAt = opt.dumpAt;
    std::sort(dumpAt.begin(), dumpAt.end());
    size_t nextSnapshot = 0;
    nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
    std::vector<std::string> watched(opt.watch.size());
    std::vector<std::string> keysToRelease;
    bool shotTaken = opt.screenshotPath.empty();
    auto wallStart = std::chrono::steady_clock::now();
    double runTime = 0;  // unscaled seconds since the run started
    for (long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
      if (!platform->PumpEvents(eng) || eng.QuitRequested()) break;
      if (maxSeconds >= 0 && runTime >= maxSeconds) break;
      for (const auto& k : keysToRelease) PressKey(k, false);
      keysToRelease.clear();
      while (next < script.commands.size() && script.commands[next].at <= runTime + 1e-9) {
        std::string err = Execute(script.commands[next], keysToRelease);
        if (!err.empty()) {
          std::fprintf(stderr, "lanternrail: script line %d: %s\n", script.commands[next].line,
                       err.c_str());
          return 2;
        }
        ++next;
      }
      double dt = opt.dt;
      if (!counted) {
        // In a window the game runs on the wall clock, one frame per refresh.
        auto now = std::chrono::steady_clock::now();
        double wall = std::chrono::duration<double>(now - wallStart).count();
        dt = std::clamp(wall - runTime, 0.0, 0.1);
        if (frame == 0) dt = opt.dt;
      }
      eng.Step(dt);
      // Counted frames are not summed, so script times land on the frames they name.
      runTime = counted ? static_cast<double>(frame + 1) * opt.dt : runTime + dt;
      if (frame == 0) {
        for (const auto& w : opt.watch)
          if (!WatchPathExists(eng, w)) {
            std::fprintf(stderr, "lanternrail: --watch %s: no object at that path in scene %s\n",
                         w.c_str(), eng.ActiveScene().Name().c_str());
            return 2;
          }
      }
      for (size_t w = 0; w < opt.watch.size(); ++w) {
        std::string text;
        if (!ReadText(FindForScript(opt.watch[w]), text)) text = "(hidden)";
        if (frame == 0 || text != watched[w]) {
          // With the dump on standard output, watch lines go beside the log on standard error
          // so the dump stays valid JSON.
          std::fprintf(opt.dumpPath == "-" ? stderr : stdout, "[%7.2f s] %s: %s\n", runTime,
                       opt.watch[w].c_str(), text.c_str());
          watched[w] = text;
        }
      }
      while (nextSnapshot < dumpAt.size() && dumpAt[nextSnapshot] <= runTime + 1e-9) {
        timeline.push_back(Snapshot(opt));
        ++nextSnapshot;
      }
      platform->Present();
      if (opt.exitAfterFirstFrame) {
        std::printf("first frame\n");
        std::fflush(stdout);
        break;
      }
      if (!shotTaken && runTime + 1e-9 >= opt.screenshotAt) {
        shotTaken = true;
        if (!platform->Screenshot(opt.screenshotPath)) {
          std::fprintf(stderr, "lanternrail: could not write screenshot %s\n",
                       opt.screenshotPath.c_str());
          exitCode = 1;
        }
      }
    }

    if (!shotTaken) {
      std::fprintf(stderr, "lanternrail: the run ended before %.2f s; no screenshot written\n",
                   opt.screenshotAt);
      exitCode = 1;
    }

    if (!opt.dumpPath.empty()) {
      // Store values and log lines may hold bytes that are not UTF-8 (a name typed in another
      // encoding, a damaged row); they are written as U+FFFD instead of aborting the dump.
      std::string text =
          DumpState(eng, *store, opt, timeline).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
          "\n";
      if (opt.dumpPath == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
      } else {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(opt.dumpPath).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        std::ofstream f(opt.dumpPath, std::ios::binary);
        f << text;
        if (!f) {
          std::fprintf(stderr, "lanternrail: cannot write dump %s\n", opt.dumpPath.c_str());
          exitCode = 1;
        }
      }
    }
  }
  engine::Prefs::SetCurrent(nullptr);
  return exitCode;
}

}  // namespace app
