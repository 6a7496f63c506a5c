// The per-title settings of the services layer: identifiers, links, the remote configuration's
// address, and on the desktop the behaviour of the stand-in ad networks and services. They ship
// with the game in one JSON object (content/config/settings.json); a user file of the same form,
// $XDG_CONFIG_HOME/lanternrail/settings.json (else ~/.config/lanternrail/settings.json),
// overrides any of its top-level keys. A user file that cannot be read as a JSON object is
// reported in one log line and ignored; nothing is written back to either file.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

class SdkSettings {
 public:
  // Reads the shipped file, then lays the user file over it. False when the shipped file could
  // not be read (logged); the user file's problems never fail the load.
  static bool Load(const std::string& shippedPath, const std::string& userPath);
  // The user file's place for this user.
  static std::string DefaultUserPath();
  static bool Loaded();

  // Replaces one key for this run (tests, tools).
  static void Set(const std::string& key, nlohmann::json value);
  static void Clear();

  static const nlohmann::json& Values();
  static bool Has(const std::string& key);
  // The value if it has the asked type, else `def`.
  static std::string GetString(const std::string& key, const std::string& def = "");
  static bool GetBool(const std::string& key, bool def = false);
  static int GetInt(const std::string& key, int def = 0);
  static double GetDouble(const std::string& key, double def = 0);
  static std::vector<std::string> GetStrings(const std::string& key);
  static nlohmann::json GetObject(const std::string& key);
};

}  // namespace sdk
