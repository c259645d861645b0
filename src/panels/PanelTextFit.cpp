#include "PanelTextFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tinkertent {
namespace {

// Letters that reach the font's highest and lowest ink (an accented capital, descenders) and an
// emoji, whose fallback font stands taller than most text fonts.
const QString tallest = QStringLiteral("Ágjpy🎪");
const QString ellipsis(QChar(0x2026));

// The font as drawn at `ratio` pixels a point.
QFont atRatio(const QFont& font, double ratio) {
    QFont drawn = font;
    if (font.pixelSize() > 0) drawn.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * ratio))));
    else drawn.setPointSizeF(font.pointSizeF() * ratio);
    return drawn;
}

int wholePoints(double points) { return static_cast<int>(std::ceil(points - 1e-6)); }

// The most texts remembered of each kind; past that the memory starts again.
constexpr qsizetype remembered = 512;

template <typename Key, typename Value>
const Value& remember(QHash<Key, Value>& memory, const Key& key, Value value) {
    if (memory.size() >= remembered) memory.clear();
    return *memory.insert(key, std::move(value));
}

// The longest start of the text, whole characters only, for which `fits` holds (none: empty).
template <typename Fits>
QString longestStart(const QString& text, Fits fits) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.toEnd();
    for (qsizetype end = characters.toPreviousBoundary(); end > 0; end = characters.toPreviousBoundary())
        if (fits(text.left(end))) return text.left(end);
    return {};
}

}  // namespace

std::vector<double> PanelTextFit::ratios() {
    std::vector<double> ratios = {1.0, 2.0};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double ratio = screen->devicePixelRatio();
        if (std::find(ratios.begin(), ratios.end(), ratio) == ratios.end()) ratios.push_back(ratio);
    }
    return ratios;
}

std::vector<QFont> PanelTextFit::measuredFonts(const QFont& font) {
    std::vector<QFont> fonts;
    for (const double ratio : ratios()) fonts.push_back(atRatio(font, ratio));
    return fonts;
}

QString PanelTextFit::tallestText() { return tallest; }

void PanelTextFit::addSamples(StartupFonts::Samples& samples, const QFont& drawn, const QString& text) {
    const QString shown = text + QLatin1Char(' ') + tallest;
    samples.push_back({drawn, shown});
    for (const QFont& measured : measuredFonts(drawn)) {
        if (measured != drawn) samples.push_back({measured, shown});
    }
}

PanelTextFit::PanelTextFit(QFont font) {
    for (const double ratio : ratios()) metrics_.emplace_back(QFontMetricsF(atRatio(font, ratio)), ratio);
}

int PanelTextFit::height(int lines) const {
    if (const auto known = heights_.constFind(lines); known != heights_.constEnd()) return *known;
    QString text = tallest;
    for (int i = 1; i < lines; ++i) text += QChar('\n') + tallest;
    double most = 0;
    for (const auto& [metrics, ratio] : metrics_) {
        // The lines as a label lays them out (fallback fonts included), and never less than the
        // font's own ascent, descent and leading a line.
        const double laidOut =
            metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text).height();
        most = std::max({most, laidOut / ratio, lines * metrics.lineSpacing() / ratio});
    }
    return remember(heights_, lines, wholePoints(most));
}

int PanelTextFit::width(const QString& text) const {
    if (const auto known = widths_.constFind(text); known != widths_.constEnd()) return *known;
    return remember(widths_, text, measuredWidth(text));
}

int PanelTextFit::measuredWidth(const QString& text) const {
    double most = 0;
    for (const auto& [metrics, ratio] : metrics_) most = std::max(most, metrics.horizontalAdvance(text) / ratio);
    return wholePoints(most);
}

QString PanelTextFit::cutAtWord(const QString& text, int room) const {
    if (measuredWidth(text) <= room) return text;
    // The most whole words that fit with the ellipsis.
    for (qsizetype end = text.lastIndexOf(' '); end > 0; end = text.lastIndexOf(' ', end - 1)) {
        const QString kept = text.left(end).trimmed();
        if (!kept.isEmpty() && measuredWidth(kept + ellipsis) <= room) return kept + ellipsis;
    }
    // Not even the first word fits: as many of its characters as do.
    return longestStart(text, [&](const QString& kept) { return measuredWidth(kept + ellipsis) <= room; }) + ellipsis;
}

QString PanelTextFit::fitted(const QString& text, int room, int lines) const {
    const QString key = QString::number(room) + ':' + QString::number(lines) + ':' + text;
    if (const auto known = fitted_.constFind(key); known != fitted_.constEnd()) return *known;
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    QStringList out;
    qsizetype next = 0;
    while (next < words.size()) {
        if (out.size() >= lines - 1) {
            out << cutAtWord(words.mid(next).join(' '), room);
            break;
        }
        QString line = words[next];
        if (measuredWidth(line) > room) {
            // A word longer than a whole line: as much of it as fits, the rest on the next.
            QString part = longestStart(line, [&](const QString& kept) { return measuredWidth(kept) <= room; });
            if (part.isEmpty()) part = line.left(1);
            out << part;
            words[next] = line.mid(part.size());
            continue;
        }
        for (++next; next < words.size() && measuredWidth(line + ' ' + words[next]) <= room; ++next)
            line += ' ' + words[next];
        out << line;
    }
    return remember(fitted_, key, out.join('\n'));
}

}  // namespace tinkertent
