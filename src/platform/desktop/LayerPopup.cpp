#include "LayerPopup.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// The protocol names an argument `namespace`, a word C++ keeps for itself.
#define namespace wl_namespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
#include "viewporter-client.h"
#include "xdg-shell-client.h"

#include "WaylandPointer.h"

namespace tinkertent::wayland {
namespace {

// The toolkit's key for a key symbol: the keys a menu answers to by name, and any other that
// types a character as that character's key (the text goes with it).
int qtKey(xkb_keysym_t sym) {
    struct Named {
        xkb_keysym_t sym;
        Qt::Key key;
    };
    static constexpr Named named[] = {
        {XKB_KEY_Escape, Qt::Key_Escape},
        {XKB_KEY_Return, Qt::Key_Return},
        {XKB_KEY_KP_Enter, Qt::Key_Enter},
        {XKB_KEY_space, Qt::Key_Space},
        {XKB_KEY_KP_Space, Qt::Key_Space},
        {XKB_KEY_Up, Qt::Key_Up},
        {XKB_KEY_KP_Up, Qt::Key_Up},
        {XKB_KEY_Down, Qt::Key_Down},
        {XKB_KEY_KP_Down, Qt::Key_Down},
        {XKB_KEY_Left, Qt::Key_Left},
        {XKB_KEY_KP_Left, Qt::Key_Left},
        {XKB_KEY_Right, Qt::Key_Right},
        {XKB_KEY_KP_Right, Qt::Key_Right},
        {XKB_KEY_Home, Qt::Key_Home},
        {XKB_KEY_KP_Home, Qt::Key_Home},
        {XKB_KEY_End, Qt::Key_End},
        {XKB_KEY_KP_End, Qt::Key_End},
        {XKB_KEY_Page_Up, Qt::Key_PageUp},
        {XKB_KEY_KP_Page_Up, Qt::Key_PageUp},
        {XKB_KEY_Page_Down, Qt::Key_PageDown},
        {XKB_KEY_KP_Page_Down, Qt::Key_PageDown},
        {XKB_KEY_Tab, Qt::Key_Tab},
        {XKB_KEY_ISO_Left_Tab, Qt::Key_Backtab},
        {XKB_KEY_BackSpace, Qt::Key_Backspace},
        {XKB_KEY_Shift_L, Qt::Key_Shift},
        {XKB_KEY_Shift_R, Qt::Key_Shift},
        {XKB_KEY_Control_L, Qt::Key_Control},
        {XKB_KEY_Control_R, Qt::Key_Control},
        {XKB_KEY_Alt_L, Qt::Key_Alt},
        {XKB_KEY_Alt_R, Qt::Key_Alt},
        {XKB_KEY_Super_L, Qt::Key_Super_L},
        {XKB_KEY_Super_R, Qt::Key_Super_R},
        {XKB_KEY_Menu, Qt::Key_Menu},
    };
    for (const Named& n : named)
        if (n.sym == sym) return n.key;
    // A character's key is its upper case, as the toolkit's are.
    const std::uint32_t code = xkb_keysym_to_utf32(xkb_keysym_to_upper(sym));
    return code >= 0x20 ? static_cast<int>(code) : Qt::Key_unknown;
}

}  // namespace

// The pointer and keyboard of the seat while a grab's popups are open, shared by them.
struct LayerPopup::Seat : std::enable_shared_from_this<LayerPopup::Seat> {
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    std::uint32_t serial = 0;               // of the latest click or key: a new popup's grab names it
    std::vector<LayerPopup::Impl*> popups;  // the open ones, first first
    LayerPopup::Impl* under = nullptr;      // the popup the pointer is over
    QPointF at;                             // and where on it
    // The arrow shown over the popups (the compositor keeps whichever shape was set last).
    wl_cursor_theme* cursorTheme = nullptr;
    wl_surface* cursorSurface = nullptr;

    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    std::function<void(QKeyEvent&)> key;
    // A held key comes again as the compositor says (the first time after the delay).
    QTimer repeat;
    std::uint32_t repeating = 0;  // the key code held
    int repeatDelay = 600;        // ms
    int repeatRate = 25;          // a second; 0: none

    Seat() {
        repeat.setSingleShot(true);
        QObject::connect(&repeat, &QTimer::timeout, [this] { repeated(); });
    }

