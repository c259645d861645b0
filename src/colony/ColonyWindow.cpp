#include "ColonyWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "colony/ColonyModel.h"

namespace tinkertent {

ColonyWindow::ColonyWindow(ColonyView::Services services) : services_(std::move(services)) {}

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
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            window_->move(screen->availableGeometry().center() - window_->rect().center());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace tinkertent
