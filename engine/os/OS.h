// Operating-system services the game needs: opening a link in the browser or store, the local
// date and time with a text form that reads back, and the editor flag. Every piece has a test
// hook, because tests and the headless runner must neither launch a browser nor depend on the
// wall clock. Main thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// ---- Links ----

// Opens an http(s) link, or a store link "market://details?id=PKG" (on the desktop that becomes
// the store's web page). Anything else is refused with a log line and false: other schemes,
// empty hosts, user names in the authority, whitespace, control and non-ASCII characters,
// characters outside RFC 3986 (%-escapes are fine). The browser is started with posix_spawnp as
// "xdg-open <url>", the URL one argument, never through a shell.
bool OpenURL(const std::string& url);

// The URL OpenURL would launch, or nullopt (with the reason) when it refuses it. No side effects.
std::optional<std::string> CheckURL(const std::string& url, std::string* whyNot = nullptr);

// Replaces the launcher; tests and the headless runner record instead of starting a browser.
// Pass nullptr to go back to xdg-open. The opener's result is OpenURL's result.
void SetUrlOpener(std::function<bool(const std::string&)> opener);
// Every URL handed to the opener (after the store-link mapping), oldest first.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

// ---- Date and time ----

// Civil (wall clock) date and time, no time zone: month 1-12, day 1-31, hour 0-23.
struct DateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

// The local date and time, or the override while one is set.
DateTime Now();
void SetNowOverride(std::optional<DateTime> fixed);

// The user's locale's short date and long time ("%x %X"), provided that locale's form reads
// back to the same value; otherwise (the C locale writes two-digit years) the C conventions with
// a four-digit year: "12/31/2030 23:59:59".
std::string FormatDateTime(const DateTime& t);
// Reads what FormatDateTime writes, whichever of the two forms was in use when it was written,
// and "YYYY-MM-DD HH:MM:SS". Unreadable or impossible dates give nullopt; the caller logs.
std::optional<DateTime> ParseDateTime(const std::string& text);
// Chooses the locale for both directions: "" is the user's (the default), "C" the fixed form the
// deterministic runner uses. Returns false, and keeps the fixed form, when the named locale does
// not exist or its form does not read back.
bool SetDateTimeLocale(const std::string& name);

// Civil-time arithmetic: every day has 86,400 seconds, so a daylight-saving change in between
// moves nothing. SecondsBetween is b - a.
long long ToCivilSeconds(const DateTime& t);
DateTime FromCivilSeconds(long long seconds);
long long SecondsBetween(const DateTime& a, const DateTime& b);
DateTime AddSeconds(const DateTime& t, long long seconds);

// ---- Program ----

// True inside the editor; false in the game. Tests set it.
bool IsEditor();
void SetIsEditor(bool editor);

}  // namespace engine
