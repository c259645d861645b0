#include "AgentRoster.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "agent/Residents.h"
#include "flea/ActKey.h"
#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaVoiceStyle.h"
#include "flea/ProgressionSpec.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

std::vector<std::string> hatTraits(std::string_view hat) {
    if (hat == "topHat") return {"theatrical"};
    if (hat == "crown") return {"proud"};
    if (hat == "bowler") return {"earnest"};
    if (hat == "propeller") return {"playful"};
    if (hat == "bandana") return {"daring"};
    return {};
}

std::string twoDecimals(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

}  // namespace

AgentRoster::AgentRoster(const CustomFleaStore& fleas, std::shared_ptr<const ProgressionSpec> progression)
    : fleas_(fleas), progression_(std::move(progression)) {}

std::vector<AgentRoster::Entry> AgentRoster::residents() {
    std::vector<Entry> out;
    out.reserve(Residents::count);
    for (const Resident& resident : Residents::rotationOrder) {
        const std::string name(resident.name);
        out.push_back({.fleaID = name, .card = residentCard(name), .act = std::string(resident.act)});
    }
    return out;
}

AgentRoster::Changes AgentRoster::pickUp() {
    Changes changes;
    const auto& fleas = fleas_.fleas();
    std::vector<Uuid> present;
    present.reserve(fleas.size());
    for (const auto& flea : fleas) {
        present.push_back(flea.id);
        std::string print = fingerprint(flea);
        const auto known = handed_.find(flea.id);
        if (known != handed_.end() && known->second.fingerprint == print) continue;
        std::string id = flea.id.toString();
        changes.registered.push_back({.fleaID = id, .card = customFleaVoiceCard(flea), .act = actKey(flea)});
        handed_[flea.id] = {std::move(print), std::move(id)};
    }
    std::sort(present.begin(), present.end());
    for (auto it = handed_.begin(); it != handed_.end();) {
        if (std::binary_search(present.begin(), present.end(), it->first)) {
            ++it;
            continue;
        }
        changes.removed.push_back(std::move(it->second.id));
        it = handed_.erase(it);
    }
    return changes;
}

std::string AgentRoster::actKey(const CustomFlea& flea) {
    std::string act = text::lowercased(flea.discoveredAct);
    if (act == "strongflea" || act == "powerlifter") return ActKey::strongman;
    return act;
}

VoiceCard AgentRoster::residentCard(const std::string& name) {
    return VoiceCard{.flea_id = name, .name = name, .voice_style = std::string(Residents::voiceStyle(name))};
}

std::string AgentRoster::fingerprint(const CustomFlea& flea) const {
    std::vector<std::string> traits = flea.customTraits;
    std::sort(traits.begin(), traits.end());
    std::string joinedTraits;
    for (std::size_t i = 0; i < traits.size(); ++i) joinedTraits += (i ? "," : "") + traits[i];
    std::string superstitions;
    for (std::size_t i = 0; i < flea.superstitions.size(); ++i) superstitions += (i ? "|" : "") + flea.superstitions[i];
    const std::string parts[] = {
        flea.name,
        flea.discoveredAct,
        flea.hatKind,
        joinedTraits,
        std::string(rawValue(flea.voiceStyle())),
        twoDecimals(flea.voicePitchSemitones),
        twoDecimals(flea.voiceTempo),
        twoDecimals(flea.voiceTexture),
        flea.normalizedAmbition().value_or(""),
        superstitions,
        std::to_string(flea.level(*progression_)),
    };
    std::string out;
    for (std::size_t i = 0; i < std::size(parts); ++i) out += (i ? "#" : "") + parts[i];
    return out;
}

VoiceCard AgentRoster::customFleaVoiceCard(const CustomFlea& flea) const {
    VoiceCard card{.flea_id = flea.id.toString(), .name = flea.name};
    card.traits = !flea.customTraits.empty() ? flea.customTraits : hatTraits(flea.hatKind);
    if (const auto style = enumFromName<FleaVoiceStyle>(flea.voiceStyleRaw.value_or(""))) {
        card.voice_style = std::string(label(*style));
    } else {
        card.voice_style = std::string(Residents::voiceStyle(actKey(flea)));
    }
    if (auto ambition = flea.normalizedAmbition()) {
        card.ambition = std::move(ambition);
    } else if (flea.level(*progression_) >= 5) {
        card.ambition = "to be remembered after the show";
    }
    card.superstitions = flea.superstitions;
    return card;
}

VoiceCard AgentRoster::voiceCard(const std::string& fleaID) const {
    if (const auto uuid = Uuid::parse(fleaID)) {
        for (const auto& flea : fleas_.fleas()) {
            if (flea.id == *uuid) return customFleaVoiceCard(flea);
        }
    }
    return residentCard(fleaID);
}

}  // namespace tinkertent
