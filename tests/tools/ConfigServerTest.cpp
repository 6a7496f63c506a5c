// The maker's server for the desktop, and the layer's configuration request against it: the
// server's text, the server down, a slow answer, garbage and extra pieces.
#include "tools/server/ConfigServer.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "content/Content.h"
#include "tests/sdk/SdkFixture.h"

namespace fs = std::filesystem;

namespace sdktest {
namespace {

// Tests the configuration server directly with an HTTP client, and then through the layer that
// requests its text at start-up. SetUp writes the files to be served, Serve starts the server, and
// PointLayerAt sets the address and app id, which must happen before the layer is made. The layer
// is given a default text as well, so each test can tell from `strFull` whether the answer or the
// default was parsed. The last test takes the same path through the program's own settings and
// systems.
const char* kServerText =
    "5#com.test#testgame#url:x#menu:0|settings:0|levelSel:0|upgrade:0|store:0|loading:OFF|modeSel:0|levelCom:c|"
    "levelFail:0|gameWin:0|paused:0|other:0#i:45|v:15#|||||show:no#|||||show:no#|||||show:no#h:|||show:Yes#"
    "rate:Yes#banner:yes#cbanner:no#rv:Yes#notification:no#share:no";

// Some tests call TearDown and SetUp by hand to get a second fresh world, so the pair must stay
// repeatable. Neither clears `serverLog`, which then holds lines from both rounds.
class ConfigServerTest : public SdkWorld {
 protected:
  fs::path dir;
  std::unique_ptr<lrserver::ConfigServer> server;
  // Taken by the log callback that appends to `serverLog` and by ServerLogged, which reads it.
  std::mutex logMutex;
  std::vector<std::string> serverLog;

