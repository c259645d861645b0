#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/foundation/Files.h"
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
