/*
 * Answers two kinds of HTTP request from plain folders: a POST naming a title returns its text
 * file, and a GET returns a picture. Start and Run both go through Bind, which makes a fresh
 * httplib server, registers the routes and takes the port; Start then listens on a thread of its
 * own, Run on the caller's. Stop ends the listening and joins that thread. A requested name has to
 * pass IsSafeFileName before it becomes part of a path.
 */
#include "tools/server/ConfigServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace lrserver {

// The header only forward-declares this type, which spares its users the thread header. It must
// stay outside the unnamed namespace to be the type that thread_ points to.
struct ServerThread {
  std::thread t;
};

namespace {

// Returns false and leaves out untouched when the file cannot be opened; an empty file gives true
// and an empty string.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return static_cast<bool>(f) || f.eof();
}

std::string ContentType(const std::string& name) {
  auto ends = [&](const char* s) {
    std::string e(s);
    // The length test comes first because the unsigned subtraction would wrap for a short name.
    // Case counts, so "a.JPG" gets the fallback type.
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".png")) return "image/png";
  return "application/octet-stream";
}

}  // namespace

bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

ConfigServer::ConfigServer(ServerOptions options) : opt_(std::move(options)) {}

// Defined here, where httplib::Server and ServerThread are complete, as unique_ptr needs that to
// delete them.
ConfigServer::~ConfigServer() { Stop(); }

void ConfigServer::Log(const std::string& line) const {
  if (opt_.log) opt_.log(line);
  else std::cout << line << std::endl;
}

void ConfigServer::Routes() {
  auto config = [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("appid")) {
      res.status = 400;
      res.set_content("missing form field appid\n", "text/plain");
      return;
    }
    std::string app = req.get_param_value("appid");
    std::string text;
    // The title's key names a file; anything but a plain name is nobody's key.
    if (!IsSafeFileName(app) || app.find('.') != std::string::npos ||
        !ReadFile(opt_.configDir + "/" + app + ".txt", text)) {
      res.status = 404;
      res.set_content("no configuration for this appid\n", "text/plain");
      return;
    }
    // Only a configuration that was found is held back; the 400 and 404 answers have already
    // returned.
    if (opt_.configDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(opt_.configDelayMs));
    // The configuration is one line; an editor's trailing newline is not part of it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    res.set_content(text, "text/plain; charset=utf-8");
  };
  http_->Post(kConfigPath, config);
  http_->Post(kConfigPathIOS, config);

  // The group also catches slashes and an empty name, so those reach the handler and get its 403.
  std::string imagePattern = std::string(kImagePath) + "(.*)";
  http_->Get(imagePattern, [this](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    std::string bytes;
    if (!IsSafeFileName(name)) {
      res.status = 403;
      res.set_content("refused\n", "text/plain");
      return;
    }
    if (!ReadFile(opt_.imageDir + "/" + name, bytes)) {
      res.status = 404;
      res.set_content("no such picture\n", "text/plain");
      return;
    }
    res.set_content(bytes, ContentType(name).c_str());
  });

  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method + " " + req.path;
    if (req.has_param("appid")) line += " appid=" + req.get_param_value("appid");
    line += " -> " + std::to_string(res.status) + " (" + std::to_string(res.body.size()) + " bytes)";
    Log(line);
  });
  // Anything the routes do not know, including paths with dot segments, is not found.
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The handlers above set their own error text, which the emptiness test preserves; an unknown
    // path gets just "404".
    if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain");
  });
}

bool ConfigServer::Bind() {
  http_ = std::make_unique<httplib::Server>();
  // A client that keeps its connection open must not hold up a stop for long.
  http_->set_keep_alive_timeout(1);
  Routes();
  if (opt_.port == 0) {
    port_ = http_->bind_to_any_port(opt_.host.c_str());
    // httplib reports failure with a negative number; both branches turn failure into 0, which is
    // tested below.
    if (port_ <= 0) port_ = 0;
  } else {
    port_ = http_->bind_to_port(opt_.host.c_str(), opt_.port) ? opt_.port : 0;
  }
  if (port_ == 0) {
    Log("cannot listen on " + opt_.host + ":" + std::to_string(opt_.port));
    return false;
  }
  Log("serving http://" + opt_.host + ":" + std::to_string(port_) + " (configurations " + opt_.configDir +
      ", pictures " + opt_.imageDir + ")");
  return true;
}

bool ConfigServer::Start() {
  if (!Bind()) return false;
  thread_ = std::make_unique<ServerThread>();
  thread_->t = std::thread([this] { http_->listen_after_bind(); });
  // Waits for the new thread to begin listening, at most 500 rounds of 2 ms, about a second.
  for (int i = 0; i < 500 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return http_->is_running();
}

bool ConfigServer::Run() {
  if (!Bind()) return false;
  return http_->listen_after_bind();
}

void ConfigServer::Stop() {
  // This has to precede the join, which would otherwise wait for a loop nobody ended. After Run
  // there is no thread to join.
  if (http_) http_->stop();
  if (thread_ && thread_->t.joinable()) thread_->t.join();
  thread_.reset();
}

}  // namespace lrserver
