#include "CrisisCare.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "CrisisPatterns.h"
#include "CrisisRecogniser.h"
#include "UrgentActs.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

// The care file, shared by the care and the workers that write it: each write carries the
// number of the state it holds, and one that comes after a newer state is on the disk is left
// out, so the file never goes back to an older state.
struct CrisisCare::Disk {
    std::filesystem::path file;
    CrisisCare* owner = nullptr;  // the care, while it lives (main thread)
    std::uint64_t states = 0;     // the states handed out so far (main thread)
    std::mutex writing;           // held by a worker for its whole write; never by the main thread
    // What the writes came to, for a quit to wait on; never held across a call to the disk.
    std::mutex progress;
    std::condition_variable settled;
    std::uint64_t onDisk = 0;  // the newest state on the disk
    std::uint64_t tried = 0;   // the newest state whose write has ended, on the disk or not
    // The temporary file of the write under way. Held while a worker makes it, so that a quit
    // that stops waiting either finds it to remove or keeps the worker from making it.
    std::timed_mutex naming;
    std::filesystem::path temporary;
    bool abandoned = false;  // the quit stopped waiting: no write leaves a file any more
};

namespace {

constexpr const char* kWriting = "keeping the chat's care";

void warn(const std::string& line) { printConsoleLine(ConsoleCategory::dialogue, ConsoleLevel::warning, line); }

// A time a care could have been kept at: a finite one from 2001 to 2100.
std::optional<Date> plausibleTime(double seconds) {
    constexpr double latest = 100 * 365.25 * 24 * 3600;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > latest) return std::nullopt;
    return Date::fromReference(seconds);
}

// The cares of the file: flea id text and time, as written. No file holds none. Only a regular
// file of at most `maxFileBytes` is read, and never waited on: anything else in its place (a named
// pipe, which would hold the start until something wrote to it; a directory, which no write could
// replace; a file far too large to be one the care wrote) holds none, is named and set aside, so
// the next write makes a proper file. A file that cannot be read (no permission), or is no JSON
// object (cut short, say), holds none either and is named. `urgent` gets the fleas the file names as
// urgent.
std::vector<std::pair<std::string, double>> readFile(const std::filesystem::path& file, std::set<std::string>& urgent) {
    const auto bytes = readRegularFile(file, CrisisCare::maxFileBytes);
    if (!bytes) {
        const ReadRefusal& refusal = bytes.error();
        if (refusal.kind == ReadRefusal::Kind::missing) return {};
        std::string line = "⚠️ The chat's care file cannot be read (" + refusal.reason +
                           "), so no conversation is taken to be in care: " + text::cleaned(file.string(), 300);
        if (refusal.kind == ReadRefusal::Kind::notRegular || refusal.kind == ReadRefusal::Kind::tooLarge) {
            const auto aside = setAsideDamaged(file);
            line += aside ? "; kept aside as " + text::cleaned(aside->filename().string(), 300)
                          : "; " + text::cleaned(aside.error().message, 300);
        }
        warn(line);
        return {};
    }
    const auto kept = nlohmann::json::parse(*bytes, nullptr, false);
    if (!kept.is_object()) {
        warn("⚠️ The chat's care file is damaged, so no conversation is taken to be in care: " +
             text::cleaned(file.string(), 300));
        return {};
    }
    std::vector<std::pair<std::string, double>> cares;
    for (const auto& [flea, time] : kept.items()) {
        if (flea == CrisisCare::urgentKey && time.is_array()) {
            for (const auto& id : time) {
                if (id.is_string()) urgent.insert(id.get<std::string>());
            }
            continue;
        }
        cares.emplace_back(flea, time.is_number() ? time.get<double>() : NAN);
    }
    return cares;
}

// ----- what goes on with a care that has ended ------------------------------------------------

// The words of a message as written, split at white space.
std::vector<std::string_view> wordsOf(std::string_view message) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < message.size()) {
        while (at < message.size() && std::isspace(static_cast<unsigned char>(message[at]))) ++at;
        std::size_t end = at;
        while (end < message.size() && !std::isspace(static_cast<unsigned char>(message[end]))) ++end;
        if (end > at) words.push_back(message.substr(at, end - at));
        at = end;
    }
    return words;
}

