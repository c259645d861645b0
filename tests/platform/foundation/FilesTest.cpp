#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/foundation/Files.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"

using namespace tinkertent;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = TempDir::readFile(e.path());
    return out;
}

std::vector<std::string> folderNames(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

int modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return static_cast<int>(st.st_mode & 0777);
}

}  // namespace

TEST(AtomicFileWriter, ReplacesTheTargetAndLeavesEveryNeighbourAlone) {
    TempDir dir;
    const fs::path target = dir / "mine.json";
    // Files of the user's that an older writer's fixed temporary names would have emptied or removed.
    const std::map<std::string, std::string> neighbours = {
        {"mine.json.tmp", "the user's notes"},
        {".mine.json.tmp", "hidden notes"},
        {"mine.json.tmp-1", "more notes"},
        {".mine.json.1-ab.tmp", "not one of ours: too short"},
    };
    for (const auto& [name, text] : neighbours) TempDir::writeFile(dir / name, text);
    TempDir::writeFile(target, "old");

    ASSERT_TRUE(writeFileAtomically(target, "new", 0600).ok());
    ASSERT_TRUE(writeFileAtomically(target, "newer", 0644).ok());

    auto expected = neighbours;
    expected["mine.json"] = "newer";
    EXPECT_EQ(folderContents(dir.path()), expected);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(target), 0644 & ~static_cast<int>(mask));  // the mode asked for, less the umask
}

TEST(AtomicFileWriter, EachWriterHasATemporaryOfItsOwnAndAnUnfinishedOneChangesNothing) {
    TempDir dir;
    const fs::path target = dir / "bundle.json";
    TempDir::writeFile(target, "before");
    {
        AtomicFileWriter first(target);
        AtomicFileWriter second(target);
        EXPECT_NE(first.temporary(), second.temporary());
        EXPECT_EQ(first.temporary().parent_path(), dir.path());
        EXPECT_TRUE(AtomicFileWriter::isTemporaryName(first.temporary().filename().string(), target));
        first.write("from the first");
        second.buffer() += std::string(5 << 20, 'x');  // large enough to be written before commit
        second.spill();
        EXPECT_EQ(fs::file_size(second.temporary()), 5u << 20);
        ASSERT_TRUE(first.commit().ok());
    }  // the second never commits
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"bundle.json"});
    EXPECT_EQ(TempDir::readFile(target), "from the first");

    // A folder that is not there: refused, and nothing made.
    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "x.json", "x").ok());
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(AtomicFileWriter, TemporariesLeftByWritersThatWereKilledAreRemovedByTheNextWriter) {
    TempDir dir;
    const fs::path target = dir / "preferences.json";
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto leftover = [&](pid_t pid, const std::string& random) {
        return ".preferences.json." + std::to_string(pid) + "-" + random + ".tmp";
    };
    const std::string ofGone = leftover(gone, "Ab3dE9");
    const std::string ofLiving = leftover(::getppid(), "Ab3dE9");  // a living process may be writing
    const std::string notOurs = leftover(gone, "notes");
    const std::string otherTarget = ".other.json." + std::to_string(gone) + "-Ab3dE9.tmp";
    for (const auto& name : {ofGone, ofLiving, notOurs, otherTarget}) TempDir::writeFile(dir / name, "{}");

    ASSERT_TRUE(writeFileAtomically(target, "{}").ok());
    EXPECT_FALSE(fs::exists(dir / ofGone));
    EXPECT_TRUE(fs::exists(dir / ofLiving));
    EXPECT_TRUE(fs::exists(dir / notOurs));
    EXPECT_TRUE(fs::exists(dir / otherTarget));
}

