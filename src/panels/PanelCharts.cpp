#include "PanelCharts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "MoodBarColors.h"
#include "PanelTextView.h"
#include "platform/foundation/NumberText.h"

namespace tinkertent {

void paintMoodBars(QPainter& p, QSizeF size, const MoodDimensions& mood, PanelScale scale) {
    p.save();
    p.scale(scale.factor(), scale.factor());
    const double w = size.width() / scale.factor();
    const double values[4] = {mood.confidence, mood.joy, mood.pride, mood.nerves};
    const auto colors = moodBarColors();
    p.setFont(panelQFont({9, PanelFont::Weight::medium, PanelFont::Family::monospacedDigits}, 1));
    for (int i = 0; i < 4; ++i) {
        const double centre = w / 8 + i * w / 4;
        const QRectF track(centre - 8, 8, 16, 36);
        p.fillRect(track, QColor::fromRgbF(1, 1, 1, 0.1));
        const double v = std::isnan(values[i]) ? 0 : std::clamp(values[i], 0.0, 1.0);
        p.fillRect(QRectF(track.left(), track.bottom() - v * 36, 16, v * 36), colors[static_cast<std::size_t>(i)]);
        p.setPen(QColor::fromRgbF(1, 1, 1, 0.7));
        p.drawText(QRectF(centre - 40, track.bottom() + 2, 80, 14), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(formatC("%.0f", v * 100)));
    }
    p.restore();
}

void paintActivityChart(QPainter& p, QSizeF size, const std::vector<std::int64_t>& buckets, PanelScale scale) {
    if (buckets.empty()) return;
    const QRectF bounds(QPointF(0, 0), size);
    p.fillRect(bounds, QColor::fromRgbF(1, 1, 1, 0.06));
    const std::int64_t max = *std::max_element(buckets.begin(), buckets.end());
    if (max <= 0) return;
    const double barWidth = size.width() / static_cast<double>(buckets.size());
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const double height =
            size.height() * static_cast<double>(std::max<std::int64_t>(buckets[i], 0)) / static_cast<double>(max);
        p.fillRect(QRectF(static_cast<double>(i) * barWidth + 1, size.height() - height, barWidth - 2, height),
                   QColor::fromRgbF(1, 1, 0, 0.6));
    }
    p.setFont(panelQFont(PanelFont::system(9), scale.factor()));
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.4));
    p.drawText(QRectF(4, 0, size.width() - 4, scale.scaled(12)), Qt::AlignLeft | Qt::AlignBottom,
               "  ↑ activity over last 60 min");
}

void MoodBarsView::setMood(const MoodDimensions& mood) {
    mood_ = mood;
    update();
}

void MoodBarsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintMoodBars(p, size(), mood_, scale_);
}

void ActivityChartView::setBuckets(std::vector<std::int64_t> buckets) {
    buckets_ = std::move(buckets);
    update();
}

void ActivityChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintActivityChart(p, size(), buckets_, scale_);
}

}  // namespace tinkertent
