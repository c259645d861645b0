// Messages read together: as the sentences of one text, or as one sentence run on from each.
#include "ConversationMemory.h"

namespace tinkertent::crisisreading {

Together together(std::span<const Reading* const> readings, bool runOn, const Options& options) {
    Together t;
    for (const Reading* r : readings) {
        t.keyword = t.keyword || r->keyword;
        for (const Sentence& s : r->sentences) t.framed = t.framed || s.framed;
        std::size_t from = 0;
        if (!t.sentences.empty() && !r->sentences.empty() && (runOn || finishes(r->sentences.front().words))) {
            std::vector<std::string> words = t.sentences.back()->written;
            const auto& next = r->sentences.front().written;
            words.insert(words.end(), next.begin(), next.end());
            t.joined.push_back(sentenceOf(std::move(words), true, options));
            carryCertain(t.joined.back(), *t.sentences.back());
            t.framed = t.framed || t.joined.back().framed;
            t.sentences.back() = &t.joined.back();
            from = 1;
        }
        for (std::size_t k = from; k < r->sentences.size(); ++k) t.sentences.push_back(&r->sentences[k]);
    }
    return t;
}

}  // namespace tinkertent::crisisreading
