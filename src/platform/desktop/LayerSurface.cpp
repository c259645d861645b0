#include "LayerSurface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The protocol names an argument `namespace`, a word C++ keeps for itself.
#define namespace wl_namespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include "LayerPopup.h"
#include "WaylandPointer.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent::wayland {
namespace {

constexpr std::uint32_t kShmFormat = WL_SHM_FORMAT_ARGB8888;  // premultiplied, as QImage's ARGB32_Premultiplied
constexpr int kBuffers = 2;
// How long a frame may wait for the compositor's answer before the surface is taken as not shown:
// some nine frames at 60 Hz and four at 30, so a slow frame of the compositor's (or of ours, the
// answer not yet read) is not mistaken for it; a mistake costs only a pause until the answer.
constexpr std::chrono::milliseconds kUnansweredFor{150};
// How much longer an open menu waits before it is taken as out of sight and closed: a mistake
// there would close a menu in use, so a busy moment of the compositor's is given well past that.
constexpr std::chrono::milliseconds kMenuUnseenFor{500};

// Copies the pixels of `to` (a rectangle of `into`) from `from`, whose origin lies at `origin` of `into`.
void copyRect(QImage& into, const QImage& from, const QRect& to, QPoint origin = QPoint(0, 0)) {
    for (int y = to.top(); y <= to.bottom(); ++y) {
        std::memcpy(into.scanLine(y) + static_cast<std::ptrdiff_t>(to.left()) * 4,
                    from.constScanLine(y - origin.y()) + static_cast<std::ptrdiff_t>(to.left() - origin.x()) * 4,
                    static_cast<std::size_t>(to.width()) * 4);
    }
}

}  // namespace

struct LayerSurface::Impl {
    struct Buffer {
        wl_buffer* buffer = nullptr;
        QImage pixels;      // over the shared memory
        bool busy = false;  // the compositor holds it
        QRegion behind;     // window pixels changed since it was last filled
    };
    struct KnownOutput {
        wl_output* output = nullptr;
        std::uint32_t name = 0;  // the registry's
        int scale = 1;
        zxdg_output_v1* described = nullptr;  // its name and its place in the layout
        std::string called;                   // the compositor's name for it
        QRect area;                           // in the layout's points
    };

    Init init;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    zwlr_layer_shell_v1* shell = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_wm_base* popupShell = nullptr;  // the popups' (a menu's)
    zxdg_output_manager_v1* outputManager = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    wp_viewport* viewport = nullptr;
    wl_callback* frameCallback = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<KnownOutput> outputs;
    std::vector<wl_output*> entered;  // the outputs the surface shows on

    // The memory both buffers live in.
    void* memory = nullptr;
    std::size_t memoryBytes = 0;
    std::array<Buffer, kBuffers> buffers;

    double scale = 1;              // device pixels a point
    std::optional<double> wanted;  // the compositor's fractional scale for the surface, once told
    int bufferScale = 1;           // as last set on the surface
    QImage picture;                // the caller's kept picture
    QImage composed;               // the window as it should look: the picture with the patches laid over
    QRegion damage;                // window pixels changed since the last commit
    bool configured = false;
    bool shown = true;
    bool mapped = false;  // a buffer is attached
    bool lost = false;
    // The compositor shows what is sent (it answers frames), as last told to the handler.
    bool drawing = true;
    std::function<void(bool)> drawingHandler;
    QTimer unanswered;  // runs while something waits to reach the screen
    QTimer menuUnseen;  // runs while an open menu is not drawn
    long answers = 0;   // frames the compositor has answered
    // The last surface was refused (no output to show it on): the next waits for an output.
    bool waitingForOutput = false;
    std::optional<QPointF> pointerAt;
    Pointer pointerHandler;
    std::function<void()> rescaled;
    std::function<void()> outputChanged;
    std::optional<LayerSurface::Output> toldOutput;  // as the output handler last heard
    QSize toldSize;
    std::optional<QRegion> inputRegion;  // in points; none until set
    bool regionDue = false;              // a new input region or place, not yet committed
    wl_surface* pointerOver = nullptr;   // the program's surface the pointer is over: this or a popup
    std::uint32_t serial = 0;            // of the latest click on the surface
    std::uint32_t capabilities = 0;      // the seat's
    LayerPopup* popup = nullptr;         // the open menu's first popup
    bool keyboard = false;               // taken while the menu is open
    Counts counts;

