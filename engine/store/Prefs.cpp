/*
 * Forwards static calls to whichever store Active() picks at that moment, so a change of store
 * takes effect from the next call.
 */
#include "engine/store/Prefs.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

Store* gCurrent = nullptr;

Store& Active() {
  if (gCurrent) return *gCurrent;
  // Created on first use and kept until exit. Values written here are not copied into a store set
  // later.
  static std::unique_ptr<Store> fallback = [] {
    Log("Prefs: no save store set; using an in-memory store that is lost at exit");
    return Store::OpenInMemory();
  }();
  return *fallback;
}

}  // namespace

// Only the pointer is kept, so the caller must reset it before destroying the store.
void Prefs::SetCurrent(Store* store) { gCurrent = store; }
Store* Prefs::Current() { return &Active(); }

int Prefs::GetInt(const std::string& key, int def) { return Active().GetInt(key, def); }
void Prefs::SetInt(const std::string& key, int value) { Active().SetInt(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  return Active().GetString(key, def);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  Active().SetString(key, value);
}
bool Prefs::HasKey(const std::string& key) { return Active().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { Active().DeleteKey(key); }

}  // namespace engine
