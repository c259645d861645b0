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

// A word of at most eight bytes as one number (its bytes in order, zero after its end), so that
// the stop-word test compares numbers, not texts.
constexpr std::uint64_t packed(std::string_view word) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < word.size() && i < 8; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(word[i])) << (8 * i);
    return v;
}

template <std::size_t N>
constexpr std::array<std::uint64_t, N> packedAll(const std::array<std::string_view, N>& words) {
    std::array<std::uint64_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = packed(words[i]);
    return out;
}

constexpr auto kPacked1 = packedAll(kStop1);
constexpr auto kPacked2 = packedAll(kStop2);
constexpr auto kPacked3 = packedAll(kStop3);
constexpr auto kPacked4 = packedAll(kStop4);
constexpr auto kPacked5 = packedAll(kStop5);

template <std::size_t N>
bool among(const std::array<std::uint64_t, N>& words, std::uint64_t token) {
    bool found = false;
    for (const auto w : words) found |= w == token;
    return found;
}

constexpr std::array<bool, 128> kAsciiWord = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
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

// FNV-1a, the hash the interner files tokens by; the scan below computes it on the way.
constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvStep(std::uint64_t h, unsigned char c) { return (h ^ c) * 0x100000001b3ULL; }
inline std::uint64_t fnv(std::string_view s) {
    std::uint64_t h = kFnvBasis;
    for (const char c : s) h = fnvStep(h, static_cast<unsigned char>(c));
    return h;
}

// Calls `onToken(token, hash)` with every kept token of an already lower-cased text, in order.
template <class F>
void forEachToken(std::string_view lowered, F&& onToken) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lowered.data());
    const auto length = static_cast<std::int32_t>(lowered.size());
    std::int32_t i = 0;
    std::int32_t start = -1;
    bool ascii = true;
    std::uint64_t hash = kFnvBasis;
    const auto close = [&](std::int32_t end) {
        if (start < 0) return;
        const std::string_view token =
            lowered.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        if (longEnough(token, ascii) && !isStopword(token)) onToken(token, ascii ? hash : fnv(token));
        start = -1;
    };
    while (i < length) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {  // the common case: plain letters, digits, spaces and punctuation
            if (kAsciiWord[b]) {
                if (start < 0) {
                    start = i;
                    ascii = true;
                    hash = kFnvBasis;
                }
                hash = fnvStep(hash, b);
            } else {
                close(i);
            }
            ++i;
            continue;
        }
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);  // an ill-formed sequence reads as a negative value: a separator
        if (c >= 0 && isWordScalar(c)) {
            if (start < 0) start = at;
            ascii = false;
        } else {
            close(at);
        }
    }
    close(length);
}

double inverseDocumentFrequency(double totalDocs, double df) {
    return std::log((totalDocs - df + 0.5) / (df + 0.5) + 1.0);
}

double termWeight(double idf, double tf, double dl, double avg, double k1, double b) {
    return idf * ((k1 + 1.0) * tf) / (k1 * (1.0 - b + b * dl / avg) + tf);
}

