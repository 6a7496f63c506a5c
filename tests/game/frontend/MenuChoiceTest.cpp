// Which controller builds the menu scene: the command line, then the settings files.
#include <filesystem>
#include <fstream>

#include "content/frontend/MenuChoice.h"
#include "tests/game/frontend/MenuFixture.h"

namespace fronttest {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch directory holding one settings file, and the menu choice made by
// SetMenuOverride is dropped again in TearDown. The base fixture does not clear that choice, so a
// test that left it set could steer the menu of the next one.
struct MenuChoiceTest : MenuFixture {
  fs::path dir;
  void SetUp() override {
    MenuFixture::SetUp();
    dir = fs::temp_directory_path() / ("lr-menuchoice-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    content::SetMenuOverride(std::nullopt);
    fs::remove_all(dir);
    MenuFixture::TearDown();
  }
  std::string Write(const std::string& text) {
    fs::path p = dir / "settings.json";
    // The stream is a temporary, so the text is flushed and the file closed before the path is
    // returned. Opening it also empties the file of the previous case.
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(MenuChoiceTest, SettingsFileNamesTheController) {
  using content::MenuKind;
  struct Case {
    const char* text;
    std::optional<MenuKind> kind;
    bool logged;
  };
  // A missing "menu" key is normal and stays silent. A wrong case, a wrong type, an array at the
  // root and broken JSON give no choice either, but must leave a log line.
  const Case cases[] = {
      {R"({"menu": "classic"})", MenuKind::Classic, false},
      {R"({"menu": "pages", "other": 3})", MenuKind::Pages, false},
      {R"({"other": 3})", std::nullopt, false},
      {R"({"menu": "Classic"})", std::nullopt, true},
      {R"({"menu": 1})", std::nullopt, true},
      {R"(["menu", "classic"])", std::nullopt, true},
      {"{ not json", std::nullopt, true},
  };
  for (const Case& c : cases) {
    ClearLog();
    EXPECT_EQ(content::MenuFromSettingsFile(Write(c.text)), c.kind) << c.text;
    EXPECT_EQ(!LogLines().empty(), c.logged) << c.text;
  }
  EXPECT_EQ(content::MenuFromSettingsFile((dir / "absent.json").string()), std::nullopt);
}

TEST_F(MenuChoiceTest, TheCommandLineChoiceBuildsTheMenuScene) {
  for (auto kind : {content::MenuKind::Classic, content::MenuKind::Pages}) {
    Fresh();
    // Set after Fresh and before Load, because the choice must stand when the scene is built.
    content::SetMenuOverride(kind);
    Load("Menu");
    bool classic = kind == content::MenuKind::Classic;
    EXPECT_EQ(eng->ActiveScene().FindObjectOfType<game::Menu>() != nullptr, classic);
    EXPECT_EQ(eng->ActiveScene().FindObjectOfType<game::PagesController>() != nullptr, !classic);
  }
  EXPECT_EQ(content::ParseMenuKind("pages"), content::MenuKind::Pages);
  EXPECT_EQ(content::ParseMenuKind(""), std::nullopt);
}

}  // namespace
}  // namespace fronttest
