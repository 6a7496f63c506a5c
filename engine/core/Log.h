// The engine's log: plain text lines, kept in memory so tests and the automation dump can read
// them, and echoed to standard error when echo is on (the desktop program turns it on).
#pragma once
#include <string>
#include <vector>

namespace engine {

void Log(std::string line);
std::vector<std::string> LogLines();
void ClearLog();
void SetLogEcho(bool echo);
bool LogContains(const std::string& fragment);

}  // namespace engine
