// The keys the game and the automation script know, and their script names ("Escape", "Space",
// "Up", "A".."Z", "0".."9", "F1".."F12", "Enter", ...). Escape doubles as the phone's back key.
#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Enter, Escape, Backspace, Tab,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count,
};

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// The script name of a key ("" for None); names are matched without regard to case, so "escape"
// and "ESCAPE" work too. Unknown names give KeyCode::None.
std::string_view KeyName(KeyCode key);
KeyCode KeyFromName(std::string_view name);

}  // namespace engine
