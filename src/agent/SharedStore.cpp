#include "SharedStore.h"

#include <utility>

#include "AgentCalendar.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"

namespace tinkertent::SharedStore {
namespace {

// The pulse this process wrote last: the suite it is for, the pulse, and what the suite holds of
// ours. Once stored, the suite holds the pulse's very bytes (the JSON round trip is exact); while
// the pulse waits, the suite holds what it held before. A suite that no longer holds that value
// was written by someone else, and its own value counts.
// A pulse is kept only once it is known to encode, but it is encoded when it is stored: a pulse
// overtaken by the next one within the window is never encoded at all.
struct Written {
    Preferences* suite = nullptr;
    AgentPulse pulse;
    std::optional<std::string> perFleaDecisionsJson;  // the per-flea counts, once encoded
    std::optional<Bytes> held;
    bool waiting = false;  // not stored yet
};

std::optional<Written>& lastWritten() {
    static std::optional<Written> written;
    return written;
}

bool isCurrent(const Written& written, const Preferences& suite, const std::optional<Bytes>& held) {
    return written.suite == &suite && held == written.held;
}

// Stores a waiting pulse, unless someone else has changed the suite's value meanwhile: then that
// value stands and the waiting pulse is dropped.
void storeWaiting() {
    auto& written = lastWritten();
    if (!written || !written->waiting) return;
    if (!isCurrent(*written, *written->suite, written->suite->data(agentPulseKey))) {
        written.reset();
        return;
    }
    if (!written->perFleaDecisionsJson) {
        auto counts = written->pulse.perFleaDecisionsJson();
        if (!counts) {
            written.reset();
            return;
        }
        written->perFleaDecisionsJson = std::move(counts).value();
    }
    const auto text = written->pulse.toJsonText(*written->perFleaDecisionsJson);
    if (!text) {
        written.reset();
        return;
    }
    Bytes bytes(text->begin(), text->end());
    written->suite->set(agentPulseKey, bytes);
    written->held = std::move(bytes);
    written->waiting = false;
}

SaveThrottle& stores() {
    static SaveThrottle throttle(storeWindowSeconds, storeWaiting);
    return throttle;
}

// The pulse to change, what the suite holds now, and, when the pulse is the one this process
// wrote last (its counts known to encode), its per-flea counts as encoded then, if they were.
struct ForWrite {
    AgentPulse pulse;
    bool ours = false;
    std::optional<std::string> perFleaDecisionsJson;
    std::optional<Bytes> held;
};

// The stored (or waiting) pulse, or a fresh one dated `at` when none decodes; a new day starts
// empty. Takes the kept pulse over instead of copying it when it is still current.
ForWrite pulseForWrite(const Preferences& suite, Date at, TimeZone calendar) {
    std::optional<Bytes> held = suite.data(agentPulseKey);
    std::optional<AgentPulse> stored;
    bool ours = false;
    std::optional<std::string> counts;
    auto& written = lastWritten();
    if (written && isCurrent(*written, suite, held)) {
        stored = std::move(written->pulse);
        ours = true;
        counts = std::move(written->perFleaDecisionsJson);
        written.reset();  // the caller keeps it again, still waiting if it was
    } else {
        stored = decodePulse(suite);
    }
    if (!stored || !agentcalendar::isSameDay(stored->updatedAt, at, calendar)) {
        return {AgentPulse{.updatedAt = at}, true, std::nullopt, std::move(held)};
    }
    return {std::move(*stored), ours, std::move(counts), std::move(held)};
}

// Keeps the pulse as the newest and has it stored, at once or when the window ends; a pulse that
// would not encode is dropped. `held` is what the suite holds now; `countsEncode`, that every
// per-flea name but those among the pulse's texts is known to encode; `perFleaDecisionsJson`,
// when given, is the pulse's per-flea counts already encoded (they did not change).
void keep(AgentPulse pulse, Preferences& suite, std::optional<Bytes> held, bool countsEncode,
          std::optional<std::string> perFleaDecisionsJson = std::nullopt) {
    if (!perFleaDecisionsJson && !countsEncode) {
        auto counts = pulse.perFleaDecisionsJson();
        if (!counts) return;
        perFleaDecisionsJson = std::move(counts).value();
    }
    // The texts and the date, encoded around no counts: they fail exactly where the whole would.
    if (!pulse.toJsonText("{}")) return;
    auto& written = lastWritten();
    // A pulse waiting for another suite is stored there first; one waiting for this suite was
    // taken over by the caller or overtaken by someone else's value.
    if (written && written->suite != &suite) storeWaiting();
    written = Written{.suite = &suite,
                      .pulse = std::move(pulse),
                      .perFleaDecisionsJson = std::move(perFleaDecisionsJson),
                      .held = std::move(held),
                      .waiting = true};
    stores().request();
}

}  // namespace

Preferences& sharedSuite() { return Preferences::suite(sharedSuiteName); }

std::optional<AgentPulse> decodePulse(const Preferences& suite) {
    const std::optional<Bytes> bytes = suite.data(agentPulseKey);
    const auto& written = lastWritten();
    if (written && isCurrent(*written, suite, bytes)) return written->pulse;
    if (!bytes) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto decoded = decodeJson<AgentPulse>(text);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

std::optional<AgentPulse> loadAgentPulse(Date now, TimeZone calendar, Preferences& suite) {
    auto pulse = decodePulse(suite);
    if (!pulse || pulse->isEmpty()) return std::nullopt;
    if (!agentcalendar::isSameDay(pulse->updatedAt, now, calendar)) return std::nullopt;
    return pulse;
}

void recordAgentDecision(std::string_view fleaName, std::string_view intent, bool isInitiative, Date at,
                         TimeZone calendar, Preferences& suite) {
    auto [pulse, ours, counts, held] = pulseForWrite(suite, at, calendar);
    pulse.lastIntent = std::string(intent);
    pulse.lastIntentFleaName = std::string(fleaName);
    pulse.decisionCount = saturatingAdd(pulse.decisionCount, 1);
    if (isInitiative) pulse.initiativeCount = saturatingAdd(pulse.initiativeCount, 1);
    std::int64_t& perFlea = pulse.perFleaDecisions[std::string(fleaName)];
    perFlea = saturatingAdd(perFlea, 1);
    if (perFlea >= pulse.topFleaCount) {
        pulse.topFleaName = std::string(fleaName);
        pulse.topFleaCount = perFlea;
    }
    pulse.updatedAt = at;
    // The one name counted anew is the last intent's flea, among the texts checked on keeping.
    keep(std::move(pulse), suite, std::move(held), ours);
}

void recordAgentThought(std::string_view line, std::string_view fleaName, Date at, TimeZone calendar,
                        Preferences& suite) {
    std::string kept = text::prefix(line, AgentPulse::maxThoughtCharacters);
    if (kept.empty()) return;
    // A thought leaves the per-flea counts as they were written.
    auto [pulse, ours, counts, held] = pulseForWrite(suite, at, calendar);
    pulse.lastThought = std::move(kept);
    pulse.lastThoughtFleaName = std::string(fleaName);
    pulse.updatedAt = at;
    keep(std::move(pulse), suite, std::move(held), ours, std::move(counts));
}

void clearAgentPulse(Preferences& suite) {
    suite.remove(agentPulseKey);
    // A pulse waiting for another suite still goes there.
    if (auto& written = lastWritten(); written && written->suite == &suite) written.reset();
}

void batchStores(SaveThrottle::Later later) { stores().setLater(std::move(later)); }

void flushAgentPulse() { stores().flush(); }

}  // namespace tinkertent::SharedStore
