/*
 * Resolves one menu setting by trying its sources in turn and stopping at the first that gives a
 * value. Only the override is kept between calls; the files are read again on each lookup that
 * gets that far. A source without an answer yields nullopt, which sends the search on.
 */
#include "content/frontend/MenuChoice.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace content {
namespace {

std::optional<MenuKind>& Override() {
  static std::optional<MenuKind> kind;
  return kind;
}

std::string UserSettingsPath() {
  // An empty variable counts as unset, so it falls through to HOME; with neither set, the empty
  // result makes MenuFromSettingsFile return at once without a log line.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/lanternrail/settings.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/lanternrail/settings.json";
  return {};
}

}  // namespace

std::optional<MenuKind> ParseMenuKind(std::string_view text) {
  if (text == "classic") return MenuKind::Classic;
  if (text == "pages") return MenuKind::Pages;
  return std::nullopt;
}

const char* MenuKindName(MenuKind kind) { return kind == MenuKind::Classic ? "classic" : "pages"; }

void SetMenuOverride(std::optional<MenuKind> kind) { Override() = kind; }

std::optional<MenuKind> MenuFromSettingsFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // The final false turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log("SETTINGS: [" + path + "] not a JSON object; its menu choice is ignored");
    return std::nullopt;
  }
  auto it = doc.find("menu");
  if (it == doc.end()) return std::nullopt;
  std::optional<MenuKind> kind;
  // A non-string value leaves kind empty and so shares the log line for unknown names.
  if (it->is_string()) kind = ParseMenuKind(it->get<std::string>());
  if (!kind) engine::Log("SETTINGS: [" + path + "] \"menu\" must be \"classic\" or \"pages\"; ignored");
  return kind;
}

MenuKind ChosenMenu() {
  if (Override()) return *Override();
  if (auto user = MenuFromSettingsFile(UserSettingsPath())) return *user;
  if (auto shipped = MenuFromSettingsFile(LR_CONTENT_DIR "/config/settings.json")) return *shipped;
  return MenuKind::Pages;
}

}  // namespace content