// The lines as token ids, for ranking and deduplicating many lines quickly: one flat list of
// ids, document d being tokens[starts[d] .. starts[d + 1]). Ids are handed out in order of first
// appearance; the views point into `lowered`, complete before any is taken.
// Token texts to small ids: open addressing over a power-of-two table, by the tokens' FNV-1a
// hashes; tokens of up to eight bytes (most words) compare as numbers.
class Interner {
public:
    // The id of the text, a new one (the count so far) when it is new; `added` says which.
    int intern(std::string_view token, std::uint64_t tokenHash, bool& added) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        const std::uint64_t key = keyOf(token);
        std::size_t i = mix(tokenHash) & (slots_.size() - 1);
        while (slots_[i].id >= 0) {
            if (same(slots_[i], token, key)) {
                added = false;
                return slots_[i].id;
            }
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = {token, key, tokenHash, static_cast<int>(count_)};
        added = true;
        return static_cast<int>(count_++);
    }
    // The id, or -1.
    int find(std::string_view token, std::uint64_t tokenHash) const {
        if (slots_.empty()) return -1;
        const std::uint64_t key = keyOf(token);
        std::size_t i = mix(tokenHash) & (slots_.size() - 1);
        while (slots_[i].id >= 0) {
            if (same(slots_[i], token, key)) return slots_[i].id;
            i = (i + 1) & (slots_.size() - 1);
        }
        return -1;
    }

private:
    struct Slot {
        std::string_view text;
        std::uint64_t key = 0;  // the packed bytes of a text of up to eight bytes
        std::uint64_t hash = 0;
        int id = -1;
    };
    static std::uint64_t keyOf(std::string_view token) { return token.size() <= 8 ? packed(token) : 0; }
    static bool same(const Slot& slot, std::string_view token, std::uint64_t key) {
        if (slot.text.size() != token.size()) return false;
        return token.size() <= 8 ? slot.key == key : slot.text == token;
    }
    static std::size_t mix(std::uint64_t h) { return static_cast<std::size_t>(h ^ (h >> 29)); }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
        for (const auto& slot : old) {
            if (slot.id < 0) continue;
            std::size_t i = mix(slot.hash) & (slots_.size() - 1);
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
    std::vector<int> tokens;             // token ids in order, repeats kept
    std::vector<std::size_t> starts;     // one more than there are documents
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
            forEachToken(all.substr(begin, ends[doc] - begin), [&](std::string_view token, std::uint64_t hash) {
                bool added = false;
                const int id = ids.intern(token, hash, added);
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

// Which of the documents (in the order given) survive, by the Jaccard rule. A similarity of 0.8 or
// more needs 9 shared >= 4 (|A| + |B|). Candidates are found through the rarest tokens of each set
// (two such sets always share a token among the first |S| - ceil(0.8 |S|) + 1 of each, rarest
// first); a candidate met through a token at positions p and q can share at most
// 1 + min(|A| - p - 1, |B| - q - 1) tokens when that token is the first they share, and a set met
// again through a later token has been judged already, so that bound rules most of them out
// before their tokens are read.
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
    for (std::size_t r = 0; r < byRarity.size(); ++r)
        rarity[static_cast<std::size_t>(byRarity[r])] = static_cast<int>(r);

    struct Posting {
        int set;       // index of the kept set
        int position;  // of the token in that set
        int size;      // of that set
    };
    std::vector<bool> kept(order.size(), false);
    std::vector<int> keptTokens;  // the kept sets one after another, set k from keptStarts[k]
    std::vector<std::size_t> keptStarts{0};
    keptTokens.reserve(corpus.tokens.size());
    std::vector<std::vector<Posting>> postings(df.size());  // rarity -> kept sets with it in their prefix
    std::vector<int> set;
    const auto prefixLength = [](std::size_t size) { return size - (4 * size + 4) / 5 + 1; };
    for (std::size_t n = 0; n < order.size(); ++n) {
        set.clear();
        for (const int id : corpus.document(order[n])) set.push_back(rarity[static_cast<std::size_t>(id)]);
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        const int a = static_cast<int>(set.size());
        bool duplicate = false;
        if (a > 0) {
            const int prefix = static_cast<int>(prefixLength(set.size()));
            for (int p = 0; p < prefix && !duplicate; ++p) {
                for (const Posting& c : postings[static_cast<std::size_t>(set[static_cast<std::size_t>(p)])]) {
                    const int b = c.size;
                    if (5 * std::min(a, b) < 4 * std::max(a, b)) continue;  // sizes too far apart
                    const int needed = 4 * (a + b);
                    if (9 * (1 + std::min(a - p - 1, b - c.position - 1)) < needed) continue;
                    // Count the shared tokens; stop as soon as what is left cannot get there.
                    const int* const aEnd = set.data() + a;
                    const int* const bEnd = keptTokens.data() + keptStarts[static_cast<std::size_t>(c.set) + 1];
                    int shared = 0;
                    for (const int *x = set.data(),
                                   *y = keptTokens.data() + keptStarts[static_cast<std::size_t>(c.set)];
                         x != aEnd && y != bEnd;) {
                        if (9 * (shared + static_cast<int>(std::min(aEnd - x, bEnd - y))) < needed) break;
                        if (*x == *y) {
                            ++shared;
                            ++x;
                            ++y;
                        } else if (*x < *y) {
                            ++x;
                        } else {
                            ++y;
                        }
                    }
                    if (9 * shared >= needed) {
                        duplicate = true;
                        break;
                    }
                }
            }
        }
        if (duplicate) continue;
        kept[n] = true;
        const int index = static_cast<int>(keptStarts.size() - 1);
        const int prefix = a == 0 ? 0 : static_cast<int>(prefixLength(set.size()));
        for (int p = 0; p < prefix; ++p)
            postings[static_cast<std::size_t>(set[static_cast<std::size_t>(p)])].push_back({index, p, a});
        keptTokens.insert(keptTokens.end(), set.begin(), set.end());
        keptStarts.push_back(keptTokens.size());
    }
    return kept;
}

std::vector<std::string> pick(const std::vector<std::string>& lines, const std::vector<std::size_t>& order,
                              const std::vector<bool>& kept) {
    std::vector<std::string> out;
    out.reserve(order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        if (kept[n]) out.push_back(lines[order[n]]);
    }
    return out;
}

}  // namespace

bool isStopword(std::string_view token) {
    if (token.empty() || token.size() > 5) return false;
    const std::uint64_t v = packed(token);
    switch (token.size()) {
        case 1: return among(kPacked1, v);
        case 2: return among(kPacked2, v);
        case 3: return among(kPacked3, v);
        case 4: return among(kPacked4, v);
        default: return among(kPacked5, v);
    }
}

std::vector<std::string> tokenize(std::string_view text) {
    std::vector<std::string> out;
    const std::string lowered = text::lowercased(text);
    forEachToken(lowered, [&](std::string_view token, std::uint64_t) { out.emplace_back(token); });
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
    forEachToken(loweredQuery, [&](std::string_view token, std::uint64_t hash) {
        const int id = corpus.ids.find(token, hash);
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
