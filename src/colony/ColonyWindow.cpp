#include "ColonyWindow.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "colony/ColonyModel.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/X11Window.h"

namespace tinkertent {

ColonyWindow::ColonyWindow(ColonyView::Services services, bool floating)
    : services_(std::move(services)), floating_(floating) {}

ColonyWindow::~ColonyWindow() = default;

void ColonyWindow::open() {
    if (window_ == nullptr) {
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_->setObjectName("colonyWindow");
        window_->setWindowTitle(ColonyModel::title);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new ColonyView(services_, window_.get());
        layout->addWidget(view_);
        window_->resize(800, 600);
        WindowPlacement::centreOnScreen(*window_);
        if (floating_) {
            window_->winId();  // the native window, whose type the window manager reads as it maps it
            if (QWindow* handle = window_->windowHandle()) x11::prepareFloatingWindow(*handle);
        }
    }
    WindowPlacement::bringToFront(*window_);
}

}  // namespace tinkertent
