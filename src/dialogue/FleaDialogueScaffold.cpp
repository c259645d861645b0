#include "FleaDialogueScaffold.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Text.h"

namespace tinkertent::FleaDialogueScaffold {
namespace {

struct Brief {
    std::string_view key;
    std::string_view outcome;
    std::string_view leanInto;
    std::string_view avoid;
    std::string_view toneHint;
};

constexpr std::array<Brief, 23> kBriefs{{
    {"clean_success", "the trick landed cleanly tonight.", "precision, calm pride, the feeling of a thing well-done.",
     "boasting, hype words, \"killed it\" framing.", "proud, understated."},
    {"spotlight_bloom", "the room and the flea breathed together.", "electricity, presence, being seen.",
     "ego, vanity, \"look at me\" framing.", "electric, present."},
    {"tender_recovery", "a near-fall, recovered with help.", "gratitude, soft hands, the catch.",
     "melodrama, self-pity, \"I almost died\" framing.", "tender, grateful."},
    {"comic_bit", "a small joke landed.", "timing, self-aware playfulness, the gasp-then-laugh.",
     "cruelty, smug delivery, \"I'm so funny\" framing.", "playful, slightly self-deprecating."},
    {"brave_attempt", "the flea tried something harder than usual.",
     "the reach, the choice to try, scary-but-worth-it.", "false bravado, \"look at me\" framing, denial of fear.",
     "brave, vulnerable."},
    {"growth_moment", "a tiny improvement over yesterday.", "patience, \"inch closer,\" tomorrow learning from today.",
     "hype framing, \"I leveled up,\" gaming language.", "wistful, patient."},
    {"strange_magic", "something mysterious happened — a glimpse, an omen.",
     "hush, the sense that something paid attention.", "explanation, debunking, \"I think it was just...\" framing.",
     "mysterious, unresolved."},
    {"bonding_moment", "trust formed with another flea.", "shared breath, the moment after the moment.",
     "romance tropes, possessive language.", "tender, warm."},
    {"soft_miss", "the flea missed but kindly.", "useful miss, \"tomorrow's mark,\" soft floor.",
     "crushed framing, shame, \"fail\" or \"broke\" language.", "wistful, never deflated."},
    {"player_gift", "the player gave the flea something small.", "being noticed, carrying it onstage, quiet gratitude.",
     "gushing, obligation framing.", "tender, grateful."},
    {"return_event", "the player came back after being away.",
     "hearth-warm welcome, \"knew you'd come back,\" picking up.",
     "guilt, \"where have you been,\" interrogation framing.", "cozy, welcoming."},
    {"refusal", "the flea is sitting this one out.", "in-character pace, body signal, sovereign rest.",
     "apology, \"I'm broken,\" self-deprecating language.", "in-character, no apology."},
    {"pre_action_ritual", "the flea is doing a tiny superstitious bit pre-performance.",
     "the count, the specific gesture, the \"always\" framing.", "ironic distance, \"I know it's silly\" framing.",
     "mysterious, ritual."},
    {"wander_thought", "the flea is mid-walk, observing the tent.", "small details, sensory texture, what they notice.",
     "grand statements, \"the meaning of it all\" framing.", "cozy, observational."},
    {"duet_spark", "two fleas found the same beat onstage.", "the shared timing, the bow-together moment.",
     "romance tropes, possessive framing.", "brave, sparked."},
    {"signature_moment", "a signature gesture clicked into the flea's stage identity.",
     "\"that felt like mine,\" the bow remembering.", "branding language, \"my brand is X\" framing.",
     "proud, certain."},
    {"discovery_memory", "the flea tried something for the first time.",
     "wide-eyed first-time, novelty, \"I'm allowed to be new at this.\"",
     "imposter framing, \"I'm a beginner so...\" excuses.", "curious, open."},
    {"mentor_bond", "a mentoring moment with a more experienced flea.",
     "respect, learning by watching, \"they steadied me.\"", "power-dynamic framing, deference language.",
     "tender, respectful."},
    {"warm_rivalry", "a friendly competitive beat with another flea.", "spurred-on energy, mutual sharpening.",
     "hostility, \"I hate them\" framing, jealousy tropes.", "playful, sharp."},
    {"quiet_resolve", "a quiet decision after a near-miss.", "\"I know where it bent,\" tomorrow's adjustment.",
     "grand vows, \"I'll never miss again\" framing.", "wistful, settled."},
    {"myth_seed", "a moment that could become troupe lore.", "the small detail that might be retold, hush after.",
     "legend-talk in the moment, \"this'll be famous\" framing.", "mysterious, hushed."},
    {"omen_memory", "a strange detail the flea will carry as omen.", "\"I'll remember the bell,\" the keeping of it.",
     "superstition-mocking, explanation framing.", "mysterious, kept."},
    {"player_seen", "the player noticed this specific flea, specifically.", "warm acknowledgement, \"you saw THAT.\"",
     "needy framing, \"finally\" language.", "tender, warmed."},
}};

std::string compose(std::string_view outcome, std::string_view leanInto, std::string_view avoid,
                    std::string_view toneHint) {
    std::string out;
    out.reserve(40 + outcome.size() + leanInto.size() + avoid.size() + toneHint.size());
    out.append("Outcome: ").append(outcome);
    out.append("\nLean into: ").append(leanInto);
    out.append("\nAvoid: ").append(avoid);
    out.append("\nTone hint: ").append(toneHint);
    return out;
}

}  // namespace

const std::array<std::string_view, 23>& canonicalOutcomes() {
    static const std::array<std::string_view, 23> keys = [] {
        std::array<std::string_view, 23> k{};
        std::transform(kBriefs.begin(), kBriefs.end(), k.begin(), [](const Brief& b) { return b.key; });
        return k;
    }();
    return keys;
}

std::string templateFor(std::string_view outcomeKey) {
    const std::string key = text::lowercased(outcomeKey);
    if (auto catalogued = FleaLocalizedStrings::string("dialogue.scaffold." + key, {})) return *catalogued;
    return bakedTemplate(key);
}

std::string bakedTemplate(std::string_view outcomeKey) {
    for (const Brief& b : kBriefs) {
        if (b.key == outcomeKey) return compose(b.outcome, b.leanInto, b.avoid, b.toneHint);
    }
    return compose(std::string(outcomeKey) + ".", "voice in-character, specific detail over generic feeling.",
                   "clinical language, hype, shame framing.", "in-character.");
}

bool hasDedicatedScaffold(std::string_view outcomeKey) {
    const std::string key = text::lowercased(outcomeKey);
    const auto& keys = canonicalOutcomes();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace tinkertent::FleaDialogueScaffold
