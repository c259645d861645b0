#include "FleaMemoryRanker.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>

#include "platform/foundation/Text.h"

namespace tinkertent::FleaMemoryRanker {
namespace {

// The 55 stop words, by length (none is longer than five letters).
constexpr std::array<std::string_view, 2> kStop1{"a", "i"};
constexpr std::array<std::string_view, 18> kStop2{"an", "or", "is", "be", "do", "to", "of", "in", "on",
                                                  "at", "by", "as", "he", "it", "we", "my", "me", "us"};
constexpr std::array<std::string_view, 17> kStop3{"the", "and", "but", "are", "was", "has", "had", "did", "for",
                                                  "you", "she", "his", "her", "its", "our", "him", "who"};
constexpr std::array<std::string_view, 13> kStop4{"were", "been", "have", "does", "with", "from", "they",
                                                  "this", "that", "your", "them", "what", "whom"};
constexpr std::array<std::string_view, 5> kStop5{"being", "these", "those", "their", "which"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view token) {
    for (const auto w : words) {
        if (w[0] == token[0] && w == token) return true;
    }
    return false;
}

constexpr std::array<bool, 128> kAsciiWord = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c) table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    return table;
}();

bool isWordScalar(UChar32 c) {
    if (c < 0x80) return kAsciiWord[static_cast<std::size_t>(c)];
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool longEnough(std::string_view token, bool ascii) {
    if (ascii) return token.size() >= 2;
    return text::characterCount(token) >= 2;
}

// Calls `emit` with every kept token of an already lower-cased text, in order.
template <class F>
void forEachToken(std::string_view lowered, F&& emit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lowered.data());
    const auto length = static_cast<std::int32_t>(lowered.size());
    std::int32_t i = 0;
    std::int32_t start = -1;
    bool ascii = true;
    const auto close = [&](std::int32_t end) {
        if (start < 0) return;
        const std::string_view token = lowered.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        if (longEnough(token, ascii) && !isStopword(token)) emit(token);
        start = -1;
    };
    while (i < length) {
        const std::int32_t at = i;
        UChar32 c = bytes[i];
        if (c < 0x80) {
            ++i;
        } else {
            U8_NEXT(bytes, i, length, c);  // an ill-formed sequence reads as a negative value: a separator
        }
        if (c >= 0 && isWordScalar(c)) {
            if (start < 0) {
                start = at;
                ascii = true;
            }
            if (c >= 0x80) ascii = false;
        } else {
            close(at);
        }
    }
    close(length);
}

double inverseDocumentFrequency(double totalDocs, double df) { return std::log((totalDocs - df + 0.5) / (df + 0.5) + 1.0); }

double termWeight(double idf, double tf, double dl, double avg, double k1, double b) {
    return idf * ((k1 + 1.0) * tf) / (k1 * (1.0 - b + b * dl / avg) + tf);
}

