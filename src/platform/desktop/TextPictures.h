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
// Thread contract: every function may be called from any thread. Answers are values: images and
// paths made once and never changed after.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <memory>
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
    // The process's one setter of texts; its thread starts with the first question.
    static TextPictures& shared();

    TextPictures();
    // Waits for the text being set, if any, and ends the thread.
    ~TextPictures();
    TextPictures(const TextPictures&) = delete;
    TextPictures& operator=(const TextPictures&) = delete;

    std::shared_ptr<const TextPicture> picture(const TextRequest& request);
    TextMetrics metrics(const QFont& font, const QString& text);
    // The text's outline with its top left at (0, 0) (its start, `ascent` above the baseline). A
    // colour emoji has none.
    QPainterPath outline(const QFont& font, const QString& text);

    // Asks for these pictures ahead, without waiting.
    void prepare(std::vector<TextRequest> requests);
    // Whether every question asked so far has its answer; and waiting until it has.
    bool prepared() const;
    void waitUntilPrepared();

    // Ends the thread (it waits for the text being set); later questions are answered on the
    // calling thread. Before the application goes: the thread's fonts belong to it.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
