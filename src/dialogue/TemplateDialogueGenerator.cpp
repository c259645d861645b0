#include "TemplateDialogueGenerator.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "DialogueCache.h"
#include "TemplateLineBanks.h"
#include "agent/SplitMix64.h"
#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

constexpr std::string_view kGenericPrefix = "dialogue.template.generic.";
constexpr std::string_view kResidentPrefix = "dialogue.template.resident.";
constexpr std::string_view kSeasonalPrefix = "dialogue.template.seasonal.";
constexpr std::string_view kTraitPrefix = "dialogue.template.trait.";
constexpr std::string_view kTraitSeasonPrefix = "dialogue.template.trait_season.";
constexpr std::string_view kFallbackKey = "dialogue.template.fallback";

// The candidate list of one call: built-in lines by reference, catalog lines kept here.
struct Candidates {
    std::vector<const CandidateLine*> lines;
    std::deque<CandidateLine> fromCatalog;

    // A catalog bank under the key replaces the built-in lines (its tone words read as tones,
    // anything else as cozy); without one the built-in lines, if any, are taken as they are.
    void appendLocalized(std::string_view prefix, std::string_view bankKey, const std::vector<CandidateLine>* builtIn) {
        std::string catalogKey;
        catalogKey.reserve(prefix.size() + bankKey.size());
        catalogKey.append(prefix).append(bankKey);
        if (auto bank = FleaLocalizedStrings::lines(catalogKey)) {
            for (const auto& entry : bank->lines) {
                const auto tone = entry.tone ? enumFromName<AgentDialogueTone>(*entry.tone) : std::nullopt;
                fromCatalog.push_back({entry.text, tone.value_or(AgentDialogueTone::cozy)});
                lines.push_back(&fromCatalog.back());
            }
            return;
        }
        if (!builtIn) return;
        for (const auto& line : *builtIn) lines.push_back(&line);
    }
};

const std::vector<CandidateLine>* find(const TemplateBank& bank, const std::string& key) {
    const auto it = bank.find(key);
    return it == bank.end() ? nullptr : &it->second;
}

std::string joined(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + 1 + b.size());
    s.append(a).append(1, '_').append(b);
    return s;
}

Candidates compose(const DialogueRequest& request, std::optional<FleaSeason> season) {
    const std::string o = text::lowercased(request.outcome_kind);
    const std::string n = text::lowercased(request.voice_card.name);
    const auto& traits = request.voice_card.traits;
    Candidates c;

    const std::string residentKey = joined(n, o);
    c.appendLocalized(kResidentPrefix, residentKey, find(TemplateLineBanks::resident(), residentKey));

    if (season) {
        for (const auto& t : traits) {
            const std::string key = joined(joined(t, enumName(*season)), o);
            c.appendLocalized(kTraitSeasonPrefix, key, find(TemplateLineBanks::traitSeason(), key));
        }
    }

    for (const auto& t : traits) {
        const std::string key = joined(t, o);
        c.appendLocalized(kTraitPrefix, key, find(TemplateLineBanks::trait(), key));
    }

    const auto* generic = find(TemplateLineBanks::generic(), o);
    c.appendLocalized(kGenericPrefix, o, generic ? generic : &TemplateLineBanks::fallback());

    if (season) {
        const std::string key = joined(enumName(*season), o);
        c.appendLocalized(kSeasonalPrefix, key, find(TemplateLineBanks::seasonal(), key));
    }
    return c;
}

// Whether text placed at `at` starts a sentence: nothing but spaces between it and the start or a
// sentence's end.
bool startsSentence(const std::string& s, std::size_t at) {
    while (at > 0 && s[at - 1] == ' ') --at;
    return at == 0 || s[at - 1] == '.' || s[at - 1] == '!' || s[at - 1] == '?';
}

