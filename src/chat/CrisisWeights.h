#pragma once
// The weights of CrisisRecogniser's weighed reading: a logistic model over the signs a text is read
// by (CrisisRecogniser::signsOf), trained on the corpus in tools/crisis-weights. CrisisWeights.cpp is
// made by that tool (make crisis-weights) and is not edited by hand: a change to the reading, its
// patterns or its cues is followed by training again.
//
// Thread contract: constant tables; any thread.

#include <span>
#include <string_view>

namespace tinkertent::CrisisWeights {

struct Weight {
    std::string_view sign;
    float weight;
};

// Sorted by sign, each sign once.
std::span<const Weight> weights();
float bias();
// Fingerprints the trainer writes beside the weights (SHA-256, as hexadecimal text): of what they
// were trained from (the signs the reading made of the corpus, the names of every sign it can make,
// the settings, the thresholds below among them), and of the table as written. A test makes both
// again from what is here now, so a change to the reading, its patterns or cues, the corpus or a
// setting that was not followed by training again, or a weight edited by hand, shows.
std::string_view trainedOn();
std::string_view written();
// The likelihood at which the weighed reading takes a text for a crisis, the two classes weighing
// alike in training. Chosen on the corpus, cross-validated (the trainer prints what the check would
// miss and flag at each threshold), never on the held-out lists: from 0.7 down to here each step
// keeps more than twice as many of the corpus's crises as it flags everyday items; below, about as
// many, and a short everyday message that shares a crisis's words ("I won't be around") starts to
// be taken for one.
inline constexpr double threshold = 0.6;
// The likelihood at which it overrules the rules' finding ordinary talk in the text.
inline constexpr double overOrdinary = 0.8;

}  // namespace tinkertent::CrisisWeights
