/*
 * Builds the promotion overlay in code and gives its parts to the components that will use them.
 * One canvas, switched off at first, holds all the pages, and each page is made, filled and then
 * deactivated before its pointer is stored in the views component. Picture slots go to the
 * catalogue or to the big and small ad components, which can then fill them. Buttons find their
 * target when clicked, so they do nothing if it is absent. The components must already be on the
 * object passed in.
 */
#include "content/sdk/PromotionPages.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/androidutils/Overlay.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoFreeCredit.h"
#include "sdk/ZoMoreGameList.h"
#include "sdk/SdkSettings.h"

using namespace engine;
using androidutils::Overlay;
namespace look = androidutils::look;

namespace content {
namespace {

// The views' pages draw above every scene's interface and below the vendor's screens.
constexpr int kPromotionSortingOrder = 20000;

// A picture slot that can be tapped.
Image* Slot(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  // The panel's own image serves both as the picture and as the button's target graphic. No click
  // listener is attached here, and the caller gets only the image, so whoever handles the tap must
  // reach the button through the image's object.
  Object* o = Overlay::Panel(parent, name, anchor, pos, size, look::kCardLight);
  Image* img = o->GetComponent<Image>();  // stays a plain card until a picture arrives
  Button* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  return img;
}

// Makes a labelled button and moves the callback into its click event. The button is returned for
// callers that must keep it, as the free-credit page does; the others ignore it.
Button* Action(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& label,
               std::function<void()> fn, Color color = look::kAccent) {
  Button* b = Overlay::MakeButton(parent, name, anchor, pos, size, label, color);
  b->onClick.AddListener(std::move(fn));
  return b;
}

// Shared by the closing buttons of several pages. The views component is looked up on each click,
// so no pointer is held between clicks.
void HideAll() {
  if (auto* v = sdk::ZoAdsHandler::instance.Get()) v->HideAll();
}

}  // namespace

// Expects the four components fetched below on `adController`. Run it once per object: each call
// creates another overlay and appends more icons to the catalogue.
void BuildPromotionPages(Object* adController) {
  Engine& eng = Engine::Current();
  auto* views = adController->GetComponent<sdk::ZoAdsHandler>();
  auto* list = adController->GetComponent<sdk::ZoMoreGameList>();
  auto* big = adController->GetComponent<sdk::BigAd2017>();
  auto* small = adController->GetComponent<sdk::SmallAd2017>();
  // Checked before anything is created, so a missing component leaves no half-built overlay
  // behind.
  if (!views || !list || !big || !small) return;

  Object* root = eng.CreateObject("AdsOverlay", adController);
  RectTransform::Of(root);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kPromotionSortingOrder;
  // The canvas and the camera object both start off. The views component receives both, so it can
  // turn them on when a page is to be shown.
  canvas->SetEnabled(false);
  views->canvas_Ads = canvas;
  // The overlay canvas draws over any scene by itself; the object stands for the overlay's camera.
  Object* camera = eng.CreateObject("camera_Ads", root);
  camera->SetActive(false);
  views->camera_Ads = camera;

  // Exit page: the exit promotion and the choice to leave.
  Object* exitPage = Overlay::Cover(root, "exitPage", look::kScrim);
  Object* card = Overlay::Panel(exitPage, "card", {0.5f, 0.5f}, {0, 0}, {760, 600}, look::kCard);
  Overlay::Label(card, "title", {0.5f, 1}, {0, -40}, {700, 50}, "Leaving the line?", 36, look::kAccent)->bold = true;
  list->exitSprite = Slot(card, "exitSprite", {0.5f, 1}, {0, -250}, {420, 330});
  Overlay::Label(card, "hint", {0.5f, 1}, {0, -440}, {700, 30}, "Tap the picture to get our other game free", 22,
                 look::kMuted);
  // Asks for the current engine at the click instead of capturing the local `eng` reference.
  Action(card, "QuitGame", {0.5f, 0}, {-150, 56}, {260, 60}, "Quit", [] { Engine::Current().Quit(); },
         look::kCardLight);
  Action(card, "HideAll", {0.5f, 0}, {150, 56}, {260, 60}, "Keep playing", HideAll);
  Action(card, "OnShowInfoExitPage", {1, 1}, {-40, -40}, {50, 50}, "i", [] {
    if (auto* v = sdk::ZoAdsHandler::instance.Get()) v->OnShowInfoExitPage();
  });
  Object* info = Overlay::Panel(card, "info", {0.5f, 0.5f}, {0, 30}, {600, 120}, look::kCardLight);
  Overlay::Label(info, "text", {0.5f, 0.5f}, {0, 0}, {580, 110},
                 "Promotions are our other titles. Tapping one opens its store page.", 22, look::kText);
  // The explanation stays hidden until it is asked for with the "i" button. The views component
  // takes a list of such objects, so this single one is wrapped in braces below.
  info->SetActive(false);
  views->exitPageInfoContent = {Ref<Object>(info)};
  exitPage->SetActive(false);
  views->exitPage = exitPage;

  // Second exit page: four games with a download button each.
  Object* exit2 = Overlay::Cover(root, "exitpage2", look::kScrim);
  Object* card2 = Overlay::Panel(exit2, "card", {0.5f, 0.5f}, {0, 0}, {1080, 560}, look::kCard);
  Overlay::Label(card2, "title", {0.5f, 1}, {0, -40}, {1000, 50}, "More night lines to try", 36, look::kAccent)->bold =
      true;
  for (int i = 0; i < 4; ++i) {
    // Spreads four columns evenly about the centre: x is -390, -130, 130 and 390. Slots 220 wide
    // leave gaps of 40, and the outer ones reach 500 of the card's half width of 540.
    float x = -390.0f + 260.0f * i;
    // Stored by index, so the catalogue must already have room for four entries here and in
    // downloadPics. The picture and the button of one game share the same index.
    list->exitPics[i] = Slot(card2, "exitPic" + std::to_string(i), {0.5f, 0.5f}, {x, 20}, {220, 220});
    Button* d = Overlay::MakeButton(card2, "downloadPic" + std::to_string(i), {0.5f, 0.5f}, {x, -130}, {200, 50},
                                    "Download");
    list->downloadPics[i] = d->gameObject->GetComponent<Image>();
  }
  Action(card2, "QuitGame", {0.5f, 0}, {-150, 50}, {260, 56}, "Quit", [] { Engine::Current().Quit(); },
         look::kCardLight);
  Action(card2, "HideAll", {0.5f, 0}, {150, 50}, {260, 56}, "Keep playing", HideAll);
  exit2->SetActive(false);
  views->exitpage2 = exit2;

  // Big ad: one promotion over the whole window.
  Object* bigAd = Overlay::Cover(root, "bigAd", look::kAdBackdrop);
  // The slot is 16:9, as 1040 / 16 * 9 = 585.
  big->bigAdPic = Slot(bigAd, "bigAdPic", {0.5f, 0.5f}, {0, 0}, {1040, 585});
  // Closes through its own operation, unlike the other pages, which use HideAll.
  Action(bigAd, "OnCloseBigAd", {1, 1}, {-60, -50}, {80, 60}, "X", [] {
    if (auto* v = sdk::ZoAdsHandler::instance.Get()) v->OnCloseBigAd();
  });
  bigAd->SetActive(false);
  views->bigAd = bigAd;

  // More-games page.
  Object* more = Overlay::Cover(root, "moreGames", look::kScrim);
  Object* card3 = Overlay::Panel(more, "card", {0.5f, 0.5f}, {0, 0}, {1080, 480}, look::kCard);
  Overlay::Label(card3, "title", {0.5f, 1}, {0, -40}, {1000, 50}, "More games", 36, look::kAccent)->bold = true;
  // Same column spacing as the second exit page, but these icons are appended, so their order in
  // the list is their order from left to right.
  for (int i = 0; i < 4; ++i)
    list->moreGameIcons.push_back(
        Slot(card3, "moreGameIcon" + std::to_string(i), {0.5f, 0.5f}, {-390.0f + 260.0f * i, 10}, {220, 220}));
  Action(card3, "HideAll", {0.5f, 0}, {0, 50}, {260, 56}, "Close", HideAll);
  more->SetActive(false);
  views->moreGameContent = {Ref<Object>(more)};

  // Small banner at the foot of the window.
  Object* smallAd = Overlay::Panel(root, "smallAd", {0.5f, 0}, {0, 60}, {420, 110}, look::kCard);
  // Shifted 20 to the left to clear the close button: the picture ends 160 right of the centre,
  // and the button begins at 175.
  small->adPic = Slot(smallAd, "adPic", {0.5f, 0.5f}, {-20, 0}, {360, 100});
  Action(smallAd, "HideAll", {1, 1}, {-18, -18}, {34, 34}, "x", HideAll, look::kCardLight);
  smallAd->SetActive(false);
  views->smallAd = smallAd;

  // Free-credit page.
  Object* credit = Overlay::Cover(root, "freeCreditPage", look::kScrim);
  Object* card4 = Overlay::Panel(credit, "card", {0.5f, 0.5f}, {0, 0}, {700, 440}, look::kCard);
  Overlay::Label(card4, "title", {0.5f, 1}, {0, -40}, {640, 50}, "Free coins", 36, look::kAccent)->bold = true;
  // This component lives on the page itself, not on `adController` like the other four.
  auto* fc = credit->AddComponent<sdk::ZoFreeCredit>();
  auto urls = sdk::SdkSettings::GetStrings("youTubeVideoUrls");
  // Copies only as many addresses as both lists can hold. With three places and five settings the
  // first three are used; with fewer settings the remaining places keep their initial values.
  for (size_t i = 0; i < fc->youTubeVideoUrl.size() && i < urls.size(); ++i) fc->youTubeVideoUrl[i] = urls[i];
  // The click handlers hold this reference by value and test it before each call, so a click does
  // nothing once the page is gone.
  Ref<sdk::ZoFreeCredit> page(fc);
  // The amounts in these labels are plain text. Nothing here ties them to what the handlers grant,
  // so change both together.
  fc->subscribeYT = Action(card4, "OnYoutubeSubscribeBy", {0.5f, 1}, {0, -130}, {520, 60},
                           "Subscribe to our channel  +1000", [page] { if (page) page->OnYoutubeSubscribeBy(); });
  fc->watchBtn = Action(card4, "WatchYouTubeVideo", {0.5f, 1}, {0, -210}, {520, 60}, "Watch one of our videos  +50",
                        [page] { if (page) page->WatchYouTubeVideo(); });
  fc->signInG = Action(card4, "SignInGoogle", {0.5f, 1}, {0, -290}, {520, 60}, "Sign in to game services", [] {
    if (auto* c = sdk::ZoAllCalls::instance.Get()) c->SignInGoogle();
  });
  Action(card4, "HideAll", {0.5f, 0}, {0, 50}, {260, 56}, "Close", HideAll, look::kCardLight);
  credit->SetActive(false);
  views->freeCreditPage = credit;
}

}  // namespace content
