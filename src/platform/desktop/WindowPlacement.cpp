#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "X11Window.h"

namespace tinkertent::WindowPlacement {
namespace {

QPointer<const QWidget>& band() {
    static QPointer<const QWidget> kept;
    return kept;
}

QPointer<const QWidget>& uncovered() {
    static QPointer<const QWidget> kept;
    return kept;
}

// The windows placed here, which the band's return moves clear of it.
std::vector<QPointer<QWidget>>& placed() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void remember(QWidget& window) {
    auto& windows = placed();
    std::erase_if(windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
    if (std::find(windows.begin(), windows.end(), &window) == windows.end()) windows.emplace_back(&window);
}

// Room left between a window and the area's edges.
constexpr int kAir = 8;

// What the window manager's frame adds around the window: as it is once known; until the window
// manager has framed it, the style's title bar height and a border, with room to spare.
QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    if (!known.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return known;
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {4, title + 8, 4, 8};
}

QSize frameExtra(const QWidget& window) {
    const QMargins m = frameMargins(window);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// The window with its frame, where it is or is asked to be.
QRect outerRect(const QWidget& window) { return window.geometry().marginsAdded(frameMargins(window)); }

// Puts the window's frame at `topLeft`. The window's own rectangle is what is set: a window not yet
// framed is mapped with its own corner where it is asked to be, whatever its frame adds above it.
void placeFrameAt(QWidget& window, QPoint topLeft) {
    const QMargins m = frameMargins(window);
    window.setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), window.size()));
}

QSize roomIn(const QWidget& window, const QRect& area) {
    return area.size() - frameExtra(window) - QSize(2 * kAir, 2 * kAir);
}

// Gives the widget a watch of the kind `Watch` (an event filter that is the widget's child) unless
// it has one.
template <typename Watch>
void watchOnce(QWidget& widget) {
    for (QObject* child : widget.children())
        if (dynamic_cast<Watch*>(child) != nullptr) return;
    new Watch(widget);
}

// Keeps a window hidden as the band came back within the opening area as it next shows: a new
// place given to a hidden window does not hold (the toolkit takes the old one back from the window
// system before it maps the window again).
class PlaceOnShow : public QObject {
public:
    explicit PlaceOnShow(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window is mapped: the place is the one it maps at.
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            deleteLater();
            keepWithinArea(window_);
        }
        return false;
    }

private:
    QWidget& window_;
};

// Moves the placed windows clear of the band each time it shows: a window opened while it was
// away (menu-bar mode) may stand where it comes back, over its ×. A hidden window moves as it next
// shows; one the user has maximised or made full screen is left as it is.
class BandReturn : public QObject {
public:
    explicit BandReturn(QWidget& band) : QObject(&band) { band.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A band let go of (keepClearOf another, or none) no longer counts.
        if (event->type() != QEvent::Show || watched != band()) return false;
        // Once the band is shown where it stands.
        QTimer::singleShot(0, this, [] {
            const auto windows = placed();  // keepWithinArea remembers the windows it places
            for (const QPointer<QWidget>& window : windows) {
                if (!window || window->isMaximized() || window->isFullScreen()) continue;
                if (window->isVisible()) keepWithinArea(*window);
                else watchOnce<PlaceOnShow>(*window);
            }
        });
        return false;
    }
};

// Fixes a native Wayland window's size as it shows, until its first picture is on the screen:
// sway decides whether a window floats as it maps it, from its limits then.
class FixedWhileMapping : public QObject {
public:
    explicit FixedWhileMapping(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !fixed_) {
            // Before the native window is shown, so its first state holds the limits.
            least_ = window_.minimumSize();
            most_ = window_.maximumSize();
            window_.setFixedSize(window_.size());
            fixed_ = true;
            if (QWindow* handle = window_.windowHandle(); handle != nullptr && handle != watchedHandle_) {
                handle->installEventFilter(this);
                watchedHandle_ = handle;
            }
        } else if (fixed_ && event->type() == QEvent::Expose && watched == watchedHandle_ &&
                   watchedHandle_->isExposed()) {
            // After this event, in which the toolkit sends the window's first picture.
            QTimer::singleShot(0, this, [this] { release(); });
        }
        return false;
    }

private:
    void release() {
        if (!fixed_) return;
        fixed_ = false;
        window_.setMinimumSize(least_);
        window_.setMaximumSize(most_);
    }

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
    bool fixed_ = false;
    QSize least_;
    QSize most_;
};

// What setLeastSize keeps on the window.
constexpr const char* kLeastSize = "tinkertentLeastSize";
constexpr const char* kFixedSize = "tinkertentFixedSize";

