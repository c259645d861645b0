#include "TinkertentSignatureToast.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

#include "PanelSurface.h"
#include "PanelTextFit.h"
#include "PanelTextView.h"
#include "PanelWindow.h"
#include "TinkertentDragDownLog.h"
#include "TinkertentSettingsPanel.h"
#include "agent/AgentAction.h"
#include "platform/desktop/EventSound.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {
namespace {

const PanelWindowStyle toastStyle{.kind = PanelWindowKind::clickThrough, .allWorkspaces = true};
constexpr const char* sparkle = "✨";
namespace ToastFonts {
constexpr PanelFont badge = PanelFont::system(22);
constexpr PanelFont name = PanelFont::system(11, PanelFont::Weight::semibold);
constexpr PanelFont line = PanelFont::system(13);
}  // namespace ToastFonts

PanelTextFit toastFit(PanelFont font, PanelScale scale) { return PanelTextFit(panelQFont(font, scale.factor())); }

// A one-line label whose text is cut to the room it is given, as high as its font needs.
QLabel* toastLineLabel(PanelFont font, PanelColor color, PanelScale scale, QWidget* parent) {
    QLabel* label = panelLabel("", font, color, scale, parent);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setFixedHeight(toastFit(font, scale).height());
    return label;
}

}  // namespace

TinkertentSignatureToast::TinkertentSignatureToast(Init init)
    : clock_(init.clock ? *init.clock : SystemClock::shared()),
      preferences_(init.preferences ? *init.preferences : Preferences::standard()),
      chime_(init.chime ? std::move(init.chime) : [] { EventSound::play(EventSound::chime); }),
      scale_(init.scale) {}

TinkertentSignatureToast::~TinkertentSignatureToast() = default;

std::string TinkertentSignatureToast::badgePhrase(AgentAction action) {
    switch (action) {
        case AgentAction::perform_signature: return " · signature move";
        case AgentAction::attempt_bit: return " · brave attempt";
        case AgentAction::initiate_duet: return " · started a duet";
        case AgentAction::pre_action_ritual: return " · ritual";
        default: return " · " + std::string(enumName(action));
    }
}

std::string TinkertentSignatureToast::nameLabelText(const std::string& flea, AgentAction action) {
    return QString::fromStdString(flea + badgePhrase(action)).toUpper().toStdString();
}

int TinkertentSignatureToast::topBelowScreenTop(PanelScale scale) {
    // Clear of the drag-down log's band, so that neither hides the other when both show.
    return std::max(scale.scaled(56), TinkertentDragDownLog::bandBottom(scale) + scale.scaled(8));
}

StartupFonts::Samples TinkertentSignatureToast::fontSamples(PanelScale scale) {
    // Each font as drawn and as its heights and widths are measured; a flea's name and line may
    // hold any emoji.
    StartupFonts::Samples samples;
    for (const PanelFont font : {ToastFonts::badge, ToastFonts::name, ToastFonts::line}) {
        PanelTextFit::addSamples(samples, panelQFont(font, scale.factor()), QStringLiteral("ABC · signature move"));
    }
    return samples;
}

bool TinkertentSignatureToast::ensurePanel() {
    if (panel_) return true;
    const auto area = stripScreenArea();
    if (!area) return false;
    // At least 72 points high, higher where the fonts need it.
    const int badgeHeight = toastFit(ToastFonts::badge, scale_).height();
    const int textHeight =
        toastFit(ToastFonts::name, scale_).height() + scale_.scaled(2) + toastFit(ToastFonts::line, scale_).height();
    const int high = std::max(
        {scale_.scaled(height), scale_.scaled(12) + textHeight + scale_.scaled(8), badgeHeight + scale_.scaled(8)});
    auto view = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.06, 0.94), scale_);
    view->setCorners(14, PanelColor::yellow(0.45));
    view->setWindowTitle("Signature moment");
    // Centred near the top of the screen.
    view->setGeometry(area->center().x() - scale_.scaled(width) / 2, area->top() + topBelowScreenTop(scale_),
                      scale_.scaled(width), high);
    auto* grid = new QGridLayout(view.get());
    grid->setContentsMargins(scale_.scaled(16), scale_.scaled(12), scale_.scaled(16), scale_.scaled(8));
    grid->setHorizontalSpacing(scale_.scaled(12));
    grid->setVerticalSpacing(scale_.scaled(2));
    QLabel* badge = panelLabel(sparkle, ToastFonts::badge, PanelColor::white(1), scale_, view.get());
    badge->setMinimumHeight(badgeHeight);
    grid->addWidget(badge, 0, 0, 3, 1, Qt::AlignVCenter);
    nameLabel_ = toastLineLabel(ToastFonts::name, PanelColor::yellow(0.85), scale_, view.get());
    lineLabel_ = toastLineLabel(ToastFonts::line, PanelColor::white(0.95), scale_, view.get());
    grid->addWidget(nameLabel_, 0, 1);
    grid->addWidget(lineLabel_, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    configurePanelWindow(*view, toastStyle);
    panel_ = std::move(view);
    return true;
}

void TinkertentSignatureToast::prepare() {
    if (!ensurePanel()) return;
    panel_->ensurePolished();
    if (QLayout* layout = panel_->layout()) layout->activate();
}

void TinkertentSignatureToast::surface(const std::string& flea, AgentAction action, const std::string& line) {
    const Date now = clock_.now();
    if (lastShownAt_ && now - *lastShownAt_ < throttleSeconds) return;
    // Remembered before any window is made: a moment that shows nothing still counts.
    lastShownAt_ = now;
    last_ = SignatureMoment{.flea = flea, .action = action, .line = line};
    if (StartupFonts::windowFontsReady()) {
        show(last_);
        return;
    }
    // The fonts are still being read: shown once they are, while its time has not passed.
    if (!waiting_) waiting_ = std::make_unique<QObject>();
    StartupFonts::whenWindowFontsReady(waiting_.get(), [this, moment = last_, at = now] {
        if (clock_.now() - at < shownSeconds && last_ == moment) show(moment);
    });
}

void TinkertentSignatureToast::show(const SignatureMoment& moment) {
    if (!ensurePanel()) return;

    // Laid out before the first show too, so the texts are cut to the room they really have.
    if (QLayout* layout = panel_->layout()) layout->activate();
    const int room = std::max(1, lineLabel_->width() > 0 ? lineLabel_->width() : scale_.scaled(width - 16 - 16 - 40));
    nameLabel_->setText(toastFit(ToastFonts::name, scale_)
                            .fitted(QString::fromStdString(nameLabelText(moment.flea, moment.action)), room));
    lineLabel_->setText(toastFit(ToastFonts::line, scale_).fitted(QString::fromStdString(moment.line), room));
    QWidget& toast = *panel_;
    setPanelOpacity(toast, 0);
    presentPanelWindow(toast, toastStyle);

    if (TinkertentSettingsPanel::boolFor(preferences_, TinkertentSettingsPanel::signatureChimeKey, true) &&
        moment.action == AgentAction::perform_signature) {
        chime_();
    }

    QVariantAnimation* fadeIn = panelFade(toast, 1.0, std::chrono::milliseconds(250), &toast);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);

    QPointer<QWidget> held = &toast;
    QTimer::singleShot(std::chrono::milliseconds(static_cast<int>(shownSeconds * 1000)), &toast, [held] {
        if (!held) return;
        QVariantAnimation* fadeOut = panelFade(*held, 0.0, std::chrono::milliseconds(450), held.data());
        QObject::connect(fadeOut, &QAbstractAnimation::finished, held.data(), [held] {
            if (held) held->hide();
        });
        fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

}  // namespace tinkertent
