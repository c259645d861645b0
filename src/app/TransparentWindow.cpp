#include "TransparentWindow.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <string>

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
    compositingSettle_.setSingleShot(true);
    compositingSettle_.setInterval(compositingSettles);
    connect(&compositingSettle_, &QTimer::timeout, this, [this] { tellCompositing(); });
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
    if (told || x11::available()) return;
    told = true;
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                     "⚠️ Not running on X11: the strip may not stay above other windows or on every workspace. "
                     "Start it with QT_QPA_PLATFORM=xcb (XWayland) for that.");
}

namespace {
constexpr const char* kStartOne = "Start one (your desktop's own, or picom or xcompmgr) to see through it.";
}

void TransparentWindow::followCompositing(bool composited) {
    composited_ = composited;
    if (!toldComposited_) {
        toldComposited_ = composited;
        if (!composited) {
            printConsoleLine(
                ConsoleCategory::app, ConsoleLevel::warning,
                std::string("⚠️ No compositing manager is running, so the strip cannot be transparent: "
                            "the sky shows black. ") +
                    kStartOne);
        }
        return;
    }
    // Said once the change has held: a change undone meanwhile says nothing.
    if (composited == *toldComposited_) {
        compositingSettle_.stop();
    } else if (!compositingSettle_.isActive()) {
        compositingSettle_.start();
    }
}

// Says what the screen is now, where the console last heard otherwise.
void TransparentWindow::tellCompositing() {
    if (toldComposited_ == composited_) return;
    toldComposited_ = composited_;
    if (composited_) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::info,
                         "✨ A compositing manager runs now: the strip is transparent, its sky showing what lies "
                         "beneath.");
    } else {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         std::string("⚠️ The compositing manager has stopped, so the strip cannot be transparent: "
                                     "the sky shows black. ") +
                             kStartOne);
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