// Only a regular file is read, within the reader's limit, and nothing else is waited on or read:
// what is refused says why in plain words. A symbolic link is followed.
TEST(ReadRegularFile, ReadsOnlyARegularFileWithinItsLimitAndWaitsOnNothingElse) {
    using Kind = ReadRefusal::Kind;
    TempDir dir;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::size_t limit;
        std::optional<Kind> refused;  // none: read
        std::string said;             // the bytes read, or the reason
    } cases[] = {
        {"a file", [](const fs::path& p) { TempDir::writeFile(p, "{}"); }, 1 << 20, std::nullopt, "{}"},
        {"a file of the limit", [](const fs::path& p) { TempDir::writeFile(p, std::string(16, 'x')); }, 16,
         std::nullopt, std::string(16, 'x')},
        {"a file past the limit", [](const fs::path& p) { TempDir::writeFile(p, std::string(17, 'x')); }, 16,
         Kind::tooLarge, "it is larger than 16 bytes"},
        {"a file that says it is empty and is not", [](const fs::path& p) { fs::create_symlink("/proc/self/maps", p); },
         1 << 10, Kind::tooLarge, "it is larger than 1 KiB"},
        {"a link to a file",
         [&](const fs::path& p) {
             TempDir::writeFile(dir / "target", "linked");
             fs::create_symlink(dir / "target", p);
         },
         1 << 20, std::nullopt, "linked"},
        {"nothing", [](const fs::path&) {}, 1 << 20, Kind::missing, "No such file or directory"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, 1 << 20, Kind::missing,
         "No such file or directory"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, 1 << 20, Kind::notRegular,
         "it is a directory"},
        {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 1 << 20,
         Kind::notRegular, "it is a device"},
        {"a socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
             p.string().copy(address.sun_path, sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         1 << 20, Kind::notRegular, "it is a socket"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / ("file-" + std::to_string(++n));
        c.make(file);
        const auto read = readRegularFile(file, c.limit);
        ASSERT_EQ(read.ok(), !c.refused) << (read ? *read : read.error().reason);
        if (read) {
            EXPECT_EQ(*read, c.said);
            continue;
        }
        EXPECT_EQ(read.error().kind, *c.refused);
        EXPECT_EQ(read.error().reason, c.said);
    }
}

// A named pipe, also behind a link, is refused at once: no writer ever comes. It is opened (only a
// device is refused unopened), so this is the open that must not wait.
TEST(ReadRegularFile, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    testsupport::NamedPipe pipe(dir / "pipe");
    ASSERT_TRUE(pipe.ok());
    fs::create_symlink(dir / "pipe", dir / "link");
    for (const char* name : {"pipe", "link"}) {
        std::optional<Result<std::string, ReadRefusal>> read;
        EXPECT_TRUE(pipe.endsWithoutWaiting([&] { read.emplace(readRegularFile(dir / name, 1 << 20)); })) << name;
        ASSERT_TRUE(read && !read->ok()) << name;
        EXPECT_EQ((*read).error().kind, ReadRefusal::Kind::notRegular) << name;
        EXPECT_EQ((*read).error().reason, "it is a named pipe") << name;
    }
}

// A damaged file goes aside under a name of its own beside it, one after another; a link goes
// itself, its target untouched.
TEST(SetAsideDamaged, MovesTheFileAsideUnderANewNameAndALinkWithoutItsTarget) {
    TempDir dir;
    const fs::path file = dir / "care.json";
    std::vector<fs::path> aside;
    for (const char* bytes : {"first", "second"}) {
        TempDir::writeFile(file, bytes);
        const auto moved = setAsideDamaged(file);
        ASSERT_TRUE(moved.ok()) << moved.error().message;
        EXPECT_EQ(moved->parent_path(), dir.path());
        EXPECT_TRUE(moved->filename().string().starts_with("care.json.damaged-")) << *moved;
        EXPECT_EQ(TempDir::readFile(*moved), bytes);
        EXPECT_FALSE(fs::exists(file));
        aside.push_back(*moved);
    }
    EXPECT_NE(aside[0], aside[1]);

    TempDir::writeFile(dir / "target", "the user's");
    fs::create_symlink(dir / "target", file);
    const auto moved = setAsideDamaged(file);
    ASSERT_TRUE(moved.ok()) << moved.error().message;
    EXPECT_TRUE(fs::is_symlink(*moved));
    EXPECT_EQ(TempDir::readFile(dir / "target"), "the user's");

    EXPECT_FALSE(setAsideDamaged(dir / "nothing").ok());
}