// The window's least (or fixed) size for the room the area leaves it.
void giveWay(QWidget& window, const QRect& area) {
    const QVariant least = window.property(kLeastSize);
    if (!least.isValid()) return;
    const QSize needed = window.layout() != nullptr ? window.layout()->minimumSize() : QSize(0, 0);
    const QSize given = least.toSize().boundedTo(roomIn(window, area)).expandedTo(needed);
    if (window.property(kFixedSize).toBool()) window.setFixedSize(given);
    else window.setMinimumSize(given);
}

// The window at no more than the area's size, frame included, as far as its minimum allows.
void shrinkTo(QWidget& window, const QRect& area) {
    giveWay(window, area);
    const QSize fitted = window.size().boundedTo(roomIn(window, area).expandedTo(window.minimumSize()));
    if (fitted != window.size()) window.resize(fitted);
}

// How far to move a window's frame across to leave the band's control uncovered (with air around
// it): to its left, or its right where the area has no room on the left; 0 where it is clear.
int clearOfControl(const QRect& frame, const QRect& area) {
    const QWidget* control = uncovered();
    if (control == nullptr || !control->isVisible() || !bandPlace()) return 0;
    const QRect kept = QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).adjusted(-kAir, -kAir, kAir, kAir);
    if (!frame.intersects(kept)) return 0;
    const int left = kept.left() - 1 - frame.right();
    if (frame.left() + left >= area.left()) return left;
    return kept.right() + 1 - frame.left();
}

}  // namespace

void keepClearOf(QWidget* strip) {
    band() = strip;
    if (strip != nullptr) watchOnce<BandReturn>(*strip);
}

bool isBand(const QWidget& window) { return band() == &window; }

std::optional<QRect> bandPlace() {
    const QWidget* strip = band();
    if (strip == nullptr || !strip->isVisible()) return std::nullopt;
    return QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
}

void keepUncovered(QWidget* control) { uncovered() = control; }

void setLeastSize(QWidget& window, QSize least, bool fixed) {
    window.setProperty(kLeastSize, least);
    window.setProperty(kFixedSize, fixed);
    if (const auto area = openingArea()) giveWay(window, *area);
}

std::optional<QRect> openingArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    QRect area = screen->availableGeometry();
    // A band along the bottom: what lies under its top edge is out of bounds.
    if (const auto covered = bandPlace(); covered && covered->intersects(area) && covered->top() > area.top())
        area.setBottom(covered->top() - 1);
    return area;
}

void centreOnScreen(QWidget& window) {
    const auto area = openingArea();
    if (!area) return;
    remember(window);
    shrinkTo(window, *area);
    const QSize outer = outerRect(window).size();
    // A window larger than the area even at its minimum keeps its title bar on the screen.
    const QPoint centred = area->center() - QPoint(outer.width() / 2, outer.height() / 2);
    QRect frame(QPoint(std::max(centred.x(), area->left() + kAir), std::max(centred.y(), area->top() + kAir)), outer);
    frame.translate(clearOfControl(frame, *area), 0);
    placeFrameAt(window, frame.topLeft());
}

void keepWithinArea(QWidget& window) {
    const auto area = openingArea();
    if (!area) return;
    remember(window);
    shrinkTo(window, *area);
    const QRect frame = outerRect(window);
    const QRect inside = area->adjusted(kAir, kAir, -kAir, -kAir);
    QPoint shift;
    if (frame.bottom() > inside.bottom()) shift.ry() = inside.bottom() - frame.bottom();
    if (frame.top() + shift.y() < inside.top()) shift.ry() = inside.top() - frame.top();
    if (frame.right() > inside.right()) shift.rx() = inside.right() - frame.right();
    if (frame.left() + shift.x() < inside.left()) shift.rx() = inside.left() - frame.left();
    shift.rx() += clearOfControl(frame.translated(shift), *area);
    if (!shift.isNull()) placeFrameAt(window, frame.topLeft() + shift);
}

void bringToFront(QWidget& window, Keyboard keyboard) {
    // A minimised window comes out of its icon first: the toolkit asks for the focus of a window
    // only once it is mapped, so shown, raised and activated as it is it would stay an icon.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !x11::available()) {
        if (keyboard == Keyboard::take) window.activateWindow();
        return;
    }
    // After the show, which the window manager hears of first: it has the window by then. (The
    // toolkit's own request goes in the program's name with the time of its last input, which a
    // window manager that guards the focus refuses when that input is older than the user's.)
    if (keyboard == Keyboard::take) x11::activateWindow(*handle);
    else x11::raiseWindow(*handle);
}

void floatOnTilingDesktop(QWidget& window) {
    if (x11::available()) {
        window.winId();  // the native window, whose type the window manager reads as it maps it
        if (QWindow* handle = window.windowHandle()) x11::prepareFloatingWindow(*handle);
        return;
    }
    if (QGuiApplication::platformName() == "wayland") new FixedWhileMapping(window);
}

}  // namespace tinkertent::WindowPlacement
