#pragma once
// Orders a flea's memory lines by their relevance to the user's message, for the few places in a
// chat prompt: Okapi BM25 over word tokens, a small bonus for lines near the front of the list,
// and near-duplicates dropped. Pure functions; the stop-word set is the only thing kept.
//
// Rules:
// - Tokens: the text lower-cased (full Unicode), split into maximal runs of letters, marks and
//   numbers (general categories L, M, N); everything else separates, so an apostrophe, hyphen or
//   underscore splits a word. Kept, in order with repeats: tokens of at least 2 characters that
//   are not one of the 55 stop words.
// - Score of line i: BM25 (k1 1.2, b 0.75, idf ln((N - df + 0.5) / (df + 0.5) + 1), average length
//   at least 1) plus 0.3 / (i + 1). Sorted best first; equal scores keep their order.
// - A blank query keeps the given order. Either way the result is deduplicated: a line with tokens
//   is dropped when the Jaccard similarity of its token set with a kept line's set is 0.8 or more;
//   a line without tokens is always kept.
//
// Thread contract: everything may run on any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tinkertent::FleaMemoryRanker {

inline constexpr double positionBonus = 0.3;
inline constexpr double duplicateSimilarity = 0.8;

bool isStopword(std::string_view token);

std::vector<std::string> tokenize(std::string_view text);

// The lines without near-duplicates, in their order.
std::vector<std::string> deduplicate(const std::vector<std::string>& lines);

// The lines best first, without near-duplicates.
std::vector<std::string> rank(const std::vector<std::string>& memories, std::string_view query);

struct BM25Index {
    double k1 = 1.2;
    double b = 0.75;
    std::vector<std::vector<std::string>> documents{};
    std::vector<double> docLengths{};
    double avgDocLength = 0;
    std::unordered_map<std::string, int> documentFrequency{};
    double totalDocs = 0;

    explicit BM25Index(const std::vector<std::string>& corpus);

    // 0 for a position past the corpus, an empty document or an empty query.
    double score(const std::vector<std::string>& query, std::size_t document) const;
};

}  // namespace tinkertent::FleaMemoryRanker
