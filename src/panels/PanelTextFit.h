#pragma once
// Fitting text into the small notice windows (the drag-down log's chips, the signature toast)
// without cutting a glyph. Heights come from the font's own metrics (ascent, descent and leading,
// and those of a fallback font the text may need, as for an emoji), widths from its advances;
// both are taken at one pixel a point and at the other ratios the text may be drawn at (the
// screen's, and two, as on a layer surface of a scale-2 output), and the larger is kept, rounded
// up to whole points. Text too long for its room is cut after its last whole word that fits,
// with an ellipsis. What it has measured it remembers (a panel refreshed every second shows
// mostly the same texts again), a few hundred texts at most. Main thread only (it asks the
// toolkit's fonts).

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include "platform/desktop/StartupFonts.h"

#include <utility>
#include <vector>

namespace tinkertent {

class PanelTextFit {
public:
    explicit PanelTextFit(QFont font);

    // The fonts `font` is measured in (the font at each ratio it is taken at), and a text that
    // reaches their highest and lowest ink, emoji included: what a caller makes ready ahead so
    // that measuring later looks nothing up.
    static std::vector<QFont> measuredFonts(const QFont& font);
    static QString tallestText();
    // Adds the font as drawn and as measured, each with the text and `tallestText`, to `samples`.
    static void addSamples(StartupFonts::Samples& samples, const QFont& drawn, const QString& text);

    // The height of `lines` lines of text, in points.
    int height(int lines = 1) const;
    // The width of the text on one line, in points.
    int width(const QString& text) const;
    // The text in at most `lines` lines of at most `room` points, broken between words; when more
    // would follow, the last line ends in "…" after its last whole word that fits (after as many
    // characters as fit where not even one word does).
    QString fitted(const QString& text, int room, int lines = 1) const;

private:
    static std::vector<double> ratios();
    QString cutAtWord(const QString& text, int room) const;
    int measuredWidth(const QString& text) const;

    // The font's metrics at each ratio, with the ratio.
    std::vector<std::pair<QFontMetricsF, double>> metrics_;
    mutable QHash<int, int> heights_;
    mutable QHash<QString, int> widths_;
    mutable QHash<QString, QString> fitted_;  // by room, lines and text
};

}  // namespace tinkertent
