#include "PanelController.h"

#include <QWidget>

#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {

PanelController::PanelController(PanelWindowStyle style, std::chrono::milliseconds interval, PanelScale scale)
    : style_(style), scale_(scale), interval_(interval) {}

PanelController::~PanelController() = default;

void PanelController::toggle() {
    if (visible()) hide();
    else show();
}

bool PanelController::ensureWindow() {
    if (window_) return true;
    // A notice shows with the strip, on its screen.
    const auto area = style_.kind == PanelWindowKind::clickThrough ? stripScreenArea() : mainScreenArea();
    if (!area) return false;
    window_ = makeWindow(*area);
    const QRect placed = window_->geometry();
    configurePanelWindow(*window_, style_);
    window_->setGeometry(placed);  // new flags may move a window that has not been shown
    // A window that holds something to read or to press opens clear of the strip, where its place
    // on the screen would put it over the strip (and the strip's ×): moved up, shrunk only where
    // the room above is too small. A notice lets every click through, and a full-screen view is
    // left by its keys.
    if (style_.kind != PanelWindowKind::clickThrough && style_.kind != PanelWindowKind::fullScreen)
        WindowPlacement::keepWithinArea(*window_);
    refresher_ = new PanelRefresher(*window_, interval_, [this] { refresh(); });
    return true;
}

void PanelController::show() {
    if (!ensureWindow()) return;
    refresh();
    presentPanelWindow(*window_, style_);
}

void PanelController::hide() {
    if (window_) window_->hide();
}

bool PanelController::visible() const { return window_ && window_->isVisible(); }

bool PanelController::refreshing() const { return refresher_ != nullptr && refresher_->running(); }

void FleaPanelController::show(const std::string& fleaID, const std::string& displayName) {
    fleaID_ = fleaID;
    displayName_ = displayName;
    if (!ensureWindow()) return;
    window()->setWindowTitle(QString::fromStdString(title(displayName)));
    refresh();
    presentPanelWindow(*window(), style_);
}

}  // namespace tinkertent
