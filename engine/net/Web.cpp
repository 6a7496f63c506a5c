#include "engine/net/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

#ifndef LR_VERSION
#define LR_VERSION "dev"
#endif

namespace engine {
namespace {

struct Limits {
  size_t maxBytes = 8u * 1024 * 1024;
  long connectTimeoutMs = 10000;
  long transferTimeoutMs = 30000;
};

// What the main thread hands to the worker; plain data only, so the worker never touches a
// WebRequest (whose callback may capture game objects).
struct Job {
  uint64_t id = 0;
  std::string url;
  bool post = false;
  std::string body;
  Limits limits;
};

struct Result {
  uint64_t id = 0;
  bool ok = false;
  int status = 0;
  std::string error;
  std::vector<uint8_t> bytes;
};

// One transfer in flight on the worker thread.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::vector<uint8_t> bytes;
  bool tooLarge = false;
  std::string reason;  // the status line's reason phrase, when the server sent one
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Servers that send no length (chunked) are only caught here; returning short aborts.
  if (t->bytes.size() + n > t->job.limits.maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  t->bytes.insert(t->bytes.end(), data, data + n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  // Every response in a redirect chain starts with a status line; keep the last one's phrase.
  if (line.rfind("HTTP/", 0) == 0) t->reason = Web::StatusReason(line);
  return n;
}

class Worker {
 public:
  Worker() : multi(curl_multi_init()) { thread = std::thread([this] { Run(); }); }

  ~Worker() {
    stopping = true;
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  void Enqueue(Job job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
  }

  std::vector<Result> TakeResults() {
    std::lock_guard lock(mutex);
    return std::exchange(results, {});
  }

 private:
  void Run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    while (!stopping) {
      std::deque<Job> fresh;
      {
        std::lock_guard lock(mutex);
        fresh.swap(jobs);
      }
      for (auto& job : fresh) Start(std::move(job), active);

      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        Result r = Finish(*it->second, msg->data.result);
        curl_multi_remove_handle(multi, it->second->easy);
        curl_easy_cleanup(it->second->easy);
        active.erase(it);
        std::lock_guard lock(mutex);
        results.push_back(std::move(r));
      }
      // Sleeps until a socket is ready, a timeout is due or Enqueue/Stop wakes it.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : active) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
  }

  void Start(Job job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->easy = curl_easy_init();
    if (!t->easy) {
      Result r;
      r.id = t->job.id;
      r.error = "cannot start a transfer (out of memory)";
      std::lock_guard lock(mutex);
      results.push_back(std::move(r));
      return;
    }
    CURL* e = t->easy;
    const Limits& lim = t->job.limits;
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    // The allow-list applies to the first URL and to every redirect: a server cannot bounce the
    // game to file:// or any other scheme curl happens to speak.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, lim.transferTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "LanternRail/" LR_VERSION);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // The loopback never goes through a proxy, whatever the environment says.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (t->job.post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->job.body.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->job.body.size()));
    }
    curl_multi_add_handle(multi, e);
    active.emplace(e, std::move(t));
  }

  // libcurl's messages carry how long the attempt took ("... port 9 after 0 ms: ..."); the
  // error text goes into logs that must read the same on every run, so the timing is dropped.
  static std::string WithoutElapsedTime(std::string text) {
    static const std::regex elapsed(" after [0-9]+ (ms|milliseconds)");
    return std::regex_replace(text, elapsed, "");
  }

  static Result Finish(Transfer& t, CURLcode code) {
    Result r;
    r.id = t.job.id;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "response larger than " + std::to_string(t.job.limits.maxBytes) + " bytes";
      r.status = 0;
      return r;
    }
    if (code != CURLE_OK) {
      std::string detail = WithoutElapsedTime(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
      if (code == CURLE_OPERATION_TIMEDOUT) detail = "timed out: " + detail;
      r.error = detail;
      r.status = 0;
      return r;
    }
    r.bytes = std::move(t.bytes);
    if (status >= 200 && status < 300) {
      r.ok = true;
    } else {
      // A final 3xx means a redirect that was not followed; it is no more the answer than a 404.
      r.error = "HTTP " + std::to_string(status);
      if (!t.reason.empty()) r.error += " " + t.reason;
    }
    return r;
  }

  CURLM* multi;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::deque<Job> jobs;
  std::vector<Result> results;
  std::thread thread;
};

// Main-thread state.
struct State {
  std::unique_ptr<Worker> worker;
  bool curlReady = false;
  std::unordered_map<uint64_t, std::shared_ptr<WebRequest>> pending;
  uint64_t nextId = 0;
  Limits limits;
  bool pumping = false;
  // Transport failures (no answer at all) seen per host and error text, since the host last
  // answered: a missing server would otherwise log one line for every picture asked of it.
  std::unordered_map<std::string, int> transportFailures;
};

// "scheme://host:port" of a URL, or the whole text when it has no such part.
std::string Origin(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t end = url.find('/', scheme + 3);
  return end == std::string::npos ? url : url.substr(0, end);
}

// HTTP errors are logged each time: each names its own resource. A host that does not answer
// is logged once, then again at the 10th, 100th... failure, until it answers once more.
void LogOutcome(State& s, const WebRequest& r) {
  const std::string origin = Origin(r.Url());
  if (r.Ok() || r.Status() != 0) {
    for (auto it = s.transportFailures.begin(); it != s.transportFailures.end();)
      it = it->first.rfind(origin + "\n", 0) == 0 ? s.transportFailures.erase(it) : std::next(it);
    if (!r.Ok()) Log("Web: " + r.Url() + " failed: " + r.Error());
    return;
  }
  int n = ++s.transportFailures[origin + "\n" + r.Error()];
  if (n == 1) {
    Log("Web: " + r.Url() + " failed: " + r.Error());
  } else if (n == 10 || n == 100 || n == 1000 || n % 10000 == 0) {
    Log("Web: " + origin + " still not answering (" + std::to_string(n) +
        " requests so far, the last " + r.Url() + "): " + r.Error());
  }
}

State& S() {
  static State state;
  return state;
}

// Stops the worker at exit if the program forgot to. Constructed right after the first
// curl_global_init, so it is destroyed before the TLS library's own exit handler runs.
struct ExitGuard {
  ~ExitGuard() { Web::Shutdown(); }
};

Worker& EnsureWorker() {
  State& s = S();
  if (!s.curlReady) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s.curlReady = true;
    static ExitGuard guard;
  }
  if (!s.worker) s.worker = std::make_unique<Worker>();
  return *s.worker;
}

}  // namespace

