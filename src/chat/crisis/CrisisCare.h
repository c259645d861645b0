#pragma once
// Keeps a flea's conversation careful once a crisis has been spoken of in it. People rarely say
// it all in one message: what follows ("Should I?", "tonight", "what do you think?") must not be
// handed to the model as if nothing had been said, so from that message on, every message of the
// conversation is answered by the router's calm lines, whatever it says.
//
// Rules:
// - A message takes its conversation into care when CrisisRecogniser reads a crisis in it alone,
//   or as a short follow-up read with what the user said to the flea just before it: at most
//   `readTogether` messages, each said no more than `readTogetherSeconds` before it (on the
//   monotonic clock). What the user said is remembered here, in memory for the run and never on
//   disk, whichever showing of the chat it was said in, so closing the chat or opening another
//   flea's loses none of it.
// - Messages of a care that has ended (the user started a new conversation) are a crisis on their
//   own, so a follow-up read with them always would be one too. After them a message goes on with
//   the ended care only when it brings a cue of its own (CrisisRecogniser::addsToCrisis) and
//   tells nothing else of its own: every word of it is part of a cue or a small word ("tonight.",
//   "I mean it", "should I?"). "It's my birthday today" or "my ex texted me today" tell something
//   of their own, and "it was for my story" brings no cue: such a message, and any longer one, is
//   read alone.
// - Nothing said earlier lowers how a message is read: a story, a game or someone else's loss told
//   before it frames none of it (CrisisRecogniser).
// - Care belongs to the flea's conversation. Every message in care starts its quiet time again;
//   care ends when `quietSeconds` pass with no message, or when the user starts a new
//   conversation (`end`). Closing the chat, opening it again or restarting the program keeps it.
// - Kept in the file `fileName` beside the preferences: a JSON object with, for each flea in
//   care, its id and the time of its last message (seconds since 2001), never a word of a
//   message. It is written whole and synced to the disk (file and folder) off the main thread;
//   the router awaits `keep` before a calm line shows, so a program killed at that moment starts
//   in care. A write that fails (a full disk, a folder that cannot be written, a directory in the
//   file's place) is said on the console and tried again with the next message and at quit
//   (`keepAtQuit`), whatever that message is; the calm line shows either way. A care whose quiet
//   time ran out while the program was not running has ended when it starts; a kept time ahead of
//   now (the clock was set back) is rewritten as now, so care never lasts longer than its quiet
//   time from here; a value that is no time from 2001 to 2100 is dropped; a file that cannot be
//   read, or is no such object (cut short, say), is named on the console and holds no care. Only a
//   regular file of at most `maxFileBytes` is read, and the start never waits on it: anything else
//   in its place (a named pipe, a socket, a device, a directory, a larger file) is also renamed
//   aside (".damaged-" and the time), so the next write makes a proper file. While
//   the program runs, the quiet time is measured on the monotonic clock. A care kept by an earlier
//   version under the preference `preferenceKey` is taken over: the preference is removed once
//   the file that holds it is on the disk.
// - The turns of a care are marked by what they are, in memory for the run: each message taken
//   in care by the id of its turn in the chat's history, where the chat gives one (`take`). The
//   router leaves out of what the model is sent every turn up to the last one taken in care
//   (`takenInCare`), and the flea's answer to it, whatever their times say.
// - The calm lines go in turn (`nextLine`), from the first for the message that began the care.
// - A care is urgent from the first of its messages that tells of an act done or under way (an
//   overdose or a poison taken, a wound bleeding, a means in place now: UrgentActs), read alone
//   and with the message said just before it, until the care ends; its calm lines then go in
//   turn again from the first. The file names the fleas whose care is urgent under the key
//   `urgentKey` (a list of flea ids: no word of a message, nor what was read in one), so a restart
//   keeps it; a file of an earlier version has no such key, and an earlier version reading this
//   one drops the key as no flea's.
//
// Thread contract: main thread; the writes run on workers of their own (OffThreadWork), one
// state after another, a newer state never overwritten by an older one.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class Clock;
class Preferences;

