#include "ArcOverlayController.h"

#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <filesystem>

#include "app/ArcOverlayModel.h"
#include "app/ArcOverlayView.h"
#include "platform/desktop/X11Window.h"

namespace tinkertent {
namespace {

std::optional<QRect> primaryScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->availableGeometry();
}

}  // namespace

ArcOverlayController::ArcOverlayController() : ArcOverlayController(Init{}) {}

ArcOverlayController::ArcOverlayController(Init init)
    : reader_(init.reader != nullptr ? *init.reader : StoryArcFile::inDataFolder()),
      screenArea_(init.screenArea ? std::move(init.screenArea) : primaryScreenArea) {}

ArcOverlayController::~ArcOverlayController() { stop(); }

void ArcOverlayController::start() {
    if (watcher_ == nullptr) {
        // The folder is watched so a file written anew (saved by renaming over it) is seen too;
        // it is the program's own data folder, made here when it is still missing.
        const std::filesystem::path folder = reader_.file().parent_path();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        watcher_ = new QFileSystemWatcher(this);
        watcher_->addPath(QString::fromStdString(folder.string()));
        watchFile();
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { handleArcFileChange(); });
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { handleArcFileChange(); });
    }
    if (refreshTimer_ == nullptr) {
        refreshTimer_ = new QTimer(this);
        connect(refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
    }
    refreshTimer_->start(refreshInterval);
    refresh();
}

void ArcOverlayController::stop() {
    if (refreshTimer_ != nullptr) {
        refreshTimer_->stop();
        delete refreshTimer_;
        refreshTimer_ = nullptr;
    }
    if (watcher_ != nullptr) {
        delete watcher_;
        watcher_ = nullptr;
    }
    refreshQueued_ = false;
    view_ = nullptr;
    panel_.reset();
}

void ArcOverlayController::watchFile() {
    // A file replaced by a rename is a new file: it is watched again after every change.
    const QString file = QString::fromStdString(reader_.file().string());
    std::error_code ec;
    if (std::filesystem::exists(reader_.file(), ec) && !watcher_->files().contains(file)) watcher_->addPath(file);
}

void ArcOverlayController::handleArcFileChange() {
    if (watcher_ == nullptr) return;
    watchFile();
    // A burst of changes (a write, then a rename) is read once, after it.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!refreshQueued_) return;  // stopped meanwhile
        refreshQueued_ = false;
        refresh();
    });
}

void ArcOverlayController::refresh() {
    ++refreshes_;
    const auto card = ArcOverlayModel::card(reader_.read());
    if (!card) {
        // Hidden: the next showing makes a fresh card at the screen's current corner.
        view_ = nullptr;
        panel_.reset();
        return;
    }
    if (!panel_) {
        panel_ = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        panel_->setWindowTitle("Tinkertent story arc");
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setFixedSize(ArcOverlayView::width, ArcOverlayView::height);
        view_ = new ArcOverlayView(panel_.get());
        // Placed once, when made; a card already shown is not moved.
        QPoint origin(0, 0);
        if (const auto area = screenArea_()) {
            origin = QPoint(area->x() + area->width() - ArcOverlayView::width - margin, area->y() + margin);
        }
        panel_->move(origin);
        panel_->winId();
        if (QWindow* handle = panel_->windowHandle()) x11::prepareStripWindow(*handle);
    }
    view_->configure(*card);
    if (!panel_->isVisible()) {
        panel_->show();
        if (QWindow* handle = panel_->windowHandle()) x11::requestStripStates(*handle);
    }
    panel_->raise();
}

}  // namespace tinkertent
