#include "StripSurface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "platform/desktop/LayerMenu.h"
#include "platform/desktop/LayerSurface.h"
#include "platform/desktop/PointerPosition.h"
#include "platform/desktop/StripScreen.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent {

std::unique_ptr<StripSurface> StripSurface::create(TransparentWindow& window, int bottomMargin) {
    // Drawn at the output's own scale, not the toolkit's (XWayland's is always 1).
    // Across the whole of whichever output the compositor shows it on.
    auto layer = wayland::LayerSurface::create({.size = window.size(),
                                                .edge = wayland::LayerSurface::Edge::bottom,
                                                .fromEdge = bottomMargin,
                                                .acrossOutput = true,
                                                .layer = wayland::LayerSurface::Layer::top});
    if (!layer) return nullptr;
    printConsoleLine(
        ConsoleCategory::app, ConsoleLevel::info,
        "ℹ️ The strip is a layer surface of this Wayland compositor: at the bottom, above other windows, "
        "never taking the keyboard.");
    return std::unique_ptr<StripSurface>(new StripSurface(window, std::move(layer)));
}

StripSurface::StripSurface(TransparentWindow& window, std::unique_ptr<wayland::LayerSurface> layer)
    : window_(&window), layer_(std::move(layer)) {
    // Laid out and painted, never mapped: the layer surface shows it.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.winId();
    // The X server sees no input on the surface: the window's own events count for it.
    outOfSight_ = window.windowHandle();
    if (outOfSight_ != nullptr) InputMonitor::shared().addWindowOutOfSight(outOfSight_);
    layer_->setPointerHandler({
        .button = [this](QPointF at, Qt::MouseButton which, bool pressed) { button(at, which, pressed); },
        .moved = [this](std::optional<QPointF> at) { pointerMoved(at); },
    });
    resized_ = &window;
    window.installEventFilter(this);
    layer_->setOutputHandler([this] { outputChanged(); });
    outputChanged();
}

bool StripSurface::eventFilter(QObject* watched, QEvent* event) {
    // The window's height (its width being the output's, as the compositor says).
    if (watched == resized_ && event->type() == QEvent::Resize)
        layer_->setPlace(static_cast<QResizeEvent*>(event)->size(), std::nullopt);
    return false;
}

void StripSurface::outputChanged() {
    // The screen the strip is on is the surface's output, as wide as the compositor makes the
    // surface there; the window, laid out on it, takes that width. Until the surface shows on an
    // output, it lies where the primary screen does.
    const auto output = layer_->output();
    QRect area;
    if (output && output->area.isValid()) {
        area = output->area;
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        area = primary->geometry();
    }
    area.setWidth(layer_->size().width());
    StripScreen::shared().setOutput(StripScreen::Output{.name = output ? output->name : std::string(), .area = area});
}

StripSurface::~StripSurface() {
    x11::PointerPosition::shared().setOverSurface(std::nullopt);
    if (outOfSight_ != nullptr) InputMonitor::shared().removeWindowOutOfSight(outOfSight_);
    StripScreen::forgetOutput();
}

PictureSink& StripSurface::sink() { return *layer_; }

bool StripSurface::popUp(std::unique_ptr<QMenu>& menu, QPoint at) {
    if (!window_) return false;
    return wayland::LayerMenu::popUp(*layer_, menu, at, window_->geometry().topLeft(), window_.data());
}

void StripSurface::pointerMoved(std::optional<QPointF> at) {
    if (!at || !window_) {
        x11::PointerPosition::shared().setOverSurface(std::nullopt);
        return;
    }
    x11::PointerPosition::shared().setOverSurface(window_->geometry().topLeft() + at->toPoint());
}

void StripSurface::button(QPointF at, Qt::MouseButton which, bool pressed) {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (handle == nullptr || !window_->isVisible()) return;
    pointerMoved(at);
    held_.setFlag(which, pressed);
    const QPointF global = at + window_->geometry().topLeft();
    QMouseEvent event(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, at, global, which, held_,
                      QGuiApplication::queryKeyboardModifiers());
    QCoreApplication::sendEvent(handle, &event);
}

}  // namespace tinkertent
