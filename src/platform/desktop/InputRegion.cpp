#include "InputRegion.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace tinkertent::x11 {
namespace {

xcb_connection_t* toolkitConnection() {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

std::int16_t i16(int v) {
    return static_cast<std::int16_t>(
        std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t u16(int v) {
    return static_cast<std::uint16_t>(std::clamp<int>(v, 0, std::numeric_limits<std::uint16_t>::max()));
}

// Every window's shape, for `letsThrough`.
std::map<const QWindow*, const InputRegion*>& shapes() {
    static std::map<const QWindow*, const InputRegion*> all;
    return all;
}

}  // namespace

InputRegion::InputRegion(QWindow& window) : window_(window) { shapes()[&window] = this; }

InputRegion::~InputRegion() {
    const auto it = shapes().find(&window_);
    if (it != shapes().end() && it->second == this) shapes().erase(it);
}

bool InputRegion::letsThrough(const QWindow& window, QPoint windowPoint) {
    const auto it = shapes().find(&window);
    return it != shapes().end() && it->second->shaped_ && !it->second->places_.contains(windowPoint);
}

std::unique_ptr<InputRegion> InputRegion::attach(QWindow& window) {
    xcb_connection_t* c = toolkitConnection();
    if (c == nullptr || xcb_connection_has_error(c) || window.winId() == 0) return nullptr;
    // Known from the toolkit's own start-up question: no round trip here.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (shape == nullptr || !shape->present) return nullptr;
    return std::unique_ptr<InputRegion>(new InputRegion(window));
}

void InputRegion::set(const QRegion& points) {
    const auto id = static_cast<unsigned long>(window_.winId());
    if (id == 0 || (points == places_ && id == sentTo_)) return;
    places_ = points;
    sentTo_ = id;
    shaped_ = true;
    xcb_connection_t* c = toolkitConnection();
    if (c == nullptr) return;
    const double ratio = window_.devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(points.rectCount()));
    for (const QRect& p : points) {
        const QRect r =
            ratio == 1 ? p
                       : QRectF(p.x() * ratio, p.y() * ratio, p.width() * ratio, p.height() * ratio).toAlignedRect();
        rects.push_back({i16(r.x()), i16(r.y()), u16(r.width()), u16(r.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(id), 0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
    xcb_flush(c);
}

}  // namespace tinkertent::x11
