// The classic menu: the station backdrop with the five locomotives on the display siding, and
// the pages of Menu laid out so that the controller's slide and scale targets take each page
// element off screen (or to nothing) and back to where it is built.
#include <cmath>

#include <fmt/format.h>

#include "content/frontend/Art.h"
#include "content/frontend/DailyRewardPanel.h"
#include "content/frontend/Kit.h"
#include "content/frontend/MenuMotion.h"
#include "content/frontend/SoundSettings.h"
#include "content/frontend/StorePrice.h"
#include "content/scenes/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelButton.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuKeys.h"
#include "packages/touch/TouchArea.h"
#include "sdk/ZoInApp.h"


using namespace engine;

namespace content {
namespace {

// Keeps the locomotive page's name plate on the locomotive the menu shows.
class ClassicNamePlate : public Component {
  LR_COMPONENT(ClassicNamePlate)
 public:
  // Both are optional: Update skips a reference that is empty, so the plate may carry just one of
  // the two texts.
  Ref<Text> name, number;
  // The texts are rewritten on each update from the menu's current choice, so the page-turning
  // code never has to notify the plate. Before a Menu instance exists the texts keep what they
  // had. The number shown is what ShownTrain returns, not currentTrain itself, so name and count
  // agree with each other.
  void Update() override {
    game::Menu* m = game::Menu::instance.Get();
    if (!m) return;
    int n = game::Menu::ShownTrain(m->currentTrain);
    if (name) name->text = LocomotiveName(n);
    if (number) number->text = fmt::format("Locomotive {} of {}", n, game::Menu::kLastTrain);
  }
};

// Ties a listener to the component that owns the action. The callable is moved into a
// std::function, so it must be copyable and take no arguments, and whatever it returns is dropped.
// Listeners run long after the builder has returned, so capture pointers and numbers by value and
// never a reference to one of its locals.
template <typename F>
void OnClick(Button* b, Component* owner, F fn) {
  b->onClick.AddListener(owner, std::function<void()>(std::move(fn)));
}

// A page element that a slide moves: a stretched group placed at its "out" offset, whose
// "content" child is what is built into it. The content hides once the group is most of the way
// out, so that windows taller or narrower than the layout (a phone held upright) show no part of
// a page parked off its edge.
struct Slid {
  // The object handed to Menu for sliding. Build into content instead: a child put directly in the
  // group would not be hidden when the page is parked.
  Object* group;
  Object* content;
};
// Makes the two nested groups and leaves the outer one already parked at `out`, so the page begins
// off screen. The same `out` sets the hiding distance, which keeps the two in step when an offset
// is changed.
Slid Slider(Scene& s, Object* parent, const std::string& name, Vec2 out) {
  Object* g = Group(s, parent, name);
  RectTransform::Of(g)->anchoredPosition = out;
  Object* c = Group(s, g, "content");
  auto* hide = g->AddComponent<AwayHide>();
  hide->content = c;
  // The threshold is 60% of the straight-line length of the offset, so diagonal slides work like
  // straight ones: {500, -500} is about 707 long and gives about 424, while {0, 256} gives 153.6.
  hide->beyond = 0.6f * std::sqrt(out.x * out.x + out.y * out.y);
  return {g, c};
}

// One line of the statistics card: a muted caption on the left and a bold value beside it. `y`
// counts from the card's top edge, so rows further down are more negative. The value is returned
// for the caller to store in Menu; ": 0" just fills the space until then.
Text* StatRow(Scene& s, Object* card, const std::string& label, const std::string& field, float y) {
  MakeText(s, card, label + "Label", {{0, 1}, {110, y}, {180, 40}}, label, 26, TextAnchor::MiddleLeft,
           palette::kMuted);
  Text* t = MakeText(s, card, field, {{0, 1}, {270, y}, {180, 40}}, ": 0", 28, TextAnchor::MiddleLeft);
  t->bold = true;
  return t;
}

}  // namespace

// Builds the backdrop and camera, then the Menu component, then the pages, storing page objects in
// Menu's fields as they are made. The listeners capture `m`, so Menu has to exist before the first
// button. Nothing is opened here: even the main page starts closed, with its title at zero width
// and its buttons parked outside.
void BuildClassicMenu(Scene& s) {
  MenuBackdrop back = BuildMenuBackdrop(s, true);

  Object* camObj = s.CreateObject("camObj");
  // The camera starts exactly at the overview, the same object that Menu receives below as
  // defualtPoint, so the first view and the menu's resting view match.
  camObj->SetLocalPosition(back.overview->LocalPosition());
  camObj->SetEulerAngles(back.overviewEuler);
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->farClip = 600;
  // The base angle repeats the camera's own 50 degrees; change both together, or the view will no
  // longer be adjusted from the angle set above.
  camObj->AddComponent<KeepWideView>()->baseFieldOfView = 50;

  Object* canvas = MakeCanvas(s, "Canvas");
  canvas->AddComponent<FitCanvas>();

  Object* ctl = s.CreateObject("Menu");
  // The music first, so the menu finds it at its creation.
  AddMenuMusic(ctl, false);
  // The one controller behind this scene. The raw pointer is copied into the button listeners
  // below, and passing it as their owner ties those listeners to this component.
  auto* m = ctl->AddComponent<game::Menu>();
  m->camObj = camObj;
  m->defualtPoint = back.overview;
  // Locomotives are numbered from 1, so both lists get one extra entry and index 0 stays an empty
  // reference. The backdrop's stands and stops are read with the same numbers, and must reach
  // kLastTrain.
  m->karts.assign(game::Menu::kLastTrain + 1, Ref<Object>());
  m->trainPoints.assign(game::Menu::kLastTrain + 1, Ref<Object>());
  for (int n = 1; n <= game::Menu::kLastTrain; ++n) {
    m->karts[n] = back.stands[n];
    m->trainPoints[n] = back.stops[n];
  }
  ctl->AddComponent<game::MenuKeys>()->menu = m;

  // ---- main page ----
  Object* titleObj = s.CreateObject("title_Menu", canvas);
  // A layout reads as anchor, offset from that anchor, then size. The anchor runs from {0, 0} at
  // the bottom left to {1, 1} at the top right, so this one hangs 150 units below the middle of
  // the top edge.
  Layout(titleObj, {{0.5f, 1}, {0, -150}, {900, 200}});
  // Zero width hides the title while the object stays active; it opens when its horizontal scale
  // is brought back to 1. The logo and tagline are its children and open with it.
  titleObj->SetLocalScale({0, 1, 1});
  MakeLogo(s, titleObj);
  MakeText(s, titleObj, "tagline", {{0.5f, 0}, {0, -6}, {800, 40}}, "drive the night line, keep the ghosts away", 28,
           TextAnchor::MiddleCenter, palette::kText);
  m->title_Menu = titleObj;

  Slid playGroup = Slider(s, canvas, "playBtn", {500, -500});
  Button* play = IconButton(s, playGroup.content, "OnPlay", {{0.5f, 0.5f}, {0, -60}, {380, 120}}, Icon::Play, "PLAY",
                            menucolors::kPlay, 54);
  // The pulse sits on the button and the slide moves the outer group, so the two animations work
  // on different transforms and do not overwrite each other.
  play->gameObject->AddComponent<Pulse>()->amount = 0.035f;
  OnClick(play, m, [m] { m->OnPlay(); });
  // Menu gets the group, not the button inside it, because the group is what carries the parked
  // offset and the hiding component.
  m->playBtn = playGroup.group;

  Slid bottomSlid = Slider(s, canvas, "bottomT", {-456, -456});
  Object* bottom = bottomSlid.content;
  struct Small {
    const char* name;
    Icon icon;
    const char* label;
    Color color;
  };
  // The order of these rows is tied to the switch below, which picks the action by index. Moving a
  // row without moving its case would leave a button with another button's action.
  const Small smalls[] = {
      {"OnSettingsClick", Icon::Gear, "Settings", palette::kPanelLight},
      {"OnShop", Icon::Store, "Store", menucolors::kPurple},
      {"OnRate", Icon::Star, "Rate", palette::kPanelLight},
      {"OnMoreGames", Icon::More, "More", palette::kPanelLight},
      {"OnSignIn", Icon::Trophy, "Sign in", menucolors::kBlue},
  };
  for (int i = 0; i < 5; ++i) {
    // Buttons stand 150 apart and are 130 wide, which leaves gaps of 20: the centres run 100, 250,
    // 400, 550, 700 from the left edge. The label is left empty because the caption goes under the
    // icon as a text of its own.
    Button* b = IconButton(s, bottom, smalls[i].name, {{0, 0}, {100.0f + i * 150, 84}, {130, 112}}, smalls[i].icon,
                           "", smalls[i].color);
    MakeText(s, b->gameObject, "caption", {{0.5f, 0}, {0, 16}, {130, 30}}, smalls[i].label, 22);
    // Lifts the icon by 12 to make room for the caption. The result of Find is used unchecked, so
    // this relies on IconButton naming its picture "icon".
    RectTransform::Of(b->gameObject->Find("icon"))->anchoredPosition = {0, 12};
    switch (i) {
      case 0: OnClick(b, m, [m] { m->OnSettingsClick(); }); break;
      case 1: OnClick(b, m, [m] { m->OnShop(); }); break;
      case 2: OnClick(b, m, [m] { m->OnRate(); }); break;
      case 3: OnClick(b, m, [m] { m->OnMoreGames(); }); break;
      // The last button, Sign in, has no listener on Menu: it leads to another scene through a
      // SceneLink.
      default: b->gameObject->AddComponent<SceneLink>()->scene = "SignIn"; break;
    }
  }
  Button* quit = IconButton(s, bottom, "OnExit", {{1, 0}, {-84, 84}, {112, 112}}, Icon::Exit, "", palette::kDanger);
  // Despite its name this button calls OnBack. The call that really quits, OnExitGame, is made
  // from the Quit button on the page_exit card.
  OnClick(quit, m, [m] { m->OnBack(); });
  m->bottomT = bottomSlid.group;

  // ---- always on top: back, coins, plus ----
  Slid backGroup = Slider(s, canvas, "backBtn", {0, 256});
  Button* backB = IconButton(s, backGroup.content, "OnBack", {{0, 1}, {74, -56}, {104, 84}}, Icon::Back, "");
  OnClick(backB, m, [m] { m->OnBack(); });
  m->backBtn = backGroup.group;

  // The balance is built straight on the canvas, not in a sliding group, so it stays in place
  // while the back and plus buttons beside it come and go.
  m->coins = BalanceBox(s, canvas, "coinBox", "coins", {{1, 1}, {-140, -52}, {230, 64}}, Icon::Coin);
  Slid plusGroup = Slider(s, canvas, "plusBtn", {0, 256});
  Button* plus = IconButton(s, plusGroup.content, "OnShopPlus", {{1, 1}, {-294, -52}, {64, 64}}, Icon::Plus, "",
                            palette::kGood);
  OnClick(plus, m, [m] { m->OnShop(); });
  m->plusBtn = plusGroup.group;

  // ---- settings ----
  Image* settings = RoundPanel(s, canvas, "settingsObj", {{0.5f, 0.5f}, {0, -30}, {760, 600}}, menucolors::kDark);
  // Closed by scale instead of by sliding: x and y are 0 and z stays 1, so the panel can grow from
  // its centre while remaining active. The store panel and the two locomotive arrows start the
  // same way.
  settings->gameObject->SetLocalScale({0, 0, 1});
  Object* st = settings->gameObject;
  MakeText(s, st, "title", {{0.5f, 1}, {0, -50}, {600, 60}}, "Settings", 44, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  BuildSoundSettings(s, st, {{0.5f, 0.5f}, {0, 25}, {520, 330}});
  Button* rate = IconButton(s, st, "OnRateSettings", {{0.5f, 0}, {-235, 58}, {210, 72}}, Icon::Star, "Rate",
                            palette::kPanelLight, 28);
  OnClick(rate, m, [m] { m->OnRate(); });
  Button* more = IconButton(s, st, "MoreGames", {{0.5f, 0}, {0, 58}, {210, 72}}, Icon::More, "More",
                            palette::kPanelLight, 28);
  // This button calls MoreGames, whereas the More button on the main page calls OnMoreGames. They
  // are separate methods, so a change to one does not reach the other.
  OnClick(more, m, [m] { m->MoreGames(); });
  Button* share = IconButton(s, st, "OnShare", {{0.5f, 0}, {235, 58}, {210, 72}}, Icon::Share, "Share",
                             palette::kPanelLight, 28);
  OnClick(share, m, [m] { m->OnShare(); });
  m->settingsObj = st;

  // ---- level selection ----
  Slid lsSlid = Slider(s, canvas, "panel_LS", {1024, 0});
  Object* lsContent = lsSlid.content;
  Image* lsCard = RoundPanel(s, lsContent, "levels", {{0.5f, 0.5f}, {0, -40}, {1040, 540}}, menucolors::kDark);
  MakeText(s, lsCard->gameObject, "title", {{0.5f, 1}, {0, -42}, {800, 56}}, "Choose a level", 40,
           TextAnchor::MiddleCenter, palette::kAccent)->bold = true;
  Object* grid = s.CreateObject("contentLS", lsCard->gameObject);
  Layout(grid, {{0.5f, 0.5f}, {0, -30}, {980, 420}});
  m->contentLS = grid;
  for (int no = 1; no <= 20; ++no) {
    // Five tiles to a row, counted from zero. Level 7 gives column 1, row 1 and so x = -196, y =
    // -156; level 20 gives column 4, row 3 and so x = 392, y = -364. With tiles 92 high the last
    // row ends at 410, just inside the grid's 420.
    int col = (no - 1) % 5, row = (no - 1) / 5;
    Image* tile = RoundPanel(s, grid, fmt::format("Level{}", no),
                             {{0.5f, 1}, {-392.0f + col * 196, -52.0f - row * 104}, {176, 92}}, palette::kPanelLight);
    // The tile itself takes the touch. The number texts on it turn their own raycastTarget off so
    // that they do not catch it first.
    tile->raycastTarget = true;
    Object* t = tile->gameObject;
    auto* lb = t->AddComponent<game::LevelButton>();
    lb->levelNo = no;
    Text* num = MakeText(s, t, "playObj", {{0.5f, 0.5f}, {0, 12}, {160, 50}}, std::to_string(no), 40);
    num->bold = true;
    num->raycastTarget = false;
    lb->playObj = num->gameObject;
    // The padlock lies at the same spot as the level number, so LevelButton is given both objects
    // and just one of them should be visible at a time.
    Image* lock = IconImage(s, t, "lockObj", {{0.5f, 0.5f}, {0, 12}, {48, 48}}, Icon::Lock, palette::kMuted);
    lb->lockObj = lock->gameObject;
    Text* small = MakeText(s, t, "levelNoText", {{0, 1}, {22, -14}, {40, 22}}, "", 16, TextAnchor::MiddleLeft,
                           palette::kMuted);
    small->raycastTarget = false;
    lb->levelNoText = small;
    for (int k = 0; k < 3; ++k) {
      Vec2 at{-34.0f + k * 34, -28};
      // The faint empty star stays visible as a slot. The earned star lies over it, slightly
      // larger (30 against 28) so that it covers the slot, and starts switched off.
      IconImage(s, t, fmt::format("starSlot{}", k + 1), {{0.5f, 0.5f}, at, {28, 28}}, Icon::StarEmpty,
                {1, 1, 1, 0.35f});
      Image* star = IconImage(s, t, fmt::format("star{}", k + 1), {{0.5f, 0.5f}, at, {30, 30}}, Icon::Star);
      star->gameObject->SetActive(false);
      // Pushed from left to right, so index 0 is the leftmost star; code that switches on the
      // first n entries fills the row from the left.
      lb->stars.push_back(star->gameObject);
    }
  }
  m->panel_LS = lsSlid.group;

  // ---- locomotive selection ----
  Slid featureSlid = Slider(s, canvas, "featurePanel_TS", {-500, 0});
  Object* feature = featureSlid.content;
  Image* stats = RoundPanel(s, feature, "stats", {{0, 0.5f}, {230, -40}, {400, 250}}, menucolors::kDark);
  MakeText(s, stats->gameObject, "title", {{0.5f, 1}, {0, -34}, {360, 40}}, "Statistics", 30, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  m->trainspeedTxt = StatRow(s, stats->gameObject, "Top speed", "trainspeedTxt", -90);
  m->trainGuageTxt = StatRow(s, stats->gameObject, "Gauge", "trainGuageTxt", -140);
  m->trainHandlingTxt = StatRow(s, stats->gameObject, "Handling", "trainHandlingTxt", -190);
  m->featurePanel_TS = featureSlid.group;

  Slid leftSlid = Slider(s, canvas, "leftFPanelT_TS", {-256, 0});
  Object* left = leftSlid.content;
  Image* plate = RoundPanel(s, left, "namePlate", {{0, 1}, {128, -170}, {216, 92}}, palette::kAccentDark);
  auto* np = plate->gameObject->AddComponent<ClassicNamePlate>();
  np->name = MakeText(s, plate->gameObject, "trainName", {{0.5f, 1}, {0, -32}, {200, 40}}, "", 30);
  np->name->bold = true;
  np->number = MakeText(s, plate->gameObject, "trainNumber", {{0.5f, 0}, {0, 24}, {200, 28}}, "", 18,
                        TextAnchor::MiddleCenter, palette::kText);
  m->leftFPanelT_TS = leftSlid.group;

  Slid barSlid = Slider(s, canvas, "playT_Ts", {0, -256});
  Object* bar = barSlid.content;
  // The three buttons of this bar overlap: PLAY spans -170 to 170, the price button -315 to -15
  // and the video button 15 to 315, all at the same height. PLAY therefore has to be hidden
  // whenever the other two are shown.
  Button* select = IconButton(s, bar, "train_UnlockBtn", {{0.5f, 0}, {0, 80}, {340, 104}}, Icon::Play, "PLAY",
                              menucolors::kPlay, 46);
  OnClick(select, m, [m] { m->OnTrainSelect(); });
  m->train_UnlockBtn = select->gameObject;
  Button* buy = IconButton(s, bar, "train_LockButton", {{0.5f, 0}, {-165, 80}, {300, 104}}, Icon::Coin, "",
                           palette::kAccent);
  Text* price = MakeText(s, buy->gameObject, "trainPriceTxt", {}, "0", 40);
  Stretch(price->gameObject);
  // Stretch makes the text fill the button, then the left edge is moved in by 80 to keep the price
  // clear of the coin icon. The inset has to come after Stretch, which lays out the whole
  // rectangle.
  RectTransform::Of(price->gameObject)->SetOffsetMin({80, 0});
  price->bold = true;
  RectTransform::Of(buy->gameObject->Find("icon"))->anchoredPosition = {-95, 0};
  OnClick(buy, m, [m] { m->OnTrainBuy(); });
  m->train_LockButton = buy->gameObject;
  m->trainPriceTxt = price;
  Button* watch = IconButton(s, bar, "watchToUnlockTrain", {{0.5f, 0}, {165, 80}, {300, 104}}, Icon::Video,
                             "Watch", menucolors::kBlue, 28);
  // The button is created with a word so that it has a label to find, and the word is blanked at
  // once. Menu receives that same text as nTypes.
  Text* watchLabel = watch->gameObject->Find("label")->GetComponent<Text>();
  watchLabel->text = "";
  OnClick(watch, m, [m] { m->OnWatchToUnlock(); });
  m->watchToUnlockTrain = watch->gameObject;
  m->nTypes = watchLabel;
  Button* signIn = IconButton(s, bar, "signInGoogle", {{0.5f, 0}, {0, 200}, {240, 90}}, Icon::Trophy, "Sign in",
                              menucolors::kBlue, 26);
  signIn->gameObject->AddComponent<SceneLink>()->scene = "SignIn";
  // Starts switched off, unlike the zero-scaled elements, so it has to be made active before it
  // can appear.
  signIn->gameObject->SetActive(false);
  m->signInGoogle = signIn->gameObject;
  m->playT_Ts = barSlid.group;

  // Anchored to the middle of the screen and not to its left edge, where the statistics card takes
  // up the space from 30 to 430. The other arrow has its edge free and is anchored there.
  Button* pre = IconButton(s, canvas, "preTrain_TS", {{0.5f, 0.5f}, {-130, 10}, {96, 96}}, Icon::Prev, "",
                           palette::kPanelLight);
  pre->gameObject->SetLocalScale({0, 0, 1});
  OnClick(pre, m, [m] { m->OnPreTrain(); });
  m->preTrain_TS = pre->gameObject;
  Button* next = IconButton(s, canvas, "nextTrain_TS", {{1, 0.5f}, {-80, 10}, {96, 96}}, Icon::Next, "",
                            palette::kPanelLight);
  next->gameObject->SetLocalScale({0, 0, 1});
  OnClick(next, m, [m] { m->OnNextTrain(); });
  m->nextTrain_TS = next->gameObject;

  // ---- store ----
  // Two rows: the free coin videos (or a note while there are none), then what money buys and
  // the social-page visit. Every purchase tile says what it grants; the store sells nothing else.
  // Opaque: opened from the main page, the store lies over the main page's title.
  Image* store = RoundPanel(s, canvas, "panelT_Store", {{0.5f, 0.5f}, {0, 25}, {960, 476}},
                            {menucolors::kDark.r, menucolors::kDark.g, menucolors::kDark.b, 1});
  store->gameObject->SetLocalScale({0, 0, 1});
  Object* so = store->gameObject;
  MakeText(s, so, "title", {{0.5f, 1}, {0, -36}, {600, 52}}, "Store", 44, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  struct Offer {
    const char* name;
    const char* title;
    const char* reward;
    void (game::Menu::*call)();
  };
  const Offer list[] = {
      {"OnWatchToGetCoins", "watch a video", "+500", &game::Menu::OnWatchToGetCoins},
      {"WatchToGet1000", "watch a longer video", "+1000", &game::Menu::WatchToGet1000},
      {"ContinousWatch3Time", "watch 3 in a row", "+1500", &game::Menu::ContinousWatch3Time},
      {"ContinousWatch5Time", "watch 5 in a row", "+4000", &game::Menu::ContinousWatch5Time},
  };
  // Heights of the two rows of cards, measured from the panel's centre. Cards are 180 high, so the
  // upper row spans -6 to 174 and the lower -200 to -20, leaving 14 between them and keeping both
  // below the title.
  constexpr float kRow1 = 84, kRow2 = -110;
  Object* offers = Group(s, so, "invalid");
  for (int i = 0; i < 4; ++i) {
    // Four columns 222 apart: -333, -111, 111, 333. Cards 206 wide leave gaps of 16, and the outer
    // ones end at 436, inside the panel's half width of 480.
    Image* card = RoundPanel(s, offers, std::string(list[i].name) + "Offer",
                             {{0.5f, 0.5f}, {-333.0f + i * 222, kRow1}, {206, 180}}, palette::kPanelLight);
    Object* t = card->gameObject;
    IconImage(s, t, "icon", {{0.5f, 1}, {0, -34}, {48, 48}}, Icon::Coin);
    MakeText(s, t, "amount", {{0.5f, 1}, {0, -78}, {196, 36}}, list[i].reward, 32, TextAnchor::MiddleCenter,
             palette::kAccent)->bold = true;
    MakeText(s, t, "what", {{0.5f, 1}, {0, -108}, {196, 26}}, list[i].title, 18);
    Button* go = IconButton(s, t, list[i].name, {{0.5f, 0}, {0, 34}, {170, 50}}, Icon::Video, "Free",
                            menucolors::kBlue, 24);
    // The method pointer is copied because the table is a local of this function and is gone by
    // the time the button is pressed.
    auto call = list[i].call;
    OnClick(go, m, [m, call] { (m->*call)(); });
  }
  offers->SetActive(false);
  // Mind the names: the field called invalid holds the four video offers, and the one called valid
  // holds the note that there are none. Both fill the upper row and both start switched off, so
  // one at a time is to be made active.
  m->invalid = offers;
  Object* quiet = Group(s, so, "valid");
  IconImage(s, quiet, "icon", {{0.5f, 0.5f}, {-300, kRow1}, {80, 80}}, Icon::Video, {1, 1, 1, 0.5f});
  MakeText(s, quiet, "msg", {{0.5f, 0.5f}, {70, kRow1}, {640, 90}},
           "No free coin videos right now.\nFinish levels to earn coins, or come back later.", 26,
           TextAnchor::MiddleLeft, palette::kMuted);
  quiet->SetActive(false);
  m->valid = quiet;

  // What money buys: the listing's price from the store's catalogue (the dialog names the same
  // product and price). A button whose product is owned already greys out.
  struct Buy {
    int item;
    const char* product;
    Icon icon;
    const char* headline;
    const char* what;
  };
  const Buy buys[] = {
      {game::Menu::kItemNoAds, "noadspack", Icon::Exit, "No Ads", "no more ad breaks"},
      {game::Menu::kItemAllLevels, "unlockalllevels", Icon::Star, "All Levels", "opens all twenty levels"},
      {game::Menu::kItemAllTrains, "unlockallcars", Icon::Train, "All Locos", "every locomotive"},
  };
  // This group is left active, so the lower row shows whichever of the two upper groups is chosen.
  Object* paid = Group(s, so, "purchases");
  for (int i = 0; i < 3; ++i) {
    const Buy& b = buys[i];
    Image* card = RoundPanel(s, paid, std::string(b.product) + "Offer",
                             {{0.5f, 0.5f}, {-333.0f + i * 222, kRow2}, {206, 180}}, palette::kPanelLight);
    Object* t = card->gameObject;
    IconImage(s, t, "icon", {{0.5f, 1}, {0, -34}, {48, 48}}, b.icon);
    MakeText(s, t, "amount", {{0.5f, 1}, {0, -78}, {196, 36}}, b.headline, 30, TextAnchor::MiddleCenter,
             palette::kAccent)->bold = true;
    MakeText(s, t, "what", {{0.5f, 1}, {0, -108}, {196, 26}}, b.what, 18);
    Button* go = IconButton(s, t, fmt::format("PurchaseItem{}", b.item), {{0.5f, 0}, {0, 34}, {170, 50}},
                            Icon::Store, "Buy", menucolors::kPurple, 24);
    // The item number goes to three places that must agree: the price label's ownership check, the
    // in-app controller and the PurchaseItem call. All three take it from the same table row.
    auto* price = go->gameObject->AddComponent<StorePrice>();
    price->product = b.product;
    price->ownedItem = b.item;
    price->label = go->gameObject->Find("label")->GetComponent<Text>();
    go->gameObject->AddComponent<sdk::ZoInAppController>()->inAppType = b.item;
    // Copied into a plain int so that the listener does not hold on to `b`, a reference into the
    // local table.
    int item = b.item;
    OnClick(go, m, [m, item] { m->PurchaseItem(item); });
  }
  {
    // Takes the fourth column of the purchase row: -333 + 3 * 222 = 333. It is written apart from
    // the loop because it has no product, price or ownership to track.
    Image* card = RoundPanel(s, paid, "socialPageOffer", {{0.5f, 0.5f}, {333, kRow2}, {206, 180}},
                             palette::kPanelLight);
    Object* t = card->gameObject;
    IconImage(s, t, "icon", {{0.5f, 1}, {0, -34}, {48, 48}}, Icon::Share);
    MakeText(s, t, "amount", {{0.5f, 1}, {0, -78}, {196, 36}}, "+1000", 32, TextAnchor::MiddleCenter,
             palette::kAccent)->bold = true;
    MakeText(s, t, "what", {{0.5f, 1}, {0, -108}, {196, 26}}, "visit our page", 18);
    Button* go = IconButton(s, t, "OnFbLike", {{0.5f, 0}, {0, 34}, {170, 50}}, Icon::More, "Visit",
                            menucolors::kBlue, 24);
    OnClick(go, m, [m] { m->OnFbLike(); });
  }
  m->panelT_Store = so;

  // ---- daily reward (its own panel opens itself when the day's reward is due) ----
  BuildDailyRewardPanel(s, canvas);

  // ---- pop-ups ----
  Image* fade = FadeCover(s, canvas, "fadeObj_Popups");
  m->fadeObj_Popups = fade->gameObject;
  // The outer lambda may capture by reference since it is called just within this function. The
  // listener inside it outlives the function, so it copies the menu pointer and the card object.
  auto closeButton = [&](Image* card, const char* label = "OK") {
    Button* ok = IconButton(s, card->gameObject, "HidePopUp", {{0.5f, 0}, {0, 64}, {240, 76}}, Icon::Play, label,
                            menucolors::kPlay, 30);
    Object* o = card->gameObject;
    OnClick(ok, m, [m, o] { m->HidePopUp(o); });
    return ok;
  };
  Image* gotTrain = PopupCard(s, canvas, "page_successUnlockTrain", Icon::Train, "New locomotive!",
                              "It waits on the siding, fired up and ready to run.");
  // The argument given to HidePopUp is the card itself, the same object that is stored in Menu's
  // field on the next line.
  closeButton(gotTrain);
  m->page_successUnlockTrain = gotTrain->gameObject;
  Image* gotLevel = PopupCard(s, canvas, "page_successUnlockLevel", Icon::Star, "Level unlocked",
                              "The signal is green: the level is open for you.");
  closeButton(gotLevel);
  m->page_successUnlockLevel = gotLevel->gameObject;
  Image* gotCoins = PopupCard(s, canvas, "page_successGetCoins", Icon::Coin, "Coins added",
                              "Thanks for watching! The coins are in your purse.");
  closeButton(gotCoins);
  m->page_successGetCoins = gotCoins->gameObject;

  Image* locked = PopupCard(s, canvas, "page_levelislock", Icon::Lock, "Level locked",
                            "Finish the level before it to open this one,\nor watch a video to open it now.");
  Button* unlockVideo = IconButton(s, locked->gameObject, "OnWatchToUnlockLevel", {{0.5f, 0}, {-130, 64}, {240, 76}},
                                   Icon::Video, "Unlock", menucolors::kBlue, 28);
  OnClick(unlockVideo, m, [m] { m->OnWatchToUnlockLevel(); });
  Button* closeLocked = IconButton(s, locked->gameObject, "HidePopUp", {{0.5f, 0}, {130, 64}, {220, 76}}, Icon::Back,
                                   "Close", palette::kPanelLight, 28);
  Object* lockedObj = locked->gameObject;
  OnClick(closeLocked, m, [m, lockedObj] { m->HidePopUp(lockedObj); });
  m->page_levelislock = lockedObj;

  Image* needCoins = PopupCard(s, canvas, "page_needCoins", Icon::Coin, "Not enough coins",
                               "This locomotive costs more than you have.\nVisit the store for more coins.");
  Button* toStore = IconButton(s, needCoins->gameObject, "OnShopByPopUp", {{0.5f, 0}, {-130, 64}, {240, 76}},
                               Icon::Store, "Store", menucolors::kPurple, 28);
  OnClick(toStore, m, [m] { m->OnShopByPopUp(); });
  Button* closeNeed = IconButton(s, needCoins->gameObject, "HidePopUp", {{0.5f, 0}, {130, 64}, {220, 76}}, Icon::Back,
                                 "Close", palette::kPanelLight, 28);
  Object* needObj = needCoins->gameObject;
  OnClick(closeNeed, m, [m, needObj] { m->HidePopUp(needObj); });
  m->page_needCoins = needObj;

  Image* exitCard = PopupCard(s, canvas, "page_exit", Icon::Exit, "Leave the station?",
                              "Your progress is saved. See you on the next run!");
  Button* yes = IconButton(s, exitCard->gameObject, "OnExitGame", {{0.5f, 0}, {-130, 64}, {220, 76}}, Icon::Exit,
                           "Quit", palette::kDanger, 28);
  OnClick(yes, m, [m] { m->OnExitGame(); });
  Button* no = IconButton(s, exitCard->gameObject, "OnBack", {{0.5f, 0}, {130, 64}, {220, 76}}, Icon::Play, "Stay",
                          menucolors::kPlay, 28);
  // Stay goes through OnBack, not through HidePopUp like the close buttons of the other cards, so
  // closing this card depends on how OnBack treats an open page_exit.
  OnClick(no, m, [m] { m->OnBack(); });
  m->page_exit = exitCard->gameObject;

  // The names also decide where each handler is stored: the loop compares them with
  // "successfullyUnlockLevel" and sends anything else to successfullyUnlockCoaster. Renaming the
  // first row without changing that comparison would leave its field unset.
  const struct {
    const char* name;
    Icon icon;
    const char* title;
    const char* body;
  } unlockedAll[] = {
      {"successfullyUnlockLevel", Icon::Star, "All levels open", "Every line is green: pick any of the twenty levels."},
      {"successfullyUnlockCoaster", Icon::Train, "All locomotives", "Every locomotive is fired up and yours to drive."},
  };
  // These come up without the pop-up backdrop, so each brings its own dimmed cover: the store
  // behind must not show through the card.
  for (const auto& u : unlockedAll) {
    Image* card = PopupCard(s, canvas, u.name, u.icon, u.title, u.body, {640, 380}, true);
    // With its own cover requested, the card is a child of that cover. The handler is attached to
    // the cover and HidePopUp is given the cover, so that the dimming goes away together with the
    // card.
    Object* cover = card->gameObject->Parent();
    auto* handler = cover->AddComponent<game::MessageTextHandler>();
    handler->msg = card->gameObject->Find("msg")->GetComponent<Text>();
    Button* ok = IconButton(s, card->gameObject, "HidePopUp", {{0.5f, 0}, {0, 64}, {240, 76}}, Icon::Play, "OK",
                            menucolors::kPlay, 30);
    OnClick(ok, m, [m, cover] { m->HidePopUp(cover); });
    (std::string(u.name) == "successfullyUnlockLevel" ? m->successfullyUnlockLevel : m->successfullyUnlockCoaster) =
        handler;
  }

  // ---- loading screen ----
  Object* loading = s.CreateObject("loadingObj", canvas);
  // Stretched over the whole canvas, and its picture takes touches, so the pages behind cannot be
  // pressed while it is up.
  Stretch(loading);
  auto* pic = loading->AddComponent<RawImage>();
  pic->texture = SplashPicture();
  pic->raycastTarget = true;
  Image* barBack = RoundPanel(s, loading, "loadingBar", {{0.5f, 0}, {0, 110}, {640, 34}}, menucolors::kDark);
  Image* fill = MakePanel(s, barBack->gameObject, "loadingImage", {}, palette::kAccent);
  Stretch(fill->gameObject, 6);
  // The bar grows by fill amount and not by width: 0 is empty and 1 is full, inside a margin of 6
  // left by the Stretch above. The fill type has to be set for the amount to have a visible
  // effect.
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  m->loadingImage = fill;
  Text* word = MakeText(s, loading, "loadingWord", {{0.5f, 0}, {-20, 170}, {300, 56}}, "Loading", 40,
                        TextAnchor::MiddleRight);
  word->bold = true;
  // The word ends at x = 130 (-20 + 150, aligned right) and this text begins there (190 - 60,
  // aligned left), so changing its length does not shift the word.
  m->loadingText = MakeText(s, loading, "loadingText", {{0.5f, 0}, {190, 170}, {120, 56}}, "", 40,
                            TextAnchor::MiddleLeft);
  // Switched off last, once its children are built and handed over; Menu keeps the object in
  // loadingObj to show it later.
  loading->SetActive(false);
  m->loadingObj = loading;

  // The display locomotives turn under a finger dragged over the middle of the screen.
  (void)back.touchAim;
}

}  // namespace content
