#include "CrisisCare.h"

#include <algorithm>

#include "CrisisRecogniser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

CrisisCare::CrisisCare(Preferences& preferences, const Clock& clock) : preferences_(preferences), clock_(clock) {
    // The cares kept by an earlier run: those whose quiet time has not yet run out go on.
    const Date now = clock_.now();
    bool stale = false;
    if (const auto kept = preferences_.map(preferenceKey)) {
        for (const auto& [flea, value] : *kept) {
            const Date* last = value.get<Date>();
            if (last == nullptr || !Uuid::parse(flea) || now - std::min(*last, now) >= quietSeconds) {
                stale = true;
                continue;
            }
            note(flea, std::min(*last, now));
        }
    }
    if (stale) save();
}

CrisisCare::Verdict CrisisCare::take(const Uuid& flea, std::string_view message,
                                     const std::vector<FleaConversationTurn>& history) {
    const std::string id = flea.toString();
    if (secondsLeft(flea)) {
        note(id, clock_.now());
        save();
        return {.inCare = true, .began = false};
    }
    // The user's messages just before this one, within the time read together and after any
    // care that ended; the history may end with the message itself.
    std::vector<FleaConversationTurn> before = history;
    leaveOutEndedCare(flea, before);
    if (!before.empty() && before.back().role == FleaConversationTurn::Role::user && before.back().body == message)
        before.pop_back();
    const Date now = clock_.now();
    std::vector<std::string> earlier;
    for (auto turn = before.rbegin(); turn != before.rend() && earlier.size() < readTogether; ++turn) {
        if (turn->role != FleaConversationTurn::Role::user) continue;
        if (now - turn->ts > readTogetherSeconds) break;
        earlier.insert(earlier.begin(), turn->body);
    }
    if (!CrisisRecogniser::recognisesFollowingOn(earlier, message)) return {};
    note(id, now);
    save();
    return {.inCare = true, .began = true};
}

std::optional<double> CrisisCare::secondsLeft(const Uuid& flea) {
    const std::string id = flea.toString();
    const auto care = cares_.find(id);
    if (care == cares_.end()) return std::nullopt;
    const double quiet = clock_.monotonicSeconds() - care->second.lastMonotonic;
    if (quiet < quietSeconds) return quietSeconds - quiet;
    // The quiet time ran out: the care ended when it did.
    finish(id, clock_.now() - (quiet - quietSeconds));
    return std::nullopt;
}

void CrisisCare::end(const Uuid& flea) {
    const std::string id = flea.toString();
    if (cares_.contains(id)) finish(id, clock_.now());
}

void CrisisCare::leaveOutEndedCare(const Uuid& flea, std::vector<FleaConversationTurn>& history) const {
    const auto ended = endedAt_.find(flea.toString());
    if (ended == endedAt_.end()) return;
    std::erase_if(history, [&](const FleaConversationTurn& turn) { return turn.ts <= ended->second; });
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

void CrisisCare::finish(const std::string& flea, Date endedAt) {
    cares_.erase(flea);
    endedAt_[flea] = endedAt;
    save();
}

void CrisisCare::save() {
    if (cares_.empty()) {
        preferences_.remove(preferenceKey);
        return;
    }
    PrefMap kept;
    for (const auto& [flea, care] : cares_) kept.emplace(flea, PrefValue(care.last));
    preferences_.set(preferenceKey, PrefValue(std::move(kept)));
}

}  // namespace tinkertent
