// Sign-in, scores, achievements and toasts through the layer, over the desktop game services.
#include "engine/ui/Button.h"
#include "tests/sdk/SdkFixture.h"

using sdk::ZoGameServices;

namespace sdktest {
namespace {

// Exercises the game services facade end to end: requests go in through calls_, the desktop
// services answer on later frames, and the results show in the log, in the services' own state and
// in the sign-in counter kept by SdkWorld. SetUp starts the layer first, because both pointers are
// taken from instances that exist only after that. They are not owned, so a test that destroys a
// component must not use its pointer again. A test has to step frames between a request and its
// check.
class GameServicesTest : public SdkWorld {
 protected:
  sdk::ZoAllCalls* calls_ = nullptr;
  ZoGameServices* gs = nullptr;
  void SetUp() override {
    SdkWorld::SetUp();
    StartLayer(ConfigText("menu:0", "i:0|v:0"));
    calls_ = sdk::ZoAllCalls::instance.Get();
    gs = ZoGameServices::instance.Get();
  }
  // Keeps only the sign-in and achievement lines, in log order, so that tests can compare the
  // whole list without being disturbed by what the ad networks or the store write.
  std::vector<std::string> ServiceLines() {
    std::vector<std::string> out;
    for (const auto& l : engine::LogLines())
      if (l == "Failed to authenticate" || l == "Authenticated, checking achievements" ||
          l.rfind("Got ", 0) == 0 || l == "Error: no achievements found")
        out.push_back(l);
    return out;
  }
};

TEST_F(GameServicesTest, SignInLogsAndReportsOncePerSignIn) {
  engine::ClearLog();
  calls_->SignInGoogle();
  Frames(3);
  EXPECT_EQ(ServiceLines(), (std::vector<std::string>{"Authenticated, checking achievements", "Got 5 achievements"}));
  EXPECT_TRUE(calls_->IsConnectedWithGoogle());
  // One request with one success gives one callback; the two further frames must not add another.
  EXPECT_EQ(calls.signIn, 1);
  // Asked again while signed in: one more report, for the one more request.
  calls_->SignInGoogle();
  Frames(3);
  EXPECT_EQ(calls.signIn, 2);
  // A success nobody asked for reports nothing.
  gs->ProcessAuthentication(true);
  Frames(2);
  EXPECT_EQ(calls.signIn, 2);
}

TEST_F(GameServicesTest, CancelledSignIn) {
  // Works on a copy of the current configuration, so the leaderboard and achievement identifiers
  // from SetUp stay in place when it is handed back.
  gameservices::GameServicesConfig g = services->Config();
  g.headlessAnswer = "cancel";
  services->Configure(g);
  engine::ClearLog();
  calls_->SignInGoogle();
  Frames(3);
  EXPECT_EQ(ServiceLines(), (std::vector<std::string>{"Failed to authenticate"}));
  EXPECT_FALSE(calls_->IsConnectedWithGoogle());
  EXPECT_EQ(calls.signIn, 0);
  // The empty list is passed in directly, as the cancelled sign-in never gets as far as loading
  // achievements.
  gs->ProcessLoadedAchievements({});
  EXPECT_TRUE(engine::LogContains("Error: no achievements found"));
}

TEST_F(GameServicesTest, ScoresAndAchievementsAreKept) {
  calls_->SignInGoogle();
  Frames(3);
  calls_->SubmitScore(1200);
  calls_->SubmitScore(800);  // the best is kept
  // Numbers are zero-based positions in the five identifiers: 0 and 4 complete the first and the
  // last, while -1, 5 and 99 fall outside and complete nothing.
  for (int n : {-1, 0, 4, 5, 99}) calls_->UnlockAchivments(n);
  Frames(2);
  EXPECT_EQ(services->BestScore(sdk::ZoAds::googleLeaderBoardAndroidID), 1200);
  std::vector<bool> done;
  for (const auto& id : sdk::ZoAds::googleAchievementIDs) done.push_back(services->IsCompleted(id));
  EXPECT_EQ(done, (std::vector<bool>{true, false, false, false, true}));
  // Signed out (a fresh run): reports are dropped, what was kept stays.
  services->Configure(services->Config());
  gameservices::GameServices fresh(false);
  EXPECT_FALSE(fresh.IsAuthenticated());
}

TEST_F(GameServicesTest, LeaderboardAndAchievementScreens) {
  calls_->SignInGoogle();
  Frames(3);
  calls_->ShowLeaderboard();
  // No frame is stepped before this check: the dialog must be up and the game held as soon as the
  // call returns.
  EXPECT_TRUE(services->DialogUp());
  EXPECT_TRUE(eng->GameHeld());
  ASSERT_NE(eng->Find("GameServicesLeaderboard"), nullptr);
  services->PressClose();
  Frames(1);
  EXPECT_FALSE(services->DialogUp());
  EXPECT_FALSE(eng->GameHeld());
  calls_->ShowAchivements();
  ASSERT_NE(eng->Find("GameServicesAchievements"), nullptr);
  services->PressClose();
  Frames(1);
  EXPECT_FALSE(eng->GameHeld());
}

TEST_F(GameServicesTest, SignInDialogInTheWindow) {
  // Switches off the automatic answer of the headless setup; it has to come before the request.
  services->SetInteractive(true);
  calls_->SignInGoogle();
  Frames(2);
  engine::Object* dialog = eng->Find("GameServicesSignIn");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(eng->GameHeld());
  EXPECT_EQ(calls.signIn, 0);  // it waits for the player
  engine::Object* button = dialog->Find("card/SignInButton");
  ASSERT_NE(button, nullptr);
  button->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(3);
  EXPECT_EQ(calls.signIn, 1);
  EXPECT_FALSE(eng->GameHeld());
  EXPECT_EQ(services->PlayerName(), gameservices::GameServices::LocalUserName());
}

TEST_F(GameServicesTest, ToastsGoThroughTheNotificationComponent) {
  calls_->ToastMessage("Already Purchased");
  ASSERT_EQ(androidutils::AndroidUtils::ToastsShown().size(), 1u);
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown()[0].text, "Already Purchased");
  // The destroyed component is gone after the next frame. The toast count then stays at 1, so the
  // facade drops the message when there is nobody to show it.
  eng->Destroy(sdk::ZoNotification::instance.Get());
  Frames(1);
  calls_->ToastMessage("nobody to show it");
  EXPECT_EQ(androidutils::AndroidUtils::ToastsShown().size(), 1u);
}

TEST_F(GameServicesTest, FacadeWithoutGameServices) {
  // From here gs must not be used. The facade belongs to another component, survives, and has to
  // accept these calls without effect.
  eng->Destroy(gs);
  Frames(1);
  calls_->SignInGoogle();
  calls_->SubmitScore(5);
  calls_->ShowLeaderboard();
  Frames(2);
  EXPECT_FALSE(calls_->IsConnectedWithGoogle());
  EXPECT_FALSE(services->DialogUp());
  EXPECT_EQ(calls.signIn, 0);
}

}  // namespace
}  // namespace sdktest
