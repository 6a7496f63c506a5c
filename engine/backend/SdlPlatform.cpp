#include "engine/backend/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/render/GlLoader.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldTap.h"

namespace engine {

namespace {

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

KeyCode TranslateKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

int TranslateButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Tries one kind of context; leaves nothing behind when it fails.
bool TryContext(const SdlPlatformOptions& o, bool gles, SDL_Window*& window, SDL_GLContext& ctx,
                std::string& why) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            o.width, o.height, flags);
  if (!window) {
    why = std::string("window: ") + SDL_GetError();
    return false;
  }
  ctx = SDL_GL_CreateContext(window);
  if (!ctx) {
    why = std::string(gles ? "GLES 3.0" : "GL 3.3 core") + " context: " + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options,
                                                 std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlPlatform> {
    Log("PLATFORM: [SDL] " + why);
    if (error) *error = why;
    return nullptr;
  };
  // Touches reach the game as touches; the input layer turns the first finger into the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("video init failed: ") + SDL_GetError());
  // One reference to the GL library of our own, never released: SDL unloads it with the last GL
  // window otherwise, and the driver's process-lifetime allocations would then show up in leak
  // reports with no module name to tell them from ours.
  static bool glPinned = false;
  if (!glPinned) glPinned = SDL_GL_LoadLibrary(nullptr) == 0;

  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  SDL_Window* window = nullptr;
  SDL_GLContext ctx = nullptr;
  std::string why, whyEs;
  bool gles = false;
  if (!TryContext(options, false, window, ctx, why)) {
    if (!TryContext(options, true, window, ctx, whyEs)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return fail(why + "; " + whyEs);
    }
    gles = true;
  }
  p->window_ = window;
  p->context_ = ctx;
  p->gles_ = gles;
  p->fullscreen_ = options.fullscreen;
  SDL_GL_MakeCurrent(window, ctx);
  if (!LoadGl(&GetProc)) {
    p.reset();
    return fail("GL entry points missing");
  }
  GlProgram::SetEmbedded(gles);
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
    Log(std::string("PLATFORM: [SDL] no vsync: ") + SDL_GetError());
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  // The offscreen driver accepts a swap interval and then never waits on it.
  p->vsyncActive_ = options.vsync && SDL_GL_GetSwapInterval() != 0 &&
                    std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
  p->fpsCap_ = std::max(0, options.fpsCap);
  auto str = [](GLenum e) {
    const GLubyte* s = gl.GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  p->glDescription_ = str(GL_RENDERER) + " | " + str(GL_VERSION);
  Log("PLATFORM: [SDL] " + std::string(SDL_GetCurrentVideoDriver()) + " video, " + p->glDescription_);
  return p;
}

SdlPlatform::~SdlPlatform() {
  if (context_) {
    if (fence_ && gl.DeleteSync) gl.DeleteSync(static_cast<GLsync>(fence_));
    // Whatever still holds GL names (a renderer outliving us) must not call into a dead context.
    UnloadGl();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
  // SDL video stays initialised until the process ends, for the same reason the GL library is
  // pinned in Create; a later Create reuses it.
}

void SdlPlatform::DrawableSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

void SdlPlatform::UpdateScreenSize(Engine& eng) {
  int w, h;
  DrawableSize(w, h);
  if (w > 0 && h > 0) eng.SetScreenSize(w, h);
}

void SdlPlatform::Attach(Engine& eng) {
  UpdateScreenSize(eng);
  if (!eng.GetSystem<Renderer>()) eng.AddSystem(std::make_unique<Renderer>());
  // Taps on world objects work headless too, so the content layer installs this as well; doing
  // it here keeps the window working if it does not.
  WorldTap::Install(eng);
}

Renderer* SdlPlatform::CurrentRenderer(Engine& eng) const { return eng.GetSystem<Renderer>(); }

void SdlPlatform::SetFullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log(std::string("PLATFORM: [SDL] fullscreen switch failed: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

int SdlPlatform::FingerSlot(int64_t sdlFinger, bool allocate) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest free id, so the first finger on an empty screen is always 0.
  int id = 0;
  for (bool taken = true; taken; ) {
    taken = false;
    for (auto& [k, v] : fingers_)
      if (v == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[sdlFinger] = id;
  return id;
}

bool SdlPlatform::HandleEvent(Engine& eng, const SDL_Event& e) {
  int w, h;
  DrawableSize(w, h);
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Mouse events come in window points; the engine works in drawable pixels.
  float sx = ww > 0 ? static_cast<float>(w) / ww : 1, sy = wh > 0 ? static_cast<float>(h) / wh : 1;
  auto mouseToScreen = [&](int x, int y) {
    return Vec2{x * sx, static_cast<float>(h) - y * sy};
  };
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateScreenSize(eng);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          eng.PostFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          eng.PostFocus(false);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      eng.PostFocus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      eng.PostFocus(true);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      KeyCode k = TranslateKey(e.key.keysym.sym);
      if (k != KeyCode::None) Input::FeedKey(k, down);
      break;
    }
    case SDL_MOUSEWHEEL: {
      float clicks = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) clicks = -clicks;
      Input::FeedScroll(clicks);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::FeedPointer(mouseToScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = TranslateButton(e.button.button);
      if (b < 0) break;
      Input::FeedPointer(mouseToScreen(e.button.x, e.button.y));
      Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 of the window, y down.
      Vec2 pos{e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
      bool began = e.type == SDL_FINGERDOWN;
      int id = FingerSlot(e.tfinger.fingerId, began);
      if (id < 0) break;
      TouchPhase phase = began ? TouchPhase::Began
                               : (e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
      Input::FeedTouch(id, pos, phase);
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    default:
      break;
  }
  return true;
}

bool SdlPlatform::PumpEvents(Engine& eng) {
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (!HandleEvent(eng, e)) keepGoing = false;
  // Resizes are not always announced (fullscreen switches on some window managers).
  int w, h;
  DrawableSize(w, h);
  if (w > 0 && h > 0 && (w != eng.ScreenWidth() || h != eng.ScreenHeight())) eng.SetScreenSize(w, h);
  return keepGoing;
}

void SdlPlatform::Present() {
  // The window's own keys read the input the game reads, so a scripted key acts as a real one.
  if (Input::GetKeyDown(KeyCode::F11)) SetFullscreen(!fullscreen_);
  if (Input::GetKeyDown(KeyCode::F1) && Engine::HasCurrent())
    if (Renderer* r = CurrentRenderer(Engine::Current())) r->ToggleHelp();
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  PaceFrame();
}

void SdlPlatform::PaceFrame() {
  // At most one frame in flight behind the one just handed over.
  if (fence_) {
    gl.ClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    gl.DeleteSync(static_cast<GLsync>(fence_));
  }
  fence_ = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (vsyncActive_ || fpsCap_ <= 0) return;
  uint64_t period = 1000000000ull / static_cast<uint64_t>(fpsCap_);
  uint64_t now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
  if (nextFrameNs_ == 0 || now > nextFrameNs_ + period) nextFrameNs_ = now;  // late: no catching up
  nextFrameNs_ += period;
  if (nextFrameNs_ > now) std::this_thread::sleep_for(std::chrono::nanoseconds(nextFrameNs_ - now));
}

bool SdlPlatform::Screenshot(const std::string& path) {
  if (!Engine::HasCurrent()) return false;
  Renderer* r = CurrentRenderer(Engine::Current());
  if (!r || !r->IsReady()) return false;
  // The presented buffer's contents are undefined after a swap; draw the same frame again.
  r->Draw();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!r->ReadPixels(px, w, h)) return false;
  return WritePng(path, w, h, px.data(), false);
}

}  // namespace engine
