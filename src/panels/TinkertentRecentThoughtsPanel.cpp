#include "TinkertentRecentThoughtsPanel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "PanelSurface.h"
#include "PanelTextView.h"
#include "RecentThoughtsModel.h"

namespace tinkertent {

TinkertentRecentThoughtsPanel::TinkertentRecentThoughtsPanel(const PanelSources& sources, PanelScale scale)
    : PanelController({.kind = PanelWindowKind::floating}, std::chrono::seconds(1), scale), sources_(sources) {}

std::unique_ptr<QWidget> TinkertentRecentThoughtsPanel::makeWindow(const QRect& area) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.05, 0.92), scale_);
    window->setWindowTitle("Recent thoughts");
    // 24 points from the screen's right edge, its top 84 points below the screen's top.
    window->setGeometry(area.right() + 1 - scaled(width + 24), area.top() + scaled(24 + 60), scaled(width),
                        scaled(height));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, scaled(12), 0, 0);
    layout->setSpacing(scaled(8));
    QLabel* title = panelLabel("🪄  Recent thoughts", PanelFont::system(12, PanelFont::Weight::semibold),
                               PanelColor::yellow(0.85), scale_, window.get());
    title->setContentsMargins(scaled(16), 0, 0, 0);
    layout->addWidget(title);
    text_ = new PanelTextView(12, 12, false, scale_, window.get());
    layout->addWidget(text_, 1);
    auto* drag = new BackgroundDrag(*window);
    drag->watch(*text_->viewport());
    return window;
}

void TinkertentRecentThoughtsPanel::refresh() {
    if (text_ == nullptr) return;
    text_->setPanelText(RecentThoughtsModel::build(sources_.readRecentLines(), sources_.now(), sources_.fleaName));
}

}  // namespace tinkertent
