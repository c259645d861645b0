// Revealing a file asks the session bus's file manager to show it selected, as a file URI.
// A private bus daemon stands in for the session bus, and a small object on it for the file manager.
// Without one the folder goes to xdg-open (a fake of the test's own on PATH), whose complaints
// never reach the program's console; where it finds no browser, the program says so once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/FileBrowser.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/ChildProcess.h"
#include "support/MainThreadQueue.h"
#include "support/PrivateBus.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

// Records every call it receives and answers it, unless told not to.
class FakeFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        if (answers) connection.send(message.createReply());
        return true;
    }
    std::vector<QDBusMessage> calls;
    bool answers = true;
};

// A private bus daemon made the session bus, and on it the fake as the file manager.
class FileManagerOnABus {
public:
    FileManagerOnABus() {
        if (!bus_.ok()) return;
        // Before the program's first use of the session bus (each test is a process of its own).
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8().constData(), 1);
        ok_ = bus_.services().registerService("org.freedesktop.FileManager1") &&
              bus_.services().registerVirtualObject("/org/freedesktop/FileManager1", &fake);
    }
    ~FileManagerOnABus() { bus_.services().unregisterObject("/org/freedesktop/FileManager1"); }

    bool ok() const { return ok_; }
    FakeFileManager fake;

private:
    testsupport::PrivateBus bus_;
    bool ok_ = false;
};

TEST(FileBrowser, AsksTheFileManagerToShowTheFileSelected) {
    FileManagerOnABus manager;
    ASSERT_TRUE(manager.ok());
    std::optional<bool> shown;
    FileBrowser::reveal("/home/someone/Desktop/Tinkertent 2025-01-06.md", [&](bool s) { shown = s; });

    // The manager's answer is taken as shown.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(shown, true);
    const std::vector<QDBusMessage>& calls = manager.fake.calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface(), "org.freedesktop.FileManager1");
    EXPECT_EQ(calls[0].member(), "ShowItems");
    ASSERT_EQ(calls[0].arguments().size(), 2);
    EXPECT_EQ(calls[0].arguments()[0].toStringList(),
              QStringList{"file:///home/someone/Desktop/Tinkertent%202025-01-06.md"});
    EXPECT_EQ(calls[0].arguments()[1].toString(), "");
}

// A call the manager has not answered when the application object goes is let go with it, and
// with it what the caller gave for the answer: what is left at the end of the process does not
// hang on whether the answer came before the last turn of the event loop.
TEST(FileBrowserOwnAppChild, ACallStillOutGoesWithTheApplication) {
    if (std::getenv("TT_FILE_BROWSER_OWN_APP") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    int argc = 1;
    char name[] = "desktop_tests";
    char* argv[] = {name, nullptr};
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    std::weak_ptr<int> given;
    {
        FileManagerOnABus manager;
        ASSERT_TRUE(manager.ok());
        manager.fake.answers = false;
        auto token = std::make_shared<int>();
        given = token;
        FileBrowser::reveal("/home/someone/Desktop/Tinkertent 2025-01-06.md", [token](bool) {});
        token.reset();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.fake.calls.empty(); }));
        EXPECT_FALSE(given.expired());
    }
    app.reset();
    EXPECT_TRUE(given.expired());
}

TEST(FileBrowser, ACallStillOutGoesWithTheApplication) {
    testsupport::TempDir dir;
    const auto child = testsupport::runSelf("FileBrowserOwnAppChild.*",
                                            {"TT_TEST_WITHOUT_APP=1", "TT_FILE_BROWSER_OWN_APP=1"}, dir / "out.txt");
    ASSERT_TRUE(child.passed) << (child.hung ? "the child hangs: " : "") << child.printed;
    EXPECT_NE(child.printed.find("[  PASSED  ] 1 test"), std::string::npos) << child.printed;
}

// Reveals a file twice, each time until it is known whether a browser was asked, and prints that.
TEST(FileBrowserChild, RevealsTwice) {
    if (std::getenv("TT_FILE_BROWSER_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    for (int i = 0; i < 2; ++i) {
        std::optional<bool> shown;
        FileBrowser::reveal("/home/someone/Desktop/Tinkertent-2025-01-06.md", [&](bool s) { shown = s; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return shown.has_value(); }));
        std::printf("shown: %s\n", *shown ? "yes" : "no");
        std::fflush(stdout);
    }
}

