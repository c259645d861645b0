// The chime where no sound can play (this machine has no sound device or server): the sound
// libraries print nothing to the terminal, and the program says so once, however often it chimes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/desktop/EventSound.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

TEST(EventSoundChild, ChimesThreeTimes) {
    if (std::getenv("TT_SOUND_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    for (int i = 0; i < 3; ++i) EventSound::play(EventSound::chime);
}

TEST(EventSoundTest, WithoutSoundTheChimeIsSkippedWithOneLineAtMost) {
    testsupport::TempDir dir;
    const auto output = dir / "out.txt";
    const pid_t pid = testsupport::spawnSelf("EventSoundChild.*", {"TT_SOUND_CHILD=1"}, &output);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string printed = testsupport::TempDir::readFile(output);
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    std::istringstream lines(printed);
    int ours = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("🔇")) ++ours;
    }
    EXPECT_LE(ours, 1) << printed;
}

}  // namespace
}  // namespace tinkertent
