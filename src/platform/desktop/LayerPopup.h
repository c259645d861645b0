#pragma once
// A popup of a layer surface (a menu, and a submenu as a popup of its popup): an xdg_popup whose
// parent is the layer surface (through the layer shell's get_popup) or another popup of it, made
// on the layer surface's own connection. The compositor draws it above its parent, never tiles it,
// keeps it on the output (sliding it from the place asked for where that would leave it), and
// gives it the seat's grab: a click in another program ends every popup of the grab
// (`dismissed`), while clicks on the program's own surfaces still come to them.
//
// While a popup is open its layer surface takes the keyboard, so the keys come here and not to
// the window beneath; once the last popup goes the compositor gives the keyboard back to the
// window that had it. The keys go to the first popup's key handler, as the toolkit's key events.
//
// A popup shows a whole picture each time (a menu is small), each in a buffer of its own that
// goes when the compositor lets go of it. A popup goes before the popup it was made from.
//
// Main thread only.

#include <QImage>
#include <QKeyEvent>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct wl_compositor;
struct wl_display;
struct wl_seat;
struct wl_shm;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_surface_v1;

namespace tinkertent::wayland {

class LayerPopup {
public:
    // What a popup takes from its layer surface, which makes the first popup.
    struct Host {
        wl_display* display = nullptr;
        wl_compositor* compositor = nullptr;
        wl_shm* shm = nullptr;
        wl_seat* seat = nullptr;
        xdg_wm_base* shell = nullptr;
        wp_viewporter* viewporter = nullptr;  // none: whole-number scales only
        zwlr_layer_surface_v1* layer = nullptr;
        QSize size;                      // the layer surface's, in points
        double scale = 1;                // device pixels a point
        std::uint32_t serial = 0;        // of the click that opens the popup
        std::uint32_t capabilities = 0;  // the seat's: a pointer, a keyboard
        // Called with true as the first popup opens and with false once it has gone: the layer
        // surface takes the keyboard meanwhile.
        std::function<void(bool open)> opened;
    };
    struct Input {
        // A button pressed or released at a place of the popup (points).
        std::function<void(QPointF at, Qt::MouseButton button, bool pressed)> button;
        // Where the pointer is over the popup; none once it has left.
        std::function<void(std::optional<QPointF> at)> moved;
    };

    // The first popup of a layer surface, at `place` (points of the layer surface).
    static std::unique_ptr<LayerPopup> open(const Host& host, const QRect& place);
    ~LayerPopup();
    LayerPopup(const LayerPopup&) = delete;
    LayerPopup& operator=(const LayerPopup&) = delete;

    // A popup of this one at `place` (points of this popup), holding the same grab; none when this
    // one has already ended. Given the `row` it opens from (a submenu's), it goes where it does
    // beside the row's right edge, or as far beside its left edge where the output has no room on
    // the right, as a submenu does.
    std::unique_ptr<LayerPopup> open(const QRect& place, const QRect& row = QRect());

    // Device pixels a point of the pictures it shows.
    double pixelRatio() const;
    // Shows `picture` (its size the popup's in points times the pixel ratio).
    void show(const QImage& picture);

    // Where the compositor placed it, in points of its parent, each time it does.
    void setPlacedHandler(std::function<void(QRect place)> placed);
    void setInputHandler(Input input);
    // The keys while any popup of the grab is open (the first popup's only).
    void setKeyHandler(std::function<void(QKeyEvent& event)> key);
    // Called once when the compositor ends the popup (a click elsewhere), or its parent goes.
    void setDismissedHandler(std::function<void()> dismissed);

    // The layer surface is going: the popup and those made from it end at once, as dismissed.
    void parentGone();
    // The seat's devices changed (a keyboard came or went): the first popup takes what there is.
    void seatChanged(std::uint32_t capabilities);

private:
    struct Impl;
    struct Seat;
    explicit LayerPopup(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace tinkertent::wayland
