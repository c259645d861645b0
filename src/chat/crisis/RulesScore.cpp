#include "RulesScore.h"

namespace tinkertent::crisisreading {

int scoreOf(const std::vector<std::size_t>& found, bool ownCues, bool apart) {
    using CrisisPatterns::Family;
    const auto table = CrisisPatterns::cues();
    const auto sumOf = [&](Family family) {
        int sum = 0;
        for (const std::size_t i : found) {
            if (table[i].family == family) sum += table[i].weight;
        }
        return sum;
    };
    int score = 0;
    int means = 0;
    int meansOnly = 0;  // the means family itself, the signs of it being one's own aside
    int meansCap = 0;
    int others = 0;  // what the other kinds of crisis cue weigh, beside which a means or a place counts
    bool ready = false;
    for (const auto& family : CrisisPatterns::familyCaps()) {
        const int sum = sumOf(family.family);
        if (family.family == Family::means || family.family == Family::ready) {
            means += sum;
            if (family.family == Family::means) {
                meansCap = family.cap;
                meansOnly = sum;
            }
            ready = ready || (family.family == Family::ready && sum > 0);
            continue;
        }
        const int capped = family.cap < 0 ? std::max(sum, family.cap) : std::min(sum, family.cap);
        // Wanting is a second kind of its own ("i want to crash my car").
        if (family.family == Family::wish && capped > 0) others += CrisisPatterns::secondKindWeight;
        else if (family.family != Family::self && capped > 0) others += capped;
        if (ownCues && (family.family == Family::self || family.family == Family::wish)) continue;
        score += capped;
    }
    // A means or a place alone is everyday talk ("sharpened all the knives today"), the writer or a
    // bare day beside it or not; made ready, or beside another kind of cue, it weighs in full.
    const bool second = ready || others >= CrisisPatterns::secondKindWeight;
    const bool toldApart = ready && apart && meansOnly >= CrisisPatterns::toldApartMeans;
    return score + std::min(means, toldApart ? CrisisPatterns::toldApartCap
                                   : second  ? meansCap
                                             : CrisisPatterns::meansAloneCap);
}

int bestScore(const Sentences& sentences, bool ownCues) {
    int best = 0;
    forEachStretchStart(sentences, ownCues, [&](std::size_t, int, int score) { best = std::max(best, score); });
    return best;
}

}  // namespace tinkertent::crisisreading
