#include "ColonyWindow.h"

#include <QVBoxLayout>
#include <QWidget>

#include "colony/ColonyModel.h"
#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {

ColonyWindow::ColonyWindow(ColonyView::Services services, bool floating)
    : services_(std::move(services)), floating_(floating) {}

ColonyWindow::~ColonyWindow() = default;

void ColonyWindow::open() {
    if (window_ == nullptr) {
        // Resizable, with its buttons to minimise and maximise it.
        window_ = std::make_unique<QWidget>(nullptr, WindowPlacement::kAskedForWindow | Qt::WindowMinMaxButtonsHint);
        window_->setObjectName("colonyWindow");
        window_->setWindowTitle(ColonyModel::title);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new ColonyView(services_, window_.get());
        layout->addWidget(view_);
        // Small enough to fit above the strip on a short screen, and smaller still where the room
        // is less (the list and the detail pane scroll).
        WindowPlacement::setLeastSize(*window_, ColonyView::leastSize);
        window_->resize(800, 600);
        WindowPlacement::centreOnScreen(*window_);
        if (floating_) WindowPlacement::floatOnTilingDesktop(*window_);
    }
    WindowPlacement::bringToFront(*window_);
}

}  // namespace tinkertent
