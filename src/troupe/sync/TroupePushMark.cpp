#include "TroupePushMark.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <unordered_map>

namespace tinkertent {

TroupePushMark::TroupePushMark(std::filesystem::path file) : file_(std::move(file)) { reopen(); }

void TroupePushMark::reopen() {
    fd_ = UniqueFd(::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    openError_ = fd_.ok() ? 0 : errno;
}

std::vector<Uuid> TroupePushMark::load() {
    std::ifstream in(file_, std::ios::binary);
    std::vector<Uuid> order;
    std::unordered_map<Uuid, bool> waiting;  // id -> still waiting
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() != 37) continue;  // a torn line
        const auto id = Uuid::parse(std::string_view(line).substr(1));
        if (!id) continue;
        if (line[0] == '+') {
            auto [it, fresh] = waiting.try_emplace(*id, true);
            if (fresh) {
                order.push_back(*id);
            } else if (!it->second) {
                it->second = true;
                order.push_back(*id);
            }
        } else if (line[0] == '-') {
            if (auto it = waiting.find(*id); it != waiting.end()) it->second = false;
        }
    }
    std::vector<Uuid> result;
    std::unordered_map<Uuid, bool> emitted;
    for (const Uuid& id : order) {
        if (waiting[id] && emitted.try_emplace(id, true).second) result.push_back(id);
    }
    std::string compact;
    compact.reserve(result.size() * 38);
    for (const Uuid& id : result) compact += "+" + id.toString() + "\n";
    // Compacting only shortens the file: when it fails the old file stays whole and says the same.
    (void)writeFileAtomically(file_, compact);
    reopen();
    waiting_ = result.size();
    return result;
}

Status<> TroupePushMark::append(char sign, const std::vector<Uuid>& ids) {
    if (ids.empty()) return Ok{};
    if (!fd_.ok()) reopen();
    if (!fd_.ok()) return fail(describeErrno("cannot open the push mark", openError_));
    std::string lines;
    lines.reserve(ids.size() * 38 + 1);
    if (torn_) lines += '\n';  // an empty line is skipped when read
    for (const Uuid& id : ids) {
        lines += sign;
        lines += id.toString();
        lines += '\n';
    }
    torn_ = !writeAll(fd_.get(), lines);
    if (torn_) return fail(describeErrno("cannot write the push mark", errno));
    return Ok{};
}

Status<> TroupePushMark::add(const std::vector<Uuid>& ids) {
    waiting_ += ids.size();
    return append('+', ids);
}

Status<> TroupePushMark::remove(const std::vector<Uuid>& ids) {
    waiting_ = ids.size() >= waiting_ ? 0 : waiting_ - ids.size();
    if (waiting_ == 0) return clear();
    return append('-', ids);
}

Status<> TroupePushMark::clear() {
    waiting_ = 0;
    if (fd_.ok() && ::ftruncate(fd_.get(), 0) == 0) {
        torn_ = false;
        return Ok{};
    }
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    reopen();
    if (!fd_.ok()) return fail(describeErrno("cannot empty the push mark", openError_));
    torn_ = false;
    return Ok{};
}

Status<> TroupePushMark::flush() {
    if (!fd_.ok()) return fail(describeErrno("cannot open the push mark", openError_));
    if (::fsync(fd_.get()) != 0) return fail(describeErrno("fsync push mark", errno));
    return Ok{};
}

}  // namespace tinkertent
