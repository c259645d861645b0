#include "WindowPixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRegion>
#include <QWindow>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tinkertent::x11 {

struct WindowPixels::Connection {
    xcb_connection_t* c = nullptr;
    std::size_t maxRequestBytes = 0;
    std::vector<std::uint8_t> rows;  // the changed rectangle's rows, when pixels go over the connection
};

namespace {

template <typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Whether `window` shows 32-bit pixels laid out as this process lays out premultiplied ARGB.
bool takesOurPixels(xcb_connection_t* c, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (std::endian::native != std::endian::little || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool formatFits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == 32) formatFits = f.data->bits_per_pixel == 32;
    }
    if (!formatFits) return false;

    const Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
    const Freed<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
    if (!geometry || !attributes || geometry->depth != 32) return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth)) {
            if (depth.data->depth != 32) continue;
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id != attributes->visual) continue;
                return visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                       visual.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

// Whether the server runs on this machine (its connection is a local socket): a server elsewhere
// might find a segment of the same number there, not ours.
bool serverIsLocal(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    return address.ss_family == AF_UNIX;
}

}  // namespace

std::unique_ptr<WindowPixels> WindowPixels::attach(QWindow& window) {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = native ? native->connection() : nullptr;
    if (c == nullptr || xcb_connection_has_error(c) || window.winId() == 0) return nullptr;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!takesOurPixels(c, id)) return nullptr;

    std::unique_ptr<WindowPixels> pixels(new WindowPixels(window));
    pixels->x_->c = c;
    pixels->x_->maxRequestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    pixels->gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, pixels->gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    pixels->shareable_ = shm != nullptr && shm->present && serverIsLocal(c);
    return pixels;
}

WindowPixels::WindowPixels(QWindow& window) : window_(window), x_(std::make_unique<Connection>()) {}

WindowPixels::~WindowPixels() {
    releaseShared();
    if (gc_ != 0) xcb_free_gc(x_->c, gc_);
    xcb_flush(x_->c);
}

QImage& WindowPixels::image(QSize pixels) {
    if (image_.size() == pixels) return image_;
    releaseShared();
    if (!(shareable_ && allocateShared(pixels))) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    }
    return image_;
}

bool WindowPixels::allocateShared(QSize pixels) {
    const std::size_t bytes = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()) * 4;
    if (bytes == 0) return false;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(x_->c);
    // Read-only for the server: it only ever reads the picture.
    xcb_generic_error_t* error =
        xcb_request_check(x_->c, xcb_shm_attach_checked(x_->c, segment, static_cast<std::uint32_t>(id), 1));
    // Marked for removal now: it goes once both sides have let go, even if this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        // The server cannot reach our memory after all; pixels go over the connection.
        std::free(error);
        shmdt(memory);
        shareable_ = false;
        return false;
    }
    std::memset(memory, 0, bytes);
    memory_ = memory;
    segment_ = segment;
    image_ = QImage(static_cast<uchar*>(memory), pixels.width(), pixels.height(), pixels.width() * 4,
                    QImage::Format_ARGB32_Premultiplied);
    return true;
}

void WindowPixels::releaseShared() {
    if (segment_ == 0) return;
    image_ = QImage();
    xcb_shm_detach(x_->c, segment_);
    shmdt(memory_);
    segment_ = 0;
    memory_ = nullptr;
}

void WindowPixels::show(const QRegion& rects, QPoint offset) {
    xcb_connection_t* c = x_->c;
    const auto window = static_cast<xcb_window_t>(window_.winId());
    const QRect bounds = image_.rect();
    const auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
    for (const QRect& wanted : rects) {
        const QRect r = wanted & bounds;
        if (r.isEmpty()) continue;
        if (segment_ != 0) {
            xcb_shm_put_image(c, window, gc_, u16(bounds.width()), u16(bounds.height()), u16(r.left()), u16(r.top()),
                              u16(r.width()), u16(r.height()), i16(r.left() + offset.x()), i16(r.top() + offset.y()),
                              32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        } else {
            sendData(image_, r, offset);
        }
    }
    xcb_flush(c);
}

void WindowPixels::show(const QImage& patch, QPoint at) {
    if (patch.isNull()) return;
    sendData(patch.format() == QImage::Format_ARGB32_Premultiplied
                 ? patch
                 : patch.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             patch.rect(), at);
}

void WindowPixels::sendData(const QImage& image, const QRect& r, QPoint at) {
    const auto window = static_cast<xcb_window_t>(window_.winId());
    // As many rows a request as the server takes.
    const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
    const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, (x_->maxRequestBytes - 64) / rowBytes));
    for (int top = r.top(); top <= r.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, r.bottom() + 1 - top);
        x_->rows.resize(rowBytes * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            std::memcpy(x_->rows.data() + rowBytes * static_cast<std::size_t>(row),
                        image.constScanLine(top + row) + static_cast<std::ptrdiff_t>(r.left()) * 4, rowBytes);
        }
        xcb_put_image(x_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left() + at.x()),
                      static_cast<std::int16_t>(top + at.y()), 0, 32, static_cast<std::uint32_t>(x_->rows.size()),
                      x_->rows.data());
    }
}

}  // namespace tinkertent::x11
