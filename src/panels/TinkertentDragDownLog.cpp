#include "TinkertentDragDownLog.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "DragDownLogModel.h"
#include "PanelSurface.h"
#include "PanelTextView.h"
#include "platform/desktop/InputRegion.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent {
namespace {

// The text cut to at most `lines` lines of `width` pixels, the last ending in an ellipsis when
// more would follow.
QString elideToLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    QString out;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (i == lines - 1) {
            out += QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            out += text.mid(line.textStart(), line.textLength()).trimmed() + "\n";
        }
    }
    layout.endLayout();
    return out;
}

// A click lands in one of this program's windows that takes the mouse.
bool clickInOwnWindow() {
    const QPoint at = QCursor::pos();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowFlags().testFlag(Qt::WindowTransparentForInput)) continue;
        // The strip's empty sky hands its clicks to the window beneath.
        const QWindow* handle = top->windowHandle();
        if (handle != nullptr && x11::InputRegion::letsThrough(*handle, at - top->geometry().topLeft())) continue;
        if (top->frameGeometry().contains(at)) return true;
    }
    return false;
}

QWidget* makeChip(const DragDownLogModel::Chip& chip, PanelScale scale, QWidget* parent) {
    auto* box = new PanelSurface(PanelColor::white(0.06), scale, parent);
    box->setCorners(8);
    box->setMinimumWidth(scale.scaled(TinkertentDragDownLog::chipMinWidth));
    box->setMaximumWidth(scale.scaled(TinkertentDragDownLog::chipMaxWidth));
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(scale.scaled(10), scale.scaled(6), scale.scaled(10), scale.scaled(6));
    stack->setSpacing(scale.scaled(1));
    stack->addWidget(panelLabel(chip.flea, PanelFont::system(10, PanelFont::Weight::semibold), PanelColor::yellow(0.85),
                                scale, box));
    const PanelFont lineFont = PanelFont::system(11);
    QLabel* line = panelLabel("", lineFont, PanelColor::white(0.85), scale, box);
    const int room = scale.scaled(TinkertentDragDownLog::chipMaxWidth - 20);
    line->setText(elideToLines(QString::fromStdString(chip.line), panelQFont(lineFont, scale.factor()), room, 2));
    line->setMaximumWidth(room);
    stack->addWidget(line);
    stack->addWidget(panelLabel(chip.age, PanelFont::system(9), PanelColor::white(0.4), scale, box));
    return box;
}

}  // namespace

TinkertentDragDownLog::TinkertentDragDownLog(const PanelSources& sources, InputMonitor& input, PanelScale scale)
    : PanelController({.kind = PanelWindowKind::clickThrough, .allWorkspaces = true}, std::chrono::seconds(1), scale),
      sources_(sources),
      input_(input) {}

TinkertentDragDownLog::~TinkertentDragDownLog() {
    if (monitor_) input_.removeListener(*monitor_);
    stopMotion();
}

void TinkertentDragDownLog::stopMotion() {
    if (!motion_) return;
    // Its end is not reached: what would follow a finished slide must not run.
    motion_->disconnect();
    motion_->stop();
    motion_ = nullptr;
}

std::unique_ptr<QWidget> TinkertentDragDownLog::makeWindow(const QRect& area) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.06, 0.92), scale_);
    window->setCorners(14, PanelColor::yellow(0.35));
    window->setWindowTitle("Latest thoughts");
    window->setGeometry(area.left(), area.top() + scaled(belowTop), area.width(), scaled(height));
    window->setFixedHeight(scaled(height));
    auto* column = new QVBoxLayout(window.get());
    // The strip keeps its height; a chip whose line wraps is clipped at the bottom rather than
    // growing the strip.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(scaled(24), scaled(8), scaled(24), scaled(10));
    column->setSpacing(scaled(8));
    auto* top = new QHBoxLayout();
    top->addWidget(panelLabel("🎪 LATEST THOUGHTS", PanelFont::system(9, PanelFont::Weight::bold),
                              PanelColor::yellow(0.7), scale_, window.get()));
    top->addStretch(1);
    top->addWidget(panelLabel(hintText, PanelFont::system(9), PanelColor::white(0.35), scale_, window.get()));
    column->addLayout(top);
    chips_ = new QHBoxLayout();
    chips_->setSpacing(scaled(8));
    chips_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(chips_, 1);
    return window;
}

void TinkertentDragDownLog::refresh() {
    if (chips_ == nullptr) return;
    while (QLayoutItem* item = chips_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* parent = window();
    const auto chips = DragDownLogModel::chips(sources_.readRecentLines(), sources_.now(), sources_.fleaName);
    if (chips.empty()) {
        chips_->addWidget(
            panelLabel(DragDownLogModel::quietText, PanelFont::system(12), PanelColor::white(0.5), scale_, parent));
        return;
    }
    for (const auto& chip : chips) chips_->addWidget(makeChip(chip, scale_, parent));
}

void TinkertentDragDownLog::show() {
    if (!ensureWindow()) return;
    refresh();
    const auto area = mainScreenArea();
    if (!area) return;
    QWidget& strip = *window();
    stopMotion();
    leaving_ = false;
    const QRect down(area->left(), area->top() + scaled(belowTop), area->width(), scaled(height));
    // From just above the screen's top edge.
    strip.setGeometry(down.translated(0, -(down.bottom() + 1 - area->top())));
    setPanelOpacity(strip, 0);
    presentPanelWindow(strip, style_);

    motion_ = new QParallelAnimationGroup(&strip);
    auto* slide = new QPropertyAnimation(&strip, "geometry", motion_);
    slide->setDuration(320);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(down);
    QVariantAnimation* fade = panelFade(strip, 1.0, std::chrono::milliseconds(320), motion_);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    motion_->start(QAbstractAnimation::DeleteWhenStopped);

    if (!monitor_) {
        // A click made before the log came down is not one that sends it up: the click on a menu
        // row that chose the log may still wait to be read (the stage reads input at its frames).
        input_.readPending();
        monitor_ = input_.addListener(nullptr, [this](const InputClick& click, InputMonitor::Source source) {
            if (source != InputMonitor::Source::global || click.right) return;
            QTimer::singleShot(0, window(), [this] { clicked(); });
        });
    }
}

bool TinkertentDragDownLog::visible() const { return PanelController::visible() && !leaving_; }

void TinkertentDragDownLog::clicked() {
    if (visible() && !clickInOwnWindow()) hide();
}

void TinkertentDragDownLog::hide() {
    if (window() == nullptr) return;
    if (monitor_) {
        input_.removeListener(*monitor_);
        monitor_.reset();
    }
    QWidget& strip = *window();
    stopMotion();
    const auto area = mainScreenArea();
    if (!area || !strip.isVisible()) {
        leaving_ = false;
        strip.hide();
        return;
    }
    leaving_ = true;
    motion_ = new QParallelAnimationGroup(&strip);
    auto* slide = new QPropertyAnimation(&strip, "geometry", motion_);
    slide->setDuration(220);
    slide->setEasingCurve(QEasingCurve::InCubic);
    const QRect now = strip.geometry();
    slide->setEndValue(QRect(now.left(), area->top() - now.height(), now.width(), now.height()));
    QVariantAnimation* fade = panelFade(strip, 0.0, std::chrono::milliseconds(220), motion_);
    fade->setEasingCurve(QEasingCurve::InCubic);
    QObject::connect(motion_, &QAbstractAnimation::finished, &strip, [this, &strip] {
        leaving_ = false;
        strip.hide();
    });
    motion_->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tinkertent
