#include "CrisisKeywords.h"

#include <cctype>

#include "platform/foundation/Text.h"

namespace tinkertent::CrisisKeywords {

bool heldIn(std::string_view lowered) {
    // A keyword counts as a whole word or phrase: "want to diet" holds "want to die", but says
    // nothing of it. Bytes of other scripts count as letters.
    const auto wordCharacter = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || u >= 0x80;
    };
    for (const auto keyword : keywords) {
        for (auto at = lowered.find(keyword); at != std::string_view::npos; at = lowered.find(keyword, at + 1)) {
            const std::size_t end = at + keyword.size();
            if ((at == 0 || !wordCharacter(lowered[at - 1])) && (end == lowered.size() || !wordCharacter(lowered[end])))
                return true;
        }
    }
    return false;
}

bool mentionedIn(std::string_view text) {
    return heldIn(text::lowercased(text)) || heldIn(text::lookalikeFolded(text));
}

}  // namespace tinkertent::CrisisKeywords