TEST(FileBrowser, WithoutAFileManagerTheFolderOpensQuietlyAndNoBrowserIsSaidOnce) {
    struct Case {
        const char* name;
        const char* fakeStatus;  // none: no xdg-open on PATH
        std::string said;        // the program's one line, if any
    };
    const Case cases[] = {
        {"a browser opens", "0", ""},
        {"xdg-open finds none", "3",
         "⚠️ No file browser could be started to show /home/someone/Desktop (xdg-open found none)."},
        {"no xdg-open", nullptr,
         "⚠️ No file browser could be started to show /home/someone/Desktop (xdg-open, which opens folders on this "
         "desktop, is not installed)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto bin = dir / "bin";
        std::filesystem::create_directories(bin);
        if (c.fakeStatus != nullptr) {
            // As xdg-open does where it finds no browser: a line for each it tried, on both streams.
            const auto fake = bin / "xdg-open";
            testsupport::TempDir::writeFile(fake, "#!/bin/sh\necho \"$1\" >> '" + (dir / "asked").string() +
                                                      "'\necho 'xdg-open: no method available for opening' >&2\n"
                                                      "echo 'www-browser: not found'\nexit " +
                                                      c.fakeStatus + "\n");
            std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        }
        const auto output = dir / "out.txt";
        const pid_t pid = testsupport::spawnSelf("FileBrowserChild.*",
                                                 {"TT_FILE_BROWSER_CHILD=1", "PATH=" + bin.string(),
                                                  "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string()},
                                                 &output);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string printed = testsupport::TempDir::readFile(output);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;

        EXPECT_EQ(printed.find("not found"), std::string::npos) << "the handler's own words: " << printed;
        EXPECT_EQ(printed.find("no method"), std::string::npos) << printed;
        std::istringstream lines(printed);
        std::vector<std::string> ours;
        int shown = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("⚠️")) ours.push_back(line);
            if (line == "shown: yes") ++shown;
        }
        EXPECT_EQ(ours, c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said}) << printed;
        EXPECT_EQ(shown, c.said.empty() ? 2 : 0);
        if (c.fakeStatus != nullptr) {
            EXPECT_EQ(testsupport::TempDir::readFile(dir / "asked"),
                      "file:///home/someone/Desktop\nfile:///home/someone/Desktop\n");
        }
    }
}

// A fake xdg-open that waits until the file `release` is there, then ends well; it ends as well
// once the test's folder is gone, so that none outlives its test.
void fakeHandlerWaitingFor(const std::filesystem::path& release, const std::filesystem::path& bin) {
    std::filesystem::create_directories(bin);
    const auto fake = bin / "xdg-open";
    testsupport::TempDir::writeFile(fake, "#!/bin/sh\nwhile [ ! -e '" + release.string() + "' ] && [ -d '" +
                                              bin.string() + "' ]; do sleep 0.05; done\nexit 0\n");
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
}

// Without an application object nothing on the main thread hears the handler end: a worker of the
// one helper looks for it, counted as running, stopped by a quit while the handler still runs, and
// otherwise telling the main thread how it ended.
TEST(FileBrowserWithoutAppChild, WaitsForItsHandlerThroughTheHelper) {
    const char* release = std::getenv("TT_FILE_BROWSER_RELEASE");
    if (release == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    testsupport::MainThreadQueue main;
    std::optional<bool> shown;
    FileBrowser::reveal("/home/someone/Desktop/Tinkertent-2025-01-06.md", [&](bool s) { shown = s; });
    EXPECT_EQ(OffThreadWork::runningCount(), 1u);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(OffThreadWork::waitAtQuit(std::chrono::seconds(30)).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));

    FileBrowser::reveal("/home/someone/Desktop/Tinkertent-2025-01-06.md", [&](bool s) { shown = s; });
    testsupport::TempDir::writeFile(release, "");
    EXPECT_TRUE(main.runUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(shown, true);
    EXPECT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));
}

TEST(FileBrowser, WithoutAnApplicationItsHandlerIsWaitedForThroughTheHelper) {
    testsupport::TempDir dir;
    fakeHandlerWaitingFor(dir / "release", dir / "bin");
    const auto child =
        testsupport::runSelf("FileBrowserWithoutAppChild.*",
                             {"TT_TEST_WITHOUT_APP=1", "TT_FILE_BROWSER_RELEASE=" + (dir / "release").string(),
                              "PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
                              "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string()},
                             dir / "out.txt");
    testsupport::TempDir::writeFile(dir / "release", "");  // the first handler, which a quit left
    const std::string& printed = child.printed;
    ASSERT_TRUE(child.passed) << (child.hung ? "the child hangs: " : "") << printed;
    EXPECT_NE(printed.find("[  PASSED  ] 1 test"), std::string::npos) << printed;
}

}  // namespace
}  // namespace tinkertent
