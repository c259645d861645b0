#pragma once
// The check every model text passes before it reaches a flea chat, in this order:
// 1. an assistant-style refusal (FleaConversationSafety::isRefusal) is replaced by the voice's
//    in-voice line: `refusal`;
// 2. a banned word (BannedWordLint), looked for in the text as written and in its look-alike
//    folded form, so "ｋｉｌｌ", "h\u200Bate" or "brоken" with a Cyrillic "о" count: `banned`, the
//    text left as it is (the router answers with a template line instead);
// 3. every em dash (U+2014) becomes a comma, nothing added: `sanitized` when that changed the
//    text, else `ok`. An en dash or a hyphen stays.
//
// Thread contract: pure; any thread.

#include <string>
#include <string_view>

namespace tinkertent::FleaConversationLint {

struct Outcome {
    enum class Action { ok, sanitized, refusal, banned };

    std::string cleaned;
    Action action = Action::ok;

    bool operator==(const Outcome&) const = default;
};

Outcome evaluate(std::string_view text, std::string_view voiceStyle);

}  // namespace tinkertent::FleaConversationLint
