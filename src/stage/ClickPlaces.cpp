#include "ClickPlaces.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/InputRegion.h"
#include "stage/AgentAnchors.h"
#include "stage/TinkertentStage.h"

namespace tinkertent {

ClickPlaces::ClickPlaces(QWidget& view, const TinkertentStage& stage, std::function<QRegion()> controls)
    : view_(view), stage_(stage), controls_(std::move(controls)), timer_(new QTimer(this)) {
    timer_->setInterval(1000 / kUpdatesPerSecond);
    connect(timer_, &QTimer::timeout, this, [this] { update(); });
    view_.installEventFilter(this);
    if (view_.isVisible()) timer_->start();
}

ClickPlaces::~ClickPlaces() = default;

void ClickPlaces::setSink(Sink sink) {
    sink_ = std::move(sink);
    handed_.reset();
}

QRegion ClickPlaces::fleaNeighbourhoods(const TinkertentStage& stage) {
    QRegion places;
    const QRectF bounds(0, 0, stage.width(), stage.height());
    // Strictly closer than the routing's range to the anchor: some resident always answers there.
    const double range = AgentAnchors::nearestResidentRange - 1;
    for (const std::string_view name : AgentAnchors::residents) {
        const auto at = AgentAnchors::performer(stage, name);
        const auto anchor = AgentAnchors::anchor(stage, name);
        if (!at || !anchor) continue;
        QRectF box(at->x - kReach, at->y - kReach, 2 * kReach, 2 * kReach);
        box &= QRectF(anchor->x - range, bounds.top(), 2 * range, bounds.height());
        box &= bounds;
        if (!box.isEmpty()) places += box.toAlignedRect();
    }
    return places;
}

void ClickPlaces::update() {
    QWidget* window = view_.window();
    if (!view_.isVisible() || window == nullptr || window->windowHandle() == nullptr) return;
    if (!sink_ && !shapeTried_) {
        shapeTried_ = true;
        shape_ = x11::InputRegion::attach(*window->windowHandle());
    }
    if (!sink_ && !shape_) return;
    // A window manager takes the shape over to the window's frame only once it manages the window.
    if (!sink_ && !window->windowHandle()->isExposed()) return;
    QRegion places = fleaNeighbourhoods(stage_);
    if (controls_) places += controls_();
    places.translate(view_.mapTo(window, QPoint(0, 0)));
    if (handed_ && *handed_ == places) return;
    handed_ = places;
    if (sink_) {
        sink_(places);
    } else {
        shape_->set(places);
    }
}

bool ClickPlaces::takes(QPoint screenPoint) const {
    if (!handed_) return true;
    const QWidget* window = view_.window();
    return window != nullptr && handed_->contains(screenPoint - window->geometry().topLeft());
}

bool ClickPlaces::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_) {
        if (event->type() == QEvent::Show) {
            // Mapped anew, perhaps in a new frame: the places go again.
            handed_.reset();
            if (shape_) shape_->resend();
            update();
            timer_->start();
        } else if (event->type() == QEvent::Hide) {
            timer_->stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tinkertent
