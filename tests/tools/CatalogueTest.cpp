// The promotion catalogue against the local picture server: names and fallbacks, downloads one
// after another, missing and corrupt pictures, the server down, and the bindings' links.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/image/Image.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Image.h"
#include "sdk/ZoMoreGameList.h"
#include "tests/sdk/SdkFixture.h"
#include "tools/server/ConfigServer.h"

namespace fs = std::filesystem;
using sdk::ZoMoreGameList;

namespace sdktest {
namespace {

// Runs the promotion list against real HTTP downloads. A test writes pictures into a temporary
// directory, starts a server over it, builds the layer from a configuration text and lets frames
// run until the downloads settle, then reads the sprites and taps the buttons. The order is fixed:
// Serve gives the port that Start needs, and Start fills `list` and `icons`, which Settled and the
// checks read. The server's log callback and the URL opener record what was asked for and what was
// opened.
std::string Entry(const std::string& app, const std::string& url, const std::string& show = "Yes") {
  return "c:com.m.|a:" + app + "|u:" + url + "|e:icon|s:" + show;
}

class CatalogueTest : public SdkWorld {
 protected:
  fs::path dir;
  std::unique_ptr<lrserver::ConfigServer> server;
  // Held by the log callback while it appends to `requests`, so two callbacks cannot change the
  // vector at once.
  std::mutex m;
  std::vector<std::string> requests;
  std::vector<std::string> opened;
  // Borrowed from the singleton in Start and null before that; the fixture does not own it.
  ZoMoreGameList* list = nullptr;
  // Filled in step with `moreGameIcons`, so icons[i] is the list's slot i.
  std::vector<engine::Image*> icons;

