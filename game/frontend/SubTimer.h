// A countdown to a date-time stamp kept in the save store: it shows the time left through a
// format string in 3D text meshes, an interface text and a legacy overlay text, and once the
// stamp has passed it tells the other components of its object "GainSomethingByTime" (the daily
// reward listens). A receiver that has paid sends "StartNextTime" back and the timer stores now
// plus its interval. The countdown is worked out from the stamp and the device clock at every
// update, so it survives restarts and follows a moved clock.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GUIText;
class Text;
class TextMesh;
}  // namespace engine

namespace game {

// A word for the format string: takes nothing, returns the word's current text.
using lootWord = std::function<std::string()>;

class SubTimer : public engine::Component {
  LR_COMPONENT(SubTimer)
 public:
  SubTimer() = default;
  // A copy registers its own countdown word on creation instead of keeping the original's.
  SubTimer(const SubTimer& o);

  std::vector<engine::Ref<engine::TextMesh>> timeText;
  engine::Ref<engine::Text> timeTextUI;
  engine::Ref<engine::GUIText> timeTextGui;
  std::string prefString;
  std::string dicKeyType;
  bool initialized = false;
  std::string emptyText;
  float updateDelay = 1;  // seconds; 0 or less switches the display off
  bool isDone = true;
  bool isbyValue = false;
  std::string text = "{0}";
  std::vector<std::string> keys;
  std::map<std::string, lootWord> lootWords;
  float lastTime = 0;  // unscaled seconds of the last label update
  bool shouldContinuToNextTime = false;
  int secondsToGo = 0;
  int minuteToGo = 30;
  int hoursToGo = 0;

  void Awake() override;
  void Update() override;

  void StartNextTime();
  void UpdateStuff();
  void UpdateLabel();
  // The text this timer's own word gives now (and what it does when the stamp has passed).
  std::string CountdownWord();

  // "{0}", "{1,-5}", "{{" as the composite format writes them. Arguments are texts, so a format
  // after ':' has nothing to shape and is ignored; a placeholder without an argument, or a stray
  // brace, makes the result nullopt.
  static std::optional<std::string> FormatText(const std::string& format,
                                               const std::vector<std::string>& args);
  // The countdown text for a span of whole seconds that is still ahead (> 0): "mm:ss" under one
  // day (the hours are not shown), "N Days" from one day on.
  static std::string RemainingText(long long seconds);

  LR_METHODS(LR_METHOD(StartNextTime), LR_METHOD(UpdateStuff), LR_METHOD(UpdateLabel))

 private:
  bool ownsWord_ = false;      // lootWords[dicKeyType] is this timer's countdown
  bool loggedBadStamp_ = false;
  bool loggedBadFormat_ = false;
};

}  // namespace game
