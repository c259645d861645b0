#include "JsonStreamScanner.h"

namespace tinkertent {
namespace {

bool isHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Number states after which the number may end: a zero, integer digits, fraction digits, exponent digits.
bool numberMayEnd(int state) { return state == 1 || state == 2 || state == 4 || state == 7; }

}  // namespace

JsonStreamScanner::JsonStreamScanner(Listener& listener, Options options) : listener_(listener), options_(options) {}

bool JsonStreamScanner::fail(std::string message) {
    if (!error_) error_ = std::move(message);
    return false;
}

bool JsonStreamScanner::feed(std::string_view piece) {
    if (error_) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;
    const auto failAt = [&](const std::string& what) {
        return fail("not valid JSON: " + what + " at byte " + std::to_string(offset_ + i));
    };
    // A byte-order mark before the document is skipped.
    static constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    while (bomAt_ >= 0 && bomAt_ < 3 && i < n) {
        if (offset_ + i != static_cast<std::uint64_t>(bomAt_) || p[i] != kBom[bomAt_]) {
            if (bomAt_ > 0) return failAt("a broken byte-order mark");
            break;
        }
        ++bomAt_;
        ++i;
    }
    if (i < n) bomAt_ = -1;

    for (; i < n; ++i) {
        if (token_ == Token::string) {
            // Plain text goes by in one loop; everything else byte by byte.
            if (!escape_ && hexLeft_ == 0 && utf8Left_ == 0) {
                const std::size_t from = i;
                while (i < n && p[i] >= 0x20 && p[i] < 0x80 && p[i] != '"' && p[i] != '\\') ++i;
                if (capturing_ && i > from) {
                    const std::size_t room = options_.captureBytes - captured_.size();
                    const std::size_t take = std::min(room, i - from);
                    captured_.append(reinterpret_cast<const char*>(p + from), take);
                    capturedCut_ = capturedCut_ || take < i - from;
                }
                if (i == n) break;
            }
            if (const char* problem = stringByte(p[i])) return failAt(problem);
            if (token_ == Token::none) {
                // The closing quote.
                finishString();
                const std::uint64_t after = offset_ + i + 1;
                if (!stringIsKey_) endValue(after);
            }
            continue;
        }
        const char c = static_cast<char>(p[i]);
        if (token_ == Token::number) {
            bool consumed = false;
            if (!numberByte(c, consumed)) return failAt("a broken number");
            if (consumed) continue;
            token_ = Token::none;
            endValue(offset_ + i);
        } else if (token_ == Token::literal) {
            if (!literalByte(c)) return failAt("an unknown word");
            if (token_ == Token::none) endValue(offset_ + i + 1);
            continue;
        }
        if (isWhiteSpace(c)) continue;
        const std::uint64_t at = offset_ + i;
        switch (expect_) {
            case Expect::valueOrClose:
                if (c == ']') {
                    if (!close(c, at)) return failAt("a bracket that closes nothing");
                    break;
                }
                [[fallthrough]];
            case Expect::value: {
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
                    token_ = Token::string;
                    stringIsKey_ = false;
                    capturing_ = depth <= options_.captureDepth;
                    captured_.clear();
                    capturedCut_ = false;
                } else if (c == '-' || isDecimalDigit(c)) {
                    listener_.valueBegins(Kind::number, depth, at);
                    token_ = Token::number;
                    numberState_ = c == '-' ? 0 : (c == '0' ? 1 : 2);
                } else if (c == 't' || c == 'f' || c == 'n') {
                    listener_.valueBegins(Kind::literal, depth, at);
                    token_ = Token::literal;
                    literal_ = c == 't' ? "true" : (c == 'f' ? "false" : "null");
                    literalAt_ = 1;
                } else {
                    return failAt("an unexpected character");
                }
                break;
            }
            case Expect::keyOrClose:
                if (c == '}') {
                    if (!close(c, at)) return failAt("a brace that closes nothing");
                    break;
                }
                [[fallthrough]];
            case Expect::key:
                if (c != '"') return failAt("a key that is not a text");
                token_ = Token::string;
                stringIsKey_ = true;
                capturing_ = static_cast<int>(stack_.size()) <= options_.captureDepth;
                captured_.clear();
                capturedCut_ = false;
                break;
            case Expect::colon:
                if (c != ':') return failAt("a missing colon");
                expect_ = Expect::value;
                break;
            case Expect::commaOrClose:
                if (c == ',') {
                    expect_ = stack_.back() == '{' ? Expect::key : Expect::value;
                } else if (c == '}' || c == ']') {
                    if (!close(c, at)) return failAt("a bracket that does not match");
                } else {
                    return failAt("a missing comma");
                }
                break;
            case Expect::end: return failAt("text after the document");
        }
    }
    offset_ += n;
    return true;
}

bool JsonStreamScanner::finish() {
    if (error_) return false;
    if (token_ == Token::number && numberMayEnd(numberState_)) {
        token_ = Token::none;
        endValue(offset_);
    }
    if (token_ != Token::none || !stack_.empty() || !sawValue_) {
        return fail("not valid JSON: the document ends early at byte " + std::to_string(offset_));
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
    switch (numberState_) {
        case 0:  // after the sign
            if (!digit) return false;
            numberState_ = c == '0' ? 1 : 2;
            return true;
        case 1:  // a leading zero: no digit may follow
            if (digit) return false;
            [[fallthrough]];
        case 2:
            if (digit) return true;
            if (c == '.') numberState_ = 3;
            else if (c == 'e' || c == 'E') numberState_ = 5;
            else consumed = false;
            return true;
        case 3:
            if (!digit) return false;
            numberState_ = 4;
            return true;
        case 4:
            if (digit) return true;
            if (c == 'e' || c == 'E') numberState_ = 5;
            else consumed = false;
            return true;
        case 5:
            if (c == '+' || c == '-') numberState_ = 6;
            else if (digit) numberState_ = 7;
            else return false;
            return true;
        case 6:
            if (!digit) return false;
            numberState_ = 7;
            return true;
        default:  // 7: exponent digits
            if (!digit) consumed = false;
            return true;
    }
}

bool JsonStreamScanner::literalByte(char c) {
    if (c != literal_[literalAt_]) return false;
    if (++literalAt_ == literal_.size()) token_ = Token::none;
    return true;
}

}  // namespace tinkertent
