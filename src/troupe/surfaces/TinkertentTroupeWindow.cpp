#include "TinkertentTroupeWindow.h"

#include <QVBoxLayout>

#include "platform/desktop/WindowPlacement.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/surfaces/TroupeSettingsView.h"

namespace tinkertent {

TinkertentTroupeWindow::TinkertentTroupeWindow(TroupeStore& store, std::optional<TroupePostgresEndpoint> endpoint,
                                               TroupeSettingsModel::Services services)
    : store_(store), endpoint_(std::move(endpoint)), services_(std::move(services)) {}

TinkertentTroupeWindow::~TinkertentTroupeWindow() = default;

void TinkertentTroupeWindow::show() {
    if (!window_) {
        window_ = std::make_unique<QWidget>(nullptr, WindowPlacement::kAskedForWindow | Qt::WindowMinMaxButtonsHint);
        window_->setObjectName("troupeWindow");
        window_->setWindowTitle("Cross-device troupe");
        window_->resize(480, 640);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        form_ = new TroupeSettingsView(store_, endpoint_, services_, window_.get());
        layout->addWidget(form_);
        // Never less than 420 × 540, but where the screen's room above the strip is less, that room:
        // the form scrolls.
        WindowPlacement::setLeastSize(*window_, QSize(420, 540));
        WindowPlacement::centreOnScreen(*window_);
    }
    WindowPlacement::bringToFront(*window_);
}

std::optional<std::string> TinkertentTroupeWindow::lastError() const {
    if (form_ == nullptr) return std::nullopt;
    return form_->model().lastError();
}

void TinkertentTroupeWindow::stopTransferAtQuit() {
    if (form_ != nullptr) form_->model().transfer().stopAtQuit();
}

}  // namespace tinkertent
