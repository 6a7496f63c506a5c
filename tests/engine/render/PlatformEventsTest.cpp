// The window's events as the engine sees them: mouse and touch in pixels with the origin at the
// bottom-left, keys through the key feed, F1 for the help overlay, focus and quit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

// Keeps every focus call in order, so a test can check both the sequence and the number of calls.
class FocusProbe : public Component {
  LR_COMPONENT(FocusProbe)
 public:
  std::vector<bool> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f); }
};

struct PlatformEventsTest : DrawFixture {
  // SDL copies the event into its queue, so the caller may change and push the same struct again.
  // A failed assertion here returns from Push only; the calling test carries on.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // One call is one frame: the queued events are fed first, then the engine steps. The result is
  // false once a quit event was read, though the step still runs. Nothing is presented here, so
  // tests of the help overlay call Present themselves.
  bool Pump() {
    bool go = platform->PumpEvents(eng);
    Step();
    return go;
  }
  // Takes x and y as SDL gives them, from the top-left. SDL_Event is a union, so only the member
  // that belongs to the type is filled.
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
  }
  SDL_Event Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    // Only the key symbol is set and the scancode stays zero, so keys have to be recognised by
    // symbol.
    e.key.keysym.sym = k;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
};

TEST_F(PlatformEventsTest, MouseArrivesInPixelsFromTheBottomLeft) {
  Push(Mouse(SDL_MOUSEMOTION, 100, 50));
  Pump();
  EXPECT_EQ(Input::MousePosition(), (Vec2{100, kHeight - 50.0f}));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 120, 300));
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // No motion event came before this press, so the position must be taken from the button event
  // itself.
  EXPECT_EQ(Input::MousePosition(), (Vec2{120, kHeight - 300.0f}));
  Push(Mouse(SDL_MOUSEBUTTONUP, 120, 300));
  Pump();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(PlatformEventsTest, FingersBecomeTouchesWithSmallIds) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;  // SDL measures from the top
  Push(e);
  Pump();
  ASSERT_EQ(Input::TouchCount(), 1);
  Touch t = Input::GetTouch(0);
  // SDL finger ids can be any large number; the game sees small ones counted from 0.
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_NEAR(t.position.x, kWidth * 0.25f, 0.5f);
  // 0.75 from the top is 0.25 from the bottom.
  EXPECT_NEAR(t.position.y, kHeight * 0.25f, 0.5f);
  // The same struct keeps the finger id, which ties the lift to the touch that began.
  e.type = SDL_FINGERUP;
  Push(e);
  Pump();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // A lifted finger is still reported as Ended for one frame and is gone in the next.
  Pump();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(PlatformEventsTest, KeysReachTheKeyFeedAndF1TogglesHelp) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // Escape appears twice because the Android back key stands for it too. SDL numbers F1 to F12 in
  // a row, so SDLK_F11 - 1 is F10.
  const Case cases[] = {{SDLK_w, KeyCode::W},         {SDLK_UP, KeyCode::Up},
                        {SDLK_SPACE, KeyCode::Space}, {SDLK_ESCAPE, KeyCode::Escape},
                        {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_h, KeyCode::H},
                        {SDLK_p, KeyCode::P},         {SDLK_F11 - 1, KeyCode::F10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    Push(Key(SDL_KEYDOWN, c.sdl));
    Pump();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    // The release matters for the next case as well: Escape comes twice running, and a key still
    // held would not count as newly pressed.
    Push(Key(SDL_KEYUP, c.sdl));
    Pump();
    EXPECT_FALSE(Input::GetKey(c.key));
  }
  // The help key acts when the frame is presented, from the same input the game reads.
  EXPECT_FALSE(renderer->HelpVisible());
  Push(Key(SDL_KEYDOWN, SDLK_F1));
  Pump();
  platform->Present();
  EXPECT_TRUE(renderer->HelpVisible());
  // Only the press toggles: letting go leaves the overlay as it was, and the second press hides
  // it.
  Push(Key(SDL_KEYUP, SDLK_F1));
  Pump();
  platform->Present();
  EXPECT_TRUE(renderer->HelpVisible());
  Push(Key(SDL_KEYDOWN, SDLK_F1));
  Pump();
  platform->Present();
  EXPECT_FALSE(renderer->HelpVisible());
  Push(Key(SDL_KEYUP, SDLK_F1));
  Pump();
  platform->Present();
  // A key fed as a script feeds it, with no window event at all.
  Input::FeedKey(KeyCode::F1, true);
  Pump();
  platform->Present();
  EXPECT_TRUE(renderer->HelpVisible());
  Input::FeedKey(KeyCode::F1, false);
}

TEST_F(PlatformEventsTest, FocusChangesReachComponentsAndQuitEndsTheLoop) {
  FocusProbe* probe = eng.CreateObject("probe")->AddComponent<FocusProbe>();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  // Both changes wait in the queue for a single pump, so each must be passed on in order, not just
  // the final state.
  EXPECT_TRUE(Pump());
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  EXPECT_FALSE(Pump());
}

}  // namespace
