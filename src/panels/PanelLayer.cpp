#include "PanelLayer.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "PanelWindow.h"
#include "platform/desktop/LayerSurface.h"
#include "platform/desktop/StripScreen.h"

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

// Points from the area's left edge; none where the place spans the area's width or is centred
// in it (anchored to both sides, the compositor keeps it so).
std::optional<int> PanelLayer::fromLeft(const QRect& place, const QRect& area) {
    if (panelAcross(place, area) != PanelAcross::fromLeft) return std::nullopt;
    return std::max(0, place.left() - area.left());
}

PanelLayer* PanelLayer::attach(QWidget& window) {
    const auto strip = stripScreenArea();
    if (!strip) return nullptr;
    const QRect area = *strip;
    const QRect place = window.geometry();
    using wayland::LayerSurface;
    const int fromTop = std::max(0, place.top() - area.top());
    auto surface = LayerSurface::create({
        .size = place.size(),
        .edge = LayerSurface::Edge::top,
        .fromEdge = fromTop,
        .fromLeft = fromLeft(place, area),
        .output = StripScreen::shared().outputName(),
        .layer = LayerSurface::Layer::overlay,
        .besidePanels = true,
        .name = "tinkertent-notice",
    });
    if (!surface) return nullptr;
    return new PanelLayer(window, place, fromTop, std::move(surface));
}

PanelLayer::PanelLayer(QWidget& window, QRect place, int fromTop, std::unique_ptr<wayland::LayerSurface> surface)
    : QObject(&window), window_(window), place_(place), fromTop_(fromTop), surface_(std::move(surface)) {
    // Every click goes to whatever lies beneath.
    surface_->setInputRegion(QRegion());
    surface_->setShown(false);
    surface_->setRescaleHandler([this] { drawSoon(); });
    // Laid out and painted, never mapped: the surface shows it.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.winId();
    window.installEventFilter(this);
    layers.push_back(this);
    // On the strip's output, wherever that is.
    connect(&StripScreen::shared(), &StripScreen::changed, this,
            [this] { surface_->setOutput(StripScreen::shared().outputName()); });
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
        // Moved (sliding, or across as its screen changed) or resized: the surface follows
        // across; and its look has changed, as when laid out anew or asking to be painted.
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            drawSoon();
            break;
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater: drawSoon(); break;
        default: break;
    }
    return false;
}

void PanelLayer::follow() {
    const auto strip = stripScreenArea();
    if (!strip) return;
    const QRect area = *strip;
    // The height and the distance below the area's top stay; a slide moves only the look within.
    const QRect place(window_.x(), area.top() + fromTop_, window_.width(), place_.height());
    if (place == place_) return;
    place_ = place;
    surface_->setPlace(place.size(), fromLeft(place, area));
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
