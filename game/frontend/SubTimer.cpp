/*
 * Refills a label at a set interval, and the same refill is what sets off the reward. Update paces
 * UpdateLabel, which asks the lootWords entry named by each key for its text and hands the results
 * to FormatText. Awake registers CountdownWord as one of those entries, so a passed stamp is acted
 * on when that word is evaluated, not by a separate check. For the countdown to run by itself,
 * dicKeyType therefore has to be among keys.
 */
#include "game/frontend/SubTimer.h"

#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/os/OS.h"
#include "engine/store/Prefs.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace game {

SubTimer::SubTimer(const SubTimer& o)
    : engine::Component(o),
      timeText(o.timeText),
      timeTextUI(o.timeTextUI),
      timeTextGui(o.timeTextGui),
      prefString(o.prefString),
      dicKeyType(o.dicKeyType),
      initialized(o.initialized),
      emptyText(o.emptyText),
      updateDelay(o.updateDelay),
      isDone(o.isDone),
      isbyValue(o.isbyValue),
      text(o.text),
      keys(o.keys),
      lootWords(o.lootWords),
      lastTime(o.lastTime),
      shouldContinuToNextTime(o.shouldContinuToNextTime),
      secondsToGo(o.secondsToGo),
      minuteToGo(o.minuteToGo),
      hoursToGo(o.hoursToGo) {
  // The original's countdown word reads the original; the copy registers its own at creation.
  if (o.ownsWord_) {
    lootWords.erase(dicKeyType);
    // Awake skips an initialized timer, so the flag has to be cleared together with the entry.
    initialized = false;
  }
}

void SubTimer::Awake() {
  if (initialized) return;
  // The word holds a Ref, not a bare pointer, and yields an empty text once the Ref no longer
  // resolves.
  lootWords[dicKeyType] = [self = engine::Ref<SubTimer>(this)]() -> std::string {
    SubTimer* t = self.Get();
    return t ? t->CountdownWord() : std::string();
  };
  ownsWord_ = true;
  initialized = true;
}

void SubTimer::Update() {
  // Written as a negation so that a NaN delay switches the display off too.
  if (!(updateDelay > 0)) return;
  double now = engine::Time::Unscaled();
  if (now < static_cast<double>(lastTime) + updateDelay) return;
  lastTime = static_cast<float>(now);
  UpdateLabel();
}

void SubTimer::StartNextTime() {
  // Widened before multiplying so that large hour counts do not overflow int. The defaults give 0
  // * 3600 + 30 * 60 + 0 = 1800 seconds.
  long long span = static_cast<long long>(hoursToGo) * 3600 + static_cast<long long>(minuteToGo) * 60 +
                   secondsToGo;
  engine::Prefs::SetString(prefString,
                           engine::FormatDateTime(engine::AddSeconds(engine::Now(), span)));
}

void SubTimer::UpdateStuff() {
  if (gameObject) gameObject->SendMessage("GainSomethingByTime", false);
}

// Arguments keep the order of keys, so {0} is the word of keys[0]. A key without a usable word
// still fills its place with emptyText, which keeps the later indexes right. A key listed twice
// runs its word twice, side effects included.
void SubTimer::UpdateLabel() {
  std::vector<std::string> args;
  args.reserve(keys.size());
  for (const std::string& k : keys) {
    auto it = lootWords.find(k);
    args.push_back(it != lootWords.end() && it->second ? it->second() : emptyText);
  }
  std::optional<std::string> formatted = FormatText(text, args);
  if (!formatted) {
    if (!loggedBadFormat_) {
      engine::Log("SubTimer: [" + prefString + "] the format \"" + text +
                  "\" does not fit its words; shown as written");
      loggedBadFormat_ = true;
    }
    formatted = text;
  }
  for (auto& mesh : timeText)
    if (mesh) mesh->text = *formatted;
  if (timeTextGui) timeTextGui->text = *formatted;
  if (timeTextUI) timeTextUI->text = *formatted;
}

