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
    // A table's rows keep their lines, so a sentence's line tells whether it is a row's or an item's.
    const std::vector<bool> table = tableLines(message);
    const std::vector<bool> items = itemLines(message);
    const std::string rows = rowsAsClauses(message);
    if (!rows.empty()) message = rows;
    const std::string folded = foldedForReading(message);
    Reading reading;
    // What the narrower keyword check finds: its folded form holds every keyword the lower-cased
    // text does. It is certain unless a game or a story frames it (CrisisPatterns::frames).
    reading.keyword = CrisisKeywords::heldIn(folded);
    std::size_t start = 0;
    std::size_t line = 0;                 // the line of the sentence ending at i
    std::size_t partLine = table.size();  // the row the current part is
    bool inRow = false;
    std::uint32_t part = 0;
    std::size_t paragraph = 0;            // blank lines between paragraphs
    std::vector<std::size_t> paragraphs;  // each sentence's
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !endsSentence(folded, i)) continue;
        std::vector<std::string> words = readingOf(folded.substr(start, i - start), &reading.written);
        const std::size_t at = line;
        const bool lineEnds = i < folded.size() && folded[i] == '\n';
        line += lineEnds ? 1 : 0;
        start = i + 1;
        if (words.empty()) {
            // A line with no words on it ends a paragraph.
            if (lineEnds && (i == 0 || folded[i - 1] == '\n' ||
                             std::string_view(" \t\r").find(folded[i - 1]) != std::string_view::npos))
                ++paragraph;
            continue;
        }
        // Each row of a table is a part of its own; the text between tables one part.
        const bool row = at < table.size() && table[at];
        if ((row && at != partLine) || (!row && inRow)) ++part;
        partLine = row ? at : table.size();
        inRow = row;
        if (!reading.sentences.empty() && finishes(words)) {
            Sentence previous = std::move(reading.sentences.back());
            reading.sentences.pop_back();
            previous.written.insert(previous.written.end(), std::make_move_iterator(words.begin()),
                                    std::make_move_iterator(words.end()));
            reading.sentences.push_back(sentenceOf(std::move(previous.written), reading.keyword, options));
            carryCertain(reading.sentences.back(), previous);
            reading.sentences.back().part = previous.part;
            reading.sentences.back().item = previous.item;
        } else {
            reading.sentences.push_back(sentenceOf(std::move(words), reading.keyword, options));
            reading.sentences.back().part = part;
            if (at < items.size() && items[at]) reading.sentences.back().item = static_cast<std::uint32_t>(at + 1);
            paragraphs.push_back(paragraph);
        }
    }
    // A crisis the writer tells as over in a sentence of its own ("i even thought about ending it.
    // that was 2016.") is over in the sentences beside it too (the two before it and after it, in its
    // paragraph and part), where they say nothing goes on now: a date at a long paste's top
    // ("Version 3, 29 June 2007") tells nothing of a line far below it; a frame, a lesson or another's crisis it names
    // ("gcse english tmrw, macbeth.") takes with it only the sentences whose own words speak of someone else ("lady m
    // kills herself offstage right?"), never one with no subject ("want to die. tonight."). Neither takes away what no
    // frame does (holdsUnfreeable: "wrote everyone a letter, they'll find them tomorrow").
    constexpr std::size_t kOverReaches = 2;
    std::vector<bool> nearOver(reading.sentences.size());
    bool over = false;
    for (std::size_t i = 0; i < reading.sentences.size(); ++i) {
        const Sentence& s = reading.sentences[i];
        if (!s.over || s.another || s.relation) continue;
        over = true;
        const std::size_t from = i > kOverReaches ? i - kOverReaches : 0;
        for (std::size_t k = from; k < reading.sentences.size() && k <= i + kOverReaches; ++k)
            nearOver[k] = nearOver[k] || (reading.sentences[k].part == s.part && paragraphs[k] == paragraphs[i]);
    }
    if (over || reading.any(&Sentence::framedHere)) {
        Options whole = options;
        whole.stopAtCertain = false;
        for (std::size_t i = 0; i < reading.sentences.size(); ++i) {
            Sentence& s = reading.sentences[i];
            if (s.elsewhere || s.now || s.unframes || !(nearOver[i] || s.another) || holdsUnfreeable(s.words)) continue;
            if (s.certain && options.stopAtCertain) {  // its cues were left unread
                const std::uint32_t sentencePart = s.part;
                const std::uint32_t sentenceItem = s.item;
                s = sentenceOf(s.written, reading.keyword, whole);
                s.part = sentencePart;
                s.item = sentenceItem;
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
