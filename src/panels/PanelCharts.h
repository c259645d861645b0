#pragma once
// The two small charts of the panels, drawn into any painter: the inner-life panel's four mood
// bars with their percentages, and the timeline's per-minute activity bars.

#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "PanelScale.h"
#include "agent/MoodDimensions.h"

class QPainter;

namespace tinkertent {

// Four bars (confidence, joy, pride, nerves) 16 wide and 36 high, their tops 8 below the top,
// each value clamped to [0, 1] and written below its bar as a whole percentage.
// Laid out in points, times the scale.
void paintMoodBars(QPainter& p, QSizeF size, const MoodDimensions& mood, PanelScale scale);

// A faint background, then one bar per bucket scaled to the busiest, and a caption; only the
// background when nothing was counted; nothing at all without buckets.
void paintActivityChart(QPainter& p, QSizeF size, const std::vector<std::int64_t>& buckets, PanelScale scale);

class MoodBarsView : public QWidget {
public:
    explicit MoodBarsView(PanelScale scale, QWidget* parent = nullptr) : QWidget(parent), scale_(scale) {}
    void setMood(const MoodDimensions& mood);
    const MoodDimensions& mood() const { return mood_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelScale scale_;
    MoodDimensions mood_{};
};

class ActivityChartView : public QWidget {
public:
    explicit ActivityChartView(PanelScale scale, QWidget* parent = nullptr) : QWidget(parent), scale_(scale) {}
    void setBuckets(std::vector<std::int64_t> buckets);
    const std::vector<std::int64_t>& buckets() const { return buckets_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelScale scale_;
    std::vector<std::int64_t> buckets_;
};

}  // namespace tinkertent
