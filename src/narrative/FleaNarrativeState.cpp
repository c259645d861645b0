#include "FleaNarrativeState.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <numeric>
#include <string_view>

#include "narrative/NarrativeJson.h"

namespace tinkertent {
namespace {

// How many of `size` items a query with this limit returns: max(limit, 0) at most.
std::size_t upTo(std::int64_t limit, std::size_t size) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(size)));
}

bool belongsTo(const FleaMemory& m, const FleaReference& flea) {
    return (flea.id && m.flea.id == flea.id) || m.flea.name == flea.name;
}

// Recall order: higher tier, then the greater score, then the newer memory; stable for the rest.
std::vector<FleaMemory> recall(const std::vector<FleaMemory>& all, const FleaReference& flea, std::int64_t limit,
                               const std::set<std::string>* traits) {
    struct Candidate {
        const FleaMemory* memory;
        double score;
    };
    std::vector<Candidate> found;
    for (const auto& m : all) {
        if (!belongsTo(m, flea)) continue;
        const double bias = traits ? FleaNarrativeState::traitBias(m, *traits) : 0;
        found.push_back({&m, m.importance + bias});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.memory->tier != b.memory->tier) return a.memory->tier > b.memory->tier;
        if (a.score != b.score) return a.score > b.score;
        return a.memory->createdAt > b.memory->createdAt;
    });
    const std::size_t n = upTo(limit, found.size());
    std::vector<FleaMemory> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(*found[i].memory);
    return out;
}

struct BiasRow {
    std::array<std::string_view, 2> traits;  // either one applies the row; unused places stay empty
    std::array<std::string_view, 4> tags;
    double amount;
};

bool sharesTag(const FleaMemory& m, const std::array<std::string_view, 4>& tags) {
    for (auto t : tags) {
        if (!t.empty() && m.hasTag(t)) return true;
    }
    return false;
}

std::vector<std::string_view> splitAtDoubleColon(std::string_view key) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = key.find("::", start);
        if (at == std::string_view::npos) break;
        parts.push_back(key.substr(start, at - start));
        start = at + 2;
    }
    parts.push_back(key.substr(start));
    return parts;
}

template <class T>
std::vector<T> newestFirst(std::vector<T> items, std::int64_t limit) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.createdAt > b.createdAt; });
    items.resize(upTo(limit, items.size()));
    return items;
}

}  // namespace

std::vector<FleaMemory> FleaNarrativeState::memoriesForFlea(const FleaReference& flea, std::int64_t limit) const {
    return recall(memories, flea, limit, nullptr);
}

std::vector<FleaMemory> FleaNarrativeState::memoriesForFleaBiased(const FleaReference& flea,
                                                                  const std::set<std::string>& traits,
                                                                  std::int64_t limit) const {
    return recall(memories, flea, limit, &traits);
}

double FleaNarrativeState::traitBias(const FleaMemory& memory, const std::set<std::string>& traits) {
    if (traits.empty()) return 0;
    static constexpr std::array<BiasRow, 8> rows{{
        {{"ambition_curious", ""}, {"mysterious", "omen", "recurring_motif", "learning"}, 0.06},
        {{"ambition_competitive", ""}, {"signature_move", "signature_moment", "clean_success", "brave_attempt"}, 0.06},
        {{"ambition_mellow", ""}, {"learning", "soft_miss", "quiet_practice", "bonding"}, 0.04},
        {{"superstition_omenist", ""}, {"omen", "strange_magic", "recurring_motif"}, 0.08},
        {{"superstition_skeptic", ""}, {"omen", "strange_magic"}, -0.04},
        {{"social_loner", ""}, {"quiet_practice", "learning"}, 0.04},
        {{"social_loner", ""}, {"bonding", "togetherness"}, -0.04},
        {{"social_duet", "social_crowd"}, {"bonding", "togetherness", "friendship_memory", "bond_memory"}, 0.06},
    }};
    double bias = 0;
    for (const auto& row : rows) {
        const bool traitHeld = std::any_of(row.traits.begin(), row.traits.end(), [&](std::string_view t) {
            return !t.empty() && traits.count(std::string(t)) != 0;
        });
        if (traitHeld && sharesTag(memory, row.tags)) bias += row.amount;
    }
    return std::min(std::max(bias, -0.2), 0.2);
}

std::optional<FleaDialogue> FleaNarrativeState::latestDialogue(const FleaReference& flea) const {
    if (flea.id) {
        if (auto it = lastDialogueByFleaID.find(*flea.id); it != lastDialogueByFleaID.end()) return it->second;
    }
    if (auto it = lastDialogueByFleaName.find(flea.name); it != lastDialogueByFleaName.end()) return it->second;
    return std::nullopt;
}

