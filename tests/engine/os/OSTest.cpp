#include "engine/os/OS.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearOpenedUrls();
    ClearLog();
    SetUrlOpener([this](const std::string& url) {
      launched.push_back(url);
      return true;
    });
  }
  // The opener captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override {
    SetUrlOpener(nullptr);
    ClearOpenedUrls();
  }
  std::vector<std::string> launched;
};

TEST_F(OpenUrlTest, HostileOrMalformedLinksAreRefusedAndLogged) {
  // Several entries sit just past a limit whose accepted side is in the next test: port 65536
  // against 65535, and %00 against %01. The last is 2049 characters long, the 20 of the prefix
  // plus 2029 letters, one more than the longest accepted link.
  const std::string hostile[] = {
      "",
      "-h",
      "--help https://example.com",
      "; rm -rf ~",
      "https://example.com/; rm -rf ~",
      "`x`",
      "https://example.com/`reboot`",
      "$(x)",
      "https://example.com/$(reboot)",
      "https://example.com/it's",
      "file:///etc/passwd",
      "FILE:///etc/passwd",
      "javascript:alert(1)",
      "https://example.com/\nInjected log line",
      "https://example.com/\tx",
      "https://example.com/\x7f",
      "https://example.com/caf\xc3\xa9",
      "http://",
      "https:///path-only",
      "https://:8080/",
      "https://user@example.com/",
      "https://example.com:80x/",
      "https://exa[mple.com/",
      "https://[::1/",
      "http:example.com",
      "https://example.com/a b",
      " https://example.com/",
      "https://example.com/%zz",
      "https://example.com/%4",
      "https://example.com/\"quoted\"",
      "https://example.com/<script>",
      "https://example.com/a|b",
      "https://example.com/a\\b",
      "ftp://example.com/",
      "intent://scan/#Intent;scheme=zxing;end",
      "market://search?q=train",
      "market://details?id=",
      "market://details?id=com.example;rm",
      "market://details?id=com.example&referrer=x",
      "mailto:someone@example.com",
      "https://[example.com]/",
      "https://[v1.fe80::a+en1]/",
      "https://[::1]x/",
      "https://[]/",
      "https://[1.2.3.4]/",
      "https://example.com:65536/",
      "https://example.com:99999999999999999999/",
      "https://[::1]:70000/",
      "https://example.com/a%00b",
      "https://example.com/?q=%00",
      "https://example.com/" + std::string(2049 - 20, 'a'),
  };
  for (const auto& url : hostile) {
    SCOPED_TRACE(url);
    // Cleared for every link, so a refusal logged for an earlier one cannot satisfy the check.
    ClearLog();
    EXPECT_FALSE(OpenURL(url));
    EXPECT_TRUE(LogContains("OpenURL: refused"));
    // A newline in a link must not become a second log line.
    for (const auto& line : LogLines()) EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  // A refused link reaches neither the opener nor the engine's own list.
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(OpenedUrls().empty());
}

// Web links must come through byte for byte, with the case of scheme and host untouched. Only the
// market link changes: its id is carried over into the store's web address.
TEST_F(OpenUrlTest, GoodLinksAreLaunchedAsGivenAndStoreLinksMapped) {
  struct Case {
    std::string url;
    std::string launched;
  } cases[] = {
      {"http://example.com", "http://example.com"},
      {"https://example.com/dev?id=123&hl=en#top", "https://example.com/dev?id=123&hl=en#top"},
      {"HTTPS://Example.COM/Path", "HTTPS://Example.COM/Path"},
      {"https://www.example.com:8443/watch?v=a-b_c~d.e", "https://www.example.com:8443/watch?v=a-b_c~d.e"},
      {"https://example.com/search?q=train%20games", "https://example.com/search?q=train%20games"},
      {"http://[::1]:8080/", "http://[::1]:8080/"},
      {"http://[2001:db8::7]/x", "http://[2001:db8::7]/x"},
      {"https://example.com:65535/", "https://example.com:65535/"},
      {"https://example.com/a%01b%20", "https://example.com/a%01b%20"},
      {"https://example.com/" + std::string(2048 - 20, 'a'), "https://example.com/" + std::string(2048 - 20, 'a')},
      {"market://details?id=com.example.lantern_rail",
       "https://play.google.com/store/apps/details?id=com.example.lantern_rail"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_TRUE(OpenURL(c.url));
    expected.push_back(c.launched);
  }
  // Comparing whole lists also proves that each link was launched exactly once and in order.
  EXPECT_EQ(launched, expected);
  EXPECT_EQ(OpenedUrls(), expected);
  EXPECT_FALSE(LogContains("OpenURL: refused"));
}

TEST_F(OpenUrlTest, OpenerFailureIsReported) {
  SetUrlOpener([](const std::string&) { return false; });
  EXPECT_FALSE(OpenURL("https://example.com/"));
  // A link that passed the checks is recorded even when the opener fails, unlike a refused one.
  ASSERT_EQ(OpenedUrls().size(), 1u);
}

TEST(DateTimeText, RoundTripsInTheFixedForm) {
  // Pins the month/day/year form, so the text does not depend on the machine's settings.
  ASSERT_TRUE(SetDateTimeLocale("C"));
  // The last entry, 02:30 on 10 March 2024, is an hour that clocks in much of the United States
  // skipped. It must come back unchanged, as a DateTime carries no time zone.
  const DateTime times[] = {{2030, 12, 31, 23, 59, 59}, {2000, 2, 29, 0, 0, 0},
                            {1999, 1, 1, 12, 0, 1},      {2099, 7, 4, 13, 5, 9},
                            {2024, 3, 10, 2, 30, 0}};
  for (const auto& t : times) {
    std::string text = FormatDateTime(t);
    SCOPED_TRACE(text);
    auto back = ParseDateTime(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
  }
  EXPECT_EQ(FormatDateTime({2030, 12, 31, 23, 59, 59}), "12/31/2030 23:59:59");
}

TEST(DateTimeText, UsersLocaleRoundTripsWhenAccepted) {
  // Whatever the machine's locale, the form in use after choosing it must read back.
  SetDateTimeLocale("");
  DateTime t{2041, 11, 5, 17, 45, 30};
  auto back = ParseDateTime(FormatDateTime(t));
  ASSERT_TRUE(back.has_value()) << FormatDateTime(t);
  EXPECT_EQ(*back, t);
  // An unknown locale is refused, and the form in use afterwards is the month-first one, not the
  // user's: 5 November reads 11/05.
  EXPECT_FALSE(SetDateTimeLocale("xx_NOWHERE.UTF-8"));
  EXPECT_EQ(FormatDateTime(t), "11/05/2041 17:45:30");
  SetDateTimeLocale("C");
}

// Both ISO separators, the space and the T, are read even though the form in use is month first.
TEST(DateTimeText, IsoTextIsReadToo) {
  SetDateTimeLocale("C");
  for (const char* text : {"2030-01-02 03:04:05", "2030-01-02T03:04:05"}) {
    auto t = ParseDateTime(text);
    ASSERT_TRUE(t.has_value()) << text;
    EXPECT_EQ(*t, (DateTime{2030, 1, 2, 3, 4, 5}));
  }
}

TEST(DateTimeText, UnreadableTextGivesNothing) {
  SetDateTimeLocale("C");
  // Covers missing parts, trailing text, wrong separators, fields out of range and days the
  // calendar lacks. 02/29/2031 fails because 2031 is not a leap year, whereas 29 February 2000 is
  // read back in the round trip above.
  const char* bad[] = {"",
                       "yesterday",
                       "12/31/2030",
                       "12/31/2030 23:59",
                       "12/31/2030 23:59:59 extra",
                       "13/01/2030 00:00:00",
                       "02/30/2030 00:00:00",
                       "02/29/2031 00:00:00",
                       "12/31/2030 24:00:00",
                       "12/31/2030 23:60:00",
                       "00/10/2030 10:00:00",
                       "12-31-2030 23:59:59",
                       "2030-13-01 00:00:00"};
  for (const char* text : bad) EXPECT_FALSE(ParseDateTime(text).has_value()) << text;
}

TEST(DateTimeMath, SecondsBetweenCrossesMonthYearAndLeapDays) {
  // The seconds run from a to b, so they are negative when b is the earlier one. The 1970 row is
  // 60 years of 365 days plus 15 leap days: 21915 * 86400 = 1893456000.
  struct Case {
    DateTime a, b;
    long long seconds;
  } cases[] = {
      {{2030, 1, 31, 23, 59, 59}, {2030, 2, 1, 0, 0, 0}, 1},
      {{2030, 12, 31, 23, 0, 0}, {2031, 1, 1, 1, 0, 0}, 2 * 3600},
      {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400},  // leap year
      {{2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 86400},
      {{2100, 2, 28, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}, 86400},  // century, not leap
      {{2000, 2, 28, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 2 * 86400},
      {{2031, 1, 1, 0, 0, 0}, {2030, 1, 1, 0, 0, 0}, -365LL * 86400},
      {{1970, 1, 1, 0, 0, 0}, {2030, 1, 1, 0, 0, 0}, 1893456000LL},
      // A spring-forward night is still 24 hours of civil time.
      {{2030, 3, 30, 12, 0, 0}, {2030, 3, 31, 12, 0, 0}, 86400},
  };
  // Each row is checked both ways, so the two functions must stay exact inverses: adding the
  // difference to a has to land on b.
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsBetween(c.a, c.b), c.seconds) << FormatDateTime(c.a);
    EXPECT_EQ(AddSeconds(c.a, c.seconds), c.b) << FormatDateTime(c.a);
  }
}

TEST(DateTimeMath, AddSecondsNormalisesEveryField) {
  EXPECT_EQ(AddSeconds({2030, 12, 31, 23, 59, 59}, 1), (DateTime{2031, 1, 1, 0, 0, 0}));
  // 2030 is not a leap year, so one second before March falls on the 28th.
  EXPECT_EQ(AddSeconds({2030, 3, 1, 0, 0, 0}, -1), (DateTime{2030, 2, 28, 23, 59, 59}));
  // 4 * 365 + 1 = 1461 days. The years 2030 to 2033 hold one leap day, in 2032, so this lands
  // exactly on a new year.
  EXPECT_EQ(AddSeconds({2030, 1, 1, 0, 0, 0}, 86400LL * 365 * 4 + 86400),
            (DateTime{2034, 1, 1, 0, 0, 0}));
  // One second before 1970 the count is -1, where division that rounds toward zero would pick the
  // wrong day.
  EXPECT_EQ(AddSeconds({1969, 12, 31, 23, 59, 59}, 0), (DateTime{1969, 12, 31, 23, 59, 59}));
}

TEST(Clock, OverrideFixesNow) {
  DateTime fixed{2031, 6, 7, 8, 9, 10};
  SetNowOverride(fixed);
  EXPECT_EQ(Now(), fixed);
  // Clears the override, or later tests in this process would still read 2031.
  SetNowOverride(std::nullopt);
  DateTime real = Now();
  // The real clock can only be checked loosely, as its value differs on every run.
  EXPECT_GE(real.year, 2024);
  EXPECT_TRUE(real.month >= 1 && real.month <= 12);
}

// Relies on nothing earlier in the process having left the flag on, and switches it off again for
// the same reason.
TEST(Program, EditorFlagDefaultsOffAndIsSettable) {
  EXPECT_FALSE(IsEditor());
  SetIsEditor(true);
  EXPECT_TRUE(IsEditor());
  SetIsEditor(false);
  EXPECT_FALSE(IsEditor());
}

}  // namespace
}  // namespace engine
