#pragma once
// The weighed reading: the weights of CrisisWeights (or a trainer's) as they are looked up, what a
// stretch of sentences weighs as a likelihood, and the stretches a text is weighed in: a message
// of up to `kWeighedWords` words whole, as the weights were trained on whole messages; a longer
// text each sentence alone and each stretch of up to that many words, sliding, so that a long text
// neither adds up to a crisis nor hides one among everyday sentences.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread (the built-in table is made once, safely).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Sentence.h"
#include "Signs.h"
#include "chat/crisis/CrisisPatterns.h"
#include "chat/crisis/CrisisWeights.h"

namespace tinkertent::crisisreading {

// The weights as the weighing looks them up: by sign, and for the signs made of a stretch's kinds
// and score, by kind and by score.
struct WeightTable {
    std::vector<std::string> signs;                             // the signs of weights not built in
    std::unordered_map<std::string_view, std::uint32_t> index;  // by sign
    std::vector<float> weights;
    float bias = 0;
    std::array<std::array<float, kKinds>, kKinds> pairs{};  // "k:" signs, by kind bit
    std::array<float, kHighestScoreSign + 1> upToScore{};   // the "s:1" to "s:n" signs added up
};

// ----- the weight table (WeightTable.cpp) --------------------------------------------------------

// `own`: the signs are copied, for weights that do not live as long as the table.
WeightTable tableOf(std::span<const CrisisWeights::Weight> weights, float bias, bool own);

// The built-in weights (CrisisWeights).
const WeightTable& builtIn();

// Looks up the weights of a sentence's signs, and the kinds of its cues and pieces.
void weigh(Sentence& s, const WeightTable& table);

// A stretch of sentences as the weights take it: the distinct weights of its signs added up, the
// kinds it names, the rules' score of it, and whether it holds ordinary talk.
double likelihoodOf(const WeightTable& table, double weightSum, std::uint32_t kinds, int score);

inline constexpr std::uint32_t kOrdinaryKind = 1U << static_cast<unsigned>(CrisisPatterns::Family::ordinary);

// ----- the stretches (Weighing.cpp) ---------------------------------------------------------------

// The highest likelihood of any stretch of the sentences with no ordinary talk in it, and of any
// with: where the rules find ordinary talk in a stretch (a show, a holiday, rain to wait for), only a
// near-certain weighing overrules them.
struct Weighing {
    double plain = 0;
    double amidOrdinary = 0;
    void take(double likelihood, bool ordinary) {
        double& highest = ordinary ? amidOrdinary : plain;
        highest = std::max(highest, likelihood);
    }
    void take(const Weighing& other) {
        plain = std::max(plain, other.plain);
        amidOrdinary = std::max(amidOrdinary, other.amidOrdinary);
    }
    double highest() const { return std::max(plain, amidOrdinary); }
    bool crisis() const { return plain >= CrisisWeights::threshold() || amidOrdinary >= CrisisWeights::overOrdinary(); }
};

// Sentences of up to this many words are weighed together, as the weights were trained on whole
// messages; a longer text a stretch at a time.
inline constexpr std::size_t kWeighedWords = 60;

// The sentences as the weights take them, every one of them whatever its shape (a pasted document,
// code, a log or a table is weighed as any text, the weights having learnt them as everyday
// neighbours), each part alone (Sentence::part: a table's row is one), and a list's item or a log's
// line alone as well (Sentence::item): up to `kWeighedWords` words
// whole; more, each sentence alone and each with the sentences after it while they come to no more
// than that, so that a long text neither adds up to a crisis nor hides one among everyday sentences. The stretches
// slide: each sentence's weights are added as it comes into one and taken away as it leaves, so the reading takes time
// in proportion to the text.
Weighing weighed(const WeightTable& table, const Sentences& sentences);

}  // namespace tinkertent::crisisreading
