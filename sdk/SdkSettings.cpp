/*
 * Keeps one JSON object in memory for the whole process and answers typed lookups from it. Load
 * builds the merged object on the side and swaps it in at the end, replacing whatever was there,
 * including keys placed earlier with Set. The getters do not fail on a missing key or a value of
 * the wrong type: they return the caller's default or an empty result.
 */
#include "sdk/SdkSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace sdk {
namespace {

// A function-local static is built on first use, so the store is ready even for code that runs
// during static initialisation.
nlohmann::json& Store() {
  static nlohmann::json j = nlohmann::json::object();
  return j;
}
bool gLoaded = false;

// Reads `path` as one JSON object; on failure `why` says what went wrong.
bool ReadObject(const std::string& path, nlohmann::json& out, std::string& why, bool& missing) {
  // `missing` separates a file that cannot be opened from one with bad content: Load stays silent
  // about the first when it is the user file.
  missing = false;
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    missing = true;
    why = "cannot be read";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    why = "is not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    why = "is not a JSON object";
    return false;
  }
  out = std::move(j);
  return true;
}

}  // namespace

bool SdkSettings::Load(const std::string& shippedPath, const std::string& userPath) {
  nlohmann::json merged = nlohmann::json::object();
  std::string why;
  bool missing = false;
  bool ok = ReadObject(shippedPath, merged, why, missing);
  if (!ok) {
    engine::Log("SETTINGS: [" + shippedPath + "] " + why + "; the services layer runs without identifiers");
    merged = nlohmann::json::object();
  }
  if (!userPath.empty()) {
    nlohmann::json user;
    if (ReadObject(userPath, user, why, missing)) {
      // Whole top-level values are replaced, not merged deeper: shipped {"a":{"x":1,"y":2}} with
      // user {"a":{"x":5}} leaves "a" as {"x":5}.
      for (auto it = user.begin(); it != user.end(); ++it) merged[it.key()] = it.value();
      engine::Log("SETTINGS: [" + userPath + "] applied " + std::to_string(user.size()) + " setting(s)");
    } else if (!missing) {
      engine::Log("SETTINGS: [" + userPath + "] " + why + "; ignored, the shipped settings are used");
    }
  }
  Store() = std::move(merged);
  // Set even when the shipped file failed, so ConfigureFromSettings does not try to load again.
  gLoaded = true;
  return ok;
}

std::string SdkSettings::DefaultUserPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored and HOME is tried instead.
  if (xdg && *xdg == '/') return std::string(xdg) + "/lanternrail/settings.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/lanternrail/settings.json";
  // An empty path makes Load skip the user file.
  return "";
}

bool SdkSettings::Loaded() { return gLoaded; }

void SdkSettings::Set(const std::string& key, nlohmann::json value) { Store()[key] = std::move(value); }

void SdkSettings::Clear() {
  Store() = nlohmann::json::object();
  gLoaded = false;
}

const nlohmann::json& SdkSettings::Values() { return Store(); }

bool SdkSettings::Has(const std::string& key) { return Store().contains(key); }

std::string SdkSettings::GetString(const std::string& key, const std::string& def) {
  auto it = Store().find(key);
  return it != Store().end() && it->is_string() ? it->get<std::string>() : def;
}

bool SdkSettings::GetBool(const std::string& key, bool def) {
  auto it = Store().find(key);
  return it != Store().end() && it->is_boolean() ? it->get<bool>() : def;
}

int SdkSettings::GetInt(const std::string& key, int def) {
  auto it = Store().find(key);
  // A number written with a fraction, such as 3.0, is not an integer here and gives `def`.
  return it != Store().end() && it->is_number_integer() ? it->get<int>() : def;
}

double SdkSettings::GetDouble(const std::string& key, double def) {
  auto it = Store().find(key);
  return it != Store().end() && it->is_number() ? it->get<double>() : def;
}

std::vector<std::string> SdkSettings::GetStrings(const std::string& key) {
  std::vector<std::string> out;
  auto it = Store().find(key);
  if (it == Store().end() || !it->is_array()) return out;
  // An entry that is not a string becomes an empty one, so the later entries keep their positions.
  for (const auto& v : *it)
    out.push_back(v.is_string() ? v.get<std::string>() : std::string());
  return out;
}

nlohmann::json SdkSettings::GetObject(const std::string& key) {
  auto it = Store().find(key);
  return it != Store().end() && it->is_object() ? *it : nlohmann::json::object();
}

}  // namespace sdk