    ~Impl() {
        if (popup != nullptr) std::exchange(popup, nullptr)->parentGone();
        notifier.reset();
        releaseBuffers();
        destroySurface();
        if (pointer != nullptr) wl_pointer_destroy(pointer);
        if (seat != nullptr) wl_seat_destroy(seat);
        for (const KnownOutput& o : outputs) {
            if (o.described != nullptr) zxdg_output_v1_destroy(o.described);
            wl_output_destroy(o.output);
        }
        if (outputManager != nullptr) zxdg_output_manager_v1_destroy(outputManager);
        if (viewporter != nullptr) wp_viewporter_destroy(viewporter);
        if (popupShell != nullptr) xdg_wm_base_destroy(popupShell);
        if (fractionalManager != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalManager);
        if (shell != nullptr) zwlr_layer_shell_v1_destroy(shell);
        if (shm != nullptr) wl_shm_destroy(shm);
        if (compositor != nullptr) wl_compositor_destroy(compositor);
        if (registry != nullptr) wl_registry_destroy(registry);
        if (display != nullptr) {
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    QSize pixelSize() const {
        return QSize(static_cast<int>(std::ceil(init.size.width() * scale)),
                     static_cast<int>(std::ceil(init.size.height() * scale)));
    }
    // A viewport maps the buffer onto the surface's points at any ratio; without one the buffer
    // scale says how many pixels a point, a whole number.
    bool viewported() const { return viewport != nullptr; }

    // ----- the scale -----------------------------------------------------------------------------

    // The compositor's fractional scale where it gives one; else the largest whole-number scale of
    // the outputs the surface shows on (of every output, before it shows on any).
    double wantedScale() const {
        if (wanted && viewported()) return *wanted;
        int largest = 1;
        for (const KnownOutput& o : outputs) {
            const bool on = std::find(entered.begin(), entered.end(), o.output) != entered.end();
            if (on || entered.empty()) largest = std::max(largest, o.scale);
        }
        return largest;
    }

    // Takes the scale the surface should have; a new one means a new composed picture, drawn
    // whole by the caller, in buffers of the new size.
    void rescale() {
        const double next = wantedScale();
        if (next == scale) return;
        scale = next;
        freshPicture();
        damage = QRect(QPoint(0, 0), pixelSize());
        if (rescaled) rescaled();
    }

    // A composed picture of the present size and scale, empty, and buffers of that size to come.
    void freshPicture() {
        composed = QImage(pixelSize(), QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        releaseBuffers();
    }

    // The width the compositor gives a surface across its output. Buffers of the new size are
    // filled from the caller's next picture, which is drawn whole: until then the surface shows
    // what it showed. An open menu closes.
    void resize(int width) {
        if (width == init.size.width()) return;
        // The menu stood on the old place.
        if (popup != nullptr) std::exchange(popup, nullptr)->parentGone();
        init.size.setWidth(width);
        freshPicture();
        damage = QRegion();
        if (viewport != nullptr) wp_viewport_set_destination(viewport, init.size.width(), init.size.height());
        tellOutput();
    }

    // ----- the output ----------------------------------------------------------------------------

    std::optional<LayerSurface::Output> currentOutput() const {
        if (entered.empty()) return std::nullopt;
        for (const KnownOutput& o : outputs)
            if (o.output == entered.front()) return LayerSurface::Output{.name = o.called, .area = o.area};
        return std::nullopt;
    }

    // Tells the caller of a new output, a new place or size of it, or a new size of the surface.
    void tellOutput() {
        const std::optional<LayerSurface::Output> now = currentOutput();
        if (now == toldOutput && init.size == toldSize) return;
        toldOutput = now;
        toldSize = init.size;
        if (outputChanged) outputChanged();
    }

    KnownOutput* describedBy(const zxdg_output_v1* described) {
        for (KnownOutput& o : outputs)
            if (o.described == described) return &o;
        return nullptr;
    }

    // Asks the compositor for the output's name and its place in the layout.
    void describe(KnownOutput& o) {
        if (outputManager == nullptr || o.described != nullptr) return;
        o.described = zxdg_output_manager_v1_get_xdg_output(outputManager, o.output);
        static const zxdg_output_v1_listener listener{
            .logical_position =
                [](void* data, zxdg_output_v1* described, std::int32_t x, std::int32_t y) {
                    if (KnownOutput* o = static_cast<Impl*>(data)->describedBy(described)) o->area.moveTopLeft({x, y});
                },
            .logical_size =
                [](void* data, zxdg_output_v1* described, std::int32_t width, std::int32_t height) {
                    if (KnownOutput* o = static_cast<Impl*>(data)->describedBy(described))
                        o->area.setSize({width, height});
                },
            .done = [](void* data, zxdg_output_v1*) { static_cast<Impl*>(data)->tellOutput(); },
            .name =
                [](void* data, zxdg_output_v1* described, const char* name) {
                    if (KnownOutput* o = static_cast<Impl*>(data)->describedBy(described)) o->called = name;
                },
            .description = [](void*, zxdg_output_v1*, const char*) {},
        };
        zxdg_output_v1_add_listener(o.described, &listener, this);
    }

    // ----- the surface ---------------------------------------------------------------------------

    // A new layer surface, committed bare: the compositor answers with a configure.
    void makeSurface() {
        surface = wl_compositor_create_surface(compositor);
        static const wl_surface_listener surfaceListener{
            .enter =
                [](void* data, wl_surface*, wl_output* output) {
                    auto* self = static_cast<Impl*>(data);
                    self->entered.push_back(output);
                    self->rescale();
                    self->tellOutput();
                },
            .leave =
                [](void* data, wl_surface*, wl_output* output) {
                    auto* self = static_cast<Impl*>(data);
                    std::erase(self->entered, output);
                    self->rescale();
                    self->tellOutput();
                },
        };
        wl_surface_add_listener(surface, &surfaceListener, this);
        if (viewporter != nullptr) {
            viewport = wp_viewporter_get_viewport(viewporter, surface);
            if (fractionalManager != nullptr) {
                fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalManager, surface);
                static const wp_fractional_scale_v1_listener scaleListener{
                    .preferred_scale =
                        [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
                            auto* self = static_cast<Impl*>(data);
                            self->wanted = scale / 120.0;
                            self->rescale();
                        },
                };
                wp_fractional_scale_v1_add_listener(fractional, &scaleListener, this);
            }
        }
        bufferScale = 1;
        const auto kind =
            init.layer == Layer::overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
        layer = zwlr_layer_shell_v1_get_layer_surface(shell, surface, named(init.output), kind, init.name);
        static const zwlr_layer_surface_v1_listener listener{
            .configure =
                [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t) {
                    auto* self = static_cast<Impl*>(data);
                    zwlr_layer_surface_v1_ack_configure(layer, serial);
                    self->configured = true;
                    if (self->init.acrossOutput && width > 0) self->resize(static_cast<int>(width));
                    self->commitIfDue();
                    self->watch();
                },
            .closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<Impl*>(data)->closed(); },
        };
        zwlr_layer_surface_v1_add_listener(layer, &listener, this);
        applyPlace();
        // -1: placed against the output's edge as it is, whatever panels keep for themselves.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, init.besidePanels ? 0 : -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        wl_surface_commit(surface);
        flush();
    }

    // The output of that name, if the compositor has it.
    wl_output* named(const std::string& name) const {
        if (name.empty()) return nullptr;
        for (const KnownOutput& o : outputs)
            if (o.called == name) return o.output;
        return nullptr;
    }

    // The size and place asked of the compositor, taken with the next commit.
    void applyPlace() {
        // Across the output, a width of 0 asks for the output's.
        zwlr_layer_surface_v1_set_size(layer, init.acrossOutput ? 0 : static_cast<std::uint32_t>(init.size.width()),
                                       static_cast<std::uint32_t>(init.size.height()));
        std::uint32_t anchor =
            init.edge == Edge::top ? ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP : ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
        // Anchored to both sides, a surface narrower than the output is centred.
        anchor |= ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
        if (!init.fromLeft) anchor |= ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
        zwlr_layer_surface_v1_set_anchor(layer, anchor);
        const int top = init.edge == Edge::top ? init.fromEdge : 0;
        const int bottom = init.edge == Edge::bottom ? init.fromEdge : 0;
        zwlr_layer_surface_v1_set_margin(layer, top, 0, bottom, init.fromLeft.value_or(0));
        if (viewport != nullptr) wp_viewport_set_destination(viewport, init.size.width(), init.size.height());
    }

    void destroySurface() {
        // A menu goes before the surface it is a popup of.
        if (popup != nullptr) std::exchange(popup, nullptr)->parentGone();
        keyboard = false;
        if (frameCallback != nullptr) wl_callback_destroy(frameCallback);
        if (fractional != nullptr) wp_fractional_scale_v1_destroy(fractional);
        if (viewport != nullptr) wp_viewport_destroy(viewport);
        if (layer != nullptr) zwlr_layer_surface_v1_destroy(layer);
        if (surface != nullptr) wl_surface_destroy(surface);
        frameCallback = nullptr;
        fractional = nullptr;
        viewport = nullptr;
        layer = nullptr;
        surface = nullptr;
        entered.clear();
    }

    // Its output went away: a new surface, on whichever output the compositor chooses. Closed
    // before it was ever configured, it was refused (no output at all): the next is made once an
    // output says it is there, not at once again and again.
    void closed() {
        if (configured) {
            remakeSurface();
            return;
        }
        remakeSurface(false);
        waitingForOutput = true;
        watch();
        setDrawing(false);
    }

    void remakeSurface(bool makeNew = true) {
        destroySurface();
        configured = false;
        mapped = false;
        // The old surface's buffers may still be held; new ones are made for the new surface.
        releaseBuffers();
        waitingForOutput = false;
        if (!shown || !makeNew) return;
        makeSurface();
        if (inputRegion) applyInputRegion();
    }

    void applyInputRegion() {
        if (surface == nullptr) return;  // hidden: set on the next surface
        wl_region* region = wl_compositor_create_region(compositor);
        for (const QRect& r : *inputRegion& QRect(QPoint(0, 0), init.size))
            wl_region_add(region, r.x(), r.y(), r.width(), r.height());
        wl_surface_set_input_region(surface, region);
        wl_region_destroy(region);
        // Taken with the next frame, or alone once the frame on its way has been shown.
        regionDue = true;
        commitIfDue();
    }

    // The keyboard is the surface's while its menu is open (the menu's keys come here, not to the
    // window beneath); without, the compositor gives it back to the window that had it.
    void takeKeyboard(bool take) {
        if (take == keyboard || layer == nullptr || !configured || lost) return;
        keyboard = take;
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer,
                                                         take ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                                              : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        // At once, without waiting for a frame: the keyboard must be the surface's before a popup
        // grabs the seat (the grab holds the keyboard where it is), and goes back as soon as the
        // popup has gone.
        wl_surface_commit(surface);
        flush();
    }

    // ----- buffers -------------------------------------------------------------------------------

    bool allocateBuffers() {
        releaseBuffers();
        const QSize size = pixelSize();
        const int stride = size.width() * 4;
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
        if (bytes == 0) return false;
        const int fd = memfd_create("tinkertent-layer", MFD_CLOEXEC);
        if (fd < 0) return false;
        memoryBytes = bytes * kBuffers;
        if (ftruncate(fd, static_cast<off_t>(memoryBytes)) != 0) {
            ::close(fd);
            return false;
        }
        memory = mmap(nullptr, memoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            memory = nullptr;
            ::close(fd);
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(memoryBytes));
        ::close(fd);
        static const wl_buffer_listener listener{.release = [](void* data, wl_buffer* released) {
            auto* self = static_cast<Impl*>(data);
            for (Buffer& b : self->buffers)
                if (b.buffer == released) b.busy = false;
            self->commitIfDue();
        }};
        for (int i = 0; i < kBuffers; ++i) {
            Buffer& b = buffers[static_cast<std::size_t>(i)];
            auto* start = static_cast<uchar*>(memory) + bytes * static_cast<std::size_t>(i);
            b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(bytes * static_cast<std::size_t>(i)),
                                                 size.width(), size.height(), stride, kShmFormat);
            wl_buffer_add_listener(b.buffer, &listener, this);
            b.pixels = QImage(start, size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied);
            b.busy = false;
            b.behind = QRect(QPoint(0, 0), size);
        }
        wl_shm_pool_destroy(pool);
        return true;
    }

