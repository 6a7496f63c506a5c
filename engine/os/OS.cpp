#include "engine/os/OS.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

// ---- Links ----

constexpr size_t kMaxUrlLength = 2048;

std::function<bool(const std::string&)> gOpener;
std::vector<std::string> gOpened;

// For log lines: a refused URL may carry a newline meant to forge a second line.
std::string Printable(const std::string& s) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// RFC 3986's unreserved, gen-delims and sub-delims, less ' and $: xdg-open is itself a shell
// script and some of its versions have quoted badly, and no link the game opens needs them.
bool UriChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  static const char kAllowed[] = "-._~:/?#[]@!&()*+,;=%";
  return c != 0 && std::strchr(kAllowed, c) != nullptr;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool SpawnXdgOpen(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser launcher has no business reading the game's input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log("OpenURL: cannot start xdg-open (" + std::string(std::strerror(rc)) + ")");
    return false;
  }
  // Reap the launcher so it does not linger as a zombie; it exits as soon as it has handed off.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// ---- Date and time ----

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

long long DaysFromCivil(long long y, long long m, long long d) {
  y -= m <= 2;
  const long long era = FloorDiv(y, 400);
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = FloorDiv(z, 146097);
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool Valid(const DateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::tm ToTm(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  long long days = DaysFromCivil(t.year, t.month, t.day);
  tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  tm.tm_yday = static_cast<int>(days - DaysFromCivil(t.year, 1, 1));
  tm.tm_isdst = -1;
  return tm;
}

struct TextForm {
  std::locale locale;
  std::string format;
};

const TextForm& FixedForm() {
  static const TextForm form{std::locale::classic(), "%m/%d/%Y %H:%M:%S"};
  return form;
}

std::string Format(const TextForm& form, const DateTime& t) {
  std::tm tm = ToTm(t);
  std::ostringstream out;
  out.imbue(form.locale);
  out << std::put_time(&tm, form.format.c_str());
  return out.str();
}

std::optional<DateTime> Parse(const TextForm& form, const std::string& text) {
  std::istringstream in(text);
  in.imbue(form.locale);
  // libstdc++ stops quietly when the text ends before the format does, so every field starts
  // as a marker value and a field still holding it was never read.
  constexpr int kUnread = INT_MIN;
  std::tm tm{};
  tm.tm_year = tm.tm_mon = tm.tm_mday = tm.tm_hour = tm.tm_min = tm.tm_sec = kUnread;
  in >> std::get_time(&tm, form.format.c_str());
  if (in.fail()) return std::nullopt;
  for (int field : {tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec})
    if (field == kUnread) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;  // trailing text: not what was written
  DateTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  if (!Valid(t)) return std::nullopt;
  return t;
}

// A form is used only if what it writes reads back: two-digit years and 12-hour clocks the
// parser cannot read would otherwise turn saved timers into garbage.
bool RoundTrips(const TextForm& form) {
  const DateTime probes[] = {{2099, 12, 31, 23, 59, 58}, {2031, 1, 2, 3, 4, 5},
                             {1987, 7, 14, 13, 30, 0}};
  for (const auto& p : probes) {
    auto back = Parse(form, Format(form, p));
    if (!back || !(*back == p)) return false;
  }
  return true;
}

TextForm gForm = FixedForm();
bool gFormChosen = false;

const TextForm& CurrentForm() {
  if (!gFormChosen) SetDateTimeLocale("");
  return gForm;
}

std::optional<DateTime> gNowOverride;
bool gIsEditor = false;

}  // namespace

std::optional<std::string> CheckURL(const std::string& url, std::string* whyNot) {
  auto refuse = [&](const char* reason) -> std::optional<std::string> {
    if (whyNot) *whyNot = reason;
    return std::nullopt;
  };
  if (url.empty()) return refuse("empty");
  // Browsers and launchers have their own limits around this length; no link of ours comes close.
  if (url.size() > kMaxUrlLength) return refuse("longer than 2048 characters");
  if (url[0] == '-') return refuse("starts with '-'");
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c >= 0x7f) return refuse("whitespace, control or non-ASCII character");
    if (!UriChar(c)) return refuse("character not allowed in a link");
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return refuse("broken %-escape");
    // An escaped NUL cuts the link short in whatever C code decodes it further down the line.
    if (c == '%' && url[i + 1] == '0' && url[i + 2] == '0') return refuse("escaped NUL (%00)");
  }
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return refuse("no scheme");
  std::string scheme = Lower(url.substr(0, colon));
  std::string rest = url.substr(colon + 1);

  if (scheme == "market") {
    static const std::string kPrefix = "//details?id=";
    if (rest.compare(0, kPrefix.size(), kPrefix) != 0) return refuse("unsupported store link");
    std::string package = rest.substr(kPrefix.size());
    if (package.empty()) return refuse("store link without a package");
    for (char c : package)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_')
        return refuse("store link with a malformed package");
    return "https://play.google.com/store/apps/details?id=" + package;
  }
  if (scheme != "http" && scheme != "https") return refuse("scheme not allowed");
  if (rest.compare(0, 2, "//") != 0) return refuse("no host");
  std::string authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (authority.find('@') != std::string::npos) return refuse("user name in link");
  std::string host = authority;
  std::string port;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return refuse("malformed host");
    host = authority.substr(1, close - 1);
    in6_addr address{};
    if (inet_pton(AF_INET6, host.c_str(), &address) != 1)
      return refuse("bracketed host is not an IPv6 address");
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return refuse("malformed host");
      port = after.substr(1);
    }
  } else {
    size_t p = authority.find(':');
    if (p != std::string::npos) {
      host = authority.substr(0, p);
      port = authority.substr(p + 1);
    }
    if (host.find_first_of("[]") != std::string::npos) return refuse("malformed host");
  }
  if (host.empty()) return refuse("empty host");
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return refuse("malformed port");
  if (port.size() > 5 || (!port.empty() && std::stol(port) > 65535)) return refuse("port above 65535");
  return url;
}

