/*
 * Exercises the HTTP client against a real server on the loopback interface, so no outside network
 * is needed. A test starts a request, polls until it is done, then reads its result; requests
 * refused up front are expected to be done as soon as they are returned. The slow route keeps a
 * request in flight for as long as the test needs, which is how time-outs, shutdown and process
 * exit are reached. The client's worker is shared by the process, so the shutdown test also checks
 * that it can start again.
 */
#include "engine/platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/http_job.h"

namespace mv {
namespace {

using namespace std::chrono_literals;

// A loopback server with a fast reply, an error status, an oversized reply and a reply that
// waits until the test lets it go.
class LoopbackServer {
public:
    // Registers the routes, binds to a port the system picks, and listens on a thread of its own.
    // The constructor returns once the server is running, so a test can send a request straight
    // away.
    LoopbackServer() {
        server_.Get("/getIp", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"city":"Hangzhou","province":"Zhejiang"})", "application/json");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("overloaded", "text/plain");
        });
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, the smallest reply that has to be refused.
            res.set_content(std::string(kHttpMaxBodyBytes + 1, 'x'), "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            while (!release_) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: a slow handler still looping on release_ would keep the listening thread
    // from finishing, and join would then wait forever.
    ~LoopbackServer() {
        release_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test thread sets it while server threads read it.
    std::atomic<bool> release_{false};
    int port_ = 0;
};

// A loopback port that nothing listens on.
int ClosedPort() {
    // The port in the zeroed address is 0, so bind picks a free one and getsockname tells which.
    // As listen is not called and the socket is closed, a connection to that port is refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
    close(s);
    return ntohs(addr.sin_port);
}

// Guards against a hang only; the outcome is what the tests check.
bool WaitDone(const HttpRequest& request) {
    // At most 2000 waits of 5 ms, about ten seconds, so time-outs in tests that wait here must be
    // well below that.
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) std::this_thread::sleep_for(5ms);
    return request.IsDone();
}

TEST(Http, OutcomesOfReplies) {
    LoopbackServer server;
    // An error status keeps its status and body, as in 500 with "overloaded". A request that ends
    // without an acceptable reply has status 0 and an empty body, and even the part of an
    // oversized reply that arrived is not handed out.
    struct Case {
        std::string url;
        float timeout;
        bool ok;
        int status;
        std::string body;
        std::string error;
    } cases[] = {
        {server.Url("/getIp"), 2.f, true, 200, R"({"city":"Hangzhou","province":"Zhejiang"})", ""},
        {server.Url("/fail"), 2.f, false, 500, "overloaded", "HTTP 500"},
        {server.Url("/missing"), 2.f, false, 404, "", "HTTP 404"},
        {server.Url("/huge"), 5.f, false, 0, "", "reply too large"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/getIp", 2.f, false, 0, "",
         "connection refused"},
        {server.Url("/slow"), 0.3f, false, 0, "", "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = StartHttpGet(c.url, c.timeout);
        ASSERT_TRUE(WaitDone(*request));
        const HttpResponse& r = request->Result();
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error) << r.detail;
    }
}

TEST(Http, SlowReplyNeverHoldsTheCaller) {
    LoopbackServer server;
    // Atomic so that the callback may count from whichever thread runs it.
    std::atomic<int> calls{0};
    auto slow = StartHttpGet(server.Url("/slow"), 2.f, [&](const HttpResponse&) { ++calls; });
    // Other requests go on while one waits.
    auto fast = StartHttpGet(server.Url("/getIp"), 2.f);
    EXPECT_FALSE(slow->IsDone());
    ASSERT_TRUE(WaitDone(*fast));
    EXPECT_TRUE(fast->Result().ok);
    // The fast request has finished while the slow one is still open, which shows that requests do
    // not queue behind each other.
    EXPECT_FALSE(slow->IsDone());
    ASSERT_TRUE(WaitDone(*slow));
    EXPECT_EQ(slow->Result().error, "timed out");
    // A time-out reports through the callback too, exactly once, and the callback must have run by
    // the time IsDone turns true.
    EXPECT_EQ(calls, 1);
}

TEST(Http, OnlyHttpAndHttpsUrlsAreSent) {
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "ftp://127.0.0.1/getIp",
                             "gopher://127.0.0.1:70/",
                             "127.0.0.1/getIp",
                             "http://exa mple.com/",
                             "http://127.0.0.1/getIp\r\nX-Injected: 1"};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        bool called = false;
        // There is no wait after this call: for a refused URL the callback has to run before
        // StartHttpGet returns. The last entry would add a header line of its own if its line
        // break reached the request.
        auto request = StartHttpGet(url, 2.f, [&](const HttpResponse&) { called = true; });
        ASSERT_TRUE(request->IsDone()) << "refused before anything is sent";
        EXPECT_TRUE(called);
        EXPECT_FALSE(request->Result().ok);
        EXPECT_FALSE(request->Result().error.empty());
    }
    EXPECT_EQ(StartHttpGet("http://127.0.0.1/", 0.f)->Result().error, "invalid time-out");
}

