#include "JsonStreamScanner.h"

namespace tinkertent {
namespace {

bool isHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

JsonStreamScanner::JsonStreamScanner(Listener& listener, Options options) : listener_(listener), options_(options) {}

bool JsonStreamScanner::fail(std::string message) {
    if (!error_) error_ = std::move(message);
    return false;
}

bool JsonStreamScanner::failAt(std::string_view what, std::uint64_t at) {
    return fail("not valid JSON: " + std::string(what) + " at byte " + std::to_string(at));
}

bool JsonStreamScanner::skipByteOrderMark(std::string_view piece, std::size_t& i) {
    static constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    while (bomAt_ >= 0 && bomAt_ < 3 && i < piece.size()) {
        if (offset_ + i != static_cast<std::uint64_t>(bomAt_) || static_cast<unsigned char>(piece[i]) != kBom[bomAt_]) {
            if (bomAt_ > 0) return failAt("a broken byte-order mark", offset_ + i);
            break;
        }
        ++bomAt_;
        ++i;
    }
    if (i < piece.size()) bomAt_ = -1;
    return true;
}

// The steps of `feed` below run byte by byte: inline, so that its loop stays one function.
inline std::size_t JsonStreamScanner::skipPlainText(const unsigned char* p, std::size_t i, std::size_t n) {
    const std::size_t from = i;
    while (i < n && p[i] >= 0x20 && p[i] < 0x80 && p[i] != '"' && p[i] != '\\') ++i;
    if (capturing_ && i > from) {
        const std::size_t room = options_.captureBytes - captured_.size();
        const std::size_t take = std::min(room, i - from);
        captured_.append(reinterpret_cast<const char*>(p + from), take);
        capturedCut_ = capturedCut_ || take < i - from;
    }
    return i;
}

inline bool JsonStreamScanner::stringByteAt(unsigned char c, std::uint64_t at) {
    if (const char* problem = stringByte(c)) return failAt(problem, at);
    if (token_ == Token::none) {
        // The closing quote.
        finishString();
        if (!stringIsKey_) endValue(at + 1);
    }
    return true;
}

inline bool JsonStreamScanner::tokenByte(char c, std::uint64_t at, bool& consumed) {
    if (token_ == Token::literal) {
        if (!literalByte(c)) return failAt("an unknown word", at);
        if (token_ == Token::none) endValue(at + 1);
        return true;
    }
    if (!numberByte(c, consumed)) return failAt("a broken number", at);
    if (!consumed) {
        token_ = Token::none;
        endValue(at);
    }
    return true;
}

inline bool JsonStreamScanner::structuralByte(char c, std::uint64_t at) {
    switch (expect_) {
        case Expect::valueOrClose:
            if (c == ']') return close(c, at) || failAt("a bracket that closes nothing", at);
            return beginValue(c, at);
        case Expect::value: return beginValue(c, at);
        case Expect::keyOrClose:
            if (c == '}') return close(c, at) || failAt("a brace that closes nothing", at);
            [[fallthrough]];
        case Expect::key:
            if (c != '"') return failAt("a key that is not a text", at);
            beginString(true);
            return true;
        case Expect::colon:
            if (c != ':') return failAt("a missing colon", at);
            expect_ = Expect::value;
            return true;
        case Expect::commaOrClose:
            if (c == ',') {
                expect_ = stack_.back() == '{' ? Expect::key : Expect::value;
                return true;
            }
            if (c == '}' || c == ']') return close(c, at) || failAt("a bracket that does not match", at);
            return failAt("a missing comma", at);
        case Expect::end: return failAt("text after the document", at);
    }
    return true;
}

bool JsonStreamScanner::beginValue(char c, std::uint64_t at) {
    const int depth = static_cast<int>(stack_.size());
    if (c == '{' || c == '[') {
        if (depth + 1 > options_.maxDepth) {
            tooDeep_ = true;
            return fail("nested more than " + std::to_string(options_.maxDepth) + " levels deep");
        }
        listener_.valueBegins(c == '{' ? Kind::object : Kind::array, depth, at);
        stack_.push_back(c);
        expect_ = c == '{' ? Expect::keyOrClose : Expect::valueOrClose;
    } else if (c == '"') {
        listener_.valueBegins(Kind::string, depth, at);
        beginString(false);
    } else if (c == '-' || isDecimalDigit(c)) {
        listener_.valueBegins(Kind::number, depth, at);
        token_ = Token::number;
        number_ = c == '-' ? NumberState::sign : (c == '0' ? NumberState::leadingZero : NumberState::integer);
    } else if (c == 't' || c == 'f' || c == 'n') {
        listener_.valueBegins(Kind::literal, depth, at);
        token_ = Token::literal;
        literal_ = c == 't' ? "true" : (c == 'f' ? "false" : "null");
        literalAt_ = 1;
    } else {
        return failAt("an unexpected character", at);
    }
    return true;
}

void JsonStreamScanner::beginString(bool isKey) {
    token_ = Token::string;
    stringIsKey_ = isKey;
    capturing_ = static_cast<int>(stack_.size()) <= options_.captureDepth;
    captured_.clear();
    capturedCut_ = false;
}

bool JsonStreamScanner::feed(std::string_view piece) {
    if (error_) return false;
    std::size_t i = 0;
    if (!skipByteOrderMark(piece, i)) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    for (; i < n; ++i) {
        if (token_ == Token::string) {
            // Plain text goes by in one loop; everything else byte by byte.
            if (!escape_ && hexLeft_ == 0 && utf8Left_ == 0) {
                i = skipPlainText(p, i, n);
                if (i == n) break;
            }
            if (!stringByteAt(p[i], offset_ + i)) return false;
            continue;
        }
        const char c = static_cast<char>(p[i]);
        if (token_ != Token::none) {
            bool consumed = true;
            if (!tokenByte(c, offset_ + i, consumed)) return false;
            if (consumed) continue;
        }
        if (isWhiteSpace(c)) continue;
        if (!structuralByte(c, offset_ + i)) return false;
    }
    offset_ += n;
    return true;
}

bool JsonStreamScanner::finish() {
    if (error_) return false;
    // A number may end after a zero or after digits of its integer, fraction or exponent.
    const bool numberMayEnd = number_ == NumberState::leadingZero || number_ == NumberState::integer ||
                              number_ == NumberState::fraction || number_ == NumberState::exponent;
    if (token_ == Token::number && numberMayEnd) {
        token_ = Token::none;
        endValue(offset_);
    }
    if (token_ != Token::none || !stack_.empty() || !sawValue_) {
        return failAt("the document ends early", offset_);
    }
    return true;
}

bool JsonStreamScanner::close(char c, std::uint64_t at) {
    if (stack_.empty() || stack_.back() != (c == '}' ? '{' : '[')) return false;
    stack_.pop_back();
    endValue(at + 1);
    return true;
}

void JsonStreamScanner::endValue(std::uint64_t after) {
    listener_.valueEnds(static_cast<int>(stack_.size()), after);
    if (stack_.empty()) {
        sawValue_ = true;
        expect_ = Expect::end;
    } else {
        expect_ = Expect::commaOrClose;
    }
}

void JsonStreamScanner::finishString() {
    const int depth = static_cast<int>(stack_.size());
    if (stringIsKey_) {
        if (capturing_) listener_.key(depth, captured_, capturedCut_);
        expect_ = Expect::colon;
    } else if (capturing_) {
        listener_.stringValue(depth, captured_, capturedCut_);
    }
}

// One byte inside a string that is not plain text, or its closing quote (which ends the token).
// What is wrong with it, if anything.
const char* JsonStreamScanner::stringByte(unsigned char c) {
    const auto keep = [&] {
        if (!capturing_) return;
        if (captured_.size() < options_.captureBytes) {
            captured_ += static_cast<char>(c);
        } else {
            capturedCut_ = true;
        }
    };
    if (utf8Left_ > 0) {
        if (c < utf8Low_ || c > utf8High_) return "text that is not UTF-8";
        --utf8Left_;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
    } else if (hexLeft_ > 0) {
        if (!isHexDigit(c)) return "a broken \\u escape";
        --hexLeft_;
    } else if (escape_) {
        escape_ = false;
        switch (c) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': break;
            case 'u': hexLeft_ = 4; break;
            default: return "an unknown escape";
        }
    } else if (c == '"') {
        token_ = Token::none;
        return nullptr;
    } else if (c == '\\') {
        escape_ = true;
    } else if (c < 0x20) {
        return "a control character in a text";
    } else if (c >= 0x80) {
        // The lead byte of a UTF-8 sequence; the ranges leave out overlong forms, surrogates and
        // code points beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            utf8Left_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            utf8Left_ = 2;
            if (c == 0xE0) utf8Low_ = 0xA0;
            if (c == 0xED) utf8High_ = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            utf8Left_ = 3;
            if (c == 0xF0) utf8Low_ = 0x90;
            if (c == 0xF4) utf8High_ = 0x8F;
        } else {
            return "text that is not UTF-8";
        }
    }
    keep();
    return nullptr;
}

