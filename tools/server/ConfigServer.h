// The maker's web server as the desktop build needs it: it answers the services layer's
// configuration POST (form field "appid") with the text kept for that title, and hands out the
// promotion pictures of the image folder. Both come from plain directories:
//   <configDir>/<appid>.txt    the configuration line of one title
//   <imageDir>/<file>          the promotion pictures, by file name
// Only names made of letters, digits, '.', '_' and '-' are looked up, and only directly inside
// those folders, so no request can reach another file. Every request is logged in one line.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace lrserver {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8090;  // 0 picks a free port
  std::string configDir;
  std::string imageDir;
  // Holds every configuration answer this long (to try a slow server).
  int configDelayMs = 0;
  // Where the request lines go; standard output when empty.
  std::function<void(const std::string&)> log;
};

// The paths of the maker's server that the game uses.
constexpr const char* kConfigPath = "/mobilegames/datagames/selectgamecontroller.php";
constexpr const char* kConfigPathIOS = "/mobilegames/datagames/selectgamecontrollerios.php";
constexpr const char* kImagePath = "/mobilegames/datagames/imgads/";

// True for a file name the server will look up: 1 to 128 characters of letters, digits, '.',
// '_' and '-', not starting with '.'.
bool IsSafeFileName(const std::string& name);

class ConfigServer {
 public:
  explicit ConfigServer(ServerOptions options);
  ~ConfigServer();

  // Binds and starts answering on a thread of its own; false when the address cannot be bound.
  bool Start();
  // Binds and answers on the calling thread until Stop (from another thread or a signal).
  bool Run();
  void Stop();
  // The bound port (useful with port 0), 0 before Start.
  int Port() const { return port_; }

 private:
  bool Bind();
  void Routes();
  void Log(const std::string& line) const;

  ServerOptions opt_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<struct ServerThread> thread_;
  int port_ = 0;
};

}  // namespace lrserver
