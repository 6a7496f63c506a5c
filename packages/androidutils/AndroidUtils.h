// Stand-in for the phone's utility package: short on-screen notices (toasts) and the share
// sheet. On the desktop a toast is drawn by the renderer for its duration; every toast and share
// request is also recorded so the automation dump and tests can read what the player was shown.
#pragma once
#include <string>
#include <vector>

namespace androidutils {

struct ToastRecord {
  std::string text;
  bool isLong = false;
  double shownAt = 0;  // unscaled seconds
};

struct ShareRecord {
  std::string subject;
  std::string text;
};

class AndroidUtils {
 public:
  static void ShowToast(const std::string& text, bool longDuration = false);
  // Toasts still on screen at this unscaled time (short ones 2 s, long ones 3.5 s).
  static std::vector<ToastRecord> VisibleToasts(double now);
  static const std::vector<ToastRecord>& ToastsShown();
  static void ShareText(const std::string& subject, const std::string& text);
  static const std::vector<ShareRecord>& SharesRequested();
  static void Reset();
};

}  // namespace androidutils
