#pragma once
// Keeps a flea's conversation careful once a crisis has been spoken of in it. People rarely say
// it all in one message: what follows ("Should I?", "tonight", "what do you think?") must not be
// handed to the model as if nothing had been said, so from that message on, every message of the
// conversation is answered by the router's calm lines, whatever it says.
//
// Rules:
// - A message takes its conversation into care when CrisisRecogniser reads a crisis in it alone,
//   or as a short follow-up read with the user's messages just before it in the conversation: at
//   most `readTogether` of them, each said no more than `readTogetherSeconds` before now, none of
//   them from before the end of an earlier care.
// - Care belongs to the flea's conversation. Every message in care starts its quiet time again;
//   care ends when `quietSeconds` pass with no message, or when the user starts a new
//   conversation (`end`). Closing the chat, opening it again or restarting the program keeps it.
// - Kept under the preference `preferenceKey` (a map): for each flea in care, its id and the time
//   of its last message. Never a word of a message. A care whose quiet time ran out while the
//   program was not running has ended when it starts. While the program runs, the quiet time is
//   measured on the monotonic clock; a kept time ahead of now (the clock was set back) counts as
//   now, so care never lasts longer than its quiet time from here.
// - Once a care has ended, nothing said in that conversation up to its end is the model's to see
//   (`leaveOutEndedCare`): the turns until then stay out of the conversation so far.
// - The calm lines go in turn (`nextLine`), from the first for the message that began the care.
//
// Thread contract: main thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FleaConversationTurn.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class Clock;
class Preferences;

class CrisisCare {
public:
    static constexpr double quietSeconds = 30 * 60;
    static constexpr double readTogetherSeconds = 5 * 60;
    static constexpr std::size_t readTogether = 2;
    static constexpr const char* preferenceKey = "TinkertentChatCare";

    CrisisCare(Preferences& preferences, const Clock& clock);

    // How a message is to be answered: in care or not, and whether the care began with it.
    struct Verdict {
        bool inCare = false;
        bool began = false;
    };
    // Reads `message`, the newest of the flea's conversation (`history`: the turns so far,
    // oldest first, ending with the message itself or just before it). In care, its quiet time
    // starts again from now.
    Verdict take(const Uuid& flea, std::string_view message, const std::vector<FleaConversationTurn>& history);

    // The seconds of quiet left before the flea's care ends; none when it is not in care.
    std::optional<double> secondsLeft(const Uuid& flea);
    // The user starts a new conversation with the flea: its care ends now.
    void end(const Uuid& flea);
    // Takes out of `history` every turn up to the end of the flea's last care.
    void leaveOutEndedCare(const Uuid& flea, std::vector<FleaConversationTurn>& history) const;
    // The turn of the calm line for the next reply in care (0 for the first).
    std::size_t nextLine(const Uuid& flea);

private:
    struct Care {
        Date last{};               // the last message, as kept
        double lastMonotonic = 0;  // the same, on the monotonic clock
        std::size_t lines = 0;     // calm lines given so far
    };

    void note(const std::string& flea, Date at);
    void finish(const std::string& flea, Date endedAt);
    void save();

    Preferences& preferences_;
    const Clock& clock_;
    std::unordered_map<std::string, Care> cares_;    // by flea id text
    std::unordered_map<std::string, Date> endedAt_;  // the end of each flea's last care
};

}  // namespace tinkertent
