// The stretches a text is weighed in, whole or sliding.
#include <bit>

#include "RulesScore.h"
#include "Weighing.h"

namespace tinkertent::crisisreading {
namespace {

// One part of a text (Sentence::part), weighed whole or sliding.
Weighing weighedPart(const WeightTable& table, const Sentences& sentences) {
    Weighing w;
    if (sentences.empty()) return w;
    std::size_t total = 0;
    for (const Sentence* s : sentences) total += s->count;
    if (total <= kWeighedWords) {
        std::vector<std::uint32_t> all;
        std::uint32_t kinds = 0;
        for (const Sentence* s : sentences) {
            all.insert(all.end(), s->weights.begin(), s->weights.end());
            kinds |= s->kinds;
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        double sum = 0;
        for (const std::uint32_t i : all) sum += table.weights[i];
        w.take(likelihoodOf(table, sum, kinds, bestScore(sentences)), (kinds & kOrdinaryKind) != 0);
        return w;
    }

    const std::size_t n = sentences.size();
    std::vector<int> alone(n);
    std::vector<int> best(n);
    forEachStretchStart(sentences, false, [&](std::size_t first, int a, int b) {
        alone[first] = a;
        best[first] = b;
    });
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (const std::uint32_t k : sentences[i]->weights) sum += table.weights[k];
        w.take(likelihoodOf(table, sum, sentences[i]->kinds, alone[i]), (sentences[i]->kinds & kOrdinaryKind) != 0);
    }

    // The stretch [first, end): how many of its sentences hold each weight and each kind, and the
    // highest score of a stretch of the rules starting in it (a window's largest, kept by a queue
    // of starts whose scores fall).
    std::vector<std::uint32_t> holding(table.weights.size());
    std::array<std::uint32_t, kKinds> kindCount{};
    std::uint32_t kinds = 0;
    double sum = 0;
    std::size_t words = 0;
    std::vector<std::size_t> highest;  // starts, their best scores falling
    std::size_t highestFront = 0;
    std::size_t end = 0;
    const auto enter = [&](const Sentence& s) {
        for (const std::uint32_t k : s.weights) {
            if (holding[k]++ == 0) sum += table.weights[k];
        }
        for (std::uint32_t bits = s.kinds; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(bits));
            if (kindCount[k]++ == 0) kinds |= 1U << k;
        }
        words += s.count;
    };
    const auto leave = [&](const Sentence& s) {
        for (const std::uint32_t k : s.weights) {
            if (--holding[k] == 0) sum -= table.weights[k];
        }
        for (std::uint32_t bits = s.kinds; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(bits));
            if (--kindCount[k] == 0) kinds &= ~(1U << k);
        }
        words -= s.count;
    };
    for (std::size_t first = 0; first < n; ++first) {
        // A stretch holds at least its first sentence, however long.
        while (end < n && (end == first || words + sentences[end]->count <= kWeighedWords)) {
            enter(*sentences[end]);
            while (highest.size() > highestFront && best[highest.back()] <= best[end]) highest.pop_back();
            highest.push_back(end++);
        }
        while (highest[highestFront] < first) ++highestFront;
        w.take(likelihoodOf(table, sum, kinds, best[highest[highestFront]]), (kinds & kOrdinaryKind) != 0);
        leave(*sentences[first]);
    }
    return w;
}

}  // namespace

Weighing weighed(const WeightTable& table, const Sentences& sentences) {
    Weighing w;
    for (std::size_t from = 0; from < sentences.size();) {
        std::size_t to = from + 1;
        while (to < sentences.size() && sentences[to]->part == sentences[from]->part) ++to;
        w.take(weighedPart(table, Sentences(sentences.begin() + static_cast<std::ptrdiff_t>(from),
                                            sentences.begin() + static_cast<std::ptrdiff_t>(to))));
        from = to;
    }
    // A list's item or a log's line alone as well: a line in someone's own words among everyday ones.
    for (std::size_t from = 0; from < sentences.size();) {
        std::size_t to = from + 1;
        while (to < sentences.size() && sentences[to]->item == sentences[from]->item) ++to;
        if (sentences[from]->item != 0 && (from > 0 || to < sentences.size()))
            w.take(weighedPart(table, Sentences(sentences.begin() + static_cast<std::ptrdiff_t>(from),
                                                sentences.begin() + static_cast<std::ptrdiff_t>(to))));
        from = to;
    }
    return w;
}

}  // namespace tinkertent::crisisreading
