#include "PanelLayer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/desktop/LayerSurface.h"

namespace tinkertent {
namespace {

QSize pixelsOf(QSize points, double ratio) {
    return QSize(static_cast<int>(std::ceil(points.width() * ratio)),
                 static_cast<int>(std::ceil(points.height() * ratio)));
}

// The layers that exist, and how many holds are in force.
std::vector<PanelLayer*> layers;
int holds = 0;

}  // namespace

void PanelLayer::holdBack() {
    if (holds++ > 0) return;
    for (PanelLayer* layer : layers) layer->surface_->setShown(false);
}

void PanelLayer::release() {
    if (holds == 0 || --holds > 0) return;
    for (PanelLayer* layer : layers) {
        if (!layer->window_.isVisible()) continue;
        layer->draw();
        layer->surface_->setShown(true);
    }
}

PanelLayer* PanelLayer::attach(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return nullptr;
    const QRect area = screen->availableGeometry();
    const QRect place = window.geometry();
    const bool spans = place.left() <= area.left() && place.right() >= area.right();
    using wayland::LayerSurface;
    auto surface = LayerSurface::create({
        .size = place.size(),
        .edge = LayerSurface::Edge::top,
        .fromEdge = std::max(0, place.top() - area.top()),
        .fromLeft = spans ? std::nullopt : std::optional<int>(std::max(0, place.left() - area.left())),
        .layer = LayerSurface::Layer::overlay,
        .besidePanels = true,
        .name = "tinkertent-notice",
    });
    if (!surface) return nullptr;
    return new PanelLayer(window, place, std::move(surface));
}

PanelLayer::PanelLayer(QWidget& window, QRect place, std::unique_ptr<wayland::LayerSurface> surface)
    : QObject(&window), window_(window), place_(place), surface_(std::move(surface)) {
    // Every click goes to whatever lies beneath.
    surface_->setInputRegion(QRegion());
    surface_->setShown(false);
    surface_->setRescaleHandler([this] { drawSoon(); });
    // Laid out and painted, never mapped: the surface shows it.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.winId();
    window.installEventFilter(this);
    layers.push_back(this);
}

PanelLayer::~PanelLayer() { std::erase(layers, this); }

PanelLayer* PanelLayer::of(const QWidget& window) {
    for (QObject* child : window.children())
        if (auto* layer = dynamic_cast<PanelLayer*>(child)) return layer;
    return nullptr;
}

void PanelLayer::setOpacity(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    drawSoon();
}

bool PanelLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Show:
            draw();
            if (holds == 0) surface_->setShown(true);
            break;
        case QEvent::Hide: surface_->setShown(false); break;
        // Moved (sliding), resized, laid out anew or asking to be painted: its look has changed.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater: drawSoon(); break;
        default: break;
    }
    return false;
}

void PanelLayer::drawSoon() {
    if (drawDue_) return;
    drawDue_ = true;
    // Once the toolkit has laid out whatever else changed in the same turn.
    QTimer::singleShot(0, this, [this] { draw(); });
}

void PanelLayer::draw() {
    drawDue_ = false;
    if (!window_.isVisible()) return;
    const double ratio = surface_->pixelRatio().value_or(1);
    QImage look(pixelsOf(window_.size(), ratio), QImage::Format_ARGB32_Premultiplied);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    window_.render(&look, QPoint(), QRegion(), QWidget::DrawChildren);
    look.setDevicePixelRatio(1);

    QImage& picture = surface_->image(pixelsOf(place_.size(), ratio));
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setOpacity(opacity_);
        const QPoint shift = window_.geometry().topLeft() - place_.topLeft();
        p.drawImage(QPointF(shift.x() * ratio, shift.y() * ratio), look);
    }
    surface_->show(QRegion(picture.rect()), QPoint(0, 0));
}

}  // namespace tinkertent
