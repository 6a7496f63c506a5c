/*
 * Exercises the Web client over real HTTP against an httplib server on the loopback interface. The
 * server starts once for the suite, on a port the system picks, and answers from its own threads,
 * while the tests start requests and drive delivery from the main thread through Web::Pump or
 * Web::Settle. A test reads status, error and body from the shared WebRequest once it is done. The
 * client's limits and its pending requests are static state shared by the tests, so limits go back
 * to their defaults after each one, and the client is shut down before the server stops.
 */
#include "engine/net/Web.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

// i * 7 alone repeats every 256 bytes, so i / 256 shifts each block by one: byte 0 is 0 and byte
// 256 is (1792 + 1) & 0xff = 1. A body with a block dropped or swapped therefore fails to compare
// equal.
std::vector<uint8_t> PatternBytes(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xff);
  return v;
}

// A local server with one route per behaviour the client must handle.
class WebTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new httplib::Server();
    auto& s = *server;
    // Replies with the fields as httplib decoded them, so a test sees what survived the encoding.
    // The map puts the lines in key order whatever order they were sent in, and keeps one value
    // per key.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string out = "content-type=" + req.get_header_value("Content-Type") + "\n";
      std::map<std::string, std::string> sorted(req.params.begin(), req.params.end());
      for (const auto& [k, v] : sorted) out += k + "=" + v + "\n";
      res.set_content(out, "text/plain");
    });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      auto b = PatternBytes(5000);
      res.set_content(std::string(b.begin(), b.end()), "application/octet-stream");
    });
    s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such picture", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server fell over", "text/plain");
    });
    // Takes about 3 s (300 sleeps of 10 ms), far beyond the short transfer limits the timeout
    // tests set. It looks at the stopping flag between sleeps so that teardown does not have to
    // wait it out.
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'b'), "application/octet-stream");
    });
    // Sends the same 64 KiB as /big in 16 chunks of 4096 bytes, but with no length announced up
    // front, so the client can find the body too large only by counting what arrives.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= 64 * 1024) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string chunk(4096, 'c');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    s.Get("/to-bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/bytes");
    });
    // Binding here, before the listener thread starts, makes the port known to Url() before any
    // test runs.
    port = s.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    listener = new std::thread([] { server->listen_after_bind(); });
    // Waits at most about 5 s for the listener thread to come up.
    for (int i = 0; i < 500 && !server->is_running(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(server->is_running());
  }

  // The order matters: the client lets go of its requests first, the flag then releases a handler
  // still sleeping in /slow, and stop() makes listen_after_bind return so that join() can finish.
  // The server is deleted last because the listener thread uses it until then.
  static void TearDownTestSuite() {
    Web::Shutdown();
    stopping = true;
    server->stop();
    listener->join();
    delete listener;
    delete server;
  }

  // Without this, a limit such as the 1024-byte body cap would carry over into the next test.
  void TearDown() override { Web::ResetLimits(); }

  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  // Pumps like the frame loop would, with a bound so a hung request fails instead of hanging.
  static void PumpUntilDone(const std::shared_ptr<WebRequest>& r) {
    // Gives up after about 10 s (2000 rounds of 5 ms). A failed ASSERT returns from this helper
    // only, so the calling test still goes on to its own checks.
    for (int i = 0; i < 2000 && !r->IsDone(); ++i) {
      Web::Pump();
      if (!r->IsDone()) std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(r->IsDone()) << r->Url();
  }

  static inline httplib::Server* server = nullptr;
  static inline std::thread* listener = nullptr;
  static inline int port = 0;
  // Atomic because the main thread sets it while server threads read it.
  static inline std::atomic<bool> stopping{false};
};

TEST_F(WebTest, PostFormSendsEncodedFieldsAndDeliversOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  bool onMain = false;
  auto r = Web::PostForm(Url("/echo"), {{"appid", "com.example.train"},
                                        {"note", "a b&c=d+e%f"},
                                        {"station", "駅"},
                                        {"empty", ""}});
  // The callback refers to locals of this test, which is fine because it runs inside the pumping
  // below, on this same thread.
  r->OnDone([&](WebRequest& done) {
    ++calls;
    onMain = std::this_thread::get_id() == mainThread;
    EXPECT_TRUE(done.IsDone());
  });
  PumpUntilDone(r);
  ASSERT_TRUE(r->Ok()) << r->Error();
  EXPECT_EQ(r->Status(), 200);
  EXPECT_EQ(r->Error(), "");
  // The lines are in key order, not the order sent. The note comes back whole only if its reserved
  // characters were escaped: a bare & would split the field and a bare + would decode to a space.
  EXPECT_EQ(r->Text(),
            "content-type=application/x-www-form-urlencoded\n"
            "appid=com.example.train\n"
            "empty=\n"
            "note=a b&c=d+e%f\n"
            "station=駅\n");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  // Pumping again must not deliver a finished request a second time.
  Web::Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Web::PendingCount(), 0u);

  // Registered after delivery: runs at once.
  int late = 0;
  r->OnDone([&](WebRequest&) { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(WebTest, EncodeFormEscapesEverythingButUnreserved) {
  // Fields keep the order given, a space becomes %20 rather than +, and é is escaped as its two
  // UTF-8 bytes, C3 and A9.
  EXPECT_EQ(Web::EncodeForm({{"a b", "c&d=e"}, {"x", "~._-AZaz09"}, {"u", "é"}}),
            "a%20b=c%26d%3De&x=~._-AZaz09&u=%C3%A9");
  EXPECT_EQ(Web::EncodeForm({}), "");
}

TEST_F(WebTest, StatusReasonIsThePhraseWithoutTheLineEnding) {
  // A line with no phrase gives an empty reason, whether it ends after the code, has only a
  // trailing space there, or lacks the code altogether.
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP/1.1 404 Not Found\r\n", "Not Found"},
      {"HTTP/1.1 200 OK\n", "OK"},
      {"HTTP/2 204\r\n", ""},
      {"HTTP/1.0 500 \r\n", ""},
      {"HTTP/1.1", ""},
      {"", ""},
  };
  for (const auto& [line, reason] : cases) EXPECT_EQ(Web::StatusReason(line), reason) << line;
}

TEST_F(WebTest, DownloadDeliversExactBytesAndFollowsHttpRedirects) {
  for (const char* path : {"/bytes", "/to-bytes"}) {
    SCOPED_TRACE(path);
    auto r = Web::Download(Url(path));
    PumpUntilDone(r);
    ASSERT_TRUE(r->Ok()) << r->Error();
    EXPECT_EQ(r->Bytes(), PatternBytes(5000));
  }
}

// An error status still counts as an answer: Ok() is false, yet the status and the body stay
// readable. The last path has no handler, so httplib itself replies with 404 and an empty body.
TEST_F(WebTest, ErrorStatusesCarryStatusAndText) {
  struct Case {
    const char* path;
    int status;
    const char* body;
  } cases[] = {{"/gone", 404, "no such picture"}, {"/broken", 500, "server fell over"},
               {"/no-route-here", 404, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Web::Download(Url(c.path));
    PumpUntilDone(r);
    EXPECT_FALSE(r->Ok());
    EXPECT_EQ(r->Status(), c.status);
    EXPECT_NE(r->Error().find(std::to_string(c.status)), std::string::npos) << r->Error();
    EXPECT_EQ(r->Text(), c.body);
  }
}

// Finds a port nobody listens on. The zeroed address asks for port 0, which lets the system pick a
// free one, and getsockname then tells which it was, in network byte order.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);  // bound but never listening, and now closed: connecting is refused
  return ntohs(addr.sin_port);
}

TEST_F(WebTest, RefusedConnectionIsAnError) {
  auto r = Web::PostForm("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", {{"a", "b"}});
  PumpUntilDone(r);
  EXPECT_FALSE(r->Ok());
  // Status 0 means no HTTP answer came at all, unlike the 404 and 500 cases.
  EXPECT_EQ(r->Status(), 0);
  EXPECT_FALSE(r->Error().empty());
  // The text is the same on every run: no elapsed time in it.
  EXPECT_EQ(r->Error().find(" ms"), std::string::npos) << r->Error();
}

// A host that does not answer is named once, not once per request (the menus ask it for a
// dozen pictures), then again at the 10th failure; HTTP errors still get a line each.
TEST_F(WebTest, AHostThatDoesNotAnswerIsLoggedOnceThenCounted) {
  // Counts log lines holding both texts. An empty b matches every line, so countLines(origin, "")
  // counts all lines that name the origin.
  auto countLines = [](const std::string& a, const std::string& b) {
    int n = 0;
    for (const std::string& line : engine::LogLines())
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) ++n;
    return n;
  };
  // Picked once and reused, since a second call could return another port and the ten failures
  // would no longer share one origin.
  const std::string origin = "http://127.0.0.1:" + std::to_string(ClosedPort());
  engine::ClearLog();
  for (int i = 0; i < 10; ++i) {
    auto r = Web::Download(origin + "/picture" + std::to_string(i) + ".jpg");
    PumpUntilDone(r);
    EXPECT_FALSE(r->Ok());
    // The first failure is logged at once. At i == 8, the ninth failure, there is still just that
    // line; the tenth adds the count checked after the loop.
    if (i == 0) EXPECT_EQ(countLines(origin, "failed"), 1);
    if (i == 8) EXPECT_EQ(countLines(origin, ""), 1) << "repeats are counted, not logged";
  }
  EXPECT_EQ(countLines(origin, "still not answering (10 requests"), 1);
  for (int i = 0; i < 2; ++i) {
    auto r = Web::Download(Url("/gone"));
    PumpUntilDone(r);
  }
  EXPECT_EQ(countLines("/gone", "failed: HTTP"), 2);
}

TEST_F(WebTest, SlowServerHitsTheTransferTimeout) {
  // The last limit, 300, is what ends this request, long before /slow would answer.
  Web::SetLimits(8u << 20, 2000, 300);
  auto r = Web::Download(Url("/slow"));
  PumpUntilDone(r);
  EXPECT_FALSE(r->Ok());
  EXPECT_EQ(r->Status(), 0);
  EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
  EXPECT_EQ(r->Error().find("milliseconds"), std::string::npos) << r->Error();
}

// Delivery follows the order of starting, not of finishing: the two quick answers are held until
// the slow request ahead of them has timed out. The callbacks can be attached after all three
// downloads begin because nothing is delivered before Settle runs.
TEST_F(WebTest, SettleDeliversEverythingInTheOrderStarted) {
  Web::SetLimits(8u << 20, 2000, 200);
  std::vector<std::string> order;
  auto slow = Web::Download(Url("/slow"));  // answered last: it times out
  auto fast = Web::Download(Url("/bytes"));
  auto gone = Web::Download(Url("/gone"));
  slow->OnDone([&](WebRequest&) { order.push_back("slow"); });
  fast->OnDone([&](WebRequest&) { order.push_back("fast"); });
  gone->OnDone([&](WebRequest&) { order.push_back("gone"); });
  Web::Settle();
  EXPECT_TRUE(slow->IsDone() && fast->IsDone() && gone->IsDone());
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast", "gone"}));
  EXPECT_EQ(Web::PendingCount(), 0u);
  EXPECT_TRUE(fast->Ok());
}

TEST_F(WebTest, OversizeBodiesAreAborted) {
  // The cap is far below the 65536 bytes both routes send, one with its length announced and one
  // without. What had arrived before the abort is not kept, so Bytes() is empty.
  Web::SetLimits(1024, 2000, 5000);
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    auto r = Web::Download(Url(path));
    PumpUntilDone(r);
    EXPECT_FALSE(r->Ok());
    EXPECT_NE(r->Error().find("larger than 1024"), std::string::npos) << r->Error();
    EXPECT_TRUE(r->Bytes().empty());
  }
  // With the default limits back, the same route succeeds, which shows that the size cap alone
  // caused the failures above.
  Web::ResetLimits();
  auto r = Web::Download(Url("/big"));
  PumpUntilDone(r);
  EXPECT_TRUE(r->Ok()) << r->Error();
  EXPECT_EQ(r->Bytes().size(), 64u * 1024);
}

