#pragma once
// What keeps a flea chat safe beside the lint: the test for assistant-style refusals and the
// in-voice lines that replace them, the kill switch that pauses every model conversation, and
// the texts for conversations that touch a personal crisis.
//
// Rules:
// - A refusal is a match, anywhere in the text and in any case, of one of nine phrases between
//   word boundaries (`refusalPatterns`). The text is matched as written and also in its
//   look-alike folded form (text::lookalikeFolded), so "I’m a bot" with a typographic apostrophe,
//   "ＡＳ ＡＮ ＡＩ" or "as an аi" with a Cyrillic "а" count as well.
// - A crisis mention is a crisis keyword, as a whole word or phrase, in the lower-cased text or
//   in its look-alike folded form ("suіcide" with a Cyrillic "і"); "want to diet" is none.
// - The kill switch is the Boolean preference "troupe_conversations_killed"; absent reads false.
// - The crisis footer names a helpline directory whose address is a setting:
//   TINKERTENT_HELPLINE_DIRECTORY_URL, then the preference "TinkertentHelplineDirectoryURL", then
//   `defaultHelplineDirectory`. The chat shows the address as a link the browser opens, so a
//   setting that is not a web address (`isWebAddress`) gives the default.
// - A message that mentions a crisis, and every later message of a conversation in care, is
//   answered by a calm line in the flea's voice, never by a line that plays along or repeats the
//   message; the footer goes under the reply. Each voice has `crisisLineCount` such lines, taken
//   in turn (`crisisLine`); the first is the answer to the message that begins the care. A chat
//   opened again while in care greets with `careGreeting`, and asks `newConversationQuestion`
//   before a new conversation ends the care. A string catalog may give the lines under
//   "chat.crisis_line.<voice>" (a bank), the greeting under "chat.care_greeting.<voice>" and the
//   question under "chat.new_conversation_question.<voice>", the voice being a raw style name or
//   "earnest".
// - A care that has heard of an act done or under way (an overdose taken, a wound bleeding, a
//   means in place now: CrisisCare::urgent) is answered by the voice's urgent lines instead, in
//   turn from the first: each says first, plainly, to call the emergency number now (named as
//   EmergencyNumber::wording gives it, in place of "{emergency}"), before any helpline; and its
//   greeting says so too. A catalog may give them under "chat.urgent_crisis_line.<voice>" and
//   "chat.urgent_care_greeting.<voice>", with the placeholder {emergency}.
//
// Thread contract: everything may run on any thread (the expression is built once, safely).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chat/crisis/CrisisKeywords.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

class Preferences;

namespace FleaConversationSafety {

inline constexpr const char* killSwitchKey = "troupe_conversations_killed";
inline constexpr const char* helplineVariable = "TINKERTENT_HELPLINE_DIRECTORY_URL";
inline constexpr const char* helplinePreferenceKey = "TinkertentHelplineDirectoryURL";
inline constexpr std::string_view defaultHelplineDirectory = "https://findahelpline.com";
inline constexpr std::string_view killedBanner = "Conversations are paused while we fix something on our end.";

inline constexpr std::array<std::string_view, 9> refusalPatterns{
    "as an ai",
    "as a language model",
    "as an artificial intelligence",
    "i'?m (just )?(an ai|a language model|a chatbot|a bot)",
    "i (cannot|can'?t|am unable to) help",
    "i (cannot|can'?t|am unable to) (do|provide|answer)",
    "i don'?t have (personal|feelings|opinions|emotions|access|the ability)",
    "i'?m sorry,? (but )?i (cannot|can'?t|am unable to)",
    "as a (helpful )?(ai )?assistant",
};

// The narrower crisis check's keywords (CrisisKeywords).
inline constexpr const auto& crisisKeywords = CrisisKeywords::keywords;

// "\b(?:" + the patterns joined with "|" + ")\b".
std::string refusalExpression();
bool isRefusal(std::string_view text);
// The in-voice line for a refusal; the earnest one for any voice that is not a raw style name.
std::string_view replacementLine(std::string_view voiceStyle);
// True when the lower-cased (or look-alike folded) text holds a crisis keyword as a whole word
// (CrisisKeywords::mentionedIn).
bool mentionsCrisis(std::string_view text);
// The same test on text already lower-cased or folded (CrisisKeywords::heldIn).
bool holdsCrisisKeyword(std::string_view lowered);
std::string crisisFooter(const SettingSources& sources = SettingSources::process());
// "http://" or "https://", a host, and no white space, control characters, quotes or angle
// brackets anywhere: an address that stays one link, whole, in the footer.
bool isWebAddress(std::string_view address);
inline constexpr std::size_t crisisLineCount = 4;
// The calm in-voice reply in care, the `turn`th of the voice's lines (counted round); the earnest
// ones for any voice that is not a raw style name.
std::string crisisLine(std::string_view voiceStyle, std::size_t turn = 0);
// The urgent calm reply, the `turn`th of the voice's urgent lines (counted round), naming the
// emergency number as `emergency` says it.
std::string urgentCrisisLine(std::string_view voiceStyle, std::size_t turn, std::string_view emergency);
// Whether a flea's text is one of the voice's calm lines, urgent or not (whichever emergency number
// it names), or its care greeting.
bool isCareLine(std::string_view voiceStyle, std::string_view text);
// The flea's first words in a chat opened while its conversation is in care; in an urgent care
// (`emergency`: how the number is named), saying to call it.
std::string careGreeting(std::string_view voiceStyle, std::optional<std::string_view> emergency = std::nullopt);
// What the flea asks before a new conversation ends its care, saying what that does.
std::string newConversationQuestion(std::string_view voiceStyle);

bool conversationsKilled(const Preferences& preferences);
void setConversationsKilled(Preferences& preferences, bool killed);

}  // namespace FleaConversationSafety
}  // namespace tinkertent
