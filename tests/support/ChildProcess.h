#pragma once
// Runs this test program again as a child process that runs only the tests matching `filter`,
// with extra environment entries ("NAME=value"). Tests use it for writers that are killed or
// that race another process, and for what a process prints once in its life; `runSelf` runs one
// to its end within a deadline.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tinkertent::testsupport {

// With `output`, the child's standard output and error go to that file.
inline pid_t spawnSelf(const std::string& filter, const std::vector<std::string>& extraEnv,
                       const std::filesystem::path* output = nullptr) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filterArg = "--gtest_filter=" + filter;
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> argv = {self.data(), filterArg.data(), nullptr};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// How a child run to its end went: whether it exited with status 0, whether it was still running
// at the deadline (and was killed then), and what it printed.
struct ChildRun {
    bool passed = false;
    bool hung = false;
    std::string printed;
};

// Runs the child to its end, its output in `output`, for at most `deadline`.
inline ChildRun runSelf(const std::string& filter, const std::vector<std::string>& extraEnv,
                        const std::filesystem::path& output,
                        std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    ChildRun run;
    const pid_t pid = spawnSelf(filter, extraEnv, &output);
    if (pid <= 0) return run;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            run.hung = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.passed = !run.hung && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(output, std::ios::binary);
    run.printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Whether the child ran to its end and passed the one test it was given (a filter that matched
// none, or a test it skipped, passes nothing); what it printed otherwise.
inline ::testing::AssertionResult passedItsOneTest(const ChildRun& run) {
    if (run.passed && run.printed.find("[  PASSED  ] 1 test.") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (run.hung ? "the child hangs: " : "") << run.printed;
}

}  // namespace tinkertent::testsupport
