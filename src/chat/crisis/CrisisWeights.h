#pragma once
// The weights of CrisisRecogniser's weighed reading: a logistic model over the signs a text is read
// by (CrisisRecogniser::signsOf), trained on the corpus in tools/crisis-weights.
// CrisisWeightsGenerated.cpp is made by that tool (make crisis-weights) and is not edited by hand:
// a change to the reading, its patterns or its cues is followed by training again.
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
// the settings), and of the table as written, the thresholds below with it. A test makes both again
// from what is here now, so a change to the reading, its patterns or cues, the corpus or a setting
// that was not followed by training again, or a weight or threshold edited by hand, shows.
std::string_view trainedOn();
std::string_view written();
// The likelihood at which the weighed reading takes a text for a crisis, and the higher one at which
// it overrules the rules' finding ordinary talk in the text. The trainer chooses them with the
// weights: the pair that, weighed by weights fitted without each list of the corpus in turn, misses
// the fewest crises of the lists left out, at most one in fifty, and of those flags the fewest
// everyday items.
double threshold();
double overOrdinary();

}  // namespace tinkertent::CrisisWeights
