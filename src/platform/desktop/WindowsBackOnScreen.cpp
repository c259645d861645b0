#include "WindowsBackOnScreen.h"

#include <QApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include "WindowPlacement.h"

namespace tinkertent {
namespace {

// A window of ours the window manager places and we may move: no menu, tooltip or notice, not
// the strip, not on a surface of its own, shown and not left to the window manager to fit (full
// screen, maximised). One the window manager never sees (the tray's icon, taken into the tray's
// own window) is placed by whoever holds it.
bool movable(const QWidget& window) {
    if (!window.isWindow() || !window.isVisible() || window.isMinimized()) return false;
    if (window.windowFlags().testFlag(Qt::BypassWindowManagerHint)) return false;
    switch (window.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop: return false;
        default: break;
    }
    if (window.windowFlags().testFlag(Qt::WindowTransparentForInput)) return false;
    if (window.testAttribute(Qt::WA_DontShowOnScreen)) return false;
    if (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) return false;
    return !WindowPlacement::isBand(window);
}

}  // namespace

void WindowsBackOnScreen::watch() {
    static QPointer<WindowsBackOnScreen> made;
    if (made || qApp == nullptr) return;
    made = new WindowsBackOnScreen();
}

WindowsBackOnScreen::WindowsBackOnScreen() : QObject(qApp) {
    settled_.setSingleShot(true);
    settled_.setInterval(settle);
    connect(&settled_, &QTimer::timeout, this, [this] { look(); });
    if (const QScreen* primary = QGuiApplication::primaryScreen()) wholeScreen_ = primary->geometry();
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { changed(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { changed(); });
}

void WindowsBackOnScreen::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { changed(); });
    // The window manager's new work area after a change of the screen is waited for; a panel
    // come or gone on a screen that stays as it was moves nothing.
    connect(screen, &QScreen::availableGeometryChanged, this, [this] {
        if (settled_.isActive()) settled_.start();
    });
}

void WindowsBackOnScreen::changed() { settled_.start(); }

void WindowsBackOnScreen::look() {
    // A native Wayland client's windows are placed by the compositor alone.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    for (QWidget* window : QApplication::topLevelWidgets()) bringBack(*window, wholeScreen_);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) wholeScreen_ = primary->geometry();
}

void WindowsBackOnScreen::bringBack(QWidget& window, const QRect& wholeScreenWas) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr || !movable(window)) return;
    // A view over the whole screen, which no window manager fits to the new one.
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint) && window.geometry() == wholeScreenWas) {
        if (window.geometry() != primary->geometry()) window.setGeometry(primary->geometry());
        return;
    }
    QRegion outside(window.frameGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) outside -= screen->availableGeometry();
    // One the strip now stands over, whoever put it there (some window managers move a window left
    // outside back in themselves, over the strip), moves clear of it as well.
    const auto strip = WindowPlacement::bandPlace();
    if (!outside.isEmpty() || (strip && window.frameGeometry().intersects(*strip)))
        WindowPlacement::keepWithinArea(window);
}

}  // namespace tinkertent