std::vector<FleaNarrativeState::BondEntry> FleaNarrativeState::topBonds(const FleaReference& flea,
                                                                        std::int64_t limit) const {
    const std::string key = flea.key();
    std::vector<BondEntry> kept;
    for (const auto& [pairKey, bond] : pairBonds) {
        const auto parts = splitAtDoubleColon(pairKey);
        if (parts.size() != 2) continue;
        if (parts[0] == key) {
            kept.push_back({std::string(parts[1]), bond});
        } else if (parts[1] == key) {
            kept.push_back({std::string(parts[0]), bond});
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const BondEntry& a, const BondEntry& b) { return a.bond.affection > b.bond.affection; });
    kept.resize(upTo(limit, kept.size()));
    return kept;
}

std::vector<FleaConversationExchange> FleaNarrativeState::conversationsForFlea(const std::string& name,
                                                                               std::int64_t limit) const {
    std::vector<FleaConversationExchange> matching;
    for (const auto& exchange : conversations) {
        const bool takesPart = std::any_of(exchange.participants.begin(), exchange.participants.end(),
                                           [&](const FleaReference& p) { return p.name == name; });
        if (takesPart) matching.push_back(exchange);
    }
    return newestFirst(std::move(matching), limit);
}

std::string FleaNarrativeState::diaryParagraphFor(const std::string& day) const {
    const auto it = diaryByDay.find(day);
    if (it == diaryByDay.end()) return {};
    std::string out;
    for (const auto& sentence : it->second) {
        if (!out.empty()) out += ' ';
        out += sentence;
    }
    return out;
}

FleaNarrativeState FleaNarrativeState::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    const auto uuidKey = [](std::string_view name) {
        auto id = Uuid::parse(name);
        if (!id) throw JsonDecodeError("not a UUID");
        return *id;
    };
    const auto textKey = [](std::string_view name) { return std::string(name); };
    const auto loveStats = [](JsonValue x) { return FleaLoveStats::fromJson(x); };
    const auto dialogue = [](JsonValue x) { return FleaDialogue::fromJson(x); };

    FleaNarrativeState s;
    s.recentEvents = r.optionalOr<std::vector<TinkertentEventRecord>>("recentEvents", {});
    s.memories = r.optionalOr<std::vector<FleaMemory>>("memories", {});
    narrativejson::readObjectInto(r, "loveStatsByFleaID", s.loveStatsByFleaID, uuidKey, loveStats);
    narrativejson::readObjectInto(r, "loveStatsByFleaName", s.loveStatsByFleaName, textKey, loveStats);
    narrativejson::readObjectInto(r, "relationshipAffection", s.relationshipAffection, textKey,
                                  [](JsonValue x) { return jsonRead<double>(x); });
    narrativejson::readObjectInto(r, "pairBonds", s.pairBonds, textKey,
                                  [](JsonValue x) { return FleaPairBond::fromJson(x); });
    narrativejson::readObjectInto(r, "lastDialogueByFleaID", s.lastDialogueByFleaID, uuidKey, dialogue);
    narrativejson::readObjectInto(r, "lastDialogueByFleaName", s.lastDialogueByFleaName, textKey, dialogue);
    s.troupeMyths = r.optionalOr<std::vector<TroupeMyth>>("troupeMyths", {});
    s.conversations = r.optionalOr<std::vector<FleaConversationExchange>>("conversations", {});
    narrativejson::readObjectInto(r, "diaryByDay", s.diaryByDay, textKey,
                                  [](JsonValue x) { return jsonRead<std::vector<std::string>>(x); });
    s.archivedSeasons = r.optionalOr<std::vector<TroupeMythArchive>>("archivedSeasons", {});
    return s;
}

nlohmann::ordered_json FleaNarrativeState::toJson() const {
    const auto uuidText = [](const Uuid& id) { return id.toString(); };
    const auto text = [](const std::string& k) { return k; };
    nlohmann::ordered_json j;
    j["recentEvents"] = narrativejson::array(recentEvents);
    j["memories"] = narrativejson::array(memories);
    j["loveStatsByFleaID"] = narrativejson::object(loveStatsByFleaID, uuidText);
    j["loveStatsByFleaName"] = narrativejson::object(loveStatsByFleaName, text);
    auto affection = nlohmann::ordered_json::object();
    for (const auto& [k, a] : relationshipAffection) affection[k] = a;
    j["relationshipAffection"] = std::move(affection);
    j["pairBonds"] = narrativejson::object(pairBonds, text);
    j["lastDialogueByFleaID"] = narrativejson::object(lastDialogueByFleaID, uuidText);
    j["lastDialogueByFleaName"] = narrativejson::object(lastDialogueByFleaName, text);
    j["troupeMyths"] = narrativejson::array(troupeMyths);
    j["conversations"] = narrativejson::array(conversations);
    auto diary = nlohmann::ordered_json::object();
    for (const auto& [day, sentences] : diaryByDay) diary[day] = sentences;
    j["diaryByDay"] = std::move(diary);
    j["archivedSeasons"] = narrativejson::array(archivedSeasons);
    return j;
}

}  // namespace tinkertent