// A word that says nothing of its own: the writer, "it", an article, a small verb or joining word.
bool isSmallWord(std::string_view word) {
    static const std::set<std::string, std::less<>> small = [] {
        std::set<std::string, std::less<>> words = {
            "a",    "an",   "the",  "it",     "its",   "this", "that",  "so",   "and",  "but",  "or",
            "then", "just", "now",  "really", "still", "yes",  "yeah",  "ok",   "okay", "well", "do",
            "did",  "does", "am",   "is",     "are",   "was",  "be",    "to",   "of",   "for",  "in",
            "on",   "at",   "will", "would",  "what",  "if",   "gonna", "going"};
        for (const auto& writers : CrisisPatterns::writersWords()) words.emplace(writers.word);
        return words;
    }();
    std::string bare;
    for (const char c : word) {
        if (std::isalpha(static_cast<unsigned char>(c))) bare += static_cast<char>(std::tolower(c));
    }
    return small.contains(bare);
}

// The cues and kinds of piece the crisis check finds in a text.
std::set<std::string> cuesOf(std::string_view text) {
    std::set<std::string> cues;
    for (auto& sign : CrisisRecogniser::signsOf(text)) {
        if (sign.starts_with("c:") || sign.starts_with("p:")) cues.insert(std::move(sign));
    }
    return cues;
}

// Whether a message goes on with what was said before it and tells nothing of its own: short,
// with a crisis cue of its own, and every word of it a small word or part of a cue (a cue alone,
// or one whose taking out loses a cue). "tonight.", "I mean it" and "should I?" go on; "it's my
// birthday today" tells of a birthday, "my ex texted me today" of a text.
bool goesOnWith(std::string_view message) {
    const std::vector<std::string_view> words = wordsOf(message);
    if (words.size() > CrisisRecogniser::followUpWords || !CrisisRecogniser::addsToCrisis(message)) return false;
    const std::set<std::string> cues = cuesOf(message);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isSmallWord(words[i]) || CrisisRecogniser::addsToCrisis(words[i])) continue;
        std::string without;
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (k != i) without.append(without.empty() ? "" : " ").append(words[k]);
        }
        if (cuesOf(without) == cues) return false;  // a word of its own
    }
    return true;
}

}  // namespace

CrisisCare::CrisisCare(Preferences& preferences, const Clock& clock)
    : preferences_(preferences), clock_(clock), disk_(std::make_shared<Disk>()) {
    disk_->file = preferences.file().parent_path() / fileName;
    disk_->owner = this;
    // The cares kept by an earlier run (and by an earlier version, under the preference): those
    // whose quiet time has not yet run out go on, a time ahead of now counting as now.
    std::set<std::string> urgent;
    std::vector<std::pair<std::string, double>> kept = readFile(disk_->file, urgent);
    bool rewrite = false;
    bool takeOver = false;
    if (const auto earlier = preferences.map(preferenceKey)) {
        for (const auto& [flea, value] : *earlier) {
            const Date* last = value.get<Date>();
            kept.emplace_back(flea, last != nullptr ? last->secondsSinceReference : NAN);
        }
        rewrite = takeOver = true;
    }
    const Date now = clock_.now();
    for (const auto& [flea, seconds] : kept) {
        const auto last = plausibleTime(seconds);
        if (!last || !Uuid::parse(flea) || now - std::min(*last, now) >= quietSeconds) {
            rewrite = true;
            continue;
        }
        if (*last > now) rewrite = true;
        note(flea, std::min(*last, now));
        cares_[flea].urgent = urgent.contains(flea);
    }
    // The preference goes once a state that holds what it held is on the disk.
    if (takeOver) takenOverIn_ = disk_->states + 1;
    if (rewrite) keepLater();
}

CrisisCare::~CrisisCare() { disk_->owner = nullptr; }

const std::filesystem::path& CrisisCare::file() const { return disk_->file; }