// A value that starts a sentence starts with a capital ("they" in "{partner} stayed close.").
void replaceAll(std::string& s, std::string_view token, std::string_view value) {
    const std::string capital = text::sentenceCased(value);
    for (std::size_t at = s.find(token); at != std::string::npos;) {
        const std::string shown = startsSentence(s, at) ? capital : std::string(value);
        s.replace(at, token.size(), shown);
        at = s.find(token, at + shown.size());
    }
}

// The first word of the first non-empty memory summary, split on spaces; "they" without one.
std::string partnerWord(const std::vector<AgentMemory>& memories) {
    for (const auto& m : memories) {
        if (m.summary.empty()) continue;
        const auto start = m.summary.find_first_not_of(' ');
        if (start == std::string::npos) return "they";
        const auto end = m.summary.find(' ', start);
        return m.summary.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return "they";
}

std::string substituteTokens(std::string text, const DialogueRequest& request) {
    if (text.find('{') == std::string::npos) return text;
    replaceAll(text, "{flea}", request.voice_card.name);
    if (text.find("{partner}") != std::string::npos)
        replaceAll(text, "{partner}", partnerWord(request.recent_memories));
    return text;
}

AgentDialogueLine standByLine(const DialogueRequest& request) {
    return AgentDialogueLine::make({
        .text = "...",
        .tone = AgentDialogueTone::cozy,
        .refers_to_memory_id = std::nullopt,
        .generated_by = AgentDialogueGenerator::template_,
        .cache_key = DialogueCache::makeCacheKey(request),
    });
}

}  // namespace

TemplateDialogueGenerator::TemplateDialogueGenerator() : season_(fleaSeason::current()) {}

TemplateDialogueGenerator::TemplateDialogueGenerator(std::optional<FleaSeason> season) : season_(season) {}

Task<FleaDialogueAvailability> TemplateDialogueGenerator::availability() {
    co_return FleaDialogueAvailability::available;
}

Task<DialogueGeneratorResult> TemplateDialogueGenerator::generate(DialogueRequest request, std::stop_token,
                                                                  LinesInUse inUse) {
    co_return line(request, inUse);
}

AgentDialogueLine TemplateDialogueGenerator::line(const DialogueRequest& request, const LinesInUse& inUse) {
    std::string ringKey;
    ringKey.reserve(request.flea_id.size() + 1 + request.outcome_kind.size());
    ringKey.append(request.flea_id).append(1, ':').append(request.outcome_kind);

    const Candidates c = compose(request, season_);
    if (c.lines.empty()) return standByLine(request);

    auto& ring = recentRings_[ringKey];
    std::vector<char> taken(c.lines.size(), 0);
    if (inUse) {
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string& text = c.lines[i]->text;
            taken[i] = text.find('{') == std::string::npos ? inUse(text) : inUse(substituteTokens(text, request));
        }
    }
    std::vector<std::size_t> candidates;
    candidates.reserve(c.lines.size());
    const auto gather = [&](bool leaveRecent, bool leaveTaken) {
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            if (leaveRecent && std::find(ring.begin(), ring.end(), i) != ring.end()) continue;
            if (leaveTaken && taken[i] != 0) continue;
            candidates.push_back(i);
        }
    };
    // Neither recent nor taken; then not taken; then not recent; then any.
    gather(true, true);
    if (candidates.empty()) gather(false, true);
    if (candidates.empty()) gather(true, false);
    if (candidates.empty()) gather(false, false);

    SplitMix64 rng(fnv1a64(ringKey) + request.seed);  // wraps modulo 2^64
    const std::size_t picked = candidates[rng.next() % candidates.size()];

    ring.push_back(picked);
    if (ring.size() > ringCapacity) ring.erase(ring.begin(), ring.end() - ringCapacity);

    const CandidateLine& chosen = *c.lines[picked];
    return AgentDialogueLine::make({
        .text = substituteTokens(chosen.text, request),
        .tone = chosen.tone,
        .refers_to_memory_id =
            request.recent_memories.empty() ? std::nullopt : std::optional(request.recent_memories.front().id),
        .generated_by = AgentDialogueGenerator::template_,
        .cache_key = DialogueCache::makeCacheKey(request),
    });
}