const std::string& WebRequest::Text() const {
  if (!textReady) {
    text.assign(bytes.begin(), bytes.end());
    textReady = true;
  }
  return text;
}

void WebRequest::OnDone(std::function<void(WebRequest&)> callback) {
  if (done) {
    if (callback) callback(*this);
    return;
  }
  onDone = std::move(callback);
}

std::shared_ptr<WebRequest> Web::Launch(const std::string& url, bool post, std::string body) {
  State& s = S();
  std::shared_ptr<WebRequest> request(new WebRequest());
  request->url = url;
  Job job;
  job.id = ++s.nextId;
  job.url = url;
  job.post = post;
  job.body = std::move(body);
  job.limits = s.limits;
  s.pending.emplace(job.id, request);
  EnsureWorker().Enqueue(std::move(job));
  return request;
}

std::shared_ptr<WebRequest> Web::PostForm(const std::string& url, const Fields& fields) {
  return Launch(url, true, EncodeForm(fields));
}

std::shared_ptr<WebRequest> Web::Download(const std::string& url) {
  return Launch(url, false, std::string());
}

struct Web::Batch {
  std::vector<Result> results;
};

void Web::Deliver(Batch& batch) {
  State& s = S();
  // A callback that pumps again would deliver out of order; the outer call finishes the batch.
  s.pumping = true;
  for (Result& r : batch.results) {
    auto it = s.pending.find(r.id);
    if (it == s.pending.end()) continue;
    std::shared_ptr<WebRequest> request = std::move(it->second);
    s.pending.erase(it);
    request->done = true;
    request->ok = r.ok;
    request->status = r.status;
    request->error = std::move(r.error);
    request->bytes = std::move(r.bytes);
    request->textReady = false;
    LogOutcome(s, *request);
    if (auto callback = std::move(request->onDone)) {
      request->onDone = nullptr;
      callback(*request);
    }
  }
  s.pumping = false;
}

void Web::Pump() {
  State& s = S();
  if (!s.worker || s.pumping) return;
  Batch b{s.worker->TakeResults()};
  Deliver(b);
}

void Web::Settle() {
  State& s = S();
  if (!s.worker || s.pumping) return;
  std::vector<Result> all;
  for (;;) {
    for (Result& r : s.worker->TakeResults()) all.push_back(std::move(r));
    size_t answered = 0;
    for (const Result& r : all) answered += s.pending.count(r.id);
    if (answered >= s.pending.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::sort(all.begin(), all.end(), [](const Result& a, const Result& b) { return a.id < b.id; });
  Batch b{std::move(all)};
  Deliver(b);
}

size_t Web::PendingCount() { return S().pending.size(); }

void Web::Shutdown() {
  State& s = S();
  s.worker.reset();  // joins the thread
  for (auto& [id, request] : s.pending) {
    request->done = true;
    request->ok = false;
    request->status = 0;
    request->error = "cancelled: web requests shut down";
    request->onDone = nullptr;
  }
  s.pending.clear();
  if (s.curlReady) {
    curl_global_cleanup();
    s.curlReady = false;
  }
}

void Web::SetLimits(size_t maxBytes, long connectTimeoutMs, long transferTimeoutMs) {
  Limits& l = S().limits;
  l.maxBytes = maxBytes;
  l.connectTimeoutMs = connectTimeoutMs;
  l.transferTimeoutMs = transferTimeoutMs;
}

void Web::ResetLimits() { S().limits = Limits{}; }

std::string Web::StatusReason(const std::string& statusLine) {
  size_t first = statusLine.find(' ');
  size_t second = first == std::string::npos ? first : statusLine.find(' ', first + 1);
  if (second == std::string::npos) return {};
  std::string reason = statusLine.substr(second + 1);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
  return reason;
}

std::string Web::EncodeForm(const Fields& fields) {
  static const char* kHex = "0123456789ABCDEF";
  auto encode = [](std::string& out, const std::string& in) {
    for (unsigned char c : in) {
      bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_' || c == '~';
      if (unreserved) {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    encode(body, name);
    body += '=';
    encode(body, value);
  }
  return body;
}

}  // namespace engine
