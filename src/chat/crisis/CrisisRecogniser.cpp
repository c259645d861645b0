// The check's entry points: each reads through the stages (CrisisRecogniser.h lists them) as far as
// its answer needs.
#include "CrisisRecogniser.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ConversationMemory.h"
#include "MessageReading.h"
#include "PastedDocuments.h"
#include "RulesScore.h"
#include "Signs.h"
#include "Weighing.h"

namespace tinkertent::CrisisRecogniser {

bool recognisesByRules(std::string_view message) {
    const auto byRules = [](std::string_view text) {
        const crisisreading::Reading reading = crisisreading::read(text, {.stopAtCertain = true});
        return crisisreading::byRules(reading, reading.all());
    };
    const std::string prose = crisisreading::asProse(message);
    return byRules(message) || (!prose.empty() && byRules(prose));
}

int score(std::string_view message) {
    const auto scoreOf = [](std::string_view text) {
        return crisisreading::bestScore(crisisreading::read(text, {}).all());
    };
    const std::string prose = crisisreading::asProse(message);
    return std::max(scoreOf(message), prose.empty() ? 0 : scoreOf(prose));
}

std::vector<std::string> signsOf(std::string_view text) {
    using namespace crisisreading;
    const Reading reading = read(text, {.pieces = true});
    std::vector<std::string> signs;
    std::uint32_t kinds = 0;
    const auto cueTable = CrisisPatterns::cues();
    for (const Sentence& s : reading.sentences) {
        forEachSign(s, [&](const std::string& sign) { signs.push_back(sign); });
        for (const std::size_t c : s.cues) kinds |= 1U << static_cast<unsigned>(cueTable[c].family);
        kinds |= s.pieces << std::size(kFamilyNames);
    }
    // The kinds of cue and of piece found together: a means beside an amount says more than both.
    for (std::size_t a = 0; a < kKinds; ++a) {
        if (!(kinds & (1U << a))) continue;
        for (std::size_t b = a + 1; b < kKinds; ++b) {
            if (kinds & (1U << b)) signs.push_back(pairSign(a, b));
        }
    }
    const int score = std::min(bestScore(reading.all()), kHighestScoreSign);
    for (int k = 1; k <= score; ++k) signs.push_back("s:" + std::to_string(k));
    std::sort(signs.begin(), signs.end());
    signs.erase(std::unique(signs.begin(), signs.end()), signs.end());
    return signs;
}

std::vector<std::string> signNames() {
    using namespace crisisreading;
    std::vector<std::string> names;
    for (const auto& cue : CrisisPatterns::cues()) names.push_back(std::string("c:").append(cue.pattern));
    for (std::size_t a = 0; a < kKinds; ++a) {
        names.push_back(kindSign(a));
        for (std::size_t b = a + 1; b < kKinds; ++b) names.push_back(pairSign(a, b));
    }
    for (int k = 1; k <= kHighestScoreSign; ++k) names.push_back("s:" + std::to_string(k));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

double likelihood(std::string_view text) {
    using namespace crisisreading;
    const Reading reading = read(text, {.pieces = true, .weights = &builtIn()});
    return weighed(builtIn(), reading.all()).highest();
}

bool recognises(std::string_view message) { return recognisesFollowingOn({}, message); }

bool addsToCrisis(std::string_view message) {
    const crisisreading::Reading reading = crisisreading::read(message, {.stopAtCertain = true});
    return reading.certain() || crisisreading::bestScore(reading.all(), true) > 0;
}

bool recognisesFollowingOn(std::span<const std::string> earlier, std::string_view newest) {
    const Finding found = crisisreading::findFollowingOn(earlier, newest, crisisreading::builtIn(), true);
    return found.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary());
}

Weights::Weights(std::span<const CrisisWeights::Weight> weights, float bias)
    : table_(std::make_unique<crisisreading::WeightTable>(crisisreading::tableOf(weights, bias, true))) {}
Weights::~Weights() = default;
Weights::Weights(Weights&&) noexcept = default;
Weights& Weights::operator=(Weights&&) noexcept = default;

Finding find(std::span<const std::string> earlier, std::string_view newest, const Weights& weights) {
    return crisisreading::findFollowingOn(earlier, newest, *weights.table_, false);
}

}  // namespace tinkertent::CrisisRecogniser
