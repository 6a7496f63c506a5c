// The game's static door to the save store. The program points it at the opened store at boot;
// before that (or in a test that never sets one) it falls back to a process-wide in-memory store,
// so a stray early read or write is harmless instead of a crash. Main thread only.
#pragma once
#include <string>

namespace engine {

class Store;

class Prefs {
 public:
  // The store is not owned; pass nullptr to go back to the in-memory fallback.
  static void SetCurrent(Store* store);
  static Store* Current();

  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
};

}  // namespace engine
