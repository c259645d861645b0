#include "TinkertentDragDownLog.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "PanelSurface.h"
#include "PanelTextFit.h"
#include "PanelTextView.h"
#include "platform/desktop/StripScreen.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent {
namespace {

namespace LogFonts {
constexpr PanelFont title = PanelFont::system(9, PanelFont::Weight::bold);
constexpr PanelFont hint = PanelFont::system(9);
constexpr PanelFont flea = PanelFont::system(10, PanelFont::Weight::semibold);
constexpr PanelFont line = PanelFont::system(11);
constexpr PanelFont age = PanelFont::system(9);
constexpr PanelFont quiet = PanelFont::system(12);
}  // namespace LogFonts

// Room for a chip's text: the chip less its insets left and right.
int chipTextRoom(int chipWidth, PanelScale scale) { return chipWidth - 2 * scale.scaled(10); }

// A label of the text fitted to `room` on at most `lines` lines, as high as its lines need.
QLabel* fittedLabel(const PanelTextFit& fit, const std::string& text, PanelFont font, PanelColor color, int room,
                    int lines, PanelScale scale, QWidget* parent) {
    QLabel* label = panelLabel("", font, color, scale, parent);
    const QString shown = fit.fitted(QString::fromStdString(text), room, lines);
    label->setText(shown);
    label->setMinimumHeight(fit.height(static_cast<int>(shown.count('\n')) + 1));
    return label;
}

// A click lands on one of this program's menus, where it chooses a row (the log's own among them)
// rather than sends the log up.
bool clickOnMenu() {
    const QPoint at = QCursor::pos();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(top) != nullptr && top->isVisible() && top->frameGeometry().contains(at)) return true;
    }
    return false;
}

}  // namespace

// The strip's fonts at its scale, each with what it has measured: the same lines come back at
// every refresh, a chip further along.
struct TinkertentDragDownLog::Texts {
    explicit Texts(PanelScale scale)
        : scale(scale),
          title(panelQFont(LogFonts::title, scale.factor())),
          hint(panelQFont(LogFonts::hint, scale.factor())),
          flea(panelQFont(LogFonts::flea, scale.factor())),
          line(panelQFont(LogFonts::line, scale.factor())),
          age(panelQFont(LogFonts::age, scale.factor())),
          quiet(panelQFont(LogFonts::quiet, scale.factor())) {}

    int titleRow() const { return std::max(title.height(), hint.height()); }
    // A chip's height with its line on two lines: its three labels, the space between them and
    // its insets above and below.
    int chipHeight() const {
        return 2 * scale.scaled(6) + 2 * scale.scaled(1) + flea.height() + line.height(2) + age.height();
    }
    // The chip's width for its text, between the least and the most.
    int naturalWidth(const DragDownLogModel::Chip& chip) const {
        const int most = chipTextRoom(scale.scaled(chipMaxWidth), scale);
        const int text =
            std::max({flea.width(QString::fromStdString(chip.flea)), age.width(QString::fromStdString(chip.age)),
                      std::min(most, line.width(QString::fromStdString(chip.line)))});
        return std::clamp(text + 2 * scale.scaled(10), scale.scaled(chipMinWidth), scale.scaled(chipMaxWidth));
    }
    QWidget* chip(const DragDownLogModel::Chip& chip, int width, QWidget* parent) const {
        auto* box = new PanelSurface(PanelColor::white(0.06), scale, parent);
        box->setCorners(8);
        box->setFixedWidth(width);
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(scale.scaled(10), scale.scaled(6), scale.scaled(10), scale.scaled(6));
        stack->setSpacing(scale.scaled(1));
        const int room = chipTextRoom(width, scale);
        stack->addWidget(fittedLabel(flea, chip.flea, LogFonts::flea, PanelColor::yellow(0.85), room, 1, scale, box));
        stack->addWidget(fittedLabel(line, chip.line, LogFonts::line, PanelColor::white(0.85), room, 2, scale, box));
        stack->addWidget(fittedLabel(age, chip.age, LogFonts::age, PanelColor::white(0.4), room, 1, scale, box));
        return box;
    }

