// What the buses say about the screen: logind's session (locked, or not the active one) and the
// desktop's screen-saver service (active or not, there or not), heard as they change. A private bus
// daemon stands in for both buses; small objects on it stand in for logind's manager and session
// and for the screen-saver service, each answering and signalling as the real ones do. A bus that
// has stopped answering holds up neither the watch's end nor a quit.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <vector>

#include "platform/desktop/ScreenVisibility.h"
#include "platform/desktop/SessionBusProbe.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/MainThreadLoop.h"
#include "support/PrivateBus.h"
#include "support/SilentBus.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;

const QString kSessionPath = "/org/freedesktop/login1/session/_7";
const QString kSessionInterface = "org.freedesktop.login1.Session";

using testsupport::PrivateBus;

// logind's manager and one session, whose properties the test sets and announces.
class FakeLogind : public QDBusVirtualObject {
public:
    bool locked = false;
    bool active = true;
    std::vector<QString> askedFor;  // the session ids GetSession was asked for
    bool answerGetSession = true;
    std::optional<QDBusMessage> heldGetSession;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "GetSession") {
            askedFor.push_back(message.arguments().value(0).toString());
            if (!answerGetSession) {
                heldGetSession = message;
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
        } else if (message.member() == "Get") {
            const QString name = message.arguments().value(1).toString();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties().value(name)))));
        } else if (message.member() == "GetAll") {
            connection.send(message.createReply(properties()));
        }
        return true;
    }
    QVariantMap properties() const { return {{"LockedHint", locked}, {"Active", active}, {"Name", "someone"}}; }

    // PropertiesChanged as logind sends it: new values, and names whose values must be asked for
    // (the test sets those first).
    void announce(QDBusConnection& bus, const QVariantMap& changed, const QStringList& invalidated = {},
                  const QString& path = kSessionPath, const QString& interface = kSessionInterface) {
        if (path == kSessionPath && interface == kSessionInterface) {
            locked = changed.value("LockedHint", locked).toBool();
            active = changed.value("Active", active).toBool();
        }
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        signal << interface << changed << invalidated;
        bus.send(signal);
    }
};

// The desktop's screen-saver service.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    bool active = false;
    int asked = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "GetActive") return false;
        ++asked;
        connection.send(message.createReply(active));
        return true;
    }
    // Turns on or off, and says so.
    void announce(QDBusConnection& bus, bool now, const QString& path = "/org/freedesktop/ScreenSaver") {
        active = now;
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.ScreenSaver", "ActiveChanged");
        signal << now;
        bus.send(signal);
    }
};

class ScreenVisibilityBus : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the buses speak here, not an X server the test happens to run beside.
        ::unsetenv("DISPLAY");
        ::setenv("XDG_SESSION_ID", "7", 1);
        ASSERT_TRUE(bus.ok()) << "no private bus daemon";
    }
    void registerLogind() {
        ASSERT_TRUE(bus.services().registerService("org.freedesktop.login1"));
        ASSERT_TRUE(bus.services().registerVirtualObject("/org/freedesktop/login1", &logind));
        ASSERT_TRUE(bus.services().registerVirtualObject(kSessionPath, &logind));
    }
    void registerScreenSaver() {
        ASSERT_TRUE(bus.services().registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
        ASSERT_TRUE(bus.services().registerService("org.freedesktop.ScreenSaver"));
    }
    void watch() {
        visibility = std::make_unique<ScreenVisibility>(ScreenVisibility::Init{
            .logindBusAddress = bus.address(),
            .sessionBusAddress = bus.address(),
            .changed = [this](HideReasons reasons) { heard.push_back(reasons); },
        });
    }
    bool holds(HideReasons reasons) const { return visibility->reasons() == reasons; }
    void TearDown() override {
        visibility.reset();
        bus.services().unregisterObject("/org/freedesktop/ScreenSaver");
        bus.services().unregisterObject(kSessionPath);
        bus.services().unregisterObject("/org/freedesktop/login1");
    }

    testsupport::MainThreadLoop mainThread;  // what the set-ups learn comes back to this loop
    PrivateBus bus;
    FakeLogind logind;
    FakeScreenSaver saver;
    std::unique_ptr<ScreenVisibility> visibility;
    std::vector<HideReasons> heard;
};

