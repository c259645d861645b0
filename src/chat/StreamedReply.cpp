#include "StreamedReply.h"

#include <unicode/utf8.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

std::size_t codePointsIn(std::string_view piece) {
    std::size_t n = 0;
    for (const unsigned char c : piece) n += (c & 0xC0) != 0x80;  // every byte that starts a code point
    return n;
}

// The text without the white space at its end.
std::string_view withoutTrailingSpace(std::string_view s) {
    std::size_t end = 0;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(s.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(s.data(), i, length, c);
        if (c < 0 || !text::isWhitespaceOrNewline(static_cast<char32_t>(c))) end = static_cast<std::size_t>(i);
    }
    return s.substr(0, end);
}

}  // namespace

StreamedReply::StreamedReply(PartialHandler onPartial, const Clock& clock, std::size_t maxCharacters)
    : onPartial_(std::move(onPartial)), clock_(clock), maxCharacters_(maxCharacters) {
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame_, &QTimer::timeout, [this] { flush(); });
}

bool StreamedReply::append(std::string_view piece) {
    if (capped_) return false;
    text_.append(piece);
    codePoints_ += codePointsIn(piece);
    if (codePoints_ > maxCharacters_) {
        capped_ = true;
        held_ = false;
        frame_.stop();
        return false;
    }
    if (!onPartial_) return true;
    const double now = clock_.monotonicSeconds();
    const double waited = now - lastShown_;
    if (!shownOnce_ || waited >= frameSeconds || waited < 0) {
        show();
    } else {
        held_ = true;
        if (!frame_.isActive()) {
            const auto left = std::chrono::milliseconds(static_cast<int>(std::ceil((frameSeconds - waited) * 1000)));
            frame_.start(left);
        }
    }
    return true;
}

void StreamedReply::flush() {
    if (held_) show();
}

void StreamedReply::show() {
    held_ = false;
    frame_.stop();
    shownOnce_ = true;
    lastShown_ = clock_.monotonicSeconds();
    onPartial_(text_);
}

std::string StreamedReply::reply() const { return capped_ ? cutAtWord(text_, maxCharacters_) : text_; }

std::string StreamedReply::cutAtWord(std::string_view text, std::size_t limit) {
    if (limit == 0) return {};
    const std::string head = text::prefix(text, limit - 1);
    const auto isBreak = [](UChar32 c) { return c >= 0 && text::isWhitespaceOrNewline(static_cast<char32_t>(c)); };
    // What fits ends a word when a break follows it; otherwise its last word may be cut off, and
    // the cut goes back to the last break in its second half.
    std::size_t cut = head.size();
    if (head.size() < text.size()) {
        std::int32_t next = static_cast<std::int32_t>(head.size());
        UChar32 c;
        U8_NEXT(text.data(), next, static_cast<std::int32_t>(text.size()), c);
        if (isBreak(c)) return std::string(withoutTrailingSpace(head)) + "\u2026";
    }
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(head.size());
    while (i < length) {
        const std::int32_t at = i;
        UChar32 c;
        U8_NEXT(head.data(), i, length, c);
        if (isBreak(c) && static_cast<std::size_t>(at) >= head.size() / 2) {
            cut = static_cast<std::size_t>(at);
        }
    }
    return std::string(withoutTrailingSpace(std::string_view(head).substr(0, cut))) + "\u2026";
}

}  // namespace tinkertent
