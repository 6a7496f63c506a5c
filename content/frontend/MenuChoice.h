// Which controller drives the menu scene. The page controller is the default because its flow
// reaches every scene of the game (the ghost hunt included); the classic menu is one setting
// away: "menu": "classic" in the settings file (the shipped one or the player's own override),
// or --menu on the command line, which wins over both.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace content {

enum class MenuKind { Classic, Pages };

// "classic" or "pages"; anything else is no answer.
std::optional<MenuKind> ParseMenuKind(std::string_view text);
const char* MenuKindName(MenuKind kind);

// Set by the command line; cleared with std::nullopt.
void SetMenuOverride(std::optional<MenuKind> kind);
// The command line's choice, else the player's settings file, else the shipped one, else Pages.
// A value in a file that names no controller gets a log line and is passed over.
MenuKind ChosenMenu();

// The "menu" entry of one settings file (a JSON object); empty when the file is absent or has
// no usable entry. Exposed for tests.
std::optional<MenuKind> MenuFromSettingsFile(const std::string& path);

}  // namespace content
