#include "Text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace tinkertent::text {
namespace {

bool isPlainAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80 || c == '\r') return false;  // CR LF is one character
    }
    return true;
}

// A character break iterator per thread; creating one is costly, so it is made once and reused.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> bi(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(bi) : nullptr;
    }();
    return it.get();
}

// Calls visit(byteOffset) at each character boundary after the start; stops when it returns false.
template <class Visit>
void forEachBoundary(std::string_view s, Visit visit) {
    icu::BreakIterator* bi = characterIterator();
    if (bi == nullptr) {  // no break data: fall back to code points
        std::int32_t i = 0;
        const auto len = static_cast<std::int32_t>(s.size());
        while (i < len) {
            UChar32 c;
            U8_NEXT(s.data(), i, len, c);
            (void)c;
            if (!visit(static_cast<std::size_t>(i))) return;
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<std::int64_t>(s.size()), &status);
    if (U_FAILURE(status)) return;
    bi->setText(ut, status);
    if (U_SUCCESS(status)) {
        for (std::int32_t pos = bi->next(); pos != icu::BreakIterator::DONE; pos = bi->next()) {
            if (!visit(static_cast<std::size_t>(pos))) break;
        }
    }
    // Detach the iterator from the text before the text goes away.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    bi->setText(empty, status);
    utext_close(empty);
    utext_close(ut);
}

}  // namespace

