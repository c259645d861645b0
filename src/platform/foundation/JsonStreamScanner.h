#pragma once
// Checks one JSON document as it streams past in pieces, without keeping it: the whole grammar
// (strings with their escapes and UTF-8, numbers, literals, containers) and a limit on nesting.
// It tells a Listener where values begin and end, so a caller can keep the parts it wants (the
// elements of one array, say) and let the rest go by. Offsets count bytes from the start of the
// document; a UTF-8 byte-order mark before it is skipped.
//
// The texts of keys and of string values up to `captureDepth` (the top-level object's members
// are at depth 1) are handed over raw, escapes and all, up to `captureBytes` bytes; a longer one
// is handed over cut, marked so.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinkertent {

class JsonStreamScanner {
public:
    enum class Kind { object, array, string, number, literal };

    class Listener {
    public:
        virtual ~Listener() = default;
        // A value of this kind begins at `offset`; `depth` is the number of containers around it.
        virtual void valueBegins(Kind kind, int depth, std::uint64_t offset) = 0;
        // The value that began last at this depth ends just before `offset`.
        virtual void valueEnds(int depth, std::uint64_t offset) = 0;
        // A key, raw, of a member of an object at `depth` (its members' depth).
        virtual void key(int depth, std::string_view raw, bool cut) = 0;
        // A string value, raw, at `depth`.
        virtual void stringValue(int depth, std::string_view raw, bool cut) = 0;
    };

    struct Options {
        int maxDepth = 64;
        int captureDepth = 1;
        std::size_t captureBytes = 256;
    };

    JsonStreamScanner(Listener& listener, Options options);

    // Takes the next piece of the document. A failure stops the scan; later calls change nothing.
    bool feed(std::string_view piece);
    // The document has ended: false unless it was one whole value.
    bool finish();

    const std::optional<std::string>& error() const { return error_; }
    // Whether the failure was nesting deeper than `maxDepth`.
    bool tooDeep() const { return tooDeep_; }
    std::uint64_t offset() const { return offset_; }

private:
    enum class Expect : std::uint8_t {
        value,         // a value (the document's, a member's, or an array's after a comma)
        valueOrClose,  // just after '['
        keyOrClose,    // just after '{'
        key,           // after a comma in an object
        colon,
        commaOrClose,  // after a value inside a container
        end,           // after the document's value
    };
    enum class Token : std::uint8_t { none, string, number, literal };
    // Where a number has got to.
    enum class NumberState : std::uint8_t {
        sign,          // after '-'
        leadingZero,   // no digit may follow
        integer,       // integer digits
        point,         // after '.'
        fraction,      // fraction digits
        exponentMark,  // after 'e' or 'E'
        exponentSign,  // after the exponent's sign
        exponent,      // exponent digits
    };

    bool fail(std::string message);
    // Fails with what is wrong at byte `at` of the document.
    bool failAt(std::string_view what, std::uint64_t at);
    // Steps past a byte-order mark at the very start, from `i` in the piece; false when one is broken.
    bool skipByteOrderMark(std::string_view piece, std::size_t& i);
    // Steps past the plain text of a string from `i` (printable ASCII up to a quote or a backslash),
    // capturing it.
    std::size_t skipPlainText(const unsigned char* p, std::size_t i, std::size_t n);
    // A byte of a string that is not plain text, at `at`, ending the string at its closing quote.
    bool stringByteAt(unsigned char c, std::uint64_t at);
    // A byte while a number or a literal runs, at `at`: false on failure; `consumed` false when the
    // byte ended a number and is not part of it.
    bool tokenByte(char c, std::uint64_t at, bool& consumed);
    // A byte between tokens that is not white space, at `at`: what the grammar expects there.
    bool structuralByte(char c, std::uint64_t at);
    // A value that begins with `c` at `at`.
    bool beginValue(char c, std::uint64_t at);
    // The opening quote of a string, a key's or a value's.
    void beginString(bool isKey);
    // The value that began last ends just before `after`.
    void endValue(std::uint64_t after);
    // Closes the innermost container with the bracket `c` found at `at`; false when it does not match.
    bool close(char c, std::uint64_t at);
    const char* stringByte(unsigned char c);
    bool numberByte(char c, bool& consumed);
    bool literalByte(char c);
    void finishString();

    Listener& listener_;
    Options options_;
    std::vector<char> stack_;  // '{' or '[' for each open container
    Expect expect_ = Expect::value;
    Token token_ = Token::none;
    bool stringIsKey_ = false;
    bool capturing_ = false;
    std::string captured_;
    bool capturedCut_ = false;

    // Inside a string.
    bool escape_ = false;
    int hexLeft_ = 0;                                 // hex digits of a \u escape still to come
    int utf8Left_ = 0;                                // continuation bytes still to come
    unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;  // the range of the next continuation byte
    NumberState number_ = NumberState::sign;
    // Inside a literal: the word and how much of it has come.
    std::string_view literal_;
    std::size_t literalAt_ = 0;

    std::uint64_t offset_ = 0;
    int bomAt_ = 0;  // bytes of a byte-order mark matched at the start
    bool sawValue_ = false;
    bool tooDeep_ = false;
    std::optional<std::string> error_;
};

}  // namespace tinkertent