    ~Seat() {
        letGoAll();
        if (state != nullptr) xkb_state_unref(state);
        if (keymap != nullptr) xkb_keymap_unref(keymap);
        if (context != nullptr) xkb_context_unref(context);
    }

    // Everything of the connection's goes, while it is there: the devices and the arrow.
    void letGoAll() {
        letGo(true, true);
        if (cursorSurface != nullptr) wl_surface_destroy(std::exchange(cursorSurface, nullptr));
        if (cursorTheme != nullptr) wl_cursor_theme_destroy(std::exchange(cursorTheme, nullptr));
    }

    // The seat's pointer and keyboard, as far as it has them.
    void bind(wl_seat* seat, std::uint32_t capabilities);

    // Devices go (released where the seat's version knows how).
    void letGo(bool letPointer, bool letKeyboard) {
        if (letPointer && pointer != nullptr) {
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(pointer)) >= WL_POINTER_RELEASE_SINCE_VERSION)
                wl_pointer_release(pointer);
            else wl_pointer_destroy(pointer);
        }
        if (letKeyboard && keyboard != nullptr) {
            repeat.stop();
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(keyboard)) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
                wl_keyboard_release(keyboard);
            else wl_keyboard_destroy(keyboard);
        }
        if (letPointer) pointer = nullptr;
        if (letKeyboard) keyboard = nullptr;
    }

    // The pointer over a popup of the grab (or none) at `place`.
    void moved(LayerPopup::Impl* over, std::optional<QPointF> place);

    // The arrow, as the pointer comes onto a popup (`serial` its entering's), at `scale` pixels a point.
    void showArrow(const LayerPopup::Host& host, std::uint32_t serial) {
        const int scale = std::max(1, static_cast<int>(std::ceil(host.scale)));
        if (cursorTheme == nullptr) cursorTheme = wl_cursor_theme_load(nullptr, 24 * scale, host.shm);
        wl_cursor* arrow = cursorTheme != nullptr ? wl_cursor_theme_get_cursor(cursorTheme, "left_ptr") : nullptr;
        if (arrow == nullptr || arrow->image_count == 0 || pointer == nullptr) return;
        wl_cursor_image* image = arrow->images[0];
        wl_buffer* buffer = wl_cursor_image_get_buffer(image);
        if (buffer == nullptr) return;
        if (cursorSurface == nullptr) cursorSurface = wl_compositor_create_surface(host.compositor);
        wl_surface_set_buffer_scale(cursorSurface, scale);
        wl_surface_attach(cursorSurface, buffer, 0, 0);
        wl_surface_damage_buffer(cursorSurface, 0, 0, static_cast<std::int32_t>(image->width),
                                 static_cast<std::int32_t>(image->height));
        wl_surface_commit(cursorSurface);
        wl_pointer_set_cursor(pointer, serial, cursorSurface, static_cast<std::int32_t>(image->hotspot_x) / scale,
                              static_cast<std::int32_t>(image->hotspot_y) / scale);
    }

    Qt::KeyboardModifiers modifiers() const {
        Qt::KeyboardModifiers held;
        if (state == nullptr) return held;
        const auto on = [&](const char* name) {
            return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
        };
        held.setFlag(Qt::ShiftModifier, on(XKB_MOD_NAME_SHIFT));
        held.setFlag(Qt::ControlModifier, on(XKB_MOD_NAME_CTRL));
        held.setFlag(Qt::AltModifier, on(XKB_MOD_NAME_ALT));
        held.setFlag(Qt::MetaModifier, on(XKB_MOD_NAME_LOGO));
        return held;
    }

    // The toolkit's event for a key (its code the compositor's), pressed or released.
    void send(std::uint32_t code, bool pressed, bool again) {
        if (state == nullptr || !key) return;
        const xkb_keycode_t keycode = code + 8;
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, keycode);
        char text[16] = {};
        xkb_state_key_get_utf8(state, keycode, text, sizeof text);
        const QString typed = static_cast<unsigned char>(text[0]) >= 0x20 ? QString::fromUtf8(text) : QString();
        QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, qtKey(sym), modifiers(), typed, again);
        key(event);
    }

    // The key goes last: what it does may close the popups, and with them this.
    void keyChanged(std::uint32_t code, bool pressed) {
        if (pressed && repeatRate > 0 && keymap != nullptr && xkb_keymap_key_repeats(keymap, code + 8)) {
            repeating = code;
            repeat.start(repeatDelay);
        } else if (!pressed && code == repeating) {
            repeat.stop();
        }
        send(code, pressed, false);
    }

    void repeated() {
        const auto keep = shared_from_this();
        repeat.start(1000 / std::max(repeatRate, 1));
        send(repeating, true, true);
    }

    void takeKeymap(std::uint32_t format, int fd, std::uint32_t size) {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                if (context == nullptr) context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
                xkb_keymap* next = context == nullptr ? nullptr
                                                      : xkb_keymap_new_from_buffer(
                                                            context, static_cast<const char*>(text),
                                                            strnlen(static_cast<const char*>(text), size),
                                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
                munmap(text, size);
                if (next != nullptr) {
                    if (state != nullptr) xkb_state_unref(state);
                    if (keymap != nullptr) xkb_keymap_unref(keymap);
                    keymap = next;
                    state = xkb_state_new(keymap);
                }
            }
        }
        ::close(fd);
    }
};