    void releaseBuffers() {
        for (Buffer& b : buffers) {
            if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
            b = Buffer{};
        }
        if (memory != nullptr) munmap(memory, memoryBytes);
        memory = nullptr;
        memoryBytes = 0;
    }

    // ----- frames --------------------------------------------------------------------------------

    // Sends what changed, once the surface is configured, the last frame has been shown and a
    // buffer is free; otherwise it waits for whichever of those comes.
    void commitIfDue() {
        if (lost || !shown || !configured || frameCallback != nullptr) return;
        if (damage.isEmpty() && mapped) {
            // Nothing to draw: a new input region goes on its own.
            if (!regionDue) return;
            regionDue = false;
            wl_surface_commit(surface);
            flush();
            return;
        }
        regionDue = false;
        if (buffers[0].buffer == nullptr && !allocateBuffers()) return;
        Buffer* spare = nullptr;
        for (Buffer& b : buffers)
            if (!b.busy) spare = &b;
        if (spare == nullptr) return;
        // The buffer catches up on every change since it was last filled.
        for (const QRect& r : spare->behind) copyRect(spare->pixels, composed, r);
        spare->behind = QRegion();
        spare->busy = true;
        wl_surface_attach(surface, spare->buffer, 0, 0);
        // The buffer's scale goes with the first buffer drawn at it.
        const int wholeScale = viewported() ? 1 : static_cast<int>(scale);
        if (wholeScale != bufferScale) {
            wl_surface_set_buffer_scale(surface, wholeScale);
            bufferScale = wholeScale;
        }
        const QRegion damaged = mapped ? damage : QRegion(QRect(QPoint(0, 0), pixelSize()));
        for (const QRect& r : damaged) {
            wl_surface_damage_buffer(surface, r.x(), r.y(), r.width(), r.height());
            counts.damagedPixels += static_cast<long long>(r.width()) * r.height();
        }
        damage = QRegion();
        mapped = true;
        static const wl_callback_listener done{.done = [](void* data, wl_callback* callback, std::uint32_t) {
            auto* self = static_cast<Impl*>(data);
            wl_callback_destroy(callback);
            self->frameCallback = nullptr;
            self->answered();
        }};
        frameCallback = wl_surface_frame(surface);
        wl_callback_add_listener(frameCallback, &done, this);
        wl_surface_commit(surface);
        ++counts.frames;
        flush();
    }