// The lines as token ids, for ranking and deduplicating many lines quickly: one flat list of
// ids, document d being tokens[starts[d] .. starts[d + 1]). Ids are handed out in order of first
// appearance; the views point into `lowered`, complete before any is taken.
// Token texts to small ids: open addressing over a power-of-two table, FNV-1a hashes.
class Interner {
public:
    // The id of the text, a new one (the count so far) when it is new; `added` says which.
    int intern(std::string_view token, bool& added) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t i = hash(token) & (slots_.size() - 1);
        while (slots_[i].id >= 0) {
            if (slots_[i].text == token) {
                added = false;
                return slots_[i].id;
            }
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = {token, static_cast<int>(count_)};
        added = true;
        return static_cast<int>(count_++);
    }
    // The id, or -1.
    int find(std::string_view token) const {
        if (slots_.empty()) return -1;
        std::size_t i = hash(token) & (slots_.size() - 1);
        while (slots_[i].id >= 0) {
            if (slots_[i].text == token) return slots_[i].id;
            i = (i + 1) & (slots_.size() - 1);
        }
        return -1;
    }

private:
    struct Slot {
        std::string_view text;
        int id = -1;
    };
    static std::size_t hash(std::string_view s) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
        for (const auto& slot : old) {
            if (slot.id < 0) continue;
            std::size_t i = hash(slot.text) & (slots_.size() - 1);
            while (slots_[i].id >= 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = slot;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

struct Corpus {
    std::string lowered;  // every line lower-cased, one after another
    Interner ids;
    std::vector<int> tokens;            // token ids in order, repeats kept
    std::vector<std::size_t> starts;    // one more than there are documents
    std::vector<int> documentFrequency;  // by id

    std::span<const int> document(std::size_t d) const {
        return std::span<const int>(tokens).subspan(starts[d], starts[d + 1] - starts[d]);
    }

    explicit Corpus(const std::vector<std::string>& lines) {
        std::vector<std::size_t> ends;
        ends.reserve(lines.size());
        std::size_t total = 0;
        for (const auto& line : lines) total += line.size();
        lowered.reserve(total + 16);
        for (const auto& line : lines) {
            if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                const std::size_t at = lowered.size();
                lowered.resize(at + line.size());
                char* out = lowered.data() + at;
                for (const char c : line) *out++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            } else {
                lowered += text::lowercased(line);
            }
            ends.push_back(lowered.size());
        }
        tokens.reserve(total / 5);
        starts.reserve(lines.size() + 1);
        std::vector<int> lastSeenIn;  // by id: the last document counted in its frequency
        std::size_t begin = 0;
        const std::string_view all(lowered);
        for (std::size_t doc = 0; doc < lines.size(); ++doc) {
            starts.push_back(tokens.size());
            forEachToken(all.substr(begin, ends[doc] - begin), [&](std::string_view token) {
                bool added = false;
                const int id = ids.intern(token, added);
                if (added) {
                    documentFrequency.push_back(0);
                    lastSeenIn.push_back(-1);
                }
                if (lastSeenIn[static_cast<std::size_t>(id)] != static_cast<int>(doc)) {
                    lastSeenIn[static_cast<std::size_t>(id)] = static_cast<int>(doc);
                    ++documentFrequency[static_cast<std::size_t>(id)];
                }
                tokens.push_back(id);
            });
            begin = ends[doc];
        }
        starts.push_back(tokens.size());
    }
};

// Which of the documents (in the order given) survive, by the Jaccard rule. Candidates are found
// through the rarest tokens of each set: two sets with a similarity of 0.8 or more always share a
// token among the first |S| - ceil(0.8 |S|) + 1 of each, rarest first.
std::vector<bool> survivors(const Corpus& corpus, const std::vector<std::size_t>& order) {
    // Each token as its place in the order rarest first, so sets sort by plain numbers.
    const auto& df = corpus.documentFrequency;
    std::vector<int> byRarity(df.size());
    std::iota(byRarity.begin(), byRarity.end(), 0);
    std::sort(byRarity.begin(), byRarity.end(), [&](int a, int b) {
        const int fa = df[static_cast<std::size_t>(a)];
        const int fb = df[static_cast<std::size_t>(b)];
        return fa != fb ? fa < fb : a < b;
    });
    std::vector<int> rarity(df.size());
    for (std::size_t r = 0; r < byRarity.size(); ++r) rarity[static_cast<std::size_t>(byRarity[r])] = static_cast<int>(r);

    std::vector<bool> kept(order.size(), false);
    std::vector<int> keptTokens;  // the kept sets one after another, set k from keptStarts[k]
    std::vector<std::size_t> keptStarts{0};
    keptTokens.reserve(corpus.tokens.size());
    std::vector<std::vector<int>> postings(df.size());  // rarity -> kept sets that have it in their prefix
    std::vector<std::size_t> seenBy;                    // by kept set: the probe that last saw it
    std::vector<int> set;
    const auto prefixLength = [](std::size_t size) { return size - (4 * size + 4) / 5 + 1; };
    for (std::size_t n = 0; n < order.size(); ++n) {
        set.clear();
        for (const int id : corpus.document(order[n])) set.push_back(rarity[static_cast<std::size_t>(id)]);
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        bool duplicate = false;
        if (!set.empty()) {
            const std::size_t prefix = prefixLength(set.size());
            for (std::size_t p = 0; p < prefix && !duplicate; ++p) {
                for (const int k : postings[static_cast<std::size_t>(set[p])]) {
                    auto& seen = seenBy[static_cast<std::size_t>(k)];
                    if (seen == n + 1) continue;
                    seen = n + 1;
                    const std::span<const int> other(keptTokens.data() + keptStarts[static_cast<std::size_t>(k)],
                                                     keptStarts[static_cast<std::size_t>(k) + 1] - keptStarts[static_cast<std::size_t>(k)]);
                    // Sizes too far apart can never reach the threshold.
                    const std::size_t small = std::min(set.size(), other.size());
                    const std::size_t large = std::max(set.size(), other.size());
                    if (5 * small < 4 * large) continue;
                    // shared / (|A| + |B| - shared) >= 4/5 needs 9 shared >= 4 (|A| + |B|); the walk
                    // stops as soon as what is left cannot get there.
                    const std::size_t needed = 4 * (set.size() + other.size());
                    std::size_t shared = 0;
                    const int* const aEnd = set.data() + set.size();
                    const int* const bEnd = other.data() + other.size();
                    for (const int *a = set.data(), *b = other.data(); a != aEnd && b != bEnd;) {
                        const auto left = static_cast<std::size_t>(std::min(aEnd - a, bEnd - b));
                        if (9 * (shared + left) < needed) break;
                        if (*a == *b) {
                            ++shared;
                            ++a;
                            ++b;
                        } else if (*a < *b) {
                            ++a;
                        } else {
                            ++b;
                        }
                    }
                    const std::size_t united = set.size() + other.size() - shared;
                    // shared / united >= 0.8, in whole numbers
                    if (5 * shared >= 4 * united) {
                        duplicate = true;
                        break;
                    }
                }
            }
        }
        if (duplicate) continue;
        kept[n] = true;
        const int index = static_cast<int>(keptStarts.size() - 1);
        const std::size_t prefix = set.empty() ? 0 : prefixLength(set.size());
        for (std::size_t p = 0; p < prefix; ++p) postings[static_cast<std::size_t>(set[p])].push_back(index);
        keptTokens.insert(keptTokens.end(), set.begin(), set.end());
        keptStarts.push_back(keptTokens.size());
        seenBy.push_back(0);
    }
    return kept;
}

std::vector<std::string> pick(const std::vector<std::string>& lines, const std::vector<std::size_t>& order,
                              const std::vector<bool>& kept) {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < order.size(); ++n) {
        if (kept[n]) out.push_back(lines[order[n]]);
    }
    return out;
}

}  // namespace

