#pragma once
// The window behaviour the observation panels share: how each kind of panel window is made
// (floating above other windows without taking focus, click-through, full screen, ordinary), how
// it is shown (with the window manager's hints set before mapping), where the main screen is,
// and a refresh timer that runs only while its window is visible. Main thread only.

#include <QObject>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;
class QWidget;

namespace tinkertent {

enum class PanelWindowKind {
    floating,        // frameless tool window above others, moved by its background; shown without the
                     // focus, it takes the keyboard when clicked (so Escape reaches it)
    floatingTitled,  // tool window with the window manager's title bar; never takes focus
    keyPanel,        // tool window with a title bar that takes focus (it holds controls, or text to
                     // select and scroll through)
    clickThrough,    // frameless, translucent, lets every click through and never takes focus: on a
                     // layer surface where the compositor offers one, else past the X11 window manager
    fullScreen,      // frameless, covers the screen and takes the keyboard
    ordinary,        // a titled, resizable window that takes the focus; opened from a panel, it comes up
                     // in front of the panels (a dialog above other windows, of their kind to the window
                     // manager, which keeps the program's dialogs and utility windows above its others)
};

struct PanelWindowStyle {
    PanelWindowKind kind = PanelWindowKind::floating;
    bool allWorkspaces = false;
};

// Sets the window's flags and attributes for its kind; before the first show, with the window at
// its place (a click-through window's layer surface is put there).
void configurePanelWindow(QWidget& window, const PanelWindowStyle& style);
// Shows the window, with the window manager's hints set before it is mapped: a notice where it is
// put; any other in front of the program's windows, as a window asked for by the user comes up
// (WindowPlacement::bringToFront), with the keyboard for the kinds that take it.
void presentPanelWindow(QWidget& window, const PanelWindowStyle& style);

// A panel window's opacity (0 to 1): its window's, or the layer surface's it is shown on. The
// toolkit fades a window only on X11: elsewhere (natively on a Wayland compositor without the
// layer shell, as GNOME's) the window shows at full opacity and the opacity is only noted.
double panelOpacity(const QWidget& window);
void setPanelOpacity(QWidget& window, double opacity);
// An animation, owned by `parent`, of the window's opacity from what it is now to `to`.
QVariantAnimation* panelFade(QWidget& window, double to, std::chrono::milliseconds duration, QObject* parent);

// How a panel stands across the screen's area: over its whole width, centred in it, or at a
// distance from its left edge. A notice keeps it as the area changes size.
enum class PanelAcross { spans, centred, fromLeft };
PanelAcross panelAcross(const QRect& place, const QRect& area);

// The primary screen's available area; none when there is no screen.
std::optional<QRect> mainScreenArea();
// The primary screen's whole area, for full-screen windows; none when there is no screen.
std::optional<QRect> mainScreenFrame();
// The available area of the screen the strip is on (StripScreen), where the notices show; none
// when there is no screen.
std::optional<QRect> stripScreenArea();

// Calls `refresh` every `interval` while the window is visible: started when it is shown,
// stopped when it is hidden, closed or minimised.
class PanelRefresher : public QObject {
public:
    PanelRefresher(QWidget& window, std::chrono::milliseconds interval, std::function<void()> refresh);
    bool running() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* timer_;
};

// Lets a frameless window be moved by dragging its background (or any of the given children).
class BackgroundDrag : public QObject {
public:
    explicit BackgroundDrag(QWidget& window);
    void watch(QWidget& child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::optional<QPoint> grab_;
};

}  // namespace tinkertent
