#include "CrisisCare.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>

#include "CrisisRecogniser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

// The care file, shared by the care and the workers that write it: each write carries the
// number of the state it holds, and one that comes after a newer state is on the disk is left
// out, so the file never goes back to an older state.
struct CrisisCare::Disk {
    std::filesystem::path file;
    std::mutex writing;         // held by a worker while it writes; never by the main thread
    std::uint64_t written = 0;  // the newest state on the disk
    std::uint64_t states = 0;   // the states handed out so far (main thread)
};

namespace {

// A time a care could have been kept at: a finite one from 2001 to 2100.
std::optional<Date> plausibleTime(double seconds) {
    constexpr double latest = 100 * 365.25 * 24 * 3600;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > latest) return std::nullopt;
    return Date::fromReference(seconds);
}

// The cares of the file: flea id text and time, as written. A file that cannot be read holds none.
std::vector<std::pair<std::string, double>> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    const auto kept = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<std::pair<std::string, double>> cares;
    if (!kept.is_object()) return cares;
    for (const auto& [flea, time] : kept.items()) {
        cares.emplace_back(flea, time.is_number() ? time.get<double>() : NAN);
    }
    return cares;
}

}  // namespace

CrisisCare::CrisisCare(Preferences& preferences, const Clock& clock) : clock_(clock), disk_(std::make_shared<Disk>()) {
    disk_->file = preferences.file().parent_path() / fileName;
    // The cares kept by an earlier run (and by an earlier version, under the preference): those
    // whose quiet time has not yet run out go on, a time ahead of now counting as now.
    std::vector<std::pair<std::string, double>> kept = readFile(disk_->file);
    bool rewrite = false;
    if (const auto earlier = preferences.map(preferenceKey)) {
        for (const auto& [flea, value] : *earlier) {
            const Date* last = value.get<Date>();
            kept.emplace_back(flea, last != nullptr ? last->secondsSinceReference : NAN);
        }
        preferences.remove(preferenceKey);
        rewrite = true;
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
    }
    if (rewrite) keepLater();
}

const std::filesystem::path& CrisisCare::file() const { return disk_->file; }

CrisisCare::Verdict CrisisCare::take(const Uuid& flea, std::string_view message,
                                     const std::vector<FleaConversationTurn>& history) {
    const std::string id = flea.toString();
    const double now = clock_.monotonicSeconds();
    Verdict verdict;
    if (secondsLeft(flea)) {
        verdict = {.inCare = true, .began = false};
    } else {
        // What the user said to the flea just before, within the time read together.
        std::vector<std::string> earlier;
        bool ofAnEndedCare = false;
        for (const Said& said : said_[id]) {
            if (now - said.at > readTogetherSeconds) continue;
            earlier.push_back(said.text);
            ofAnEndedCare = ofAnEndedCare || said.inCare;
        }
        // After an ended care, what was said in it is read with a follow-up only if the follow-up
        // is a crisis alone or brings a cue of its own.
        const bool crisis =
            CrisisRecogniser::recognisesFollowingOn(earlier, message) &&
            (!ofAnEndedCare || CrisisRecogniser::recognises(message) || CrisisRecogniser::addsToCrisis(message));
        if (crisis) verdict = {.inCare = true, .began = true};
    }

    auto& said = said_[id];
    said.push_back({.text = std::string(message), .at = now, .inCare = verdict.inCare});
    if (said.size() > readTogether) said.erase(said.begin(), said.end() - readTogether);
    if (!verdict.inCare) return verdict;
    note(id, clock_.now());
    // The message's own turn, when the history ends with it: marked as said in care.
    if (!history.empty() && history.back().role == FleaConversationTurn::Role::user && history.back().body == message)
        marked_[id].insert(history.back().id);
    return verdict;
}

Task<bool> CrisisCare::keep() { return write(disk_, ++disk_->states, encoded()); }

Task<bool> CrisisCare::write(std::shared_ptr<Disk> disk, std::uint64_t state, std::string text) {
    // Named first: g++ 12 destroys a lambda made inside a co_await expression twice.
    auto work = [disk, state, text = std::move(text)] {
        std::lock_guard lock(disk->writing);
        if (state <= disk->written) return true;  // a newer state is on the disk already
        std::error_code ec;
        std::filesystem::create_directories(disk->file.parent_path(), ec);
        if (auto saved = writeFileAtomically(disk->file, text); !saved.ok()) {
            printConsoleLine(ConsoleCategory::dialogue, ConsoleLevel::warning,
                             "⚠️ The chat's care could not be written down: " + saved.error().message);
            return false;
        }
        disk->written = state;
        return true;
    };
    auto writing = OffThreadWork::awaited("keeping the chat's care", std::move(work));
    co_return co_await std::move(writing);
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

void CrisisCare::end(const Uuid& flea) {
    const std::string id = flea.toString();
    if (cares_.contains(id)) finish(id);
}

void CrisisCare::leaveOutCare(const Uuid& flea, std::vector<FleaConversationTurn>& history) const {
    const auto marked = marked_.find(flea.toString());
    if (marked == marked_.end()) return;
    const auto last = std::find_if(history.rbegin(), history.rend(),
                                   [&](const FleaConversationTurn& turn) { return marked->second.contains(turn.id); });
    if (last == history.rend()) return;
    auto end = last.base();  // just after the marked turn
    if (end != history.end() && end->role == FleaConversationTurn::Role::flea) ++end;
    history.erase(history.begin(), end);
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
    for (const auto& flea : fleas) kept[flea] = cares_.at(flea).last.secondsSinceReference;
    return kept.dump() + "\n";
}

}  // namespace tinkertent
