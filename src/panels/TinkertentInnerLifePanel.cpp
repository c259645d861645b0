#include "TinkertentInnerLifePanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "InnerLifeModel.h"
#include "PanelCharts.h"
#include "PanelSurface.h"
#include "PanelTextView.h"
#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {

using W = PanelFont::Weight;

namespace {

// A one-line label that never widens the panel: text past the room it has ends in "…", and the
// whole text is its tool tip.
QLabel* oneLineLabel(PanelFont font, PanelColor color, PanelScale scale, QWidget* parent) {
    QLabel* label = panelLabel("", font, color, scale, parent);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    return label;
}

void setOneLine(QLabel* label, const std::string& text, int room) {
    const QString whole = QString::fromStdString(text);
    const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == whole ? QString() : whole);
}

}  // namespace

TinkertentInnerLifePanel::TinkertentInnerLifePanel(
    const PanelSources& sources, std::function<void(const std::string&, const std::string&)> openTimeline,
    PanelScale scale)
    // With the window manager's title bar: the panel has no toggle, so its close button hides it.
    : FleaPanelController({.kind = PanelWindowKind::floatingTitled}, std::chrono::seconds(1), scale),
      sources_(sources),
      openTimeline_(std::move(openTimeline)) {}

std::unique_ptr<QWidget> TinkertentInnerLifePanel::makeWindow(const QRect& area) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.05, 0.94), scale_);
    // Left of the recent-thoughts panel: 384 points from the screen's right edge, 84 below its top.
    // Its content keeps its size whatever it shows; only where the screen's room above the strip is
    // less do the recent lines, which scroll, give way.
    window->setGeometry(area.right() + 1 - scaled(width + 24 + 360), area.top() + scaled(24 + 60), scaled(width),
                        scaled(height));
    WindowPlacement::setLeastSize(*window, QSize(scaled(width), scaled(height)), true);
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, scaled(18), 0, scaled(12));
    column->setSpacing(0);
    const auto inset = [&](QWidget* w, int top) { addInsetRow(*column, w, top, scaled(16)); };
    name_ = oneLineLabel(PanelFont::system(18, W::bold), PanelColor::yellow(1), scale_, window.get());
    inset(name_, 0);
    voice_ = oneLineLabel(PanelFont::system(11), PanelColor::white(0.6), scale_, window.get());
    inset(voice_, scaled(2));
    inset(panelLabel("MOOD", PanelFont::system(9, W::bold), PanelColor::yellow(0.6), scale_, window.get()), scaled(16));
    moodBars_ = new MoodBarsView(scale_, window.get());
    moodBars_->setFixedHeight(scaled(60));
    inset(moodBars_, scaled(6));
    bonds_ = oneLineLabel(PanelFont::system(11), PanelColor::white(0.65), scale_, window.get());
    inset(bonds_, scaled(12));
    timelineButton_ = new QPushButton("Open timeline →", window.get());
    timelineButton_->setFont(panelQFont(PanelFont::system(11, W::medium), scale_.factor()));
    timelineButton_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(timelineButton_, &QPushButton::clicked, window.get(), [this] {
        if (fleaID_ && displayName_ && openTimeline_) openTimeline_(*fleaID_, *displayName_);
    });
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(scaled(16), 0, scaled(16), 0);
    buttonRow->addWidget(timelineButton_);
    buttonRow->addStretch(1);
    column->addSpacing(scaled(6));
    column->addLayout(buttonRow);
    inset(panelLabel("RECENT LINES", PanelFont::system(9, W::bold), PanelColor::yellow(0.6), scale_, window.get()),
          scaled(10));
    column->addSpacing(scaled(4));
    lines_ = new PanelTextView(16, 8, false, scale_, window.get());
    column->addWidget(lines_, 1);
    return window;
}

std::string TinkertentInnerLifePanel::title(const std::string& displayName) const {
    return "Inner Life — " + displayName;
}

void TinkertentInnerLifePanel::refresh() {
    if (!fleaID_ || !displayName_ || lines_ == nullptr) return;
    const auto content = InnerLifeModel::build(*fleaID_, *displayName_, sources_.readDiagnostics(),
                                               sources_.readRecentLines(), sources_.now());
    const int room = scaled(width - 2 * 16);
    setOneLine(name_, content.name, room);
    setOneLine(voice_, content.voice, room);
    moodBars_->setMood(content.mood);
    lines_->setPanelText(content.lines);
    // The label keeps the previous answer until the new one arrives.
    QPointer<QLabel> label = bonds_;
    sources_.askTopBonds(*fleaID_, InnerLifeModel::bondLimit, [label, room](std::vector<BondCount> bonds) {
        if (label) setOneLine(label, InnerLifeModel::bondsText(bonds), room);
    });
}

}  // namespace tinkertent
