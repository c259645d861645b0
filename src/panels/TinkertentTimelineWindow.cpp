#include "TinkertentTimelineWindow.h"

#include <QLabel>
#include <QVBoxLayout>

#include "PanelCharts.h"
#include "PanelSurface.h"
#include "PanelTextView.h"
#include "TimelineModel.h"
#include "flea/paint/NameText.h"
#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {

TinkertentTimelineWindow::TinkertentTimelineWindow(const PanelSources& sources, PanelScale scale)
    : FleaPanelController({.kind = PanelWindowKind::ordinary}, std::chrono::seconds(2), scale), sources_(sources) {}

std::unique_ptr<QWidget> TinkertentTimelineWindow::makeWindow(const QRect&) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.05, 1), scale_);
    window->resize(scaled(width), scaled(height));
    WindowPlacement::centreOnScreen(*window);
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, scaled(26), 0, 0);
    column->setSpacing(0);
    const auto inset = [&](QWidget* w, int top) { addInsetRow(*column, w, top, scaled(22)); };
    header_ =
        panelLabel("", PanelFont::system(22, PanelFont::Weight::bold), PanelColor::yellow(1), scale_, window.get());
    // A long name is cut to the window's width rather than widening it.
    header_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    inset(header_, 0);
    summary_ = panelLabel("", PanelFont::system(11), PanelColor::white(0.6), scale_, window.get());
    inset(summary_, scaled(4));
    chart_ = new ActivityChartView(scale_, window.get());
    chart_->setFixedHeight(scaled(60));
    inset(chart_, scaled(16));
    column->addSpacing(scaled(14));
    text_ = new PanelTextView(18, 12, true, scale_, window.get());
    column->addWidget(text_, 1);
    return window;
}

std::string TinkertentTimelineWindow::title(const std::string& displayName) const {
    return "Timeline · " + displayName;
}

void TinkertentTimelineWindow::refresh() {
    if (!fleaID_ || !displayName_ || text_ == nullptr) return;
    const auto content = TimelineModel::build(*fleaID_, *displayName_, sources_.readRecentLines(), sources_.now());
    header_->setText(NameText::elided(content.header, header_->font(), window()->width() - 2 * scaled(22)));
    header_->setToolTip(NameText::shown(content.header));
    summary_->setText(QString::fromStdString(content.summary));
    chart_->setBuckets(content.buckets);
    text_->setPanelText(content.list);
}

}  // namespace tinkertent