CrisisCare::Verdict CrisisCare::take(const Uuid& flea, std::string_view message, std::optional<Uuid> turn) {
    const std::string id = flea.toString();
    const double now = clock_.monotonicSeconds();
    Verdict verdict;
    if (secondsLeft(flea)) {
        verdict = {.inCare = true, .began = false};
    } else {
        // What the user said to the flea just before, within the time read together, and of
        // that what came after the care that ended last.
        std::vector<std::string> earlier;
        std::vector<std::string> sinceCare;
        for (const Said& said : said_[id]) {
            if (now - said.at > readTogetherSeconds) continue;
            earlier.push_back(said.text);
            sinceCare.push_back(said.text);
            if (said.inCare) sinceCare.clear();
        }
        // What was said in an ended care is a crisis alone: a follow-up is read with it only when
        // the follow-up goes on with it, never merely because it came after it.
        const bool afterCare = sinceCare.size() < earlier.size();
        const bool crisis =
            CrisisRecogniser::recognisesFollowingOn(sinceCare, message) ||
            (afterCare && goesOnWith(message) && CrisisRecogniser::recognisesFollowingOn(earlier, message));
        if (crisis) verdict = {.inCare = true, .began = true};
    }
    auto& said = said_[id];
    said.push_back({.text = std::string(message), .at = now, .inCare = verdict.inCare});
    if (said.size() > readTogether) said.erase(said.begin(), said.end() - readTogether);
    if (!verdict.inCare) {
        if (unkept()) keepLater();  // tried again with whatever message comes next
        return verdict;
    }
    note(id, clock_.now());
    // The message's own turn: marked as said in care.
    if (turn) marked_[id].insert(*turn);
    // Told an act done or under way, in it alone or with what was said just before it: urgent
    // until the care ends, its calm lines from the first again.
    Care& care = cares_[id];
    if (!care.urgent) {
        const Said* before = said.size() > 1 ? &said[said.size() - 2] : nullptr;
        if (before != nullptr && now - before->at > readTogetherSeconds) before = nullptr;
        const bool toldNow = UrgentActs::toldIn(message) ||
                             (before != nullptr && UrgentActs::toldIn(before->text + " " + std::string(message)));
        if (toldNow) {
            care.urgent = true;
            care.lines = 0;
        }
    }
    verdict.urgent = care.urgent;
    return verdict;
}

std::pair<std::uint64_t, std::string> CrisisCare::nextState() { return {++disk_->states, encoded()}; }

Task<bool> CrisisCare::keep() {
    auto [state, text] = nextState();
    return write(disk_, state, std::move(text));
}

Task<bool> CrisisCare::write(std::shared_ptr<Disk> disk, std::uint64_t state, std::string text) {
    // Named first: g++ 12 destroys a lambda made inside a co_await expression twice.
    auto work = [disk, state, text = std::move(text)] { return writeState(*disk, state, text); };
    auto writing = OffThreadWork::awaited(kWriting, std::move(work));
    const bool onDisk = co_await std::move(writing);
    if (disk->owner != nullptr) disk->owner->written(state, onDisk);
    co_return onDisk;
}

bool CrisisCare::writeState(Disk& disk, std::uint64_t state, const std::string& text) {
    const auto settle = [&](bool onDisk) {
        {
            std::lock_guard lock(disk.progress);
            disk.tried = std::max(disk.tried, state);
            if (onDisk) disk.onDisk = std::max(disk.onDisk, state);
        }
        disk.settled.notify_all();
        return onDisk;
    };
    std::lock_guard one(disk.writing);
    bool newer = false;
    {
        std::lock_guard lock(disk.progress);
        newer = state <= disk.onDisk;
    }
    if (newer) return settle(true);  // a newer state is on the disk already
    std::error_code ec;
    std::filesystem::create_directories(disk.file.parent_path(), ec);
    std::optional<AtomicFileWriter> out;
    {
        std::lock_guard naming(disk.naming);
        if (disk.abandoned) return settle(false);
        out.emplace(disk.file);
        disk.temporary = out->temporary();
    }
    out->write(text);
    const Status<> saved = out->commit();
    out.reset();  // a temporary file not renamed goes with it
    bool abandoned = false;
    {
        std::lock_guard naming(disk.naming);
        disk.temporary.clear();
        abandoned = disk.abandoned;
    }
    if (!saved.ok() && !abandoned) warn("⚠️ The chat's care could not be written down: " + saved.error().message);
    return settle(saved.ok());
}