    PanelScale scale;
    PanelTextFit title, hint, flea, line, age, quiet;
};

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

int TinkertentDragDownLog::stripHeight(PanelScale scale) { return stripHeight(Texts(scale)); }

StartupFonts::Samples TinkertentDragDownLog::fontSamples(PanelScale scale) {
    StartupFonts::Samples samples;
    for (const PanelFont font :
         {LogFonts::title, LogFonts::hint, LogFonts::flea, LogFonts::line, LogFonts::age, LogFonts::quiet}) {
        PanelTextFit::addSamples(samples, panelQFont(font, scale.factor()),
                                 QStringLiteral("PIP · Bigger swing tonight"));
    }
    return samples;
}

int TinkertentDragDownLog::stripHeight(const Texts& texts) {
    const PanelScale scale = texts.scale;
    const int content = std::max(texts.chipHeight(), texts.quiet.height());
    return std::max(scale.scaled(height),
                    scale.scaled(8) + texts.titleRow() + scale.scaled(8) + content + scale.scaled(10));
}

std::unique_ptr<QWidget> TinkertentDragDownLog::makeWindow(const QRect& area) {
    texts_ = std::make_unique<Texts>(scale_);
    const int high = stripHeight(*texts_);
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.06, 0.92), scale_);
    window->setCorners(14, PanelColor::yellow(0.35));
    window->setWindowTitle("Latest thoughts");
    window->setGeometry(area.left(), area.top() + scaled(belowTop), area.width(), high);
    window->setFixedHeight(high);
    auto* column = new QVBoxLayout(window.get());
    // The strip keeps the screen's width whatever its content asks for.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(scaled(24), scaled(8), scaled(24), scaled(10));
    column->setSpacing(scaled(8));
    auto* top = new QHBoxLayout();
    const int titleRow = texts_->titleRow();
    QLabel* title = panelLabel("🎪 LATEST THOUGHTS", LogFonts::title, PanelColor::yellow(0.7), scale_, window.get());
    title->setMinimumHeight(titleRow);
    top->addWidget(title);
    top->addStretch(1);
    hint_ =
        panelLabel(DragDownLogModel::hintText(false), LogFonts::hint, PanelColor::white(0.35), scale_, window.get());
    hint_->setMinimumHeight(titleRow);
    top->addWidget(hint_);
    column->addLayout(top);
    chips_ = new QHBoxLayout();
    chips_->setSpacing(scaled(DragDownLogModel::chipSpacing));
    chips_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(chips_, 1);
    // Laid across the screen's new area, wherever it is in a slide, once the notices' own following
    // of the screen has moved it (the same turn); its chips fitted to the new width.
    QObject::connect(
        &StripScreen::shared(), &StripScreen::changed, window.get(),
        [this] {
            if (!this->window()->isVisible()) return;
            placeAt(offset_);
            refresh();
        },
        Qt::QueuedConnection);
    upByItself_ = new QTimer(window.get());
    upByItself_->setSingleShot(true);
    upByItself_->setInterval(DragDownLogModel::upByItselfAfter);
    QObject::connect(upByItself_, &QTimer::timeout, window.get(), [this] { hide(); });
    return window;
}

