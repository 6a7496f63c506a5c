// The program as the automation interface sees it: exit codes, script errors, store seeding and
// byte-identical dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Result {
  // Stays -1 when the program could not be started or was ended by a signal, so a crash cannot
  // pass for the 0 or 2 a test expects.
  int code = -1;
  std::string out;
};

// Runs the program with a private data directory; standard error is folded into the output.
Result RunProgram(const std::string& args) {
  // popen hands the line to a shell, so args can carry several options at once, and single quotes
  // in it keep odd bytes together as one argument.
  std::string cmd = std::string(LR_BIN_DIR) + "/lanternrail " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
  // WEXITSTATUS turns it back into 2.
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives each test its own directory, told apart by the test's name. It is removed before the test
// as well as after, because a run that died before TearDown may have left an old store there.
struct RunnerTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("lr-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  int scripts = 0;
  // Writes the text to the next numbered file, s1.script first, and returns its path. The
  // temporary stream closes at the end of its statement, so the text is on disk before the program
  // is started.
  std::string Script(const std::string& text) {
    fs::path p = dir / ("s" + std::to_string(++scripts) + ".script");
    std::ofstream(p) << text;
    return p.string();
  }
  // The data directory is one level below dir, so a test can delete the store and keep its
  // scripts.
  std::string Base() { return "--headless --scene Sandbox --data-dir " + (dir / "data").string(); }
};

TEST_F(RunnerTest, SameSeedFrameTimeAndScriptGiveIdenticalDumps) {
  std::string s = Script("at 0.5 slider Canvas/Panel/valueSlider 7\nat 1.5 tap resetButton\n"
                         "at 2 slider valueSlider 4\n");
  Result a = RunProgram(Base() + " --seconds 3 --seed 5 --script " + s + " --dump -");
  // The first run may have left values in the store; without this the second would start from a
  // different state and the comparison would mean nothing.
  fs::remove_all(dir / "data");
  Result b = RunProgram(Base() + " --seconds 3 --seed 5 --script " + s + " --dump -");
  ASSERT_EQ(a.code, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  auto j = nlohmann::json::parse(a.out);
  EXPECT_EQ(j["scene"], "Sandbox");
  EXPECT_NEAR(j["time"].get<double>(), 3.0, 1e-6);
  // The slider goes to 7, the reset button is tapped at 1.5 s, and the slider goes to 4 at 2 s.
  // The text shows only the last step, so the reset is looked for in the log below.
  EXPECT_EQ(j["texts"]["Canvas/Panel/valueText"]["text"], "4");
  EXPECT_EQ(j["texts"]["Canvas/Panel/greetingText"]["text"], "Hello from a delayed call");
  ASSERT_EQ(j["texts"]["Canvas/Panel/valueText"]["color"].size(), 4u);
  bool sawReset = false;
  for (auto& l : j["log"]) sawReset |= l == "Sandbox: value reset";
  EXPECT_TRUE(sawReset);
  EXPECT_TRUE(j["toasts"].is_array());
}

TEST_F(RunnerTest, StoreIsSeededBeforeTheFirstSceneAndKeptAcrossRuns) {
  Result a = RunProgram(Base() + " --frames 2 --set-int Level=3 --set-str IsFrom=Menu --dump -");
  ASSERT_EQ(a.code, 0) << a.out;
  auto j = nlohmann::json::parse(a.out);
  EXPECT_EQ(j["store"]["Level"], 3);
  EXPECT_EQ(j["store"]["IsFrom"], "Menu");
  // This run sets nothing, so a Level of 3 can only have come from the store the first run left in
  // the same data directory.
  Result b = RunProgram(Base() + " --frames 1 --dump -");
  EXPECT_EQ(nlohmann::json::parse(b.out)["store"]["Level"], 3);
}

TEST_F(RunnerTest, BadInputStopsWithExitCodeTwoAndNamesTheLine) {
  struct Case {
    std::string args;
    std::string fragment;
  };
  // The rows are built in order, so the first one has already written s1.script when a later row
  // uses that file as if it were a directory. Each row pairs the bad arguments with a piece of the
  // message they must produce.
  const Case cases[] = {
      {"--script " + Script("at 1 tap resetButton\nat 2 jump x\n"), "script line 2"},
      {"--script " + Script("# ok\nat 0.1 tap Canvas/NoSuchThing\n"), "script line 2: nothing found"},
      {"--script " + Script("at 0.1 key NoSuchKey\n"), "unknown key"},
      {"--script " + Script("at 0.1 keydown NoSuchKey\n"), "unknown key"},
      {"--script " + Script("at 0.1 slider resetButton 3\n"), "is not a slider"},
      {"--script " + (dir / "missing.script").string(), "cannot read script"},
      {"--set-int Level=abc", "--set-int needs KEY=INTEGER"},
      {"--set-str novalue", "--set-str needs KEY=TEXT"},
      {"--dt 0", "--dt"},
      {"--dt nan", "--dt"},
      {"--dt inf", "--dt"},
      {"--dt -0.1", "--dt"},
      {"--script " + dir.string(), "cannot read script " + dir.string() + " (it is a directory)"},
      {"--script " + (dir / "missing.script").string(), "(no such file)"},
      {"--dump " + (dir / "s1.script" / "d.json").string(), "s1.script is not a directory"},
      {"--dump " + dir.string(), "cannot write dump " + dir.string() + " (it is a directory)"},
      {"--watch Canvas/Panel/valueTxet", "--watch Canvas/Panel/valueTxet: no object at that path"},
      {"--watch noSuchWidget", "--watch noSuchWidget: no object"},
      {"--screenshot " + (dir / "s.png").string(), "--headless draws nothing"},
  };
  for (const Case& c : cases) {
    // The run is limited to one second so that input accepted by mistake ends the program with
    // code 0 and fails the check, instead of leaving the test waiting.
    Result r = RunProgram(Base() + " --seconds 1 " + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.args << "\n" << r.out;
  }
  // Stands apart from the table because Base() already names a valid scene. It also uses a data
  // directory of its own, so the last check can tell whether this run created a store.
  Result r = RunProgram("--headless --scene NoSuchScene --frames 1 --data-dir " + (dir / "d").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("no scene named"), std::string::npos);
  // The message lists what there is.
  for (const char* scene : {"Sandbox", "InGame"}) EXPECT_NE(r.out.find(scene), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "d" / "store.db"));  // refused before anything was touched
}

TEST_F(RunnerTest, RunLengthsThatAreNotSaneAreRefusedAtStart) {
  // The last row joins two values that are each finite and positive: 1e9 seconds at 0.000001
  // seconds a frame would be 1e15 frames, so the length has to be judged from both together.
  const char* bad[] = {"--seconds -5", "--seconds nan", "--seconds inf", "--seconds 1e300",
                       "--frames -1",  "--frames 99999999999999", "--frames abc",
                       "--seconds 1e9 --dt 0.000001"};
  for (const char* args : bad) {
    Result r = RunProgram(Base() + " " + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    // Eight characters are enough to recognise the option in the message: "--frames" in full, or
    // "--second" from "--seconds".
    EXPECT_NE(r.out.find(std::string(args).substr(0, 8)), std::string::npos) << args << "\n" << r.out;
  }
  // Zero is the edge that is still allowed: the program ends normally and can write a dump.
  Result ok = RunProgram(Base() + " --seconds 0 --dump -");
  EXPECT_EQ(ok.code, 0) << ok.out;
}

TEST_F(RunnerTest, WatchLinesGoToStandardErrorWhenTheDumpUsesStandardOutput) {
  // RunProgram would fold standard error into the text, so the command is run directly and that
  // stream is thrown away. A watch line on standard output would then spoil the JSON.
  std::string cmd = std::string(LR_BIN_DIR) + "/lanternrail " + Base() +
                    " --frames 3 --watch Canvas/Panel/valueText --dump - 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ASSERT_EQ(WEXITSTATUS(pclose(p)), 0) << out;
  // With exceptions turned off, bad JSON gives a discarded value, and the assertion can print the
  // text that failed to parse.
  auto j = nlohmann::json::parse(out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << out;
  EXPECT_EQ(j["scene"], "Sandbox");
  // Without a dump on standard output the lines are printed there as before.
  Result r = RunProgram(Base() + " --frames 3 --watch Canvas/Panel/valueText");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Canvas/Panel/valueText: "), std::string::npos) << r.out;
}

TEST_F(RunnerTest, StoreTextThatIsNotUtf8StillGivesAValidDump) {
  fs::path data = dir / "data";
  for (int run = 0; run < 2; ++run) {  // the second run reads the bad value back from the store
    SCOPED_TRACE(run);
    // Each run has its own dump file, so the second cannot pass by reading what the first one
    // wrote.
    fs::path dumpFile = dir / ("d" + std::to_string(run) + ".json");
    Result r = RunProgram("--headless --frames 1 --scene Sandbox --data-dir " + data.string() +
                          (run == 0 ? " --set-str 'Name=\xff\xfe" "ok' --set-str '\xc3=x'" : "") +
                          " --dump " + dumpFile.string());
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(dumpFile);
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    // The bytes FF and FE cannot occur in UTF-8, so two replacement characters, three bytes each,
    // stand before the "ok".
    EXPECT_EQ(j["store"]["Name"], "\xef\xbf\xbd\xef\xbf\xbdok");  // each bad byte becomes U+FFFD
    // The key is a lone C3, which opens a two-byte sequence that the equals sign does not
    // continue, so the key becomes one replacement character.
    EXPECT_EQ(j["store"]["\xef\xbf\xbd"], "x");
  }
}

// A key held from keydown to keyup acts for the frames between; a plain key is one frame. The
// dump lists the active UI and the probed objects.
TEST_F(RunnerTest, HeldKeysActiveObjectsAndProbes) {
  struct Case {
    std::string keys;
    bool stopped;
  };
  // Both scripts set the speed slider to 10 at 4 s and press Space at 5 s. One frame of it must
  // leave the train moving, while holding it until 6 s must bring the speed text to "0" by the end
  // at 6.5 s.
  for (const Case& c : {Case{"at 5 key Space\n", false}, Case{"at 5 keydown Space\nat 6 keyup Space\n", true}}) {
    SCOPED_TRACE(c.keys);
    std::string s = Script("at 0.5 tap OnCloseCarraigePanel\nat 4 slider speedSlider 10\n" + c.keys);
    Result r = RunProgram("--headless --scene InGame --set-int Level=2 --set-int Train1Speed=140 --data-dir " +
                          (dir / "data").string() + " --seconds 6.5 --script " + s +
                          " --probe Train --probe Nowhere/ToBeFound --dump -");
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    // Comparing with c.stopped checks both directions: the held key must give "0" and the single
    // press must not.
    EXPECT_EQ(j["texts"]["Canvas/HUD/speedText"]["text"] == "0", c.stopped);
    const auto& active = j["active"];
    EXPECT_TRUE(std::is_sorted(active.begin(), active.end()));
    EXPECT_NE(std::find(active.begin(), active.end(), "Canvas/HUD/brakeButton"), active.end());
    // The tap at 0.5 s closed this panel, so its path must be missing from the active list.
    EXPECT_EQ(std::find(active.begin(), active.end(), "PanelCanvas/carriagePanel"), active.end());
    EXPECT_EQ(j["probes"]["Train"]["exists"], true);
    EXPECT_EQ(j["probes"]["Train"]["active"], true);
    EXPECT_EQ(j["probes"]["Train"]["position"].size(), 3u);
    // A probe for a path that does not exist is reported as absent and the run still succeeds,
    // unlike --watch, which refuses such a path with exit code 2.
    EXPECT_EQ(j["probes"]["Nowhere/ToBeFound"]["exists"], false);
  }
}

TEST_F(RunnerTest, VersionAndHelp) {
  Result v = RunProgram("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.out.find("lanternrail "), std::string::npos);
  Result h = RunProgram("--help");
  EXPECT_EQ(h.code, 0);
  // Each option listed here must appear in the help text; one missing from the output is named in
  // the failure.
  for (const char* flag : {"--headless", "--scene", "--seconds", "--frames", "--dt", "--seed",
                           "--data-dir", "--set-int", "--set-str", "--script", "--dump"})
    EXPECT_NE(h.out.find(flag), std::string::npos) << flag;
}

}  // namespace
