/*
 * Keeps one local player's sign-in, best score and achievements, and draws their screens through
 * Overlay. A caller of Authenticate waits in signInWaiting_ until EndSignIn settles the dialog,
 * while the other answers wait in later_ for the next BeginFrame. The screens share dialog_, so
 * one is up at a time, and OpenDialog and CloseDialog pair HoldGame with ReleaseGame. Scores and
 * achievements go to Prefs, but the signed-in state lives only in this object.
 */
#include "packages/gameservices/GameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/androidutils/Overlay.h"

using namespace engine;
using androidutils::Overlay;
namespace look = androidutils::look;

namespace gameservices {
namespace {
// The id is part of the key, so changing a configured id leaves the saved best behind under the
// old key.
std::string ScoreKey(const std::string& id) { return "GameServices.Best." + id; }
std::string AchievementKey(const std::string& id) { return "GameServices.Done." + id; }
}  // namespace

GameServices::GameServices(bool interactive) : interactive_(interactive) {}

GameServices::~GameServices() {
  if (dialog_.Get()) Overlay::ForgetHolds();
}

GameServices& GameServices::Current() {
  Engine& eng = Engine::Current();
  if (auto* s = eng.GetSystem<GameServices>()) return *s;
  // A service created on demand is not interactive, so it answers its own sign-in dialog until
  // SetInteractive(true) is called.
  return *eng.AddSystem(std::make_unique<GameServices>(false));
}

// Tries the account entry of the process's user, then USER, then a fixed word, so the result is
// never empty. Returning a std::string copies the name out of getpwuid's static storage, which a
// later call may overwrite.
std::string GameServices::LocalUserName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* u = std::getenv("USER"); u && *u) return u;
  return "Player";
}

void GameServices::BeginFrame() {
  // The queue is taken out before it runs because a callback may call Later again. Its entry then
  // waits for the next frame instead of growing the vector being walked.
  auto run = std::move(later_);
  later_.clear();
  for (auto& p : run) p.run();
  // The strict comparison leaves the dialog up past the frame it opened in: opened in frame 10,
  // even by a callback run just above, it is answered in frame 11 at the earliest.
  if (signInUp_ && !interactive_ && Time::FrameCount() > signInShownFrame_)
    EndSignIn(config_.headlessAnswer != "cancel");
}

Object* GameServices::OpenDialog(const std::string& name, Vec2 size, const std::string& title) {
  Object* root = Overlay::Cover(Overlay::Root(), name, look::kScrim);
  Object* card = Overlay::Panel(root, "card", {0.5f, 0.5f}, {0, 0}, size, look::kCard);
  Overlay::Label(card, "title", {0.5f, 1}, {0, -44}, {size.x - 40, 50}, title, 34, look::kAccent)->bold = true;
  // The full-screen cover is remembered, not the card, so CloseDialog destroys the screen from its
  // root.
  dialog_ = root;
  Overlay::HoldGame();
  return card;
}

void GameServices::CloseDialog() {
  if (Object* o = dialog_.Get()) {
    Engine::Current().Destroy(o);
    dialog_ = nullptr;
    Overlay::ReleaseGame();
  }
}

void GameServices::Authenticate(std::function<void(bool)> done) {
  if (authenticated_) {
    Later([done] {
      if (done) done(true);
    });
    return;
  }
  // Queued before the check below, so a second caller joins the sign-in already on screen and both
  // get the same answer.
  signInWaiting_.push_back(std::move(done));
  if (signInUp_) return;
  if (dialog_.Get()) {
    // Another screen of ours is up; the sign-in replaces it.
    CloseDialog();
  }
  signInUp_ = true;
  signInShownFrame_ = Time::FrameCount();
  Object* card = OpenDialog("GameServicesSignIn", {620, 340}, "Sign in to Lantern Rail games");
  Overlay::Label(card, "message", {0.5f, 0.5f}, {0, 30}, {560, 80},
                 "Keep your best runs and achievements on this computer.", 24, look::kText);
  std::string who = LocalUserName();
  Button* in = Overlay::MakeButton(card, "SignInButton", {0.5f, 0}, {-140, 60}, {250, 60}, "Sign in as " + who);
  in->gameObject->Find("label")->GetComponent<Text>()->fontSize = 22;
  in->onClick.AddListener([this] { PressSignIn(); });
  Button* cancel = Overlay::MakeButton(card, "CancelButton", {0.5f, 0}, {140, 60}, {250, 60}, "Cancel",
                                       look::kCardLight);
  cancel->onClick.AddListener([this] { PressCancel(); });
}

// Settles the sign-in for everyone waiting. The flag, the dialog and the player state are all
// updated before the callbacks run, so a callback sees the final state and may open a screen or
// call Authenticate again.
void GameServices::EndSignIn(bool ok) {
  if (!signInUp_) return;
  signInUp_ = false;
  CloseDialog();
  if (ok) {
    authenticated_ = true;
    playerName_ = LocalUserName();
  }
  // Walking a local list lets a callback that calls Authenticate after a cancel add itself to
  // signInWaiting_ for the new dialog without disturbing this loop.
  auto waiting = std::move(signInWaiting_);
  signInWaiting_.clear();
  for (auto& w : waiting)
    if (w) w(ok);
}

