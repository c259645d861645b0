#pragma once
// Text set on a thread of its own, handed back as pictures, metrics and outlines.
//
// Before a text can be set in a font, the toolkit makes the font ready to draw with: a fontconfig
// match for every family, size and weight (with thousands of fonts installed, a few milliseconds
// each) and, for a character the font lacks, a search through the fallback families. It keeps
// what it made for the thread that made it, so a main thread that set its own texts would pay
// that time in its frames for every new font. Here one thread sets every text, keeps what it
// made for the next, and the main thread draws the pictures it hands back.
//
// A caller asks and waits for the answer: a text in a font the thread has set before takes it a
// fraction of a millisecond, and an answer once made is kept (the latest thousand or so of each
// kind). What a start will show is asked for ahead (`prepare`), so that it is ready before it is
// needed; a caller's question goes before everything asked for ahead.
//
// The thread can be slow for seconds: the first question of a run waits for the font database,
// which fontconfig builds by reading every installed font where its cache does not hold them
// yet (fonts newly installed). Once the application asks for it (`answerMainThreadWithin`), its
// main thread waits a moment at most, and not at all while an earlier question is still being
// made past its moment: what is not ready then comes as a stand-in, drawn as nothing (a picture
// of no pixels, an empty outline) with metrics guessed from the font's size, and the answer
// follows for a later question. A caller that keeps what it works out from answers (a picture it
// draws them into, a layout) keeps it only when no stand-in came (`StandInCheck`), and works it
// out again later.
//
// Its thread is a service of its own, like a writer's: a quit asks it to stop and waits for it a
// bounded time (`stop`), as for the work that runs through OffThreadWork.
//
// Thread contract: every function may be called from any thread; `stop` and the destructor from
// one at a time. Answers are values: images and paths made once and never changed after.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tinkertent {

struct TextMetrics {
    double advance = 0;  // the pen's travel: where a text set after it starts
    double ascent = 0;
    double descent = 0;
    double height = 0;  // ascent + descent + 1, as the toolkit's font metrics give it
    double capHeight = 0;
};

struct TextRequest {
    QFont font;
    QString text;
    QColor colour = Qt::white;
    double ratio = 1;  // device pixels per point
};

struct TextPicture {
    QImage image;     // premultiplied, its device pixel ratio the request's, transparent around the text
    QPointF topLeft;  // of the image, from the text's own top left (its start, `ascent` above the baseline)
    TextMetrics metrics;
};

class TextPictures {
public:
    // The process's one setter of texts.
    static TextPictures& shared();

    TextPictures();
    // Ends the thread, waiting a second at most for the text being set, if any.
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    std::shared_ptr<const TextPicture> picture(const TextRequest& request);
    TextMetrics metrics(const QFont& font, const QString& text);
    // The text's outline with its top left at (0, 0) (its start, `ascent` above the baseline). A
    // colour emoji has none.
    QPainterPath outline(const QFont& font, const QString& text);

    // From now on a question on the application's main thread waits for its answer `moment` at
    // most, and not at all while an earlier one is still being made past its moment; it gets a
    // stand-in instead. None: it waits for its answer, as other threads always do.
    void answerMainThreadWithin(std::optional<std::chrono::milliseconds> moment);

    // How soon something drawn with a stand-in, which nothing else would draw again, is drawn
    // again (a widget's face, the tray's icon).
    static constexpr std::chrono::milliseconds standInRedraw{100};

    // Notes whether the calling thread is handed a stand-in while it lives.
    class StandInCheck {
    public:
        StandInCheck() : before_(handedOut()) {}
        // No stand-in came: what was worked out from the answers can be kept.
        bool allReal() const { return handedOut() == before_; }

    private:
        static std::uint64_t handedOut();
        std::uint64_t before_;
    };
    // What `make` works out from answers, kept in `kept` the first time no stand-in came; worked
    // out anew each time until then.
    template <class T, class Make>
    static T keptOnceReal(std::optional<T>& kept, Make make) {
        if (kept) return *kept;
        const StandInCheck texts;
        T made = make();
        if (texts.allReal()) kept = made;
        return made;
    }

    // Asks for these pictures ahead, without waiting.
    void prepare(std::vector<TextRequest> requests);
    // Whether every question asked so far has its answer; and waiting until it has.
    bool prepared() const;
    // Whether the thread is setting a text now.
    bool setting() const;
    // Whether it has set one: the font database, which the first text waits for, is loaded then.
    bool fontDatabaseLoaded() const;
    void waitUntilPrepared();

    // Ends the thread: it sets no text after the one it is setting, if any, and later questions
    // are answered on the calling thread. Waits for its end `wait` at most; whether it has ended.
    // Before the application goes: the thread's fonts belong to it.
    bool stop(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
