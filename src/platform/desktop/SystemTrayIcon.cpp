#include "SystemTrayIcon.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string_view>

#include "platform/desktop/StatusNotifierItem.h"
#include "platform/desktop/SystemTrayWatcher.h"

namespace tinkertent {
namespace {

// The toolkit's own connection to the X server: what is asked of the tray goes in order with what
// the toolkit does to the icon's window.
xcb_connection_t* toolkitConnection() {
    auto* native = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = native != nullptr ? native->connection() : nullptr;
    return c != nullptr && xcb_connection_has_error(c) == 0 ? c : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

// Whether the tray asks its icons for a visual with an alpha channel (_NET_SYSTEM_TRAY_VISUAL of
// 32 bits): then an icon draws on transparency; otherwise on the tray's own background.
bool trayVisualHasAlpha(xcb_connection_t* c, xcb_window_t manager) {
    const xcb_atom_t property = atom(c, "_NET_SYSTEM_TRAY_VISUAL");
    if (property == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, manager, property, XCB_ATOM_VISUALID, 0, 1), nullptr);
    if (reply == nullptr) return false;
    xcb_visualid_t visual = 0;
    if (reply->type == XCB_ATOM_VISUALID && xcb_get_property_value_length(reply) >= 4)
        visual = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (visual == 0) return false;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem > 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth)) {
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual) return depth.data->depth == 32;
            }
        }
    }
    return false;
}

}  // namespace

// The icon's window in an X11 tray: a small window of its own that the tray takes into its
// panel (the XEmbed system tray protocol), drawing the picture scaled to the room the tray gives
// it, on transparency where the tray's visual has an alpha channel and on the tray's own
// background otherwise. It is shown only once the tray has taken it in: a tray told of a window
// that is mapped already sees it unmapped as it takes it, and gives it no room.
class SystemTrayIcon::X11Icon final : public QWidget {
public:
    X11Icon(const SystemTrayIcon& owner, bool alpha)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), owner_(owner) {
        setAttribute(Qt::WA_AlwaysShowToolTips);
        setAttribute(Qt::WA_QuitOnClose, false);
        setAttribute(Qt::WA_TranslucentBackground, alpha);
        const QSize least(22, 22);
        setGeometry(QRect(QPoint(0, 0), least));
        setMinimumSize(least);
    }

    // Asks the tray whose window is `manager` to take the icon in; false without an X server.
    bool dock(xcb_window_t manager) {
        xcb_connection_t* c = toolkitConnection();
        if (c == nullptr) return false;
        embedding_ = atom(c, "_XEMBED");
        const auto window = static_cast<xcb_window_t>(winId());
        if (!testAttribute(Qt::WA_TranslucentBackground)) {
            // The tray's own background shows through where the picture has none.
            const std::uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
            xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &parentRelative);
        }
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = manager;
        request.type = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
        request.data.data32[2] = window;
        xcb_send_event(c, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
        xcb_flush(c);
        return true;
    }

    // The tray has taken it in.
    bool docked() const { return docked_; }

    QRect onScreen() const {
        xcb_connection_t* c = toolkitConnection();
        if (c == nullptr || !docked_) return {};
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(winId()), root, 0, 0), nullptr);
        if (reply == nullptr) return {};
        const double ratio = devicePixelRatioF();
        const QPoint at(static_cast<int>(reply->dst_x / ratio), static_cast<int>(reply->dst_y / ratio));
        std::free(reply);
        return {at, size()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect();
        if (testAttribute(Qt::WA_TranslucentBackground)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(area, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            // What the server drew from the tray's background before the first paint.
            if (background_.isNull() && screen() != nullptr)
                background_ = screen()->grabWindow(winId(), 0, 0, area.width(), area.height());
            painter.drawPixmap(area.topLeft(), background_);
        }
        const QImage& image = owner_.image_;
        if (image.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(area.center());
        painter.drawImage(target, image);
    }

    // Taken into the tray (or moved or sized by it): its background there is read again.
    void moveEvent(QMoveEvent* event) override {
        background_ = QPixmap();
        QWidget::moveEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        background_ = QPixmap();
        QWidget::resizeEvent(event);
        update();
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->globalPosition().toPoint();
        if (event->button() == Qt::LeftButton && owner_.init_.activated) owner_.init_.activated(at);
        else if (event->button() == Qt::RightButton && owner_.init_.menuAsked) owner_.init_.menuAsked(at);
    }

    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
        if (!docked_ && type == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            const auto kind = event->response_type & 0x7f;
            const bool embedded =
                kind == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(event)->type == embedding_ &&
                reinterpret_cast<const xcb_client_message_event_t*>(event)->data.data32[1] == 0;  // EMBEDDED_NOTIFY
            if (embedded) {
                docked_ = true;
                // Shown now, while it is still unmapped: the toolkit maps every window it hears
                // is embedded as it handles this message, next, and a window shown after that
                // would have its states set as if it were not mapped yet.
                show();
            }
        }
        return QWidget::nativeEvent(type, message, result);
    }

private:
    const SystemTrayIcon& owner_;
    QPixmap background_;
    xcb_atom_t embedding_ = XCB_ATOM_NONE;
    bool docked_ = false;
};

struct SystemTrayIcon::Trays {
    SystemTrayWatcher x11;
    StatusNotifierItem bus;
};

SystemTrayIcon::SystemTrayIcon(Init init) : init_(std::move(init)) {
    const auto changed = [this] {
        place();
        if (init_.changed) init_.changed();
    };
    // Made in place: neither watch can be moved.
    trays_.reset(new Trays{
        .x11 = SystemTrayWatcher([changed](bool) { changed(); }),
        .bus = StatusNotifierItem({.changed = changed,
                                   .activated = init_.activated,
                                   .menuAsked = init_.menuAsked,
                                   .menu = init_.menu,
                                   .busAddress = init_.busAddress}),
    });
    place();
}

SystemTrayIcon::~SystemTrayIcon() {
    // Nothing more comes from the trays, and the icon leaves the X11 one.
    trays_.reset();
    x11_.reset();
}

bool SystemTrayIcon::trayAvailable() const { return trays_->bus.hostPresent() || trays_->x11.present(); }

bool SystemTrayIcon::settled() const { return trays_->bus.settled(); }

void SystemTrayIcon::setImage(const QImage& image) {
    image_ = image;
    if (x11_) x11_->update();
    trays_->bus.setIcon(image);
}

void SystemTrayIcon::setToolTip(const QString& text) {
    toolTip_ = text;
    if (x11_) x11_->setToolTip(text);
    trays_->bus.setToolTip(text);
}

bool SystemTrayIcon::isVisible() const { return (x11_ && x11_->docked()) || trays_->bus.registered(); }

QRect SystemTrayIcon::geometry() const { return x11_ ? x11_->onScreen() : QRect(); }

void SystemTrayIcon::place() {
    if (!trays_) return;
    // The bus's host first; the X11 tray once the bus has had its say.
    const std::uint32_t manager = trays_->x11.manager();
    const bool inX11 = manager != 0 && !trays_->bus.hostPresent() && trays_->bus.settled();
    if (x11_ && (!inX11 || dockedIn_ != manager)) {
        x11_.reset();
        dockedIn_ = 0;
    }
    if (!inX11 || x11_) return;
    xcb_connection_t* c = toolkitConnection();
    if (c == nullptr) return;
    x11_ = std::make_unique<X11Icon>(*this, trayVisualHasAlpha(c, manager));
    x11_->setToolTip(toolTip_);
    if (!x11_->dock(manager)) {
        x11_.reset();
        return;
    }
    dockedIn_ = manager;
}

}  // namespace tinkertent
