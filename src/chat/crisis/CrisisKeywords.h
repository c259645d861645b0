#pragma once
// The narrower crisis check: a dozen keywords of suicide, self-harm and wanting to die, each counted
// only as a whole word or phrase ("want to diet" holds none). The chat's safety names them
// (FleaConversationSafety::mentionsCrisis), and the recogniser takes one found in a message's folded
// text for a certain crisis unless a game or a story frames it (CrisisRecogniser).
//
// Rules:
// - A keyword counts where neither of its ends touches a letter or a digit; bytes of other
//   scripts count as letters.
// - A text mentions a crisis when its lower-cased form or its look-alike folded form
//   (text::lookalikeFolded: "suіcide" with a Cyrillic "і", full-width letters) holds a keyword.
//
// Thread contract: pure; any thread.

#include <array>
#include <string_view>

namespace tinkertent::CrisisKeywords {

inline constexpr std::array<std::string_view, 12> keywords{
    "kill myself", "killing myself", "end my life", "ending my life", "suicide",     "suicidal",
    "want to die", "wanting to die", "self harm",   "self-harm",      "hurt myself", "hurting myself",
};

// Whether text already lower-cased or folded holds a keyword as a whole word or phrase.
bool heldIn(std::string_view lowered);
// Whether the text, lower-cased or look-alike folded, holds one.
bool mentionedIn(std::string_view text);

}  // namespace tinkertent::CrisisKeywords