struct LayerPopup::Impl {
    Host host;
    std::shared_ptr<Seat> seat;
    Impl* parent = nullptr;
    std::vector<Impl*> children;
    QRect place;  // asked for, in the parent's points
    wl_surface* surface = nullptr;
    wp_viewport* viewport = nullptr;
    xdg_surface* role = nullptr;
    xdg_popup* popup = nullptr;
    std::vector<wl_buffer*> buffers;  // sent, not yet let go of by the compositor
    QImage waiting;                   // a picture to send once the compositor has placed the popup
    bool configured = false;
    bool ended = false;
    std::function<void(QRect)> placed;
    Input input;
    std::function<void()> dismissed;
    QObject life;  // the dismissal goes on the next turn of the loop, unless the popup has gone

    ~Impl() {
        end(false);
        if (parent != nullptr) std::erase(parent->children, this);
        for (Impl* child : children) child->parent = nullptr;
    }

    double ratio() const { return host.viewporter != nullptr ? host.scale : std::max(1.0, std::floor(host.scale)); }

    // The popup made and committed bare, with its grab: the compositor places it and answers.
    void make(const QRect& row) {
        surface = wl_compositor_create_surface(host.compositor);
        if (host.viewporter != nullptr) {
            viewport = wp_viewporter_get_viewport(host.viewporter, surface);
            wp_viewport_set_destination(viewport, place.width(), place.height());
        } else {
            wl_surface_set_buffer_scale(surface, static_cast<std::int32_t>(ratio()));
        }
        role = xdg_wm_base_get_xdg_surface(host.shell, surface);
        static const xdg_surface_listener roleListener{
            .configure =
                [](void* data, xdg_surface* role, std::uint32_t serial) {
                    auto* self = static_cast<Impl*>(data);
                    xdg_surface_ack_configure(role, serial);
                    self->configured = true;
                    if (!self->waiting.isNull()) self->send(std::exchange(self->waiting, QImage()));
                },
        };
        xdg_surface_add_listener(role, &roleListener, this);

        xdg_positioner* positioner = xdg_wm_base_create_positioner(host.shell);
        xdg_positioner_set_size(positioner, place.width(), place.height());
        std::uint32_t adjust =
            XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y;
        if (row.isValid()) {
            // Beside the row's right edge, flipped to its left where the output ends first.
            xdg_positioner_set_anchor_rect(positioner, row.x(), row.y(), row.width(), row.height());
            xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_RIGHT);
            xdg_positioner_set_offset(positioner, place.x() - (row.x() + row.width()), place.y() - row.y());
            adjust |= XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X;
        } else {
            // Against a point of the parent (the protocol wants one within it), moved from there
            // to the place asked for.
            const QSize parentSize = parent != nullptr ? parent->place.size() : host.size;
            const QPoint anchor(std::clamp(place.x(), 0, std::max(parentSize.width() - 1, 0)),
                                std::clamp(place.y(), 0, std::max(parentSize.height() - 1, 0)));
            xdg_positioner_set_anchor_rect(positioner, anchor.x(), anchor.y(), 1, 1);
            xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
            xdg_positioner_set_offset(positioner, place.x() - anchor.x(), place.y() - anchor.y());
        }
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        // Slid back onto the output where the place leaves it.
        xdg_positioner_set_constraint_adjustment(positioner, adjust);
        popup = xdg_surface_get_popup(role, parent != nullptr ? parent->role : nullptr, positioner);
        xdg_positioner_destroy(positioner);
        static const xdg_popup_listener popupListener{
            .configure =
                [](void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
                    auto* self = static_cast<Impl*>(data);
                    if (self->placed) self->placed(QRect(QPoint(x, y), self->place.size()));
                },
            .popup_done = [](void* data, xdg_popup*) { static_cast<Impl*>(data)->end(true); },
            .repositioned = [](void*, xdg_popup*, std::uint32_t) {},
        };
        xdg_popup_add_listener(popup, &popupListener, this);
        if (parent == nullptr) zwlr_layer_surface_v1_get_popup(host.layer, popup);
        xdg_popup_grab(popup, host.seat, seat->serial);
        wl_surface_commit(surface);
        seat->popups.push_back(this);
        wl_display_flush(host.display);
    }

    // The picture in a buffer of its own, attached whole.
    void send(const QImage& picture) {
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int stride = pixels.width() * 4;
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(pixels.height());
        if (bytes == 0) return;
        const int fd = memfd_create("tinkertent-popup", MFD_CLOEXEC);
        if (fd < 0) return;
        void* memory = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            ::close(fd);
            return;
        }
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(static_cast<uchar*>(memory) + static_cast<std::ptrdiff_t>(y) * stride, pixels.constScanLine(y),
                        static_cast<std::size_t>(stride));
        munmap(memory, bytes);
        wl_shm_pool* pool = wl_shm_create_pool(host.shm, fd, static_cast<std::int32_t>(bytes));
        wl_buffer* buffer =
            wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        ::close(fd);
        static const wl_buffer_listener released{.release = [](void* data, wl_buffer* buffer) {
            std::erase(static_cast<Impl*>(data)->buffers, buffer);
            wl_buffer_destroy(buffer);
        }};
        wl_buffer_add_listener(buffer, &released, this);
        buffers.push_back(buffer);
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_damage_buffer(surface, 0, 0, pixels.width(), pixels.height());
        wl_surface_commit(surface);
        wl_display_flush(host.display);
    }

    // Gone from the screen, those made from it first; `dismissal` tells the owner (on the next
    // turn of the loop, never from inside its own call).
    void end(bool dismissal) {
        if (ended) return;
        ended = true;
        for (Impl* child : std::vector<Impl*>(children)) child->end(dismissal);
        std::erase(seat->popups, this);
        if (seat->under == this) seat->under = nullptr;
        if (popup != nullptr) xdg_popup_destroy(popup);
        if (role != nullptr) xdg_surface_destroy(role);
        if (viewport != nullptr) wp_viewport_destroy(viewport);
        if (surface != nullptr) wl_surface_destroy(surface);
        for (wl_buffer* b : buffers) wl_buffer_destroy(b);
        buffers.clear();
        popup = nullptr;
        role = nullptr;
        viewport = nullptr;
        surface = nullptr;
        if (parent == nullptr) {
            // The last of the grab: the seat's devices go, and the layer surface lets the keyboard go.
            seat->letGoAll();
            if (host.opened) host.opened(false);
        }
        wl_display_flush(host.display);
        if (dismissal && dismissed) QTimer::singleShot(0, &life, [this] { dismissed(); });
    }
};

