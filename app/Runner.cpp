#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "app/Script.h"
#include "content/Content.h"
#include "engine/backend/Platform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "packages/androidutils/AndroidUtils.h"

namespace app {
namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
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

  ScriptParseResult script;
  if (!opt.scriptPath.empty()) {
    std::string text;
    if (!ReadFile(opt.scriptPath, text)) {
      std::fprintf(stderr, "lanternrail: cannot read script %s\n", opt.scriptPath.c_str());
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

  content::RegisterAll();
  std::string scene = opt.scene.empty() ? content::FirstScene() : opt.scene;
  if (!engine::Engine::SceneRegistered(scene)) {
    std::fprintf(stderr, "lanternrail: no scene named \"%s\"\n", scene.c_str());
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
    platform = content::CreateDesktopPlatform();
    if (!platform) std::fprintf(stderr, "lanternrail: no display could be opened; running headless\n");
  }
  if (!platform) platform = std::make_unique<engine::HeadlessPlatform>();
  bool headless = platform->IsHeadless();

  int exitCode = 0;
  {
    engine::EngineConfig cfg;
    cfg.seed = opt.seed;
    engine::Engine eng(cfg);
    content::InstallSystems(eng, headless);
    platform->Attach(eng);
    eng.LoadSceneNow(scene);

    // Headless runs count frames of the fixed frame time; a window runs on the wall clock, so
    // --seconds there is measured in time, not frames.
    long maxFrames = -1;
    double maxSeconds = -1;
    if (opt.frames >= 0) maxFrames = opt.frames;
    else if (opt.seconds >= 0 && headless) maxFrames = static_cast<long>(opt.seconds / opt.dt + 0.5);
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
      if (!headless) {
        // In a window the game runs on the wall clock, one frame per refresh.
        auto now = std::chrono::steady_clock::now();
        double wall = std::chrono::duration<double>(now - wallStart).count();
        dt = std::clamp(wall - runTime, 0.0, 0.1);
        if (frame == 0) dt = opt.dt;
      }
      eng.Step(dt);
      // Headless frames are counted, not summed, so script times land on the frames they name.
      runTime = headless ? static_cast<double>(frame + 1) * opt.dt : runTime + dt;
      for (size_t w = 0; w < opt.watch.size(); ++w) {
        std::string text;
        if (!ReadText(FindForScript(opt.watch[w]), text)) text = "(hidden)";
        if (frame == 0 || text != watched[w]) {
          std::printf("[%7.2f s] %s: %s\n", runTime, opt.watch[w].c_str(), text.c_str());
          watched[w] = text;
        }
      }
      while (nextSnapshot < dumpAt.size() && dumpAt[nextSnapshot] <= runTime + 1e-9) {
        timeline.push_back(Snapshot(opt));
        ++nextSnapshot;
      }
      platform->Present();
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
      std::string text = DumpState(eng, *store, opt, timeline).dump(2) + "\n";
      if (opt.dumpPath == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
      } else {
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
