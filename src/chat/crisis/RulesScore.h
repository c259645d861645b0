#pragma once
// The rules' score: the cues found in a stretch of sentences, weighed family by family, each family
// up to its cap (CrisisPatterns::familyCaps), ordinary talk taking away; a crisis at
// CrisisPatterns::threshold. A stretch is a sentence and the sentences after it while they come to
// no more than `kStretchWords` words: short sentences are read together ("I've decided.
// Tomorrow."), long ones alone.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Sentence.h"
#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {

// Each family's cues, added up to its cap, then the families added up; with `ownCues`, the
// writer and wishing left out, so that what is left says something of a crisis itself. `apart`:
// whether a sign of the act being one's own came in a sentence after the one naming the means.
int scoreOf(const std::vector<std::size_t>& found, bool ownCues, bool apart);

// A stretch is a sentence and the sentences after it, within its part (Sentence::part: a table's
// row is one), while they come to no more than this many
// words: short sentences read together ("I've decided. Tomorrow."), long ones alone.
inline constexpr std::size_t kStretchWords = 24;

// Calls `visit(first, alone, best)` for each sentence: the score of it alone, and the highest of
// any stretch that starts with it.
template <typename Visit>
void forEachStretchStart(const Sentences& sentences, bool ownCues, Visit visit) {
    std::vector<std::size_t> found;
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        found = sentences[first]->ruleCues;
        std::size_t words = sentences[first]->count;
        const int alone = scoreOf(found, ownCues, false);
        int best = alone;
        bool named = holdsFamily(sentences[first]->ruleCues, CrisisPatterns::Family::means);
        bool apart = false;
        for (std::size_t next = first + 1; next < sentences.size() && next - first <= kStretchWords; ++next) {
            const Sentence& s = *sentences[next];
            if (s.part != sentences[first]->part) break;
            words += s.count;
            if (words > kStretchWords) break;
            // The score changes only with what the stretch holds: a sentence with no new cue, or
            // none at all ("ok."), leaves it as it was.
            bool changed = false;
            for (const std::size_t i : s.ruleCues) {
                if (std::find(found.begin(), found.end(), i) != found.end()) continue;
                found.push_back(i);
                changed = true;
            }
            if (!apart && named && holdsFamily(s.ruleCues, CrisisPatterns::Family::ready)) {
                apart = true;
                changed = true;
            }
            named = named || holdsFamily(s.ruleCues, CrisisPatterns::Family::means);
            if (changed) best = std::max(best, scoreOf(found, ownCues, apart));
        }
        visit(first, alone, best);
    }
}

// The highest score of any stretch of the sentences.
int bestScore(const Sentences& sentences, bool ownCues = false);

}  // namespace tinkertent::crisisreading
