#pragma once
// What the strip window asks of the X11 window manager (EWMH): stay above other windows, show on
// every workspace, stay out of the task bar, the pager, the focus chain and decorations. Set on the
// window before it is mapped and asked again of the window manager once it is shown, so a manager
// that reads only one of the two still honours it. Without an X11 connection these do nothing.

#include <functional>

class QByteArray;
class QWindow;

namespace tinkertent::x11 {

// True when the application runs on the X11 platform plugin (XWayland under Wayland included).
bool available();

// Before the first show: the window type "dock" (undecorated, never focused, kept above, on every
// workspace), the states above, sticky, skip-taskbar and skip-pager, workspace "all", and a
// bounding shape of the whole window (no compositor's dock shadow over the desktop above it).
void prepareStripWindow(QWindow& window);

// Maps the window by `show` (the toolkit's show) with no user time: a window mapped with the user
// time of 0 that asks not to be focused, or with one older than the focused window's, is one that
// metacity and mutter deny the focus, stack beneath the focused window and mark as demanding
// attention, where a dock should simply show. The server is held while it maps, so no window
// manager reads the user time the toolkit sets before it is gone.
void mapStripWindow(QWindow& window, const std::function<void()>& show);

// After the window is shown: the same states and workspace as requests to the window manager.
void requestStripStates(QWindow& window);

// A floating panel: kept above, out of the task bar and the pager; with `allWorkspaces` also
// sticky and on workspace "all". Before the first show, then asked again once shown. A
// `notification` (a toast, a click-through strip) has that window type, as a window that goes
// past the window manager.
void preparePanelWindow(QWindow& window, bool allWorkspaces, bool notification = false);
void requestPanelStates(QWindow& window, bool allWorkspaces);

// Before the first show: the window type "dialog" (then "normal", for a manager that knows no
// dialogs), which a tiling window manager (sway's XWayland, i3) floats at the size the window asks
// for rather than tile it at a share of the screen.
void prepareFloatingWindow(QWindow& window);

// Asks the window manager to bring a shown window forward as the user asked for it: out of its
// icon, raised and focused (_NET_ACTIVE_WINDOW in the user's name, at the server's time now,
// which no focus-stealing prevention refuses). After the window's show, so the window manager has
// it. With no window manager, the toolkit focuses it itself.
void activateWindow(QWindow& window);
// The same without the focus, for a window the user asked for only to look at: raised above the
// others of its layer (_NET_RESTACK_WINDOW in the user's name where the window manager takes it).
void raiseWindow(QWindow& window);

// Whether a native event, as a QAbstractNativeEventFilter is handed it, tells that the X window
// `window` has been destroyed (by another client: Qt destroys its own only when told to).
bool isDestroyNotice(const QByteArray& eventType, const void* message, unsigned long window);

// True when a compositing manager owns the screen's _NET_WM_CM_S selection; transparency
// needs one.
bool compositingManagerRunning();

}  // namespace tinkertent::x11
