#include "WizardModel.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "flea/ActKey.h"
#include "flea/FleaVoiceDefaults.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

constexpr double kPitchMin = -7, kPitchMax = 7;
constexpr double kTempoMin = 0.72, kTempoMax = 1.38;
constexpr double kTextureMin = 0, kTextureMax = 1;

std::size_t systemRandomIndex(std::size_t n) {
    static std::random_device device;
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(device);
}

}  // namespace

const std::array<std::string_view, 14>& WizardModel::builtInNames() {
    static const std::array<std::string_view, 14> names{"Zest",  "Jolt", "Crumb",  "Sprig",  "Twitch",
                                                        "Bitty", "Dash", "Pippin", "Wobble", "Flick",
                                                        "Glim",  "Mote", "Sprout", "Bean"};
    return names;
}

const std::array<WizardModel::Question, WizardModel::questionCount>& WizardModel::quizQuestions() {
    static const std::array<Question, questionCount> questions{{
        {"When you're nervous, you...",
         {{{"Take a deep breath", ActKey::tightrope},
           {"Swing through it", ActKey::trapeze},
           {"Charge straight ahead", ActKey::cannon},
           {"Snack your feelings", ActKey::strongman},
           {"Pace in circles", ActKey::unicycle},
           {"Laugh it off", ActKey::juggling},
           {"Get loud", ActKey::firebreather},
           {"Rev the little engine", ActKey::motorcycle}}}},
        {"Your ideal way to travel is...",
         {{{"A narrow, perfect line", ActKey::tightrope},
           {"Flying through the air", ActKey::trapeze},
           {"Launched like a projectile", ActKey::cannon},
           {"A very heavy cart", ActKey::strongman},
           {"A fast little wheel", ActKey::unicycle},
           {"Five things at once", ActKey::juggling},
           {"A trail of flame", ActKey::firebreather},
           {"Over a row of ramps", ActKey::motorcycle}}}},
        {"What do people love about you?",
         {{{"My calm", ActKey::tightrope},
           {"My grace", ActKey::trapeze},
           {"My confidence", ActKey::cannon},
           {"My reliability", ActKey::strongman},
           {"My energy", ActKey::unicycle},
           {"My humour", ActKey::juggling},
           {"My passion", ActKey::firebreather},
           {"My nerve", ActKey::motorcycle}}}},
    }};
    return questions;
}

std::string WizardModel::tally(const std::vector<std::string>& answers) {
    std::map<std::string, int> counts;
    for (const auto& act : answers) ++counts[act];
    std::string winner = ActKey::tightrope;
    int best = 0;
    // Answer order, and only a strictly greater count replaces the leader: ties go to the first.
    for (const auto& act : answers) {
        if (counts[act] > best) {
            best = counts[act];
            winner = act;
        }
    }
    return winner;
}

WizardModel::WizardModel(const ProgressionSpec& spec, CustomFleaStore& store, Preferences& prefs, const Clock& clock,
                         RandomIndex random)
    : voiceStyle(FleaVoiceDefaults::style(prefs)),
      voicePitchSemitones(FleaVoiceDefaults::pitch(prefs)),
      voiceTempo(FleaVoiceDefaults::tempo(prefs)),
      voiceTexture(FleaVoiceDefaults::texture(prefs)),
      spec_(spec),
      store_(store),
      prefs_(prefs),
      clock_(clock),
      random_(random ? std::move(random) : RandomIndex(systemRandomIndex)) {}

void WizardModel::randomizeName() {
    const auto& names = builtInNames();
    name = std::string(names[std::min(random_(names.size()), names.size() - 1)]);
}

Rgba WizardModel::chipColor(std::size_t paletteIndex) const {
    if (paletteIndex >= spec_.bodyPalette.size()) return {0, 0, 0, 1};
    const auto& rgb = spec_.bodyPalette[paletteIndex].bodyRGB;
    const auto component = [&](std::size_t i) { return i < rgb.size() ? rgb[i] : 0.0; };
    return {component(0), component(1), component(2), 1};
}

std::string_view WizardModel::sampleLine() const { return tinkertent::sampleLine(voiceStyle); }

