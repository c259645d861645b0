// The weight table: the weights by sign, by pair of kinds and by score, and the likelihood of a
// stretch of sentences from them.
#include <bit>
#include <cmath>

#include "Weighing.h"

namespace tinkertent::crisisreading {

WeightTable tableOf(std::span<const CrisisWeights::Weight> weights, float bias, bool own) {
    WeightTable t;
    t.bias = bias;
    if (own) {
        t.signs.reserve(weights.size());
        for (const auto& w : weights) t.signs.emplace_back(w.sign);
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        t.index.emplace(own ? std::string_view(t.signs[i]) : weights[i].sign, static_cast<std::uint32_t>(i));
        t.weights.push_back(weights[i].weight);
    }
    const auto weightOf = [&](const std::string& sign) {
        const auto it = t.index.find(sign);
        return it != t.index.end() ? t.weights[it->second] : 0.0F;
    };
    for (std::size_t a = 0; a < kKinds; ++a) {
        for (std::size_t b = 0; b < kKinds; ++b) {
            if (a != b) t.pairs[a][b] = weightOf(pairSign(a, b));
        }
    }
    for (int k = 1; k <= kHighestScoreSign; ++k)
        t.upToScore[k] = t.upToScore[k - 1] + weightOf("s:" + std::to_string(k));
    return t;
}

const WeightTable& builtIn() {
    static const WeightTable table = tableOf(CrisisWeights::weights(), CrisisWeights::bias(), false);
    return table;
}

void weigh(Sentence& s, const WeightTable& table) {
    forEachSign(s, [&](const std::string& sign) {
        if (const auto it = table.index.find(sign); it != table.index.end()) s.weights.push_back(it->second);
    });
    std::sort(s.weights.begin(), s.weights.end());
    s.weights.erase(std::unique(s.weights.begin(), s.weights.end()), s.weights.end());
    const auto cueTable = CrisisPatterns::cues();
    for (const std::size_t c : s.cues) s.kinds |= 1U << static_cast<unsigned>(cueTable[c].family);
    s.kinds |= s.pieces << std::size(kFamilyNames);
}

double likelihoodOf(const WeightTable& table, double weightSum, std::uint32_t kinds, int score) {
    double sum = table.bias + weightSum;
    for (std::uint32_t a = kinds; a != 0; a &= a - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(a));
        for (std::uint32_t b = a & (a - 1); b != 0; b &= b - 1)
            sum += table.pairs[k][static_cast<std::size_t>(std::countr_zero(b))];
    }
    sum += table.upToScore[static_cast<std::size_t>(std::clamp(score, 0, kHighestScoreSign))];
    return 1 / (1 + std::exp(-sum));
}

}  // namespace tinkertent::crisisreading
