#include "FleaDisplayNames.h"

#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

constexpr std::size_t kUuidLength = 36;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a UUID text (8-4-4-4-12 hexadecimal digits) starts at `at`.
bool uuidAt(std::string_view text, std::size_t at) {
    if (text.size() - at < kUuidLength) return false;
    for (std::size_t i = 0; i < kUuidLength; ++i) {
        const char c = text[at + i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !isHex(c)) return false;
    }
    return true;
}

}  // namespace

FleaDisplayNames::FleaDisplayNames(CustomFleaStore& roster, LastKnownName lastKnown)
    : roster_(roster), lastKnown_(std::move(lastKnown)) {
    rememberRoster();
    // Told before each change: the roster still holds a flea about to leave it.
    token_ = roster_.addObserver([this] { rememberRoster(); });
}

FleaDisplayNames::~FleaDisplayNames() { roster_.removeObserver(token_); }

void FleaDisplayNames::rememberRoster() {
    for (const auto& flea : roster_.fleas()) seen_[flea.id] = flea.name;
}

std::string FleaDisplayNames::name(std::string_view fleaID) const {
    const auto id = Uuid::parse(fleaID);
    if (!id) return text::cleaned(fleaID, maxNameCharacters);
    for (const auto& flea : roster_.fleas()) {
        if (flea.id == *id) return text::cleaned(flea.name, maxNameCharacters);
    }
    if (const auto it = seen_.find(*id); it != seen_.end()) return text::cleaned(it->second, maxNameCharacters);
    if (lastKnown_) {
        if (auto known = lastKnown_(*id); known && !text::trimmed(*known).empty()) {
            return text::cleaned(*known, maxNameCharacters);
        }
    }
    return std::string(departed);
}

std::string FleaDisplayNames::withNames(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Only a UUID that stands alone, not the tail or head of a longer run of digits.
        if ((i == 0 || !isHex(text[i - 1])) && uuidAt(text, i) &&
            (i + kUuidLength == text.size() || !isHex(text[i + kUuidLength]))) {
            out += name(text.substr(i, kUuidLength));
            i += kUuidLength;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::function<std::string(const std::string&)> FleaDisplayNames::namer(const FleaDisplayNames* names) {
    if (names == nullptr) return [](const std::string& id) { return id; };
    return [names](const std::string& id) { return names->name(id); };
}

}  // namespace tinkertent
