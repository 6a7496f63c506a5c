// The desktop game-services package: sign-in of the local player (a dialog in the window that
// signs in as the computer's user, or is cancelled), one leaderboard and a set of achievements
// kept in the save store, and leaderboard and achievement screens over the game. Results arrive
// on the main thread, never inside the call that asked. Without a player (headless runs, tests)
// the sign-in dialog answers on the next frame as configured.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace gameservices {

struct Achievement {
  std::string id;
  bool completed = false;
  double percentCompleted = 0;
};

struct GameServicesConfig {
  std::string leaderboardId;
  std::vector<std::string> achievementIds;
  std::vector<std::string> achievementTitles;  // shown on the achievements screen, by index
  // The sign-in dialog's answer when no player is there: "signin" or "cancel".
  std::string headlessAnswer = "signin";
};

class GameServices : public engine::EngineSystem {
 public:
  explicit GameServices(bool interactive);
  ~GameServices() override;
  static GameServices& Current();

  int Order() const override { return -39; }
  void BeginFrame() override;

  void Configure(const GameServicesConfig& cfg) { config_ = cfg; }
  const GameServicesConfig& Config() const { return config_; }
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool on) { interactive_ = on; }

  // Opens the sign-in dialog (or answers at once when already signed in).
  void Authenticate(std::function<void(bool)> done);
  bool IsAuthenticated() const { return authenticated_; }
  const std::string& PlayerName() const { return playerName_; }
  // The configured achievements with their state; an empty list when not signed in.
  void LoadAchievements(std::function<void(std::vector<Achievement>)> done);
  // Keeps the best score of the leaderboard. Fails when signed out or the id is unknown.
  void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done);
  // 100 or more completes the achievement (for good).
  void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done);
  long long BestScore(const std::string& leaderboardId) const;
  bool IsCompleted(const std::string& achievementId) const;

  void ShowLeaderboardUI();
  void ShowAchievementsUI();
  bool DialogUp() const { return dialog_.Get() != nullptr; }
  // The dialog's buttons, for the player and for tests.
  bool PressSignIn();
  bool PressCancel();
  bool PressClose();

  // The name the sign-in dialog offers: the computer's user.
  static std::string LocalUserName();

 private:
  struct Pending {
    std::function<void()> run;
  };
  void Later(std::function<void()> fn) { later_.push_back({std::move(fn)}); }
  engine::Object* OpenDialog(const std::string& name, engine::Vec2 size, const std::string& title);
  void CloseDialog();
  void EndSignIn(bool ok);

  GameServicesConfig config_;
  bool interactive_;
  bool authenticated_ = false;
  std::string playerName_;
  std::vector<std::function<void(bool)>> signInWaiting_;
  uint64_t signInShownFrame_ = 0;
  bool signInUp_ = false;
  std::vector<Pending> later_;
  engine::Ref<engine::Object> dialog_;
};

}  // namespace gameservices