bool OpenURL(const std::string& url) {
  std::string whyNot;
  auto target = CheckURL(url, &whyNot);
  if (!target) {
    Log("OpenURL: refused \"" + Printable(url) + "\" (" + whyNot + ")");
    return false;
  }
  gOpened.push_back(*target);
  return gOpener ? gOpener(*target) : SpawnXdgOpen(*target);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { gOpener = std::move(opener); }
const std::vector<std::string>& OpenedUrls() { return gOpened; }
void ClearOpenedUrls() { gOpened.clear(); }

DateTime Now() {
  if (gNowOverride) return *gNowOverride;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A leap second (tm_sec 60) is folded into the second before it.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

void SetNowOverride(std::optional<DateTime> fixed) { gNowOverride = fixed; }

bool SetDateTimeLocale(const std::string& name) {
  gFormChosen = true;
  gForm = FixedForm();
  if (name == "C" || name == "POSIX") return true;
  std::locale locale;
  try {
    locale = std::locale(name.c_str());
  } catch (const std::exception&) {
    // An unknown LANG is common on minimal systems; the fixed form is always available.
    return false;
  }
  TextForm candidate{locale, "%x %X"};
  if (!RoundTrips(candidate)) return false;
  gForm = candidate;
  return true;
}

std::string FormatDateTime(const DateTime& t) {
  // Normalised first: a month of 13 would index past a locale's table of month names.
  return Format(CurrentForm(), FromCivilSeconds(ToCivilSeconds(t)));
}

std::optional<DateTime> ParseDateTime(const std::string& text) {
  static const TextForm kIso{std::locale::classic(), "%Y-%m-%d %H:%M:%S"};
  static const TextForm kIsoT{std::locale::classic(), "%Y-%m-%dT%H:%M:%S"};
  for (const TextForm* form : {&CurrentForm(), &FixedForm(), &kIso, &kIsoT})
    if (auto t = Parse(*form, text)) return t;
  return std::nullopt;
}

long long ToCivilSeconds(const DateTime& t) {
  // Months outside 1..12 carry into the year; days, hours and so on simply add up.
  long long month0 = t.month - 1;
  long long year = t.year + FloorDiv(month0, 12);
  long long month = month0 - FloorDiv(month0, 12) * 12 + 1;
  long long days = DaysFromCivil(year, month, 1) + (t.day - 1);
  return days * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

DateTime FromCivilSeconds(long long seconds) {
  long long days = FloorDiv(seconds, 86400);
  long long rest = seconds - days * 86400;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

long long SecondsBetween(const DateTime& a, const DateTime& b) {
  return ToCivilSeconds(b) - ToCivilSeconds(a);
}

DateTime AddSeconds(const DateTime& t, long long seconds) {
  return FromCivilSeconds(ToCivilSeconds(t) + seconds);
}

bool IsEditor() { return gIsEditor; }
void SetIsEditor(bool editor) { gIsEditor = editor; }

}  // namespace engine
