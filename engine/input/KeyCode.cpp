/*
 * Translates between key codes and script names through one table indexed by code. KeyName indexes
 * it directly, while KeyFromName searches it first and then tries a few alternative spellings.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// Indexed by KeyCode; the order must follow the enum.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Backspace", "Tab",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Testing the last name catches an entry left out or added anywhere before it, but not two entries
// swapped.
static_assert(kNames[static_cast<int>(KeyCode::F12)] == "F12", "key names out of step with KeyCode");

// The casts matter because tolower is undefined for negative values, which a plain char can hold.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
  int i = static_cast<int>(key);
  // Codes outside the table, such as Count, give an empty view.
  return i >= 0 && i < kKeyCount ? kNames[i] : std::string_view{};
}

KeyCode KeyFromName(std::string_view name) {
  if (name.empty()) return KeyCode::None;
  for (int i = 1; i < kKeyCount; ++i)
    if (SameIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
  // A few spellings people type in scripts.
  if (SameIgnoringCase(name, "Return")) return KeyCode::Enter;
  if (SameIgnoringCase(name, "Back")) return KeyCode::Escape;
  if (SameIgnoringCase(name, "Esc")) return KeyCode::Escape;
  return KeyCode::None;
}

}  // namespace engine
