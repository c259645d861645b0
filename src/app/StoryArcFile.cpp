#include "StoryArcFile.h"

#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Paths.h"

namespace tinkertent {
namespace {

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
    // Missing, not a regular file (never waited on) or too large: no arc.
    const auto bytes = readRegularFile(file_, maxFileBytes);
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