TEST_F(WebTest, OnlyHttpAndHttpsAreFetchedEvenThroughRedirects) {
  // The first entry is an ordinary HTTP address that redirects to a file, so the scheme has to be
  // checked again on each hop. The others must fail on the address itself, and still finish with
  // an error text rather than stay pending.
  const std::string urls[] = {Url("/to-file"), "file:///etc/passwd",
                              "ftp://127.0.0.1:" + std::to_string(port) + "/", "", "not a url"};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    auto r = Web::Download(url);
    PumpUntilDone(r);
    EXPECT_FALSE(r->Ok());
    EXPECT_FALSE(r->Error().empty());
    EXPECT_EQ(r->Text().find("root:"), std::string::npos);
  }
}

// Shutdown finishes a pending request as cancelled and drops its callback, so code that waits on
// IsDone() is not left hanging. The next Download starts the client again without any explicit
// call.
TEST_F(WebTest, ShutdownCancelsPendingRequestsWithoutCallbacksAndCanRestart) {
  bool called = false;
  auto r = Web::Download(Url("/slow"));
  r->OnDone([&](WebRequest&) { called = true; });
  Web::Shutdown();
  EXPECT_TRUE(r->IsDone());
  EXPECT_FALSE(r->Ok());
  EXPECT_NE(r->Error().find("cancelled"), std::string::npos);
  EXPECT_EQ(Web::PendingCount(), 0u);
  Web::Pump();
  EXPECT_FALSE(called);

  auto again = Web::Download(Url("/bytes"));
  PumpUntilDone(again);
  EXPECT_TRUE(again->Ok()) << again->Error();
}

TEST_F(WebTest, RequestsNobodyHoldsAreStillDelivered) {
  int delivered = 0;
  // The returned pointer dies at the end of the statement, so the client itself must keep the
  // request alive until its callback has run. With no handle left to ask, the loop below watches
  // PendingCount() instead.
  for (int i = 0; i < 5; ++i)
    Web::Download(Url("/bytes"))->OnDone([&](WebRequest& r) { delivered += r.Ok() ? 1 : 0; });
  for (int i = 0; i < 2000 && Web::PendingCount() > 0; ++i) {
    Web::Pump();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(delivered, 5);
}

}  // namespace
}  // namespace engine
