#pragma once
// The timeline window: one flea's recent life in the feed — a header, a count summary, a chart of
// its lines per minute over the last hour and all its lines still in the feed, newest first. A
// titled, resizable window that comes up in front of the panels it is opened from, with the
// keyboard; each `show` points it at a flea. Refreshed every 2 seconds while shown.

#include <optional>
#include <string>

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;

namespace tinkertent {

class ActivityChartView;
class PanelTextView;

class TinkertentTimelineWindow : public FleaPanelController {
public:
    static constexpr int width = 540;
    static constexpr int height = 480;

    explicit TinkertentTimelineWindow(const PanelSources& sources, PanelScale scale = PanelScale());

    void refresh() override;

    QLabel* header() const { return header_; }
    QLabel* summary() const { return summary_; }
    ActivityChartView* chart() const { return chart_; }
    PanelTextView* textView() const { return text_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;
    std::string title(const std::string& displayName) const override;

private:
    const PanelSources& sources_;
    QLabel* header_ = nullptr;
    QLabel* summary_ = nullptr;
    ActivityChartView* chart_ = nullptr;
    PanelTextView* text_ = nullptr;
};

}  // namespace tinkertent