void TinkertentDragDownLog::refresh() {
    if (chips_ == nullptr) return;
    while (QLayoutItem* item = chips_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* parent = window();
    const int room = parent->width() - 2 * scaled(24);
    const auto chips = DragDownLogModel::chips(sources_.readRecentLines(), sources_.now(), sources_.fleaName);
    if (chips.empty()) {
        chips_->addWidget(fittedLabel(texts_->quiet, DragDownLogModel::quietText, LogFonts::quiet,
                                      PanelColor::white(0.5), room, 1, scale_, parent));
        return;
    }
    // The newest that fit the strip's width, each as wide as its text asks unless together they
    // are too wide.
    const std::size_t count = std::min(chips.size(), DragDownLogModel::chipsThatFit(room, scale_));
    std::vector<int> natural;
    for (std::size_t i = 0; i < count; ++i) natural.push_back(texts_->naturalWidth(chips[i]));
    const int spacing = scaled(DragDownLogModel::chipSpacing) * static_cast<int>(count - 1);
    const std::vector<int> widths = DragDownLogModel::fittedWidths(natural, room - spacing);
    for (std::size_t i = 0; i < count; ++i) chips_->addWidget(texts_->chip(chips[i], widths[i], parent));
}

void TinkertentDragDownLog::show() {
    if (!ensureWindow()) return;
    const bool seesEveryClick = input_.seesEveryProgram();
    hint_->setText(QString::fromStdString(DragDownLogModel::hintText(seesEveryClick)));
    refresh();
    if (!stripScreenArea()) return;
    QWidget& strip = *window();
    stopMotion();
    leaving_ = false;
    // From just above the screen's top edge.
    placeAt(-(scaled(belowTop) + strip.height()));
    setPanelOpacity(strip, 0);
    presentPanelWindow(strip, style_);

    motion_ = new QParallelAnimationGroup(&strip);
    slideTo(0, std::chrono::milliseconds(320), QEasingCurve::OutCubic);
    QVariantAnimation* fade = panelFade(strip, 1.0, std::chrono::milliseconds(320), motion_);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    motion_->start(QAbstractAnimation::DeleteWhenStopped);

    // Where a click in some other windows cannot be seen, no click may ever come to send it up.
    if (seesEveryClick) upByItself_->stop();
    else upByItself_->start();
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

void TinkertentDragDownLog::slideTo(int offset, std::chrono::milliseconds duration, QEasingCurve::Type curve) {
    // The offset is what moves, not the place: each step lays the strip across the screen as it is
    // then, whatever its size was as the slide began.
    auto* slide = new QVariantAnimation(motion_);
    slide->setStartValue(offset_);
    slide->setEndValue(offset);
    slide->setDuration(static_cast<int>(duration.count()));
    slide->setEasingCurve(curve);
    QObject::connect(slide, &QVariantAnimation::valueChanged, window(),
                     [this](const QVariant& value) { placeAt(value.toInt()); });
}

void TinkertentDragDownLog::placeAt(int offset) {
    offset_ = offset;
    const auto area = stripScreenArea();
    if (!area) return;
    QWidget& strip = *window();
    strip.setGeometry(area->left(), area->top() + scaled(belowTop) + offset, area->width(), strip.height());
}

bool TinkertentDragDownLog::visible() const { return PanelController::visible() && !leaving_; }

bool TinkertentDragDownLog::goingUpByItself() const { return upByItself_ != nullptr && upByItself_->isActive(); }

void TinkertentDragDownLog::clicked() {
    if (visible() && !clickOnMenu()) hide();
}

void TinkertentDragDownLog::hide() {
    if (window() == nullptr) return;
    upByItself_->stop();
    if (monitor_) {
        input_.removeListener(*monitor_);
        monitor_.reset();
    }
    QWidget& strip = *window();
    stopMotion();
    if (!stripScreenArea() || !strip.isVisible()) {
        leaving_ = false;
        strip.hide();
        return;
    }
    leaving_ = true;
    motion_ = new QParallelAnimationGroup(&strip);
    // Until its bottom edge is at the screen's top.
    slideTo(-(scaled(belowTop) + strip.height()), std::chrono::milliseconds(220), QEasingCurve::InCubic);
    QVariantAnimation* fade = panelFade(strip, 0.0, std::chrono::milliseconds(220), motion_);
    fade->setEasingCurve(QEasingCurve::InCubic);
    QObject::connect(motion_, &QAbstractAnimation::finished, &strip, [this, &strip] {
        leaving_ = false;
        strip.hide();
    });
    motion_->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tinkertent
