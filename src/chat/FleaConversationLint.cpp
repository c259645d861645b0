#include "FleaConversationLint.h"

#include "FleaConversationSafety.h"
#include "dialogue/BannedWordLint.h"
#include "platform/foundation/Text.h"

namespace tinkertent::FleaConversationLint {

Outcome evaluate(std::string_view text, std::string_view voiceStyle) {
    if (FleaConversationSafety::isRefusal(text)) {
        return {std::string(FleaConversationSafety::replacementLine(voiceStyle)), Outcome::Action::refusal};
    }
    if (BannedWordLint::violates(text) || BannedWordLint::violates(text::lookalikeFolded(text))) {
        return {std::string(text), Outcome::Action::banned};
    }
    static constexpr std::string_view kEmDash = "\u2014";
    std::string cleaned;
    cleaned.reserve(text.size());
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kEmDash.size(), kEmDash) == 0) {
            cleaned += ',';
            i += kEmDash.size();
            changed = true;
        } else {
            cleaned += text[i++];
        }
    }
    if (changed) return {std::move(cleaned), Outcome::Action::sanitized};
    return {std::string(text), Outcome::Action::ok};
}

}  // namespace tinkertent::FleaConversationLint
