#pragma once
// Compact troupe events for the fold tests: readable ids (a tag byte first, a number last), times
// in seconds after 2025-01-01T00:00:00Z, and a log that numbers its events as they are added.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonWriter.h"
#include "troupe/fold/TroupeFold.h"
#include "troupe/model/TroupeEvent.h"

namespace tinkertent::foldtest {

inline Uuid tagged(std::uint8_t tag, std::uint64_t n) {
    Uuid::Bytes b{};
    b[0] = tag;
    for (int i = 0; i < 8; ++i) b[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
    return Uuid(b);
}
inline Uuid fleaId(std::uint64_t n) { return tagged(0xF1, n); }
inline Uuid deviceId(std::uint64_t n) { return tagged(0xDE, n); }
inline Uuid letterId(std::uint64_t n) { return tagged(0x1E, n); }
inline Uuid messageId(std::uint64_t n) { return tagged(0x3E, n); }
inline Uuid roomId(std::uint64_t n) { return tagged(0x80, n); }
inline Uuid eventId(std::uint64_t n) { return tagged(0xE0, n); }

inline Date at(double seconds) { return *parseISO8601("2025-01-01T00:00:00Z") + seconds; }

// The kind named by the payload's case.
inline TroupeEventKind kindOf(const TroupePayload& p) {
    return *enumFromName<TroupeEventKind>(p.toJson().at("kind").get<std::string>());
}

inline TroupeEvent event(const Uuid& id, double t, TroupePayload payload, const Uuid& device = deviceId(1),
                         std::int64_t schemaVersion = troupeSchemaVersion) {
    const auto kind = kindOf(payload);
    return TroupeEvent{id, kind, std::move(payload), at(t), device, schemaVersion};
}

// A flea created at time 0 of the clock (its `createdAt`), with no voice.
inline TroupePayload created(std::uint64_t n, std::string name = "Pip") {
    return TroupePayload::fleaCreated({.fleaId = fleaId(n),
                                       .name = std::move(name),
                                       .bodyColorIndex = 2,
                                       .hatKind = "fez",
                                       .discoveredAct = "high_wire",
                                       .createdAt = at(0)});
}

inline TroupePayload xp(std::optional<std::uint64_t> flea, std::int64_t amount) {
    return TroupePayload::xpEarned(flea ? std::optional<Uuid>(fleaId(*flea)) : std::nullopt, amount,
                                   TroupeXPSource::keystroke);
}

// A log whose events get the ids eventId(1), eventId(2), ... in the order they are added.
struct Log {
    std::vector<TroupeEvent> events;
    std::uint64_t nextId = 1;

    const TroupeEvent& add(double t, TroupePayload payload, const Uuid& device = deviceId(1)) {
        events.push_back(event(eventId(nextId++), t, std::move(payload), device));
        return events.back();
    }
    TroupeSnapshot folded() const { return TroupeFold::fold(events); }
};

// Applies the payloads in the order given, each at its time, to a copy of `start`.
inline TroupeSnapshot applied(TroupeSnapshot start, const std::vector<std::pair<double, TroupePayload>>& steps,
                              const Uuid& device = deviceId(1)) {
    std::uint64_t n = 1000;
    for (const auto& [t, payload] : steps) TroupeFold::apply(event(eventId(n++), t, payload, device), start);
    return start;
}

}  // namespace tinkertent::foldtest
