// Where the save store lives when the command line names no data directory.
#pragma once
#include <string>

namespace engine {

// $XDG_DATA_HOME/lanternrail when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/lanternrail (HOME from the password database when unset), else
// ./lanternrail as a last resort.
std::string DefaultDataDirectory();

}  // namespace engine
