#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "troupe/store/TroupeEventLog.h"
#include "troupe/store/TroupeStore.h"

#include <simdjson.h>

using namespace tinkertent;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class TroupeEventLogTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_ / "events.jsonl"; }
    std::string bytes() const { return testsupport::TempDir::readFile(file()); }
    std::vector<std::string> lines() const { return TroupeLogFile::readLines(file()); }
    TroupeEventLog::Reporter recorder() {
        return [this](const std::string& l) { reports_.push_back(l); };
    }

    // This test program again, running only `test`, writing to `path`.
    pid_t spawnChild(const std::string& test, const fs::path& path, const std::string& tag) {
        const pid_t pid =
            testsupport::spawnSelf(test, {"TT_LOG_CHILD_FILE=" + path.string(), "TT_LOG_CHILD_TAG=" + tag});
        EXPECT_GT(pid, 0);
        return pid;
    }

    fs::path note() const { return dir_ / "events.jsonl.unfinished"; }

    testsupport::TempDir temp_;
    const fs::path& dir_ = temp_.path();
    std::vector<std::string> reports_;
};

// A line of a child writer: its tag, its sequence number and a long body, so that torn or
// interleaved writes would show.
std::string childLine(const std::string& tag, int n) {
    return "{\"tag\":\"" + tag + "\",\"n\":" + std::to_string(n) + ",\"body\":\"" + std::string(300, 'x') + "\"}";
}

bool isChildLine(std::string_view line, std::string* tag, int* n) {
    const auto c = line.find("\",\"n\":");
    if (!line.starts_with("{\"tag\":\"") || c == std::string_view::npos) return false;
    *tag = std::string(line.substr(8, c - 8));
    *n = std::stoi(std::string(line.substr(c + 6)));
    return line == childLine(*tag, *n);
}

// A line of a group: its number and a body of about a KiB, so that a piece of the log's writes
// (4 MiB) holds about 4,100 of them.
std::string groupLine(std::size_t n) {
    static const std::string body(1000, 'x');
    std::string line = "{\"g\":" + std::to_string(n) + ",\"body\":\"";
    line += body;
    line += "\"}";
    return line;
}
// Over two pieces of the log's writes.
constexpr std::size_t kGroupLines = 10'000;

// The lines of a group, `before(n)` called as line n is asked for (n == count: asked once more
// after the last, before the last piece goes out).
TroupeEventLog::Lines groupLines(std::size_t count, std::function<void(std::size_t)> before = {}) {
    return [count, before] {
        return [count, before, at = std::size_t{0}]() mutable -> std::optional<std::string> {
            if (before) before(at);
            if (at == count) return std::nullopt;
            return groupLine(at++);
        };
    };
}

}  // namespace

