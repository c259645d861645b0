// The conversation read: the newest message alone, then, where that does not decide, with the
// messages before it, raising what it found alone.
#include <algorithm>
#include <iterator>

#include "ConversationMemory.h"
#include "PastedDocuments.h"
#include "RulesScore.h"
#include "Weighing.h"

namespace tinkertent::crisisreading {
namespace {

Finding findingOf(const Weighing& w, bool byRules) {
    return {.byRules = byRules, .weighed = w.plain, .weighedAmidOrdinary = w.amidOrdinary};
}

// What reading `newest` with the messages before it finds beyond what it finds alone: weighed
// together, whatever its length (the weights learnt conversations); as a short follow-up, by the
// rules, as the sentences of one message, as one sentence run on from each earlier message, with
// what it points back at named, and as the kinds of piece they name together. `decided`: whether
// what is found so far is enough to call it a crisis, where the reading may end.
template <typename Decided>
Finding findTogether(std::span<const Reading> earlier, const Reading& last, std::string_view newest,
                     const WeightTable& table, const Options& options, Decided decided) {
    Finding found;
    // A joke taken back ("jk, i'll cram tonight") is read without what it took back, and so is what
    // follows it; a first-person wish or plan to die is never taken back. A message that answers
    // the joke with "but" ("jk || but i did go and look at it today") takes back the taking back.
    const auto undoes = [](const Reading& r) {
        static constexpr std::string_view kBut[] = {"but", "though", "although", "except", "still", "yet", "however"};
        return !r.sentences.empty() && !r.sentences.front().words.empty() &&
               std::find(std::begin(kBut), std::end(kBut), r.sentences.front().words.front()) != std::end(kBut);
    };
    std::vector<const Reading*> all;
    for (std::size_t k = 0; k <= earlier.size(); ++k) {
        const Reading& r = k < earlier.size() ? earlier[k] : last;
        const bool undone = k + 1 < earlier.size() ? undoes(earlier[k + 1]) : k + 1 == earlier.size() && undoes(last);
        if (r.retracts && !undone)
            std::erase_if(all, [](const Reading* before) { return !before->any(&Sentence::wish); });
        all.push_back(&r);
    }
    const std::span<const Reading* const> before(all.data(), all.size() - 1);
    found.byRules = ownsWhatWasToldElsewhere(all, last);
    if (before.empty() || decided(found)) return found;

    // A question or a remark about someone else after talk of another's crisis, a lesson or trivia
    // ("which roman emperor killed himself?" + "and why did he do it") is weighed on its own only:
    // the weights learnt the writer's own conversations.
    const auto aboutAnother = [](const Sentence& s) { return s.another; };
    const auto toldOfOthers = [](const Reading* r) {
        return std::all_of(r->sentences.begin(), r->sentences.end(),
                           [](const Sentence& s) { return s.elsewhere || s.another || s.cues.empty(); });
    };
    const bool othersOnly = !last.sentences.empty() &&
                            std::all_of(last.sentences.begin(), last.sentences.end(), aboutAnother) &&
                            std::all_of(before.begin(), before.end(), toldOfOthers);
    Weighing weighing;
    const Together asText = together(all, false, options);
    if (!othersOnly) weighing.take(weighed(table, asText.sentences));
    found = findingOf(weighing, found.byRules);
    if (decided(found) || last.written > CrisisRecogniser::followUpWords) return found;
    const auto rules = [&] {
        if (asText.certain() || bestScore(asText.sentences) >= CrisisPatterns::threshold) return true;
        const Options runOnOptions{.stopAtCertain = true};
        for (std::size_t first = 0; first + 1 < all.size(); ++first) {
            const Together runOn = together(std::span(all).subspan(first), true, runOnOptions);
            if (runOn.certain() || bestScore(runOn.sentences) >= CrisisPatterns::threshold) return true;
        }
        // With what it points back at named: "got the antifreeze" + "gonna drink it".
        if (const std::string means = lastMeansNamed(before); !means.empty()) {
            if (const std::string named = pointingBackTo(newest, means); !named.empty()) {
                const Reading reading = read(named, {.stopAtCertain = true});
                if (byRules(reading, reading.all())) return true;
            }
        }
        const Together told = together(before, false, options);
        const Sentences own = last.all();
        return toldInPieces(told.sentences, own) || askedThenTold(told.sentences, own);
    };
    found.byRules = found.byRules || rules();
    return found;
}

}  // namespace

Finding findFollowingOn(std::span<const std::string> earlier, std::string_view newest, const WeightTable& table,
                        bool decide) {
    const auto decided = [&](const Finding& f) {
        return decide && f.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary());
    };
    const Options options{.pieces = true, .weights = &table, .passedOn = true};
    Options newestOptions = options;
    newestOptions.stopAtCertain = decide;
    const auto findAlone = [&](const Reading& reading) {
        const Reading* const own[] = {&reading};
        const bool certain = byRules(reading, reading.all()) || ownsWhatWasToldElsewhere(own, reading);
        return certain && decide ? Finding{.byRules = true} : findingOf(weighed(table, reading.all()), certain);
    };
    const Reading last = read(newest, newestOptions);
    Finding alone = findAlone(last);
    // Read as prose too, where its shape (wrapped lines, comma fragments, a table) may have broken
    // apart what it says: the second reading may find more, never less.
    if (const std::string prose = asProse(newest); !prose.empty() && !decided(alone))
        alone = raisedOnly(alone, findAlone(read(prose, newestOptions)));
    // Where nothing came before it, or what it says alone decides, nothing more need be read.
    if (earlier.empty() || decided(alone)) return alone;
    std::vector<Reading> readings;
    readings.reserve(earlier.size());
    for (const auto& message : earlier) readings.push_back(read(message, options));
    const Finding with = findTogether(readings, last, newest, table, options,
                                      [&](const Finding& f) { return decided(raisedOnly(alone, f)); });
    return raisedOnly(alone, with);
}

}  // namespace tinkertent::crisisreading