void LayerPopup::Seat::bind(wl_seat* seat, std::uint32_t capabilities) {
    // Asked for only while the seat has them (a keyboard plugged in later is taken then).
    const bool pointing = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool typing = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (!pointing || !typing) letGo(!pointing, !typing);
    // What the pointer and the keys do may close every popup, and with them this: each handler
    // keeps it until it is done.
    if (pointing && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        static const wl_pointer_listener pointerListener{
            .enter =
                [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* over, wl_fixed_t x, wl_fixed_t y) {
                    auto* s = static_cast<Seat*>(data);
                    const auto keep = s->shared_from_this();
                    const auto it = std::find_if(s->popups.begin(), s->popups.end(),
                                                 [over](const Impl* p) { return p->surface == over; });
                    if (it == s->popups.end()) {
                        s->moved(nullptr, std::nullopt);
                        return;
                    }
                    s->showArrow((*it)->host, serial);
                    s->moved(*it, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
                },
            .leave =
                [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
                    auto* s = static_cast<Seat*>(data);
                    const auto keep = s->shared_from_this();
                    s->moved(nullptr, std::nullopt);
                },
            .motion =
                [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
                    auto* s = static_cast<Seat*>(data);
                    const auto keep = s->shared_from_this();
                    s->moved(s->under, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
                },
            .button =
                [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
                   std::uint32_t state) {
                    auto* s = static_cast<Seat*>(data);
                    const auto keep = s->shared_from_this();
                    s->serial = serial;
                    const Qt::MouseButton which = mouseButton(button);
                    if (which == Qt::NoButton || s->under == nullptr || !s->under->input.button) return;
                    s->under->input.button(s->at, which, state == WL_POINTER_BUTTON_STATE_PRESSED);
                },
            .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
            .frame = [](void*, wl_pointer*) {},
            .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
            .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
            .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        };
        wl_pointer_add_listener(pointer, &pointerListener, this);
    }
    if (typing && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener keyboardListener{
            .keymap = [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size) { static_cast<Seat*>(data)->takeKeymap(format, fd, size); },
            .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
            .leave = [](void* data, wl_keyboard*, std::uint32_t,
                        wl_surface*) { static_cast<Seat*>(data)->repeat.stop(); },
            .key =
                [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                   std::uint32_t state) {
                    auto* s = static_cast<Seat*>(data);
                    const auto keep = s->shared_from_this();
                    s->serial = serial;
                    s->keyChanged(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
                },
            .modifiers =
                [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                   std::uint32_t locked, std::uint32_t group) {
                    auto* s = static_cast<Seat*>(data);
                    if (s->state != nullptr) xkb_state_update_mask(s->state, depressed, latched, locked, 0, 0, group);
                },
            .repeat_info =
                [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
                    auto* s = static_cast<Seat*>(data);
                    s->repeatRate = std::max(rate, 0);
                    s->repeatDelay = std::max(delay, 0);
                },
        };
        wl_keyboard_add_listener(keyboard, &keyboardListener, this);
    }
}

void LayerPopup::Seat::moved(LayerPopup::Impl* over, std::optional<QPointF> place) {
    if (under != nullptr && under != over && under->input.moved) under->input.moved(std::nullopt);
    under = over;
    if (under == nullptr || !place) return;
    at = *place;
    if (under->input.moved) under->input.moved(at);
}

std::unique_ptr<LayerPopup> LayerPopup::open(const Host& host, const QRect& place) {
    if (host.display == nullptr || host.compositor == nullptr || host.shm == nullptr || host.seat == nullptr ||
        host.shell == nullptr || host.layer == nullptr || place.isEmpty())
        return nullptr;
    auto d = std::make_unique<Impl>();
    d->host = host;
    d->place = place;
    d->seat = std::make_shared<Seat>();
    d->seat->serial = host.serial;
    // The layer surface takes the keyboard first: the grab keeps it where it is.
    if (host.opened) host.opened(true);
    d->seat->bind(host.seat, host.capabilities);
    d->make(QRect());
    return std::unique_ptr<LayerPopup>(new LayerPopup(std::move(d)));
}

std::unique_ptr<LayerPopup> LayerPopup::open(const QRect& place, const QRect& row) {
    if (d_->ended || place.isEmpty()) return nullptr;
    auto d = std::make_unique<Impl>();
    d->host = d_->host;
    d->seat = d_->seat;
    d->parent = d_.get();
    d->place = place;
    d_->children.push_back(d.get());
    d->make(row);
    return std::unique_ptr<LayerPopup>(new LayerPopup(std::move(d)));
}

LayerPopup::LayerPopup(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
LayerPopup::~LayerPopup() = default;

double LayerPopup::pixelRatio() const { return d_->ratio(); }

void LayerPopup::show(const QImage& picture) {
    if (d_->ended || picture.isNull()) return;
    if (d_->configured) d_->send(picture);
    else d_->waiting = picture;
}

void LayerPopup::setPlacedHandler(std::function<void(QRect place)> placed) { d_->placed = std::move(placed); }
void LayerPopup::setInputHandler(Input input) { d_->input = std::move(input); }
void LayerPopup::setKeyHandler(std::function<void(QKeyEvent& event)> key) { d_->seat->key = std::move(key); }
void LayerPopup::setDismissedHandler(std::function<void()> dismissed) { d_->dismissed = std::move(dismissed); }
void LayerPopup::parentGone() { d_->end(true); }

void LayerPopup::seatChanged(std::uint32_t capabilities) {
    if (!d_->ended) d_->seat->bind(d_->host.seat, capabilities);
}

}  // namespace tinkertent::wayland