TEST_F(TroupeEventLogTest, AppendsLinesInOrderWithOneLineFeedEach) {
    TroupeEventLog log(file(), recorder());
    log.appendLine(R"({"a":1})");
    log.appendLine(R"({"b":"x\/y"})");
    log.appendLine(R"({"c":3})");
    ASSERT_TRUE(log.flush().ok());
    EXPECT_EQ(bytes(), "{\"a\":1}\n{\"b\":\"x\\/y\"}\n{\"c\":3}\n");
    EXPECT_EQ(log.pendingLineCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TroupeEventLogTest, ATornLastLineIsClosedBeforeTheNextAppend) {
    testsupport::TempDir::writeFile(file(), "{\"a\":1}\n{\"b\":");
    TroupeEventLog log(file(), recorder());
    log.appendLine(R"({"c":3})");
    ASSERT_TRUE(log.flush().ok());
    EXPECT_EQ(lines(), (std::vector<std::string>{"{\"a\":1}", "{\"b\":", "{\"c\":3}"}));
}

TEST_F(TroupeEventLogTest, ReadingSkipsBlankLinesAndKeepsALastLineWithoutLineFeed) {
    testsupport::TempDir::writeFile(file(), "\n{\"a\":1}\n\n\n{\"b\":2}");
    EXPECT_EQ(lines(), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_TRUE(TroupeLogFile::readLines(dir_ / "missing").empty());
    EXPECT_TRUE(TroupeLogFile::readLines(dir_).empty());  // a folder
}

TEST_F(TroupeEventLogTest, ALongLogIsReadInPiecesAndEveryLineParsesInPlace) {
    // Lines across the ends of the pieces the file is read in, one line longer than a piece, and
    // a last line without its line feed.
    std::vector<std::string> written;
    std::string text;
    for (int n = 0; text.size() < (9u << 20); ++n) {
        written.push_back("{\"n\":" + std::to_string(n) + ",\"pad\":\"" +
                          std::string(static_cast<std::size_t>(n % 997), 'p') + "\"}");
        if (n == 3000) written.back() = "{\"long\":\"" + std::string(6u << 20, 'L') + "\"}";
        text += written.back() + "\n";
    }
    written.push_back(R"({"last":true})");
    text += written.back();
    testsupport::TempDir::writeFile(file(), text);

    std::size_t seen = 0;
    simdjson::dom::parser parser;
    TroupeLogFile::forEachLine(file(), [&](std::string_view line) {
        ASSERT_LT(seen, written.size());
        EXPECT_EQ(line, written[seen]) << "line " << seen;
        // Parsed where it lies: simdjson reads the padding after it.
        EXPECT_EQ(parser.parse(line.data(), line.size(), false).error(), simdjson::SUCCESS) << "line " << seen;
        ++seen;
    });
    EXPECT_EQ(seen, written.size());
}

// The bytes this process has read so far, wherever from.
std::uint64_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// A line of the longest an event may be is read; a longer one is left out and counted, never held,
// and a hole of a sparse file within it (64 GiB, which costs no disk) is passed over, not read.
TEST_F(TroupeEventLogTest, ALineLongerThanAnyEventIsLeftOutAndAHoleWithinItIsNotRead) {
    const auto append = [&](const std::string& text) { std::ofstream(file(), std::ios::app) << text; };
    const auto hole = [&](std::uintmax_t bytes) { fs::resize_file(file(), fs::file_size(file()) + bytes); };
    append("{\"a\":1}\n");
    hole(TroupeLogFile::maxLineBytes);
    append("\n");
    hole(std::uintmax_t{64} << 30);
    append("\n{\"b\":2}\n");
    hole(TroupeLogFile::maxLineBytes + 1);

    std::vector<std::string> read;
    const std::uint64_t before = bytesReadByThisProcess();
    ASSERT_GT(before, 0u) << "no count of the bytes read";
    const std::size_t leftOut = TroupeLogFile::forEachLine(file(), [&](std::string_view line) {
        read.push_back(line.size() > 16 ? "a line of " + std::to_string(line.size()) + " bytes" : std::string(line));
    });
    EXPECT_LT(bytesReadByThisProcess() - before, std::uint64_t{1} << 30);
    EXPECT_EQ(leftOut, 2u);
    EXPECT_EQ(read,
              (std::vector<std::string>{
                  "{\"a\":1}", "a line of " + std::to_string(TroupeLogFile::maxLineBytes) + " bytes", "{\"b\":2}"}));
}

// A folder or a named pipe where the log should be: every write fails, the lines stay queued and
// the failure is reported once; nothing waits on the pipe, and reading finds no line in it.
TEST_F(TroupeEventLogTest, AFailedWriteKeepsTheLinesQueuedAndReportsOnce) {
    for (const std::string what : {"a folder", "a named pipe"}) {
        SCOPED_TRACE(what);
        reports_.clear();
        std::optional<testsupport::NamedPipe> pipe;
        if (what == "a folder") fs::create_directories(file());
        else pipe.emplace(file());
        std::optional<TroupeEventLog> log;
        std::vector<std::string> read{"not read"};
        const auto start = [&] {
            log.emplace(file(), recorder());
            read = lines();
        };
        if (pipe) EXPECT_TRUE(pipe->endsWithoutWaiting(start)) << "waited on the pipe";
        else start();
        EXPECT_EQ(read, std::vector<std::string>{});
        log->appendLine("one");
        log->appendLine("two");
        EXPECT_FALSE(log->flush().ok());
        EXPECT_FALSE(log->flush().ok());
        EXPECT_EQ(log->pendingLineCount(), 2u);
        ASSERT_TRUE(log->writeProblem());
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_TRUE(reports_[0].starts_with("[Troupe] append failure: "));

        fs::remove_all(file());  // the disk allows it again
        log->appendLine("three");
        ASSERT_TRUE(log->flush().ok());
        EXPECT_EQ(bytes(), "one\ntwo\nthree\n");
        EXPECT_FALSE(log->writeProblem());
        log.reset();
        fs::remove(file());
    }
}

TEST_F(TroupeEventLogTest, RewriteReplacesTheFileOrLeavesItAlone) {
    TroupeEventLog log(file(), recorder());
    log.appendLine("old");
    std::optional<bool> firstOutcome, secondOutcome;
    log.rewrite({"x", "y"}, [&](Status<> s) { firstOutcome = s.ok(); });
    log.appendLine("after");
    ASSERT_TRUE(log.flush().ok());
    EXPECT_EQ(firstOutcome, true);
    EXPECT_EQ(bytes(), "x\ny\nafter\n");

    {
        testsupport::FileSizeLimit full(100);  // the new file cannot be written whole
        log.rewrite({std::string(200, 'z')}, [&](Status<> s) { secondOutcome = s.ok(); });
        ASSERT_TRUE(log.flush().ok());
    }
    EXPECT_EQ(secondOutcome, false);
    EXPECT_EQ(bytes(), "x\ny\nafter\n");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_TRUE(reports_[0].starts_with("[Troupe] rewrite failure: "));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left

    log.rewrite({}, {});
    ASSERT_TRUE(log.flush().ok());
    EXPECT_EQ(bytes(), "");
    log.removeFile();
    ASSERT_TRUE(log.flush().ok());
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(TroupeEventLogTest, AGroupTheDiskRefusesMidwayLeavesNothingAndIsWrittenOnceLater) {
    testsupport::TempDir::writeFile(file(), "{\"a\":1}\n{\"torn\":");
    const std::string x(30, 'x'), y(30, 'y'), z(30, 'z');
    {
        // The file itself, without threads: the write stops after 20 bytes of the group.
        TroupeLogFile log(file());
        testsupport::FileSizeLimit full(fs::file_size(file()) + 20);
        const auto outcome = log.append({&x, &y, &z});
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.written, 0u);
        EXPECT_EQ(bytes(), "{\"a\":1}\n{\"torn\":");  // cut back, torn line included
    }
    {
        std::optional<testsupport::FileSizeLimit> full;  // declared first: it outlives the log
        TroupeEventLog log(file(), recorder());
        full.emplace(fs::file_size(file()) + 20);
        log.appendLine(x);
        log.appendLine(y);
        log.appendLine(z);
        EXPECT_FALSE(log.flush().ok());
        EXPECT_EQ(log.pendingLineCount(), 3u);
        EXPECT_EQ(bytes(), "{\"a\":1}\n{\"torn\":");
        full.reset();
        ASSERT_TRUE(log.flush().ok());  // space again
        EXPECT_EQ(lines(), (std::vector<std::string>{"{\"a\":1}", "{\"torn\":", x, y, z}));

        full.emplace(fs::file_size(file()) + 10);
        log.appendLine("{\"last\":" + std::string(40, '1') + "}");
        EXPECT_FALSE(log.flush().ok());
        reports_.clear();
    }  // closing: the one line not on disk is reported lost, and nothing of it is on disk
    EXPECT_EQ(reports_,
              std::vector<std::string>{"[Troupe] append failure: 1 event(s) could not be written before quitting"});
    EXPECT_EQ(lines(), (std::vector<std::string>{"{\"a\":1}", "{\"torn\":", x, y, z}));
}

TEST_F(TroupeEventLogTest, ARunOfManyLinesIsOneGroupOnDiskWholeOrNotAtAll) {
    // Longer than one piece of the writes, so the disk refuses it after a piece went out.
    constexpr std::size_t count = 20'000;
    const auto line = [](std::size_t n) { return childLine("many", static_cast<int>(n)); };
    const TroupeEventLog::Lines many = [&]() -> TroupeLogFile::LineSource {
        return [&, at = std::size_t{0}]() mutable -> std::optional<std::string> {
            if (at == count) return std::nullopt;
            return line(at++);
        };
    };
    testsupport::TempDir::writeFile(file(), "{\"a\":1}\n");
    using Kind = TroupeEventLog::GroupNews::Kind;
    std::vector<Kind> heard;
    {
        std::optional<testsupport::FileSizeLimit> full;  // declared first: it outlives the log
        TroupeEventLog log(file(), recorder());
        full.emplace(fs::file_size(file()) + (std::size_t{5} << 20));
        log.appendMany(count, many, [&](const TroupeEventLog::GroupNews& news) { heard.push_back(news.kind); });
        log.appendLine("{\"after\":1}");
        EXPECT_FALSE(log.flush().ok());
        EXPECT_EQ(fs::file_size(file()), 8u) << "cut back: nothing of the run stays";
        EXPECT_FALSE(fs::exists(note()));
        EXPECT_EQ(log.pendingLineCount(), count + 1);
        const auto waiting = log.pendingLines();
        ASSERT_EQ(waiting.size(), count + 1);
        EXPECT_EQ(waiting[count - 1], line(count - 1));
        EXPECT_EQ(waiting[count], "{\"after\":1}");
        full.reset();
        ASSERT_TRUE(log.flush().ok());
    }
    EXPECT_EQ(heard, (std::vector<Kind>{Kind::notWritten, Kind::written}));  // the first failure, then the end
    const auto written = lines();
    ASSERT_EQ(written.size(), count + 2);  // each line once, in order
    for (std::size_t n = 0; n < count; n += 997) EXPECT_EQ(written[n + 1], line(n));
    EXPECT_EQ(written.back(), "{\"after\":1}");
}

TEST_F(TroupeEventLogTest, StoppedGroupsLeaveNothingAndOneBeingWrittenStopsAtOnce) {
    testsupport::TempDir::writeFile(file(), "{\"a\":1}\n");
    using Kind = TroupeEventLog::GroupNews::Kind;
    std::vector<Kind> heard;
    const auto hear = [&](const TroupeEventLog::GroupNews& news) { heard.push_back(news.kind); };
    std::size_t asked = 0;
    {
        TroupeEventLog log(file(), recorder());
        // The quit comes once a piece of the first group is out; another waits behind it.
        log.appendMany(kGroupLines,
                       groupLines(kGroupLines,
                                  [&](std::size_t n) {
                                      asked = n;
                                      if (n == 5'000) log.stopGroups();
                                  }),
                       hear);
        log.appendMany(3, groupLines(3), hear);
        log.appendLine("{\"after\":1}");
        ASSERT_TRUE(log.flush().ok());
        EXPECT_EQ(log.pendingLineCount(), 0u);
    }
    EXPECT_EQ(heard, (std::vector<Kind>{Kind::dropped, Kind::dropped}));
    EXPECT_EQ(asked, 5'000u) << "it went on";
    EXPECT_EQ(lines(), (std::vector<std::string>{"{\"a\":1}", "{\"after\":1}"}));
    EXPECT_FALSE(fs::exists(note()));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TroupeEventLogTest, AStartDropsWhatAPowerCutLeftOfAGroupAndNothingElse) {
    // The note as a group being written leaves it, taken while its last line is made.
    const std::string base = "{\"a\":1}\n";
    testsupport::TempDir::writeFile(file(), base);
    std::string noted;
    {
        TroupeEventLog log(file(), recorder());
        log.appendMany(3, groupLines(3, [&](std::size_t n) {
                           if (n == 2) noted = testsupport::TempDir::readFile(note());
                       }));
        ASSERT_TRUE(log.flush().ok());
    }
    ASSERT_FALSE(noted.empty());
    ASSERT_FALSE(fs::exists(note()));
    const std::string whole = bytes();
    ASSERT_EQ(lines().size(), 4u);

    struct Case {
        const char* name;
        std::function<void()> stage;
        std::optional<std::string> log;  // none: no file
        const char* said;
    };
    const auto inPlace = [&](const std::string& bytes) {
        testsupport::TempDir::writeFile(dir_ / "copy", bytes);
        fs::rename(dir_ / "copy", file());  // another file than the one noted
    };
    // In this order: the first two keep the file the note names.
    const Case cases[] = {
        {"the group synced, the power cut before its note went",
         [&] { testsupport::TempDir::writeFile(file(), whole); }, base, "held an unfinished merge of 3 event(s)"},
        {"the log cut shorter than noted since", [&] { testsupport::TempDir::writeFile(file(), ""); }, "",
         "of a log no longer in place"},
        {"another log put in its place since (a backup brought back)", [&] { inPlace(whole); }, whole,
         "of a log no longer in place"},
        {"no log any more", [&] { fs::remove(file()); }, std::nullopt, "of a log no longer in place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stage();
        testsupport::TempDir::writeFile(note(), noted);
        reports_.clear();
        {
            TroupeEventLog log(file(), recorder());
            ASSERT_TRUE(log.flush().ok());
        }
        EXPECT_EQ(fs::exists(file()), c.log.has_value());
        if (c.log) {
            EXPECT_EQ(bytes(), *c.log);
        }
        EXPECT_FALSE(fs::exists(note()));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_TRUE(reports_[0].starts_with("⚠️ ")) << reports_[0];
        EXPECT_NE(reports_[0].find(c.said), std::string::npos) << reports_[0];
    }

    // Left so while this log runs (by another process): settled before its next line goes in. A
    // note that cannot be read is named, removed, and the log left as it is.
    testsupport::TempDir::writeFile(file(), base);
    TroupeEventLog log(file(), recorder());
    std::string notedHere;  // of this file
    log.appendMany(3, groupLines(3, [&](std::size_t n) {
                       if (n == 2) notedHere = testsupport::TempDir::readFile(note());
                   }));
    ASSERT_TRUE(log.flush().ok());
    ASSERT_EQ(bytes(), whole);
    const struct {
        std::string note;
        std::string log;
        const char* said;
    } running[] = {
        {notedHere, base, "held an unfinished merge of 3 event(s)"},
        {"{\"logSize\":", whole, "could not be read"},
    };
    for (const auto& r : running) {
        SCOPED_TRACE(r.said);
        testsupport::TempDir::writeFile(file(), whole);
        testsupport::TempDir::writeFile(note(), r.note);
        reports_.clear();
        log.appendLine("{\"after\":1}");
        ASSERT_TRUE(log.flush().ok());
        EXPECT_EQ(bytes(), r.log + "{\"after\":1}\n");
        EXPECT_FALSE(fs::exists(note()));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find(r.said), std::string::npos) << reports_[0];
    }
}

TEST_F(TroupeEventLogTest, AFolderRemovedWhileRunningIsMadeAgainWithTheWholeLog) {
    const fs::path folder = dir_ / "Troupe";
    const fs::path log = folder / "events.jsonl";
    fs::create_directories(folder);
    testsupport::TempDir::writeFile(log, "zero\n");  // there before the program started
    TroupeEventLog writer(log, recorder());
    writer.appendLine("one");
    ASSERT_TRUE(writer.flush().ok());
    fs::remove_all(folder);
    writer.appendLine("two");
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(testsupport::TempDir::readFile(log), "zero\none\ntwo\n");
    EXPECT_EQ(reports_,
              std::vector<std::string>{"[Troupe] " + log.string() +
                                       " was removed while the program ran; its 2 line(s) were written back"});

    // Removed again before a read: asked for, it is written back with nothing appended.
    fs::remove_all(folder);
    writer.restoreIfRemoved();
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(testsupport::TempDir::readFile(log), "zero\none\ntwo\n");

    // Removed on purpose, it stays removed.
    writer.removeFile();
    writer.appendLine("three");
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(testsupport::TempDir::readFile(log), "three\n");
}

TEST_F(TroupeEventLogTest, ALogRemovedWhileTheDiskIsFullIsWrittenBackOnceThereIsRoom) {
    TroupeEventLog writer(file(), recorder());
    writer.appendLine(std::string(100, 'a'));
    ASSERT_TRUE(writer.flush().ok());
    fs::remove(file());
    {
        testsupport::FileSizeLimit full(50);
        writer.appendLine("b");
        EXPECT_FALSE(writer.flush().ok());  // never a quiet success over a lost log
        EXPECT_EQ(writer.pendingLineCount(), 1u);
        EXPECT_EQ(bytes(), "");  // nothing half written back
    }
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(bytes(), std::string(100, 'a') + "\nb\n");
}

// The child side of the two tests below: appends numbered lines until it is killed or done.
TEST(TroupeEventLogChild, AppendsUntilStopped) {
    const char* path = std::getenv("TT_LOG_CHILD_FILE");
    if (path == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    const std::string tag = std::getenv("TT_LOG_CHILD_TAG");
    TroupeEventLog log(path, [](const std::string&) {});
    for (int n = 0; n < 400; ++n) {
        log.appendLine(childLine(tag, n));
        if (n % 7 == 0) (void)log.flush();
    }
    (void)log.flush();
}

TEST_F(TroupeEventLogTest, TwoProcessesNeverInterleaveTheirLines) {
    const pid_t a = spawnChild("TroupeEventLogChild.AppendsUntilStopped", file(), "a");
    const pid_t b = spawnChild("TroupeEventLogChild.AppendsUntilStopped", file(), "b");
    int status = 0;
    ASSERT_EQ(waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::map<std::string, int> next;
    for (const auto& line : lines()) {
        std::string tag;
        int n = -1;
        ASSERT_TRUE(isChildLine(line, &tag, &n)) << line.substr(0, 80);
        EXPECT_EQ(n, next[tag]++);  // each writer's lines in its own order
    }
    EXPECT_EQ(next["a"], 400);
    EXPECT_EQ(next["b"], 400);
}

TEST_F(TroupeEventLogTest, AWriterKilledMidwayLosesNothingWrittenBefore) {
    const pid_t child = spawnChild("TroupeEventLogChild.AppendsUntilStopped", file(), "k");
    // Let it write for a while, then kill it without warning.
    const bool wrote = testsupport::waitUntil(
        [&] {
            std::error_code ec;
            return fs::file_size(file(), ec) >= 20000 && !ec;
        },
        60s, testsupport::Meanwhile::sleep);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(wrote) << "the child wrote nothing within the deadline";
    auto before = lines();
    ASSERT_FALSE(before.empty());
    // Every line but possibly a torn last one is whole and in order.
    for (std::size_t i = 0; i + 1 < before.size(); ++i) {
        std::string tag;
        int n = -1;
        ASSERT_TRUE(isChildLine(before[i], &tag, &n));
        EXPECT_EQ(n, static_cast<int>(i));
    }
    TroupeEventLog log(file(), recorder());
    log.appendLine("{\"after\":true}");
    ASSERT_TRUE(log.flush().ok());
    auto after = lines();
    EXPECT_EQ(after.back(), "{\"after\":true}");
    std::string tag;
    int n = -1;
    const std::size_t whole = isChildLine(before.back(), &tag, &n) ? before.size() : before.size() - 1;
    for (std::size_t i = 0; i < whole; ++i) EXPECT_EQ(after[i], before[i]);
}

// The child side of the test below: a group of kGroupLines lines after what the log holds; at
// line TT_LOG_GROUP_HOLD_AT it says so ("reached" beside the log) and waits to be killed.
TEST(TroupeEventLogChild, WritesAGroupUntilKilled) {
    const char* path = std::getenv("TT_LOG_GROUP_FILE");
    if (path == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    const std::size_t hold = std::stoul(std::getenv("TT_LOG_GROUP_HOLD_AT"));
    const fs::path reached = fs::path(path).parent_path() / "reached";
    TroupeEventLog log(path, [](const std::string&) {});
    log.appendMany(kGroupLines, groupLines(kGroupLines, [&](std::size_t n) {
                       if (n != hold) return;
                       testsupport::TempDir::writeFile(reached, "");
                       while (true) ::pause();
                   }));
    ASSERT_TRUE(log.flush().ok());
}

TEST_F(TroupeEventLogTest, AGroupCutShortByAKillIsDroppedWholeByTheNextStart) {
    const std::string base = "{\"a\":1}\n{\"torn\":";  // a torn last line, which the group closes first
    const fs::path reached = dir_ / "reached";
    struct Case {
        const char* name;
        std::size_t holdAt;
        bool partOnDisk;  // some of its lines reached the file
    };
    const Case cases[] = {
        {"noted, nothing written yet", 1, false},
        {"one piece out", 5'000, true},
        {"every line made, two pieces out and the last not yet", kGroupLines, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir::writeFile(file(), base);
        fs::remove(reached);
        const pid_t child = testsupport::spawnSelf(
            "TroupeEventLogChild.WritesAGroupUntilKilled",
            {"TT_LOG_GROUP_FILE=" + file().string(), "TT_LOG_GROUP_HOLD_AT=" + std::to_string(c.holdAt)});
        ASSERT_GT(child, 0);
        const bool held =
            testsupport::waitUntil([&] { return fs::exists(reached); }, 60s, testsupport::Meanwhile::sleep);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(held) << "the child never reached the point";
        // The fault is met: the group's note is there, and with it what of the group the file got.
        ASSERT_TRUE(fs::exists(note()));
        ASSERT_EQ(fs::file_size(file()) > base.size(), c.partOnDisk);

        // The next start, as the program makes it: the store reads the log on its worker.
        reports_.clear();
        {
            ManualClock clock(Date{7e8});
            Preferences prefs(dir_ / "preferences.json", [](const std::string&) {});
            NotificationCenter centre;
            TroupeStore store(TroupeStore::Services{prefs, clock, centre, recorder()},
                              TroupeStore::Options{.directory = dir_, .loadOnWorker = true});
            ASSERT_TRUE(store.flush().ok());
            EXPECT_EQ(bytes(), base) << "nothing of the group stays";
            EXPECT_FALSE(fs::exists(note()));
            EXPECT_EQ(store.snapshot().eventCount, 0);
            ASSERT_TRUE(store.appendKind(TroupePayload::milestoneEarned("first_flea")).ok());
            ASSERT_TRUE(store.flush().ok());
        }
        // Said once, and the read found only the two lines that were there before.
        ASSERT_EQ(reports_.size(), 2u);
        EXPECT_TRUE(reports_[0].starts_with("⚠️ ")) << reports_[0];
        EXPECT_NE(reports_[0].find("unfinished merge of 10000 event(s)"), std::string::npos) << reports_[0];
        EXPECT_EQ(reports_[1], "[Troupe] skipped 2 unreadable lines");
        const auto after = lines();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0], "{\"a\":1}");
        EXPECT_EQ(after[1], "{\"torn\":");
    }
}
