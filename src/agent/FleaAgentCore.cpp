#include "FleaAgentCore.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "SplitMix64.h"
#include "StableHash.h"
#include "UnitClamp.h"

namespace tinkertent::FleaAgentCore {
namespace {

using A = AgentAction;

// The traits and superstition ids the score tables name.
struct Traits {
    bool competitive = false, mellow = false, curious = false;
    bool loner = false, crowd = false, duet = false;
    bool omenist = false, skeptic = false;

    explicit Traits(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            if (id == "ambition_competitive") competitive = true;
            else if (id == "ambition_mellow") mellow = true;
            else if (id == "ambition_curious") curious = true;
            else if (id == "social_loner") loner = true;
            else if (id == "social_crowd") crowd = true;
            else if (id == "social_duet") duet = true;
            else if (id == "superstition_omenist") omenist = true;
            else if (id == "superstition_skeptic") skeptic = true;
        }
    }
};

// Which of the tones the tables ask about occur (count >= 1) among some memories' tones and tags:
// the same answer as looking them up in `countTones`, without building the table.
struct Tones {
    bool signature = false, warm = false, tender = false, resilient = false;
    bool cozy = false, brave = false, playful = false;

    void note(std::string_view t) {
        if (t == "signature") signature = true;
        else if (t == "warm") warm = true;
        else if (t == "tender") tender = true;
        else if (t == "resilient") resilient = true;
        else if (t == "cozy") cozy = true;
        else if (t == "brave") brave = true;
        else if (t == "playful") playful = true;
    }
    void add(const std::vector<AgentMemory>& memories) {
        for (const auto& m : memories) {
            note(m.tone);
            for (const auto& tag : m.tags) note(tag);
        }
    }
};

struct Context {
    Traits traits;
    const MoodDimensions& mood;
    Tones near;
    Tones deep;
    bool attended;
    const std::vector<std::string>& nearby;
    const WorldSnapshot& world;
    const std::vector<AgentIntent>& recent;
    const std::optional<AgentLoveStats>& love;
};

AgentIntent candidate(A action, std::int64_t ticks, MoodDimensions delta,
                      std::optional<std::string> target = std::nullopt,
                      std::optional<AgentPosition> position = std::nullopt) {
    return AgentIntent::make({.action = action,
                              .target_flea_id = std::move(target),
                              .target_position = position,
                              .duration_ticks = ticks,
                              .mood_delta = delta,
                              .dialogue_hook = std::nullopt});
}

double traitTerm(A a, const Traits& t) {
    switch (a) {
        case A::perform_signature:
            if (t.competitive) return 0.5;
            if (t.mellow) return -0.1;
            return 0;
        case A::refuse:
            if (t.loner) return 0.1;
            if (t.crowd) return -0.3;
            return 0;
        case A::join_flea:
        case A::initiate_duet:
            if (t.duet || t.crowd) return 0.4;
            if (t.loner) return -0.3;
            return 0;
        case A::watch_flea:
            if (t.loner) return 0.2;
            if (t.crowd) return -0.1;
            return 0;
        case A::sit:
        case A::sleep:
            if (t.mellow) return 0.25;
            if (t.competitive) return -0.2;
            return 0;
        case A::micro_story_role: return t.crowd ? 0.2 : 0;
        case A::attempt_bit:
            if (t.curious || t.competitive) return 0.45;
            if (t.mellow) return -0.2;
            return 0;
        case A::pre_action_ritual:
            if (t.omenist) return 0.55;
            if (t.skeptic) return -0.25;
            return 0;
        default: return 0;
    }
}

double moodTerm(A a, const MoodDimensions& m) {
    const double c = m.confidence, n = m.nerves, j = m.joy, p = m.pride;
    switch (a) {
        case A::perform_assigned_act:
            if (c > 0.55) return 0.2;
            if (c < 0.35) return -0.2;
            return 0;
        case A::perform_signature:
            if (p > 0.65) return 0.45;
            if (c < 0.35) return -0.4;
            return 0;
        case A::refuse: return (c < 0.35 && n > 0.65) ? 0.25 : 0;
        case A::applaud: return j > 0.65 ? 0.25 : 0;
        case A::sit:
            if (n > 0.65) return 0.45;
            if (c < 0.35) return 0.3;
            return 0;
        case A::sleep: return (n > 0.65 && c < 0.35) ? 0.45 : 0;
        case A::micro_story_role: return (n < 0.45 && j < 0.55) ? 0.3 : 0;
        case A::initiate_duet:
        case A::attempt_bit:
            if (j > 0.65) return 0.45;
            if (n > 0.65) return -0.3;
            return 0;
        case A::pre_action_ritual: return n > 0.65 ? 0.4 : 0;
        default: return 0;
    }
}

double toneTerm(A a, const Tones& near, const Tones& deep) {
    switch (a) {
        case A::perform_signature:
            if (near.signature) return 0.45;
            if (deep.signature) return 0.25;
            return 0;
        case A::join_flea:
        case A::initiate_duet: return near.warm ? 0.25 : 0;
        case A::sit:
        case A::pre_action_ritual:
            if (near.tender) return 0.3;
            if (near.resilient) return 0.2;
            return 0;
        case A::micro_story_role: return near.cozy ? 0.2 : 0;
        case A::attempt_bit:
            if (near.brave) return 0.25;
            if (near.playful) return 0.2;
            return 0;
        default: return 0;
    }
}

double nearbyBonus(const AgentIntent& c, const std::vector<std::string>& nearby) {
    if (!c.target_flea_id) return 0;
    if (std::find(nearby.begin(), nearby.end(), *c.target_flea_id) == nearby.end()) return 0;
    switch (c.action) {
        case A::join_flea:
        case A::watch_flea:
        case A::initiate_duet: return 0.2;
        default: return 0;
    }
}

double attentionTerm(A a, bool attended) {
    if (!attended) return 0;
    switch (a) {
        case A::perform_assigned_act: return 0.3;
        case A::perform_signature: return 0.85;
        case A::wander_to: return -0.25;
        case A::sit:
        case A::sleep: return -0.4;
        case A::attempt_bit: return 0.55;
        default: return 0;
    }
}

double situationTerm(A a, const WorldSnapshot& w) {
    switch (a) {
        case A::perform_assigned_act:
            if (w.energy > 0.7) return 0.25;
            if (w.energy < 0.2) return -0.3;
            return 0;
        case A::perform_signature:
        case A::attempt_bit:
            if (w.arc_day_index && *w.arc_day_index == 6) return 0.3;
            if (w.evolved_act_count > 0) return 0.12;
            return 0;
        case A::sleep:
            if (w.time_of_day == AgentTimeOfDay::evening) return 0.2;
            if (w.time_of_day == AgentTimeOfDay::night) return 0.4;
            return -0.15;
        case A::micro_story_role:
            if (w.time_of_day == AgentTimeOfDay::evening || w.time_of_day == AgentTimeOfDay::night) return 0.3;
            if (w.time_of_day == AgentTimeOfDay::midday) return -0.1;
            return 0;
        default: return 0;
    }
}

double repeatPenalty(A a, const std::vector<AgentIntent>& recent) {
    if (recent.empty()) return 0;
    if (recent.back().action == a) return -1.0;
    const std::size_t from = recent.size() > 3 ? recent.size() - 3 : 0;
    for (std::size_t i = from; i < recent.size(); ++i) {
        if (recent[i].action == a) return -0.3;
    }
    return 0;
}

double baseScore(A a) {
    switch (a) {
        case A::perform_assigned_act: return 0.4;
        case A::perform_signature: return 0.05;
        case A::wander_to: return 0.05;
        case A::applaud: return 0.05;
        case A::sit: return 0.1;
        default: return 0;
    }
}

double score(const AgentIntent& c, const Context& x) {
    const A a = c.action;
    const double p =
        ((traitTerm(a, x.traits) + moodTerm(a, x.mood)) + toneTerm(a, x.near, x.deep)) + nearbyBonus(c, x.nearby);
    const double attended = p + attentionTerm(a, x.attended);
    return (((situationTerm(a, x.world) + attended) + loveStatsPull(c, x.love)) + repeatPenalty(a, x.recent)) +
           baseScore(a);
}

// A statistic's pull: 2 x weight x (clamp(v) - centre).
double pull(double v, double centre, double weight) { return 2.0 * weight * (unitclamp::lowerFirst(v) - centre); }

}  // namespace

