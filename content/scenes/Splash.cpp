// The boot scene "Splash": the title picture over the whole screen for four seconds, then the
// menu. It also carries the first-run defaults, so they exist before any other scene reads the
// store. The scene "SignIn" holds the sign-in page, opened from the menus' sign-in buttons.
#include "content/Content.h"
#include "content/frontend/Art.h"
#include "content/frontend/Kit.h"
#include "content/frontend/MenuMotion.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefSetUpManager.h"
#include "game/frontend/SignInPage.h"
#include "game/frontend/SplashLoader.h"

using namespace engine;

namespace content {
namespace {

// Sets up the three things the boot scene needs: a camera that clears to a dark colour, the
// picture, and the object that carries the start-up logic. Nothing is timed here. The builder
// returns at once, and the components it leaves behind do the rest.
void BuildSplash(Scene& s) {
  Object* cam = s.CreateObject("SplashCamera");
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClear::SolidColor;
  c->backgroundColor = {0.05f, 0.05f, 0.09f, 1};

  Object* bgObj = s.CreateObject("bg");
  auto* pic = bgObj->AddComponent<GUITexture>();
  pic->texture = SplashPicture();

  Object* ctl = s.CreateObject("SplashLoader");
  // The defaults component goes on ahead of the loader that leads on to the menu. Keep this order,
  // since later scenes count on the defaults being stored.
  ctl->AddComponent<game::PrefSetUpManager>();
  // The picture sits on another object, so the loader gets it by pointer.
  ctl->AddComponent<game::SplashLoader>()->bg = pic;
}

// Builds the page from back to front under one canvas: dimmed picture, panel with its buttons,
// then the loading cover. The page component comes last because it needs the cover and the buttons
// to exist.
void BuildSignIn(Scene& s) {
  Object* cam = s.CreateObject("SignInCamera");
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClear::SolidColor;
  c->backgroundColor = {0.05f, 0.05f, 0.09f, 1};

  Object* canvas = MakeCanvas(s, "Canvas");
  canvas->AddComponent<FitCanvas>();
  Object* back = s.CreateObject("backdrop", canvas);
  Stretch(back);
  auto* raw = back->AddComponent<RawImage>();
  raw->texture = SplashPicture();
  // The grey tint darkens the picture so that the panel and its text stand out.
  raw->color = {0.40f, 0.40f, 0.46f, 1};

  // The height is tight. Reading each position as a box's centre, the explanation ends 185 below
  // the top, which is 195 above the bottom of the 380 high panel, and the upper button reaches
  // 190.
  Image* panel = RoundPanel(s, canvas, "signInPanel", {{0.5f, 0.5f}, {0, -40}, {640, 380}}, {0.09f, 0.11f, 0.16f, 0.97f});
  Object* p = panel->gameObject;
  MakeText(s, p, "title", {{0.5f, 1}, {0, -56}, {600, 60}}, "Sign in", 44, TextAnchor::MiddleCenter,
           palette::kAccent)->bold = true;
  MakeText(s, p, "why", {{0.5f, 1}, {0, -140}, {560, 90}},
           "Sign in to your game account for leaderboards and achievements, and get 250 coins the first time.",
           24, TextAnchor::MiddleCenter, palette::kText);
  Button* signIn = IconButton(s, p, "onSigIn", {{0.5f, 0}, {0, 150}, {420, 80}}, Icon::Trophy, "Sign in",
                              menucolors::kBlue);
  Button* guest = IconButton(s, p, "OnGuest", {{0.5f, 0}, {0, 56}, {420, 70}}, Icon::Play, "Play as guest",
                             palette::kPanelLight, 28);

  // Made with an empty rectangle and then stretched over the canvas. It starts inactive, and the
  // page receives the object so that it can switch it on.
  Image* loading = MakePanel(s, canvas, "loadingObj", {}, {0.03f, 0.04f, 0.07f, 0.92f});
  Stretch(loading->gameObject);
  MakeText(s, loading->gameObject, "text", {{0.5f, 0.5f}, {0, 0}, {600, 60}}, "Loading…", 40);
  loading->gameObject->SetActive(false);

  Object* ctl = s.CreateObject("SignInPage");
  auto* page = ctl->AddComponent<game::SignInPage>();
  page->loadingObj = loading->gameObject;
  // Both buttons were made before the page component existed, so their clicks can only be
  // connected here.
  signIn->onClick.AddListener(page, &game::SignInPage::onSigIn);
  guest->onClick.AddListener(page, &game::SignInPage::OnGuest);
}

}  // namespace

void RegisterSplash() {
  Engine::RegisterScene("Splash", BuildSplash);
  Engine::RegisterScene("SignIn", BuildSignIn);
}

}  // namespace content
