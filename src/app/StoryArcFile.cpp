#include "StoryArcFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Paths.h"

namespace tinkertent {
namespace {

// The file's bytes, or nullopt when it is missing, not a regular file or too large.
std::optional<std::string> readCapped(const std::filesystem::path& file, std::size_t cap) {
    // Non-blocking, so a pipe put in the file's place cannot hold the main thread.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > cap) return std::nullopt;
    std::string bytes;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may have grown since it was measured.
        if (bytes.size() > cap) return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> textValue(const JsonValue& root, const char* key) {
    const auto value = root.find(key);
    if (!value) return std::nullopt;
    const auto s = value->getString();
    if (!s || s->empty()) return std::nullopt;
    return std::string(*s);
}

std::int64_t dayValue(const JsonValue& root, const char* key) {
    const auto value = root.find(key);
    if (!value) return 0;
    if (const auto i = value->getInt64()) return *i;
    if (const auto d = value->getDouble()) {
        // 2^63 itself is out of range; anything below it (and at least -2^63) truncates to a value that fits.
        if (std::isfinite(*d) && *d >= -9223372036854775808.0 && *d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(*d);
        }
    }
    return 0;
}

}  // namespace

StoryArcFile StoryArcFile::inDataFolder() { return StoryArcFile(Paths::current().dataDir / fileName); }

StoryArc StoryArcFile::read() const {
    const auto bytes = readCapped(file_, maxFileBytes);
    if (!bytes) return {};
    JsonParser parser;
    const auto root = parser.parse(*bytes);
    if (!root || !root->isObject()) return {};
    return StoryArc{
        .arcID = textValue(*root, idKey),
        .dayIndex = dayValue(*root, dayKey),
        .headline = textValue(*root, headlineKey),
        .bodyLine = textValue(*root, bodyKey),
        .status = textValue(*root, statusKey),
    };
}

}  // namespace tinkertent
