#include "DialogueLibrary.h"

#include <array>

#include "platform/foundation/FleaLocalizedStrings.h"

namespace tinkertent::DialogueLibrary {
namespace {

// One group's templates; {other} stands for the other flea's name. An optional channel is empty
// where the group has no line; `relationshipNeedsOther` drops the line when no flea is named.
struct Group {
    std::string_view name;
    std::string_view missingOther;  // what {other} reads without a named flea
    std::string_view thought;
    std::string_view colony;
    std::string_view diary;
    std::string_view gossip;
    std::string_view postShow;
    std::string_view relationship;
    bool relationshipNeedsOther;
};

constexpr std::array<Group, 13> kLineGroups{{
    {"cleanSuccess", "", "Clean as a bell.", "That one had corners.", "Tonight my feet knew the song before I did.", "",
     "A precise little bow closed the act.", "", false},
    {"spotlightBloom_playerSeen", "", "You saw that.", "The light found me.",
     "For one little second, I was the whole ring.", "", "The spotlight warmed a tiny performer.", "", false},
    {"tenderRecovery", "", "The audience stayed with me.", "The gasp turned soft.",
     "The hush did not leave; it held the wire steady.", "", "A wobble became a beloved recovery.",
     "{other} saw the recovery, not the wobble.", true},
    {"comicBit", "", "I invented that.", "Technically, that was theater.",
     "The hat went left, so naturally I became art.", "", "The tent laughed with the bit.",
     "{other} laughed with me. I am counting that.", true},
    {"braveAttempt", "", "Almost is flying.", "The leap was true.", "I touched the scary part and came back sparkling.",
     "", "The tent leaned forward for the attempt.", "", false},
    {"growthMoment", "", "Again, but softer.", "My feet learned something.",
     "My feet found the little answer hiding in the turn.", "", "A quiet correction changed tomorrow's practice.", "",
     false},
    {"strangeMagic_omenMemory_mythSeed", "", "The bell knew.", "That was not in rehearsal.",
     "Nobody touched it, but the silver bell rang at my bow.", "The shadow applauded. I saw it.",
     "The circus tucked away an omen.", "", false},
    {"bondingMoment_mentorBond_warmRivalry", "someone", "{other} waited.", "We bowed at the same time.",
     "A small stage gesture became trust.", "", "Two performers left the ring closer.",
     "{other} is steadier than the wire.", false},
    {"duetSpark", "we", "That felt like a duet.", "We found the same bow.", "The act briefly had two heartbeats.", "",
     "A shared trick left chemistry in the sawdust.", "{other} caught the timing with me.", false},
    {"quietResolve", "", "Tomorrow will notice.", "I know where it bent.",
     "I practiced the answer where nobody clapped.", "", "A private resolve settled backstage.", "", false},
    {"signatureMoment", "", "The bow remembered.", "That felt like mine.",
     "Something small and golden clicked into my name.", "", "A stage identity brightened.", "", false},
    {"softMiss", "", "Not tonight.", "The floor was polite.", "The floor was polite, and tomorrow kept my place.", "",
     "A soft miss passed gently.", "", false},
    {"discoveryMemory", "", "First time.", "I tried something new.",
     "The first time felt strange and wonderful \u2014 and then it felt like mine.", "",
     "A first attempt became a memory.", "", false},
}};

const Group& lineGroupOf(FleaOutcome o) {
    switch (o) {
        case FleaOutcome::cleanSuccess: return kLineGroups[0];
        case FleaOutcome::spotlightBloom:
        case FleaOutcome::playerSeen: return kLineGroups[1];
        case FleaOutcome::tenderRecovery: return kLineGroups[2];
        case FleaOutcome::comicBit: return kLineGroups[3];
        case FleaOutcome::braveAttempt: return kLineGroups[4];
        case FleaOutcome::growthMoment: return kLineGroups[5];
        case FleaOutcome::strangeMagic:
        case FleaOutcome::omenMemory:
        case FleaOutcome::mythSeed: return kLineGroups[6];
        case FleaOutcome::bondingMoment:
        case FleaOutcome::mentorBond:
        case FleaOutcome::warmRivalry: return kLineGroups[7];
        case FleaOutcome::duetSpark: return kLineGroups[8];
        case FleaOutcome::quietResolve: return kLineGroups[9];
        case FleaOutcome::signatureMoment: return kLineGroups[10];
        case FleaOutcome::softMiss: return kLineGroups[11];
        case FleaOutcome::discoveryMemory: return kLineGroups[12];
    }
    return kLineGroups[11];
}

std::string key(const Group& g, std::string_view channel) {
    std::string k = "dialogue.library.";
    k.append(g.name).append(".").append(channel);
    return k;
}

// The template of an optional channel for this call: none where the group has no line.
std::optional<std::string_view> optionalTemplate(std::string_view text, bool needsOther,
                                                 const std::optional<std::string>& other) {
    if (text.empty() || (needsOther && !other)) return std::nullopt;
    return text;
}

// The six lines of a group, each channel's text made by `mandatory(channel, template)` or
// `optional(channel, template or none)`.
template <class Mandatory, class Optional>
Lines build(const Group& g, const std::optional<std::string>& other, Mandatory mandatory, Optional optional) {
    return {
        .thought = mandatory("thought", g.thought),
        .colony = mandatory("colony", g.colony),
        .diary = mandatory("diary", g.diary),
        .gossip = optional("gossip", optionalTemplate(g.gossip, false, other)),
        .postShow = mandatory("post_show", g.postShow),
        .relationship = optional("relationship", optionalTemplate(g.relationship, g.relationshipNeedsOther, other)),
    };
}

std::string_view otherValue(const Group& g, const std::optional<std::string>& other) {
    return other ? std::string_view(*other) : g.missingOther;
}

}  // namespace

bool hasUnfilledPlaceholder(std::string_view text) {
    const std::size_t open = text.find('{');
    return open != std::string_view::npos && text.find('}', open + 1) != std::string_view::npos;
}

Lines bakedLines(FleaOutcome outcome, const std::optional<std::string>& other) {
    const Group& g = lineGroupOf(outcome);
    const FleaLocalizedStrings::Placeholder fill[] = {{"other", otherValue(g, other)}};
    return build(
        g, other, [&](std::string_view, std::string_view text) { return FleaLocalizedStrings::substitute(text, fill); },
        [&](std::string_view, std::optional<std::string_view> text) -> std::optional<std::string> {
            if (!text) return std::nullopt;
            return FleaLocalizedStrings::substitute(*text, fill);
        });
}

Lines lines(FleaOutcome outcome, const std::optional<std::string>& other) {
    const Group& g = lineGroupOf(outcome);
    const std::string_view value = otherValue(g, other);
    // The built-in templates are filled in one pass, so a name is never read as a placeholder;
    // a catalog's own text is offered the name only when there is one.
    const FleaLocalizedStrings::Placeholder fill[] = {{"other", value}};
    const FleaLocalizedStrings::Placeholders catalogFill =
        value.empty() ? FleaLocalizedStrings::Placeholders{} : FleaLocalizedStrings::Placeholders(fill);
    return build(
        g, other,
        [&](std::string_view channel, std::string_view text) {
            return FleaLocalizedStrings::string(key(g, channel), fill, text);
        },
        [&](std::string_view channel, std::optional<std::string_view> text) -> std::optional<std::string> {
            if (auto t = FleaLocalizedStrings::string(key(g, channel), catalogFill); t && !hasUnfilledPlaceholder(*t)) {
                return t;
            }
            if (!text) return std::nullopt;
            return FleaLocalizedStrings::substitute(*text, fill);
        });
}

}  // namespace tinkertent::DialogueLibrary