  void SetUp() override {
    SdkWorld::SetUp();
    dir = fs::temp_directory_path() / ("lr-server-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "images");
    // Lies beside the two served directories, so one ".." from either of them would lead to it.
    fs::create_directories(dir / "secret");
    // The file ends in a newline that kServerText lacks, so comparing bodies with kServerText also
    // checks that the server drops it.
    Write("config/testgame.txt", std::string(kServerText) + "\n");
    // Has no "#", so the whole text is a single piece and the later ones are absent.
    Write("config/garbage.txt", "<html>\x01\x02 not a configuration at all");
    // The known pieces come first and three more follow, the last with separators of its own.
    Write("config/extra.txt", std::string(kServerText) + "#future:1#more:Yes#x:y|z");
    Write("images/ghostlineicon.jpg", "JPEGBYTES");
    Write("secret/key.txt", "do not serve");
  }
  void TearDown() override {
    server.reset();
    // The limits belong to engine::Web and not to this fixture, so without the reset they would
    // carry over into later tests.
    engine::Web::ResetLimits();
    SdkWorld::TearDown();
    fs::remove_all(dir);
  }
  // Binary mode keeps newlines and control bytes as given. The temporary stream closes at the end
  // of the statement, so the file is complete before a request can read it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream((dir / rel).string(), std::ios::binary) << text; }

  int Serve(int delayMs = 0) {
    lrserver::ServerOptions o;
    o.port = 0;
    o.configDir = (dir / "config").string();
    o.imageDir = (dir / "images").string();
    o.configDelayMs = delayMs;
    o.log = [this](const std::string& l) {
      std::lock_guard<std::mutex> g(logMutex);
      serverLog.push_back(l);
    };
    server = std::make_unique<lrserver::ConfigServer>(o);
    EXPECT_TRUE(server->Start());
    return server->Port();
  }
  std::string Base(int port) { return "http://127.0.0.1:" + std::to_string(port); }
  void PointLayerAt(int port, const std::string& app) {
    sdk::ZoAds::xmlUrlAndroid = Base(port) + lrserver::kConfigPath;
    sdk::ZoAds::appId = app;
  }
  bool ServerLogged(const std::string& fragment) {
    std::lock_guard<std::mutex> g(logMutex);
    for (const auto& l : serverLog)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ConfigServerTest, AnswersRefusesAndLogs) {
  int port = Serve();
  httplib::Client cli("127.0.0.1", port);
  // An empty `form` means GET. Status 0 means any answer but 200, for paths that may be normalised
  // on the way.
  struct {
    std::string path;
    std::string form;  // empty: GET
    int status;
    std::string body;
  } cases[] = {
      {lrserver::kConfigPath, "appid=testgame", 200, kServerText},
      {lrserver::kConfigPathIOS, "appid=testgame", 200, kServerText},
      {lrserver::kConfigPath, "other=1", 400, ""},
      {lrserver::kConfigPath, "appid=unknown", 404, ""},
      {lrserver::kConfigPath, "appid=", 404, ""},  // an empty key is still the field
      {lrserver::kConfigPath, "appid=..%2Fsecret%2Fkey", 404, ""},
      {lrserver::kConfigPath, "appid=..%2F..%2Fsecret%2Fkey.txt%00", 404, ""},
      {"/mobilegames/datagames/imgads/ghostlineicon.jpg", "", 200, "JPEGBYTES"},
      {"/mobilegames/datagames/imgads/missing.jpg", "", 404, ""},
      {"/mobilegames/datagames/imgads/..%2Fsecret%2Fkey.txt", "", 403, ""},
      {"/mobilegames/datagames/imgads/../secret/key.txt", "", 0, ""},
      {"/mobilegames/datagames/imgads/%2e%2e/config/testgame.txt", "", 0, ""},
      {"/mobilegames/datagames/imgads/", "", 403, ""},
      {"/etc/passwd", "", 404, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path + " " + k.form);
    // The form is sent as written, already encoded, so "..%2Fsecret%2Fkey" reaches the server in
    // that form and its decoding is tested too.
    auto res = k.form.empty() ? cli.Get(k.path.c_str())
                              : cli.Post(k.path.c_str(), k.form, "application/x-www-form-urlencoded");
    // The result is empty when no answer came at all, so this must pass before `res->` is used.
    ASSERT_TRUE(res);
    if (k.status) {
      EXPECT_EQ(res->status, k.status);
    } else {
      EXPECT_NE(res->status, 200);  // however the path is normalised, the file is not served
    }
    // Checked for every row, since an error answer must not carry the file's text either.
    EXPECT_EQ(res->body.find("do not serve"), std::string::npos);
    if (k.status == 200) {
      EXPECT_EQ(res->body, k.body);
    }
  }
  EXPECT_TRUE(ServerLogged("POST /mobilegames/datagames/selectgamecontroller.php appid=testgame -> 200"));
  EXPECT_TRUE(ServerLogged("-> 400"));
  EXPECT_TRUE(ServerLogged("GET /mobilegames/datagames/imgads/missing.jpg -> 404"));
}

TEST_F(ConfigServerTest, SafeFileNames) {
  // Dots, dashes, underscores and capitals are allowed inside a name, while a leading dot is
  // refused, as the next list shows.
  for (const char* ok : {"a", "ghostlinefeature.jpg", "a-b_c.JPG"}) EXPECT_TRUE(lrserver::IsSafeFileName(ok)) << ok;
  // "%2e" is refused as it stands, without being decoded, and the last entry is a letter outside
  // ASCII.
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b", "a b", "%2e", "a\nb", "\xc3\xa9"})
    EXPECT_FALSE(lrserver::IsSafeFileName(bad)) << bad;
  EXPECT_FALSE(lrserver::IsSafeFileName(std::string(129, 'a')));
}

TEST_F(ConfigServerTest, LayerUsesAndLogsTheServersText) {
  PointLayerAt(Serve(), "testgame");
  // The default has i:1 and the server's text i:45, so the 45 checked below can only come from the
  // answer.
  auto* c = StartLayer(ConfigText("menu:ad", "i:1|v:1"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LogCount(kServerText), 1);  // the body unchanged (the server drops the file's newline)
  auto* h = sdk::AdsDataHelper::instance.Get();
  EXPECT_EQ(h->strFull, kServerText);
  EXPECT_EQ(h->sno, 5);
  EXPECT_EQ(h->adsPages.levelCom, "c");
  EXPECT_EQ(h->adsTiming.interstitial, 45);
}

TEST_F(ConfigServerTest, ServerDownFallsBackToTheDefaultText) {
  int port = Serve();
  server.reset();  // nothing listens there any more
  PointLayerAt(port, "testgame");
  // The values differ from kServerText, so a parse of the wrong text would show.
  std::string def = ConfigText("levelFail:ad", "i:7|v:8");
  StartLayer(def);
  auto* h = sdk::AdsDataHelper::instance.Get();
  EXPECT_EQ(h->strFull, def);
  EXPECT_EQ(h->adsPages.levelFail, "ad");
  EXPECT_EQ(LogCount(def), 0);  // the default text is not logged as an answer
  bool errorLogged = false;
  // Leaves out the first letter to match both "Connect" and "connect".
  for (const auto& l : engine::LogLines()) errorLogged |= l.find("onnect") != std::string::npos;
  EXPECT_TRUE(errorLogged);
  // The parse equals the parse of the default text itself.
  engine::Engine other;
  // A second helper in its own engine parses the default directly, with no request, and serves as
  // the reference.
  auto* ref = other.CreateObject("x")->AddComponent<sdk::AdsDataHelper>();
  ref->Initialize(def);
  EXPECT_EQ(ref->adsPages.levelFail, h->adsPages.levelFail);
  EXPECT_EQ(ref->adsTiming.video, h->adsTiming.video);
  EXPECT_EQ(ref->showBanner, h->showBanner);
}

TEST_F(ConfigServerTest, SlowAnswerIsCutByTheTransportTimeoutAndNeverHoldsFrames) {
  // The limits are set before the layer sends its request. The server waits 1500 ms, longer than
  // the 500 and 400 given here, so the request ends before the answer comes.
  engine::Web::SetLimits(1 << 20, 500, 400);
  PointLayerAt(Serve(/*delayMs=*/1500), "testgame");
  std::string def = ConfigText("levelCom:ad", "i:3|v:4");
  // MakeLayer and not StartLayer, because the test must look at the layer before a configuration
  // is applied.
  MakeLayer(def);
  // Frames go on while the request waits.
  auto t0 = std::chrono::steady_clock::now();
  Frames(5);
  // 300 ms is well below the server's 1500, so a frame that waited for the answer would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
  EXPECT_FALSE(sdk::ZoAdController::instance->ConfigApplied());
  ASSERT_TRUE(WaitFor([] { return sdk::ZoAdController::instance->ConfigApplied(); }));
  EXPECT_EQ(sdk::AdsDataHelper::instance->strFull, def);
  EXPECT_TRUE(engine::LogContains("timed out"));
}

TEST_F(ConfigServerTest, GarbageAndExtraPieces) {
  int port = Serve();
  PointLayerAt(port, "garbage");
  StartLayer(ConfigText("levelCom:ad", "i:3|v:4"));
  auto* h = sdk::AdsDataHelper::instance.Get();
  // Garbage with status 200 still counts as an answer: it replaces the default, and the absent
  // pieces read as 0, false or empty. That is why the interstitial time is 0 and not the default's
  // 3.
  EXPECT_EQ(h->strFull, "<html>\x01\x02 not a configuration at all");
  EXPECT_EQ(h->sno, 0);
  EXPECT_FALSE(h->showBanner);
  EXPECT_EQ(h->adsTiming.interstitial, 0);
  EXPECT_EQ(h->adsPages.menu, "");
  // Nothing shows on a page without a value, and the layer goes on.
  sdk::ZoAdController::instance->ShowAd("levelCom");
  Frames(2);
  EXPECT_EQ(Shown(), 0u);

  // Ends the first world, so `h` is stale until it is fetched again below. The closing SetUp is
  // matched by the framework's own TearDown.
  TearDown();
  SetUp();
  port = Serve();
  PointLayerAt(port, "extra");
  StartLayer(ConfigText("levelCom:ad", "i:3|v:4"));
  h = sdk::AdsDataHelper::instance.Get();
  EXPECT_EQ(h->adsPages.levelCom, "c");
  EXPECT_TRUE(h->showBanner);
  // The piece ends at its "#", so the extra pieces after it are not joined to it.
  EXPECT_EQ(h->strShare, "share:no");
}

TEST_F(ConfigServerTest, EmptyAppIdStillSendsTheField) {
  PointLayerAt(Serve(), "");
  StartLayer(ConfigText("levelCom:ad", "i:3|v:4"));
  // 404 and not 400: the server found the field with an empty value, whereas a request without the
  // field gets 400.
  EXPECT_TRUE(ServerLogged("appid= -> 404"));
  EXPECT_TRUE(engine::LogContains("HTTP 404"));
}

// The program's own start-up: settings from the shipped file with a user file over it, the
// layer created with the first scene, its request answered by the server or not at all.
TEST_F(ConfigServerTest, GameStartUpWithAndWithoutTheServer) {
  std::string shipped = std::string(LR_SOURCE_DIR) + "/content/config/settings.json";
  std::string defaultText;
  {
    // Read whole, with any final newline, because it is compared with `strFull` byte for byte.
    std::ifstream f(std::string(LR_SOURCE_DIR) + "/content/config/defaultServerData.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    defaultText = ss.str();
  }
  // The scene builds nothing itself, so the layer found later comes from the installed systems.
  engine::Engine::RegisterScene("ServicesBootTest", [](engine::Scene&) {});
  for (bool up : {false, true}) {
    SCOPED_TRACE(up ? "server up" : "server down");
    TearDown();
    SetUp();
    int port = Serve();
    if (!up) server.reset();
    // Written after Serve, since the port is not known earlier. It names just two settings; the
    // rest come from the shipped file.
    Write("user.json", "{\"xmlUrlAndroid\": \"" + Base(port) + lrserver::kConfigPath +
                           "\", \"appId\": \"testgame\"}");
    sdk::SdkSettings::Load(shipped, (dir / "user.json").string());
    // The old engine is destroyed first; plain assignment would build the new one while the old
    // one was still alive.
    eng.reset();
    eng = std::make_unique<engine::Engine>();
    content::InstallSystems(*eng, /*headless=*/true);
    eng->LoadSceneNow("ServicesBootTest");
    // The instance is tested first because the controller may not exist yet in the first frames.
    ASSERT_TRUE(WaitFor([] { return sdk::ZoAdController::instance && sdk::ZoAdController::instance->ConfigApplied(); }));
    auto* h = sdk::AdsDataHelper::instance.Get();
    if (up) {
      EXPECT_EQ(h->strFull, kServerText);
      EXPECT_EQ(LogCount(kServerText), 1);
    } else {
      EXPECT_EQ(h->strFull, defaultText);
      bool errorLogged = false;
      for (const auto& l : engine::LogLines()) errorLogged |= l.find("onnect") != std::string::npos;
      EXPECT_TRUE(errorLogged);
    }
    // Drops the loaded settings so that they do not reach the next round or another test.
    sdk::SdkSettings::Clear();
  }
}

}  // namespace
}  // namespace sdktest