bool isInitiativeAction(AgentAction action) {
    switch (action) {
        case A::perform_signature:
        case A::initiate_duet:
        case A::attempt_bit:
        case A::pre_action_ritual: return true;
        default: return false;
    }
}

ToneCounts countTones(const std::vector<AgentMemory>& memories) {
    ToneCounts counts;
    for (const auto& m : memories) {
        ++counts[m.tone];
        for (const auto& tag : m.tags) ++counts[tag];
    }
    return counts;
}

double loveStatsPull(const AgentIntent& candidate, const std::optional<AgentLoveStats>& stats) {
    if (!stats) return 0;
    const AgentLoveStats& s = *stats;
    switch (candidate.action) {
        case A::perform_assigned_act: return pull(s.discipline, 0.4, 0.15) - pull(s.quietResolve, 0.5, 0.1);
        case A::perform_signature: return pull(s.fame, 0.5, 0.3);
        case A::refuse: return pull(s.resilience, 0.4, -0.2);
        case A::wander_to:
        case A::watch_flea:
        case A::sit: return pull(s.quietResolve, 0.4, 0.2);
        case A::join_flea:
        case A::initiate_duet: return pull(s.chemistry, 0.4, 0.28);
        case A::applaud: return pull(s.chemistry, 0.5, 0.1);
        case A::sleep: return 0;
        case A::micro_story_role: return pull(std::max(std::max(s.playfulness, s.quietResolve), s.wonder), 0.4, 0.22);
        case A::attempt_bit: return pull((s.wonder + (s.daringIdentity + s.playfulness)) / 3, 0.4, 0.25);
        case A::pre_action_ritual: return pull(s.wonder, 0.4, 0.22);
    }
    return 0;
}