class CrisisCare {
public:
    static constexpr double quietSeconds = 30 * 60;
    static constexpr double readTogetherSeconds = 5 * 60;
    static constexpr std::size_t readTogether = 2;
    static constexpr const char* fileName = "TinkertentChatCare.json";
    static constexpr const char* preferenceKey = "TinkertentChatCare";
    static constexpr const char* urgentKey = "urgent";
    // The largest care file read: some 60 bytes a flea in care, so room for thousands of them.
    static constexpr std::size_t maxFileBytes = 1 << 20;

    // `preferences` must outlive the care.
    CrisisCare(Preferences& preferences, const Clock& clock);
    ~CrisisCare();
    CrisisCare(const CrisisCare&) = delete;
    CrisisCare& operator=(const CrisisCare&) = delete;

    // How a message is to be answered: in care or not, whether the care began with it, and
    // whether the care is urgent now.
    struct Verdict {
        bool inCare = false;
        bool began = false;
        bool urgent = false;
    };
    // Reads `message`, the newest of the flea's conversation, and remembers it; `turn`: the id of
    // its own turn in the chat's history, where it has one, marked when the message is taken in
    // care. In care, its quiet time starts again from now; `keep` then writes that down. Otherwise
    // a state that could not be written before is written again now.
    Verdict take(const Uuid& flea, std::string_view message, std::optional<Uuid> turn = std::nullopt);
    // Writes the cares as they are now; ends once they are on the disk (true) or could not be
    // written (false, said on the console).
    Task<bool> keep();
    // At quit: waits, at most `limit`, until the cares as they are now are on the disk, writing
    // them again if the last write failed. When the limit cuts a write short, that write leaves no
    // file behind, and no write after it makes one. True when they are on the disk.
    bool keepAtQuit(std::chrono::milliseconds limit);

    // The seconds of quiet left before the flea's care ends; none when it is not in care.
    std::optional<double> secondsLeft(const Uuid& flea);
    // Whether any flea's conversation is in care.
    bool anyInCare();
    // Whether the flea's conversation is in a care that has heard of an act done or under way.
    bool urgent(const Uuid& flea);
    // The user starts a new conversation with the flea: its care ends now.
    void end(const Uuid& flea);
    // Whether the flea's message of the turn `turn` was taken in care.
    bool takenInCare(const Uuid& flea, const Uuid& turn) const;
    // The turn of the calm line for the next reply in care (0 for the first).
    std::size_t nextLine(const Uuid& flea);

    const std::filesystem::path& file() const;

private:
    struct Care {
        Date last{};               // the last message, as kept
        double lastMonotonic = 0;  // the same, on the monotonic clock
        std::size_t lines = 0;     // calm lines given so far (since the care became urgent)
        bool urgent = false;
    };
    // One message the user said, remembered for reading a follow-up with it.
    struct Said {
        std::string text;
        double at = 0;  // on the monotonic clock
        bool inCare = false;
    };
    struct Disk;

    void note(const std::string& flea, Date at);
    void finish(const std::string& flea);
    void keepLater();
    // The next state to write: its number and its text.
    std::pair<std::uint64_t, std::string> nextState();
    // A write of `state` came back to the main thread.
    void written(std::uint64_t state, bool onDisk);
    static Task<bool> write(std::shared_ptr<Disk> disk, std::uint64_t state, std::string text);
    // Writes `state` unless a newer one is on the disk already; on a worker. Whether it is on the disk.
    static bool writeState(Disk& disk, std::uint64_t state, const std::string& text);
    // Whether the last state handed out could not be written, with no write of it under way.
    bool unkept() const;
    std::string encoded() const;

    Preferences& preferences_;
    const Clock& clock_;
    std::shared_ptr<Disk> disk_;
    std::uint64_t takenOverIn_ = 0;  // the first state that holds the preference's cares; 0: none to take over
    std::unordered_map<std::string, Care> cares_;                       // by flea id text
    std::unordered_map<std::string, std::vector<Said>> said_;           // the newest last
    std::unordered_map<std::string, std::unordered_set<Uuid>> marked_;  // turns taken in care
};

}  // namespace tinkertent
