// Pictures for the README are taken in an offscreen window that steps by a given frame time, so
// each run shows the same moment: the run lasts exactly its frames, and the picture has the
// window's size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunProgram.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header; 0, 0 when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  unsigned char h[24] = {};
  if (!f.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return static_cast<uint32_t>(h[at]) << 24 | static_cast<uint32_t>(h[at + 1]) << 16 |
           static_cast<uint32_t>(h[at + 2]) << 8 | h[at + 3];
  };
  return {be(16), be(20)};
}

TEST(ScreenshotsE2ETest, AnOffscreenWindowGivenAFrameTimeStepsByIt) {
  char tmpl[] = "/tmp/lr-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0 && std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0)
      env.push_back(*e);
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("SDL_AUDIODRIVER=dummy");
  fs::path shot = dir / "shot.png";
  e2e::RunResult r = e2e::RunProgram({LR_BIN_DIR "/lanternrail", "--scene", "Sandbox", "--data-dir",
                                      (dir / "data").string(), "--dt", "0.05", "--seconds", "1", "--fps", "0",
                                      "--screenshot", shot.string(), "--at", "0.5", "--dump", "-"},
                                     &env);
  ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
  nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  // Twenty frames of 0.05 s, whatever the drawing cost.
  EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 1.0);
  auto [w, h] = PngSize(shot);
  EXPECT_EQ(w, 1280u);
  EXPECT_EQ(h, 720u);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
