// The page-controller menu: the station backdrop with one turntable that shows the chosen
// locomotive, a camera that swings between the station view and the turntable, and pages made
// of animated elements that slide and grow in on their "In" flag, one after another.
#include <fmt/format.h>

#include "content/frontend/Art.h"
#include "content/frontend/DailyRewardPanel.h"
#include "content/frontend/Kit.h"
#include "content/frontend/MenuMotion.h"
#include "content/frontend/SoundSettings.h"
#include "content/frontend/StorePrice.h"
#include "content/models/Locomotives.h"
#include "content/scenes/MenuScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelLocker.h"
#include "game/frontend/MenuKeys.h"
#include "game/frontend/PagesController.h"
#include "game/state/GameData.h"


using namespace engine;

namespace content {
namespace {

// How a level tile of this page shows itself: the controller has no operation for it, so the
// tile reads the saved state and shows the number and stars, or the lock.
class PagesLevelTile : public Component {
  LR_COMPONENT(PagesLevelTile)
 public:
  // Set by the builder to 1 through 20, the same number that the tile's click passes to
  // OnLevelSelect. Both must agree, or the tile would show the state of one level and start
  // another.
  int levelNo = 0;
  Ref<Object> number;
  Ref<game::LevelLocker> locker;
  // Kept in order from left to right, because Update lights them by index.
  std::vector<Ref<Object>> stars;

