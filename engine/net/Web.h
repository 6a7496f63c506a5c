// Web requests: form posts with a text reply and downloads of bytes (pictures). Transfers run on
// one worker thread (libcurl's multi interface, so a slow server does not hold up the others);
// results are handed to the game on the main thread when the frame loop calls Web::Pump(), so
// game code never sees another thread. Only http and https, a size cap and timeouts; a failure
// is a result with Ok() == false and a readable Error(), never an exception.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One request's result, filled in on the main thread by Web::Pump(). Hold the shared pointer to
// poll it, or just register OnDone: the request stays alive until it has been delivered.
class WebRequest {
 public:
  bool IsDone() const { return done; }
  // Done, the transfer completed and the final HTTP status is 2xx.
  bool Ok() const { return ok; }
  // The final HTTP status, or 0 when no response arrived (refused, timed out, bad URL).
  int Status() const { return status; }
  // Empty when Ok(); else what went wrong, e.g. "HTTP 404 Not Found" or "timed out: ...".
  const std::string& Error() const { return error; }
  // The response body, also for error statuses (servers often explain themselves there).
  const std::string& Text() const;
  const std::vector<uint8_t>& Bytes() const { return bytes; }
  const std::string& Url() const { return url; }

  // Called once, on the main thread, from the Pump() that delivers the result; at once when the
  // request is already done. Not called for requests cancelled by Web::Shutdown().
  void OnDone(std::function<void(WebRequest&)> callback);

 private:
  friend class Web;
  WebRequest() = default;

  std::string url;
  bool done = false;
  bool ok = false;
  int status = 0;
  std::string error;
  std::vector<uint8_t> bytes;
  mutable std::string text;
  mutable bool textReady = false;
  std::function<void(WebRequest&)> onDone;
};

class Web {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // POSTs `fields` as application/x-www-form-urlencoded.
  static std::shared_ptr<WebRequest> PostForm(const std::string& url, const Fields& fields);
  static std::shared_ptr<WebRequest> Download(const std::string& url);

  // Delivers finished requests and runs their callbacks. The frame loop calls it once at the
  // start of every frame; tests call it in a loop.
  static void Pump();
  // Waits until every request started so far has its answer (each bounded by its timeouts),
  // then delivers them all in the order they were started. Runs that must repeat exactly
  // (headless, fixed frame time) settle every frame instead of pumping.
  static void Settle();
  // Requests started and not yet delivered.
  static size_t PendingCount();

  // Stops the worker and waits for it. Requests still pending become done with an error and
  // without callbacks (their owners may be gone by now). A later request starts a new worker.
  static void Shutdown();

  // For requests started after the call. Defaults: 8 MiB, 10 s to connect, 30 s in total.
  static void SetLimits(size_t maxBytes, long connectTimeoutMs, long transferTimeoutMs);
  static void ResetLimits();

  // The form body PostForm sends: each byte outside RFC 3986's unreserved set as %XX.
  static std::string EncodeForm(const Fields& fields);

  // The reason phrase of an HTTP status line ("HTTP/1.1 404 Not Found" gives "Not Found"), with
  // the line ending removed; empty when the line has no phrase. Header bytes come from any server,
  // so this takes whatever arrives.
  static std::string StatusReason(const std::string& statusLine);

 private:
  static std::shared_ptr<WebRequest> Launch(const std::string& url, bool post, std::string body);
  // A batch of finished transfers, handed to their requests in its order.
  struct Batch;
  static void Deliver(Batch& batch);
};

}  // namespace engine
