#include "WatchPanelPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "MoodBarColors.h"
#include "PanelTextView.h"
#include "PanelWindow.h"

namespace tinkertent {
namespace {

struct Sparkle {
    double x, y, phase;
};

// 28 sparkles for the life of the process, from an unseeded source.
const std::array<Sparkle, 28>& sparkles() {
    static const std::array<Sparkle, 28> all = [] {
        std::mt19937 random{std::random_device{}()};
        std::uniform_real_distribution<double> unit(0, 1), angle(0, 2 * std::numbers::pi);
        std::array<Sparkle, 28> out{};
        for (auto& s : out) {
            s.x = unit(random);
            s.y = unit(random);
            s.phase = angle(random);
        }
        return out;
    }();
    return all;
}

struct Fonts {
    QFont title = panelQFont(PanelFont::system(32, PanelFont::Weight::light), 1);
    QFont caption = panelQFont(PanelFont::system(13), 1);
    QFont name = panelQFont(PanelFont::system(13, PanelFont::Weight::semibold), 1);
    QFont mark = panelQFont(PanelFont::system(12), 1);
    QFont intent = panelQFont(PanelFont::system(9), 1);
    QFont quiet = panelQFont(PanelFont::system(18, PanelFont::Weight::light), 1);
    QFont flea = [] {
        QFont f = panelQFont(PanelFont::system(14, PanelFont::Weight::semibold), 1);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        return f;
    }();
    QFont line = panelQFont(PanelFont::system(26, PanelFont::Weight::light), 1);
    QFont hint = panelQFont(PanelFont::system(14), 1);
};

const Fonts& fonts() {
    static const Fonts f;
    return f;
}

// Text centred on (x, y), in widget coordinates.
void centred(QPainter& p, const QString& text, const QFont& font, const QColor& color, double x, double y) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(x - 2000, y - 200, 4000, 400), Qt::AlignCenter, text);
}

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, std::clamp(alpha, 0.0, 1.0)); }
QColor yellow(double alpha) { return QColor::fromRgbF(1, 1, 0, std::clamp(alpha, 0.0, 1.0)); }

}  // namespace

void WatchPanelPainter::paint(QPainter& p, QSize size, const WatchFrame& frame) {
    if (background_.size() != size) {
        background_ = QImage(size, QImage::Format_RGB32);
        QPainter bg(&background_);
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, QColor::fromRgbF(0.06, 0.06, 0.06));
        gradient.setColorAt(1, Qt::black);
        bg.fillRect(background_.rect(), gradient);
    }
    p.drawImage(0, 0, background_);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything else is laid out in points, times the interface scale.
    const double scale = scale_.factor();
    p.save();
    if (scale != 1) p.scale(scale, scale);
    const double w = size.width() / scale, h = size.height() / scale;

    const double t = frame.t;
    const double dx = 4 * std::sin(0.105 * t), dy = 4 * std::sin(0.072 * t);
    const double midX = w / 2, midY = h / 2;
    // The text block drifts; the drawing is in widget coordinates (y down).
    centred(p, "Watch the Troupe", fonts().title, white(0.55), midX + dx, 80 - dy);
    centred(p, "Tinkertent agent loop · live", fonts().caption, yellow(0.45), midX + dx, 120 - dy);
    paintTiles(p, midX + dx, midY - 80 - dy, frame);
    paintSubtitle(p, midX + dx, midY + 40 - dy, frame);

    p.setPen(Qt::NoPen);
    for (const auto& s : sparkles()) {
        p.setBrush(white(0.18 + 0.1 * (std::sin(0.6 * t + s.phase) + 1)));
        p.drawEllipse(QRectF(s.x * w - 1, h - s.y * h - 1, 2, 2));
    }
    if (frame.hintAlpha > 0) centred(p, "Press ESC to leave", fonts().hint, white(frame.hintAlpha * 0.5), midX, h - 60);
    p.restore();
}

void WatchPanelPainter::paintTiles(QPainter& p, double a, double b, const WatchFrame& frame) {
    const auto colors = moodBarColors();
    for (std::size_t i = 0; i < frame.tiles.size(); ++i) {
        const auto& tile = frame.tiles[i];
        const double cx = a - 440 + 110 * static_cast<double>(i) + 55;
        centred(p, QString::fromStdString(tile.name), fonts().name, white(tile.spotlit ? 0.95 : 0.7), cx, b - 56);
        if (tile.spotlit) {
            p.setFont(fonts().mark);
            p.setPen(Qt::white);
            p.drawText(QRectF(cx + 32, b - 50 - 100, 400, 200), Qt::AlignLeft | Qt::AlignVCenter, "✨");
        }
        const double values[4] = {tile.mood.confidence, tile.mood.joy, tile.mood.pride, tile.mood.nerves};
        p.setPen(Qt::NoPen);
        for (int j = 0; j < 4; ++j) {
            const QRectF track(cx - 32 + 18 * j, b - 32, 8, 36);
            p.fillRect(track, white(0.12));
            const double v = std::isnan(values[j]) ? 0 : std::clamp(values[j], 0.0, 1.0);
            p.fillRect(QRectF(track.left(), track.bottom() - v * 36, 8, v * 36), colors[static_cast<std::size_t>(j)]);
        }
        centred(p, QString::fromStdString(tile.lastIntent), fonts().intent, white(0.5), cx, b + 24);
    }
}

void WatchPanelPainter::paintSubtitle(QPainter& p, double a, double b, const WatchFrame& frame) {
    const auto& sub = frame.subtitle;
    if (!sub.line) {
        centred(p, QString::fromStdString(WatchPanelModel::quietText), fonts().quiet, white(0.45), a, b);
        return;
    }
    centred(p, QString::fromStdString(sub.speaker).toUpper(), fonts().flea, yellow(0.65 * sub.fade), a, b - 40);
    centred(p, QString::fromStdString(sub.line->line), fonts().line, white(0.85 * sub.fade), a, b);
}

}  // namespace tinkertent