FleaAgentDecision decide(const AgentInput& input, std::uint64_t seed) {
    const VoiceCard& card = input.voice_card;
    const std::string& self = card.flea_id;
    const auto& nearby = input.stage_state.nearby_flea_ids;

    // One generator serves both the wander target and the tie-break: its first value is theirs.
    const std::uint64_t choiceSeed = StableHash::djb2(self) + seed;
    SplitMix64 wander(choiceSeed);
    const std::uint64_t first = wander.next();
    const std::uint64_t second = wander.next();
    const AgentPosition wanderTarget(static_cast<double>(first % 1000) / 1000.0,
                                     static_cast<double>(second % 100) / 1000.0 + 0.55);

    std::optional<std::string> partner;
    for (const auto& id : nearby) {
        if (id != self) {
            partner = id;
            break;
        }
    }

    std::vector<AgentIntent> candidates;
    candidates.reserve(13);
    candidates.push_back(candidate(A::perform_assigned_act, 2, MoodDimensions(0.55, 0.5, 0.55, 0.5)));
    candidates.push_back(candidate(A::perform_signature, 3, MoodDimensions(0.62, 0.5, 0.6, 0.65)));
    candidates.push_back(candidate(A::refuse, 1, MoodDimensions(0.5, 0.55, 0.42, 0.5)));
    candidates.push_back(candidate(A::wander_to, 3, MoodDimensions(0.52, 0.5, 0.5, 0.5), std::nullopt, wanderTarget));
    if (partner) {
        candidates.push_back(candidate(A::join_flea, 2, MoodDimensions(0.5, 0.5, 0.55, 0.5), partner));
        candidates.push_back(candidate(A::watch_flea, 2, MoodDimensions(0.52, 0.5, 0.5, 0.5), partner));
        candidates.push_back(candidate(A::initiate_duet, 4, MoodDimensions(0.58, 0.5, 0.62, 0.55), partner));
    }
    candidates.push_back(candidate(A::applaud, 1, MoodDimensions(0.5, 0.5, 0.55, 0.5)));
    candidates.push_back(candidate(A::sit, 2, MoodDimensions(0.5, 0.45, 0.5, 0.5)));
    candidates.push_back(candidate(A::sleep, 4, MoodDimensions(0.5, 0.4, 0.48, 0.5)));
    candidates.push_back(candidate(A::micro_story_role, 6, MoodDimensions(0.5, 0.45, 0.55, 0.5)));
    candidates.push_back(candidate(A::attempt_bit, 2, MoodDimensions(0.58, 0.5, 0.58, 0.5)));
    const bool omenist = std::find(card.traits.begin(), card.traits.end(), "superstition_omenist") != card.traits.end();
    if (!card.superstitions.empty() || omenist) {
        candidates.push_back(candidate(A::pre_action_ritual, 1, MoodDimensions(0.5, 0.43, 0.5, 0.5)));
    }

    const auto& memories = input.memories_by_tier;
    Context context{.traits = Traits(card.traits),
                    .mood = input.mood,
                    .near = {},
                    .deep = {},
                    .attended = input.stage_state.player_attention_flea_id == self,
                    .nearby = nearby,
                    .world = input.world_snapshot,
                    .recent = input.recent_intents,
                    .love = input.love_stats};
    context.near.add(memories.immediate);
    context.near.add(memories.recent);
    context.deep.add(memories.long_term);
    context.deep.add(memories.legend);

    FleaAgentDecision decision;
    decision.debugScores.reserve(candidates.size());
    double best = -INFINITY;
    for (const auto& c : candidates) {
        const double s = score(c, context);
        decision.debugScores.push_back({c.action, s});
        best = std::max(best, s);
    }

    std::size_t tied[13];
    std::size_t tiedCount = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (std::fabs(decision.debugScores[i].score - best) < tieEpsilon) tied[tiedCount++] = i;
    }
    const std::size_t chosen = tiedCount == 1 ? tied[0] : tied[first % tiedCount];

    decision.intent = std::move(candidates[chosen]);
    std::stable_sort(decision.debugScores.begin(), decision.debugScores.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return decision;
}

AgentIntent tick(const AgentInput& input, std::uint64_t seed) { return decide(input, seed).intent; }

}  // namespace tinkertent::FleaAgentCore