  // The state is polled each frame instead of being pushed, so a level that opens while the page
  // is up changes its tile without a message from the controller. Each object is switched only
  // when its active flag differs from the wanted one, so an unchanged tile makes no SetActive
  // calls.
  void Update() override {
    bool open = game::GameData::IsLevelUnLock(levelNo);
    // The lock must be active exactly when the level is not open. ActiveSelf() equal to open
    // therefore means it is in the wrong state, and it is flipped. Both the locker and its lockObj
    // are tested first, as either may be unset.
    if (locker && locker->lockObj && locker->lockObj->ActiveSelf() == open) locker->lockObj->SetActive(!open);
    if (number && number->ActiveSelf() != open) number->SetActive(open);
    // A locked level counts as zero stars whatever is saved for it. With k = 2, indexes 0 and 1
    // pass the test i < k and are shown, while index 2 is hidden.
    int k = open ? game::GameData::GetStarCollected(levelNo) : 0;
    for (size_t i = 0; i < stars.size(); ++i)
      if (stars[i] && stars[i]->ActiveSelf() != (static_cast<int>(i) < k)) stars[i]->SetActive(static_cast<int>(i) < k);
  }
};

// Wraps any callable taking no arguments in a std::function and registers it under the given
// owner. std::function needs a copyable callable, so a lambda that captures a move-only object
// won't compile here. The callers in this builder pass the page controller both as owner and as
// captured pointer.
template <typename F>
void OnClick(Button* b, Component* owner, F fn) {
  b->onClick.AddListener(owner, std::function<void()>(std::move(fn)));
}

// Makes an element animated on "In": out by the offset and at the scale while "In" is false.
game::MyButton Animated(Image* img, Vec2 outOffset, float outScale = 1, float delay = 0, float seconds = 0.35f) {
  // The Animator and the InSlide go on the image's own object, so all children of that object move
  // along with it. This is why a whole group of buttons can be animated through one panel.
  Object* o = img->gameObject;
  auto* anim = o->AddComponent<Animator>();
  auto* slide = o->AddComponent<InSlide>();
  // InSlide follows this Animator, and the same one is returned in the MyButton. The controller
  // can thus move the element by setting the flag there, without knowing about InSlide.
  slide->anim = anim;
  slide->outOffset = outOffset;
  slide->outScale = outScale;
  slide->delay = delay;
  slide->seconds = seconds;
  // The order is image, animator, object. The third entry, transform, is the object itself, which
  // ButtonOf and the loops below rely on.
  return {img, anim, o};
}

// Builds the button first, then animates it through the Image on its own object. The scale stays
// at 1 and the default 0.35 seconds apply, so these buttons slide without growing; only the offset
// and delay can be chosen.
game::MyButton AnimatedButton(Scene& s, Object* parent, const std::string& name, const Place& p, Icon icon,
                              const std::string& label, Color color, Vec2 out, float delay = 0, int fontSize = 0) {
  Button* b = IconButton(s, parent, name, p, icon, label, color, fontSize);
  return Animated(b->gameObject->GetComponent<Image>(), out, 1, delay);
}

// Expects a MyButton whose transform is set and carries a Button, as AnimatedButton returns. For
// an animated plain panel the lookup would find no Button on the object.
Button* ButtonOf(const game::MyButton& m) { return m.transform->GetComponent<Button>(); }

}  // namespace

// The order matters. The backdrop comes first because the camera and the locomotive lists are
// taken from it, and the controller comes before the pages because the click handlers capture it.
// Each page is then built once, and its elements are stored in the controller's fields, through
// which the controller shows and hides them later. The popups and the loading page follow the
// pages they cover.
void BuildPagesMenu(Scene& s) {
  // With false, all locomotives share one turntable, so entry 1 of stands and stops is enough to
  // place the camera below.
  MenuBackdrop back = BuildMenuBackdrop(s, false);
  Engine& eng = Engine::Current();

  Object* camObj = s.CreateObject("camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->farClip = 600;
  // The base value repeats the camera's fieldOfView of 50 set above; change the two together.
  camObj->AddComponent<KeepWideView>()->baseFieldOfView = 50;
  auto* camAnim = camObj->AddComponent<Animator>();
  auto* swing = camObj->AddComponent<CameraSwing>();
  // The swing and the controller share this Animator, which is also stored as pc->camera below.
  // What the controller sets on it decides which of the two views the camera goes to.
  swing->anim = camAnim;
  // The page view stands back from the turntable so the title and buttons frame the locomotive.
  swing->pagePosition = back.stands[1]->LocalPosition() + Vec3{0, 4.6f, -21};
  // The pitch of 9 degrees belongs with the raised position above, 4.6 up and 21 back from the
  // turntable. If one is changed, the locomotive shifts in the frame.
  swing->pageEuler = {9, 0, 0};
  swing->trainPosition = back.stops[1]->LocalPosition();
  swing->trainEuler = back.closeEuler;
  // Puts the camera on the page view from the start, so the menu doesn't open with a swing from
  // the origin.
  camObj->SetLocalPosition(swing->pagePosition);
  camObj->SetEulerAngles(swing->pageEuler);

  Object* canvas = MakeCanvas(s, "Canvas");
  canvas->AddComponent<FitCanvas>();

  Object* ctl = s.CreateObject("PagesController");
  // With follow set, the volume goes to 0 while the stored "Music" value is "Off" and to 1
  // otherwise. The clip is muted rather than stopped.
  AddMenuMusic(ctl, true);
  auto* pc = ctl->AddComponent<game::PagesController>();
  ctl->AddComponent<game::MenuKeys>()->pages = pc;
  pc->camera = camAnim;
  pc->clickObj = eng.LoadResource("Click");
  // Runs from 0 through kLocomotiveModels inclusive, so the index in both lists equals the
  // locomotive number. Entry 0 is carried over as the empty one. The backdrop's lists need
  // kLocomotiveModels + 1 entries, as the indexing is unchecked.
  for (int n = 0; n <= kLocomotiveModels; ++n) {
    pc->trains.emplace_back(back.bodies[n]);
    pc->wheels.emplace_back(back.wheels[n]);
  }

  // ---- main page ----
  Object* titleObj = s.CreateObject("title", canvas);
  // A place is read as anchor, offset, size. Here the anchor is the middle of the top edge, and y
  // grows upwards, so -118 lies below that edge.
  Layout(titleObj, {{0.5f, 1}, {0, -118}, {900, 190}});
  Image* titleBack = titleObj->AddComponent<Image>();
  // Animated needs an Image, so the title gets a fully transparent one. It takes no raycasts, as
  // its invisible 900 by 190 area would otherwise catch clicks meant for what is behind it.
  titleBack->color = {0, 0, 0, 0};
  titleBack->raycastTarget = false;
  MakeLogo(s, titleObj);
  Image* tagBack = RoundPanel(s, titleObj, "tagline", {{0.5f, 0}, {0, -14}, {640, 46}}, menucolors::kDark);
  tagBack->raycastTarget = false;
  MakeText(s, tagBack->gameObject, "text", {}, "drive the night line, keep the ghosts away", 26);
  Stretch(tagBack->gameObject->Find("text"));
  // While out, the title is raised by 320, from 118 below the top edge to 202 above it, and shrunk
  // to 0.6.
  pc->title = Animated(titleBack, {0, 320}, 0.6f);

  // The four main page buttons are children of this clear panel, so one Animator moves them
  // together. They start 0.12 seconds after the title.
  Image* playGroup = MakePanel(s, canvas, "playbtn", {{0.5f, 0}, {0, 140}, {760, 280}}, {0, 0, 0, 0});
  playGroup->raycastTarget = false;
  Button* play = IconButton(s, playGroup->gameObject, "OnPlayBtn", {{0.5f, 1}, {0, -62}, {380, 116}}, Icon::Play,
                            "PLAY", menucolors::kPlay, 56);
  play->gameObject->AddComponent<Pulse>()->amount = 0.03f;
  OnClick(play, pc, [pc] { pc->OnPlayBtn(); });
  Button* ghost = IconButton(s, playGroup->gameObject, "OnPlayModeZero", {{0.5f, 0}, {-40, 50}, {320, 84}},
                             Icon::Ghost, "Ghost hunt", menucolors::kPurple, 32);
  OnClick(ghost, pc, [pc] { pc->OnPlayModeZero(); });
  // Calls the same OnExitPage as the "Stay" button on the exit card further down, so that method
  // serves both for opening the card and for leaving it.
  Button* quit = IconButton(s, playGroup->gameObject, "OnExitPage", {{0.5f, 0}, {180, 50}, {96, 84}}, Icon::Exit, "",
                            palette::kDanger);
  OnClick(quit, pc, [pc] { pc->OnExitPage(); });
  Button* signIn = IconButton(s, playGroup->gameObject, "OnSignIn", {{0.5f, 0}, {-260, 50}, {96, 84}}, Icon::Trophy,
                              "", menucolors::kBlue);
  // This button doesn't go through the controller: the SceneLink names the scene to open.
  signIn->gameObject->AddComponent<SceneLink>()->scene = "SignIn";
  pc->playbtn = Animated(playGroup, {0, -520}, 1, 0.12f);

  // ---- level selection ----
  Image* lsPanel = RoundPanel(s, canvas, "levelselPanle", {{0.5f, 0.5f}, {-60, -30}, {980, 540}}, menucolors::kDark);
  Object* lp = lsPanel->gameObject;
  MakeText(s, lp, "title", {{0.5f, 1}, {0, -42}, {800, 56}}, "Choose a level", 40, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  for (int no = 1; no <= 20; ++no) {
    // Five columns by four rows. Level 7 gives col = 6 % 5 = 1 and row = 6 / 5 = 1, so its tile
    // sits at x = -376 + 188 = -188 and y = -136 - 102 = -238. The columns run from -376 to 376,
    // centred in the panel.
    int col = (no - 1) % 5, row = (no - 1) / 5;
    Image* tile = RoundPanel(s, lp, fmt::format("Level{}", no),
                             {{0.5f, 1}, {-376.0f + col * 188, -136.0f - row * 102}, {170, 90}}, palette::kPanelLight);
    Object* t = tile->gameObject;
    auto* b = t->AddComponent<Button>();
    // The tile is a plain panel and not an IconButton, so the Button has to be added by hand and
    // told which graphic is its own.
    b->targetGraphic = tile;
    // The level number is captured by value; a reference to the loop variable would be dead by the
    // time of the click.
    OnClick(b, pc, [pc, no] { pc->OnLevelSelect(no); });
    auto* locker = t->AddComponent<game::LevelLocker>();
    auto* look = t->AddComponent<PagesLevelTile>();
    look->levelNo = no;
    look->locker = locker;
    Text* num = MakeText(s, t, "number", {{0.5f, 0.5f}, {0, 12}, {160, 50}}, std::to_string(no), 40);
    num->bold = true;
    num->raycastTarget = false;
    look->number = num->gameObject;
    IconImage(s, t, "lock", {{0.5f, 0.5f}, {0, 0}, {50, 50}}, Icon::Lock, palette::kMuted);
    for (int k = 0; k < 3; ++k) {
      Image* star = IconImage(s, t, fmt::format("star{}", k + 1), {{0.5f, 0.5f}, {-30.0f + k * 30, -26}, {26, 26}},
                              Icon::Star);
      // Stars start hidden, and the tile's Update turns on the earned ones. This avoids showing
      // three stars before the saved state has been read.
      star->gameObject->SetActive(false);
      look->stars.emplace_back(star->gameObject);
    }
  }
  pc->levelselPanle = Animated(lsPanel, {0, -2400}, 0.8f, 0, 0.4f);
  pc->homeLSBtn = AnimatedButton(s, canvas, "OnLevelSelectionBack", {{0, 1}, {74, -56}, {104, 84}}, Icon::Home, "",
                                 palette::kAccent, {-260, 0});
  OnClick(ButtonOf(pc->homeLSBtn), pc, [pc] { pc->OnLevelSelectionBack(); });
  // One row describes a button completely: its looks, the controller field that receives it and
  // the controller method it calls. The two member pointers let one loop build, store and wire the
  // buttons. The type is used again for the top row of the locomotive page.
  struct Side {
    const char* name;
    Icon icon;
    const char* label;
    Color color;
    game::MyButton game::PagesController::*field;
    void (game::PagesController::*call)();
  };
  const Side sides[] = {
      {"OnStoreClick", Icon::Store, "Store", menucolors::kPurple, &game::PagesController::storeLSBtn,
       &game::PagesController::OnStoreClick},
      {"OnSettingClick", Icon::Gear, "Settings", palette::kPanelLight, &game::PagesController::settLSBtn,
       &game::PagesController::OnSettingClick},
      {"OnLeaderBoard", Icon::Trophy, "Scores", palette::kPanelLight, &game::PagesController::leadLSBtn,
       &game::PagesController::OnLeaderBoard},
      {"OnAchievements", Icon::Star, "Awards", palette::kPanelLight, &game::PagesController::achLSBtn,
       &game::PagesController::OnAchievements},
      {"OnMoreGame", Icon::More, "More", palette::kPanelLight, &game::PagesController::moreLSBtn,
       &game::PagesController::OnMoreGame},
  };
  for (int i = 0; i < 5; ++i) {
    // The y offsets are 210, 98, -14, -126 and -238, and the delays rise from 0 to 0.2 seconds, so
    // the column comes in from the right one button after another, starting at the top.
    game::MyButton mb = AnimatedButton(s, canvas, sides[i].name, {{1, 0.5f}, {-90, 210.0f - i * 112}, {120, 100}},
                                       sides[i].icon, "", sides[i].color, {260, 0}, 0.05f * i);
    MakeText(s, mb.transform.Get(), "caption", {{0.5f, 0}, {0, 14}, {120, 26}}, sides[i].label, 19);
    // Lifts the icon by 10 to make room for the caption at the bottom. It depends on IconButton
    // naming its child "icon".
    RectTransform::Of(mb.transform->Find("icon"))->anchoredPosition = {0, 10};
    // The member pointer is copied so that the lambda holds its own value. The table is local to
    // this function and is gone when the button is clicked.
    auto call = sides[i].call;
    OnClick(ButtonOf(mb), pc, [pc, call] { (pc->*call)(); });
    pc->*(sides[i].field) = mb;
  }

  // ---- locomotive selection ----
  Image* trTitle = RoundPanel(s, canvas, "traintitle", {{0.5f, 1}, {0, -136}, {520, 72}}, menucolors::kDark);
  trTitle->raycastTarget = false;
  MakeText(s, trTitle->gameObject, "text", {}, "Choose your locomotive", 34, TextAnchor::MiddleCenter, palette::kAccent)
      ->bold = true;
  Stretch(trTitle->gameObject->Find("text"));
  pc->traintitle = Animated(trTitle, {0, 200});
  pc->backTRBtn = AnimatedButton(s, canvas, "OnTrainSelectionBack", {{0, 1}, {74, -56}, {104, 84}}, Icon::Back, "",
                                 palette::kAccent, {-260, 0});
  OnClick(ButtonOf(pc->backTRBtn), pc, [pc] { pc->OnTrainSelectionBack(); });
  const Side tops[] = {
      {"OnStoreClick", Icon::Store, "", menucolors::kPurple, &game::PagesController::storeTRBtn,
       &game::PagesController::OnStoreClick},
      {"OnSettingClick", Icon::Gear, "", palette::kPanelLight, &game::PagesController::settTRBtn,
       &game::PagesController::OnSettingClick},
      {"OnMoreGame", Icon::More, "", palette::kPanelLight, &game::PagesController::moreetRBtn,
       &game::PagesController::OnMoreGame},
  };
  for (int i = 0; i < 3; ++i) {
    // The "TR" suffix keeps these names apart from the level page's buttons, which sit on the same
    // canvas and use the same method names. The x positions are 190, 290 and 390, to the right of
    // the back button, and the row drops in from above.
    game::MyButton mb = AnimatedButton(s, canvas, std::string(tops[i].name) + "TR", {{0, 1}, {190.0f + i * 100, -56}, {84, 84}},
                                       tops[i].icon, "", tops[i].color, {0, 220}, 0.05f * i);
    auto call = tops[i].call;
    OnClick(ButtonOf(mb), pc, [pc, call] { (pc->*call)(); });
    pc->*(tops[i].field) = mb;
  }
  pc->backTrain = AnimatedButton(s, canvas, "OnPreviousTrain", {{0, 0.5f}, {90, 0}, {100, 100}}, Icon::Prev, "",
                                 palette::kPanelLight, {-260, 0});
  OnClick(ButtonOf(pc->backTrain), pc, [pc] { pc->OnPreviousTrain(); });
  pc->nextTrain = AnimatedButton(s, canvas, "OnNextTrain", {{1, 0.5f}, {-90, 0}, {100, 100}}, Icon::Next, "",
                                 palette::kPanelLight, {260, 0});
  OnClick(ButtonOf(pc->nextTrain), pc, [pc] { pc->OnNextTrain(); });

  // The balance box of the locomotive and store pages: dollars and gems.
  Image* currency = MakePanel(s, canvas, "currencyObj", {{1, 1}, {-250, -52}, {480, 70}}, {0, 0, 0, 0});
  currency->raycastTarget = false;
  // In the 480 wide box the dollars span 5 to 235 and the gems 265 to 475, leaving a gap of 30.
  // The returned texts go to the controller, which can then update the amounts.
  pc->dollarTxt = BalanceBox(s, currency->gameObject, "dollars", "dollarTxt", {{0, 0.5f}, {120, 0}, {230, 62}}, Icon::Dollar);
  pc->gemsTxt = BalanceBox(s, currency->gameObject, "gems", "gemsTxt", {{1, 0.5f}, {-110, 0}, {210, 62}}, Icon::Gem);
  pc->currencyObj = Animated(currency, {0, 220});

  // Name plates, one per locomotive; the shown one plays in.
  for (int n = 0; n <= kLocomotiveModels; ++n) {
    // An empty entry for number 0 keeps trainTitles indexed by locomotive number, like trains and
    // wheels.
    if (n == 0) {
      pc->trainTitles.emplace_back();
      continue;
    }
    Image* plate = RoundPanel(s, canvas, fmt::format("trainTitle{}", n), {{0, 0.5f}, {290, 70}, {300, 96}},
                              palette::kAccentDark);
    plate->raycastTarget = false;
    MakeText(s, plate->gameObject, "name", {{0.5f, 1}, {0, -34}, {280, 42}}, LocomotiveName(n), 32)->bold = true;
    MakeText(s, plate->gameObject, "number", {{0.5f, 0}, {0, 22}, {280, 26}},
             fmt::format("Locomotive {} of {}", n, kLocomotiveModels), 19);
    game::MyButton mb = Animated(plate, {-420, 0}, 1, 0.1f);
    // All plates occupy the same place, so they start switched off and only the chosen
    // locomotive's plate should be active at a time.
    plate->gameObject->SetActive(false);
    pc->trainTitles.emplace_back(plate->gameObject);
  }

  Image* bottom = MakePanel(s, canvas, "buyBottom", {{0.5f, 0}, {0, 80}, {700, 130}}, {0, 0, 0, 0});
  bottom->raycastTarget = false;
  Image* glow = RoundPanel(s, bottom->gameObject, "playButtonAnimation", {{0.5f, 0.5f}, {0, 0}, {430, 130}},
                           {0.55f, 0.95f, 0.55f, 0.35f});
  glow->raycastTarget = false;
  glow->gameObject->AddComponent<Pulse>()->amount = 0.06f;
  // The glow has its own Animator inside the animated bottom panel, so it can appear or vanish
  // while the panel stays in. At scale 0 it is gone completely when out.
  pc->playButtonAnimation = Animated(glow, {0, -300}, 0);
  Button* playTrain = IconButton(s, bottom->gameObject, "OnPlayGame", {{0.5f, 0.5f}, {0, 0}, {400, 110}}, Icon::Play,
                                 "PLAY", menucolors::kPlay, 50);
  OnClick(playTrain, pc, [pc] { pc->OnPlayGame(); });
  // The animator is left empty because this button has no slide of its own; it travels with the
  // bottom panel. The same holds for buyContent below.
  pc->playTrainButton = {playTrain->gameObject->GetComponent<Image>(), {}, playTrain->gameObject};
  Button* buyTrain = IconButton(s, bottom->gameObject, "OnBuyTrain", {{0.5f, 0.5f}, {0, 0}, {400, 110}}, Icon::Dollar,
                                "", palette::kAccent);
  Text* price = MakeText(s, buyTrain->gameObject, "trainPriceTxt", {}, "0", 44);
  Stretch(price->gameObject);
  // Must follow Stretch, since it adjusts the stretched rectangle. Moving the left edge in by 90
  // leaves 310 of the button's 400 for the price and keeps it clear of the icon.
  RectTransform::Of(price->gameObject)->SetOffsetMin({90, 0});
  price->bold = true;
  RectTransform::Of(buyTrain->gameObject->Find("icon"))->anchoredPosition = {-120, 0};
  MakeText(s, buyTrain->gameObject, "buyWord", {{0.5f, 1}, {0, 18}, {300, 30}}, "Unlock for", 22);
  OnClick(buyTrain, pc, [pc] { pc->OnBuyTrain(); });
  // The buy button covers exactly the same 400 by 110 place as PLAY, so one of the two has to be
  // off. The page starts with PLAY.
  buyTrain->gameObject->SetActive(false);
  pc->buyContent = {buyTrain->gameObject->GetComponent<Image>(), {}, buyTrain->gameObject};
  pc->trainPriceTxt = price;
  pc->buyBottom = Animated(bottom, {0, -320});

  // ---- settings ----
  Image* setPanel = RoundPanel(s, canvas, "panelSet", {{0.5f, 0.5f}, {0, -30}, {720, 600}}, menucolors::kDark);
  MakeText(s, setPanel->gameObject, "title", {{0.5f, 1}, {0, -50}, {600, 60}}, "Settings", 44, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  // With no offset and an out scale of 0, the panel grows from nothing on the spot.
  pc->panelSet = Animated(setPanel, {0, 0}, 0, 0, 0.3f);
  // The sound controls are a separate element on the canvas, not a child of the settings panel.
  // They have their own Animator and follow the panel by 0.08 seconds.
  Image* soundHolder = MakePanel(s, canvas, "soundSetBtn", {{0.5f, 0.5f}, {0, -5}, {540, 340}}, {0, 0, 0, 0});
  soundHolder->raycastTarget = false;
  BuildSoundSettings(s, soundHolder->gameObject, {{0.5f, 0.5f}, {0, 0}, {520, 330}});
  pc->soundSetBtn = Animated(soundHolder, {0, 0}, 0, 0.08f, 0.3f);
  pc->moreSetBtn = AnimatedButton(s, canvas, "OnMoreGameSet", {{0.5f, 0.5f}, {0, -250}, {280, 72}}, Icon::More,
                                  "More games", palette::kPanelLight, {0, -2400}, 0.1f, 28);
  // Despite the object's name, this calls the same OnMoreGame as the other "More" buttons. Only
  // the field differs, so that the button can move with the settings page.
  OnClick(ButtonOf(pc->moreSetBtn), pc, [pc] { pc->OnMoreGame(); });
  pc->backSetBtn = AnimatedButton(s, canvas, "OnSettingBack", {{0, 1}, {74, -56}, {104, 84}}, Icon::Back, "",
                                  palette::kAccent, {-260, 0});
  OnClick(ButtonOf(pc->backSetBtn), pc, [pc] { pc->OnSettingBack(); });

  // ---- store ----
  Image* stTitle = RoundPanel(s, canvas, "titleStore", {{0.5f, 1}, {0, -52}, {260, 72}}, menucolors::kDark);
  stTitle->raycastTarget = false;
  MakeText(s, stTitle->gameObject, "text", {}, "Store", 40, TextAnchor::MiddleCenter, palette::kAccent)->bold = true;
  Stretch(stTitle->gameObject->Find("text"));
  pc->titleStore = Animated(stTitle, {0, 220});
  Image* stStep = MakePanel(s, canvas, "stepStoreTitle", {{0.5f, 1}, {0, -122}, {600, 40}}, {0, 0, 0, 0});
  stStep->raycastTarget = false;
  MakeText(s, stStep->gameObject, "text", {}, "Trade gems for dollars, or grab free gifts", 24);
  Stretch(stStep->gameObject->Find("text"));
  pc->stepStoreTitle = Animated(stStep, {0, 260}, 1, 0.05f);
  pc->backStoreBtn = AnimatedButton(s, canvas, "OnStoreBack", {{0, 1}, {74, -56}, {104, 84}}, Icon::Back, "",
                                    palette::kAccent, {-260, 0});
  OnClick(ButtonOf(pc->backStoreBtn), pc, [pc] { pc->OnStoreBack(); });

  Image* middle = RoundPanel(s, canvas, "storeMiddlePanel", {{0.5f, 0.5f}, {0, -50}, {980, 440}}, menucolors::kDark);
  Object* mid = middle->gameObject;
  pc->storeMiddlePanel = Animated(middle, {0, -2400}, 0.8f, 0.05f, 0.4f);
  // The amount and price are display text only. The method takes no arguments, so editing a number
  // here changes what the player reads and not what the method does.
  struct Item {
    const char* name;
    Icon icon;
    const char* amount;
    const char* what;
    const char* price;
    void (game::PagesController::*call)();
  };
  // The gem packs are the store's first two consumable products (see StorePrice below).
  const Item set1Items[] = {
      {"TwoHundredCoinsBuy", Icon::Dollar, "200", "dollars for 5 gems", "5 gems", &game::PagesController::TwoHundredCoinsBuy},
      {"On20GemPack", Icon::Gem, "20", "gems", "Buy", &game::PagesController::On20GemPack},
      {"On200GemPack", Icon::Gem, "200", "gems", "Buy", &game::PagesController::On200GemPack},
  };
  const Item set2Items[] = {
      {"OnShare", Icon::Share, "Share", "tell a friend", "Share", &game::PagesController::OnShare},
      {"OnMoreGame", Icon::More, "More", "games by us", "Open", &game::PagesController::OnMoreGame},
      {"ShowCBigAds", Icon::Star, "News", "from the station", "Look", &game::PagesController::ShowCBigAds},
  };
  // Takes a reference to an array of exactly three items, so a table of another length fails to
  // compile instead of being read past its end. The tiles stand at x = -270, 0 and 270; being 240
  // wide, they leave gaps of 30.
  auto fillSet = [&](const char* setName, const Item (&items)[3]) {
    // The three tiles share one parent, so a whole set can be switched on or off with a single
    // SetActive.
    Object* set = Group(s, mid, setName);
    for (int i = 0; i < 3; ++i) {
      Image* tile = RoundPanel(s, set, std::string(items[i].name) + "Item",
                               {{0.5f, 0.5f}, {-270.0f + i * 270, 0}, {240, 320}}, palette::kPanelLight);
      Object* t = tile->gameObject;
      IconImage(s, t, "icon", {{0.5f, 1}, {0, -70}, {96, 96}}, items[i].icon);
      MakeText(s, t, "amount", {{0.5f, 1}, {0, -150}, {220, 48}}, items[i].amount, 40, TextAnchor::MiddleCenter,
               palette::kAccent)->bold = true;
      MakeText(s, t, "what", {{0.5f, 1}, {0, -192}, {220, 32}}, items[i].what, 22);
      Button* go = IconButton(s, t, items[i].name, {{0.5f, 0}, {0, 48}, {200, 62}}, Icon::Play, items[i].price,
                              menucolors::kPlay, 24);
      auto call = items[i].call;
      OnClick(go, pc, [pc, call] { (pc->*call)(); });
      // The product is picked by comparing the method pointer, so it follows the action rather
      // than the tile's position. On20GemPack gives "coinspack1" and On200GemPack "coinspack2".
      // Other items get null and keep the fixed text from the table.
      const char* product = call == &game::PagesController::On20GemPack    ? "coinspack1"
                            : call == &game::PagesController::On200GemPack ? "coinspack2"
                                                                           : nullptr;
      if (product) {
        auto* price = go->gameObject->AddComponent<StorePrice>();
        price->product = product;
        // StorePrice gets the button's own text, found by the child name "label" that IconButton
        // gives it.
        price->label = go->gameObject->Find("label")->GetComponent<Text>();
      }
    }
    return set;
  };
  pc->set1 = fillSet("set1", set1Items);
  pc->set2 = fillSet("set2", set2Items);
  // The store opens on the first set. The second set and, further down, the previous arrow are
  // therefore off, which has to match the state the controller starts from.
  pc->set2->SetActive(false);
  // Image and animator stay empty: the arrows move with the middle panel they belong to, and only
  // their object is needed for the click and for switching them on and off.
  pc->nextBtn = {{}, {}, IconButton(s, mid, "OnNextSet", {{1, 0.5f}, {-10, 0}, {76, 96}}, Icon::Next, "",
                                                      palette::kPanelLight)->gameObject};
  OnClick(pc->nextBtn.transform->GetComponent<Button>(), pc, [pc] { pc->OnNextSet(); });
  pc->preBtn = {{}, {}, IconButton(s, mid, "OnPreviousSet", {{0, 0.5f}, {10, 0}, {76, 96}}, Icon::Prev, "",
                                                     palette::kPanelLight)->gameObject};
  OnClick(pc->preBtn.transform->GetComponent<Button>(), pc, [pc] { pc->OnPreviousSet(); });
  pc->preBtn.transform->SetActive(false);

  // ---- daily reward ----
  BuildDailyRewardPanel(s, canvas);

  // ---- panels over the pages ----
  Image* locked = PopupCard(s, canvas, "UnlockLevelMessagePanel", Icon::Lock, "Level locked",
                            "Finish the level before it to open this one,\nor open every level now for 20 gems.", {640, 380}, true);
  Button* byGems = IconButton(s, locked->gameObject, "OnUnlockLevelByGems", {{0.5f, 0}, {-130, 64}, {240, 76}},
                              Icon::Gem, "20 gems", menucolors::kBlue, 28);
  OnClick(byGems, pc, [pc] { pc->OnUnlockLevelByGems(); });
  Button* closeLocked = IconButton(s, locked->gameObject, "OnMessagUnlockClose", {{0.5f, 0}, {130, 64}, {220, 76}},
                                   Icon::Back, "Close", palette::kPanelLight, 28);
  OnClick(closeLocked, pc, [pc] { pc->OnMessagUnlockClose(); });
  // PopupCard returns the inner card, so the controller is given its parent, the root of the whole
  // popup. Switching only the card would leave the rest of the popup standing. The other two
  // popups are handled the same way.
  pc->UnlockLevelMessagePanel = locked->gameObject->Parent();

  Image* message = PopupCard(s, canvas, "messageUnlockPanel", Icon::Star, "Well done!", "", {640, 380}, true);
  // The handler sits on the popup's root while the text it fills is the "msg" child of the card.
  // The controller keeps the handler instead of the object, so it can reach both the text and the
  // panel.
  auto* handler = message->gameObject->Parent()->AddComponent<game::MessageTextHandler>();
  handler->msg = message->gameObject->Find("msg")->GetComponent<Text>();
  Button* ok = IconButton(s, message->gameObject, "OnMessageUnlockPanelClose", {{0.5f, 0}, {0, 64}, {240, 76}},
                          Icon::Play, "OK", menucolors::kPlay, 30);
  OnClick(ok, pc, [pc] { pc->OnMessageUnlockPanelClose(); });
  pc->messageUnlockPanel = handler;

  Image* exitCard = PopupCard(s, canvas, "exitPage", Icon::Exit, "Leave the station?",
                              "Your progress is saved. See you on the next run!", {640, 380}, true);
  Button* yes = IconButton(s, exitCard->gameObject, "OnQuit", {{0.5f, 0}, {-130, 64}, {220, 76}}, Icon::Exit, "Quit",
                           palette::kDanger, 28);
  OnClick(yes, pc, [pc] { pc->OnQuit(); });
  Button* no = IconButton(s, exitCard->gameObject, "OnExitPage", {{0.5f, 0}, {130, 64}, {220, 76}}, Icon::Play, "Stay",
                          menucolors::kPlay, 28);
  OnClick(no, pc, [pc] { pc->OnExitPage(); });
  pc->exitPage = exitCard->gameObject->Parent();

  // ---- loading page ----
  Object* loading = s.CreateObject("loadingPage", canvas);
  // Filling the canvas matters for input as well as looks: the picture takes raycasts, so clicks
  // during loading don't reach the buttons beneath.
  Stretch(loading);
  auto* pic = loading->AddComponent<RawImage>();
  pic->texture = SplashPicture();
  pic->raycastTarget = true;
  Image* strip = RoundPanel(s, loading, "strip", {{0.5f, 0}, {0, 150}, {520, 84}}, menucolors::kDark);
  Text* word = MakeText(s, strip->gameObject, "loadingWord", {{0.5f, 0.5f}, {-50, 0}, {240, 60}}, "Loading", 40,
                        TextAnchor::MiddleRight);
  word->bold = true;
  // The dots are a separate text so that the word stays still as they change. The word is
  // right-aligned and ends at -50 + 120 = 70; the dots are left-aligned and begin at 140 - 70 =
  // 70, so the two join without a gap.
  pc->loadingDot = MakeText(s, strip->gameObject, "loadingDot", {{0.5f, 0.5f}, {140, 0}, {140, 60}}, "", 40,
                            TextAnchor::MiddleLeft);
  // Stays off until the controller, which holds it as loadingPage, turns it on; left active, it
  // would cover the menu from the start.
  loading->SetActive(false);
  pc->loadingPage = loading;
}

}  // namespace content
