#pragma once
// Runs this test program again as a child process that runs only the tests matching `filter`,
// with extra environment entries ("NAME=value"). Tests use it for writers that are killed or
// that race another process.

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tinkertent::testsupport {

inline pid_t spawnSelf(const std::string& filter, const std::vector<std::string>& extraEnv) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filterArg = "--gtest_filter=" + filter;
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> argv = {self.data(), filterArg.data(), nullptr};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

}  // namespace tinkertent::testsupport