std::string SubTimer::CountdownWord() {
  std::string stored = engine::Prefs::GetString(prefString);
  std::optional<engine::DateTime> stamp = engine::ParseDateTime(stored);
  // Stays 0 when the stamp cannot be parsed, which leads into the branch for a passed stamp below.
  long long remaining = 0;
  if (stamp) {
    remaining = engine::SecondsBetween(engine::Now(), *stamp);
  } else if (!loggedBadStamp_) {
    // Nothing to count down to: treat it as due, so the reward is offered and its claim (or the
    // rescheduling) writes a good stamp in its place.
    engine::Log("SubTimer: [" + prefString + "] unreadable stamp \"" + stored +
                "\", counted as passed");
    loggedBadStamp_ = true;
  }
  if (remaining <= 0) {
    // The new stamp is stored before the message goes out, so a receiver that reads it finds the
    // next due time. Without this flag the message is repeated at every evaluation until something
    // moves the stamp.
    if (shouldContinuToNextTime) {
      engine::Log("Sala yah ku update hora");
      StartNextTime();
    }
    UpdateStuff();
    return emptyText;
  }
  return RemainingText(remaining);
}

// For example 3725 seconds, which is 1 h 2 min 5 s, gives "02:05", and 90000 gives "1 Days"
// because the division drops the remainder.
std::string SubTimer::RemainingText(long long seconds) {
  if (seconds < 86400) return fmt::format("{:02}:{:02}", (seconds / 60) % 60, seconds % 60);
  return fmt::format("{} Days", seconds / 86400);
}

// Scans once from left to right, copying plain characters and replacing placeholders. Inserted
// arguments are not scanned again, so braces inside them are harmless.
std::optional<std::string> SubTimer::FormatText(const std::string& format,
                                                const std::vector<std::string>& args) {
  std::string out;
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t close = format.find('}', i + 1);
    if (close == std::string::npos) return std::nullopt;
    std::string body = format.substr(i + 1, close - i - 1);
    i = close + 1;
    std::string indexPart = body.substr(0, body.find_first_of(",:"));
    std::string alignPart;
    // A comma counts as alignment only before the colon. With no colon find returns npos, the
    // largest value, so the comparison still holds. "1,-5:x" splits into index "1" and alignment
    // "-5".
    if (size_t comma = body.find(','); comma != std::string::npos && comma < body.find(':'))
      alignPart = body.substr(comma + 1, body.find(':') == std::string::npos
                                             ? std::string::npos
                                             : body.find(':') - comma - 1);
    auto trim = [](std::string s) {
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
      while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
      return s;
    };
    indexPart = trim(indexPart);
    // Six digits at most keep the number well within the range of strtoul.
    if (indexPart.empty() || indexPart.size() > 6) return std::nullopt;
    for (char d : indexPart)
      if (!std::isdigit(static_cast<unsigned char>(d))) return std::nullopt;
    size_t index = std::strtoul(indexPart.c_str(), nullptr, 10);
    if (index >= args.size()) return std::nullopt;
    const std::string& arg = args[index];
    long width = 0;
    if (!alignPart.empty()) {
      alignPart = trim(alignPart);
      char* end = nullptr;
      width = std::strtol(alignPart.c_str(), &end, 10);
      // Requires the whole alignment to be a number and bounds the padding one placeholder can
      // add.
      if (alignPart.empty() || *end != '\0' || width > 1000 || width < -1000) return std::nullopt;
    }
    size_t pad = static_cast<size_t>(std::labs(width));
    // Positive widths pad on the left, negative ones on the right: "ab" with 5 gets three spaces
    // before it, with -5 three after. A longer argument is kept whole.
    if (pad > arg.size() && width > 0) out.append(pad - arg.size(), ' ');
    out += arg;
    if (pad > arg.size() && width < 0) out.append(pad - arg.size(), ' ');
  }
  return out;
}

}  // namespace game