bool GameServices::PressSignIn() {
  if (!signInUp_) return false;
  EndSignIn(true);
  return true;
}

bool GameServices::PressCancel() {
  if (!signInUp_) return false;
  EndSignIn(false);
  return true;
}

bool GameServices::PressClose() {
  // The sign-in dialog cannot be closed this way: its waiting callers would get no answer and
  // signInUp_ would stay set.
  if (signInUp_ || !dialog_.Get()) return false;
  CloseDialog();
  return true;
}

void GameServices::LoadAchievements(std::function<void(std::vector<Achievement>)> done) {
  std::vector<Achievement> list;
  if (authenticated_)
    for (const auto& id : config_.achievementIds) {
      bool c = IsCompleted(id);
      list.push_back({id, c, c ? 100.0 : 0.0});
    }
  // The list is a snapshot from the time of the call; progress reported before the callback runs
  // does not show in it.
  Later([done, list] {
    if (done) done(list);
  });
}

void GameServices::ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) {
  // The answer says whether the report was accepted, not whether it was a new best. With 900
  // stored, a report of 850 yields true and leaves 900 in place.
  bool ok = authenticated_ && !leaderboardId.empty() && leaderboardId == config_.leaderboardId;
  if (ok && score > BestScore(leaderboardId)) {
    // The store keeps 32-bit integers; a best beyond that is kept as text.
    Prefs::SetString(ScoreKey(leaderboardId), std::to_string(score));
  }
  Later([done, ok] {
    if (done) done(ok);
  });
}

long long GameServices::BestScore(const std::string& leaderboardId) const {
  std::string s = Prefs::GetString(ScoreKey(leaderboardId), "");
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // A missing entry or one with trailing characters counts as 0, so "12x" reads as 0 rather than
  // 12. It follows that only scores above 0 are ever stored as a first best.
  return (s.empty() || *end) ? 0 : v;
}

void GameServices::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
  bool known = std::find(config_.achievementIds.begin(), config_.achievementIds.end(), achievementId) !=
               config_.achievementIds.end();
  bool ok = authenticated_ && known;
  // Partial progress is accepted but not kept: 60 percent answers true and leaves the achievement
  // open. Nothing here clears the mark once it is set.
  if (ok && percent >= 100) Prefs::SetInt(AchievementKey(achievementId), 1);
  Later([done, ok] {
    if (done) done(ok);
  });
}

bool GameServices::IsCompleted(const std::string& achievementId) const {
  return Prefs::GetInt(AchievementKey(achievementId), 0) == 1;
}

void GameServices::ShowLeaderboardUI() {
  if (dialog_.Get()) return;
  Object* card = OpenDialog("GameServicesLeaderboard", {620, 380}, "Leaderboard");
  std::string line = authenticated_ ? "1.  " + playerName_ + "   " + std::to_string(BestScore(config_.leaderboardId))
                                    : "Sign in to keep your scores.";
  Overlay::Label(card, "entries", {0.5f, 0.5f}, {0, 20}, {560, 160}, line, 28, look::kText);
  Button* close = Overlay::MakeButton(card, "CloseButton", {0.5f, 0}, {0, 56}, {220, 56}, "CLOSE");
  close->onClick.AddListener([this] { PressClose(); });
}

void GameServices::ShowAchievementsUI() {
  if (dialog_.Get()) return;
  // The card grows by 52 per row, the same step the rows use below, so the two must change
  // together. Three achievements give a height of 356, with rows at -110, -162 and -214.
  float h = 200 + 52.0f * config_.achievementIds.size();
  Object* card = OpenDialog("GameServicesAchievements", {680, h}, "Achievements");
  for (size_t i = 0; i < config_.achievementIds.size(); ++i) {
    bool done = authenticated_ && IsCompleted(config_.achievementIds[i]);
    // Titles are matched to ids by index; a shorter title list falls back to a number counted from
    // 1.
    std::string title = i < config_.achievementTitles.size() ? config_.achievementTitles[i]
                                                             : "Achievement " + std::to_string(i + 1);
    Overlay::Label(card, "row" + std::to_string(i), {0.5f, 1}, {0, -110 - 52.0f * i}, {600, 44},
                   (done ? "[x]  " : "[ ]  ") + title, 26, done ? look::kGood : look::kMuted,
                   TextAnchor::MiddleLeft);
  }
  Button* close = Overlay::MakeButton(card, "CloseButton", {0.5f, 0}, {0, 50}, {220, 56}, "CLOSE");
  close->onClick.AddListener([this] { PressClose(); });
}

}  // namespace gameservices
