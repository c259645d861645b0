#include "BannedWordLint.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/Text.h"

namespace tinkertent::BannedWordLint {
namespace {

using Words = std::set<std::string>;

// The one list of the process, read and replaced as a whole.
struct WordList {
    std::mutex mutex;
    std::shared_ptr<const Words> words =
        std::make_shared<const Words>(Words{"fail", "failure", "broken", "stupid", "hate", "kill"});
};

WordList& wordList() {
    static WordList s;  // built once, safely, on first use from any thread
    return s;
}

std::shared_ptr<const Words> current() {
    auto& s = wordList();
    std::lock_guard lock(s.mutex);
    return s.words;
}

}  // namespace

std::set<std::string> bannedSubstrings() { return *current(); }

void setBannedSubstrings(std::set<std::string> substrings) {
    auto words = std::make_shared<const Words>(std::move(substrings));
    auto& s = wordList();
    std::lock_guard lock(s.mutex);
    s.words = std::move(words);
}

bool violates(std::string_view text) {
    const auto words = current();
    const std::string lower = text::lowercased(text);
    for (const auto& w : *words) {
        if (lower.find(w) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tinkertent::BannedWordLint
