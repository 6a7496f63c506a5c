/*
 * Records toasts and share requests in two process-wide lists that grow until Reset. Visibility is
 * not stored: VisibleToasts works it out from each toast's start time and the time it is given.
 */
#include "packages/androidutils/AndroidUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace androidutils {
namespace {
std::vector<ToastRecord>& Toasts() {
  static std::vector<ToastRecord> t;
  return t;
}
std::vector<ShareRecord>& Shares() {
  static std::vector<ShareRecord> s;
  return s;
}
}  // namespace

void AndroidUtils::ShowToast(const std::string& text, bool longDuration) {
  Toasts().push_back({text, longDuration, engine::Time::Unscaled()});
}

std::vector<ToastRecord> AndroidUtils::VisibleToasts(double now) {
  std::vector<ToastRecord> out;
  for (const auto& t : Toasts()) {
    double life = t.isLong ? 3.5 : 2.0;
    // The end is exclusive: a short toast shown at 10.0 is visible at 11.9 and gone at 12.0.
    if (now >= t.shownAt && now < t.shownAt + life) out.push_back(t);
  }
  return out;
}

// A reference to the live list, so later toasts appear in it and Reset empties it.
const std::vector<ToastRecord>& AndroidUtils::ToastsShown() { return Toasts(); }

void AndroidUtils::ShareText(const std::string& subject, const std::string& text) {
  // The desktop has no share sheet; the request is kept (and logged) instead.
  Shares().push_back({subject, text});
  // Flattened in a copy, so the stored record keeps its line breaks.
  std::string oneLine = text;
  for (char& c : oneLine)
    if (c == '\n' || c == '\r') c = ' ';  // one log line per share
  engine::Log("SHARE: [" + subject + "] " + oneLine);
}

const std::vector<ShareRecord>& AndroidUtils::SharesRequested() { return Shares(); }

void AndroidUtils::Reset() {
  Toasts().clear();
  Shares().clear();
}

}  // namespace androidutils