void CrisisCare::written(std::uint64_t state, bool onDisk) {
    // The earlier version's preference goes only once what it held is on the disk.
    if (onDisk && takenOverIn_ != 0 && state >= takenOverIn_) {
        preferences_.remove(preferenceKey);
        takenOverIn_ = 0;
    }
}

bool CrisisCare::unkept() const {
    std::lock_guard lock(disk_->progress);
    return disk_->onDisk < disk_->states && disk_->tried >= disk_->states;
}

bool CrisisCare::keepAtQuit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::uint64_t target = disk_->states;
    bool retried = false;
    std::unique_lock lock(disk_->progress);
    while (disk_->onDisk < target) {
        if (disk_->tried >= target) {
            if (retried) break;
            // The last write failed: once more, now.
            retried = true;
            lock.unlock();
            auto [state, text] = nextState();
            target = state;
            OffThreadWork::runUnowned(kWriting, [disk = disk_, state, text] { writeState(*disk, state, text); });
            lock.lock();
            continue;
        }
        if (disk_->settled.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    const bool kept = disk_->onDisk >= target;
    lock.unlock();
    if (kept) {
        written(target, true);
        return true;
    }
    // The program goes now: a write still under way must leave no temporary file behind, and
    // one still to come must make none.
    std::unique_lock naming(disk_->naming, std::defer_lock);
    if (naming.try_lock_for(std::chrono::milliseconds(100))) {
        disk_->abandoned = true;
        if (!disk_->temporary.empty()) ::unlink(disk_->temporary.c_str());
    }
    warn("⚠️ Quitting before the chat's care could be written down.");
    return false;
}

void CrisisCare::keepLater() { detach(keep()); }

std::optional<double> CrisisCare::secondsLeft(const Uuid& flea) {
    const std::string id = flea.toString();
    const auto care = cares_.find(id);
    if (care == cares_.end()) return std::nullopt;
    const double quiet = clock_.monotonicSeconds() - care->second.lastMonotonic;
    if (quiet < quietSeconds) return quietSeconds - quiet;
    finish(id);  // the quiet time ran out
    return std::nullopt;
}

bool CrisisCare::anyInCare() {
    std::vector<Uuid> fleas;
    for (const auto& [flea, care] : cares_) {
        if (const auto id = Uuid::parse(flea)) fleas.push_back(*id);
    }
    return std::any_of(fleas.begin(), fleas.end(), [&](const Uuid& flea) { return secondsLeft(flea).has_value(); });
}

bool CrisisCare::urgent(const Uuid& flea) {
    if (!secondsLeft(flea)) return false;
    return cares_.at(flea.toString()).urgent;
}

void CrisisCare::end(const Uuid& flea) {
    const std::string id = flea.toString();
    if (cares_.contains(id)) finish(id);
}

bool CrisisCare::takenInCare(const Uuid& flea, const Uuid& turn) const {
    const auto marked = marked_.find(flea.toString());
    return marked != marked_.end() && marked->second.contains(turn);
}

std::size_t CrisisCare::nextLine(const Uuid& flea) {
    const auto care = cares_.find(flea.toString());
    return care == cares_.end() ? 0 : care->second.lines++;
}

void CrisisCare::note(const std::string& flea, Date at) {
    Care& care = cares_[flea];
    care.last = at;
    care.lastMonotonic = clock_.monotonicAt(at);
}

void CrisisCare::finish(const std::string& flea) {
    cares_.erase(flea);
    keepLater();
}

std::string CrisisCare::encoded() const {
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    std::vector<std::string> fleas;
    for (const auto& [flea, care] : cares_) fleas.push_back(flea);
    std::sort(fleas.begin(), fleas.end());
    nlohmann::ordered_json urgent = nlohmann::ordered_json::array();
    for (const auto& flea : fleas) {
        kept[flea] = cares_.at(flea).last.secondsSinceReference;
        if (cares_.at(flea).urgent) urgent.push_back(flea);
    }
    if (!urgent.empty()) kept[urgentKey] = std::move(urgent);
    return kept.dump() + "\n";
}

}  // namespace tinkertent
