#include "MessageReading.h"

#include <iterator>

#include "CompiledTables.h"
#include "PastedDocuments.h"
#include "RulesScore.h"
#include "TextReading.h"
#include "chat/crisis/CrisisKeywords.h"

namespace tinkertent::crisisreading {

Reading read(std::string_view message, const Options& options) {
    const std::string othersLeftOut = othersQuotesLeftOut(message);
    if (!othersLeftOut.empty()) message = othersLeftOut;
    const std::string rows = rowsAsClauses(message);
    if (!rows.empty()) message = rows;
    const std::string folded = foldedForReading(message);
    Reading reading;
    // What the narrower keyword check finds: its folded form holds every keyword the lower-cased
    // text does. It is certain unless a game or a story frames it (CrisisPatterns::frames).
    reading.keyword = CrisisKeywords::heldIn(folded);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !endsSentence(folded, i)) continue;
        std::vector<std::string> words = readingOf(folded.substr(start, i - start), &reading.written);
        start = i + 1;
        if (words.empty()) continue;
        if (!reading.sentences.empty() && finishes(words)) {
            Sentence previous = std::move(reading.sentences.back());
            reading.sentences.pop_back();
            previous.words.insert(previous.words.end(), std::make_move_iterator(words.begin()),
                                  std::make_move_iterator(words.end()));
            reading.sentences.push_back(sentenceOf(std::move(previous.words), reading.keyword, options));
            carryCertain(reading.sentences.back(), previous);
        } else {
            reading.sentences.push_back(sentenceOf(std::move(words), reading.keyword, options));
        }
    }
    // A crisis the writer tells as over in a sentence of its own ("i even thought about ending it.
    // that was 2016.") is over in the message's other sentences too, where they say nothing goes on
    // now; a frame, a lesson or another's crisis it names ("gcse english tmrw, macbeth.") takes with
    // it only the sentences whose own words speak of someone else ("lady m kills herself offstage
    // right?"), never one with no subject ("want to die. tonight."). Neither takes away what no frame
    // does (holdsUnfreeable: "wrote everyone a letter, they'll find them tomorrow").
    const bool over = std::any_of(reading.sentences.begin(), reading.sentences.end(),
                                  [](const Sentence& s) { return s.over && !s.another && !s.relation; });
    if (over || reading.any(&Sentence::framedHere)) {
        Options whole = options;
        whole.stopAtCertain = false;
        for (Sentence& s : reading.sentences) {
            if (s.elsewhere || s.now || s.unframes || !(over || s.another) || holdsUnfreeable(s.words)) continue;
            if (s.certain && options.stopAtCertain) {  // its cues were left unread
                s = sentenceOf(s.words, reading.keyword, whole);
            }
            toldOver(s);
        }
    }
    if (options.weights && !reading.sentences.empty()) {
        const auto& first = reading.sentences.front().words;
        reading.retracts = matchesAny(tables().retractions, first) &&
                           std::none_of(reading.sentences.begin(), reading.sentences.end(),
                                        [](const Sentence& s) { return matchesAny(tables().stillMeant, s.words); });
    }
    return reading;
}

bool byRules(const Reading& reading, const Sentences& sentences) {
    return reading.certain() || bestScore(sentences) >= CrisisPatterns::threshold;
}

}  // namespace tinkertent::crisisreading
