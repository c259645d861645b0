#pragma once
// Runs work in a child process of its own and gives back what it reports and the most memory it
// held (its peak resident set): a figure for the work alone, as a fresh process at start does it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace tinkertent::bench {

struct ChildRun {
    std::vector<double> figures;  // what the work gave back
    double peakMiB = 0;
};

// `work` runs in the child; its figures travel back through a pipe. None when the child failed.
inline std::optional<ChildRun> runInChild(const std::function<std::optional<std::vector<double>>()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const auto figures = work();
        if (!figures) std::_Exit(1);
        const auto bytes = static_cast<ssize_t>(figures->size() * sizeof(double));
        std::_Exit(::write(fds[1], figures->data(), static_cast<std::size_t>(bytes)) == bytes ? 0 : 1);
    }
    ::close(fds[1]);
    ChildRun run;
    double value = 0;
    while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) run.figures.push_back(value);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

}  // namespace tinkertent::bench
