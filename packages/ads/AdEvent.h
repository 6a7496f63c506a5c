// A network event: handlers subscribe with +=-style Add and all of them run on Fire, on the
// main thread. The count is visible so callers can tell a double subscription from a single one.
#pragma once
#include <functional>
#include <vector>

namespace ads {

template <typename... Args>
class AdEvent {
 public:
  void Add(std::function<void(Args...)> fn) { handlers_.push_back(std::move(fn)); }
  void Clear() { handlers_.clear(); }
  size_t Count() const { return handlers_.size(); }
  void Fire(Args... args) const {
    // A handler may subscribe more; run only the ones present when the event fired.
    auto copy = handlers_;
    for (auto& h : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace ads