  void SetUp() override {
    SdkWorld::SetUp();
    // The process id and the test name keep tests running side by side out of each other's
    // directories.
    dir = fs::temp_directory_path() / ("lr-catalogue-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "images");
    engine::SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  void TearDown() override {
    // The server stops before its directory is removed. The opener is cleared too, because its
    // lambda captures this fixture, which is destroyed after the test.
    server.reset();
    engine::SetUrlOpener(nullptr);
    SdkWorld::TearDown();
    fs::remove_all(dir);
  }
  // A small picture of width `w` (so tests can tell pictures apart).
  void Picture(const std::string& name, int w) {
    // Four bytes a pixel and four rows: width 21 needs 21 * 4 * 4 = 336 bytes.
    std::vector<uint8_t> px(static_cast<size_t>(w) * 4 * 4, 200);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(engine::WritePng((dir / "images" / name).string(), w, 4, px.data(), false));
  }
  // Begins with the first four bytes of the PNG signature and then breaks off, so the file is
  // found and served but cannot be decoded.
  void Corrupt(const std::string& name) { std::ofstream((dir / "images" / name).string()) << "\x89PNG broken"; }
  int Serve() {
    lrserver::ServerOptions o;
    // Port 0 lets the system choose a free port; the real number is known only after Start, from
    // Port().
    o.port = 0;
    o.configDir = (dir / "config").string();
    o.imageDir = (dir / "images").string();
    o.log = [this](const std::string& l) {
      std::lock_guard<std::mutex> g(m);
      // Keeps the path between "GET " and the next space: "GET /x/aicon.jpg -> 200" gives
      // "/x/aicon.jpg". Lines of other methods are skipped.
      if (l.rfind("GET ", 0) == 0) requests.push_back(l.substr(4, l.find(' ', 4) - 4));
    };
    server = std::make_unique<lrserver::ConfigServer>(o);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(server->Start());
    return server->Port();
  }
  // Starts the layer on a configuration with these exit, feature and more-games entries; the
  // scene has `slots` icon slots and the second exit page's four, each with a button.
  void Start(int port, const std::string& exit, const std::string& feature, const std::vector<std::string>& games,
             size_t slots = 3) {
    // Set before MakeLayer, so that the layer's picture requests go to this server's port.
    sdk::ZoAds::imagePathUrl = "http://127.0.0.1:" + std::to_string(port) + "/mobilegames/datagames/imgads/";
    // The header comes first and each game follows after a "!", so an empty `games` still leaves a
    // valid header.
    std::string more = "h:||||show:Yes";
    for (const auto& g : games) more += "!" + g;
    std::string text = "1#a#b#c#menu:0#i:0|v:0#" + exit + "#" + feature + "#|||||#" + more +
                       "#rate:no#banner:no#cbanner:no#rv:no#n:no#share:no";
    MakeLayer(text);
    list = ZoMoreGameList::instance.Get();
    // Button and image sit on the same object, because Tap reaches the button through the image's
    // gameObject.
    auto slot = [&](const std::string& name) {
      engine::Object* o = eng->CreateObject(name);
      o->AddComponent<engine::Button>();
      return o->AddComponent<engine::Image>();
    };
    for (size_t i = 0; i < slots; ++i) {
      icons.push_back(slot("icon" + std::to_string(i)));
      list->moreGameIcons.push_back(icons.back());
    }
    // Four exit slots are made whatever `slots` is, so the two kinds of slot can run out at
    // different counts.
    for (int i = 0; i < 4; ++i) {
      list->exitPics[i] = slot("exitPic" + std::to_string(i));
      list->downloadPics[i] = slot("download" + std::to_string(i));
    }
    list->exitSprite = slot("exitSprite");
    list->featureSprite = slot("featureSprite");
  }
  bool Settled() {
    // No single condition is enough: the two flags say nothing of the game icons, and the pending
    // count can be zero before a request has gone out. The flags also turn true when downloads
    // fail, so this does not promise a picture.
    return WaitFor([this] { return list->isFeaturePicReady && list->isExitPicReady && engine::Time::Now() > 2.5 &&
                                   engine::Web::PendingCount() == 0; },
                   0.05);
  }
  // Zero stands for a null image as well as for a slot without a sprite.
  int Width(engine::Image* i) { return i && i->sprite ? i->sprite->width : 0; }
  void Tap(engine::Image* i) { i->gameObject->GetComponent<engine::Button>()->onClick.Invoke(); }
};

TEST_F(CatalogueTest, ThreeGamesInOrder) {
  Picture("ghostfeature.jpg", 11);
  Picture("shipexitpic.jpg", 12);
  for (auto [n, w] : {std::pair{"aicon.jpg", 21}, {"bicon.jpg", 22}, {"cicon.jpg", 23}}) Picture(n, w);
  Start(Serve(), Entry("ship", "market://details?id=com.m.ship"), Entry("ghost", "market://details?id=com.m.ghost"),
        {Entry("a", "market://details?id=com.m.a"), Entry("b", "market://details?id=com.m.b"),
         Entry("c", "market://details?id=com.m.c")});
  ASSERT_TRUE(Settled());
  // The header counts as an entry here: one header and three games make 4, while `fetchedList`
  // holds just the three games.
  EXPECT_EQ(list->noOfMoreGames, 4);
  ASSERT_EQ(list->fetchedList.size(), 3u);
  std::vector<std::string> icons_;
  for (const auto& r : requests)
    if (r.find("icon.jpg") != std::string::npos) icons_.push_back(r.substr(r.rfind('/') + 1));
  // Comparing the whole vector checks order and number together: a repeated or early icon request
  // would fail it.
  EXPECT_EQ(icons_, (std::vector<std::string>{"aicon.jpg", "bicon.jpg", "cicon.jpg"}));
  EXPECT_EQ(Width(icons[0]), 21);
  EXPECT_EQ(Width(icons[1]), 22);
  EXPECT_EQ(Width(icons[2]), 23);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Width(list->exitPics[i].Get()), 21 + i);
  EXPECT_EQ(Width(list->exitPics[3].Get()), 0);
  ASSERT_EQ(list->moreGameSprite.size(), 3u);
  EXPECT_EQ(list->moreGameSprite[0]->width, 21);  // what the small banner gets
  EXPECT_TRUE(list->isMoreGameReady);
  EXPECT_EQ(Width(list->featureSprite.Get()), 11);
  EXPECT_EQ(Width(list->exitSprite.Get()), 12);
  // Each tap goes to another kind of slot, and `opened` keeps the tap order: icon 1 is game b,
  // download picture 2 is game c, then the feature link.
  Tap(icons[1]);
  Tap(list->downloadPics[2].Get());
  Tap(list->featureSprite.Get());
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_NE(opened[0].find("com.m.b"), std::string::npos);
  EXPECT_NE(opened[1].find("com.m.c"), std::string::npos);
  EXPECT_NE(opened[2].find("com.m.ghost"), std::string::npos);
}

// Widths 30 to 35 name the six games. The exit page takes the first four (30 to 33), the three
// icon slots end at 32, and all six sprites are still kept.
TEST_F(CatalogueTest, SixGamesFillFourExitSlots) {
  std::vector<std::string> games;
  for (int i = 0; i < 6; ++i) {
    std::string id = "g" + std::to_string(i);
    Picture(id + "icon.jpg", 30 + i);
    games.push_back(Entry(id, "https://x.example/" + id));
  }
  Start(Serve(), "|||||", "|||||", games, /*slots=*/3);
  ASSERT_TRUE(Settled());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Width(list->exitPics[i].Get()), 30 + i);
  EXPECT_EQ(Width(icons[2]), 32);  // no slot beyond the third
  EXPECT_EQ(list->moreGameSprite.size(), 6u);
}

TEST_F(CatalogueTest, FallbacksMissingAndCorruptPictures) {
  Picture("ghosticon.jpg", 15);  // feature falls back to the icon
  Picture("aicon.jpg", 21);
  Corrupt("bicon.jpg");
  Picture("cicon.jpg", 23);
  // The server has no picture at all for "nothing", so the exit link's download and its fallback
  // both fail.
  Start(Serve(), Entry("nothing", "https://x.example/n"), Entry("ghost", "https://x.example/g"),
        {Entry("a", "https://x.example/a"), Entry("b", "https://x.example/b"), Entry("c", "https://x.example/c")});
  // Must come after Start, which creates the slot, and before Settled, which runs the frames.
  // Width 7 at the end then shows that a failed download leaves the slot alone.
  icons[1]->sprite = engine::Texture2D::Make(7, 7);  // what the slot had before
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Width(list->featureSprite.Get()), 15);
  // Both exit links failed: ready all the same, with no picture.
  EXPECT_TRUE(list->isExitPicReady);
  EXPECT_EQ(Width(list->exitSprite.Get()), 0);
  EXPECT_EQ(Width(icons[0]), 21);
  EXPECT_EQ(Width(icons[1]), 7);  // unchanged
  EXPECT_EQ(Width(icons[2]), 23);
  int lines = 0;
  // Each comparison adds 0 or 1, so this counts the log lines that name the corrupt picture.
  for (const auto& l : engine::LogLines()) lines += l.find("bicon.jpg") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // A tap on slot 1 opens nothing: no action was added there.
  Tap(icons[1]);
  EXPECT_TRUE(opened.empty());
}

TEST_F(CatalogueTest, ServerDownNothingReadyNothingWaits) {
  int port = Serve();
  // The port was real a moment ago, so requests to it now meet a closed port.
  server.reset();
  Start(port, Entry("ship", "https://x.example/s"), Entry("ghost", "https://x.example/g"),
        {Entry("a", "https://x.example/a")});
  auto t0 = std::chrono::steady_clock::now();
  Frames(5);
  // Five frames must pass quickly although the requests are failing; a request made on the frame's
  // own thread could hold them up.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
  ASSERT_TRUE(Settled());
  EXPECT_FALSE(list->isMoreGameReady);
  EXPECT_EQ(Width(icons[0]), 0);
  EXPECT_EQ(Width(list->featureSprite.Get()), 0);
}

TEST_F(CatalogueTest, HeaderOnlyBindsNothing) {
  Start(Serve(), "|||||", "|||||", {});
  ASSERT_TRUE(Settled());
  // Just the header is counted, by the same rule that gives 4 for three games.
  EXPECT_EQ(list->noOfMoreGames, 1);
  EXPECT_TRUE(list->fetchedList.empty());
  EXPECT_FALSE(list->isMoreGameReady);
}

TEST_F(CatalogueTest, RefusedLinksAreNotOpened) {
  engine::SetUrlOpener(nullptr);
  engine::SetUrlOpener([this](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  Picture("aicon.jpg", 21);
  Picture("bicon.jpg", 22);
  // Both icons download, so both slots can be tapped; the links differ in scheme, and only the
  // market one may reach the opener.
  Start(Serve(), "|||||", "|||||", {Entry("a", "javascript:alert(1)"), Entry("b", "market://details?id=com.m.b")});
  ASSERT_TRUE(Settled());
  Tap(icons[0]);
  Tap(icons[1]);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("com.m.b"), std::string::npos);
}

}  // namespace
}  // namespace sdktest
