/*
 * Shows one share dialog at a time and ties it to the game's focus. Open records the request,
 * builds the widgets and posts focus lost; both buttons end in Close, which removes the dialog and
 * posts focus regained. root_ is the only open/closed state. Without a player, BeginFrame presses
 * the copy button itself.
 */
#include "packages/androidutils/ShareSheet.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "packages/androidutils/AndroidUtils.h"
#include "packages/androidutils/Overlay.h"

using namespace engine;

namespace androidutils {

ShareSheet::ShareSheet(bool interactive) : interactive_(interactive) {}

ShareSheet::~ShareSheet() = default;

ShareSheet& ShareSheet::Current() {
  Engine& eng = Engine::Current();
  // Reuses the engine's installed system; the fallback is non-interactive, so its sheets close by
  // themselves.
  if (auto* s = eng.GetSystem<ShareSheet>()) return *s;
  return *eng.AddSystem(std::make_unique<ShareSheet>(false));
}

bool ShareSheet::Open(const std::string& caption, const std::string& text, std::shared_ptr<Texture2D> picture,
                      const std::string&) {
  if (IsOpen()) return false;
  // A null picture is fine and gives a text-only sheet; only a picture without pixels is refused,
  // before anything is recorded or built.
  if (picture && (picture->width <= 0 || picture->height <= 0)) return false;
  text_ = text;
  openedFrame_ = Time::FrameCount();
  AndroidUtils::ShareText(caption, text);
  Object* root = Overlay::Cover(Overlay::Root(), "ShareDialog", look::kScrim);
  Object* card = Overlay::Panel(root, "card", {0.5f, 0.5f}, {0, 0}, {760, 440}, look::kCard);
  Overlay::Label(card, "title", {0.5f, 1}, {0, -40}, {700, 44}, "Share " + caption, 32, look::kAccent)->bold = true;
  float textX = 0;
  if (picture) {
    Object* pic = Overlay::Panel(card, "picture", {0, 1}, {110, -170}, {160, 160}, Color::White());
    pic->GetComponent<Image>()->sprite = picture;
    // The card is 760 wide, so the picture covers 30 to 190 from its left edge. Moving the
    // 500-wide text box 90 right of centre makes it cover 220 to 720, clear of the picture.
    // Without one, the 680-wide box covers 40 to 720.
    textX = 90;
  }
  Object* box = Overlay::Panel(card, "textBox", {0.5f, 1}, {textX, -170}, {picture ? 500.0f : 680.0f, 170},
                               look::kCardLight);
  Overlay::Label(box, "shareText", {0.5f, 0.5f}, {0, 0}, {picture ? 470.0f : 650.0f, 150}, text, 22, look::kText,
                 TextAnchor::MiddleLeft);
  Overlay::Label(card, "hint", {0.5f, 0}, {0, 120}, {700, 30}, "Paste it into any app to share it", 20,
                 look::kMuted);
  Button* copy = Overlay::MakeButton(card, "CopyShareText", {0.5f, 0}, {-150, 56}, {280, 60}, "Copy text");
  copy->onClick.AddListener([this] { PressCopy(); });
  Button* close = Overlay::MakeButton(card, "CloseShareSheet", {0.5f, 0}, {150, 56}, {280, 60}, "Close",
                                      look::kCardLight);
  close->onClick.AddListener([this] { PressClose(); });
  root_ = root;
  // Not a hold: the time the player spends away is what the game measures on the return.
  Engine::Current().PostFocus(false);
  return true;
}

void ShareSheet::BeginFrame() {
  // The frame comparison keeps a sheet up for the rest of the frame it was opened in, so the
  // caller sees IsOpen true after Open.
  if (IsOpen() && !interactive_ && Time::FrameCount() > openedFrame_) PressCopy();
}

bool ShareSheet::PressCopy() {
  if (!IsOpen()) return false;
  // Without a display there is no clipboard; the text is still what the player would paste.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text_.c_str());
  // Set with or without a display, so headless runs can still check what was copied.
  lastCopied_ = text_;
  AndroidUtils::ShowToast("Share text copied to the clipboard");
  Close();
  return true;
}

bool ShareSheet::PressClose() {
  if (!IsOpen()) return false;
  Close();
  return true;
}

void ShareSheet::Close() {
  if (Object* o = root_.Get()) {
    Engine::Current().Destroy(o);
    // Cleared before focus is posted, so IsOpen is already false by then and a second Close does
    // nothing.
    root_ = nullptr;
    Engine::Current().PostFocus(true);  // back in the game
  }
}

}  // namespace androidutils