bool JsonStreamScanner::numberByte(char c, bool& consumed) {
    consumed = true;
    const bool digit = isDecimalDigit(c);
    const bool exponentMark = c == 'e' || c == 'E';
    switch (number_) {
        case NumberState::sign:
            if (!digit) return false;
            number_ = c == '0' ? NumberState::leadingZero : NumberState::integer;
            return true;
        case NumberState::leadingZero:
            if (digit) return false;
            [[fallthrough]];
        case NumberState::integer:
            if (digit) return true;
            if (c == '.') number_ = NumberState::point;
            else if (exponentMark) number_ = NumberState::exponentMark;
            else consumed = false;
            return true;
        case NumberState::point:
            if (!digit) return false;
            number_ = NumberState::fraction;
            return true;
        case NumberState::fraction:
            if (digit) return true;
            if (exponentMark) number_ = NumberState::exponentMark;
            else consumed = false;
            return true;
        case NumberState::exponentMark:
            if (c == '+' || c == '-') number_ = NumberState::exponentSign;
            else if (digit) number_ = NumberState::exponent;
            else return false;
            return true;
        case NumberState::exponentSign:
            if (!digit) return false;
            number_ = NumberState::exponent;
            return true;
        case NumberState::exponent:
            if (!digit) consumed = false;
            return true;
    }
    return false;
}

bool JsonStreamScanner::literalByte(char c) {
    if (c != literal_[literalAt_]) return false;
    if (++literalAt_ == literal_.size()) token_ = Token::none;
    return true;
}

}  // namespace tinkertent
