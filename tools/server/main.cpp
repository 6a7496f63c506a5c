// lanternrail-server: the maker's configuration and picture server for desktop runs.
//   lanternrail-server [--port N] [--host ADDR] [--config-dir DIR] [--image-dir DIR] [--delay-ms N]
// Answers until interrupted (Ctrl-C).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/server/ConfigServer.h"

namespace {
// A signal handler receives only the signal number, so it reaches the server through this pointer,
// which is null except while main's server is in use.
lrserver::ConfigServer* gServer = nullptr;
void OnSignal(int) {
  if (gServer) gServer->Stop();
}

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Empty text needs its own test: strtol would return 0 with end on the terminator. A nonzero
  // *end rejects leftovers such as "80a". The upper limit, 65,535,000, fits an int.
  if (s.empty() || *end || v < 0 || v > 65535 * 1000) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  lrserver::ServerOptions opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      // Advancing i here keeps the loop from reading the value as an option. The next argument is
      // taken whatever it looks like, even "--port".
      out = argv[++i];
    };
    std::string v;
    if (a == "--port") {
      value(v);
      // ParseInt's limit is wide enough for delays, so 70000 passes it and is turned down by the
      // second test.
      if (!ParseInt(v, opt.port) || opt.port > 65535) {
        std::cerr << "bad port: " << v << "\n";
        return 2;
      }
    } else if (a == "--host") {
      value(opt.host);
    } else if (a == "--config-dir") {
      value(opt.configDir);
    } else if (a == "--image-dir") {
      value(opt.imageDir);
    } else if (a == "--delay-ms") {
      value(v);
      if (!ParseInt(v, opt.configDelayMs)) {
        std::cerr << "bad delay: " << v << "\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      std::cout << "usage: lanternrail-server [--port N] [--host ADDR] [--config-dir DIR] [--image-dir DIR]"
                   " [--delay-ms N]\n";
      return 0;
    } else {
      std::cerr << "unknown argument: " << a << "\n";
      return 2;
    }
  }
  if (opt.configDir.empty() || opt.imageDir.empty()) {
    std::cerr << "--config-dir and --image-dir are required\n";
    return 2;
  }
  lrserver::ConfigServer server(opt);
  gServer = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  bool ok = server.Run();
  // Cleared before the local server is destroyed on return, so the pointer never outlives it.
  gServer = nullptr;
  return ok ? 0 : 1;
}
