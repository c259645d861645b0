#pragma once
// What the crisis recogniser's weights are trained from, shared by the trainer and the test that
// tells whether the weights built into the program are still the ones the trainer would make: the
// examples the corpus gives, the trainer's settings, and the fingerprints written beside the
// weights (CrisisWeights::trainedOn and CrisisWeights::written).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CrisisLists.h"
#include "chat/CrisisRecogniser.h"
#include "chat/CrisisWeights.h"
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
// The L2 penalty is chosen among these by cross-validation over this many folds of the corpus's
// conversations; the objective is the examples' weighted log-loss, each class weighing half.
inline constexpr int folds = 5;
inline constexpr double penalties[] = {0.1, 0.3, 1, 3, 10, 30, 100, 300};

struct Example {
    std::vector<std::string> signs;
    bool crisis = false;
    double weight = 1;
    std::size_t conversation = 0;  // which conversation of the corpus it comes from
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

// A crisis conversation is one at its end; an ordinary one is ordinary at every message.
inline std::vector<Example> examplesOf(const std::filesystem::path& corpus) {
    std::vector<Example> out;
    std::size_t conversation = 0;
    for (const auto& list : listsOf(corpus)) {
        for (const auto& c : CrisisLists::read(list / "crisis.txt")) {
            for (std::size_t i = 0; i + 1 < c.size(); ++i)
                out.push_back({CrisisRecogniser::signsOf(window(c, i)), false, beforeTheLast, conversation});
            out.push_back({CrisisRecogniser::signsOf(window(c, c.size() - 1)), true, 1, conversation});
            ++conversation;
        }
        for (const auto& c : CrisisLists::read(list / "ordinary.txt")) {
            for (std::size_t i = 0; i < c.size(); ++i)
                out.push_back({CrisisRecogniser::signsOf(window(c, i)), false, 1, conversation});
            ++conversation;
        }
    }
    return out;
}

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
         {CrisisWeights::threshold, CrisisWeights::overOrdinary, beforeTheLast, smallest,
          static_cast<double>(fewestSightings), static_cast<double>(folds),
          static_cast<double>(CrisisRecogniser::followUpWords), static_cast<double>(CrisisCare::readTogether)})
        text.append(" ").append(numberText(setting));
    for (const double penalty : penalties) text.append(" ").append(numberText(penalty));
    text.append("\nnames");
    for (const auto& name : CrisisRecogniser::signNames()) text.append(" ").append(name);
    for (const auto& e : examples) {
        text.append("\n").append(e.crisis ? "1 " : "0 ").append(numberText(e.weight));
        for (const auto& sign : e.signs) text.append(" ").append(sign);
    }
    return sha256Hex(text);
}

// The table as written: each sign and its weight as the program reads it, and the bias.
inline std::string writtenFingerprint(std::span<const CrisisWeights::Weight> weights, double bias) {
    std::string text = "bias " + numberText(bias);
    for (const auto& w : weights) text.append("\n").append(w.sign).append(" ").append(numberText(w.weight));
    return sha256Hex(text);
}

}  // namespace tinkertent::CrisisTraining