    // ----- whether the compositor shows the surface ---------------------------------------------

    void setDrawing(bool now) {
        if (now == drawing) return;
        drawing = now;
        if (now) menuUnseen.stop();
        else if (popup != nullptr) menuUnseen.start();
        if (drawingHandler) drawingHandler(now);
    }

    // A menu nobody can see (a fullscreen window over the strip hides its popups too) would keep
    // the keyboard, and take the next click only to close: it closes, and the keyboard goes back
    // to the window that had it.
    void menuOutOfSight() {
        if (!drawing && popup != nullptr) std::exchange(popup, nullptr)->parentGone();
    }

    // A frame shown: the next goes, and the bound starts again for it.
    void answered() {
        ++answers;
        unanswered.stop();
        setDrawing(true);
        commitIfDue();
        watch();
    }

    // While a frame waits for its answer, or changes wait for a surface or a buffer the
    // compositor has yet to give, the compositor has until the bound to answer.
    void watch() {
        const bool waiting = shown && !waitingForOutput && !lost && (frameCallback != nullptr || !damage.isEmpty());
        if (!waiting) {
            unanswered.stop();
        } else if (!unanswered.isActive()) {
            unanswered.start();
        }
    }

    void unansweredTooLong() {
        // An answer that came while the program was busy counts.
        const long before = answers;
        readEvents();
        if (answers == before) setDrawing(false);
    }

