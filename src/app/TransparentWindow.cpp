#include "TransparentWindow.h"

#include <QWindow>

#include <cstdio>

#include "platform/desktop/X11Window.h"

namespace tinkertent {

TransparentWindow::TransparentWindow(const QRect& geometry) : QWidget(nullptr) {
    setWindowTitle("Tinkertent");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setGeometry(geometry);
}

void TransparentWindow::present() {
    // The native window exists before it is mapped, so the window manager reads the states at map.
    winId();
    if (QWindow* handle = windowHandle()) x11::prepareStripWindow(*handle);
    show();
    if (QWindow* handle = windowHandle()) x11::requestStripStates(*handle);

    static bool told = false;
    if (told) return;
    told = true;
    if (!x11::available()) {
        std::printf("⚠️ Not running on X11: the strip may not stay above other windows or on every workspace. "
                    "Start it with QT_QPA_PLATFORM=xcb (XWayland) for that.\n");
    } else if (!x11::compositingManagerRunning()) {
        std::printf("⚠️ No compositing manager is running, so the strip cannot be transparent: "
                    "the sky shows black. Start one (your desktop's own, or picom or xcompmgr) to see through it.\n");
    }
    std::fflush(stdout);
}

}  // namespace tinkertent
