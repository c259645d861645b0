#pragma once
// Brings the program's windows back onto the screen after it changes (a smaller mode through
// RandR, a screen unplugged): a window of ours that the window manager leaves partly or wholly
// outside every screen's available area, or under the strip where it now stands, is moved back
// inside the opening area, made shorter where it must be (WindowPlacement::keepWithinArea: on the
// primary screen, clear of the strip and its ×); a frameless window that covered the whole primary
// screen (a full-screen view) covers it as it is now. The check waits a moment after the last
// change, so that the window manager has had its say (its new work area) and the strip its new
// place; a window wholly on some screen and clear of the strip stays where it is, and a panel come
// or gone on a screen that keeps its size moves nothing.
//
// Left alone: the strip (it follows its screen itself), menus and tooltips, the notices that let
// every click through (they follow the strip's screen), windows shown on a layer surface, hidden
// or minimised windows; and every window where the program cannot place its own (a native Wayland
// client). Main thread only.

#include <QObject>
#include <QRect>
#include <QTimer>

#include <chrono>

class QScreen;
class QWidget;

namespace tinkertent {

class WindowsBackOnScreen : public QObject {
public:
    // How long after the last change of a screen the windows are looked at.
    static constexpr std::chrono::milliseconds settle{400};

    // Watches the application's screens until it goes; once, after the application is made.
    static void watch();

private:
    WindowsBackOnScreen();
    // Brings `window` back where the screens now leave it outside (see above); `wholeScreenWas`
    // is the primary screen's whole area before the change.
    static void bringBack(QWidget& window, const QRect& wholeScreenWas);
    void watchScreen(QScreen* screen);
    void changed();
    void look();

    QTimer settled_;
    QRect wholeScreen_;  // the primary screen's whole area when last looked
};

}  // namespace tinkertent