TEST_F(ScreenVisibilityBus, FollowsTheSessionsLockAndSeat) {
    logind.locked = true;
    registerLogind();
    watch();
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::sessionLocked); })) << "read at start";
    EXPECT_EQ(logind.askedFor, std::vector<QString>{"7"}) << "the session of XDG_SESSION_ID";
    EXPECT_EQ(heard.back(), HideReasons(HideReason::sessionLocked)) << "and told";

    logind.announce(bus.services(), {{"LockedHint", false}});
    ASSERT_TRUE(waitUntil([&] { return holds({}); })) << "unlocked";

    // Another user's session comes to the front.
    logind.announce(bus.services(), {{"Active", false}});
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::sessionInactive); }));

    // A change said without its value is read.
    logind.locked = true;
    logind.announce(bus.services(), {}, {"LockedHint"});
    ASSERT_TRUE(waitUntil([&] { return holds(HideReasons(HideReason::sessionInactive) | HideReason::sessionLocked); }));

    // Another session's change and another interface's change say nothing of this session; the
    // change after them shows they were heard and passed over.
    logind.announce(bus.services(), {{"LockedHint", false}, {"Active", true}}, {},
                    "/org/freedesktop/login1/session/_8");
    logind.announce(bus.services(), {{"LockedHint", false}, {"Active", true}}, {}, kSessionPath,
                    "org.freedesktop.login1.User");
    logind.announce(bus.services(), {{"Active", true}});
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::sessionLocked); }));
}

TEST_F(ScreenVisibilityBus, FollowsTheDesktopsScreenSaverAsItComesAndGoes) {
    // No logind on this bus; a screen saver that is off.
    registerScreenSaver();
    watch();
    ASSERT_TRUE(waitUntil([&] { return saver.asked == 1; }));
    EXPECT_TRUE(holds({}));

    // Desktops say it from either object.
    saver.announce(bus.services(), true, "/ScreenSaver");
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::desktopScreenSaver); }));
    saver.announce(bus.services(), false);
    ASSERT_TRUE(waitUntil([&] { return holds({}); }));
    saver.announce(bus.services(), true);
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::desktopScreenSaver); }));

    // A service that leaves takes its saver with it; one that comes is asked.
    ASSERT_TRUE(bus.services().unregisterService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(waitUntil([&] { return holds({}); }));
    saver.active = true;
    ASSERT_TRUE(bus.services().registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::desktopScreenSaver); }));
    EXPECT_EQ(saver.asked, 2);
}

