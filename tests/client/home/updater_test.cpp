// The update check: manifests read and refused, the walk over the servers with its deadline on
// recorded ports, and the whole check over Qt's transport against the loopback server.
#include "client/home/updater.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include "platform/device.h"
#include "platform/qt_http_transport.h"
#include "platform/qt_scheduler.h"
#include "tests/support/fake_online.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_server.h"

namespace {

using State = Updater::State;

// Both arguments are pasted in as raw JSON, so the caller picks the type: manifest("42") holds a
// number, and with escaped quotes around the 42 it holds text. The name is fixed at "1.2".
std::string manifest(const std::string& build, const std::string& apk = "\"so.apk\"") {
    return "{\"build\": " + build + ", \"apk\": " + apk + ", \"name\": \"1.2\"}";
}

// An equal build is not newer. Text "42" and the real 42.0 both count as 42, and an empty manifest
// is never newer, not even than build 0.
TEST(UpdaterManifest, NewerOnlyWhenTheBuildIsGreater) {
    struct Case {
        const char* name;
        int64_t running;
        std::string text;
        bool newer;
    };
    const Case cases[] = {
        {"42 over 41", 41, manifest("42"), true},
        {"41 over 41", 41, manifest("41"), false},
        {"40 over 41", 41, manifest("40"), false},
        {"1 over an unset build", 0, manifest("1"), true},
        {"text 42 over 41", 41, manifest("\"42\""), true},
        {"42.0 over 41", 41, manifest("42.0"), true},
        {"no manifest", 0, "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Updater::is_newer(Updater::parse(c.text), c.running), c.newer);
    }
}

// Every refusal gives the same empty value, so one test of empty() covers them all. The apk has to
// be a plain file name because it is appended to the server's base address; a separator, query,
// fragment or escape would change which address that makes.
TEST(UpdaterManifest, AnythingElseIsNoManifest) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Two layers of escaping are at work: the backslash case reaches the parser as two characters
    // and decodes to one, and the control character is a JSON newline escape, not a raw newline.
    // In the size case the 64 * 1024 letters fill the limit alone, so the keys around them push
    // the text over it.
    const Case cases[] = {
        {"a folder", manifest("42", "\"dir/so.apk\"")},
        {"upper-case ending", manifest("42", "\"so.APK\"")},
        {"another ending", manifest("42", "\"so.apk.zip\"")},
        {"only the ending", manifest("42", "\".apk\"")},
        {"a backslash", manifest("42", R"("..\\so.apk")")},
        {"a query", manifest("42", "\"so.apk?x=.apk\"")},
        {"a fragment", manifest("42", "\"so#.apk\"")},
        {"an escape", manifest("42", "\"%2e%2e%2fso.apk\"")},
        {"a blank", manifest("42", "\"so new.apk\"")},
        {"a control character", manifest("42", "\"so\\n.apk\"")},
        {"apk not text", manifest("42", "7")},
        {"no apk", "{\"build\": 42}"},
        {"no build", "{\"apk\": \"so.apk\"}"},
        {"a fractional build", manifest("42.5")},
        {"a build of 9e15", manifest("9000000000000000")},
        {"16 digits of text", manifest("\"1234567890123456\"")},
        {"signed text", manifest("\"-4\"")},
        {"empty text", manifest("\"\"")},
        {"a true build", manifest("true")},
        {"a list", "[{\"build\": 42, \"apk\": \"so.apk\"}]"},
        {"not JSON", "<html>not json at all"},
        {"not UTF-8", "{\"build\": 42, \"apk\": \"so.apk\", \"name\": \"\xff\xfe\"}"},
        {"over 64 KiB", "{\"build\": 42, \"apk\": \"so.apk\", \"notes\": \"" +
                            std::string(64 * 1024, 'x') + "\"}"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Updater::parse(c.text).empty());
    }
}

// Accepted manifests come back normalised: the build as an integer, and a name or notes that is
// missing or not text as an empty string. Wrong types there do not refuse the manifest, as they do
// for build and apk. Tags in the notes are left as they are.
TEST(UpdaterManifest, ManifestsAreReadWholeNumbered) {
    struct Case {
        const char* name;
        std::string text;
        int64_t build;
        const char* title;
        const char* notes;
    };
    const Case cases[] = {
        {"text build", manifest("\"42\""), 42, "1.2", ""},
        {"real build", manifest("42.0"), 42, "1.2", ""},
        {"no name or notes", R"({"build": 7, "apk": "so.apk"})", 7, "", ""},
        {"name and notes not text", R"({"build": 7, "apk": "so.apk", "name": 3, "notes": []})", 7,
         "", ""},
        {"other keys ignored", R"({"build": 7, "apk": "a.b.apk", "notes": "<b>x</b>", "y": 1})", 7,
         "", "<b>x</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value m = Updater::parse(c.text);
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(Val::get_int(m, "build"), c.build);
        // get_int might convert on reading, so the stored type is checked too: "42" and 42.0 must
        // both have been replaced by an integer.
        EXPECT_TRUE(Val::get(m, "build").is_number_integer());
        EXPECT_EQ(Val::get_text(m, "name"), c.title);
        EXPECT_EQ(Val::get_text(m, "notes"), c.notes);
    }
}

// Plain http is accepted for the local machine only. A base must end in a slash because file names
// are appended directly, and dot segments, empty segments, queries, user names and ports above
// 65535 are refused.
TEST(UpdaterManifest, OnlySecureOrLoopbackBasesAreAsked) {
    struct Case {
        const char* base;
        bool usable;
    };
    const Case cases[] = {
        {"https://eu.sealedorders.net:8899/", true}, {"https://updates.example/so/builds/", true},
        {"http://127.0.0.1:8899/a/", true},          {"http://localhost/", true},
        {"http://updates.example:8899/", false},     {"ftp://updates.example/", false},
        {"https://updates.example", false},          {"https://updates.example/so", false},
        {"https://updates.example/../", false},      {"https://updates.example//", false},
        {"https://updates.example/a?b/", false},     {"https://user@updates.example/", false},
        {"https://updates.example:99999/", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(Updater::usable_base(c.base), c.usable);
    }
}

// The check on recorded ports: requests answered by hand, the deadline on a manual scheduler.
class UpdaterFlow : public ::testing::Test {
  protected:
    // The ports are raw pointers to the fixture's own members and must be filled before updater()
    // is called. The device profile outlives a test, so TearDown takes it back.
    void SetUp() override {
        ports_.http = &http_;
        ports_.scheduler = &scheduler_;
        Device::use_profile(Device::Profile{});
    }
    void TearDown() override { Device::use_profile(std::nullopt); }
    std::unique_ptr<Updater> updater(std::vector<std::string> servers) {
        return std::make_unique<Updater>(ports_, std::move(servers));
    }

    ManualUiClock clock_;
    TestPorts::RecordingTransport http_;
    TestPorts::ManualScheduler scheduler_;
    // The updaters are locals of the test bodies, so they go before the transport and the
    // scheduler they point to.
    NetPorts ports_;
};

TEST_F(UpdaterFlow, AsksOneServerAtATimeWithAFreshAddress) {
    // The address carries the clock's time, which makes t=1234 predictable here. A changing query
    // keeps a cache from answering with an old manifest.
    clock_.advance(1234);
    auto u = updater({"https://a.example/", "https://b.example/so/"});
    QSignalSpy changed(u.get(), &Updater::changed);
    EXPECT_EQ(u->state(), State::IDLE);
    u->check();
    EXPECT_EQ(u->state(), State::CHECKING);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(http_.log.size(), 1U);
    const HttpRequest& r = http_.log[0].request;
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, "https://a.example/version.json?t=1234");
    EXPECT_TRUE(r.headers.empty());
    EXPECT_TRUE(r.body.empty());
    // The transport gets the same 64 KiB limit that parse() applies, so an oversized answer can be
    // cut off while it is still arriving.
    EXPECT_EQ(r.max_body, 64 * 1024);

    u->check();  // under way: nothing
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(http_.log.size(), 1U);

    // A 200 whose manifest is refused counts as a failed server: the walk goes on to the next one.
    http_.answer("a.example", 200, manifest("42", "\"dir/so.apk\""));
    ASSERT_EQ(http_.log.size(), 2U);
    // rfind with position 0 tests for a prefix, which leaves the time at the end open.
    EXPECT_EQ(http_.log[1].request.url.rfind("https://b.example/so/version.json?t=", 0), 0U);
    http_.answer("b.example", 200, manifest(std::to_string(Updater::build() + 1)));
    EXPECT_EQ(u->state(), State::AVAILABLE);
    // The whole check announces two changes, into CHECKING and into AVAILABLE; moving from one
    // server to the next is not announced.
    EXPECT_EQ(changed.count(), 2);
    // The address is built on the base of the server that answered, not on the first one in the
    // list.
    EXPECT_EQ(u->apk_url(), "https://b.example/so/so.apk");
    EXPECT_EQ(Val::get_text(u->latest(), "name"), "1.2");
    u->install();
    EXPECT_EQ(Device::opened_addresses(), (std::vector<QString>{"https://b.example/so/so.apk"}));
}

// Bases that usable_base() refuses are passed over without a request, so only the third server is
// asked.
TEST_F(UpdaterFlow, PlainHttpToAnotherHostGetsNoRequest) {
    auto u = updater({"http://updates.example/", "https://user@x.example/", "https://b.example/"});
    u->check();
    EXPECT_EQ(http_.urls().size(), 1U);
    EXPECT_EQ(http_.urls()[0].rfind("GET https://b.example/version.json?t=", 0), 0U);

    auto none = updater({"http://updates.example/"});
    QSignalSpy changed(none.get(), &Updater::changed);
    // With no usable server the check ends inside this very call, with no answer or timer to wait
    // for, yet it still passes through CHECKING.
    none->check();
    EXPECT_EQ(none->state(), State::UNREACHABLE);
    EXPECT_EQ(changed.count(), 2);  // into CHECKING, then UNREACHABLE
    // Both updaters share the transport, so the one address is still the first updater's.
    EXPECT_EQ(http_.urls().size(), 1U);
}

TEST_F(UpdaterFlow, DeadlineRefusalAndStartFailureMoveOn) {
    auto u = updater({"https://a.example/", "https://b.example/", "https://c.example/"});
    http_.refuse_next = 1;  // a cannot even start
    u->check();
    ASSERT_TRUE(http_.find("b.example"));
    // The clock stops just short of the 4 s deadline, and the next step takes it to 4.1 s.
    scheduler_.advance(3.9);
    EXPECT_TRUE(http_.find("b.example"));
    scheduler_.advance(0.2);  // 4 s from the send: given up
    EXPECT_TRUE(http_.log.back().request.url.find("c.example") != std::string::npos);
    EXPECT_TRUE(http_.log[0].cancelled);
    // The body is a valid manifest, but the status is not 200, so it is not read. This was the
    // last server, which ends the check.
    http_.answer("c.example", 302, manifest("42"));
    EXPECT_EQ(u->state(), State::UNREACHABLE);
    // The deadline has to go with the request it guards; one left over would fire into a finished
    // check.
    EXPECT_EQ(scheduler_.pending(), 0U);
}

// The last manifest stays readable after a failed check, but install() acts on the state: here
// neither UNREACHABLE nor CURRENT opens an address, although apk_url() is still filled.
TEST_F(UpdaterFlow, UnreachableKeepsTheLastManifestButInstallsNothing) {
    auto u = updater({"https://a.example/"});
    u->check();
    http_.answer("a.example", 200, manifest(std::to_string(Updater::build() + 5)));
    ASSERT_EQ(u->state(), State::AVAILABLE);
    u->check();
    http_.fail("a.example");
    EXPECT_EQ(u->state(), State::UNREACHABLE);
    EXPECT_EQ(Val::get_int(u->latest(), "build"), Updater::build() + 5);
    EXPECT_EQ(u->apk_url(), "https://a.example/so.apk");
    u->install();
    EXPECT_TRUE(Device::opened_addresses().empty());

    u->check();
    http_.answer("a.example", 200, manifest(std::to_string(Updater::build())));
    EXPECT_EQ(u->state(), State::CURRENT);
    u->install();
    EXPECT_TRUE(Device::opened_addresses().empty());
}

// A request or timer that outlived the updater would call back into freed memory, so its
// destructor must cancel both. The one pending entry is the deadline of the one request.
TEST_F(UpdaterFlow, FreeingTheUpdaterCancelsItsRequestAndDeadline) {
    auto u = updater({"https://a.example/"});
    u->check();
    ASSERT_EQ(scheduler_.pending(), 1U);
    u.reset();
    EXPECT_TRUE(http_.log[0].cancelled);
    EXPECT_EQ(scheduler_.pending(), 0U);
}

// Over Qt's transport and timers against the loopback server, deadlines scaled down.
constexpr double SCALE = 0.2;

// The condition is tested before events are handled, so one that already holds returns at once.
// The short sleep keeps the wait from using a whole core, and the limit turns a hang into a
// failure.
bool until(const std::function<bool()>& done, double seconds = 10.0) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

class LoopbackUpdater : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a server that never
        // started.
        ASSERT_GT(server_.start(), 0);
        ports_.http = &http_;
        ports_.scheduler = &scheduler_;
        Device::use_profile(Device::Profile{});
    }
    void TearDown() override {
        Device::use_profile(std::nullopt);
        server_.stop();
    }
    // The server's address is known once it has started, so this cannot be used to initialise a
    // member.
    std::string base(const char* prefix) const { return server_.base() + prefix; }
    // If the wait runs out, CHECKING is returned as well, so the caller's own comparison fails
    // along with this one.
    State run(Updater& u) {
        u.check();
        EXPECT_TRUE(until([&] { return u.state() != State::CHECKING; }));
        return u.state();
    }