std::string WizardModel::formatValue(double value, const char* format) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void WizardModel::pickTrait(const FleaTraitOption& option) {
    const auto& table = FleaInnerLifeOptions::traits();
    std::erase_if(pickedCustomTraits_, [&](const std::string& id) {
        const auto known = std::find_if(table.begin(), table.end(), [&](const auto& o) { return o.id == id; });
        return known != table.end() && known->family == option.family;
    });
    pickedCustomTraits_.insert(option.id);
}

void WizardModel::findMyAct() {
    if (step_ != 0 || !canFindAct()) return;
    FleaVoiceDefaults::setStyle(prefs_, voiceStyle);
    FleaVoiceDefaults::setPitch(prefs_, FleaVoiceDefaults::clamped(voicePitchSemitones, kPitchMin, kPitchMax));
    FleaVoiceDefaults::setTempo(prefs_, FleaVoiceDefaults::clamped(voiceTempo, kTempoMin, kTempoMax));
    FleaVoiceDefaults::setTexture(prefs_, FleaVoiceDefaults::clamped(voiceTexture, kTextureMin, kTextureMax));
    quizAnswers_.clear();
    step_ = 1;
}

std::string WizardModel::questionCounter() const {
    return "Question " + std::to_string(step_) + " of " + std::to_string(questionCount);
}

const WizardModel::Question* WizardModel::currentQuestion() const {
    if (step_ < 1 || step_ > static_cast<int>(questionCount)) return nullptr;
    return &quizQuestions()[static_cast<std::size_t>(step_ - 1)];
}

void WizardModel::answer(std::string_view actKey) {
    if (currentQuestion() == nullptr) return;
    quizAnswers_.emplace_back(actKey);
    if (step_ <= 2) {
        ++step_;
        return;
    }
    revealedAct_ = tally(quizAnswers_);
    step_ = revealStep;
}

const ProgressionSpec::ActSpec* WizardModel::revealedActSpec() const {
    if (!revealedAct_) return nullptr;
    const auto act = spec_.acts.find(*revealedAct_);
    return act == spec_.acts.end() ? nullptr : &act->second;
}

std::string WizardModel::revealedCallingName() const {
    const auto* act = revealedActSpec();
    if (act == nullptr) return {};
    return QString::fromStdString(act->callingName).toUpper().toStdString();
}

std::string WizardModel::welcomeLabel() const { return std::string(welcomeBefore) + name + std::string(welcomeAfter); }

void WizardModel::setName(std::string_view typed) {
    name =
        text::characterCount(typed) > maxNameCharacters ? text::prefix(typed, maxNameCharacters) : std::string(typed);
}

std::string WizardModel::nameCounter() const {
    return std::to_string(text::characterCount(name)) + "/" + std::to_string(maxNameCharacters);
}

CustomFlea WizardModel::makeFlea() const {
    std::vector<std::string> traits(pickedCustomTraits_.begin(), pickedCustomTraits_.end());  // ascending
    if (traits.size() > CustomFlea::maxTraits) traits.resize(CustomFlea::maxTraits);
    return CustomFlea::make(
        {
            .id = Uuid::random(),
            .name = name,
            .bodyColorIndex = bodyColorIndex,
            .hatKind = hatKindID,
            .discoveredAct = revealedAct_.value_or(ActKey::tightrope),
            .createdAt = clock_.now(),
            .customTraits = std::move(traits),
            .voiceStyleRaw = std::string(rawValue(voiceStyle)),
            .voicePitchSemitones = FleaVoiceDefaults::clamped(voicePitchSemitones, kPitchMin, kPitchMax),
            .voiceTempo = FleaVoiceDefaults::clamped(voiceTempo, kTempoMin, kTempoMax),
            .voiceTexture = FleaVoiceDefaults::clamped(voiceTexture, kTextureMin, kTextureMax),
            .ambition = ambitionText,
            .superstitions = {superstitionText},
            .xp = 0,
            .unlockedNodeIDs = {},
        },
        prefs_, clock_);
}

void WizardModel::welcome() {
    if (step_ != revealStep || finished_) return;
    store_.add(makeFlea());
    finished_ = true;
}

}  // namespace tinkertent