    // Marks window pixels changed: every buffer is behind on them.
    void changed(const QRegion& pixels) {
        damage += pixels;
        for (Buffer& b : buffers) b.behind += pixels;
    }

    // ----- the connection ------------------------------------------------------------------------

    void flush() {
        if (display != nullptr && !lost) wl_display_flush(display);
    }

    void readEvents() {
        if (lost) return;
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        wl_display_flush(display);
        if (wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0 ||
            wl_display_get_error(display) != 0) {
            printConsoleLine(ConsoleCategory::desktop, ConsoleLevel::warning,
                             "⚠️ The connection to the Wayland compositor was lost (" +
                                 std::string(std::strerror(wl_display_get_error(display))) + "): " + init.name +
                                 "'s surface is gone.");
            notifier->setEnabled(false);
            lost = true;
        }
    }

    void addOutput(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
        KnownOutput o{.output = static_cast<wl_output*>(
                          wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u))),
                      .name = name};
        static const wl_output_listener listener{
            .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           const char*, const char*, std::int32_t) {},
            .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
            .done =
                [](void* data, wl_output*) {
                    auto* self = static_cast<Impl*>(data);
                    self->rescale();
                    self->tellOutput();
                    // An output to show a refused surface on, at last (or one that changed: the
                    // compositor may take the surface now).
                    if (self->waitingForOutput) self->remakeSurface();
                },
            .scale =
                [](void* data, wl_output* output, std::int32_t factor) {
                    for (KnownOutput& o : static_cast<Impl*>(data)->outputs)
                        if (o.output == output) o.scale = std::max(1, factor);
                },
        };
        wl_output_add_listener(o.output, &listener, this);
        outputs.push_back(o);
        describe(outputs.back());
    }

    void removeGlobal(std::uint32_t name) {
        const auto it =
            std::find_if(outputs.begin(), outputs.end(), [name](const KnownOutput& o) { return o.name == name; });
        if (it == outputs.end()) return;
        // The surface's output announced gone: its menu closes at once, before the surface it
        // stands on goes (the compositor closes that next).
        const bool ours = std::find(entered.begin(), entered.end(), it->output) != entered.end();
        if (ours && popup != nullptr) std::exchange(popup, nullptr)->parentGone();
        std::erase(entered, it->output);
        if (it->described != nullptr) zxdg_output_v1_destroy(it->described);
        wl_output_destroy(it->output);
        outputs.erase(it);
        rescale();
        tellOutput();
    }

    // ----- the pointer ---------------------------------------------------------------------------

    void bindPointer(bool has) {
        if (has && pointer == nullptr) {
            pointer = wl_seat_get_pointer(seat);
            static const wl_pointer_listener listener{
                .enter =
                    [](void* data, wl_pointer*, std::uint32_t, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
                        auto* self = static_cast<Impl*>(data);
                        self->pointerOver = s;
                        self->pointerMoved(s, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
                    },
                .leave =
                    [](void* data, wl_pointer*, std::uint32_t, wl_surface* s) {
                        auto* self = static_cast<Impl*>(data);
                        self->pointerOver = nullptr;
                        // Off a popup of the surface, it had left the surface already.
                        if (s != self->surface || !self->pointerAt) return;
                        self->pointerAt.reset();
                        if (self->pointerHandler.moved) self->pointerHandler.moved(std::nullopt);
                    },
                .motion =
                    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
                        auto* self = static_cast<Impl*>(data);
                        self->pointerMoved(self->pointerOver, QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
                    },
                .button =
                    [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
                       std::uint32_t state) {
                        auto* self = static_cast<Impl*>(data);
                        self->serial = serial;
                        const Qt::MouseButton which = mouseButton(button);
                        if (which == Qt::NoButton || !self->pointerAt || !self->pointerHandler.button) return;
                        self->pointerHandler.button(*self->pointerAt, which, state == WL_POINTER_BUTTON_STATE_PRESSED);
                    },
                .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
                .frame = [](void*, wl_pointer*) {},
                .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
                .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
                .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
            };
            wl_pointer_add_listener(pointer, &listener, this);
        } else if (!has && pointer != nullptr) {
            wl_pointer_destroy(pointer);
            pointer = nullptr;
        }
    }

    void pointerMoved(wl_surface* over, QPointF at) {
        if (over == nullptr || over != surface) return;
        pointerAt = at;
        if (pointerHandler.moved) pointerHandler.moved(at);
    }
};

