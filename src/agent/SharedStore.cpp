#include "SharedStore.h"

#include <utility>

#include "AgentCalendar.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"

namespace tinkertent::SharedStore {
namespace {

// The pulse this process wrote last, with the bytes it was written as. Equal stored bytes decode
// to this very pulse (the JSON round trip is exact), whichever suite holds them.
struct Written {
    Bytes bytes;
    AgentPulse pulse;
    std::string perFleaDecisionsJson;  // the per-flea counts as written within `bytes`
};

std::optional<Written>& lastWritten() {
    static std::optional<Written> written;
    return written;
}

// The pulse to change and, when it is the one this process wrote last, its per-flea counts as
// written then.
struct ForWrite {
    AgentPulse pulse;
    std::optional<std::string> perFleaDecisionsJson;
};

// The stored pulse, or a fresh one dated `at` when none decodes; a new day starts empty. Takes the
// kept pulse over instead of copying it when it is still what the suite holds.
ForWrite pulseForWrite(const Preferences& suite, Date at, TimeZone calendar) {
    std::optional<AgentPulse> stored;
    std::optional<std::string> counts;
    auto& written = lastWritten();
    if (written && suite.data(agentPulseKey) == written->bytes) {
        stored = std::move(written->pulse);
        counts = std::move(written->perFleaDecisionsJson);
        written.reset();
    } else {
        stored = decodePulse(suite);
    }
    if (!stored) return {AgentPulse{.updatedAt = at}, std::nullopt};
    if (!agentcalendar::isSameDay(stored->updatedAt, at, calendar)) return {AgentPulse{.updatedAt = at}, std::nullopt};
    return {std::move(*stored), std::move(counts)};
}

// Stores the pulse's bytes and keeps the pulse beside them. `perFleaDecisionsJson`, when given,
// is the pulse's per-flea counts already written (they did not change).
void keep(AgentPulse pulse, Preferences& suite, std::optional<std::string> perFleaDecisionsJson = std::nullopt) {
    if (!perFleaDecisionsJson) {
        auto counts = pulse.perFleaDecisionsJson();
        if (!counts) return;
        perFleaDecisionsJson = std::move(counts).value();
    }
    const auto text = pulse.toJsonText(*perFleaDecisionsJson);
    if (!text) return;
    Bytes bytes(text->begin(), text->end());
    suite.set(agentPulseKey, bytes);
    lastWritten() = Written{.bytes = std::move(bytes), .pulse = std::move(pulse),
                            .perFleaDecisionsJson = std::move(*perFleaDecisionsJson)};
}

}  // namespace

Preferences& appGroupSuite() { return Preferences::suite(appGroupIdentifier); }

std::optional<AgentPulse> decodePulse(const Preferences& suite) {
    const std::optional<Bytes> bytes = suite.data(agentPulseKey);
    if (!bytes) return std::nullopt;
    const auto& written = lastWritten();
    if (written && written->bytes == *bytes) return written->pulse;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto decoded = decodeJson<AgentPulse>(text);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

void encodePulse(const AgentPulse& pulse, Preferences& suite) { keep(pulse, suite); }

std::optional<AgentPulse> loadAgentPulse(Date now, TimeZone calendar, Preferences& suite) {
    auto pulse = decodePulse(suite);
    if (!pulse || pulse->isEmpty()) return std::nullopt;
    if (!agentcalendar::isSameDay(pulse->updatedAt, now, calendar)) return std::nullopt;
    return pulse;
}

void recordAgentDecision(std::string_view fleaName, std::string_view intent, bool isInitiative, Date at,
                         TimeZone calendar, Preferences& suite) {
    AgentPulse pulse = pulseForWrite(suite, at, calendar).pulse;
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
    keep(std::move(pulse), suite);
}

void recordAgentThought(std::string_view line, std::string_view fleaName, Date at, TimeZone calendar,
                        Preferences& suite) {
    std::string kept = text::prefix(line, AgentPulse::maxThoughtCharacters);
    if (kept.empty()) return;
    // A thought leaves the per-flea counts as they were written.
    auto [pulse, counts] = pulseForWrite(suite, at, calendar);
    pulse.lastThought = std::move(kept);
    pulse.lastThoughtFleaName = std::string(fleaName);
    pulse.updatedAt = at;
    keep(std::move(pulse), suite, std::move(counts));
}

void clearAgentPulse(Preferences& suite) {
    suite.remove(agentPulseKey);
    lastWritten().reset();
}

}  // namespace tinkertent::SharedStore
