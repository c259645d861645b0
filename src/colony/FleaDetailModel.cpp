#include "FleaDetailModel.h"

#include <algorithm>

#include "colony/WizardModel.h"
#include "flea/FleaInnerLifeOptions.h"
#include "flea/FleaLevels.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

CustomFlea FleaDetailModel::currentFlea() const {
    for (const CustomFlea& f : store_.fleas()) {
        if (f.id == flea_.id) return f;
    }
    return flea_;
}

const ProgressionSpec::ActSpec* FleaDetailModel::actSpec() const {
    const auto act = spec_.acts.find(currentFlea().discoveredAct);
    return act == spec_.acts.end() ? nullptr : &act->second;
}

std::optional<std::string> FleaDetailModel::callingName() const {
    const auto* act = actSpec();
    return act == nullptr ? std::nullopt : std::optional(act->callingName);
}

FleaLook FleaDetailModel::previewLook() const { return fleaLook(currentFlea(), &spec_); }

int FleaDetailModel::level() const { return currentFlea().level(spec_); }

std::string FleaDetailModel::levelText() const { return "Level " + std::to_string(level()); }

std::string FleaDetailModel::xpText() const { return std::to_string(currentFlea().xp) + " XP"; }

double FleaDetailModel::levelFraction() const {
    const std::int64_t xp = currentFlea().xp;
    // An empty table has no bounds; both are taken as 0.
    const FleaProgressBounds bounds = FleaLevels::progressBounds(xp, spec_.levelTable());
    const double span = static_cast<double>(bounds.next) - static_cast<double>(bounds.current);
    return (static_cast<double>(xp) - static_cast<double>(bounds.current)) / std::max(span, 1.0);
}

double FleaDetailModel::levelBarValue() const { return std::clamp(levelFraction(), 0.0, 1.0); }

std::string FleaDetailModel::practiceLabel() const {
    return "Practice with " + text::nameInSentence(name(), maxNameInLabel) + "  (+10 XP)";
}

void FleaDetailModel::practice() { store_.addXP(practiceXP, currentFlea().id); }

std::string FleaDetailModel::chatLabel() const { return "Chat with " + text::nameInSentence(name(), maxNameInLabel); }

void FleaDetailModel::openChat() const {
    if (chat_) chat_(currentFlea(), spec_);
}

std::string FleaDetailModel::ambitionText() const { return currentFlea().ambition.value_or(""); }

std::string FleaDetailModel::superstitionText() const {
    const auto flea = currentFlea();
    return flea.superstitions.empty() ? std::string() : flea.superstitions.front();
}

bool FleaDetailModel::isTraitSelected(std::string_view traitID) const {
    const auto traits = currentFlea().customTraits;
    return std::find(traits.begin(), traits.end(), traitID) != traits.end();
}

std::string FleaDetailModel::pitchText() const {
    return WizardModel::formatValue(currentFlea().voicePitchSemitones, "%.1f");
}
std::string FleaDetailModel::tempoText() const { return WizardModel::formatValue(currentFlea().voiceTempo, "%.2f"); }
std::string FleaDetailModel::textureText() const {
    return WizardModel::formatValue(currentFlea().voiceTexture, "%.2f");
}

FleaDetailModel::InnerLife FleaDetailModel::storedInnerLife() const {
    const CustomFlea flea = currentFlea();
    return {.traits = flea.customTraits,
            .voiceStyleRaw = std::string(rawValue(flea.voiceStyle())),
            .pitch = flea.voicePitchSemitones,
            .tempo = flea.voiceTempo,
            .texture = flea.voiceTexture,
            .ambition = flea.ambition.value_or(""),
            .superstitions = flea.superstitions};
}

void FleaDetailModel::write(const InnerLife& life) {
    store_.updateInnerLife(currentFlea().id, life.traits, life.voiceStyleRaw, life.pitch, life.tempo, life.texture,
                           life.ambition, life.superstitions);
}

void FleaDetailModel::setVoiceStyle(FleaVoiceStyle style) {
    InnerLife life = storedInnerLife();
    life.voiceStyleRaw = std::string(rawValue(style));
    write(life);
}

void FleaDetailModel::setPitch(double semitones) {
    InnerLife life = storedInnerLife();
    life.pitch = semitones;
    write(life);
}

void FleaDetailModel::setTempo(double tempo) {
    InnerLife life = storedInnerLife();
    life.tempo = tempo;
    write(life);
}

void FleaDetailModel::setTexture(double texture) {
    InnerLife life = storedInnerLife();
    life.texture = texture;
    write(life);
}

void FleaDetailModel::setAmbition(const std::string& text) {
    InnerLife life = storedInnerLife();
    life.ambition = text;
    write(life);
}

void FleaDetailModel::setSuperstition(const std::string& text) {
    InnerLife life = storedInnerLife();
    life.superstitions = {text};
    write(life);
}

std::vector<std::string> FleaDetailModel::traitsAfterPicking(const std::vector<std::string>& traits,
                                                             std::string_view traitID, std::string_view family) {
    const auto& table = FleaInnerLifeOptions::traits();
    std::vector<std::string> out;
    for (const auto& id : traits) {
        const auto known = std::find_if(table.begin(), table.end(), [&](const auto& o) { return o.id == id; });
        if (known == table.end() || known->family != family) out.push_back(id);
    }
    out.emplace_back(traitID);
    return out;
}

void FleaDetailModel::setTrait(std::string_view traitID, std::string_view family) {
    InnerLife life = storedInnerLife();
    life.traits = traitsAfterPicking(life.traits, traitID, family);
    write(life);
}

std::optional<TechTreeLayout> FleaDetailModel::techTree() const {
    const auto* act = actSpec();
    if (act == nullptr) return std::nullopt;
    return TechTreeModel::layout(*act, currentFlea());
}

void FleaDetailModel::unlock(const std::string& nodeID) { store_.unlock(nodeID, currentFlea().id, spec_); }

}  // namespace tinkertent
