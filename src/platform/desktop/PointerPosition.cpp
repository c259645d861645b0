#include "PointerPosition.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <optional>

namespace tinkertent::x11 {
namespace {

// A place in the X server's pixels in the toolkit's coordinates: each screen keeps its top-left
// corner and scales the rest by its pixel ratio, as the toolkit maps its own pointer position.
QPoint toToolkit(QPoint native) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* within = QGuiApplication::primaryScreen();
    for (QScreen* screen : screens) {
        const QRect logical = screen->geometry();
        const QRect pixels(logical.topLeft(), logical.size() * screen->devicePixelRatio());
        if (pixels.contains(native)) {
            within = screen;
            break;
        }
    }
    if (within == nullptr || within->devicePixelRatio() == 1) return native;
    const QPoint origin = within->geometry().topLeft();
    return (native - origin) / within->devicePixelRatio() + origin;
}

}  // namespace

struct PointerPosition::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::optional<unsigned int> asked;  // the sequence number of the question not yet answered
    std::optional<QPoint> known;        // the last answer, in the server's pixels

    ~Connection() {
        if (c != nullptr) xcb_disconnect(c);
    }
};

PointerPosition& PointerPosition::shared() {
    static PointerPosition* position = new PointerPosition();  // lives as long as the process
    return *position;
}

PointerPosition::PointerPosition() {
    // Only beside the toolkit's own X11 connection: elsewhere it answers for itself.
    if (qGuiApp == nullptr || qGuiApp->nativeInterface<QNativeInterface::QX11Application>() == nullptr) return;
    int screenNumber = 0;
    auto x = std::make_unique<Connection>();
    x->c = xcb_connect(nullptr, &screenNumber);
    if (x->c == nullptr || xcb_connection_has_error(x->c)) return;
    auto screen = xcb_setup_roots_iterator(xcb_get_setup(x->c));
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
    if (screen.rem == 0) return;
    x->root = screen.data->root;
    x_ = std::move(x);
}

PointerPosition::~PointerPosition() = default;

QPoint PointerPosition::sample() {
    if (overSurface_) return *overSurface_;
    if (!x_) return QCursor::pos();
    xcb_connection_t* c = x_->c;
    if (x_->asked) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, *x_->asked, &reply, &error) != 0) {
            const auto* answer = static_cast<xcb_query_pointer_reply_t*>(reply);
            if (answer != nullptr && answer->same_screen != 0) x_->known = QPoint(answer->root_x, answer->root_y);
            std::free(reply);
            std::free(error);
            x_->asked.reset();
        }
    }
    if (!x_->asked) {
        x_->asked = xcb_query_pointer(c, x_->root).sequence;
        xcb_flush(c);
    }
    if (xcb_connection_has_error(c) != 0) {
        // The server went away under this connection: the toolkit answers from now on.
        x_.reset();
        return QCursor::pos();
    }
    return x_->known ? toToolkit(*x_->known) : QCursor::pos();
}

}  // namespace tinkertent::x11
