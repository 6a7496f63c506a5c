// The game program: windowed by default, headless with --headless (or when there is no display).
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "app/Runner.h"

namespace {

// Splits at the first '=', so "A=b=c" gives key A and value b=c. An empty value is accepted, an
// empty key is not, and on failure both outputs stay unchanged.
bool SplitAssignment(const std::string& s, std::string& key, std::string& value) {
  size_t eq = s.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = s.substr(0, eq);
  value = s.substr(eq + 1);
  return true;
}

}  // namespace

// Parses and checks the command line, fills RunOptions and hands over to Run. Bad input found here
// ends with code 2 before the run starts, the same code Run uses for it.
int main(int argc, char** argv) {
  CLI::App cli{"Lantern Rail - a train-driving game"};
  app::RunOptions opt;
  std::vector<std::string> setInts, setStrs;
  bool version = false;
  cli.add_flag("--headless", opt.headless, "Run without a window; draws nothing");
  cli.add_option("--scene", opt.scene, "Scene to start in (default: the splash scene)");
  // The returned option handles are kept so that count() can later tell whether the option was
  // given at all.
  auto* secs = cli.add_option("--seconds", opt.seconds, "Stop after this many seconds");
  auto* frames = cli.add_option("--frames", opt.frames, "Stop after this many frames")->excludes(secs);
  auto* dt = cli.add_option("--dt", opt.dt,
                            "Frame time in seconds (default 1/60); a window given one steps by it instead of "
                            "the wall clock");
  cli.add_option("--seed", opt.seed, "Seed of the random source");
  cli.add_option("--data-dir", opt.dataDir, "Directory of the save store");
  cli.add_option("--set-int", setInts, "KEY=VALUE written to the store before the first scene");
  cli.add_option("--set-str", setStrs, "KEY=TEXT written to the store before the first scene");
  cli.add_option("--script", opt.scriptPath, "Timed input script");
  cli.add_option("--dump", opt.dumpPath, "Write a JSON dump at the end (- for standard output)");
  cli.add_option("--screenshot", opt.screenshotPath, "Write a PNG of the frame at --at seconds");
  cli.add_option("--at", opt.screenshotAt, "Time of the screenshot in seconds (default 1)");
  cli.add_option("--watch", opt.watch, "Print this widget's text whenever it changes (repeatable)");
  cli.add_option("--probe", opt.probes, "Report this object's state and position in the dump (repeatable)");
  cli.add_option("--dump-at", opt.dumpAt, "Record what is up at this time in the dump's timeline (repeatable)");
  cli.add_option("--menu", opt.menu, "Menu controller: classic or pages (default: the settings file, else pages)")
      ->check(CLI::IsMember({"classic", "pages"}));
  std::string windowSize;
  cli.add_option("--window", windowSize, "Window size WIDTHxHEIGHT in pixels (default 1280x720)");
  cli.add_option("--fps", opt.fps, "Frame cap of a window without vsync (default 60, 0 for none)")
      ->check(CLI::Range(0, 1000));
  std::string autopilot;
  // The mode is optional: a bare --autopilot leaves the string empty, which becomes "on" after
  // parsing.
  auto* autopilotOpt =
      cli.add_option("--autopilot", autopilot,
                     "Drive every level as a careful player would; --autopilot=no-junction never throws the "
                     "junction lever, --autopilot=no-ghosts never taps a ghost (F2 switches it in a window)")
          ->expected(0, 1)
          ->type_name("[=MODE]");
  cli.add_flag("--exit-after-first-frame", opt.exitAfterFirstFrame,
               "End the run once the first frame is drawn (start-up timing)");
  cli.add_flag("--version", version, "Print the version");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit prints the help or the error. Help gives 0; the library's various error codes all
    // become 2.
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (version) {
    std::printf("lanternrail %s\n", LR_VERSION);
    return 0;
  }
  // Giving --dt counts even when its value equals the default: a window then steps by fixed
  // frames.
  opt.windowFixedDt = dt->count() > 0;
  if (autopilotOpt->count() > 0) opt.autopilot = autopilot.empty() ? "on" : autopilot;
  // Run lengths are checked here, where "not given" and "given as -1" can still be told apart.
  if (dt->count() && !(std::isfinite(opt.dt) && opt.dt > 0 && opt.dt <= 1)) {
    std::fprintf(stderr, "lanternrail: --dt must be a number of seconds above 0 and at most 1\n");
    return 2;
  }
  // opt.dt has passed its check by now, so the divisor is above 0 and at most 1. At the default
  // 1/60 the limit is 2,000,000,000 / 60, about 33,333,333 seconds.
  if (secs->count() && !(std::isfinite(opt.seconds) && opt.seconds >= 0 &&
                         opt.seconds / opt.dt <= app::kMaxRunFrames)) {
    std::fprintf(stderr, "lanternrail: --seconds must be a number from 0 to %.0f (at --dt %g)\n",
                 app::kMaxRunFrames * opt.dt, opt.dt);
    return 2;
  }
  if (frames->count() && !(opt.frames >= 0 && opt.frames <= app::kMaxRunFrames)) {
    std::fprintf(stderr, "lanternrail: --frames must be a whole number from 0 to %ld\n",
                 app::kMaxRunFrames);
    return 2;
  }
  for (const auto& s : setInts) {
    std::string k, v;
    char* end = nullptr;
    long n = 0;
    // end stays null when the split fails, which the test below uses to tell that case from a
    // parsed number.
    if (SplitAssignment(s, k, v)) n = std::strtol(v.c_str(), &end, 10);
    // An empty value needs its own test, since strtol then leaves end at the terminator as if all
    // was read. "KEY=12x" stops at x, and the range test keeps the cast to int from changing the
    // number.
    if (k.empty() || !end || *end != '\0' || v.empty() || n < INT32_MIN || n > INT32_MAX) {
      std::fprintf(stderr, "lanternrail: --set-int needs KEY=INTEGER, got \"%s\"\n", s.c_str());
      return 2;
    }
    opt.setInts.emplace_back(k, static_cast<int>(n));
  }
  // An empty text is allowed here: "NAME=" passes NAME on with no text.
  for (const auto& s : setStrs) {
    std::string k, v;
    if (!SplitAssignment(s, k, v)) {
      std::fprintf(stderr, "lanternrail: --set-str needs KEY=TEXT, got \"%s\"\n", s.c_str());
      return 2;
    }
    opt.setStrs.emplace_back(k, v);
  }
  // Without --window both sizes stay 0, which selects the default size.
  if (!windowSize.empty()) {
    int w = 0, h = 0;
    char extra = 0;
    // The %c catches anything after the height: "800x600" converts two fields and passes,
    // "800x600px" converts three and "800" one, and both are refused.
    if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 200 || h < 200 || w > 8192 ||
        h > 8192) {
      std::fprintf(stderr, "lanternrail: --window needs WIDTHxHEIGHT between 200 and 8192, got \"%s\"\n",
                   windowSize.c_str());
      return 2;
    }
    opt.windowWidth = w;
    opt.windowHeight = h;
  }
  // With a dump on standard output, log lines go only into the dump.
  opt.echoLog = opt.dumpPath != "-";
  return app::Run(opt);
}
