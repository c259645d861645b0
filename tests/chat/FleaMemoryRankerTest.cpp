#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "chat/FleaMemoryRanker.h"

namespace tinkertent {
namespace {

using namespace FleaMemoryRanker;
using Lines = std::vector<std::string>;

TEST(FleaMemoryRanker, TokensAreLowerCasedWordRunsOfTwoOrMoreCharactersWithoutStopWords) {
    const struct {
        const char* text;
        Lines tokens;
    } cases[] = {
        {"Don't stop\u2014it's late!", {"don", "stop", "late"}},
        {"The ROPE was wet, and I fell", {"rope", "wet", "fell"}},
        {"snake_case-hyphen 42 x 7b", {"snake", "case", "hyphen", "42", "7b"}},
        {"Ça va? Été über alles", {"ça", "va", "été", "über", "alles"}},
        {"e\u0301 is one letter with its accent", {"one", "letter", "accent"}},  // "é" is one character
        {"\u00C9X", {"éx"}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenize(c.text), c.tokens) << c.text;
    EXPECT_TRUE(isStopword("whom"));
    EXPECT_FALSE(isStopword("rope"));
}

TEST(FleaMemoryRanker, NearDuplicatesGoByJaccardOfTokenSets) {
    // 5/6 alike: the later line goes; 4 of 6 alike: both stay.
    EXPECT_EQ(deduplicate({"ring rope fall crowd gasp", "ring rope fall crowd gasp wow"}),
              Lines{"ring rope fall crowd gasp"});
    EXPECT_EQ(deduplicate({"ring rope fall crowd gasp", "ring rope fall crowd wow"}),
              (Lines{"ring rope fall crowd gasp", "ring rope fall crowd wow"}));
    // Exactly 0.8 (4 of 5) is a duplicate.
    EXPECT_EQ(deduplicate({"ring rope fall crowd gasp", "ring rope fall crowd"}), Lines{"ring rope fall crowd gasp"});
    EXPECT_EQ(deduplicate({"Hmm.", "Hmm!"}), Lines{"Hmm."});
    EXPECT_EQ(deduplicate({"...", "!!", "..."}), (Lines{"...", "!!", "..."}));
    // Order of tokens and repeats do not matter: sets are compared.
    EXPECT_EQ(deduplicate({"gasp crowd ring", "ring ring crowd gasp"}), Lines{"gasp crowd ring"});
}

TEST(FleaMemoryRanker, TheIndexFollowsOkapiBM25) {
    const BM25Index index({"rope rope swing", "crowd cheered loudly tonight", "", "rope"});
    EXPECT_EQ(index.totalDocs, 4);
    EXPECT_EQ(index.docLengths, (std::vector<double>{3, 4, 0, 1}));
    EXPECT_DOUBLE_EQ(index.avgDocLength, 2.0);
    EXPECT_EQ(index.documentFrequency.at("rope"), 2);
    const double idf = std::log((4 - 2 + 0.5) / (2 + 0.5) + 1);
    const double expected = idf * (2.2 * 2) / (1.2 * (1 - 0.75 + 0.75 * 3 / 2.0) + 2);
    EXPECT_DOUBLE_EQ(index.score({"rope"}, 0), expected);
    EXPECT_DOUBLE_EQ(index.score({"rope", "rope"}, 0), 2 * expected);  // repeats count each time
    EXPECT_EQ(index.score({"rope"}, 2), 0);                            // an empty document
    EXPECT_EQ(index.score({}, 0), 0);
    EXPECT_EQ(index.score({"rope"}, 9), 0);  // past the corpus
    EXPECT_EQ(index.score({"tiger"}, 0), 0);
    // A token in every line still weighs something.
    const BM25Index all({"ring", "ring", "ring"});
    EXPECT_GT(all.score({"ring"}, 0), 0);
    EXPECT_DOUBLE_EQ(all.score({"ring"}, 0), std::log(0.5 / 3.5 + 1));
}

TEST(FleaMemoryRanker, RankingWeighsRelevanceAgainstPosition) {
    EXPECT_TRUE(rank({}, "rope").empty());
    const Lines memories{"The crowd cheered", "I wobbled on the rope", "Juggled three peas", "The crowd cheered!"};
    // A blank query, or one of stop words and single letters only: given order, without duplicates.
    for (const char* query : {" \n\t", "is it a? I", ""}) {
        EXPECT_EQ(rank(memories, query), (Lines{"The crowd cheered", "I wobbled on the rope", "Juggled three peas"}))
            << query;
    }
    EXPECT_EQ(rank(memories, "how was the rope?"),
              (Lines{"I wobbled on the rope", "The crowd cheered", "Juggled three peas"}));
    // Equal relevance: position decides.
    EXPECT_EQ(rank({"rope one", "rope two"}, "rope"), (Lines{"rope one", "rope two"}));
}

TEST(FleaMemoryRanker, RankingAgreesWithTheIndexOnRandomCorpora) {
    const Lines words{"ring",          "rope",      "crowd",      "gasp", "peas",      "cannon",
                      "tent",          "wobble",    "bow",        "the",  "a",         "juggle",
                      "\u00E9t\u00E9", "\u00DCBER", "na\u00EFve", "Ring", "ropes-end", "e\u0301"};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Lines memories(random() % 12);
        for (auto& m : memories) {
            const auto n = random() % 7;
            for (unsigned i = 0; i < n; ++i) m += words[random() % words.size()] + " ";
        }
        std::string query;
        for (unsigned i = 0; i < random() % 4; ++i) query += words[random() % words.size()] + " ";

        // The rule written out plainly with the public index.
        Lines expected;
        if (!memories.empty()) {
            std::vector<std::size_t> order(memories.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            if (query.find_first_not_of(' ') != std::string::npos) {
                const BM25Index index(memories);
                const auto q = tokenize(query);
                std::vector<double> score(memories.size());
                for (std::size_t i = 0; i < memories.size(); ++i) score[i] = index.score(q, i) + 0.3 / double(i + 1);
                std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return score[a] > score[b]; });
            }
            std::vector<std::vector<std::string>> kept;
            for (const auto i : order) {
                auto set = tokenize(memories[i]);
                std::sort(set.begin(), set.end());
                set.erase(std::unique(set.begin(), set.end()), set.end());
                const bool duplicate = !set.empty() && std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
                    Lines both;
                    std::set_intersection(k.begin(), k.end(), set.begin(), set.end(), std::back_inserter(both));
                    const double united = double(k.size() + set.size() - both.size());
                    return double(both.size()) / united >= 0.8;
                });
                if (duplicate) continue;
                kept.push_back(set);
                expected.push_back(memories[i]);
            }
        }
        ASSERT_EQ(rank(memories, query), expected) << "round " << round << " query " << query;
    }
}

}  // namespace
}  // namespace tinkertent