// The returned list says which protocols a redirect may lead to. Starting from http, a move up to
// https is allowed; starting from https, the list is https alone. The scheme is compared without
// regard to case.
TEST(Http, ARedirectNeverLeavesHttpsForPlainHttp) {
    EXPECT_STREQ(RedirectProtocolsFor("https://geo.example/getIp"), "https");
    EXPECT_STREQ(RedirectProtocolsFor("HTTPS://geo.example/getIp"), "https");
    EXPECT_STREQ(RedirectProtocolsFor("http://127.0.0.1/getIp"), "http,https");
}

TEST(Http, ShutdownEndsRequestsInFlight) {
    LoopbackServer server;
    // Sixty seconds is far longer than the test runs, so the request cannot end by timing out and
    // "cancelled" must come from the shutdown.
    auto request = StartHttpGet(server.Url("/slow"), 60.f);
    std::this_thread::sleep_for(50ms);  // let it reach the server
    ShutdownHttp();
    // Checked without waiting: requests must be finished when ShutdownHttp returns.
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().error, "cancelled");

    // A later request starts the worker again.
    auto again = StartHttpGet(server.Url("/getIp"), 2.f);
    ASSERT_TRUE(WaitDone(*again));
    EXPECT_TRUE(again->Result().ok);
}

// Run only as a child of the next test: exits with a request still waiting on the server.
TEST(HttpExit, DISABLED_ExitWithRequestInFlight) {
    const char* url = std::getenv("MOSSVALE_SLOW_URL");
    ASSERT_NE(url, nullptr);
    auto request = StartHttpGet(url, 60.f, [](const HttpResponse&) {});
    std::this_thread::sleep_for(50ms);
    // std::exit runs static destructors while the request is open, which is the situation under
    // test. Code 3 tells the parent that the request had already ended, so the run proved nothing.
    std::exit(request->IsDone() ? 3 : 0);
}

TEST(Http, ExitWithARequestInFlightIsClean) {
    LoopbackServer server;
    // The path uses this process's id because /proc/self would name whichever program resolves it.
    // The filter keeps the child from running this test again and starting children of its own. If
    // the exit hangs, timeout ends the child after 20 seconds with a non-zero status.
    const std::string command =
        "MOSSVALE_SLOW_URL='" + server.Url("/slow") + "' timeout 20 /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=HttpExit.* >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Http, JobForRoutinesCarriesTheReply) {
    LoopbackServer server;
    // The error route shows that a failed request still completes the job and delivers its status
    // and body.
    Job<HttpResponse> job = HttpGet(server.Url("/fail"), 2.f);
    for (int i = 0; i < 2000 && !job.IsDone(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(job.IsDone());
    HttpResponse r = job.Take();
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "overloaded");
}

}  // namespace
}  // namespace mv
