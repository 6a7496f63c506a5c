// The input script: good lines, and each kind of bad line named by its number.
#include <gtest/gtest.h>

#include "app/Script.h"

namespace {

TEST(ScriptTest, ParsesEveryCommandAndSortsByTime) {
  auto r = app::ParseScript(
      "# a comment\n"
      "at 2 tap Canvas/Panel/resetButton\n"
      "\n"
      "at 0.5 slider valueSlider 7.5   # trailing comment\n"
      "at 1 press brake\n"
      "at 1.5 release brake\n"
      "at 3 key Escape\n"
      "at 3 tap-screen 100 200\n"
      "at 4 tap-world Ghost\n"
      "at 5 keydown H\n"
      "at 6 keyup H\n");
  ASSERT_EQ(r.error, "");
  // Eleven lines go in; the comment and the blank line yield no command, which leaves nine.
  ASSERT_EQ(r.commands.size(), 9u);
  // Indexes follow time, not place in the text: keydown at 5 s has seven earlier commands, so it
  // is number 7.
  EXPECT_EQ(r.commands[7].verb, "keydown");
  EXPECT_EQ(r.commands[7].path, "H");
  EXPECT_EQ(r.commands[8].verb, "keyup");
  EXPECT_EQ(r.commands[0].verb, "slider");
  EXPECT_EQ(r.commands[0].path, "valueSlider");
  EXPECT_FLOAT_EQ(r.commands[0].x, 7.5f);
  EXPECT_EQ(r.commands[0].line, 4);
  EXPECT_EQ(r.commands[3].verb, "tap");
  // Equal times keep their order in the file.
  EXPECT_EQ(r.commands[4].verb, "key");
  EXPECT_EQ(r.commands[5].verb, "tap-screen");
  EXPECT_FLOAT_EQ(r.commands[5].y, 200);
  EXPECT_EQ(r.commands[6].path, "Ghost");
}

TEST(ScriptTest, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // Each row has one fault, and some put it after good or blank lines to show that the number
  // reported is the line's place in the text.
  const Case cases[] = {
      {"at 1 tap a\nbogus line\n", "script line 2"},
      {"at x tap a\n", "bad time"},
      {"at -1 tap a\n", "bad time"},
      {"at 1 fly a\n", "unknown command \"fly\""},
      {"at 1 tap\n", "tap takes one argument"},
      {"at 1 tap a b\n", "tap takes one argument"},
      {"at 1 slider s\n", "slider takes PATH VALUE"},
      {"at 1 slider s high\n", "bad slider value"},
      {"at 1 tap-screen 1\n", "tap-screen takes X Y"},
      {"at 1 tap-screen 1 nan\n", "bad screen position"},
      {"\n\nat 1 key\n", "script line 3"},
      {"at 1 keydown\n", "keydown takes one argument"},
      {"at 1 keyup A B\n", "keyup takes one argument"},
  };
  for (const Case& c : cases) {
    auto r = app::ParseScript(c.text);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.text << " -> " << r.error;
    EXPECT_TRUE(r.commands.empty()) << c.text;
  }
}

}  // namespace
