#include "PanelWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "PanelLayer.h"
#include "platform/desktop/StripScreen.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/X11Window.h"

namespace tinkertent {
namespace {

// Click-through panels on X11: see configurePanelWindow.
bool bypassesWindowManager(const PanelWindowStyle& style) {
    return style.kind == PanelWindowKind::clickThrough && x11::available();
}

// Keeps a notice where it stands against the area of the strip's screen as that area changes (a
// new size or scale of the screen, or the strip on another screen): one across the area's width
// stays across it, one centred stays centred, any other keeps its distance from the area's left
// edge; each keeps its distance from the area's top, wherever it is in a slide.
class ScreenFollow : public QObject {
public:
    explicit ScreenFollow(QWidget& window) : QObject(&window), window_(window) {
        if (const auto area = stripScreenArea()) area_ = *area;
        connect(&StripScreen::shared(), &StripScreen::changed, this, [this] { follow(); });
    }

private:
    void follow() {
        const auto now = stripScreenArea();
        if (!now || *now == area_) return;
        const QRect was = std::exchange(area_, *now);
        QRect place = window_.geometry();
        const PanelAcross across = panelAcross(place, was);
        place.translate(0, now->top() - was.top());
        switch (across) {
            case PanelAcross::spans:
                place.setLeft(now->left());
                place.setRight(now->right());
                break;
            case PanelAcross::centred: place.moveLeft(now->left() + (now->width() - place.width()) / 2); break;
            case PanelAcross::fromLeft: place.translate(now->left() - was.left(), 0); break;
        }
        window_.setGeometry(place);
    }

    QWidget& window_;
    QRect area_;
};

}  // namespace

void configurePanelWindow(QWidget& window, const PanelWindowStyle& style) {
    Qt::WindowFlags flags;
    switch (style.kind) {
        case PanelWindowKind::floating: flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint; break;
        case PanelWindowKind::floatingTitled:
            flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
            break;
        case PanelWindowKind::keyPanel:
            flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                    Qt::CustomizeWindowHint;
            break;
        case PanelWindowKind::clickThrough:
            flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint;
            // Past the window manager: a frame it drew around the window would take the clicks the
            // window lets through (openbox, xfwm4), and a Wayland compositor that manages it may
            // give it the focus (sway does, and tiles it). As a notification, it is only shown
            // where it is put.
            if (bypassesWindowManager(style)) flags |= Qt::BypassWindowManagerHint;
            window.setAttribute(Qt::WA_TranslucentBackground);
            window.setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case PanelWindowKind::fullScreen:
            // Of the kind of the windows asked for, to come up in front of them (and of the panels).
            flags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
            break;
        case PanelWindowKind::ordinary: flags = WindowPlacement::kAskedForWindow; break;
    }
    window.setWindowFlags(flags);
    const bool takesFocus = style.kind == PanelWindowKind::keyPanel || style.kind == PanelWindowKind::fullScreen ||
                            style.kind == PanelWindowKind::ordinary;
    window.setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
    // Where the compositor offers the layer shell, a surface of its own lets every click through
    // (sway hands an X11 window's clicks to it even past the window manager with an empty input
    // shape) and is a window of nobody's to tile or focus, natively too.
    if (style.kind == PanelWindowKind::clickThrough) {
        PanelLayer::attach(window);
        new ScreenFollow(window);
    }
}

void presentPanelWindow(QWidget& window, const PanelWindowStyle& style) {
    if (window.testAttribute(Qt::WA_DontShowOnScreen)) {
        // Shown on a surface of its own (PanelLayer): nothing to ask of a window manager.
        window.show();
        return;
    }
    if (style.kind == PanelWindowKind::ordinary) {
        WindowPlacement::bringToFront(window);
        return;
    }
    const bool firstShow = !window.testAttribute(Qt::WA_WState_Created);
    window.winId();  // the native window exists before it is mapped, so the hints are read at map
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && firstShow)
        x11::preparePanelWindow(*handle, style.allWorkspaces, bypassesWindowManager(style));
    if (style.kind == PanelWindowKind::clickThrough) {
        // A notice only shows where it is put, above everything, and is never brought forward.
        window.show();
        window.raise();
    } else {
        // A panel asked for, as every window asked for comes up.
        WindowPlacement::bringToFront(window, window.testAttribute(Qt::WA_ShowWithoutActivating)
                                                  ? WindowPlacement::Keyboard::leave
                                                  : WindowPlacement::Keyboard::take);
    }
    if (handle != nullptr) x11::requestPanelStates(*handle, style.allWorkspaces);
}