std::vector<CandidateLine> TemplateDialogueGenerator::candidates(const DialogueRequest& request) const {
    const Candidates c = compose(request, season_);
    std::vector<CandidateLine> out;
    out.reserve(c.lines.size());
    for (const auto* line : c.lines) out.push_back(*line);
    return out;
}

void TemplateDialogueGenerator::clearRing(std::optional<std::string_view> fleaId) {
    if (!fleaId) {
        recentRings_.clear();
        return;
    }
    std::string prefix(*fleaId);
    prefix += ':';
    std::erase_if(recentRings_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

std::vector<std::size_t> TemplateDialogueGenerator::ring(const std::string& ringKey) const {
    const auto it = recentRings_.find(ringKey);
    return it == recentRings_.end() ? std::vector<std::size_t>{} : it->second;
}

std::uint64_t TemplateDialogueGenerator::fnv1a64(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char byte : text) {
        h ^= byte;
        h *= 0x100000001b3ull;
    }
    return h;
}

// ----- export ---------------------------------------------------------------------------------------

namespace {

std::string escapeJSON(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

void appendBank(std::vector<std::string>& out, bool& first, const std::string& key,
                const std::vector<CandidateLine>& pack, std::string_view comment) {
    if (!first) out.back() += ',';
    first = false;
    out.push_back("    " + escapeJSON(key) + ": {");
    out.push_back("      \"comment\": " + escapeJSON(comment) + ",");
    out.push_back("      \"lines\": [");
    for (std::size_t i = 0; i < pack.size(); ++i) {
        std::string line = "        { \"text\": " + escapeJSON(pack[i].text) + ", \"tone\": \"";
        line.append(enumName(pack[i].tone)).append("\" }");
        if (i + 1 < pack.size()) line += ',';
        out.push_back(std::move(line));
    }
    out.push_back("      ]");
    out.push_back("    }");
}

}  // namespace

std::string TemplateDialogueGenerator::exportBanksAsJSON() {
    std::vector<std::string> out{"{", "  \"schema_version\": 1,", "  \"source_language\": \"en\",",
                                 "  \"namespaces\": {"};
    bool first = true;
    for (const auto& [outcome, lines] : TemplateLineBanks::generic()) {
        appendBank(out, first, std::string(kGenericPrefix) + outcome, lines,
                   "Generic any-flea lines for outcome '" + outcome + "'.");
    }
    for (const auto& [key, lines] : TemplateLineBanks::resident()) {
        appendBank(out, first, std::string(kResidentPrefix) + key, lines,
                   "Resident-specific lines keyed by '<flea>_<outcome>'.");
    }
    for (const auto& [key, lines] : TemplateLineBanks::seasonal()) {
        appendBank(out, first, std::string(kSeasonalPrefix) + key, lines,
                   "Seasonal flavour lines keyed by '<season>_<outcome>'.");
    }
    for (const auto& [key, lines] : TemplateLineBanks::trait()) {
        appendBank(out, first, std::string(kTraitPrefix) + key, lines,
                   "Trait-coloured lines keyed by '<trait>_<outcome>'.");
    }
    for (const auto& [key, lines] : TemplateLineBanks::traitSeason()) {
        appendBank(out, first, std::string(kTraitSeasonPrefix) + key, lines,
                   "Trait \u00d7 season interaction lines keyed by '<trait>_<season>_<outcome>'.");
    }
    appendBank(out, first, std::string(kFallbackKey), TemplateLineBanks::fallback(),
               "Used when an outcome has no bank entry at all (placeholder hums).");
    out.push_back("  }");
    out.push_back("}");

    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) text += '\n';
        text += out[i];
    }
    return text;
}

}  // namespace tinkertent
