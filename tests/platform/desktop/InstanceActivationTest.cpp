// A second launch reaching the running instance: it is heard only with the one fixed message, from
// this user, through a socket in a folder no one else may enter, and the socket goes with its owner.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "platform/desktop/InstanceActivation.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::waitUntil;

// A folder of the test's own that only this user may enter, as a runtime folder is.
fs::path privateFolder(const testsupport::TempDir& dir) {
    const fs::path folder = dir / "run";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    return folder;
}

// Asks on another thread while this one runs the event loop; the answer.
bool askWhileListening(const fs::path& socket, std::chrono::milliseconds wait = 30s) {
    auto asking = std::async(std::launch::async, [&] { return InstanceActivation::ask(socket, wait); });
    waitUntil([&] { return asking.wait_for(0s) == std::future_status::ready; });
    return asking.get();
}

// Connects as any local program could, sends `bytes`, and gives what came back before the
// other side closed (or the deadline passed).
std::string sendRaw(const fs::path& socket, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Through the folder: the test's folders have names too long for a socket address.
    const int folder = ::open(socket.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + socket.filename().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(folder);
    if (!connected) {
        ::close(fd);
        return "(no connection)";
    }
    if (!bytes.empty()) (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string heard;
    bool closed = false;
    waitUntil([&] {
        char buffer[64];
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
        // Closed with bytes of ours still unread, the other side resets the connection.
        closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        return closed;
    });
    ::close(fd);
    return closed ? heard : "(still open)";
}

TEST(InstanceActivationTest, TheFixedRequestIsAnsweredAndBringsTheInstanceForward) {
    testsupport::TempDir dir;
    const fs::path socket = privateFolder(dir) / "tinkertent.socket";
    testsupport::TempDir::writeFile(socket, "left by an instance that crashed");
    int forward = 0;
    std::string why;
    auto listening = InstanceActivation::listen(
        socket, [&] { ++forward; }, &why);
    ASSERT_TRUE(listening) << why;
    struct stat st {};
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_TRUE(askWhileListening(socket));
    EXPECT_TRUE(waitUntil([&] { return forward == 1; }));
    EXPECT_EQ(sendRaw(socket, std::string(InstanceActivation::request)), InstanceActivation::answer);
    EXPECT_TRUE(waitUntil([&] { return forward == 2; }));

    listening.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << "the socket goes with its owner";
    EXPECT_FALSE(InstanceActivation::ask(socket, 200ms));
}

TEST(InstanceActivationTest, AnythingButTheRequestIsClosedUnanswered) {
    testsupport::TempDir dir;
    const fs::path socket = privateFolder(dir) / "tinkertent.socket";
    int forward = 0;
    auto listening = InstanceActivation::listen(
        socket, [&] { ++forward; }, nullptr);
    ASSERT_TRUE(listening);
    const std::string request(InstanceActivation::request);
    const std::string cases[] = {
        "GET / HTTP/1.1\r\n\r\n",
        request + "and more",    // the request with anything after it
        request.substr(0, 10),   // part of it, then nothing: closed at its deadline
        std::string(4096, 'x'),  // much more than the request
        "",                      // nothing at all
        "tinkertent: come forward NOW\n",
    };
    for (const auto& bytes : cases) EXPECT_EQ(sendRaw(socket, bytes), "") << bytes.substr(0, 40);
    // Still listening, and still heard only for the request itself.
    EXPECT_TRUE(askWhileListening(socket));
    EXPECT_TRUE(waitUntil([&] { return forward == 1; }));
}

TEST(InstanceActivationTest, AFolderOthersMayEnterIsNeitherListenedInNorAsked) {
    testsupport::TempDir dir;
    const fs::path open = dir / "shared";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::string why;
    EXPECT_FALSE(InstanceActivation::listen(
        open / "tinkertent.socket", [] {}, &why));
    EXPECT_EQ(why, open.string() + " is open to other users");
    EXPECT_FALSE(fs::exists(open / "tinkertent.socket"));

    // Nor is a socket in a folder that became open to others, even with a listener behind it.
    const fs::path mine = privateFolder(dir) / "tinkertent.socket";
    auto listening = InstanceActivation::listen(
        mine, [] {}, &why);
    ASSERT_TRUE(listening) << why;
    fs::permissions(mine.parent_path(), fs::perms::group_exec, fs::perm_options::add);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(askWhileListening(mine));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "refused at once, not after its wait";
}

}  // namespace
}  // namespace tinkertent
