#include "TinkertentDialogueInspector.h"

#include <QLabel>
#include <QVBoxLayout>

#include "DialogueInspectorModel.h"
#include "PanelSurface.h"
#include "PanelTextView.h"

namespace tinkertent {

// A panel that takes the keyboard: its text is selected, copied and scrolled with it as well.
TinkertentDialogueInspector::TinkertentDialogueInspector(const PanelSources& sources, PanelScale scale)
    : PanelController({.kind = PanelWindowKind::keyPanel}, std::chrono::milliseconds(1500), scale), sources_(sources) {}

std::unique_ptr<QWidget> TinkertentDialogueInspector::makeWindow(const QRect& area) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.05, 0.94), scale_);
    window->setWindowTitle("Tinkertent · Dialogue inspector");
    window->setGeometry(area.right() + 1 - scaled(width + rightInset), area.bottom() + 1 - scaled(height + bottomInset),
                        scaled(width), scaled(height));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, scaled(12), 0, 0);
    layout->setSpacing(scaled(8));
    stats_ =
        panelLabel("", PanelFont::mono(10, PanelFont::Weight::medium), PanelColor::yellow(0.7), scale_, window.get());
    stats_->setContentsMargins(scaled(16), 0, scaled(16), 0);
    layout->addWidget(stats_);
    text_ = new PanelTextView(14, 10, true, scale_, window.get());
    layout->addWidget(text_, 1);
    return window;
}

void TinkertentDialogueInspector::refresh() {
    if (text_ == nullptr) return;
    const auto content = DialogueInspectorModel::build(sources_.readDialogueDebug(), sources_.now(), sources_.fleaName);
    stats_->setText(QString::fromStdString(content.stats));
    text_->setPanelText(content.list);
}

}  // namespace tinkertent