TEST_F(ScreenVisibilityBus, AServiceThatDoesNotAnswerHoldsNothingElseUp) {
    logind.answerGetSession = false;
    logind.locked = true;
    registerLogind();
    registerScreenSaver();
    watch();
    ASSERT_TRUE(waitUntil([&] { return logind.heldGetSession.has_value(); }));

    // logind has not answered; the screen saver is asked and heard all the same.
    ASSERT_TRUE(waitUntil([&] { return saver.asked == 1; }));
    saver.announce(bus.services(), true);
    ASSERT_TRUE(waitUntil([&] { return holds(HideReason::desktopScreenSaver); }));

    // Its late answer still counts.
    bus.services().send(logind.heldGetSession->createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
    ASSERT_TRUE(
        waitUntil([&] { return holds(HideReasons(HideReason::desktopScreenSaver) | HideReason::sessionLocked); }));
}

TEST_F(ScreenVisibilityBus, ABusThatStopsAnsweringHoldsUpNeitherTheWatchesEndNorTheQuit) {
    testsupport::SilentBus silent;
    ASSERT_TRUE(silent.ok());
    visibility = std::make_unique<ScreenVisibility>(ScreenVisibility::Init{
        .logindBusAddress = QString::fromStdString(silent.address()),
        .sessionBusAddress = QString::fromStdString(silent.address()),
        .changed = [this](HideReasons reasons) { heard.push_back(reasons); },
    });
    // The set-ups wait for answers that do not come (25 s each): one in a call to the bus, the other
    // in the call or behind it, as the toolkit's buses share one thread.
    ASSERT_TRUE(waitUntil([&] { return silent.helloes() >= 1; }));
    testsupport::runEventsFor(std::chrono::milliseconds(200));
    ASSERT_EQ(OffThreadWork::runningCount(), 2u);

    // The watch goes at once, and a quit waits for the set-ups only as long as it is told.
    const auto before = std::chrono::steady_clock::now();
    visibility.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "waited for the bus";
    EXPECT_EQ(OffThreadWork::waitAtQuit(std::chrono::milliseconds(100)).size(), 2u);
    EXPECT_TRUE(heard.empty());

    // The bus goes: the calls fail at once and the set-ups end, with nobody left to tell.
    silent.close();
    EXPECT_TRUE(OffThreadWork::waitAtQuit(std::chrono::seconds(60)).empty());
    testsupport::runEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(heard.empty());
}

// The probe the program asks before the toolkit connects to the session bus.
TEST(SessionBusProbe, TellsABusThatAnswersFromOneThatDoesNot) {
    using Answer = SessionBusProbe::Answer;
    using namespace std::chrono_literals;
    PrivateBus daemon;
    ASSERT_TRUE(daemon.ok());
    EXPECT_EQ(SessionBusProbe::ask(daemon.address().toStdString(), 60s), Answer::answers);

    testsupport::TempDir dir;
    testsupport::SilentBus afterHello;
    testsupport::SilentBus beforeLogin(testsupport::SilentBus::Until::beforeLogin);
    EXPECT_EQ(SessionBusProbe::ask(afterHello.address(), 300ms), Answer::silent);
    EXPECT_EQ(afterHello.helloes(), 1);
    EXPECT_EQ(SessionBusProbe::ask(beforeLogin.address(), 300ms), Answer::silent);

    // The first address that takes the connection is the one asked, as the bus library does.
    const std::string missing = "unix:path=" + (dir / "nobody").string();
    EXPECT_EQ(SessionBusProbe::ask(missing + ";" + daemon.address().toStdString(), 60s), Answer::answers);
    EXPECT_EQ(SessionBusProbe::ask(missing, 60s), Answer::unknown);
    EXPECT_EQ(SessionBusProbe::ask("tcp:host=localhost,port=1", 60s), Answer::unknown);
}

// What the toolkit's accessibility bridge would ask the session bus on the main thread, asked by
// the probe on its own connection: the accessibility bus's address where the session wants
// accessibility, nothing where it does not or where nobody serves accessibility (and nobody is
// started to answer).
TEST(SessionBusProbe, FindsTheAccessibilityBusWhereTheSessionWantsAccessibility) {
    using Answer = SessionBusProbe::Answer;
    using namespace std::chrono_literals;
    PrivateBus daemon;
    ASSERT_TRUE(daemon.ok());
    const std::string address = daemon.address().toStdString();
    const auto served = [&] { return daemon.services().interface()->isServiceRegistered("org.a11y.Bus").value(); };

    const auto unserved = SessionBusProbe::askAboutAccessibility(address, 60s);
    EXPECT_EQ(unserved.answer, Answer::answers);
    EXPECT_FALSE(unserved.accessibilityBus);
    EXPECT_FALSE(served()) << "the accessibility service was started for the question";

    // The desktop's accessibility service, its settings in memory.
    testsupport::TempDir runtime;
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", daemon.address());
    environment.insert("GSETTINGS_BACKEND", "memory");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    environment.remove("DISPLAY");
    launcher.setProcessEnvironment(environment);
    // The launcher starts the accessibility bus as a child of its own, which outlives a launcher
    // killed alone: both go together, as a group, however the test ends.
    launcher.setChildProcessModifier([] { ::setpgid(0, 0); });
    struct EndsAsAGroup {
        QProcess& process;
        ~EndsAsAGroup() {
            if (process.processId() > 0) ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished();
        }
    } const ends{launcher};
    launcher.start("/usr/libexec/at-spi-bus-launcher", {});
    ASSERT_TRUE(launcher.waitForStarted()) << "at-spi2-core (scripts/install-deps.sh)";
    ASSERT_TRUE(waitUntil(served));
    EXPECT_FALSE(SessionBusProbe::askAboutAccessibility(address, 60s).accessibilityBus) << "accessibility is off";

    QDBusMessage turnOn =
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    turnOn << QString("org.a11y.Status") << QString("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    ASSERT_EQ(daemon.services().call(turnOn).type(), QDBusMessage::ReplyMessage);
    const auto on = SessionBusProbe::askAboutAccessibility(address, 60s);
    EXPECT_EQ(on.answer, Answer::answers);
    ASSERT_TRUE(on.accessibilityBus);
    EXPECT_EQ(SessionBusProbe::ask(*on.accessibilityBus, 60s), Answer::answers) << *on.accessibilityBus;
}

// A Unix socket (an abstract one) that listens with no room in its queue and never accepts, its
// queue filled by connections of its own: a bus that has stopped taking connections.
class FullListenQueue {
public:
    FullListenQueue() : name_("tt-full-queue-" + std::to_string(::getpid())) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name_.data(), name_.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name_.size());
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 0) != 0)
            return;
        while (true) {
            const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(waiting, reinterpret_cast<sockaddr*>(&address), length) != 0) {
                ::close(waiting);
                break;
            }
            waiting_.push_back(waiting);
        }
    }
    ~FullListenQueue() {
        close();
        for (const int fd : waiting_) ::close(fd);
    }
    bool full() const { return !waiting_.empty(); }
    std::string address() const { return "unix:abstract=" + name_; }
    // Wakes a connect still waiting for room.
    void close() {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

private:
    std::string name_;
    int listener_ = -1;
    std::vector<int> waiting_;
};

TEST(SessionBusProbe, ABusWhoseListenQueueIsFullIsSilentWithinTheLimit) {
    using namespace std::chrono_literals;
    FullListenQueue bus;
    ASSERT_TRUE(bus.full());
    // On a thread of its own, so that a probe that overstays its limit fails the test rather than
    // holding it.
    const auto start = std::chrono::steady_clock::now();
    auto asking =
        std::async(std::launch::async, [address = bus.address()] { return SessionBusProbe::ask(address, 400ms); });
    const bool answered = asking.wait_for(10s) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - start;
    bus.close();
    ASSERT_TRUE(answered) << "the probe waited for room in the queue past its limit";
    EXPECT_EQ(asking.get(), SessionBusProbe::Answer::silent);
    EXPECT_GE(took, 350ms);
    EXPECT_LT(took, 1400ms);
}

}  // namespace
}  // namespace tinkertent