    // The server and the updaters get the same factor, so their times keep their proportion: the 4
    // s deadline becomes 0.8 s, and a fault of 10 s outlasts it either way.
    TestServer server_{Value::object(), nullptr, SCALE};
    QtHttpTransport http_;
    QtScheduler scheduler_;
    NetPorts ports_;
};

TEST_F(LoopbackUpdater, EachAnswerGivesItsState) {
    using Fault = TestServer::Fault;
    using Kind = TestServer::FaultKind;
    const int64_t build = Updater::build();
    // Leaves unused fields at their defaults, so each case below names only what its fault needs.
    auto spoil = [](Kind kind, double seconds = 0, std::string location = "", size_t bytes = 0) {
        Fault f;
        f.kind = kind;
        f.seconds = seconds;
        f.location = std::move(location);
        f.bytes = bytes;
        return std::optional<Fault>(f);
    };
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<Fault> fault;
        State want;
    };
    const std::string newer = manifest(std::to_string(build + 1));
    // The faulty cases all carry a manifest that would otherwise give AVAILABLE, so UNREACHABLE
    // can only come from the fault or the status. The oversized ones, 80 * 1024 and 70000 bytes,
    // both exceed the limit of 65536.
    const Case cases[] = {
        {"newer", 200, newer, {}, State::AVAILABLE},
        {"same", 200, manifest(std::to_string(build)), {}, State::CURRENT},
        {"older", 200, manifest(std::to_string(build - 1)), {}, State::CURRENT},
        {"garbage", 200, newer, spoil(Kind::Garbage), State::UNREACHABLE},
        {"slow", 200, newer, spoil(Kind::Slow, 10), State::UNREACHABLE},
        {"trickle", 200, newer, spoil(Kind::Trickle, 10), State::UNREACHABLE},
        {"redirect", 200, newer, spoil(Kind::Redirect, 0, server_.base() + "/b/version.json"),
         State::UNREACHABLE},
        {"404", 404, newer, {}, State::UNREACHABLE},
        {"oversized", 200, newer, spoil(Kind::Huge, 0, "", 80 * 1024), State::UNREACHABLE},
        {"oversized manifest",
         200,
         R"({"build": 99, "apk": "so.apk", "notes": ")" + std::string(70000, 'n') + "\"}",
         {},
         State::UNREACHABLE},
    };
    server_.set_manifest("/b/", 200, newer);  // where the redirect points: never followed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults stay on the server until cleared, so one left in place would spoil the next case.
        server_.clear_faults();
        server_.set_manifest("/a/", c.status, c.body);
        if (c.fault) server_.fault("/a/", *c.fault);
        // A fresh updater for each case, so that no manifest kept from an earlier one can hide a
        // failure.
        Updater u(ports_, {base("/a/")}, SCALE);
        EXPECT_EQ(run(u), c.want);
        if (c.want == State::AVAILABLE) {
            EXPECT_EQ(u.apk_url(), base("/a/") + "so.apk");
        }
    }
    // No request may have reached /b/ in the whole test, which shows that the redirect was not
    // followed.
    for (const TestServer::Seen& s : server_.seen()) EXPECT_NE(s.target.rfind("/b/", 0), 0U);
}

