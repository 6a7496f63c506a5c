#include "engine/store/Prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

int CountLogLines(const std::string& fragment) {
  int n = 0;
  for (const auto& line : LogLines()) n += line.find(fragment) != std::string::npos;
  return n;
}

// The only test in this program that touches the process-wide fallback, so the "logs once"
// count is not disturbed by other tests.
TEST(Prefs, WithoutAStoreUsesOneInMemoryFallbackAndLogsOnce) {
  Prefs::SetCurrent(nullptr);
  ClearLog();
  EXPECT_EQ(Prefs::GetInt("Coins", 3), 3);
  Prefs::SetInt("Coins", 10);
  Prefs::SetString("Sound", "Off");
  EXPECT_EQ(Prefs::GetInt("Coins"), 10);
  EXPECT_EQ(Prefs::GetString("Sound"), "Off");
  EXPECT_EQ(CountLogLines("no save store set"), 1);
  ASSERT_NE(Prefs::Current(), nullptr);
  EXPECT_TRUE(Prefs::Current()->InMemory());

  // A real store takes over completely, and the fallback keeps its own values.
  auto store = Store::OpenInMemory();
  Prefs::SetCurrent(store.get());
  EXPECT_EQ(Prefs::Current(), store.get());
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  Prefs::SetInt("Coins", 99);
  EXPECT_EQ(store->GetInt("Coins"), 99);
  Prefs::DeleteKey("Coins");
  EXPECT_FALSE(store->HasKey("Coins"));

  Prefs::SetCurrent(nullptr);
  EXPECT_EQ(Prefs::GetInt("Coins"), 10);
  EXPECT_EQ(CountLogLines("no save store set"), 1);
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name(name) {
    if (const char* v = getenv(name)) old = v;
  }
  ~EnvGuard() {
    if (old) setenv(name, old->c_str(), 1);
    else unsetenv(name);
  }
  void Set(const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }

 private:
  const char* name;
  std::optional<std::string> old;
};

TEST(DataDirectory, FollowsXdgDataHomeThenHome) {
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/lanternrail"},
      {nullptr, "/home/me", "/home/me/.local/share/lanternrail"},
      {"", "/home/me", "/home/me/.local/share/lanternrail"},
      {"relative/dir", "/home/me", "/home/me/.local/share/lanternrail"},
  };
  for (const auto& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace engine
