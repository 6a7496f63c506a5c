// Puts the services layer together: the desktop networks and game services configured from the
// settings, and the one "AdController" object with every component of the layer. The object
// marks itself to survive scene loads when its start-up routine runs.
#pragma once
#include <string>

namespace engine {
class Object;
}

namespace sdk {

// Loads the settings when nothing has loaded them yet, fills ZoAds and hands the desktop
// networks and game services their part of the settings.
void ConfigureFromSettings(const std::string& shippedSettingsPath);

// Creates the layer object in the active scene. `defaultServerData` is the configuration text
// used when the server cannot be reached.
engine::Object* CreateAdController(const std::string& defaultServerData);

}  // namespace sdk