bool isWhitespaceOrNewline(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string trimmed(std::string_view s) {
    const auto len = static_cast<std::int32_t>(s.size());
    std::int32_t start = 0;
    while (start < len) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(s.data(), next, len, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    std::int32_t end = len;
    while (end > start) {
        std::int32_t prev = end;
        UChar32 c;
        U8_PREV(s.data(), 0, prev, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = prev;
    }
    return std::string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::size_t characterCount(std::string_view s) {
    if (isPlainAscii(s)) return s.size();
    std::size_t count = 0;
    forEachBoundary(s, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string prefix(std::string_view s, std::size_t n) {
    if (isPlainAscii(s)) return std::string(s.substr(0, n));
    if (n == 0) return {};
    std::size_t count = 0, cut = s.size();
    forEachBoundary(s, [&](std::size_t pos) {
        if (++count == n) {
            cut = pos;
            return false;
        }
        return true;
    });
    return std::string(s.substr(0, cut));
}

std::string limitedWithEllipsis(std::string_view s, std::size_t limit) {
    if (characterCount(s) <= limit) return std::string(s);
    if (limit == 0) return {};
    return prefix(s, limit - 1) + "\u2026";
}

std::string lowercased(std::string_view s) {
    bool ascii = true;
    for (unsigned char c : s) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const auto ascii = [](std::string_view s) {
        for (unsigned char c : s) {
            if (c >= 0x80) return false;
        }
        return true;
    };
    if (ascii(a) && ascii(b)) return false;
    // Malformed text is equal only to itself: its replacement characters would match any other.
    const auto valid = [](std::string_view s) {
        const auto len = static_cast<std::int32_t>(s.size());
        for (std::int32_t i = 0; i < len;) {
            UChar32 c;
            U8_NEXT(s.data(), i, len, c);
            if (c < 0) return false;
        }
        return true;
    };
    if (!valid(a) || !valid(b)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    const auto normal = [&](std::string_view s) {
        icu::UnicodeString u = nfc->normalize(
            icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size()))), status);
        std::string out;
        u.toUTF8String(out);
        return out;
    };
    const std::string na = normal(a), nb = normal(b);
    return U_SUCCESS(status) && na == nb;
}

namespace {

// Letters of other scripts that look like plain Latin ones, and marks that stand in for an
// apostrophe; each read as what it imitates.
char32_t lookalikeOf(char32_t c) {
    switch (c) {
        case 0x2018:
        case 0x2019:
        case 0x201B:
        case 0x2032:
        case 0x2035:
        case 0x02B9:
        case 0x02BB:
        case 0x02BC:
        case 0x02BD:
        case 0x02C8:
        case 0x00B4:
        case 0x0060:
        case 0x055A:
        case 0x05F3:
        case 0xA78C: return U'\'';
        case 0x0430:
        case 0x03B1:
        case 0x0251: return U'a';
        case 0x0441: return U'c';
        case 0x0501: return U'd';
        case 0x0435: return U'e';
        case 0x0261: return U'g';
        case 0x04BB: return U'h';
        case 0x0456:
        case 0x03B9:
        case 0x0131: return U'i';
        case 0x0458: return U'j';
        case 0x043A:
        case 0x03BA: return U'k';
        case 0x04CF: return U'l';
        case 0x043E:
        case 0x03BF: return U'o';
        case 0x0440:
        case 0x03C1: return U'p';
        case 0x0455: return U's';
        case 0x03C5: return U'u';
        case 0x03BD: return U'v';
        case 0x0445:
        case 0x03C7: return U'x';
        case 0x0443: return U'y';
        default: return c;
    }
}

}  // namespace

std::string lookalikeFolded(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::Normalizer2* decomposing = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return lowercased(s);
    const icu::UnicodeString in =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
    // Compatibility forms, case and invisible characters first; then accents come apart from
    // their letters and are dropped.
    const icu::UnicodeString folded = decomposing->normalize(folding->normalize(in, status), status);
    if (U_FAILURE(status)) return lowercased(s);
    icu::UnicodeString plain;
    for (std::int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_ENCLOSING_MARK) continue;
        plain.append(static_cast<UChar32>(lookalikeOf(static_cast<char32_t>(c))));
    }
    std::string out;
    plain.toUTF8String(out);
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string capitalized(std::string_view s) {
    const icu::UnicodeString in =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
    const icu::Locale& root = icu::Locale::getRoot();
    icu::UnicodeString out;
    std::int32_t i = 0;
    while (i < in.length()) {
        if (u_isUWhiteSpace(in.char32At(i))) {
            out.append(in.char32At(i));
            i = in.moveIndex32(i, 1);
            continue;
        }
        // One word: its first character upper-cased, the rest lower-cased as a whole (so context
        // rules such as the final sigma apply).
        const std::int32_t second = in.moveIndex32(i, 1);
        std::int32_t end = second;
        while (end < in.length() && !u_isUWhiteSpace(in.char32At(end))) end = in.moveIndex32(end, 1);
        icu::UnicodeString first(in, i, second - i);
        icu::UnicodeString rest(in, second, end - second);
        out.append(first.toUpper(root)).append(rest.toLower(root));
        i = end;
    }
    std::string result;
    out.toUTF8String(result);
    return result;
}

std::string sentenceCased(std::string_view s) {
    const icu::UnicodeString in =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
    for (std::int32_t i = 0; i < in.length(); i = in.moveIndex32(i, 1)) {
        if (!u_isalpha(in.char32At(i))) continue;
        const std::int32_t next = in.moveIndex32(i, 1);
        icu::UnicodeString out(in, 0, i);
        out.append(icu::UnicodeString(in, i, next - i).toUpper(icu::Locale::getRoot()));
        out.append(icu::UnicodeString(in, next));
        std::string result;
        out.toUTF8String(result);
        return result;
    }
    return std::string(s);
}

std::string isolated(std::string_view s) { return "\u2068" + std::string(s) + "\u2069"; }

std::string nameInSentence(std::string_view name, std::size_t maxCharacters) {
    return isolated(cleaned(name, maxCharacters));
}

std::string counted(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;  // no overlong forms
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return n;
}

// The code point of the well-formed sequence of n bytes at s[i].
char32_t codePointOf(std::string_view s, std::size_t i, std::size_t n) {
    const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1: return byte(0);
        case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        default:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// Calls visit(bytes, codePoint) for each code point in order; a byte that starts no well-formed
// sequence is visited as U+FFFD.
template <class Visit>
void forEachCodePoint(std::string_view s, Visit visit) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) {
            visit(std::string_view("\xEF\xBF\xBD"), char32_t{0xFFFD});
            ++i;
        } else {
            visit(s.substr(i, n), codePointOf(s, i, n));
            i += n;
        }
    }
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string replacingInvalidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    forEachCodePoint(s, [&](std::string_view bytes, char32_t) { out += bytes; });
    return out;
}

namespace {

// Bytes read per allowed character: room for long grapheme clusters (emoji sequences, stacked
// marks) and for characters the cleaning removes.
constexpr std::size_t kBytesReadPerCharacter = 64;

bool isLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Embeddings and overrides (LRE, RLE, PDF, LRO, RLO) and isolates (LRI, RLI, FSI, PDI).
bool isBidirectionalControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

std::string cleaned(std::string_view s, std::size_t maxCharacters, Layout layout) {
    const std::size_t window =
        maxCharacters > s.size() / kBytesReadPerCharacter ? s.size() : maxCharacters * kBytesReadPerCharacter;
    const bool cut = window < s.size();
    if (cut) {
        std::size_t end = window;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;  // not inside a sequence
        s = s.substr(0, end);
    }
    const char lineBreak = layout == Layout::oneLine ? ' ' : '\n';
    std::string out;
    out.reserve(s.size());
    bool afterCR = false;
    forEachCodePoint(s, [&](std::string_view bytes, char32_t c) {
        const bool lfOfCRLF = afterCR && c == 0x0A;  // CR LF is one break
        afterCR = c == 0x0D;
        if (lfOfCRLF) return;
        if (isLineBreak(c)) {
            out += lineBreak;
        } else if (c == 0x09) {
            out += ' ';
        } else if (!isControl(c) && !isBidirectionalControl(c)) {
            out += bytes;
        }
    });
    if (cut) return maxCharacters == 0 ? std::string() : prefix(out, maxCharacters - 1) + "\u2026";
    return limitedWithEllipsis(out, maxCharacters);
}

std::string redacted(std::string s, const std::vector<std::string>& secrets) {
    std::vector<const std::string*> longestFirst;
    for (const auto& secret : secrets) {
        if (!secret.empty()) longestFirst.push_back(&secret);
    }
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    static constexpr std::string_view mark = "[redacted]";
    for (const std::string* secret : longestFirst) {
        for (auto at = s.find(*secret); at != std::string::npos; at = s.find(*secret, at + mark.size())) {
            s.replace(at, secret->size(), mark);
        }
    }
    return s;
}

}  // namespace tinkertent::text
