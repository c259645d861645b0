#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace tinkertent::WindowPlacement {
namespace {

QPointer<const QWidget>& band() {
    static QPointer<const QWidget> kept;
    return kept;
}

// Room left between a window and the area's edges.
constexpr int kAir = 8;

// What the window manager's frame adds to the window: as it is once known; until the window
// manager has framed it, the style's title bar height and a border, with room to spare.
QSize frameExtra(const QWidget& window) {
    const QSize known = window.frameGeometry().size() - window.size();
    if (!known.isEmpty() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return known;
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {8, title + 16};
}

// The window with its frame, where it is or is asked to be (a window's position is its frame's).
QRect outerRect(const QWidget& window) { return {window.pos(), window.size() + frameExtra(window)}; }

// The window at no more than the area's size, frame included, as far as its minimum allows.
void shrinkTo(QWidget& window, const QRect& area) {
    const QSize room = (area.size() - frameExtra(window) - QSize(2 * kAir, 2 * kAir)).expandedTo(window.minimumSize());
    const QSize fitted = window.size().boundedTo(room);
    if (fitted != window.size()) window.resize(fitted);
}

}  // namespace

void keepClearOf(const QWidget* strip) { band() = strip; }

std::optional<QRect> openingArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    QRect area = screen->availableGeometry();
    const QWidget* strip = band();
    if (strip != nullptr && strip->isVisible()) {
        const QRect covered(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        // A band along the bottom: what lies under its top edge is out of bounds.
        if (covered.intersects(area) && covered.top() > area.top()) area.setBottom(covered.top() - 1);
    }
    return area;
}

void centreOnScreen(QWidget& window) {
    const auto area = openingArea();
    if (!area) return;
    shrinkTo(window, *area);
    const QSize outer = outerRect(window).size();
    window.move(area->center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void keepWithinArea(QWidget& window) {
    const auto area = openingArea();
    if (!area) return;
    shrinkTo(window, *area);
    const QRect frame = outerRect(window);
    const QRect inside = area->adjusted(kAir, kAir, -kAir, -kAir);
    QPoint shift;
    if (frame.bottom() > inside.bottom()) shift.ry() = inside.bottom() - frame.bottom();
    if (frame.top() + shift.y() < inside.top()) shift.ry() = inside.top() - frame.top();
    if (frame.right() > inside.right()) shift.rx() = inside.right() - frame.right();
    if (frame.left() + shift.x() < inside.left()) shift.rx() = inside.left() - frame.left();
    if (!shift.isNull()) window.move(window.pos() + shift);
}

void bringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace tinkertent::WindowPlacement