namespace {
// The toolkit sets a window's opacity only on X11: its other platforms (Wayland's among them) say
// on the console, each time they are asked, that they cannot. There a window shows at full
// opacity, and the opacity it was given is kept beside it, for a fade to go on from.
constexpr const char* kOpacityGiven = "tinkertentOpacityGiven";
}  // namespace

double panelOpacity(const QWidget& window) {
    if (const PanelLayer* layer = PanelLayer::of(window)) return layer->opacity();
    if (x11::available()) return window.windowOpacity();
    const QVariant given = window.property(kOpacityGiven);
    return given.isValid() ? given.toDouble() : 1.0;
}

void setPanelOpacity(QWidget& window, double opacity) {
    if (PanelLayer* layer = PanelLayer::of(window)) {
        layer->setOpacity(opacity);
    } else if (x11::available()) {
        window.setWindowOpacity(opacity);
    } else {
        window.setProperty(kOpacityGiven, std::clamp(opacity, 0.0, 1.0));
    }
}

QVariantAnimation* panelFade(QWidget& window, double to, std::chrono::milliseconds duration, QObject* parent) {
    auto* fade = new QVariantAnimation(parent);
    fade->setStartValue(panelOpacity(window));
    fade->setEndValue(to);
    fade->setDuration(static_cast<int>(duration.count()));
    QObject::connect(fade, &QVariantAnimation::valueChanged, &window,
                     [target = &window](const QVariant& value) { setPanelOpacity(*target, value.toDouble()); });
    return fade;
}

PanelAcross panelAcross(const QRect& place, const QRect& area) {
    if (place.left() <= area.left() && place.right() >= area.right()) return PanelAcross::spans;
    // Its middle within a point of the area's (as a centre rounds).
    if (std::abs(place.center().x() - area.center().x()) <= 1) return PanelAcross::centred;
    return PanelAcross::fromLeft;
}

std::optional<QRect> mainScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->availableGeometry();
}

std::optional<QRect> mainScreenFrame() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->geometry();
}

std::optional<QRect> stripScreenArea() { return StripScreen::shared().availableGeometry(); }

PanelRefresher::PanelRefresher(QWidget& window, std::chrono::milliseconds interval, std::function<void()> refresh)
    : QObject(&window), timer_(new QTimer(this)) {
    timer_->setInterval(interval);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [refresh = std::move(refresh)] { refresh(); });
    window.installEventFilter(this);
    if (window.isVisible()) timer_->start();
}

bool PanelRefresher::running() const { return timer_->isActive(); }

bool PanelRefresher::eventFilter(QObject* watched, QEvent* event) {
    auto* window = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Show:
            if (!window->isMinimized()) timer_->start();
            break;
        case QEvent::Hide:
        case QEvent::Close: timer_->stop(); break;
        case QEvent::WindowStateChange:
            if (window->isMinimized()) timer_->stop();
            else if (window->isVisible()) timer_->start();
            break;
        default: break;
    }
    return false;
}

BackgroundDrag::BackgroundDrag(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

void BackgroundDrag::watch(QWidget& child) { child.installEventFilter(this); }

bool BackgroundDrag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            grab_ = mouse->globalPosition().toPoint() - window_.frameGeometry().topLeft();
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!grab_ || !(mouse->buttons() & Qt::LeftButton)) return false;
            window_.move(mouse->globalPosition().toPoint() - *grab_);
            return true;
        }
        case QEvent::MouseButtonRelease: grab_.reset(); return false;
        default: return false;
    }
}

}  // namespace tinkertent
