// What the input script and the dump need from the running game: finding objects by path,
// driving widgets and world objects as a finger would, and reading the texts on screen.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Object;
}

namespace app {

// PATH with a '/' is a path from a scene root; without one, the first active object so named.
engine::Object* FindForScript(const std::string& path);

// Each returns false (and fills why) when the object cannot take that input.
bool TapObject(engine::Object* o, std::string& why);
bool PressObject(engine::Object* o, std::string& why);
bool ReleaseObject(engine::Object* o, std::string& why);
bool SetSlider(engine::Object* o, float value, std::string& why);
bool TapWorldObject(engine::Object* o, std::string& why);
void TapScreen(float x, float y);
// Key by script name ("Escape", "Space", "A", "F1"...); false for an unknown name.
bool PressKey(const std::string& name, bool down);

// The text an object shows (text widget, 3D text or overlay text); false when it shows none.
bool ReadText(engine::Object* o, std::string& out);

// Object path of every active text widget -> {"text", "color"}.
nlohmann::json CollectTexts();

// Sorted paths of every active object under a canvas: which pages, panels and buttons are up.
nlohmann::json CollectActive();

// For each path: {"exists", "active", "position"} (world position; null when nothing is found).
nlohmann::json CollectProbes(const std::vector<std::string>& paths);

}  // namespace app
