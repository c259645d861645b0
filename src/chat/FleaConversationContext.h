#pragma once
// Everything the conversation router needs to answer one chat message: who the flea is, how it
// speaks, what it wants and remembers, and the last turns, ending with the message itself.
//
// `voiceStyle` is the raw lower-case style name ("theatrical", "terse", "lyrical", "deadpan",
// "earnest", "mischievous"), compared exactly wherever the chat switches on the voice; any other
// text, a capitalised label included, takes the earnest branch.
//
// `make` stores what it is given, except that the inner-life lines are cut to the first 36.

#include <cstddef>
#include <string>
#include <vector>

#include "FleaConversationTurn.h"
#include "FleaPromptVariant.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaConversationContext {
    static constexpr std::size_t maxInnerLifeLines = 36;

    // Fields in declaration order (the order the cache key reads them in differs, see the router).
    Uuid fleaId{};
    std::string fleaName{};
    std::string voiceStyle{};
    std::string ambition{};
    std::vector<std::string> superstitions{};
    std::string act{};                    // the act's display name
    std::vector<std::string> traits{};    // trait ids
    std::vector<std::string> memories{};  // one fact a line
    std::vector<std::string> innerLifeLines{};
    std::vector<FleaConversationTurn> history{};  // oldest first
    FleaPromptVariant promptVariant = FleaPromptVariant::strict;

    // What a caller gives, in the order callers write it (history before the inner-life lines).
    struct Init {
        Uuid fleaId = Uuid::random();
        std::string fleaName;
        std::string voiceStyle;
        std::string ambition;
        std::vector<std::string> superstitions;
        std::string act;
        std::vector<std::string> traits;
        std::vector<std::string> memories;
        std::vector<FleaConversationTurn> history;
        std::vector<std::string> innerLifeLines{};
        FleaPromptVariant promptVariant = FleaPromptVariant::strict;
    };
    static FleaConversationContext make(Init init);

    bool operator==(const FleaConversationContext&) const = default;
};

}  // namespace tinkertent
