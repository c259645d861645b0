#pragma once
// The text of a chat reply while the model streams it, kept at a constant cost per piece however
// long the reply grows.
//
// Rules:
// - `append` adds a piece to the text. The whole text so far goes to the partial handler at most
//   once per `frameSeconds` (a screen shows no more): a piece that comes sooner is held, and a
//   held text goes out when the frame's time is up (a timer, when no further piece comes first)
//   or at `flush`. So the handler sees every text the user could have seen, and the last text it
//   sees after `flush` is the whole text.
// - A reply holds at most `maxCharacters` characters. Once the text holds more code points than
//   that (never fewer than its characters, and counted piece by piece), the reply is over:
//   `append` says so and takes no more, and `reply` is the text cut at a word, ending in "…".
//
// Thread contract: main thread (the timer needs its event loop).

#include <QTimer>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tinkertent {

class Clock;

class StreamedReply {
public:
    using PartialHandler = std::function<void(const std::string&)>;
    static constexpr double frameSeconds = 1.0 / 60;

    // `onPartial` empty: nothing is shown while the reply streams.
    StreamedReply(PartialHandler onPartial, const Clock& clock, std::size_t maxCharacters);
    StreamedReply(const StreamedReply&) = delete;
    StreamedReply& operator=(const StreamedReply&) = delete;

    // Adds one piece; false once the reply has passed its length (this piece included).
    bool append(std::string_view piece);
    // Shows a held text now.
    void flush();

    const std::string& text() const { return text_; }
    bool capped() const { return capped_; }
    // The reply: the text, or, once it passed its length, the text cut at a word.
    std::string reply() const;

    // The first characters of `text` ending at a word, so that with the "…" that follows at most
    // `limit` characters remain. A text without a break in its second half is cut mid-word.
    static std::string cutAtWord(std::string_view text, std::size_t limit);

private:
    void show();

    PartialHandler onPartial_;
    const Clock& clock_;
    std::size_t maxCharacters_;
    std::string text_;
    std::size_t codePoints_ = 0;
    bool capped_ = false;
    bool held_ = false;
    bool shownOnce_ = false;
    double lastShown_ = 0;
    QTimer frame_;
};

}  // namespace tinkertent