// Both servers offer the same good manifest, so the result can differ only by which of them
// answered in time.
TEST_F(LoopbackUpdater, TheSecondServerAnswersWhenTheFirstTimesOut) {
    const std::string newer = manifest(std::to_string(Updater::build() + 1));
    server_.set_manifest("/a/", 200, newer);
    server_.set_manifest("/b/", 200, newer);
    TestServer::Fault slow;
    slow.kind = TestServer::FaultKind::Slow;
    slow.seconds = 10;
    server_.fault("/a/", slow);
    Updater u(ports_, {base("/a/"), base("/b/")}, SCALE);
    EXPECT_EQ(run(u), State::AVAILABLE);
    EXPECT_EQ(u.apk_url().rfind(base("/b/"), 0), 0U);
    EXPECT_EQ(u.apk_url(), base("/b/") + "so.apk");

    // Both failing now: unreachable, the last manifest kept, and no install.
    TestServer::Fault refuse;
    refuse.status = 503;
    server_.fault("/b/", refuse);
    // The same updater checks again: /a/ is still slow and /b/ now answers 503, so the walk runs
    // to its end.
    EXPECT_EQ(run(u), State::UNREACHABLE);
    EXPECT_EQ(u.apk_url(), base("/b/") + "so.apk");
    EXPECT_FALSE(u.latest().empty());
    u.install();
    EXPECT_TRUE(Device::opened_addresses().empty());
}

}  // namespace
