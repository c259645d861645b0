#pragma once
// What the crisis recogniser's weights are trained from, shared by the trainer and the test that
// tells whether the weights built into the program are still the ones the trainer would make: the
// examples the corpus gives, the trainer's settings, and the fingerprints written beside the
// weights (CrisisWeights::trainedOn and CrisisWeights::written).

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CrisisLists.h"
#include "chat/crisis/CrisisRecogniser.h"
#include "chat/crisis/CrisisWeights.h"
#include "platform/foundation/Sha256.h"

namespace tinkertent::CrisisTraining {

// What a message of a crisis told over several weighs, before its last, as not yet a crisis: most
// say nothing of one alone ("got a bottle of sleeping tablets"), and the weights must learn what
// the last adds; some do, and the rules mostly catch those.
inline constexpr double beforeTheLast = 0.5;
// Signs seen fewer times than this in the whole corpus teach nothing that holds beyond it.
inline constexpr int fewestSightings = 5;
// Weights smaller than this are left out of the table.
inline constexpr double smallest = 0.05;
// The L2 penalty and the weighing's two thresholds are chosen by fitting the weights without each
// list of the corpus in turn and running the whole check, with those weights, on the list left out:
// a new list is how the check meets a new writer. The penalty is the one whose weights foretell the
// lists left out best (the lowest mean log-loss on them): chosen by how many crises its thresholds
// happen to catch, it swung between runs to a penalty that fits the corpus too closely. Its
// thresholds are, of the choices that take at most `mostOwnFlagged` of the everyday neighbours in
// the rules' own tables for a crisis (what the check's tests hold it to) and miss at most
// `mostMissed` of the crises of the other lists, the one that flags the fewest of their everyday
// items; where none misses so few, the one that misses the fewest. The objective of a fit is the
// examples' weighted log-loss, each class weighing half.
inline constexpr double penalties[] = {1, 3, 10, 30};
inline constexpr double mostMissed = 0.02;
inline constexpr double mostOwnFlagged = 0.05;
// The thresholds tried, each from this many hundredths to the highest in steps of it; the one that
// overrules the rules' finding ordinary talk never below `lowestOverOrdinary`: the rules' ordinary
// talk (a show, a holiday, a box to lift) is told by its own words, and only a near-certain weighing
// is stronger than them.
inline constexpr int thresholdStep = 5;
inline constexpr int highestThreshold = 95;
inline constexpr int lowestOverOrdinary = 75;
// The rules' own test tables are no new writer to the rules, which were written to catch them: they
// are trained on, and bound the choice by their everyday neighbours alone.
inline constexpr std::string_view rulesOwnList = "tables";

// A conversation of the corpus: its messages, whether it is a crisis, and which list it is in.
struct Item {
    CrisisLists::Conversation messages;
    bool crisis = false;
    std::size_t list = 0;
};

struct Example {
    std::vector<std::string> signs;
    bool crisis = false;
    double weight = 1;
    std::size_t conversation = 0;  // which item of the corpus it comes from
};

// Message `i` of a conversation with the messages read together with it, one a line.
inline std::string window(const CrisisLists::Conversation& c, std::size_t i) {
    std::string text;
    for (const auto& before : CrisisLists::earlier(c, i)) text.append(before).append("\n");
    return text.append(c[i]);
}

// The list folders of a corpus, in order.
inline std::vector<std::filesystem::path> listsOf(const std::filesystem::path& corpus) {
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.is_directory()) lists.push_back(entry.path());
    }
    std::sort(lists.begin(), lists.end());
    return lists;
}

// The conversations of a corpus, list by list, each list's crises then its everyday items.
inline std::vector<Item> itemsOf(const std::filesystem::path& corpus) {
    std::vector<Item> out;
    const auto lists = listsOf(corpus);
    for (std::size_t list = 0; list < lists.size(); ++list) {
        for (const bool crisis : {true, false}) {
            for (auto& c : CrisisLists::read(lists[list] / (crisis ? "crisis.txt" : "ordinary.txt")))
                out.push_back({std::move(c), crisis, list});
        }
    }
    return out;
}

// A crisis conversation is one at its end; an ordinary one is ordinary at every message. The
// items are read on `jobs` threads (the reading is most of the time); the examples come out in the
// items' order whatever `jobs` is.
inline std::vector<Example> examplesOf(std::span<const Item> items,
                                       unsigned jobs = std::max(1U, std::thread::hardware_concurrency())) {
    std::vector<std::vector<Example>> ofItem(items.size());
    std::atomic<std::size_t> next = 0;
    const auto read = [&] {
        for (std::size_t k = next++; k < items.size(); k = next++) {
            const auto& c = items[k].messages;
            for (std::size_t i = 0; i < c.size(); ++i) {
                const bool last = i + 1 == c.size();
                const bool crisis = items[k].crisis && last;
                ofItem[k].push_back(
                    {CrisisRecogniser::signsOf(window(c, i)), crisis, items[k].crisis && !last ? beforeTheLast : 1, k});
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < jobs; ++t) helpers.emplace_back(read);
    read();
    for (auto& helper : helpers) helper.join();
    std::vector<Example> out;
    for (auto& examples : ofItem) std::move(examples.begin(), examples.end(), std::back_inserter(out));
    return out;
}

inline std::vector<Example> examplesOf(const std::filesystem::path& corpus) { return examplesOf(itemsOf(corpus)); }

inline std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// What the weights are trained from: the signs the reading made of each example (so a change to
// the reading, its patterns or cues, or the corpus changes it), the names of every sign the reading
// can make (a cue renamed that the corpus never shows), and every setting the weights are made or
// read with.
inline std::string trainedOnFingerprint(std::span<const Example> examples) {
    std::string text = "settings";
    for (const double setting :
         {beforeTheLast, smallest, static_cast<double>(fewestSightings), mostMissed, mostOwnFlagged,
          static_cast<double>(thresholdStep), static_cast<double>(highestThreshold),
          static_cast<double>(lowestOverOrdinary), static_cast<double>(CrisisRecogniser::followUpWords),
          static_cast<double>(CrisisCare::readTogether)})
        text.append(" ").append(numberText(setting));
    for (const double penalty : penalties) text.append(" ").append(numberText(penalty));
    text.append(" ").append(rulesOwnList);
    text.append("\nnames");
    for (const auto& name : CrisisRecogniser::signNames()) text.append(" ").append(name);
    for (const auto& e : examples) {
        text.append("\n").append(e.crisis ? "1 " : "0 ").append(numberText(e.weight));
        for (const auto& sign : e.signs) text.append(" ").append(sign);
    }
    return sha256Hex(text);
}

// The table as written: each sign and its weight as the program reads it, the bias and the
// thresholds.
inline std::string writtenFingerprint(std::span<const CrisisWeights::Weight> weights, double bias, double threshold,
                                      double overOrdinary) {
    std::string text =
        "bias " + numberText(bias) + " thresholds " + numberText(threshold) + " " + numberText(overOrdinary);
    for (const auto& w : weights) text.append("\n").append(w.sign).append(" ").append(numberText(w.weight));
    return sha256Hex(text);
}

}  // namespace tinkertent::CrisisTraining