bool isStopword(std::string_view token) {
    switch (token.size()) {
        case 1: return among(kStop1, token);
        case 2: return among(kStop2, token);
        case 3: return among(kStop3, token);
        case 4: return among(kStop4, token);
        case 5: return among(kStop5, token);
        default: return false;
    }
}

std::vector<std::string> tokenize(std::string_view text) {
    std::vector<std::string> out;
    const std::string lowered = text::lowercased(text);
    forEachToken(lowered, [&](std::string_view token) { out.emplace_back(token); });
    return out;
}

std::vector<std::string> deduplicate(const std::vector<std::string>& lines) {
    const Corpus corpus(lines);
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    return pick(lines, order, survivors(corpus, order));
}

std::vector<std::string> rank(const std::vector<std::string>& memories, std::string_view query) {
    if (memories.empty()) return {};
    const std::string trimmed = text::trimmed(query);
    if (trimmed.empty()) return deduplicate(memories);

    const Corpus corpus(memories);
    const double totalDocs = static_cast<double>(memories.size());
    double sumLengths = 0;
    for (std::size_t d = 0; d < memories.size(); ++d) sumLengths += static_cast<double>(corpus.document(d).size());
    const double avg = std::max(sumLengths / totalDocs, 1.0);
    const BM25Index defaults({});

    // The query's tokens that occur in the corpus, with their idf, in order and with repeats.
    struct Term {
        int id;
        double idf;
    };
    std::vector<Term> terms;
    const std::string loweredQuery = text::lowercased(trimmed);
    forEachToken(loweredQuery, [&](std::string_view token) {
        const int id = corpus.ids.find(token);
        if (id < 0) return;
        const double df = corpus.documentFrequency[static_cast<std::size_t>(id)];
        terms.push_back({id, inverseDocumentFrequency(totalDocs, df)});
    });

    std::vector<double> scores(memories.size());
    for (std::size_t i = 0; i < memories.size(); ++i) {
        const auto doc = corpus.document(i);
        double score = 0;
        if (!doc.empty()) {
            const double dl = static_cast<double>(doc.size());
            for (const auto& term : terms) {
                const auto tf = std::count(doc.begin(), doc.end(), term.id);
                if (tf == 0) continue;
                score += termWeight(term.idf, static_cast<double>(tf), dl, avg, defaults.k1, defaults.b);
            }
        }
        scores[i] = score + positionBonus / static_cast<double>(i + 1);
    }
    std::vector<std::size_t> order(memories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return pick(memories, order, survivors(corpus, order));
}

BM25Index::BM25Index(const std::vector<std::string>& corpus) {
    documents.reserve(corpus.size());
    for (const auto& line : corpus) {
        auto& tokens = documents.emplace_back(tokenize(line));
        docLengths.push_back(static_cast<double>(tokens.size()));
        std::vector<std::string> unique = tokens;
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        for (auto& t : unique) ++documentFrequency[std::move(t)];
    }
    totalDocs = static_cast<double>(corpus.size());
    avgDocLength = corpus.empty() ? 0 : std::accumulate(docLengths.begin(), docLengths.end(), 0.0) / totalDocs;
}

double BM25Index::score(const std::vector<std::string>& query, std::size_t document) const {
    if (document >= documents.size()) return 0;
    const auto& doc = documents[document];
    if (doc.empty() || query.empty()) return 0;
    const double dl = docLengths[document];
    const double avg = std::max(avgDocLength, 1.0);
    double sum = 0;
    for (const auto& t : query) {
        const auto it = documentFrequency.find(t);
        if (it == documentFrequency.end() || it->second < 1) continue;
        const double idf = inverseDocumentFrequency(totalDocs, it->second);
        const auto tf = std::count(doc.begin(), doc.end(), t);
        if (tf == 0) continue;
        sum += termWeight(idf, static_cast<double>(tf), dl, avg, k1, b);
    }
    return sum;
}

}  // namespace tinkertent::FleaMemoryRanker