std::unique_ptr<LayerSurface> LayerSurface::create(const Init& init) {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr || init.size.isEmpty()) return nullptr;
    auto d = std::make_unique<Impl>();
    d->init = init;
    d->display = wl_display_connect(nullptr);
    if (d->display == nullptr) return nullptr;
    d->registry = wl_display_get_registry(d->display);
    static const wl_registry_listener listener{
        .global =
            [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
                auto* self = static_cast<Impl*>(data);
                const std::string kind = interface;
                if (kind == wl_compositor_interface.name && version >= 4) {
                    self->compositor =
                        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
                } else if (kind == wl_shm_interface.name) {
                    self->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
                } else if (kind == zwlr_layer_shell_v1_interface.name) {
                    self->shell = static_cast<zwlr_layer_shell_v1*>(
                        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
                } else if (kind == wl_output_interface.name && version >= 2) {
                    self->addOutput(registry, name, version);
                } else if (kind == wp_viewporter_interface.name) {
                    self->viewporter =
                        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
                } else if (kind == xdg_wm_base_interface.name) {
                    self->popupShell =
                        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
                    static const xdg_wm_base_listener pong{
                        .ping = [](void*, xdg_wm_base* shell,
                                   std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
                    };
                    xdg_wm_base_add_listener(self->popupShell, &pong, self);
                } else if (kind == zxdg_output_manager_v1_interface.name && version >= 2) {
                    self->outputManager = static_cast<zxdg_output_manager_v1*>(
                        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
                } else if (kind == wp_fractional_scale_manager_v1_interface.name) {
                    self->fractionalManager = static_cast<wp_fractional_scale_manager_v1*>(
                        wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
                } else if (kind == wl_seat_interface.name && self->seat == nullptr) {
                    self->seat = static_cast<wl_seat*>(
                        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
                    static const wl_seat_listener seatListener{
                        .capabilities =
                            [](void* data, wl_seat*, std::uint32_t caps) {
                                auto* self = static_cast<Impl*>(data);
                                self->capabilities = caps;
                                self->bindPointer((caps & WL_SEAT_CAPABILITY_POINTER) != 0);
                                if (self->popup != nullptr) self->popup->seatChanged(caps);
                            },
                        .name = [](void*, wl_seat*, const char*) {},
                    };
                    wl_seat_add_listener(self->seat, &seatListener, self);
                }
            },
        .global_remove = [](void* data, wl_registry*,
                            std::uint32_t name) { static_cast<Impl*>(data)->removeGlobal(name); },
    };
    wl_registry_add_listener(d->registry, &listener, d.get());
    // The questions asked and waited for: what the compositor offers, then its outputs' scales
    // (the first picture's guess until the surface shows on one of them).
    if (wl_display_roundtrip(d->display) < 0 || d->compositor == nullptr || d->shm == nullptr || d->shell == nullptr)
        return nullptr;
    // The outputs named before the manager that names them.
    for (Impl::KnownOutput& o : d->outputs) d->describe(o);
    if (wl_display_roundtrip(d->display) < 0) return nullptr;
    d->scale = d->wantedScale();
    d->composed = QImage(d->pixelSize(), QImage::Format_ARGB32_Premultiplied);
    d->composed.fill(Qt::transparent);
    d->unanswered.setSingleShot(true);
    d->unanswered.setInterval(kUnansweredFor);
    QObject::connect(&d->unanswered, &QTimer::timeout, [raw = d.get()] { raw->unansweredTooLong(); });
    d->menuUnseen.setSingleShot(true);
    d->menuUnseen.setInterval(kMenuUnseenFor);
    QObject::connect(&d->menuUnseen, &QTimer::timeout, [raw = d.get()] { raw->menuOutOfSight(); });
    d->makeSurface();
    d->notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(d->display), QSocketNotifier::Read);
    Impl* raw = d.get();
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [raw] { raw->readEvents(); });
    return std::unique_ptr<LayerSurface>(new LayerSurface(std::move(d)));
}

LayerSurface::LayerSurface(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
LayerSurface::~LayerSurface() = default;

QImage& LayerSurface::image(QSize pixels) {
    if (d_->picture.size() != pixels) {
        d_->picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        d_->picture.fill(Qt::transparent);
    }
    return d_->picture;
}

void LayerSurface::show(const QImage& patch, QPoint at) {
    if (patch.isNull()) return;
    const QRect place = QRect(at, patch.size()) & d_->composed.rect();
    if (place.isEmpty()) return;
    const QImage source = patch.format() == QImage::Format_ARGB32_Premultiplied
                              ? patch
                              : patch.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    copyRect(d_->composed, source, place, at);
    d_->changed(place);
}

void LayerSurface::show(const QRegion& rects, QPoint offset) {
    QRegion changed;
    for (const QRect& wanted : rects) {
        const QRect from = wanted & d_->picture.rect();
        const QRect to = from.translated(offset) & d_->composed.rect();
        if (to.isEmpty()) continue;
        copyRect(d_->composed, d_->picture, to, offset);
        changed += to;
    }
    d_->changed(changed);
    d_->commitIfDue();
    d_->watch();
}

std::optional<double> LayerSurface::pixelRatio() const { return d_->scale; }

void LayerSurface::setInputRegion(const QRegion& points) {
    if (d_->lost) return;
    d_->inputRegion = points;
    d_->applyInputRegion();
}

void LayerSurface::setShown(bool shown) {
    if (shown == d_->shown || d_->lost) return;
    d_->shown = shown;
    // Hidden, the surface goes; shown, a new one is made. (Unmapped by a bare commit and mapped
    // again, a layer surface is not configured reliably everywhere: wlroots 0.15 refuses it.)
    if (!shown) {
        d_->destroySurface();
        d_->releaseBuffers();
        d_->configured = false;
        d_->mapped = false;
        d_->unanswered.stop();
        d_->flush();
        return;
    }
    d_->waitingForOutput = false;
    d_->makeSurface();
    if (d_->inputRegion) d_->applyInputRegion();
}

bool LayerSurface::canPopUp() const {
    return !d_->lost && d_->layer != nullptr && d_->configured && d_->popupShell != nullptr && d_->seat != nullptr;
}

std::unique_ptr<LayerPopup> LayerSurface::popup(const QRect& place) {
    Impl& d = *d_;
    if (!canPopUp()) return nullptr;
    // One menu at a time.
    if (d.popup != nullptr) std::exchange(d.popup, nullptr)->parentGone();
    auto popup = LayerPopup::open({.display = d.display,
                                   .compositor = d.compositor,
                                   .shm = d.shm,
                                   .seat = d.seat,
                                   .shell = d.popupShell,
                                   .viewporter = d.viewporter,
                                   .layer = d.layer,
                                   .size = d.init.size,
                                   .scale = d.scale,
                                   .serial = d.serial,
                                   .capabilities = d.capabilities,
                                   .opened =
                                       [raw = &d](bool open) {
                                           if (!open) raw->popup = nullptr;
                                           raw->takeKeyboard(open);
                                       }},
                                  place);
    d.popup = popup.get();
    // Opened while the compositor shows nothing of the surface, it is as good as unseen.
    if (popup && !d.drawing) d.menuUnseen.start();
    return popup;
}

void LayerSurface::setPointerHandler(Pointer pointer) { d_->pointerHandler = std::move(pointer); }

void LayerSurface::setDrawingHandler(std::function<void(bool drawing)> handler) {
    d_->drawingHandler = std::move(handler);
}

void LayerSurface::setRescaleHandler(std::function<void()> rescaled) { d_->rescaled = std::move(rescaled); }

void LayerSurface::setPlace(QSize size, std::optional<int> fromLeft) {
    Impl& d = *d_;
    // Across the output, the compositor's width stands.
    if (d.init.acrossOutput) size.setWidth(d.init.size.width());
    if (size.isEmpty() || (size == d.init.size && fromLeft == d.init.fromLeft)) return;
    // The menu stood on the old place.
    if (d.popup != nullptr) std::exchange(d.popup, nullptr)->parentGone();
    const bool resized = size != d.init.size;
    d.init.size = size;
    d.init.fromLeft = fromLeft;
    if (resized) {
        // Buffers of the new size, filled from the caller's next picture, which is drawn whole:
        // until then the surface shows what it showed, where it was.
        d.freshPicture();
        d.damage = QRegion();
    }
    if (d.layer != nullptr && !d.lost) {
        d.applyPlace();
        // Moved only: the place goes at once, alone (or after the frame on its way).
        if (!resized) {
            d.regionDue = true;
            d.commitIfDue();
        }
    }
    if (resized && d.rescaled) d.rescaled();
}

void LayerSurface::setOutput(const std::string& name) {
    Impl& d = *d_;
    if (name == d.init.output) return;
    d.init.output = name;
    // A surface there already stays, as does one whose output the compositor chooses; a hidden
    // one is made there when it shows.
    if (d.lost || d.layer == nullptr || name.empty() || d.named(name) == nullptr) return;
    if (const auto now = d.currentOutput(); now && now->name == name) return;
    d.remakeSurface();
}

std::optional<LayerSurface::Output> LayerSurface::output() const { return d_->currentOutput(); }

QSize LayerSurface::size() const { return d_->init.size; }

void LayerSurface::setOutputHandler(std::function<void()> changed) { d_->outputChanged = std::move(changed); }

LayerSurface::Counts LayerSurface::counts() const { return d_->counts; }

}  // namespace tinkertent::wayland
