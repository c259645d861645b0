#pragma once
// Runs this test program again as a child process that runs only the tests matching `filter`,
// with extra environment entries ("NAME=value"). Tests use it for writers that are killed or
// that race another process, and for what a process prints once in its life.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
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

}  // namespace tinkertent::testsupport
