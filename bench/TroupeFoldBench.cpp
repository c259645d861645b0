// Folding a long troupe log: one million events shaped like a year of real use (mostly experience,
// for every flea or for one of about ten; flea changes, unlocks, sessions, chat, milestones and
// settings among them), handed to the fold shuffled, as a log merged from several devices may be.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "troupe/fold/TroupeFold.h"

namespace tinkertent {
namespace {

constexpr std::size_t kEvents = 1'000'000;
constexpr std::uint64_t kFleas = 10;
constexpr double kYear = 365 * 86400.0;

class LogMaker {
public:
    std::vector<TroupeEvent> make() {
        std::vector<TroupeEvent> events;
        events.reserve(kEvents);
        const auto add = [&](double t, Made made) {
            events.push_back({randomId(), made.kind, std::move(made.payload), Date::fromReference(7.6e8 + t), device(),
                              troupeSchemaVersion});
        };
        for (std::uint64_t f = 0; f < kFleas; ++f) add(static_cast<double>(f), created(flea(f)));
        while (events.size() < kEvents) {
            const double t = kYear * static_cast<double>(events.size()) / kEvents + static_cast<double>(pick(600));
            add(t, payload());
        }
        std::shuffle(events.begin(), events.end(), rng_);
        return events;
    }

private:
    struct Made {
        TroupeEventKind kind;
        TroupePayload payload;
    };

    std::uint64_t pick(std::uint64_t n) { return rng_() % n; }
    Uuid randomId() {
        return Uuid::random([this] { return rng_(); });
    }
    Uuid flea(std::uint64_t n) {
        return Uuid(Uuid::Bytes{0xF1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(n)});
    }
    // Most experience goes to the flea the user plays with.
    Uuid someFlea() { return flea(pick(4) ? 0 : pick(kFleas + 2)); }
    Uuid device() {
        return Uuid(Uuid::Bytes{0xDE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(pick(3))});
    }

    Made created(const Uuid& id) {
        return {TroupeEventKind::fleaCreated,
                TroupePayload::fleaCreated({.fleaId = id,
                                            .name = "Flea",
                                            .bodyColorIndex = static_cast<std::int64_t>(pick(8)),
                                            .hatKind = "fez",
                                            .discoveredAct = "high_wire",
                                            .createdAt = Date::fromReference(7.6e8),
                                            .traits = {"brave"},
                                            .voiceStyle = "lyrical",
                                            .voicePitchSemitones = 1.0,
                                            .voiceTempo = 1.0,
                                            .voiceTexture = 0.5})};
    }

    // Per thousand events: 800 experience (a fifth of it for every flea), 60 stat ticks, 30 unlocks,
    // 40 session starts and ends, 40 messages, and a few flea changes, milestones and settings.
    Made payload() {
        using K = TroupeEventKind;
        const auto r = pick(1000);
        if (r < 640)
            return {K::xpEarned, TroupePayload::xpEarned(someFlea(), 1 + static_cast<std::int64_t>(pick(3)),
                                                         TroupeXPSource::keystroke)};
        if (r < 800) return {K::xpEarned, TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click)};
        if (r < 860)
            return {K::cumulativeStatTick, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::keystrokes, 1)};
        if (r < 890) {
            return {K::nodeUnlocked,
                    TroupePayload::nodeUnlocked(someFlea(), "high_wire", "node-" + std::to_string(pick(40)),
                                                static_cast<std::int64_t>(pick(200)))};
        }
        if (r < 910)
            return {K::deviceSessionStart, TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, "desk")};
        if (r < 930) return {K::deviceSessionEnd, TroupePayload::deviceSessionEnd(static_cast<double>(pick(7200)))};
        if (r < 950) {
            return {K::fleaMessageFromUser, TroupePayload::fleaMessageFromUser(TroupeFleaMessageFromUser(
                                                someFlea(), randomId(), "How was the show?", std::nullopt))};
        }
        if (r < 970) {
            return {K::fleaMessageFromFlea, TroupePayload::fleaMessageFromFlea(TroupeFleaMessageFromFlea(
                                                someFlea(), randomId(), "Splendid, thank you!", std::nullopt,
                                                TroupeMessageSource::template_, std::nullopt))};
        }
        if (r < 980)
            return {K::milestoneEarned, TroupePayload::milestoneEarned("milestone-" + std::to_string(pick(30)))};
        if (r < 988)
            return {K::settingChanged, TroupePayload::settingChanged("theme", TroupeSettingValue::string("dusk"))};
        if (r < 995) {
            return {K::fleaRecustomized,
                    TroupePayload::fleaRecustomized(
                        {.fleaId = someFlea(), .hatKind = "crown", .traits = std::vector<std::string>{"shy"}})};
        }
        if (r < 998) return created(flea(kFleas + pick(2)));
        return {K::fleaDeleted, TroupePayload::fleaDeleted(flea(kFleas + pick(2)))};
    }

    std::mt19937_64 rng_{20250101};
};

const std::vector<TroupeEvent>& shuffledLog() {
    static const std::vector<TroupeEvent> log = LogMaker().make();
    return log;
}

void BM_FoldShuffledLog(benchmark::State& state) {
    const auto& log = shuffledLog();
    for (auto _ : state) {
        auto snapshot = TroupeFold::fold(log);
        benchmark::DoNotOptimize(snapshot);
    }
    const auto folded = static_cast<double>(state.iterations()) * static_cast<double>(log.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(folded));
    state.counters["events"] = benchmark::Counter(folded, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FoldShuffledLog)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace tinkertent
