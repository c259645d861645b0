#include "TransparentWindow.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include "platform/desktop/StripScreen.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/X11Window.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

// Notices the strip's own X window destroyed by another client (xdotool windowclose, a task
// manager), which Qt does not report.
class TransparentWindow::GoneWatch : public QAbstractNativeEventFilter {
public:
    explicit GoneWatch(TransparentWindow& window) : window_(window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~GoneWatch() override {
        if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (window_.testAttribute(Qt::WA_WState_Created) &&
            x11::isDestroyNotice(eventType, message, static_cast<unsigned long>(window_.winId()))) {
            // After this event: the handler may quit or hide windows.
            QTimer::singleShot(0, &window_, [w = &window_] { w->nativeWindowGone(); });
        }
        return false;
    }

private:
    TransparentWindow& window_;
};

TransparentWindow::TransparentWindow(const QRect& geometry) : QWidget(nullptr) {
    setWindowTitle("Tinkertent");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setGeometry(geometry);
    // The program's other windows open above it, never under it.
    WindowPlacement::keepClearOf(this);
    if (QCoreApplication::instance() != nullptr) goneWatch_ = std::make_unique<GoneWatch>(*this);
}

TransparentWindow::~TransparentWindow() = default;

void TransparentWindow::followScreen(std::function<QRect(const QRect& screen)> place) {
    const bool first = !place_;
    place_ = std::move(place);
    placeOnScreen();
    if (!first) return;
    connect(&StripScreen::shared(), &StripScreen::changed, this, [this] { placeOnScreen(); });
}

void TransparentWindow::placeOnScreen() {
    const auto screen = StripScreen::shared().geometry();
    if (!screen || !place_) return;
    const QRect wanted = place_(*screen);
    if (wanted != geometry()) setGeometry(wanted);
}

void TransparentWindow::setContent(QWidget* content) {
    content_ = content;
    if (content_) content_->setGeometry(rect());
}

void TransparentWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

void TransparentWindow::present() {
    if (testAttribute(Qt::WA_DontShowOnScreen)) {
        // Shown on a surface of its own (StripSurface): nothing to ask of a window manager.
        show();
        return;
    }
    // The native window exists before it is mapped, so the window manager reads the states at map.
    winId();
    QWindow* handle = windowHandle();
    if (handle != nullptr) {
        x11::prepareStripWindow(*handle);
        x11::mapStripWindow(*handle, [this] { show(); });
        x11::requestStripStates(*handle);
    } else {
        show();
    }

    static bool told = false;
    if (told) return;
    told = true;
    if (!x11::available()) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ Not running on X11: the strip may not stay above other windows or on every workspace. "
                         "Start it with QT_QPA_PLATFORM=xcb (XWayland) for that.");
    } else if (!x11::compositingManagerRunning()) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ No compositing manager is running, so the strip cannot be transparent: the sky shows "
                         "black. Start one (your desktop's own, or picom or xcompmgr) to see through it.");
    }
}

void TransparentWindow::nativeWindowGone() {
    if (!testAttribute(Qt::WA_WState_Created)) return;
    if (onClose_) onClose_();
    // Nothing of the old X window is left to draw into: hidden and let go, a later show makes a
    // new one.
    hide();
    destroy(true, true);
}

void TransparentWindow::closeEvent(QCloseEvent* event) {
    if (!onClose_ || onClose_()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
}

}  // namespace tinkertent
