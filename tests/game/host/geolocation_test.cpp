/*
 * Runs the bridge's start-up location check against an HTTP server on loopback, so that the
 * request, its time-out and the handling of the reply are exercised together. A case rebuilds the
 * fixture, scripts the reply, points the endpoint at the server, clears the records and runs
 * frames until the log shows that the check has ended. Results are read from the shield flag, the
 * log and the calls recorded by the scripted host. The endpoint and the flag have to be set before
 * the first frame, because the check starts there. The parser and the log helper are also tested
 * directly, without engine or server.
 */
#include "host_fixture.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace mv {
namespace {

// A loopback geolocation service of the test's own.
class GeoServer {
public:
    GeoServer() {
        server_.Get("/getIp", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // The sleep is on a server thread, so a slow reply holds up the request but not the
            // frame loop.
            if (delaySeconds > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds));
            res.status = status;
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The constructor waits until the server is running; a request or a stop() that came
        // earlier would find nothing listening.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~GeoServer() {
        // stop() makes listen_after_bind() return, which lets the join finish. Destroying a thread
        // that is still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::string body;
    int status = 200;
    double delaySeconds = 0;
    std::atomic<int> hits{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The arguments are pasted in unescaped, so they must hold no quotes or backslashes.
std::string Reply(const std::string& province, const std::string& city) {
    return R"({"code":"200","data":{"country":"中国","province":")" + province + R"(","city":")" +
           city + R"(","ip":"1.2.3.4","server_time":"0"}})";
}

class Geolocation : public HostFixture {
protected:
    // Starts the bridge's first check with the flag as given and runs frames until it ends.
    AndroidTool& Check(bool shieldBefore, int* framesRun = nullptr) {
        AndroidTool& tool = AndroidTool::Instance();
        // Set before any frame runs: some replies leave the flag alone, and then this value is the
        // result.
        tool.ShieldAddress = shieldBefore;
        // The first text comes with a decided flag, the second with a reply that can't be used. If
        // neither appears, RunUntil() returns after its 5 s without failing.
        int frames = RunUntil([&] {
            return logs.Contains("当前是否白包") || logs.Contains("not of the expected shape");
        });
        if (framesRun) *framesRun = frames;
        return tool;
    }
    GeoServer server;
};

TEST_F(Geolocation, TheReplyDecidesTheShieldFlag) {
    struct Case {
        const char* what;
        std::string body;
        bool before, after;
    };
    // Guangdong is tried with both start values, since one alone can't tell keeping the flag from
    // setting it. The last row pairs a listed city with another province to show that the city is
    // enough.
    const Case cases[] = {
        {"Guangdong keeps the flag (false)", Reply("广东省", "深圳市"), false, false},
        {"Guangdong keeps the flag (true)", Reply("广东省", "深圳市"), true, true},
        {"another city and province clears it", Reply("浙江省", "杭州市"), true, false},
        {"a listed city sets it", Reply("北京市", "北京市"), false, true},
        {"the last listed city sets it", Reply("江苏省", "东莞市"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        server.body = c.body;
        geo::SetEndpoint(server.url() + "/");
        host->Clear();
        // Without this, the closing log text of the previous row would end the next wait before a
        // frame had run.
        logs.Clear();
        AndroidTool& tool = Check(c.before);
        EXPECT_EQ(tool.ShieldAddress, c.after);
        EXPECT_TRUE(logs.Contains("下载成功！！"));
        EXPECT_EQ(host->Count("OnZiTanChest"), 1);
        EXPECT_EQ(host->Count("OnZiTanYuanSheng"), 1);
        EXPECT_TRUE(logs.Contains(c.after ? "当前是否白包True" : "当前是否白包False"));
    }
}

TEST_F(Geolocation, FailuresSetTheFlagAndBadRepliesEndTheCheck) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        double delay;
        bool refused;  // no server at the address
        bool failure;  // a download failure: flag true, offers asked for
    };
    // The HTTP 500 row carries a usable reply for a listed city, which would also give true, so
    // the failure text in the log tells the two apart. The slow row's city would leave the flag
    // false.
    const Case cases[] = {
        {"refused connection", "", 200, 0, true, true},
        {"HTTP 500", Reply("北京市", "北京市"), 500, 0, false, true},
        {"slower than the time-out", Reply("浙江省", "杭州市"), 200, 3.0, false, true},
        {"not JSON", "<html>hello</html>", 200, 0, false, false},
        {"JSON without data", R"({"code":"200"})", 200, 0, false, false},
        {"data of the wrong type", R"({"code":"200","data":"x"})", 200, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        server.body = c.body;
        server.status = c.status;
        server.delaySeconds = c.delay;
        geo::SetEndpoint(c.refused ? "http://127.0.0.1:1" : server.url());
        host->Clear();
        logs.Clear();
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        AndroidTool& tool = Check(false, &frames);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(tool.ShieldAddress, c.failure);
        EXPECT_EQ(logs.Contains("下载失败"), c.failure);
        EXPECT_EQ(host->Count("OnZiTanChest"), c.failure ? 1 : 0);
        if (c.delay > 0) {
            // The frame loop went on while the request waited, and it ended at its time-out.
            EXPECT_GT(frames, 20);
            // The server answers after 3.0 s, so ending within 2.9 s means the reply wasn't waited
            // for.
            EXPECT_LT(took, 2.9);
        }
    }
}

TEST_F(Geolocation, NoEndpointFailsAtOnceAndNoOffersWhenTheyAreTurnedOff) {
    PlayerPrefs::SetInt("isGetNotAD", 1);
    AndroidTool& tool = Check(false);
    EXPECT_TRUE(tool.ShieldAddress);
    EXPECT_TRUE(logs.Contains("下载失败"));
    EXPECT_EQ(host->Count("OnZiTanChest"), 0);
    EXPECT_EQ(server.hits.load(), 0);
}

TEST(GeoReply, ReadsOnlyDataFieldsAsStrings) {
    auto ok = geo::ParseReply(Reply("广东省", "深圳市"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->data.province, "广东省");
    EXPECT_EQ(ok->data.city, "深圳市");
    // Missing fields are accepted, whereas a field or a data member of the wrong type is refused
    // below.
    EXPECT_TRUE(geo::ParseReply(R"({"data":{}})"));
    for (const char* bad : {"", "[]", "null", R"({"data":[1]})", R"({"data":{"city":5}})",
                            "{\"data\":{\"city\":\"\xff\"", "\xff\xfe"})
        EXPECT_FALSE(geo::ParseReply(bad)) << bad;
    EXPECT_EQ(geo::ForLog("a\nb\x01", 10), "a?b?");
    EXPECT_EQ(geo::ForLog(std::string(20, 'x'), 4), "xxxx...");
}

}  // namespace
}  // namespace mv
