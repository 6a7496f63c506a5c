// The share sheet on the desktop: a dialog in the window with the text to share, whose button
// copies the text to the clipboard and says so in a toast. Opening it takes the player out of
// the game as a phone's share sheet does (the game hears it lose focus) and closing it is the
// return (the game hears it regain focus). Without a player it copies and closes on the next
// frame.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
struct Texture2D;
}

namespace androidutils {

class ShareSheet : public engine::EngineSystem {
 public:
  explicit ShareSheet(bool interactive);
  ~ShareSheet() override;
  static ShareSheet& Current();

  int Order() const override { return -37; }
  void BeginFrame() override;
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool on) { interactive_ = on; }

  // Opens the sheet with `caption` over `text`, and `picture` when given. False (nothing opened)
  // when a sheet is already up or the picture has no pixels. `appFilter` names the one app
  // to offer; empty offers all (the desktop has only the clipboard).
  bool Open(const std::string& caption, const std::string& text, std::shared_ptr<engine::Texture2D> picture,
            const std::string& appFilter);
  bool IsOpen() const { return root_.Get() != nullptr; }
  // The sheet's buttons, for the player and tests.
  bool PressCopy();
  bool PressClose();

  // The last text put on the clipboard by the sheet.
  const std::string& LastCopied() const { return lastCopied_; }

 private:
  void Close();
  bool interactive_;
  engine::Ref<engine::Object> root_;
  std::string text_;
  std::string lastCopied_;
  uint64_t openedFrame_ = 0;
};

}  // namespace androidutils
